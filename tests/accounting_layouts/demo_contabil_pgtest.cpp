/*
 * Runs the shared DemoContabil cases on PostgreSQL only, with test names made by NomeMotor.
 */
#include "demo_contabil_casos.h"

INSTANTIATE_TEST_SUITE_P(PostgreSQL, DemoContabil, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
