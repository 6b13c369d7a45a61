// "Movimentação Contábil" opens the accounting-movement form; its activation
// hands its state to the toolbar: 0 before a generation, 6 after.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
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
