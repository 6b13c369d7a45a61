/*
 * Runs the VisorMotores test suite once against the PostgreSQL engine, naming each instance with
 * NomeMotor.
 */
#include "visor_motores.h"

using kadrel::teste::VisorMotores;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, VisorMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
