/*
 * Runs the VisorMotores test suite once against the SQLite engine, naming each instance with
 * NomeMotor.
 */
#include "visor_motores.h"

using kadrel::teste::VisorMotores;
INSTANTIATE_TEST_SUITE_P(SQLite, VisorMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);
