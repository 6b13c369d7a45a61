/*
 * Runs both query-plan suites on SQLite: the index checks shared with PostgreSQL and the checks
 * made with the demo's own planner statistics.
 */
#include "plano_consultas.h"

using kadrel::teste::PlanoConsultas;
INSTANTIATE_TEST_SUITE_P(SQLite, PlanoConsultas, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

using kadrel::teste::PlanoConsultasSqlite;
INSTANTIATE_TEST_SUITE_P(SQLite, PlanoConsultasSqlite, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
