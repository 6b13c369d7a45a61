/*
 * Runs the same correction cases on a SQLite test database.
 */
#include "correcoes_conf.h"

using kadrel::teste::CorrecoesConf;
INSTANTIATE_TEST_SUITE_P(SQLite, CorrecoesConf, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
