/*
 * Runs every TesteSessao case on PostgreSQL, named through NomeMotor.
 */
#include "sessao_fixture.h"

using kadrel::teste::TesteSessao;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteSessao, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
