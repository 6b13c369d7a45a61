/*
 * Builds a fresh database for each test on either engine and opens connections to it. The
 * constructor prepares the store: on SQLite a new file in a temporary folder created from the
 * schema text, on PostgreSQL the public schema dropped, recreated and filled from the same text.
 * abre() opens connections through stringConexao(). TesteMotores::SetUp builds one per
 * parameterised case and skips the case when motivo_ is set, and NomeMotor names the cases by
 * engine.
 */
#include "support/banco_teste.h"

#include "platform/esquema.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

QString TextoEsquema()
{
    QFile f(QStringLiteral(KADREL_SOURCE_DIR "/db/schema.sql"));
    // A schema file that cannot be opened yields an empty string, which is still passed on to the
    // schema builders.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

BancoTeste::BancoTeste(MotorTeste motor) : motor_(motor)
{
    if (motor_ == MotorTeste::SQLite) {
        // pasta_ owns the temporary folder, so the database file lasts as long as this object.
        pasta_ = std::make_unique<QTemporaryDir>();
        arquivo_ = pasta_->filePath(QStringLiteral("kadrel.db"));
        esquema::CriaBancoSQLite(arquivo_, TextoEsquema());
        return;
    }
    // Setting motivo_ makes disponivel() false, and SetUp then skips the case instead of failing
    // it.
    if (qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
        motivo_ = QStringLiteral("KADREL_PG_DSN not set: run the tests through scripts/test");
        return;
    }
    auto c = abre();
    // CASCADE drops whatever an earlier case left, so each test starts from the schema alone.
    c->Execute(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    c->Execute(QStringLiteral("CREATE SCHEMA public"));
    esquema::Aplica(*c, TextoEsquema());
}

QString BancoTeste::tipoBanco() const
{
    return motor_ == MotorTeste::SQLite ? u"SQLITE"_s : u"POSTGRESQL"_s;
}

QString BancoTeste::stringConexao() const
{
    if (motor_ == MotorTeste::SQLite)
        return u"Provider=SQLite;Data Source="_s + arquivo_;
    // User and DSN are read from the environment at each call, not stored in the object.
    return u"Provider=MSDASQL.1;Persist Security Info=False;User ID="_s + qEnvironmentVariable("KADREL_PG_USER")
        + u";Data Source="_s + qEnvironmentVariable("KADREL_PG_DSN");
}

std::unique_ptr<ado::Conexao> BancoTeste::abre() const
{
    auto c = std::make_unique<ado::Conexao>();
    c->CursorLocation = ado::adUseClient;
    c->Open(stringConexao());
    return c;
}

void TesteMotores::SetUp()
{
    banco_ = std::make_unique<BancoTeste>(GetParam());
    if (!banco_->disponivel())
        GTEST_SKIP() << banco_->motivo().toStdString();
}

std::string NomeMotor(const ::testing::TestParamInfo<MotorTeste>& info)
{
    return info.param == MotorTeste::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kadrel::teste
