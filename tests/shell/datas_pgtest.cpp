/*
 * Runs the shared date cases on a PostgreSQL session.
 */
#include "datas_motores.h"

using namespace kadrel::teste;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteDatas, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);
