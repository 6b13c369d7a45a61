/*
 * Runs the CadastroMotores parameterized tests again, this time on the SQLite engine.
 */
#include "cadastro_motores.h"

using kadrel::teste::CadastroMotores;
INSTANTIATE_TEST_SUITE_P(SQLite, CadastroMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
