/*
 * Runs the cross-engine product and invoice case on PostgreSQL.
 */
#include "produtos_notas_fixture.h"

using namespace kadrel::teste;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ProdutosENotas, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);
