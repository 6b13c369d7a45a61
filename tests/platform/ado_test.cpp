/*
 * Runs the shared engine suite against SQLite and checks that file failures SQLite reports reach
 * Erro as distinct causes. One helper creates an empty file for a connection to open as a
 * database. Another runs one statement and returns the cause carried by the Erro it throws,
 * recording a failure if nothing is thrown. The cause test first halves a filled database file. It
 * then fills a tiny filesystem and asks for that filesystem to become read-only, checking the
 * cause at each stage.
 */
#include "platform/ado.h"
#include "support/banco_teste.h"
#include "support/bloqueio_externo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kadrel;
using kadrel::teste::TesteMotores;

INSTANTIATE_TEST_SUITE_P(SQLite, TesteMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

namespace {

// Creates the file, or truncates it to zero bytes. A failed open is a fatal assertion, but it
// returns only from this helper, not from the calling test.
void criaVazio(const QString& arquivo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A statement that runs without error records a test failure and yields Causa::Nenhuma, which none
// of the expectations here match; exceptions other than Erro propagate.
Causa causaDe(ado::Conexao& c, const QString& sql)
{
    try {
        c.Execute(sql);
    } catch (const Erro& e) {
        return e.causa();
    }
    ADD_FAILURE() << "no error: " << sql.toStdString();
    return Causa::Nenhuma;
}

} // namespace

// What SQLite tells of its file reaches the error as a cause a person can
// act on: a full disk, a read-only mount, a file cut short.
TEST(SQLiteCausas, DiscoCheioSomenteLeituraEArquivoDanificado)
{
    QTemporaryDir temporaria;
    const QString cortado = temporaria.filePath(QStringLiteral("cortado.db"));
    criaVazio(cortado);
    {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + cortado);
        c.Execute(QStringLiteral("CREATE TABLE T (X TEXT)"));
        // Inserts 300 rows, each 1000 hex characters from 500 random bytes, so the table spans
        // many pages and halving the file cuts into its data.
        c.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                 "INSERT INTO T SELECT hex(randomblob(500)) FROM n"));
        c.Close();
    }
    QFile f(cortado);
    // The first connection is closed before the cut; the next Open is not expected to throw, so
    // the damage must surface only when the query reads the lost pages.
    ASSERT_TRUE(f.resize(f.size() / 2));
    {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + cortado);
        EXPECT_EQ(causaDe(c, QStringLiteral("SELECT COUNT(*) FROM T")), Causa::BancoDanificado);
    }

    // Skipping here, after the damaged-file check, lets that check still run where mounting is not
    // allowed.
    teste::SistemaArquivosPequeno pequeno(256);
    if (!pequeno.disponivel())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const QString arquivo = QDir(pequeno.pasta()).filePath(QStringLiteral("k.db"));
    criaVazio(arquivo);
    {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + arquivo);
        c.Execute(QStringLiteral("CREATE TABLE T (X BLOB)"));
        EXPECT_EQ(causaDe(c, QStringLiteral("INSERT INTO T VALUES (zeroblob(1000000))")), Causa::DiscoCheio);
    }
    ASSERT_TRUE(pequeno.SomenteLeitura());
    ado::Conexao c;
    c.Open(QStringLiteral("Provider=SQLite;Data Source=") + arquivo);
    // The table created before the disk filled is still readable and empty, since the failed
    // insert left no row.
    EXPECT_EQ(c.Execute(QStringLiteral("SELECT COUNT(*) FROM T")).Fields(0).Value().toInt(), 0);
    EXPECT_EQ(causaDe(c, QStringLiteral("INSERT INTO T VALUES (x'00')")), Causa::BancoSomenteLeitura);
}
