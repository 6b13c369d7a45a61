/*
 * Runs the shared SessaoFiscal database tests once more, against the PostgreSQL engine.
 */
#include "sessao_fiscal.h"

using kadrel::teste::SessaoFiscal;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, SessaoFiscal, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
