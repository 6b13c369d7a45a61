/*
 * Instantiates the engine-parameterised dialog suite on SQLite, naming each case by its engine.
 */
#include "prc_para_bd_motores.h"

using namespace kadrel::teste;

INSTANTIATE_TEST_SUITE_P(SQLite, DialogoNoBanco, ::testing::Values(MotorTeste::SQLite), NomeMotor);
