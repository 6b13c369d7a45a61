/*
 * Tests CompactaBancoSQLite(arquivo, temporario) on real SQLite files, opened through small
 * helpers that write and read them directly. A database with free pages must keep every row, pass
 * integrity_check, shrink by more than a quarter and leave no work file behind. A failing case
 * must report an error and leave the file's bytes unchanged: a blocked work path, a file that is
 * not a database, or a database another connection holds. A missing file fails without being
 * created, and a file of an earlier version is converted, then compacted.
 */
#include "platform/erro.h"
#include "shell/reparo_banco.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kadrel;
using teste::PastasTemporarias;

namespace {

// Its ASSERTs return only from this helper, so the calling test goes on and fails later at its own
// checks.
void executa(const QString& arquivo, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(arquivo).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// Opens read-only and collects column 0 of each row as text; if the statement does not prepare,
// the list comes back empty, so an equality check fails instead of crashing.
QStringList linhas(const QString& arquivo, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList r;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return r;
}

// A database of 2,000 rows of which every other one was deleted, so that it
// has free pages to give back.
QString bancoComFolgas(const QTemporaryDir& pasta)
{
    const QString arquivo = pasta.filePath("kadrel.db");
    // IDs 1 to 2000 each get a name carrying 60 random bytes as hex (120 characters). Deleting the
    // even IDs leaves 1000 rows and roughly half the pages free.
    executa(arquivo, "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(200));"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000)"
                     " INSERT INTO T SELECT i, printf('nome %d %s', i, hex(randomblob(60))) FROM n;"
                     "DELETE FROM T WHERE ID % 2 = 0;");
    return arquivo;
}

} // namespace

TEST(CompactaBancoSQLite, GuardaCadaLinhaEDevolveOEspacoLivre)
{
    QTemporaryDir pasta;
    const QString arquivo = bancoComFolgas(pasta);
    const QStringList antes = linhas(arquivo, "SELECT ID || '|' || NOME FROM T ORDER BY ID");
    const qint64 tamanhoAntes = QFileInfo(arquivo).size();
    const QString temporario = pasta.filePath("bdtemp.db");

    CompactaBancoSQLite(arquivo, temporario);

    // 2000 rows minus the 1000 even IDs deleted.
    EXPECT_EQ(antes.size(), 1000);
    EXPECT_EQ(linhas(arquivo, "SELECT ID || '|' || NOME FROM T ORDER BY ID"), antes);
    EXPECT_EQ(linhas(arquivo, "PRAGMA integrity_check"), QStringList{"ok"});
    // The file must lose more than a quarter of its size: a 400000-byte file must end below 300000
    // bytes.
    EXPECT_LT(QFileInfo(arquivo).size(), tamanhoAntes * 3 / 4);
    EXPECT_FALSE(QFileInfo::exists(temporario));
}

TEST(CompactaBancoSQLite, UmaFalhaDeixaOArquivoComoEstava)
{
    struct Caso {
        const char* nome;
        std::function<void(const QString& arquivo, const QString& temporario)> prepara;
    } casos[] = {
        // The work file's place is taken by a folder that cannot be removed.
        {"temporario ocupado", [](const QString&, const QString& t) {
             // A folder with a child inside it stands where the work file would be created.
             QDir().mkpath(t + "/dentro");
         }},
        // Not a database at all: nothing may be written into it.
        {"nao e um banco", [](const QString& a, const QString&) {
             QFile f(a);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray("isto nao e um banco de dados\n").repeated(300));
         }},
        // A database that another connection is writing to.
        {"banco em uso", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString arquivo = bancoComFolgas(pasta);
        const QString temporario = pasta.filePath("bdtemp.db");
        sqlite3* outro = nullptr;
        if (c.prepara) {
            c.prepara(arquivo, temporario);
        } else {
            sqlite3_open(QFile::encodeName(arquivo).constData(), &outro);
            // The exclusive transaction holds the file locked, with an uncommitted row 5000, for
            // the whole compaction call.
            sqlite3_exec(outro, "BEGIN EXCLUSIVE; INSERT INTO T VALUES (5000, 'x');", nullptr, nullptr, nullptr);
        }
        // The bytes are read before the call so that any write the failed compaction made to the
        // file would show up.
        const QByteArray bytes = PastasTemporarias::Le(arquivo);

        EXPECT_NE(teste::NumeroDoErro([&] { CompactaBancoSQLite(arquivo, temporario); }), 0);

        EXPECT_EQ(PastasTemporarias::Le(arquivo), bytes);
        if (outro) {
            sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(outro);
            // Once rolled back, row 5000 is gone and the 1000 original rows remain, so the
            // compaction neither lost rows nor kept the other connection's insert.
            EXPECT_EQ(linhas(arquivo, "SELECT COUNT(*) FROM T"), QStringList{"1000"});
            EXPECT_FALSE(QFileInfo::exists(temporario));
        }
    }
}

TEST(CompactaBancoSQLite, UmArquivoQueNaoExisteNaoViraUmBancoVazio)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("falta.db");
    // The call fails with error number 53, and the check after it shows that the path was not
    // created as an empty database.
    EXPECT_EQ(teste::NumeroDoErro([&] { CompactaBancoSQLite(arquivo, pasta.filePath("bdtemp.db")); }), 53);
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}

// A file of an earlier version (date columns under the program's old
// collation, which VACUUM cannot build without) is converted, then compacted.
TEST(CompactaBancoSQLite, ConverteOArquivoDeUmaVersaoAnterior)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("kadrel.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_TESTS_DIR "/app/demo_versao_anterior.db"), arquivo));
    // QFile::copy keeps the source's permissions, so owner read and write are set to let the
    // conversion write the copy.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList cupons = linhas(arquivo, "SELECT COUNT(*) FROM PDV_VD");
    CompactaBancoSQLite(arquivo, pasta.filePath("bdtemp.db"));
    EXPECT_EQ(linhas(arquivo, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    // After conversion, no table or index definition in the schema mentions DATA_HORA.
    EXPECT_EQ(linhas(arquivo, "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%DATA_HORA%'"),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhas(arquivo, "SELECT COUNT(*) FROM PDV_VD"), cupons);
    // The file as it was before conversion is kept beside it under this suffix.
    EXPECT_TRUE(QFileInfo::exists(arquivo + QStringLiteral(".antes-da-conversao")));
}
