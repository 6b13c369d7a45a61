// Every form and tab of the module on a 1280x800 screen, maximised or not:
// no caption, column title or button text is cut off, and nothing is wider or
// taller than the screen, a long export path included. KADREL_TELAS=<folder>
// also saves each one as a picture there, to be looked at.
#include "demo_aberto.h"
#include "support/telas.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "core/estado.h"
#include "platform/ado.h"
#include "shell/erro_sistema.h"
#include "shell/escolha_banco.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "shell/autorizacao.h"
#include "shell/glb_imp_ctb.h"
#include "shell/glb_pesquisa.h"
#include "shell/glb_relaprev.h"
#include "shell/prc_para_bd.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/rotulo_elidido.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// The smallest screen the program is made for.
constexpr QSize Tela(1280, 800);

QString medida(QSize s)
{
    return QString::number(s.width()) + u"x"_s + QString::number(s.height());
}

bool cabe(QSize s, QSize em)
{
    return s.width() <= em.width() && s.height() <= em.height();
}

// A path longer than any screen.
QString caminhoLongo()
{
    QString c = u"/home/usuario.com.nome.muito.comprido"_s;
    for (int i = 0; i < 12; ++i)
        c += u"/Exportação contábil da filial "_s + QString::number(i);
    return c + u"/"_s;
}

class Telas : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        pasta_ = qEnvironmentVariable("KADREL_TELAS");
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
        RegistraFormularioConfiguracao();
        RegistraFormularioContabil();
        RegistraLayoutsContabeis();   // the form as the program shows it, with its target chooser
    }
    // Checks (and saves) what `w` shows now.
    void confere(QWidget* w, const QString& nome)
    {
        QApplication::processEvents();
        if (!pasta_.isEmpty())
            w->grab().save(QDir(pasta_).filePath(nome + u".png"_s));
        const QStringList c = teste::ProblemasDeTela(w);
        EXPECT_TRUE(c.isEmpty()) << nome.toStdString() << ":\n  " << c.join(u"\n  "_s).toStdString();
    }
    // A dialog at the size it opens with and maximised.
    void confereDialogo(QWidget* d, const QString& nome)
    {
        d->show();
        confereAbas(d, nome);
        d->showMaximized();
        confere(d, nome + u"-maximizado"_s);
        d->showNormal();
        d->adjustSize();
        QApplication::processEvents();
    }
    // A form of the main window in its child window, as it opens and
    // maximised; each tab in turn.
    void confereFormulario(QWidget* form, const QString& nome)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_TRUE(sub);
        const QSize area = janela->areaMdi()->viewport()->size();
        for (const bool maximizado : {false, true}) {
            const QString aqui = maximizado ? nome + u"-maximizado"_s : nome;
            if (maximizado)
                sub->showMaximized();
            else
                sub->showNormal();
            QApplication::processEvents();
            EXPECT_TRUE(cabe(sub->size(), area))
                << aqui.toStdString() << ": child window " << medida(sub->size()).toStdString() << " in an area of "
                << medida(area).toStdString();
            confereAbas(form, aqui);
        }
    }
    // Each tab in turn, and each tab of the tabs inside it.
    void confereAbas(QWidget* w, const QString& nome)
    {
        confere(w, nome);
        confereAbasEm(w, w, nullptr, nome);
    }
    // The tab controls of `dentro` that lie directly in `mae` (nullptr: in
    // no tab control of `w`): each other tab shown in turn, and the tab
    // controls of each page.
    void confereAbasEm(QWidget* w, QWidget* dentro, QTabWidget* mae, const QString& nome)
    {
        for (QTabWidget* abas : dentro->findChildren<QTabWidget*>()) {
            QWidget* p = abas->parentWidget();
            while (p && p != w && !qobject_cast<QTabWidget*>(p))
                p = p->parentWidget();
            if (qobject_cast<QTabWidget*>(p) != mae || !abas->isVisibleTo(w))
                continue;
            const int antes = abas->currentIndex();
            for (int i = 0; i < abas->count(); ++i) {
                const QString aqui = nome + u"-"_s + abas->objectName() + QString::number(i);
                if (i != antes) {
                    abas->setCurrentIndex(i);
                    confere(w, aqui);
                }
                confereAbasEm(w, abas->widget(i), abas, aqui);
            }
            abas->setCurrentIndex(antes);
        }
    }
    QWidget* abre(const char* form)
    {
        mostraJanela();
        QWidget* f = janela->mostraFormulario(QString::fromLatin1(form));
        EXPECT_TRUE(f);
        QApplication::processEvents();
        return f;
    }
    // The main window maximised on the screen of 1280x800 the tests run on.
    void mostraJanela()
    {
        janela->showMaximized();
        QApplication::processEvents();
        EXPECT_EQ(janela->screen()->geometry().size(), Tela);
    }
    QString pasta_;
};

} // namespace

