/*
 * Checks the private profile functions against INI files written into the temporary Windows folder
 * that PastasTemporarias supplies. LePerfilPrivado is tried for case-insensitive lookup, trimming,
 * quotes, a length cap and defaults. GravaPerfilPrivado is tried for rewriting only its key's line
 * while keeping the rest of the file, its line endings and its permissions. The last test mixes
 * outside writes, own writes and removal, and expects each read to show the file as it is on disk
 * at that moment.
 */
#include "platform/ini.h"
#include "support/pastas_temporarias.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::teste::PastasTemporarias;

namespace {
// The sample mixes what a reader must cope with: a comment line, CRLF endings, spaces around a key
// and its value, a 300-character value, a quoted value, a blank line and a second section.
const QByteArray Exemplo = "; configuracao\r\n"
                           "[Banco de Dados]\r\n"
                           "Nome=SQL SERVER\r\n"
                           "Servidor=srv1\xD7srv2\r\n"
                           "  Arquivo Dados  =  base1 \r\n"
                           "Longo=" + QByteArray(300, 'a') + "\r\n"
                           "Aspas=\"  com brancos  \"\r\n"
                           "\r\n"
                           "[Outros Parametros]\r\n"
                           "Gerar Log Consulta=1\r\n";
} // namespace

TEST(Ini, ReadsKeysWithoutRegardToCase)
{
    PastasTemporarias pastas;
    const QString arquivo = pastas.windows() + QStringLiteral("/VOPA2.INI");
    PastasTemporarias::Escreve(arquivo, Exemplo);
    // Section and key differ in case from the file in several rows. Arquivo Dados comes back
    // trimmed, Longo cut from 300 to 255 characters, and Aspas without its quotes but with its
    // inner spaces. A key asked for in the wrong section, a missing key and a missing section all
    // give the empty default.
    struct Caso {
        const char* secao;
        const char* chave;
        QString esperado;
    } casos[] = {
        {"Banco de Dados", "Nome", QStringLiteral("SQL SERVER")},
        {"BANCO DE DADOS", "nome", QStringLiteral("SQL SERVER")},
        {"banco de dados", "SERVIDOR", QStringLiteral("srv1×srv2")},
        {"Banco de Dados", "Arquivo Dados", QStringLiteral("base1")},
        {"Banco de Dados", "Longo", QString(255, u'a')},
        {"Banco de Dados", "Aspas", QStringLiteral("  com brancos  ")},
        {"outros parametros", "gerar log consulta", QStringLiteral("1")},
        {"Outros Parametros", "Nome", QString()},
        {"Banco de Dados", "Porta", QString()},
        {"Impressoras", "Nome", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.secao) + " / " + c.chave);
        EXPECT_EQ(LePerfilPrivado(QString::fromUtf8(c.secao), QString::fromUtf8(c.chave), QString(), arquivo),
                  c.esperado);
    }
    EXPECT_EQ(LePerfilPrivado(QStringLiteral("Banco de Dados"), QStringLiteral("Porta"), QStringLiteral("5432"), arquivo),
              QStringLiteral("5432"));
    // A file that does not exist is not an error: the default comes back.
    EXPECT_EQ(LePerfilPrivado(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), QString(),
                              pastas.windows() + QStringLiteral("/NAOEXISTE.INI")),
              QString());
}

