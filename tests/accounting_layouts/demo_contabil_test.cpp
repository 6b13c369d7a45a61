/*
 * Runs the shared DemoContabil cases on SQLite only, with test names made by NomeMotor.
 */
#include "demo_contabil_casos.h"

INSTANTIATE_TEST_SUITE_P(SQLite, DemoContabil, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
