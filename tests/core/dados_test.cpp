#include "dados_motores.h"

#include "core/dados.h"
#include "core/estado.h"
#include "core/leituras_antecipadas.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using kadrel::teste::DadosMotores;
INSTANTIATE_TEST_SUITE_P(SQLite, DadosMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

using namespace kadrel;
using namespace Qt::StringLiterals;

// A reading connection that cannot be opened (here the file is gone from its
// place; the program's connection keeps it open) leaves its reads to the
// program: the same rows, no message.
TEST_P(DadosMotores, LeitorQueNaoAbreDeixaAsLeiturasAoPrograma)
{
    auto& e = EstadoDoCore();
    executa({u"INSERT INTO T_DADOS (ID, NM) VALUES (1, 'um')"_s});
    const QString arquivo = banco().stringConexao().section(u"Data Source="_s, 1).section(u';', 0, 0);
    ASSERT_TRUE(QFile::rename(arquivo, arquivo + u".longe"_s));
    const QString sql = u"SELECT ID, NM FROM T_DADOS"_s;
    {
        LeiturasAntecipadas a(*e.ConexaoBanco, 1);
        AntecipaSelecao(sql, 0);
        for (QDeadlineTimer prazo(20000); a.naFila() > 0 && !prazo.hasExpired();)
            QThread::msleep(5);
        EXPECT_TRUE(SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, 0, sql));
        EXPECT_EQ(e.RecordsetGlobal.Fields(1).Value().toString(), u"um"_s);
        EXPECT_EQ(a.tomadas(), 0);
    }
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    ASSERT_TRUE(QFile::rename(arquivo + u".longe"_s, arquivo));
}

// Update where the row is, insert (key first) where it is not.
TEST_P(DadosMotores, GravaRegistroAlteraOuInsere)
{
    const auto nome = [](int id) {
        return BuscaValorCampo(u"T_DADOS"_s, u"NM"_s, u"ID = "_s + QString::number(id)).toString();
    };
    executa({u"INSERT INTO T_DADOS (ID, NM) VALUES (1, 'um')"_s});
    EXPECT_TRUE(GravaRegistro(u"T_DADOS"_s, u"ID = 1"_s, {u"ID"_s}, {u"1"_s}, {u"NM"_s}, {u"'UM'"_s}));
    EXPECT_TRUE(GravaRegistro(u"T_DADOS"_s, u"ID = 2"_s, {u"ID"_s}, {u"2"_s}, {u"NM"_s}, {u"'dois'"_s}));
    EXPECT_EQ(nome(1), u"UM"_s);
    EXPECT_EQ(nome(2), u"DOIS"_s);  // upper case, as every insertion without MantemCaixa
    EXPECT_EQ(BuscaValorCampo(u"T_DADOS"_s, u"COUNT(*)"_s).toInt(), 2);
}

TEST(CondicaoEmpresa, DaEmpresaDaSessao)
{
    ReiniciaEstadoCore();
    EstadoDoCore().EmpresaAtual = 7;
    EXPECT_EQ(CondicaoEmpresa(), u"CD_EMP = 7"_s);
    EXPECT_EQ(CondicaoEmpresa(u"PRC_FILIAL"_s), u"PRC_FILIAL.CD_EMP = 7"_s);
    ReiniciaEstadoCore();
}
