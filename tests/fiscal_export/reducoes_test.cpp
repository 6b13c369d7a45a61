/*
 * Instantiates the same ReducoesMotores cases on the SQLite engine.
 */
#include "reducoes_motores.h"

using kadrel::teste::ReducoesMotores;
INSTANTIATE_TEST_SUITE_P(SQLite, ReducoesMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
