/*
 * Runs the configuration-form correction cases on a PostgreSQL test database.
 */
#include "correcoes_conf.h"

using kadrel::teste::CorrecoesConf;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CorrecoesConf, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
