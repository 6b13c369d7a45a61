// "Configuração" on the demo company opens the accounting export configuration.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "fiscal_export/glb_gera_arq.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/dialogos_qt.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class Configuracao : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioConfiguracao();
    }
};

} // namespace

TEST_F(Configuracao, MenuOpensTheLoadedForm)
{
    auto* item = janela->findChild<QAction*>(u"Mnu_Confg"_s);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto* form = qobject_cast<CTB_CONF*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->SSTab1->Tab(), 0);
    EXPECT_EQ(form->LST_FILIAIS->ListCount(), 3);
    EXPECT_EQ(form->LstGlbMovOp->ListCount(), 4);   // the active natures
    EXPECT_EQ(form->CBO_CENTRO_CUSTO->ListCount(), 3);
    EXPECT_EQ(form->LST_TP_FORN->ListCount(), 2);
    EXPECT_EQ(form->LST_TP_FORN->List(0), u"0001 - DISTRIBUIDORA"_s);
    EXPECT_EQ(form->VetorContasBancarias.UpperBound(1), 3);
    EXPECT_EQ(form->VetorConveniosPbm.UpperBound(1), 2);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    item->trigger();
    EXPECT_EQ(janela->formularioAtivo(), form);
}

// The nature tab on first load shows the first nature with its plan accounts
// in the two combos (they are filled after the nature is shown and keep the
// bound values it set), so "Gravar" saves; after the save the boxes are
// emptied while the nature, the type and the combos stay.
TEST_F(Configuracao, NatureTabShowsItsPlanAccountsAndSavesOnFirstLoad)
{
    janela->findChild<QAction*>(u"Mnu_Confg"_s)->trigger();
    auto* form = qobject_cast<CTB_CONF*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->LstGlbMovOp->ListIndex(), 0);
    EXPECT_EQ(form->LBL_DS_MOV_OP->text(), u"00001 - VENDAS A VISTA"_s);
    EXPECT_EQ(form->CboPlanoContasDeb->BoundText(), u"101"_s);
    EXPECT_EQ(form->CboPlanoContasDeb->Text(), u"CUSTO DAS MERCADORIAS"_s);
    EXPECT_EQ(form->CboPlanoContasCred->BoundText(), u"201"_s);
    EXPECT_EQ(form->CboPlanoContasCred->Text(), u"RECEITA DE VENDAS"_s);
    EXPECT_EQ(form->TXT_NR_CONTA_MOV_OP_DEB->text(), u"3.1.01.001"_s);

    form->SSTab1->SetTab(11);
    form->TxtDsMovimentacaoContabil->setText(u"Venda à vista"_s);
    dialogos.Responde(respostas::Sim);
    form->CmdGravarMovOpContas->click();
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(dialogos.Caixas().at(1).texto, u"Informações atualizadas com sucesso."_s);
    EXPECT_EQ(consulta(u"SELECT CD_CTA_DEB || '/' || CD_CTA_CRED || '/' || DS_MOV_OP_CONTABIL FROM GLB_MOV_OP_CNT_CTB "
                       u"WHERE CD_MOV_OP = 1 AND TIPO_CONTA = 0"_s)
                  .toString(),
              u"101/201/VENDA À VISTA"_s);
    EXPECT_TRUE(form->TxtDsMovimentacaoContabil->text().isEmpty());
    EXPECT_TRUE(form->TXT_NR_CONTA_MOV_OP_DEB->text().isEmpty());
    EXPECT_EQ(form->LstGlbMovOp->ListIndex(), 0);
    EXPECT_EQ(form->LBL_DS_MOV_OP->text(), u"00001 - VENDAS A VISTA"_s);
    EXPECT_EQ(form->CboTipoConta->currentIndex(), 0);
    EXPECT_EQ(form->CboPlanoContasDeb->Text(), u"CUSTO DAS MERCADORIAS"_s);
    EXPECT_EQ(form->CboPlanoContasCred->Text(), u"RECEITA DE VENDAS"_s);
}

