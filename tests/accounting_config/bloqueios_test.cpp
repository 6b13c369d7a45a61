// Tab 7 of the configuration form: the export date locks, their tree and grid,
// and the panel that locks or unlocks a period.
#include "filiais_fixture.h"

#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "shell/erro_sistema.h"
#include "support/bloqueio_externo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QScopeGuard>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteFiliais;

namespace {

// A fixed day in the past, so a period from it up to Dia.addDays(3) ends before today and passes
// the check that refuses an end date of today or later (tested below).
const QDate Dia(2024, 1, 10);

// The locks tab's helpers over the branch fixture: one opens the form on the tab, one fills the
// lock panel, one fills the tree's filters, one reads a grid row.
class Bloqueios : public TesteFiliais {
protected:
    // The date in the form FormataDataBanco gives, ready to drop into the SQL texts through arg.
    static QString literal(const QDate& d) { return FormataDataBanco(QVariant(d)); }
    // A form from abreTela already switched to the locks tab; the reference is to that same form.
    CTB_CONF& abreNaAba()
    {
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
        return f;
    }
    // Opens the panel, lists the group's branches and ticks these ones.
    void painel(CTB_CONF& f, bool bloqueio, int tipo, const QList<qint32>& filiais, const QDate& ini, const QDate& fim)
    {
        (bloqueio ? f.Cmd_Eft_Bloq : f.Cmd_Eft_Desb)->click();
        // Index 0 writes CTB_CONTROLE_EXPORTACAO and index 1 writes CTB_EXP_CTR, as the tests'
        // table choice shows.
        f.CboTipoBloqueio->setCurrentIndex(tipo);
        f.LST_GRP_ECO_BLQ->SetSelected(0, true);
        f.LST_GRP_ECO_BLQ->SetListIndex(0);
        seleciona(*f.LST_FILIAIS_BLOQ, filiais);
        // Typed in the display form dia() gives, as a user would see it in the masked box.
        f.MSK_DATA_BLOQ_INI->SetText(dia(ini));
        f.MSK_DATA_BLOQ_FIM->SetText(dia(fim));
    }
    // The view type and period go in before the group is chosen; the tests read the tree right
    // after this returns.
    void arvore(CTB_CONF& f, int tipo, const QDate& ini, const QDate& fim)
    {
        f.CboTipoBlqConta->setCurrentIndex(tipo);
        f.MSK_DT_INI->SetText(dia(ini));
        f.MSK_DT_FIM->SetText(dia(fim));
        f.LST_GRP_ECO->SetListIndex(0);
    }
    // Columns 0 to 6 of grid row l: as read in the relock test, the day, the branch, locked or
    // not, the scope, then the user and the date in columns 5 and 6.
    static QStringList linha(const GradeFlex& g, int l)
    {
        QStringList r;
        for (int c = 0; c < 7; ++c)
            r << g.TextMatrix(l, c);
        return r;
    }
};

// Type 0 and type 1 each write one row per ticked branch for a one-day period: branches 1 and 3
// give 2 rows, both still locked.
TEST_P(Bloqueios, OneDayLockWritesOneDayPerBranch)
{
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        CTB_CONF& f = abreNaAba();
        painel(f, true, tipo, {1, 3}, Dia, Dia);
        f.CMD_EFETUAR_BLOQUEIO->click();
        // A one-day period over two branches gives a maximum of 1, so the bar does not count
        // branches.
        EXPECT_EQ(f.ProgressBar1->maximum(), 1);
        EXPECT_EQ(textos().last(), u"Bloqueio efetuado com sucesso !"_s);
        const QString tabela = tipo == 0 ? u"CTB_CONTROLE_EXPORTACAO"_s : u"CTB_EXP_CTR"_s;
        EXPECT_EQ(conta(tabela), 2);
        EXPECT_EQ(conta(tabela, u"CD_FILIAL IN (1, 3) AND LIBERADO = 'N'"_s), 2);
        // The panel stays open after a lock; only Image1 closes it.
        EXPECT_FALSE(f.PFDataControle->isHidden());
    }
}