TEST_F(Telas, MainWindowAndItsForms)
{
    mostraJanela();
    confere(janela.get(), u"MDI_MENU"_s);
    for (const char* f : {"GLB_GERA_ARQ", "CTB_EXP_LANCTO_CONT", "CTB_CONF"}) {
        QWidget* form = abre(f);
        ASSERT_TRUE(form);
        confereFormulario(form, QString::fromLatin1(f));
    }
}

// The configuration form's branch tab keeps most of the page for its grid,
// with the replication panel closed and open.
TEST_F(Telas, BranchTabGridShowsItsRows)
{
    auto* form = qobject_cast<CTB_CONF*>(abre("CTB_CONF"));
    ASSERT_TRUE(form);
    form->SSTab1->SetTab(CTB_CONF::AbaFiliais);
    const auto linhasVisiveis = [form] {
        QApplication::processEvents();
        return form->TDBGCnt->viewport()->height() / std::max(1, form->TDBGCnt->rowHeight(0));
    };
    for (const bool maximizado : {false, true}) {
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (maximizado)
            sub->showMaximized();
        else
            sub->showNormal();
        const QString nome = maximizado ? u"CTB_CONF-maximizado-filiais"_s : u"CTB_CONF-filiais"_s;
        EXPECT_GE(linhasVisiveis(), 8) << nome.toStdString();
        confere(form, nome);
        form->AbreReplicacao();
        EXPECT_GE(linhasVisiveis(), 3) << nome.toStdString();
        confere(form, nome + u"-replicacao"_s);
        form->FechaReplicacao();
    }
}