TEST(Ini, WritesOnlyTheLineOfItsKey)
{
    // The comment and the blank line closing the first section show where a new key lands relative
    // to them.
    const QByteArray base = "[Banco de Dados]\r\nNome=SQL\r\n; nota\r\n\r\n[Outros]\r\nX=1\r\n";
    // A new file holds just the section and key, with CRLF. An existing key keeps the file's
    // spelling and only its value changes. A new key goes after the section's last non-blank line,
    // here after "; nota" and before the blank line. An unknown section is appended at the end,
    // and an LF file keeps LF.
    struct Caso {
        const char* descricao;
        QByteArray antes; // empty: no file
        QString secao, chave, valor;
        QByteArray depois;
    } casos[] = {
        {"new file", {}, QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), QStringLiteral("POSTGRESQL"),
         "[Banco de Dados]\r\nNome=POSTGRESQL\r\n"},
        {"existing key, other case", base, QStringLiteral("BANCO DE DADOS"), QStringLiteral("nome"),
         QStringLiteral("ORACLE"), "[Banco de Dados]\r\nNome=ORACLE\r\n; nota\r\n\r\n[Outros]\r\nX=1\r\n"},
        {"new key", base, QStringLiteral("banco de dados"), QStringLiteral("Servidor"), QStringLiteral("a×b"),
         "[Banco de Dados]\r\nNome=SQL\r\n; nota\r\nServidor=a\xD7" "b\r\n\r\n[Outros]\r\nX=1\r\n"},
        {"new section", base, QStringLiteral("Impressoras"), QStringLiteral("Padrao"), QStringLiteral("HP"),
         base + "[Impressoras]\r\nPadrao=HP\r\n"},
        {"key in last section", base, QStringLiteral("outros"), QStringLiteral("Y"), QStringLiteral("2"),
         "[Banco de Dados]\r\nNome=SQL\r\n; nota\r\n\r\n[Outros]\r\nX=1\r\nY=2\r\n"},
        {"LF file", "[A]\nB=1\n", QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2"), "[A]\nB=2\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        PastasTemporarias pastas;
        const QString arquivo = pastas.windows() + QStringLiteral("/VOPA2.INI");
        if (!c.antes.isEmpty())
            PastasTemporarias::Escreve(arquivo, c.antes);
        ASSERT_TRUE(GravaPerfilPrivado(c.secao, c.chave, c.valor, arquivo));
        EXPECT_EQ(PastasTemporarias::Le(arquivo), c.depois);
        // Reading back ties the writer to the reader, including the non-ASCII character of the new
        // key's value.
        EXPECT_EQ(LePerfilPrivado(c.secao, c.chave, QString(), arquivo), c.valor);
    }
}

TEST(Ini, NewFilesAreReadableByTheirOwnerOnly)
{
    PastasTemporarias pastas;
    const QString novo = pastas.windows() + QStringLiteral("/sub/NOVO.INI");
    // The subfolder does not exist yet, so the write must create it.
    ASSERT_TRUE(GravaPerfilPrivado(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), novo));
    EXPECT_EQ(QFile::permissions(novo), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser);

    const QString antigo = pastas.windows() + QStringLiteral("/ANTIGO.INI");
    PastasTemporarias::Escreve(antigo, "[A]\r\n");
    const auto permissoes = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Group and others can read this older file, and the write must leave those bits as they were.
    QFile::setPermissions(antigo, permissoes);
    ASSERT_TRUE(GravaPerfilPrivado(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), antigo));
    EXPECT_EQ(QFile::permissions(antigo), permissoes);
}

// A file read again is seen as it is now: changed by another program (another
// time of change, same size) or by this one.
TEST(Ini, ReadsTheFileAgainWhenItChanges)
{
    PastasTemporarias pastas;
    const QString arquivo = pastas.windows() + QStringLiteral("/VOPA2.INI");
    // Each write is followed by moving the change time back, so two writes within the same second
    // still differ in time.
    const auto escreve = [&](const QByteArray& dados, int segundosAtras) {
        PastasTemporarias::Escreve(arquivo, dados);
        QFile f(arquivo);
        // setFileTime works only on an open file, hence the open before it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-segundosAtras), QFileDevice::FileModificationTime));
    };
    const QString secao = QStringLiteral("Outros Parametros"), chave = QStringLiteral("Gerar Log Consulta");
    // "1" and "0" are the same size, so only the change time, 3600 versus 3000 seconds ago, tells
    // the second content apart.
    escreve("[Outros Parametros]\r\nGerar Log Consulta=1\r\n", 3600);
    EXPECT_EQ(LePerfilPrivado(secao, chave, QString(), arquivo), QStringLiteral("1"));
    EXPECT_EQ(LePerfilPrivado(secao, chave, QString(), arquivo), QStringLiteral("1"));
    escreve("[Outros Parametros]\r\nGerar Log Consulta=0\r\n", 3000);
    EXPECT_EQ(LePerfilPrivado(secao, chave, QString(), arquivo), QStringLiteral("0"));
    ASSERT_TRUE(GravaPerfilPrivado(secao, chave, QStringLiteral("2"), arquivo));
    EXPECT_EQ(LePerfilPrivado(secao, chave, QString(), arquivo), QStringLiteral("2"));
    QFile::remove(arquivo);
    // With the file gone, the given default comes back, not the last value read.
    EXPECT_EQ(LePerfilPrivado(secao, chave, QStringLiteral("sem"), arquivo), QStringLiteral("sem"));
}
