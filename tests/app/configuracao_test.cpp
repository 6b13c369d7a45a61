// "Configuração" on the demo company opens the accounting export configuration.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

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
