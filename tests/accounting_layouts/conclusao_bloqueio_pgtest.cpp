#include "conclusao_bloqueio.h"

using kadrel::teste::ConclusaoBloqueio;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConclusaoBloqueio, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
