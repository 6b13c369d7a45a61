#include "dados_motores.h"

using kadrel::teste::DadosMotores;
INSTANTIATE_TEST_SUITE_P(SQLite, DadosMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