// Every text box whose text is stored takes no more than its Part gives it
// and its column holds.
TEST_F(Configuracao, TextBoxesTakeNoMoreThanTheirLengthAndColumn)
{
    janela->findChild<QAction*>(u"Mnu_Confg"_s)->trigger();
    QWidget* conf = janela->formularioAtivo();
    GLB_GERA_ARQ fiscal;
    CTB_EXP_LANCTO_CONT contabil;
    const struct {
        QWidget* form;
        const char* caixa;
        int tamanho;
    } casos[] = {
        {conf, "TxtDsMovimentacaoContabil", 50}, {conf, "TXT_NR_CONTA_MOV_OP_DEB", 50},
        {conf, "TXT_NR_CONTA_RED_MOV_OP_DEB", 6}, {conf, "TXT_NR_CONTA_MOV_OP_CRED", 50},
        {conf, "TXT_NR_CONTA_RED_MOV_OP_CRED", 6}, {conf, "TXT_CONTA_CONTABIL_FORN", 50},
        {conf, "TXT_CONTA_REDUZIDA_FORN", 11}, {conf, "TXT_NR_CNT_FORN", 50},
        {conf, "TXT_NR_CNT_RED_FORN", 11}, {conf, "TXT_FILIAL", 11},
        {conf, "TXT_CD_CNT", 10}, {conf, "TXT_CONTA_CONTABIL_CLIENTE", 50},
        {conf, "TXT_CONTA_REDUZIDA_CLIENTE", 7}, {conf, "TXT_NR_CNT_CLIENTE", 50},
        {conf, "TXT_NR_CNT_RED_CLIENTE", 6}, {conf, "TxtNrCntRedPbm", 6},
        {conf, "TxtNrCntPbm", 50}, {conf, "TxtNrCntRedConv", 6},
        {conf, "TxtNrCntConv", 50}, {conf, "TxtNrCntCart", 50},
        {conf, "TxtNrCntRedCart", 6}, {conf, "TxtNrCntCartAdm", 50},
        {conf, "TxtNrCntRedCartAdm", 6}, {conf, "TXT_CdCentroCustoFiliais", 50},
        {conf, "TXT_CdCentroCusto", 6}, {&fiscal, "MSK_ACUM_CFOP", 5},
        {&fiscal, "TXT_DS_ACUM_CFOP", 100}, {&contabil, "TXT_EMPRESA", 15},
    };
    for (const auto& c : casos) {
        auto* caixa = c.form->findChild<QLineEdit*>(QString::fromLatin1(c.caixa));
        ASSERT_TRUE(caixa) << c.caixa;
        EXPECT_EQ(caixa->maxLength(), c.tamanho) << c.caixa;
    }
    // A description typed longer than the column keeps what the column holds.
    auto* descricao = fiscal.findChild<QLineEdit*>(u"TXT_DS_ACUM_CFOP"_s);
    descricao->clear();
    descricao->insert(QString(124, u'A'));
    EXPECT_EQ(descricao->text().size(), 100);
}

// With the movement form also open, the configuration form's boxes leave it in
// front with its focus: after a save, and after a refusal for missing input,
// which is a plain warning box with the focus then on the empty box.
TEST_F(Configuracao, FormStaysInFrontAfterItsBoxes)
{
    janela->showMaximized();
    RegistraFormularioContabil();
    QApplication::setActiveWindow(janela.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    ASSERT_TRUE(abreNoMesDoDemo());
    QWidget* movimento = janela->formularioAtivo();
    janela->findChild<QAction*>(u"Mnu_Confg"_s)->trigger();
    auto* form = qobject_cast<CTB_CONF*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    ASSERT_NE(form, movimento);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    form->SSTab1->SetTab(CTB_CONF::AbaContasCaixa);
    QApplication::processEvents();

    DialogosQt qt;
    InstalaDialogos(&qt);
    QStringList vistas;
    QTimer fecha;
    fecha.setInterval(20);
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
            vistas << caixa->text() + (caixa->icon() == QMessageBox::Warning ? u" (!)"_s : QString());
            QTest::keyClick(caixa, Qt::Key_Return);
        } else if (modal) {
            vistas << modal->objectName();
            modal->close();
        } else if (QApplication::activeWindow() != janela.get()) {
            // The window system activates the main window again once a box has closed.
            QApplication::setActiveWindow(janela.get());
        }
    });
    fecha.start();
    const struct {
        QString filial, conta;
        QStringList caixas;
        QLineEdit* foco; // nullptr: Gravar's button
    } casos[] = {
        {u"1"_s, u"101"_s, {u"Deseja Salvar o Registro Atual?"_s, u"Informações atualizadas com sucesso."_s}, nullptr},
        {QString(), u"101"_s, {u"Deseja Salvar o Registro Atual?"_s, u"Informe a filial. (!)"_s}, form->TXT_FILIAL},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixas.constLast().toStdString());
        vistas.clear();
        form->TXT_CD_CNT->setFocus();
        form->TXT_CD_CNT->clear();
        QTest::keyClicks(form->TXT_CD_CNT, c.conta);
        form->TXT_FILIAL->setFocus();
        form->TXT_FILIAL->clear();
        QTest::keyClicks(form->TXT_FILIAL, c.filial);
        QTest::mouseClick(form->cmd_Gravar_param_contas, Qt::LeftButton);
        for (int i = 0; i < 10; ++i)
            QTest::qWait(20);
        EXPECT_EQ(vistas, c.caixas);
        EXPECT_EQ(janela->formularioAtivo(), form);
        EXPECT_EQ(janela->areaMdi()->subWindowList(QMdiArea::StackingOrder).constLast(), sub);
        QWidget* foco = c.foco ? static_cast<QWidget*>(c.foco) : form->cmd_Gravar_param_contas;
        EXPECT_EQ(QApplication::focusWidget(), foco)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        if (c.foco) {
            EXPECT_EQ(c.foco->text(), QString());
        }
    }
    fecha.stop();
    InstalaDialogos(&dialogos);
}
