#include "core/arquivo_ini.h"
#include "support/pastas_temporarias.h"

#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::teste::PastasTemporarias;

TEST(ArquivoIni, WorksOnTheWindowsDirectoryPathsTheProgramBuilds)
{
    PastasTemporarias pastas;
    EXPECT_EQ(DiretorioWindows(), pastas.windows());
    const QString arquivoIni = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");

    EXPECT_EQ(LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), arquivoIni), QString());
    GravaIni(QStringLiteral("Banco de Dados"), QStringLiteral("Servidor"), QStringLiteral("srv1×srv2"), arquivoIni);
    GravaIni(QStringLiteral("banco de dados"), QStringLiteral("Nome"), QStringLiteral("POSTGRESQL"), arquivoIni);
    EXPECT_EQ(PastasTemporarias::Le(pastas.windows() + QStringLiteral("/VOPA2.INI")),
              QByteArray("[Banco de Dados]\r\nServidor=srv1\xD7srv2\r\nNome=POSTGRESQL\r\n"));
    EXPECT_EQ(LeIni(QStringLiteral("BANCO DE DADOS"), QStringLiteral("servidor"), arquivoIni), QStringLiteral("srv1×srv2"));
    EXPECT_EQ(LeIni(QStringLiteral("Banco de Dados"), QStringLiteral("Password"), arquivoIni), QString());
}
