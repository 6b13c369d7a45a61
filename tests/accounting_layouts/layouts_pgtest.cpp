// The cases of layouts_casos_fixture.cpp on PostgreSQL.
#include "layouts.h"

using kadrel::teste::TesteLayouts;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteLayouts, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
