/*
 * Runs the shared engine test suite against PostgreSQL, naming each instance by its engine.
 */
#include "support/banco_teste.h"

using kadrel::teste::TesteMotores;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
