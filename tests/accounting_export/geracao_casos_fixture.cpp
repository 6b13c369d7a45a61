// The generation run of the accounting-movement form on every engine: what it
// shows of a period it refuses, of a procedure that fails and of the time.
#include "form_contabil.h"

#include "core/estado.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/procedimentos.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "support/bloqueio_externo.h"
#include "support/erros_capturados.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContabil;

namespace {

const QString Procedimento = u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s;

// Seconds between a "hh:mm:ss" text and now, either way and across midnight
// (a server rounds to the nearest second); -1 for no time.
int distanciaDeAgora(const QString& hora)
{
    const QTime t = QTime::fromString(hora, u"hh:mm:ss"_s);
    if (!t.isValid())
        return -1;
    const int d = (t.secsTo(QTime::currentTime()) + 86400) % 86400;
    return std::min(d, 86400 - d);
}

} // namespace

TEST_P(TesteContabil, InvalidPeriodShowsItsMessage)
{
    const struct {
        const char* inicio;
        const char* fim;
        const char* mensagem;
    } casos[] = {{"  /  /    ", "30/06/2024", "Data inicial inválida!"},
                 {"01/06/2024", "31/02/2024", "Data final inválida."},
                 {"30/06/2024", "01/06/2024", "Data inicial maior que a data final."}};
    auto& f = abre();
    clicaGrupo(1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        periodo(QString::fromLatin1(c.inicio), QString::fromLatin1(c.fim));
        dialogos.Limpa();
        f.GerarRegistros();
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas().at(0).texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(f.EstadoTela, 0);
    }
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s), 0);
}

// The start label shows the time of day at which the run started, as the
// clock of this machine shows it, whatever the engine.
TEST_P(TesteContabil, StartAndElapsedTimeAreTheRealTimeOfDay)
{
    QString inicio;
    procedimentos::Registra(Procedimento, [&](ado::Conexao&, QVariantList&) {
        inicio = form->LBL_TEMP->text();
        return ado::Recordset();
    });
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    RegistraMovimentoContabil();
    const QString rotulo = u"Início do processo de geração: "_s;
    ASSERT_TRUE(inicio.startsWith(rotulo)) << inicio.toStdString();
    const int distancia = distanciaDeAgora(inicio.mid(rotulo.size()));
    EXPECT_GE(distancia, 0) << inicio.toStdString();
    EXPECT_LE(distancia, 5) << inicio.toStdString();
    const QString tempo = u"Tempo do processo de geração: "_s;
    ASSERT_TRUE(f.LBL_TEMP->text().startsWith(tempo)) << f.LBL_TEMP->text().toStdString();
    EXPECT_LE(QTime(0, 0).secsTo(QTime::fromString(f.LBL_TEMP->text().mid(tempo.size()), u"hh:mm:ss"_s)), 5);
}

// A generation that fails is shown, and the form keeps what it showed.
TEST_P(TesteContabil, FailedGenerationIsShownAndChangesNothing)
{
    executa({u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, CD_MOVIMENTO, MOVIMENTO)"
             " VALUES (1, 1, 1, 1, '2024-06-05 00:00:00', 8, 'DESPESAS')"_s});
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    ASSERT_EQ(f.EstadoTela, 6);
    const QStringList tipos = textos(*f.LstMovimento);
    const QString tempo = f.LBL_TEMP->text();
    f.EstadoTela = 3;
    f.Flex_Mov_Geral->SetTextMatrix(1, 1, u"LINHA DA PESQUISA"_s);

    procedimentos::Registra(Procedimento, [](ado::Conexao&, QVariantList&) -> ado::Recordset {
        throw Erro(erros::BancoDados, u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s, u"falha na geração"_s);
    });
    executa({u"DELETE FROM CTB_EXP_MOV"_s});
    dialogos.Limpa();
    f.GerarRegistros();
    RegistraMovimentoContabil();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(f.EstadoTela, 3);
    EXPECT_EQ(textos(*f.LstMovimento), tipos);
    EXPECT_EQ(f.Flex_Mov_Geral->TextMatrix(1, 1), u"LINHA DA PESQUISA"_s);
    EXPECT_EQ(f.LBL_TEMP->text(), tempo);
    EXPECT_TRUE(f.LBL_STATUS->text().isEmpty());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