// A row already there for branch 2 on Dia, closed by user 2 and released by user 3, locked again,
// whether it was released ('S') or still locked ('N').
TEST_P(Bloqueios, RelockingUpdatesTheRowWithTheRelockingUser)
{
    for (const char* liberado : {"S", "N"}) {
        SCOPED_TRACE(liberado);
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s,
                 u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, CD_USU_FECHAMENTO,"
                 " DT_FECHAMENTO, CD_USU_LIBERACAO, DT_LIBERACAO) VALUES (1, 2, %1, '%2', 2, %1, 3, %1)"_s.arg(literal(Dia),
                                                                                                       QLatin1String(liberado))});
        CTB_CONF& f = abreNaAba();
        painel(f, true, 0, {2}, Dia, Dia);
        f.CMD_EFETUAR_BLOQUEIO->click();
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 1);
        // Still one row: the existing row is changed, not added to. It is locked again,
        // CD_USU_FECHAMENTO keeps user 2 and user 1 is written into CD_USU_LIBERACAO.
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N' AND CD_USU_FECHAMENTO = 2 AND CD_USU_LIBERACAO = 1"_s), 1);
        // Closes the panel before the tree is used.
        f.Image1->click();
        arvore(f, 0, Dia, Dia);
        // Under the root is the day, and under the day the one branch that has a row.
        ASSERT_EQ(f.trvParametroCont->topLevelItem(0)->child(0)->childCount(), 1);
        emit f.trvParametroCont->itemClicked(f.trvParametroCont->topLevelItem(0)->child(0)->child(0), 0);
        // Row 0 is the header; row 1 is branch 2's lock, with its code shown as "02", its user's
        // name and today's date.
        const QStringList l = linha(*f.flxDatasBloqueio, 1);
        EXPECT_EQ(l[0], dia(Dia));
        EXPECT_EQ(l[1], u"02"_s);
        EXPECT_EQ(l[2], u"Sim"_s);
        EXPECT_EQ(l[3], u"UMA FILIAL"_s);
        EXPECT_EQ(l[5], u"MASTER"_s);
        EXPECT_EQ(l[6], dia(QDate::currentDate()));
    }
}

// An unlock over four days for branches 1 and 2 reports success, yet neither table gains a row:
// with nothing locked there is nothing to change.
TEST_P(Bloqueios, UnlockingDaysNeverLockedWritesNothing)
{
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        CTB_CONF& f = abreNaAba();
        painel(f, false, tipo, {1, 2}, Dia, Dia.addDays(3));
        f.CMD_EFETUAR_BLOQUEIO->click();
        EXPECT_EQ(textos().last(), u"Desbloqueio efetuado com sucesso !"_s);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s) + conta(u"CTB_EXP_CTR"_s), 0);
    }
}

// Start two days back, end today (0) or tomorrow (1), for both a lock and an unlock: only the
// refusal is shown and nothing is written.
TEST_P(Bloqueios, EndDateTodayOrLaterIsRefusedInBothModes)
{
    const QString msg = u"Data final de bloqueio igual ou superior a data atual.\r\n Bloqueio não será realizado!"_s;
    for (bool bloqueio : {true, false})
        for (int dias : {0, 1}) {
            SCOPED_TRACE((QString::number(bloqueio) + QString::number(dias)).toStdString());
            // Empties the message list, so each pass can compare textos() with exactly one
            // message.
            dialogos.Limpa();
            CTB_CONF& f = abreNaAba();
            painel(f, bloqueio, 0, {1}, QDate::currentDate().addDays(-2), QDate::currentDate().addDays(dias));
            f.CMD_EFETUAR_BLOQUEIO->click();
            EXPECT_EQ(textos(), QStringList{msg});
            EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        }
}

// Branch 1 has two export types on Dia (NULL and 'S'), branch 2 has one 'N', all in CTB_EXP_CTR,
// read by view type 1.
TEST_P(Bloqueios, FiscalGridListsEveryExportTypeOfTheDay)
{
    executa({u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, CD_USU, LIBERADO) VALUES"
             " (1, 1, %1, 0, 1, NULL), (1, 1, %1, 3, 2, 'S'), (1, 2, %1, 0, 1, 'N')"_s.arg(literal(Dia))});
    CTB_CONF& f = abreNaAba();
    arvore(f, 1, Dia.addDays(-5), Dia);
    QTreeWidgetItem* raiz = f.trvParametroCont->topLevelItem(0);
    ASSERT_EQ(raiz->childCount(), 1);
    // Branch 1 once under its day, both of its rows in the grid; the NULL
    // row is released, as the lock check reads it.
    ASSERT_EQ(raiz->child(0)->childCount(), 2);
    emit f.trvParametroCont->itemClicked(raiz->child(0)->child(0), 0);
    // The header plus the two export types of branch 1.
    EXPECT_EQ(f.flxDatasBloqueio->Rows(), 3);
    QStringList bloqueado;
    for (int l = 1; l < f.flxDatasBloqueio->Rows(); ++l)
        bloqueado << f.flxDatasBloqueio->TextMatrix(l, 2);
    // Sorted, so the grid's row order does not matter.
    bloqueado.sort();
    EXPECT_EQ(bloqueado, (QStringList{u"Não"_s, u"Não"_s}));
}

