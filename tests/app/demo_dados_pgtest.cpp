// The demo company written into an empty PostgreSQL database named by an ODBC
// data source, and the INI entry that points the program at it.
#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

TEST(DemoPostgreSql, WrittenThroughTheDataSourceAndOpenedFromTheIni)
{
    const QString fonte = qEnvironmentVariable("KADREL_PG_DSN_SEM_SENHA");
    if (fonte.isEmpty())
        GTEST_SKIP() << "scripts/pg-server's data source without a password";
    teste::PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    const EncerramentoSimulado fim;
    ReiniciaEstadoCore();
    const QString usuario = qEnvironmentVariable("KADREL_PG_USER");
    const QString senha = qEnvironmentVariable("KADREL_PG_PASSWORD");
    {
        // An empty database.
        auto c = teste::BancoTeste(teste::MotorTeste::PostgreSQL).abre();
        c->Execute(u"DROP SCHEMA IF EXISTS public CASCADE"_s);
        c->Execute(u"CREATE SCHEMA public"_s);
    }
    demo::CriaBancoOdbc(fonte, usuario, senha, 1);
    // A database that holds the suite's tables is refused, and left as it was.
    try {
        demo::CriaBancoOdbc(fonte, usuario, senha, 1);
        ADD_FAILURE() << "a second demo over the first";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.descricao().contains(u"já tem as tabelas do sistema"_s)) << erro.descricao().toStdString();
    }

    QDir().mkpath(pastas.windows());
    demo::GravaIniDemoOdbc(qEnvironmentVariable("KADREL_PG_HOST"), fonte, usuario, senha);
    const QByteArray ini = teste::PastasTemporarias::Le(pastas.windows() + u"/VOPA2.INI"_s);
    EXPECT_TRUE(ini.contains("Nome=POSTGRESQL")) << ini.toStdString();
    ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    // The first connection scrambled the password in the file.
    EXPECT_EQ(LeIni(u"Banco de Dados"_s, u"Security"_s, EstadoDoCore().ArquivoIni), u"1"_s);
    EXPECT_NE(LeIni(u"Banco de Dados"_s, u"Password"_s, EstadoDoCore().ArquivoIni), senha);
    EXPECT_EQ(TextoPadrao(BuscaValorCampo(u"PRC_EMP"_s, u"NM_FANT"_s, u"CD_EMP = 1"_s)), u"DROGARIA KADREL"_s);
    EXPECT_EQ(ParaLong(BuscaValorCampo(u"PRC_FILIAL"_s, u"COUNT(*)"_s, u"CD_EMP = 1"_s)), 3);
    EstadoDoCore().ConexaoBanco->Close();
    ReiniciaEstadoCore();
}

} // namespace
