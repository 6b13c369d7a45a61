#pragma once
// A fresh database with the suite's schema for one test, on SQLite (a temporary
// file) or on the PostgreSQL server that scripts/test starts (its public schema
// emptied and rebuilt). Tests parameterised over MotorTeste run the same cases on
// both: instantiate with SQLite in a *_test.cpp and with PostgreSQL in a *_pgtest.cpp.
#include "platform/ado.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kadrel::teste {

enum class MotorTeste { SQLite, PostgreSQL };

class BancoTeste {
public:
    explicit BancoTeste(MotorTeste motor);

    bool disponivel() const { return motivo_.isEmpty(); }
    const QString& motivo() const { return motivo_; }   // why it is not available

    MotorTeste motor() const { return motor_; }
    QString tipoBanco() const;          // "SQLITE" or "POSTGRESQL"
    QString stringConexao() const;      // as the program builds it for the kind
    std::unique_ptr<ado::Conexao> abre() const;

private:
    MotorTeste motor_;
    QString motivo_;
    std::unique_ptr<QTemporaryDir> pasta_;
    QString arquivo_;
};

// Fixture for TEST_P over engines: banco() is fresh for each test; skipped when
// the engine is not available (PostgreSQL outside scripts/test).
class TesteMotores : public ::testing::TestWithParam<MotorTeste> {
protected:
    void SetUp() override;
    BancoTeste& banco() { return *banco_; }

private:
    std::unique_ptr<BancoTeste> banco_;
};

std::string NomeMotor(const ::testing::TestParamInfo<MotorTeste>& info);

QString TextoEsquema();   // db/schema.sql of the source tree

} // namespace kadrel::teste
