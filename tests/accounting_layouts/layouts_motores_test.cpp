/*
 * Runs the TesteLayoutsMotores cases on the SQLite engine, each run named by NomeMotor.
 */
#include "layouts_motores_casos.h"

INSTANTIATE_TEST_SUITE_P(SQLite, TesteLayoutsMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
