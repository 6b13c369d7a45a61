#include "movimentos.h"

using kadrel::teste::TesteMovimentos;
INSTANTIATE_TEST_SUITE_P(SQLite, TesteMovimentos, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
