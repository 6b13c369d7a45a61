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