// One locked day for branch 3: the root and the day node leave the grid with one blank data row,
// and only the branch node fills it.
TEST_P(Bloqueios, OnlyBranchNodesShowRowsAndTheSameViewTypeKeepsThem)
{
    executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, CD_USU_FECHAMENTO)"
             " VALUES (1, 3, %1, 'N', 1)"_s.arg(literal(Dia))});
    CTB_CONF& f = abreNaAba();
    arvore(f, 0, Dia, Dia);
    QTreeWidgetItem* raiz = f.trvParametroCont->topLevelItem(0);
    ASSERT_EQ(raiz->text(0), u"DATA"_s);
    ASSERT_EQ(raiz->childCount(), 1);
    for (QTreeWidgetItem* no : {raiz, raiz->child(0)}) {
        emit f.trvParametroCont->itemClicked(no, 0);
        // Two rows: the header and the blank row.
        EXPECT_EQ(f.flxDatasBloqueio->Rows(), 2) << no->text(0).toStdString();
        EXPECT_TRUE(f.flxDatasBloqueio->TextMatrix(1, 0).isEmpty());
    }
    emit f.trvParametroCont->itemClicked(raiz->child(0)->child(0), 0);
    EXPECT_EQ(f.flxDatasBloqueio->TextMatrix(1, 1), u"03"_s);
    // Picking the index already chosen emits no change from QComboBox, so both the tree and the
    // grid are kept.
    f.CboTipoBlqConta->setCurrentIndex(0);
    EXPECT_EQ(f.trvParametroCont->topLevelItemCount(), 1);
    EXPECT_EQ(f.flxDatasBloqueio->TextMatrix(1, 1), u"03"_s);
    // Another type empties the tree with no root at all, unlike a period without locks (next
    // test), which keeps the root.
    f.CboTipoBlqConta->setCurrentIndex(1);
    EXPECT_EQ(f.trvParametroCont->topLevelItemCount(), 0);
}

// The only lock is 30 days before the period: the tree is the root with no children.
TEST_P(Bloqueios, GroupWithoutLocksInThePeriodGivesTheRootAlone)
{
    executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 3, %1, 'N')"_s.arg(
        literal(Dia.addDays(-30)))});
    CTB_CONF& f = abreNaAba();
    arvore(f, 0, Dia, Dia);
    ASSERT_EQ(f.trvParametroCont->topLevelItemCount(), 1);
    EXPECT_EQ(f.trvParametroCont->topLevelItem(0)->childCount(), 0);
}