// What fails after the generation's commit leaves the generation stored: a
// statistics step refused tells nothing and the list is read; a list that
// cannot be read (also after a server restarted during the statistics step)
// is said once, as stored and unread; the form works at once after it (its
// time shown, Pesquisar enabled) and the list's first use reads it.
TEST_P(TesteContabil, AFailureAfterTheCommitSaysTheGenerationIsStoredOnce)
{
    const bool servidor = banco().motor() == teste::MotorTeste::PostgreSQL
        && !qEnvironmentVariableIsEmpty("KADREL_PG_CTL");
    if (servidor)
        conectaPeloIni();
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    const QStringList tipos = textos(*f.LstMovimento);
    ASSERT_FALSE(tipos.isEmpty());
    const int gerados = conta(u"CTB_EXP_MOV"_s);
    ASSERT_GT(gerados, 0);
    teste::ErrosCapturados erros;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    const auto falha = [](const QString&) { throw Erro(erros::BancoDados, u"Teste"_s, u"falha depois da gravação"_s); };
    const auto reinicia = [](const QString&) { ASSERT_TRUE(teste::ReiniciaPostgreSql()); };
    const struct {
        const char* nome;
        QString sql; // the statement before which the fault comes, once
        std::function<void(const QString&)> faz;
        bool lida;
        bool doServidor = false;
    } casos[] = {
        {"statistics refused", u"ANALYZE"_s, falha, true},
        {"list's read refused", u"UPDATE CTB_EXP_MOV"_s, falha, false},
        {"server restarted during the statistics step", u"ANALYZE"_s, reinicia, false, true},
    };
    // The first use of the list after the box reads it: each with what it then shows.
    enum class Uso { MarcarTodos, Pesquisar, OutroComando };
    const struct {
        const char* nome;
        Uso uso;
    } usos[] = {
        {"Marcar todos os movimentos", Uso::MarcarTodos},
        {"Pesquisar", Uso::Pesquisar},
        {"another command of the form", Uso::OutroComando},
    };
    const QString rotuloTempo = u"Tempo do processo de geração: "_s;
    for (const auto& caso : casos) {
        for (const auto& uso : usos) {
            SCOPED_TRACE(caso.nome);
            SCOPED_TRACE(uso.nome);
            if (caso.doServidor && !servidor)
                continue;
            if (caso.lida && uso.uso != Uso::MarcarTodos)
                continue; // nothing left to read
            executa({u"DELETE FROM CTB_EXP_MOV"_s});
            f.ChkTodosMovimentos->setChecked(false);
            bool feito = false;
            conexao.AoExecutar = [&](const QString& sql) {
                if (!feito && sql.trimmed().startsWith(caso.sql)) {
                    feito = true;
                    caso.faz(sql);
                }
            };
            dialogos.Limpa();
            erros.clear();
            f.GerarRegistros();
            conexao.AoExecutar = nullptr;
            EXPECT_TRUE(feito);
            EXPECT_TRUE(erros.isEmpty());
            EXPECT_EQ(f.EstadoTela, 6);
            EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
            // The run is over: its time shown, as after any generation.
            EXPECT_TRUE(f.LBL_TEMP->text().startsWith(rotuloTempo)) << f.LBL_TEMP->text().toStdString();
            EXPECT_TRUE(QTime::fromString(f.LBL_TEMP->text().mid(rotuloTempo.size()), u"hh:mm:ss"_s).isValid())
                << f.LBL_TEMP->text().toStdString();
            if (caso.lida) {
                EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
                EXPECT_EQ(textos(*f.LstMovimento), tipos);
                EXPECT_EQ(conta(u"CTB_EXP_MOV"_s), gerados);
                continue;
            }
            ASSERT_EQ(dialogos.Caixas().size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(dialogos.Caixas()[0].texto.startsWith(
                u"O movimento foi gerado e gravado, mas não foi possível ler a lista de movimentos gerados."
                " A lista será lida no próximo comando."_s))
                << dialogos.Caixas()[0].texto.toStdString();
            EXPECT_TRUE(f.LstMovimento->ListCount() == 0);
            // Pesquisar can be used at once: it reads the list first.
            EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled());
            EXPECT_TRUE(f.LBL_STATUS->text().isEmpty()) << f.LBL_STATUS->text().toStdString();
            // The first use (which opens a dropped connection again) reads the list, and says nothing more.
            dialogos.Limpa();
            switch (uso.uso) {
            case Uso::MarcarTodos:
                f.ChkTodosMovimentos->click();
                EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
                EXPECT_TRUE(f.ChkTodosMovimentos->isChecked());
                EXPECT_EQ(f.LstMovimento->SelCount(), tipos.size());
                break;
            case Uso::Pesquisar:
                f.CmdRealizarPesquisa->click();
                // Nothing ticked yet: the search says so, as after any generation.
                EXPECT_EQ(dialogos.Textos(), QStringList{u"Escolha uma movimentacao para iniciar a pesquisa"_s});
                break;
            case Uso::OutroComando:
                f.CHK_CNT_REDUZIDA->click();
                EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
                break;
            }
            EXPECT_TRUE(erros.isEmpty());
            EXPECT_EQ(textos(*f.LstMovimento), tipos);
            EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled());
            EXPECT_EQ(conta(u"CTB_EXP_MOV"_s), gerados);
            // Read once: a later command leaves the list as the user made it.
            f.LstMovimento->Clear();
            f.CHK_CNT_REDUZIDA->click();
            EXPECT_EQ(f.LstMovimento->ListCount(), 0);
        }
    }
}
