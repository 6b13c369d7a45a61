/*
 * Instantiates the ReducoesMotores cases on PostgreSQL, each named by NomeMotor.
 */
#include "reducoes_motores.h"

using kadrel::teste::ReducoesMotores;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ReducoesMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