// The panel as a user works it, every step a click or keys on its own
// controls (sent through the window, so that only a control in sight and
// enabled gets them): a period locked for every branch of the first group,
// the panel closed, opened to unlock and the period released.
TEST_P(Bloqueios, LockAndReleaseFromThePanelsControls)
{
    CTB_CONF& f = abreNaAba();
    // Sized and shown so that clica's check that a control is visible holds; processEvents lets
    // the show take effect before the first click.
    f.resize(940, 560);
    f.show();
    QApplication::processEvents();
    // Fails on a hidden or disabled control, clicks the given point or else the centre, then runs
    // pending events so the handler's effects are in place before the next check. A default QPoint
    // is (0, 0), so (0, 0) itself always means the centre.
    const auto clica = [](QWidget* w, QPoint ponto = {}) {
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, ponto.isNull() ? w->rect().center() : ponto);
        QApplication::processEvents();
    };
    // Asks the style where it draws item i's check box, with an option built like the list's own
    // (check indicator, display, the item's text and rect), and clicks there so the item toggles
    // as under a user's click.
    const auto marcaItem = [&](ListaItens& l, int i) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(l.viewport());
        opcao.rect = l.visualItemRect(l.item(i));
        opcao.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opcao.text = l.List(i);
        clica(l.viewport(), l.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, &l).center());
    };
    // A click in the middle of the box, where the cursor would land after "__/_".
    const auto digitaData = [&](CaixaMascara* c, const QDate& d) {
        clica(c, QPoint(c->width() / 2, c->height() / 2));
        // Digits only; the mask puts in the slashes. Dia 2024-01-10 gives the keys "10012024" and
        // the box should then read dia(Dia).
        QTest::keyClicks(c, d.toString(u"ddMMyyyy"_s));
        EXPECT_EQ(c->Text(), dia(d)) << c->objectName().toStdString();
    };
    // A two-day period, so each branch gets two rows.
    const QDate fim = Dia.addDays(1);
    for (const bool bloqueio : {true, false}) {
        SCOPED_TRACE(bloqueio);
        clica(bloqueio ? f.Cmd_Eft_Bloq : f.Cmd_Eft_Desb);
        ASSERT_TRUE(f.PFDataControle->isVisible());
        EXPECT_FALSE(f.SSTab1->isEnabled());
        EXPECT_TRUE(f.Cmd_Eft_Bloq->isHidden() && f.Cmd_Eft_Desb->isHidden());
        marcaItem(*f.LST_GRP_ECO_BLQ, 0);
        ASSERT_GT(f.LST_FILIAIS_BLOQ->ListCount(), 0);
        // Six pixels in from the left, at mid height: the check box's indicator rather than the
        // middle of its caption.
        clica(f.CHK_TODAS, QPoint(6, f.CHK_TODAS->height() / 2));
        EXPECT_EQ(f.LST_FILIAIS_BLOQ->SelCount(), f.LST_FILIAIS_BLOQ->ListCount());
        digitaData(f.MSK_DATA_BLOQ_INI, Dia);
        digitaData(f.MSK_DATA_BLOQ_FIM, fim);
        clica(f.CMD_EFETUAR_BLOQUEIO);
        EXPECT_EQ(textos().last(),
                  bloqueio ? u"Bloqueio efetuado com sucesso !"_s : u"Desbloqueio efetuado com sucesso !"_s);
        // Both passes expect the same count: the lock adds two rows per branch, and the unlock
        // only changes those rows to 'S'.
        const int dias = 2 * f.LST_FILIAIS_BLOQ->ListCount();
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), dias);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, bloqueio ? u"LIBERADO = 'N'"_s : u"LIBERADO = 'S'"_s), dias);
        // Closes the panel and enables the tabs again; the second pass needs the lock and unlock
        // buttons shown again.
        clica(f.Image1);
        EXPECT_TRUE(f.PFDataControle->isHidden());
        EXPECT_TRUE(f.SSTab1->isEnabled());
    }
}

