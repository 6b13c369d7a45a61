/*
 * Reruns the whole DadosMotores suite on the PostgreSQL engine, named by NomeMotor.
 */
#include "dados_motores.h"

using kadrel::teste::DadosMotores;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, DadosMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
