#include "conexao_ini.h"

using kadrel::teste::ConexaoIniMotores;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConexaoIniMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