// Another program reads the database file through each save of the form: the
// save waits at most the bound a run waits (made 2 seconds here), then is
// refused with one dialog in the program's words, nothing of it stays and no
// transaction is left open; once the reader ends, the same save works.
TEST_P(Bloqueios, ASaveWaitsAtMostTheBoundThenIsRefusedOnceAndRolledBack)
{
    // The wait bound is set to 2 and the old value kept; the guard below puts it back and
    // reinstalls the error dialog, even when an ASSERT leaves the test early.
    const int espera = std::exchange(ado::EsperaBloqueioSemTempoLimite(), 2);
    QList<TelaErro> erros;
    // Each error screen is recorded and answered "CANCELAR".
    DefineDialogoErro([&](const TelaErro& t) {
        erros << t;
        return u"CANCELAR"_s;
    });
    const auto volta = qScopeGuard([&] {
        ado::EsperaBloqueioSemTempoLimite() = espera;
        InstalaDialogoErro();
    });
    // Two different saves, each with the table it writes and the message it shows when it
    // succeeds.
    const struct {
        const char* nome;
        std::function<void(CTB_CONF&)> salva;
        QString tabela, sucesso;
    } casos[] = {
        {"lock panel",
         [&](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
             painel(f, true, 0, {1, 3}, Dia, Dia);
             f.CMD_EFETUAR_BLOQUEIO->click();
         },
         u"CTB_CONTROLE_EXPORTACAO"_s, u"Bloqueio efetuado com sucesso !"_s},
        {"supplier grid",
         [&](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
             marcaTipos(f, {1, 3});
             f.CMD_ListaForn->click();
             f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
             f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
             f.CMD_FornAplicar->click();
             dialogos.Responde(respostas::Sim);
             f.GravaAbaAtual();
         },
         u"PG_FORN_CNT_CTB"_s, u"Informações atualizadas com sucesso."_s},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int antes = conta(caso.tabela);
        CTB_CONF& f = abreTela();
        // Holds the form's SQLite file open from another process; the test cannot run without it,
        // hence the ASSERT.
        auto leitor = teste::BloqueioExterno::LeituraSQLite(EstadoDoCore().ConexaoBanco->banco().databaseName());
        ASSERT_TRUE(leitor->disponivel()) << leitor->motivo().toStdString();
        leitor->LiberaApos(120); // should the save wait without end
        dialogos.Limpa();
        erros.clear();
        caso.salva(f);
        // One error screen, not one per retry or per row.
        ASSERT_EQ(erros.size(), 1) << textos().join(u" | "_s).toStdString();
        EXPECT_EQ(erros[0].titulo, u"Erro banco de dados"_s);
        EXPECT_TRUE(erros[0].explicacao.startsWith(u"Banco de dados em uso por outro programa"_s))
            << erros[0].explicacao.toStdString();
        EXPECT_FALSE(textos().contains(caso.sucesso)) << textos().join(u" | "_s).toStdString();
        // The refused save left no transaction open.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
        leitor->Libera();
        // No row of the refused save remains.
        EXPECT_EQ(conta(caso.tabela), antes);

        // The reader gone, the same save lands.
        dialogos.Limpa();
        erros.clear();
        // A fresh form for the second attempt, so nothing left over from the failed one is reused.
        caso.salva(abreTela());
        EXPECT_TRUE(erros.isEmpty()) << erros.value(0).detalhes.toStdString();
        EXPECT_TRUE(textos().contains(caso.sucesso)) << textos().join(u" | "_s).toStdString();
        EXPECT_GT(conta(caso.tabela), antes);
    }
}

// "Efetuar bloqueio" clicked again during the lock's loop (with the mouse,
// then called as a queued signal would) does nothing: the lock ends with
// each row once, one success message and no error form.
TEST_P(Bloqueios, ASecondClickDuringTheLockDoesNothing)
{
    // A timer with no interval fires while the lock's loop lets events run. It acts only while a
    // connection is inside a transaction, and at most twice: once as a mouse click through the
    // widget, once as a direct click().
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        dialogos.Limpa();
        CTB_CONF& f = abreNaAba();
        painel(f, true, tipo, {1, 2, 3}, Dia, Dia.addDays(3));
        int cliques = 0;
        QTimer passo;
        passo.setInterval(0);
        QObject::connect(&passo, &QTimer::timeout, [&] {
            if (cliques == 2 || ado::ConexoesEmTransacao() == 0)
                return;
            if (cliques++ == 0)
                QTest::mouseClick(f.CMD_EFETUAR_BLOQUEIO, Qt::LeftButton);
            else
                f.CMD_EFETUAR_BLOQUEIO->click();
        });
        passo.start();
        // This click runs the whole lock; the timer's clicks land inside it.
        f.CMD_EFETUAR_BLOQUEIO->click();
        passo.stop();
        // Both extra clicks were made while the lock's transaction was open.
        EXPECT_EQ(cliques, 2);
        const QString tabela = tipo == 0 ? u"CTB_CONTROLE_EXPORTACAO"_s : u"CTB_EXP_CTR"_s;
        // 3 branches times 4 days (Dia to Dia + 3) gives 12: each row once.
        EXPECT_EQ(conta(tabela), 12);
        EXPECT_EQ(textos(), QStringList{u"Bloqueio efetuado com sucesso !"_s});
        EXPECT_FALSE(dialogos.FormsMostrados().contains(QLatin1String(NomeDialogoErro)));
        EXPECT_EQ(ado::ConexoesEmTransacao(), 0);
    }
}

// The suite runs on SQLite only; NomeMotor names the instance.
INSTANTIATE_TEST_SUITE_P(SQLite, Bloqueios, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

} // namespace
