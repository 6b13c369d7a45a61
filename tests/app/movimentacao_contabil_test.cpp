// "Movimentação Contábil" opens the accounting-movement form; its activation
// hands its state to the toolbar: 0 before a generation, 6 after.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class MovimentacaoContabil : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioContabil();
    }
};

} // namespace

TEST_F(MovimentacaoContabil, MenuOpensTheFormAndActivationSetsTheToolbar)
{
    auto* item = janela->findChild<QAction*>(u"MNU_CTB_MOV"_s);
    ASSERT_TRUE(item);
    item->trigger();
    auto* form = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"Contabilidade - Exportar movimento contábil"_s);
    EXPECT_GT(form->LST_GRP_ECO->ListCount(), 0);
    EXPECT_EQ(form->LstMovimento->ListCount(), 28);
    form->Ativa();
    EXPECT_FALSE(janela->botaoToolbar1(3)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(9)->isEnabled());

    form->EstadoTela = 6;   // as a generation run leaves it
    auto* janelaForm = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(janelaForm);
    janela->areaMdi()->setActiveSubWindow(nullptr);
    janela->areaMdi()->setActiveSubWindow(janelaForm);
    EXPECT_TRUE(janela->botaoToolbar1(3)->isEnabled());
    EXPECT_TRUE(janela->botaoToolbar1(9)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(1)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(5)->isEnabled());

    item->trigger();
    EXPECT_EQ(janela->formularioAtivo(), form);
}

// The whole road on the demo company: generation, search, the cost-centre
// panel of an apportioned line, the Morvane file, the cash-closing and
// financial files and the simplified file.
TEST_F(MovimentacaoContabil, DemoFromGenerationToEachFile)
{
    janela->findChild<QAction*>(u"MNU_CTB_MOV"_s)->trigger();
    auto* form = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    ListaItens& grupos = *form->LST_GRP_ECO;
    grupos.SetSelected(0, true);
    grupos.setCurrentRow(0);
    emit grupos.Click();
    ASSERT_EQ(form->LST_FILIAL->SelCount(), 3);
    form->MskDtInicial->SetText(u"01/03/2025"_s);
    form->MskFim->SetText(u"31/03/2025"_s);
    form->CMD_GERAR->click();
    QList<int> tipos;
    for (int i = 0; i < form->LstMovimento->ListCount(); ++i)
        tipos << form->LstMovimento->ItemData(i);
    std::sort(tipos.begin(), tipos.end());
    EXPECT_EQ(tipos, (QList<int>{2, 3, 8, 16, 18, 20, 21}));

    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    const long linhas = form->RsMovimentos.RecordCount();
    EXPECT_GT(linhas, 500);
    EXPECT_EQ(form->LBL_TOTAL_CRED->text(), form->LBL_TOTAL_DEB->text());
    EXPECT_TRUE(form->LBL_DIF->text().isEmpty());

    // An apportioned payable opens its cost-centre panel.
    GradeFlex& g = *form->Flex_Mov_Morvane;
    int apropriada = -1;
    for (int l = 1; l < g.Rows() && apropriada < 0; ++l)
        if (g.TextMatrix(l, 25) == u"Sim"_s && g.TextMatrix(l, 11) == u"P_EXP_CTB_MOV_PG_CRED"_s)
            apropriada = l;
    ASSERT_GT(apropriada, 0);
    form->TratarMenuCentroCusto(1, CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 9)),
                                CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 22)),
                                int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 23))),
                                CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 24)),
                                int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 12))));
    EXPECT_EQ(form->MSHFlexGridCentroCusto->Rows(), 3);
    EXPECT_EQ(form->LBL_TOT_C_CUSTO->text(), g.TextMatrix(apropriada, 8));
    if (const QByteArray pasta = qgetenv("KADREL_TELAS"); !pasta.isEmpty()) {
        janela->resize(1400, 900);
        form->parentWidget()->resize(1380, 820);
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_rateio.png"_s);
        form->PF_RateioCentroCusto->hide();
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_pesquisa.png"_s);
        form->Imprimir();
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_impressao.png"_s);
    }

    const QString pasta = pastas.unidadeC() + u"/ExportacaoContabil/"_s;
    const auto linhasDe = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\r\n") : -1;
    };
    // The success message names the file written, as the fiscal file's does.
    const auto gerado = [&](const QString& nome) { return u"Arquivo gerado com sucesso!\r\n"_s + pasta + nome; };
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025.txt"_s), linhas / 2);

    form->CHK_FECH_CX->setChecked(true);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025_CX.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025_CX.txt"_s), 100);

    form->CHK_MOV_FINAN->setChecked(true);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025_FIN.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025_FIN.txt"_s), 100);

    form->CHK_LAYOUT_SIMPL->setChecked(true);
    EXPECT_FALSE(form->CHK_MOV_FINAN->isChecked());
    form->ChkTodosMovimentos->setChecked(false);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    dialogos.Responde(6);   // start
    dialogos.Responde(6);   // replace the file of the same name
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025.txt"_s), 100);
}
