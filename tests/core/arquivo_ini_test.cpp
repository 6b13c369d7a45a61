/*
 * Tests reading and writing keys in an INI file in the temporary Windows directory. Section and
 * key names match in any case. A key written under a differently cased section joins the section
 * already in the file. Text is stored one byte per character with CR LF line ends. A value longer
 * than 255 characters fails when it is read, with an error that names the key and the file.
 */
#include "core/arquivo_ini.h"
#include "core/trata_erro.h"
#include "platform/erro.h"
#include "support/pastas_temporarias.h"

#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::teste::PastasTemporarias;

TEST(ArquivoIni, WorksOnTheWindowsDirectoryPathsTheProgramBuilds)
{
    // PastasTemporarias sets up the directory that DiretorioWindows returns. The path built with a
    // backslash and the one later read with a slash must reach the same file, as the byte check
    // below proves.
    PastasTemporarias pastas;
    EXPECT_EQ(DiretorioWindows(), pastas.windows());
    const QString arquivoIni = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");

    // A key in a file not yet written reads as an empty string, not as an error.
    EXPECT_EQ(LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), arquivoIni), QString());
    GravaIni(QStringLiteral("Banco de Dados"), QStringLiteral("Servidor"), QStringLiteral("srv1×srv2"), arquivoIni);
    GravaIni(QStringLiteral("banco de dados"), QStringLiteral("Nome"), QStringLiteral("POSTGRESQL"), arquivoIni);
    // The second write gives the section in lower case, yet it lands under the existing [Banco de
    // Dados] header rather than opening a new section. The × goes to disk as the single byte D7.
    EXPECT_EQ(PastasTemporarias::Le(pastas.windows() + QStringLiteral("/VOPA2.INI")),
              QByteArray("[Banco de Dados]\r\nServidor=srv1\xD7srv2\r\nNome=POSTGRESQL\r\n"));
    EXPECT_EQ(LeIni(QStringLiteral("BANCO DE DADOS"), QStringLiteral("servidor"), arquivoIni), QStringLiteral("srv1×srv2"));
    EXPECT_EQ(LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Password"), arquivoIni), QString());
}

// A value longer than the reader takes would be cut into another value: it is
// refused, and the error names the key and the file.
TEST(ArquivoIni, AValueLongerThan255IsRefusedNamingKeyAndFile)
{
    PastasTemporarias pastas;
    const QString arquivoIni = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    GravaIni(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), QString(255, u'N'), arquivoIni);
    GravaIni(QStringLiteral("Banco de Dados"), QStringLiteral("Arquivo Dados"), QString(5000, u'A'), arquivoIni);
    EXPECT_EQ(LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), arquivoIni), QString(255, u'N'));
    try {
        LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Arquivo Dados"), arquivoIni);
        ADD_FAILURE() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), erros::TipoIncompativel);
        EXPECT_EQ(e.causa(), Causa::ValorLongo);
        const QString arquivo = pastas.windows() + QStringLiteral("/VOPA2.INI");
        EXPECT_EQ(e.nomes(), (QStringList{QStringLiteral("Arquivo Dados"), arquivo}));
        EXPECT_TRUE(MotivoDoErro(e).startsWith(QStringLiteral("Valor longo demais na chave Arquivo Dados do arquivo ")
                                               + arquivo + u'.'));
        EXPECT_TRUE(e.descricao().contains(QStringLiteral("5000")));
    }
}
