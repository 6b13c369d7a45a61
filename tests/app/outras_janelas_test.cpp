// While a long run holds the database, every other open window does nothing:
// the other forms' buttons, the main window's toolbar, menus and shortcuts,
// clicked with the mouse and keys (their input is dropped) and called
// directly (their commands are refused). The data stay as they were, no box
// or form is shown, and the run ends as it would alone.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/ado.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/progresso.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

enum class Corrida { Gerar, Pesquisa, Exportacao, Fiscal, Bloqueio };

// The pace of the runs below: a tick every so many readings of its clock.
constexpr qint64 LeiturasPorTique = 20;

class OutrasJanelas : public teste::DemoAberto, public ::testing::WithParamInterface<Corrida> {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioConfiguracao();
        RegistraFormularioFiscal();
        RegistraFormularioContabil();
        janela->show();
        janela->findChild<QAction*>(u"Mnu_Confg"_s)->trigger();
        conf = qobject_cast<CTB_CONF*>(janela->formularioAtivo());
        fiscal = abreFiscalNoMesDoDemo();
        contabil = abreNoMesDoDemo();
        ASSERT_TRUE(conf && fiscal && contabil);
        MarcaTodos(*contabil->LST_FILIAL, -1);
    }

    // Every row of the accounting tables and the number of rows of every
    // table, read on the shared connection (inside the run's transaction).
    QByteArray dados()
    {
        auto& c = *EstadoDoCore().ConexaoBanco;
        QCryptographicHash h(QCryptographicHash::Sha1);
        ado::Recordset tabelas = c.Execute(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
        QStringList nomes;
        for (; !tabelas.Eof(); tabelas.MoveNext())
            nomes << tabelas.Fields(0).Value().toString();
        for (const QString& t : std::as_const(nomes)) {
            ado::Recordset r = c.Execute(t.startsWith(u"CTB_"_s) || t.startsWith(u"PG_"_s)
                                             ? u"SELECT * FROM "_s + t
                                             : u"SELECT COUNT(*) FROM "_s + t);
            h.addData(t.toUtf8());
            for (; !r.Eof(); r.MoveNext())
                for (int i = 0; i < r.FieldCount(); ++i)
                    h.addData(r.Fields(i).Value().toString().toUtf8() + '|');
        }
        return h.result();
    }

    // The other windows' commands, by the mouse and keys and then called.
    void interfere(QWidget* ocupado)
    {
        ++vezes;
        const qsizetype caixas = dialogos.Caixas().size();
        const qsizetype forms = dialogos.FormsMostrados().size();
        const qsizetype subjanelas = janela->areaMdi()->subWindowList().size();
        const QByteArray antes = dados();
        static const QRegularExpression comando(u"grav|gera|pesquisa|exportar|efetuar|imprimir"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        const QList<QWidget*> outros = [&] {
            QList<QWidget*> r;
            for (QWidget* f :
                 {static_cast<QWidget*>(conf), static_cast<QWidget*>(fiscal), static_cast<QWidget*>(contabil)})
                if (f != ocupado)
                    r << f;
            return r;
        }();
        // The first layer: real input.
        for (QWidget* f : outros)
            for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled()) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    QTest::keyClick(b, Qt::Key_Space);
                }
        for (QToolBar* barra : janela->findChildren<QToolBar*>())
            for (QAction* a : barra->actions())
                if (QWidget* w = barra->widgetForAction(a); w && w->isVisible() && w->isEnabled())
                    QTest::mouseClick(w, Qt::LeftButton);
        for (Qt::Key tecla : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(janela.get(), tecla);
        QTest::keyClick(janela.get(), Qt::Key_P, Qt::ControlModifier);
        auto* menu = janela->findChild<QMenu*>(u"MNU_EXP_CTB"_s);
        menu->popup(janela->mapToGlobal(QPoint(10, 10)));
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                if (!menu->isVisible())
                    menu->popup(janela->mapToGlobal(QPoint(10, 10)));
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                if (!menu->isVisible())
                    menu->popup(janela->mapToGlobal(QPoint(10, 10)));
            }
        menu->hide();
        // The second layer: the same commands called, as a timer or a queued signal would.
        for (QWidget* f : outros)
            for (QPushButton* b : f->findChildren<QPushButton*>())
                if (comando.match(b->objectName()).hasMatch())
                    b->click();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                a->trigger();
        for (QToolBar* barra : janela->findChildren<QToolBar*>())
            for (QAction* a : barra->actions())
                if (!a->isSeparator() && !a->menu())
                    a->trigger();

        EXPECT_TRUE(BancoOcupado());
        EXPECT_EQ(dialogos.Caixas().size(), caixas) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_EQ(dialogos.FormsMostrados().size(), forms) << dialogos.FormsMostrados().join(u" "_s).toStdString();
        EXPECT_EQ(janela->areaMdi()->subWindowList().size(), subjanelas);
        EXPECT_EQ(dados(), antes);
    }

    // Runs `corre` with the other windows attacked at each pass of the message
    // loop the run lets through while it holds the database.
    void sobInterferencia(QWidget* ocupado, const std::function<void()>& corre)
    {
        QTimer passo;
        passo.setInterval(0);
        bool dentro = false;
        QObject::connect(&passo, &QTimer::timeout, [&] {
            if (dentro || !BancoOcupado())
                return;
            dentro = true;
            interfere(ocupado);
            dentro = false;
        });
        passo.start();
        {
            // The run's pace counts readings, not time: on a slow machine each
            // attempt outlasts a tick, and every step would otherwise let the loop run.
            auto leituras = std::make_shared<qint64>(0);
            progresso::DefineRelogio([leituras] { return (*leituras)++ * progresso::Intervalo / LeiturasPorTique; });
            const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
            corre();
        }
        passo.stop();
    }

    int contaMes()
    {
        return consulta(
                   u"SELECT COUNT(*) FROM CTB_EXP_MOV WHERE DT_MOV BETWEEN '2025-03-01' AND '2025-03-31 23:59:59'"_s)
            .toInt();
    }

    CTB_CONF* conf = nullptr;
    GLB_GERA_ARQ* fiscal = nullptr;
    CTB_EXP_LANCTO_CONT* contabil = nullptr;
    int vezes = 0;
};

