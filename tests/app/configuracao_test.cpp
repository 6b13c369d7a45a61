// "Configuração" on the demo company opens the accounting export configuration.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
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
