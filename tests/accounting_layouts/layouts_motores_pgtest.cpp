/*
 * Runs the TesteLayoutsMotores cases on the PostgreSQL engine, each run named by NomeMotor.
 */
#include "layouts_motores_casos.h"

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteLayoutsMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
