/*
 * Runs the CadastroMotores parameterized tests on the PostgreSQL engine, each named by NomeMotor.
 */
#include "cadastro_motores.h"

using kadrel::teste::CadastroMotores;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CadastroMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
