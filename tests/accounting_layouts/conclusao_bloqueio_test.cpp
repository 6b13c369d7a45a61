/*
 * Runs the shared ConclusaoBloqueio test suite on the SQLite engine.
 */
#include "conclusao_bloqueio.h"

using kadrel::teste::ConclusaoBloqueio;
INSTANTIATE_TEST_SUITE_P(SQLite, ConclusaoBloqueio, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
