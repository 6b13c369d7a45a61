/*
 * Runs every TesteSessao case on SQLite, named through NomeMotor.
 */
#include "sessao_fixture.h"

using kadrel::teste::TesteSessao;

INSTANTIATE_TEST_SUITE_P(SQLite, TesteSessao, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
