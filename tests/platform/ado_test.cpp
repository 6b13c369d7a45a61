#include "support/banco_teste.h"

using kadrel::teste::TesteMotores;

INSTANTIATE_TEST_SUITE_P(SQLite, TesteMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