// The export folder shown on a form, or a long status line: cut in its
// caption (a path in the middle), whole on the tool tip, never widening the
// form.
TEST_F(Telas, LongExportPath)
{
    const QString historico = u"VENDAS DO DIA 03/06/2024 - LOJA UM - "_s.repeated(8) + u"FIM"_s;
    const struct {
        const char* form;
        const char* rotulo;
        QString texto;
        QString inicio, fim;   // what stays of the text at both ends
    } casos[] = {
        {"CTB_EXP_LANCTO_CONT", "LBL_CAMINHO", caminhoLongo(), u"/home/"_s, u"filial 11/"_s},
        {"GLB_GERA_ARQ", "TXT_CAM", caminhoLongo(), u"/home/"_s, u"filial 11/"_s},
        {"CTB_EXP_LANCTO_CONT", "LBL_STATUS", historico, u"VENDAS DO DIA"_s, u"…"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        QWidget* form = abre(c.form);
        ASSERT_TRUE(form);
        auto* rotulo = form->findChild<QLabel*>(QString::fromLatin1(c.rotulo));
        ASSERT_TRUE(rotulo);
        rotulo->setText(c.texto);
        confereFormulario(form, QString::fromLatin1(c.form) + u"-"_s + QString::fromLatin1(c.rotulo) + u"-longo"_s);
        auto* cortado = qobject_cast<RotuloElidido*>(rotulo);
        ASSERT_TRUE(cortado) << c.rotulo << " shows its text whole, however long";
        rotulo->grab();
        EXPECT_EQ(rotulo->text(), c.texto);
        EXPECT_EQ(rotulo->toolTip(), c.texto);
        const QString visivel = cortado->TextoVisivel();
        EXPECT_TRUE(visivel.startsWith(c.inicio) && visivel.endsWith(c.fim) && visivel.contains(u"…"_s))
            << visivel.toStdString();
        EXPECT_LE(rotulo->fontMetrics().horizontalAdvance(visivel), rotulo->width());
        rotulo->clear();
    }
}

TEST_F(Telas, Dialogs)
{
    {
        PRC_PARA_BD d;
        d.Carrega();
        confereDialogo(&d, u"PRC_PARA_BD"_s);
    }
    {
        // Without an INI file the dialog opens with its notice, which names
        // the file; going through its tabs and back leaves it as it was.
        QFile::remove(QDir(pastas.windows()).filePath(u"VOPA2.INI"_s));
        PRC_PARA_BD d;
        d.Carrega();
        confereDialogo(&d, u"PRC_PARA_BD-sem-ini"_s);
        const QSize antes = d.size();
        auto* abas = d.findChild<QTabWidget*>();
        ASSERT_TRUE(abas);
        for (int vez = 0; vez < 5; ++vez)
            for (int i = 0; i < abas->count(); ++i) {
                abas->setCurrentIndex(i);
                QApplication::processEvents();
            }
        abas->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_EQ(d.size(), antes);
    }
    {
        GLB_ERR_SIST d;
        confereDialogo(&d, u"GLB_ERR_SIST"_s);
        d.AlternaDetalhes();
        confereDialogo(&d, u"GLB_ERR_SIST-detalhes"_s);
    }
    {
        GLB_IMP_CTB d;
        confereDialogo(&d, u"GLB_IMP_CTB"_s);
    }
    {
        EscolhaBanco d({u"srv\tbase\tusuario\tsenha\t0\t1\t"_s});
        confereDialogo(&d, u"EscolhaBanco"_s);
    }
    {
        GLB_PESQUISA d;
        confereDialogo(&d, u"GLB_PESQUISA"_s);
    }
    {
        GLB_RELAPREV d;
        d.Carrega();
        confereDialogo(&d, u"GLB_RELAPREV"_s);
    }
    {
        GLB_AUTORIZA_PROCD d;
        confereDialogo(&d, u"GLB_AUTORIZA_PROCD"_s);
    }
    {
        GLB_AUTORIZA_DESC d;
        confereDialogo(&d, u"GLB_AUTORIZA_DESC"_s);
    }
}

// The review grids of "Movimentação Contábil" on the demo month take the
// form's free height: at least 15 rows in sight at 1280x800, maximised or not,
// and every column in sight as wide as its texts.
TEST_F(Telas, MovementGridsShowTheirRows)
{
    mostraJanela();
    CTB_EXP_LANCTO_CONT* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    form->GerarRegistros();
    ASSERT_GT(form->LstMovimento->ListCount(), 0);
    form->ChkTodosMovimentos->setChecked(true);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    for (const QString& layout : {u"Morvane"_s, u"KADREL"_s}) {
        layouts.CboLayoutDestino->setCurrentText(layout);
        form->CmdRealizarPesquisa->click();
        GradeFlex* grade = layout == u"Morvane"_s ? form->Flex_Mov_Morvane : form->Flex_Mov_Geral;
        ASSERT_GT(grade->Rows(), 40);
        for (const bool maximizado : {false, true}) {
            const QString nome = u"CTB_EXP_LANCTO_CONT-"_s + layout + (maximizado ? u"-maximizado"_s : QString());
            SCOPED_TRACE(nome.toStdString());
            maximizado ? sub->showMaximized() : sub->showNormal();
            confere(form, nome);
            const int altura = grade->viewport()->height();
            int inteiras = 0;
            for (int r = 0; r < grade->Rows(); ++r) {
                const int y = grade->rowViewportPosition(r);
                if (y >= 0 && y + grade->rowHeight(r) <= altura)
                    ++inteiras;
            }
            EXPECT_GE(inteiras, 15);
            // The texts of the rows in sight fit their columns.
            const QFontMetrics medida(grade->font());
            for (int c = 0; c < grade->Cols(); ++c) {
                if (grade->columnWidth(c) == 0)
                    continue;
                for (int r = 0; r < grade->Rows(); ++r) {
                    const int y = grade->rowViewportPosition(r);
                    if (y < 0 || y + grade->rowHeight(r) > altura)
                        continue;
                    // The titles' padding blanks are no text to show.
                    const QString texto = r == 0 ? grade->TextMatrix(r, c).trimmed() : grade->TextMatrix(r, c);
                    EXPECT_LE(medida.horizontalAdvance(texto) + 6, grade->columnWidth(c))
                        << "row " << r << " column " << c << " \"" << texto.toStdString() << "\"";
                }
            }
        }
    }
}

// A grid row clicked with a long history: the status shows what fits of it,
// the whole on its tool tip, and no control above the grids moves or changes
// size, in either grid.
TEST_F(Telas, RowClickWithALongHistoryMovesNoControl)
{
    mostraJanela();
    CTB_EXP_LANCTO_CONT* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    form->GerarRegistros();
    form->ChkTodosMovimentos->setChecked(true);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    const QString historico = u"FEV VENDAS DO DIA 03/02/2025 - LOJA UM - CUPONS 1 A 999 - "_s.repeated(6) + u"FIM"_s;
    const auto geometrias = [form] {
        QStringList g;
        for (QWidget* w : form->Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != form->LBL_STATUS)
                g << w->objectName() + u" "_s + QString::number(w->x()) + u","_s + QString::number(w->y()) + u" "_s
                        + medida(w->size());
        return g;
    };
    for (const QString& layout : {u"Morvane"_s, u"KADREL"_s}) {
        SCOPED_TRACE(layout.toStdString());
        layouts.CboLayoutDestino->setCurrentText(layout);
        form->CmdRealizarPesquisa->click();
        QApplication::processEvents();
        const bool morvane = layout == u"Morvane"_s;
        GradeFlex* grade = morvane ? form->Flex_Mov_Morvane : form->Flex_Mov_Geral;
        const int coluna = morvane ? 7 : 6;
        ASSERT_GT(grade->Rows(), 2);
        const QStringList antes = geometrias();
        const QRect status = form->LBL_STATUS->geometry();
        grade->SetTextMatrix(1, coluna, historico);
        grade->setCurrentCell(1, coluna);
        emit grade->cellClicked(1, coluna);
        QApplication::processEvents();
        ASSERT_EQ(form->LBL_STATUS->text(), historico);
        confere(form, u"CTB_EXP_LANCTO_CONT-historico-longo-"_s + layout);
        EXPECT_EQ(geometrias(), antes);
        EXPECT_EQ(form->LBL_STATUS->geometry(), status);
        EXPECT_EQ(form->LBL_STATUS->toolTip(), historico);
        const QString visivel = static_cast<RotuloElidido*>(form->LBL_STATUS)->TextoVisivel();
        EXPECT_TRUE(visivel.startsWith(u"FEV VENDAS DO DIA"_s) && visivel.endsWith(u"…"_s)) << visivel.toStdString();
    }
}

// The configuration form's lock panel, opened by its buttons, lies inside the
// form over the page, every control of it in sight at its full height and
// above the disabled tabs; tab 8 shows its grid's titles and each column as
// wide as its texts, the grid taking its page's width. As the form opens and
// maximised.
TEST_F(Telas, LockPanelAndCashAccountGrid)
{
    auto* form = qobject_cast<CTB_CONF*>(abre("CTB_CONF"));
    ASSERT_TRUE(form);
    EstadoDoCore().ConexaoBanco->Execute(
        u"INSERT INTO PRC_FILIAL_GLB_DESP_REC_PARAM (CD_EMP, CD_FILIAL, CD_DESP_REC, TP_LANC) VALUES"
        u" (1, 1, 101, 0), (1, 2, 102, 0), (1, 3, 201, 0)"_s,
        nullptr, ado::adExecuteNoRecords);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    for (const bool maximizado : {false, true}) {
        maximizado ? sub->showMaximized() : sub->showNormal();
        const QString nome = maximizado ? u"CTB_CONF-maximizado"_s : u"CTB_CONF"_s;
        form->SSTab1->SetTab(CTB_CONF::AbaBloqueios);
        for (QPushButton* abre : {form->Cmd_Eft_Bloq, form->Cmd_Eft_Desb}) {
            const QString aqui = nome + u"-"_s + abre->objectName();
            SCOPED_TRACE(aqui.toStdString());
            QTest::mouseClick(abre, Qt::LeftButton);
            QApplication::processEvents();
            QFrame* painel = form->PFDataControle;
            ASSERT_TRUE(painel->isVisible());
            if (!pasta_.isEmpty())
                form->grab().save(QDir(pasta_).filePath(aqui + u".png"_s));
            EXPECT_TRUE(form->rect().contains(painel->geometry()));
            EXPECT_TRUE(form->SSTab1->geometry().contains(painel->geometry()));
            // Above every other control of the form, the tabs disabled under it.
            for (const QPoint& ponto : {painel->geometry().center(), painel->geometry().topLeft() + QPoint(4, 4),
                                        painel->geometry().bottomRight() - QPoint(4, 4)}) {
                QWidget* aqui = form->childAt(ponto);
                EXPECT_TRUE(aqui == painel || painel->isAncestorOf(aqui));
            }
            EXPECT_FALSE(form->SSTab1->isEnabled());
            const QStringList problemas = teste::ProblemasDeTela(painel);
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u"\n"_s).toStdString();
            for (QWidget* c :
                 std::initializer_list<QWidget*>{form->CboTipoBloqueio, form->LST_GRP_ECO_BLQ, form->CHK_TODAS,
                                                 form->LST_FILIAIS_BLOQ, form->Label7, form->MSK_DATA_BLOQ_INI,
                                                 form->Label31, form->MSK_DATA_BLOQ_FIM, form->CMD_EFETUAR_BLOQUEIO,
                                                 form->ProgressBar1, form->Image1}) {
                EXPECT_TRUE(c->isVisible() && c->isEnabled()) << c->objectName().toStdString();
                EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->objectName().toStdString();
                EXPECT_TRUE(painel->rect().contains(QRect(c->mapTo(painel, QPoint(0, 0)), c->size())))
                    << c->objectName().toStdString();
            }
            QTest::mouseClick(form->Image1, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(painel->isHidden());
            EXPECT_TRUE(form->SSTab1->isEnabled());
        }

        form->SSTab1->SetTab(CTB_CONF::AbaContasCaixa);
        QApplication::processEvents();
        confere(form, nome + u"-contas-caixa"_s);
        GradeFlex& g = *form->MSHCNTPARAM;
        ASSERT_EQ(g.Rows(), 4);
        EXPECT_EQ(g.TextMatrix(0, 0), u"Código"_s);
        EXPECT_EQ(g.TextMatrix(0, 1), u"Filial"_s);
        EXPECT_EQ(g.TextMatrix(0, 2), u"Conta Contabil"_s);
        EXPECT_EQ(g.TextMatrix(1, 1), u"KADREL CENTRO"_s);
        EXPECT_EQ(g.ColWidth(3), 0);
        const QFontMetrics medida(g.font());
        int largura = 0;
        for (int c = 0; c < 3; ++c) {
            largura += g.columnWidth(c);
            for (int r = 0; r < g.Rows(); ++r)
                EXPECT_LE(medida.horizontalAdvance(g.TextMatrix(r, c)) + 6, g.columnWidth(c))
                    << "row " << r << " column " << c << " \"" << g.TextMatrix(r, c).toStdString() << "\"";
        }
        EXPECT_GE(largura, g.viewport()->width());
        EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(g.height(), form->SSTab1->currentWidget()->height() / 3);
    }
}
