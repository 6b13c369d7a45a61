/*
 * Runs the index-plan cases on PostgreSQL; the SQLite-only suite is allowed to have no instance
 * here.
 */
#include "plano_consultas.h"

using kadrel::teste::PlanoConsultas;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, PlanoConsultas, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);

// Its cases are SQLite's only.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlanoConsultasSqlite);