TEST_P(OutrasJanelas, DoNothingWhileARunHoldsTheDatabase)
{
    // A search reads what the generation made: a few days of it hold the
    // database long enough (each pass of the loop it lets through is tried).
    if (GetParam() == Corrida::Pesquisa)
        contabil->MskFim->SetText(u"03/03/2025"_s);
    // A generation alone: the lines the runs below read and write again.
    contabil->CMD_GERAR->click();
    const int mes = contaMes();
    ASSERT_GT(mes, 0);
    dialogos.Limpa();
    QWidget* ocupado = nullptr;
    std::function<void()> corre;
    std::function<void()> confere;
    int sozinha = 0;
    switch (GetParam()) {
    case Corrida::Gerar:
        ocupado = contabil;
        corre = [&] { contabil->CMD_GERAR->click(); };
        confere = [&] { EXPECT_EQ(contaMes(), mes); };
        break;
    case Corrida::Pesquisa:
        ocupado = contabil;
        contabil->ChkTodosMovimentos->setChecked(true);
        // The same search alone first: under the other windows' attempts it finds as much.
        contabil->CmdRealizarPesquisa->click();
        sozinha = contabil->RsMovimentos.RecordCount();
        ASSERT_GT(sozinha, 20);
        corre = [&] { contabil->CmdRealizarPesquisa->click(); };
        confere = [&] { EXPECT_EQ(contabil->RsMovimentos.RecordCount(), sozinha); };
        break;
    case Corrida::Exportacao:
        ocupado = contabil;
        contabil->ChkTodosMovimentos->setChecked(true);
        contabil->CmdRealizarPesquisa->click();
        corre = [&] { contabil->CMDEXPORTAR->click(); };
        confere = [&] {
            EXPECT_TRUE(dialogos.Textos().filter(u"Arquivo gerado com sucesso!"_s).size() == 1)
                << dialogos.Textos().join(u" | "_s).toStdString();
        };
        break;
    case Corrida::Fiscal:
        ocupado = fiscal;
        // A few days: the run holds the database as long as it lets the loop run.
        fiscal->MSK_DT_FIM->SetText(u"03/03/2025"_s);
        dialogos.Responde(respostas::Sim);
        corre = [&] { fiscal->CMD_GERA->click(); };
        confere = [&] {
            EXPECT_TRUE(dialogos.Textos().filter(u"sucesso"_s).size() == 1)
                << dialogos.Textos().join(u" | "_s).toStdString();
        };
        break;
    case Corrida::Bloqueio: {
        ocupado = conf;
        conf->SSTab1->SetTab(CTB_CONF::AbaBloqueios);
        conf->Cmd_Eft_Bloq->click();
        conf->CboTipoBloqueio->setCurrentIndex(0);
        conf->LST_GRP_ECO_BLQ->SetSelected(0, true);
        conf->LST_GRP_ECO_BLQ->SetListIndex(0);
        ListaItens& filiais = *conf->LST_FILIAIS_BLOQ;
        ASSERT_GT(filiais.ListCount(), 0);
        for (int i = 0; i < filiais.ListCount(); ++i)
            filiais.SetSelected(i, true);
        conf->MSK_DATA_BLOQ_INI->SetText(u"01/03/2025"_s);
        conf->MSK_DATA_BLOQ_FIM->SetText(u"05/03/2025"_s);
        const int esperadas = filiais.ListCount() * 5;
        corre = [&] { conf->CMD_EFETUAR_BLOQUEIO->click(); };
        confere = [&, esperadas] {
            const QString periodo = u" WHERE DT_EXPORT BETWEEN '2025-03-01' AND '2025-03-05 23:59:59'"_s;
            EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_CONTROLE_EXPORTACAO"_s + periodo).toInt(), esperadas);
            EXPECT_EQ(consulta(
                          u"SELECT COUNT(*) FROM (SELECT DISTINCT CD_FILIAL, DT_EXPORT FROM CTB_CONTROLE_EXPORTACAO"_s
                          + periodo + u")"_s)
                          .toInt(),
                      esperadas);
            EXPECT_EQ(dialogos.Textos().filter(u"Bloqueio efetuado com sucesso !"_s).size(), 1);
        };
        break;
    }
    }
    sobInterferencia(ocupado, corre);
    EXPECT_GT(vezes, 0);
    EXPECT_FALSE(BancoOcupado());
    EXPECT_EQ(ado::ConexoesEmTransacao(), 0);
    confere();
    EXPECT_EQ(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s), 0);
    EXPECT_TRUE(dialogos.Textos().filter(u"Deseja Salvar o Registro Atual?"_s).isEmpty());
    // The other windows are as before: no busy pointer left.
    EXPECT_FALSE(janela->menuBar()->testAttribute(Qt::WA_SetCursor));
}

INSTANTIATE_TEST_SUITE_P(Corridas, OutrasJanelas,
                         ::testing::Values(Corrida::Gerar, Corrida::Pesquisa, Corrida::Exportacao, Corrida::Fiscal,
                                           Corrida::Bloqueio),
                         [](const auto& info) {
                             switch (info.param) {
                             case Corrida::Gerar: return "Gerar";
                             case Corrida::Pesquisa: return "Search";
                             case Corrida::Exportacao: return "AccountingExport";
                             case Corrida::Fiscal: return "FiscalRun";
                             case Corrida::Bloqueio: return "Lock";
                             }
                             return "";
                         });

} // namespace
