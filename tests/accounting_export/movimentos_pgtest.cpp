/*
 * Runs the movement suite on the PostgreSQL engine.
 */
#include "movimentos.h"

using kadrel::teste::TesteMovimentos;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteMovimentos, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
