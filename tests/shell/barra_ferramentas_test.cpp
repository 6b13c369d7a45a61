/*
 * Checks how AtualizaBarraFerramentas sets the MDI_MENU window's toolbar buttons, shortcut items,
 * button-1 picture and tooltips for each code and search flag. The fixture makes a new MDI_MENU
 * for every test, and liga switches one fixed set of buttons and items on or off so each check
 * starts from a known state. The table test walks codes 0 to 11 from all off; the other tests
 * cover the search flag, state kept from one call to the next, and codes outside that range.
 */
#include "shell/barra_ferramentas.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;

namespace {

// Expected state after one code; -1 = not checked (left as it was).
struct Esperado {
    // codigo is the code passed; figura is the expected picture of toolbar 1's button 1 and dica
    // its tooltip; b1 to b9, t2b1 and i0 to i6 are 1 for enabled and 0 for disabled, for toolbar
    // 1's buttons, toolbar 2's button 1 and the shortcut items with those numbers.
    int codigo;
    int figura;
    const char* dica;
    int b1, b3, b5, b7, b9, t2b1, i0, i1, i2, i3, i4, i6;
    const char* legendaItem0;
};

class BarraFerramentas : public ::testing::Test {
protected:
    void SetUp() override { janela = std::make_unique<MDI_MENU>(); }
    std::unique_ptr<MDI_MENU> janela;

    void liga(bool valor)
    {
        for (int p : {1, 3, 5, 7, 9})
            janela->botaoToolbar1(p)->setEnabled(valor);
        janela->botaoToolbar2(1)->setEnabled(valor);
        for (int i : {0, 1, 2, 3, 4, 6})
            janela->itemAtalho(i)->setEnabled(valor);
    }
    int estado(QAction* a) { return a->isEnabled() ? 1 : 0; }
};

} // namespace

TEST_F(BarraFerramentas, EachCodeFromAllOff)
{
    const Esperado casos[] = {
        {0, 3, "Incluir Registro", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Incluir"},
        {1, 3, "Incluir Registro", 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, "Incluir"},
        {2, 9, "Salvar Registro", 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, "Salvar"},
        {3, 9, "Salvar Registro", 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, "Salvar"},
        {4, 9, "Salvar Registro", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "Gravar"},
        {5, 3, "Incluir Registro", 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, "Inc&luir"},
        {6, 3, "Incluir Registro", 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, "Inc&luir"},
        {7, 3, "Incluir Registro", 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, "Inc&luir"},
        {8, 9, "Salvar Registro", 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, "Salvar"},
        {9, 9, "Salvar Registro", 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, "Salvar"},
        {10, 9, "Salvar Registro", 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, "Salvar"},
        {11, 3, "Incluir Registro", 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1, "Inc&luir"},
    };
    for (const Esperado& c : casos) {
        // Calling SetUp again swaps in a new MDI_MENU, so each code is checked against an
        // untouched window and not against what the previous code left.
        SetUp();
        liga(false);
        AtualizaBarraFerramentas(static_cast<int16_t>(c.codigo), 0);
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(janela->figuraBotao1(), c.figura);
        EXPECT_EQ(janela->botaoToolbar1(1)->toolTip(), QString::fromUtf8(c.dica));
        EXPECT_EQ(estado(janela->botaoToolbar1(1)), c.b1);
        EXPECT_EQ(estado(janela->botaoToolbar1(3)), c.b3);
        EXPECT_EQ(estado(janela->botaoToolbar1(5)), c.b5);
        EXPECT_EQ(estado(janela->botaoToolbar1(7)), c.b7);
        EXPECT_EQ(estado(janela->botaoToolbar1(9)), c.b9);
        EXPECT_EQ(estado(janela->botaoToolbar2(1)), c.t2b1);
        EXPECT_EQ(estado(janela->itemAtalho(0)), c.i0);
        EXPECT_EQ(estado(janela->itemAtalho(1)), c.i1);
        EXPECT_EQ(estado(janela->itemAtalho(2)), c.i2);
        EXPECT_EQ(estado(janela->itemAtalho(3)), c.i3);
        EXPECT_EQ(estado(janela->itemAtalho(4)), c.i4);
        EXPECT_EQ(estado(janela->itemAtalho(6)), c.i6);
        EXPECT_EQ(janela->itemAtalho(0)->text(), QString::fromUtf8(c.legendaItem0));
    }
}

TEST_F(BarraFerramentas, SearchBlockHonouredExceptByCodesZeroAndFour)
{
    liga(false);
    // Without the flag, code 1 enables button 7 (table row 1, b7 = 1); with search flag 1 it stays
    // off. Code 4 enables it despite the flag, and code 0 disables it just as it does without the
    // flag.
    AtualizaBarraFerramentas(1, 1);
    EXPECT_FALSE(janela->botaoToolbar1(7)->isEnabled());
    AtualizaBarraFerramentas(4, 1);
    EXPECT_TRUE(janela->botaoToolbar1(7)->isEnabled());
    AtualizaBarraFerramentas(0, 1);
    EXPECT_FALSE(janela->botaoToolbar1(7)->isEnabled());
}

TEST_F(BarraFerramentas, CodeZeroAfterTwoKeepsSavePicture)
{
    // From a new window code 0 gives picture 3; after code 2 has set picture 9 the picture stays
    // 9, while the tooltip still goes back to "Incluir Registro".
    AtualizaBarraFerramentas(2, 0);
    AtualizaBarraFerramentas(0, 0);
    EXPECT_EQ(janela->figuraBotao1(), 9);
    EXPECT_EQ(janela->botaoToolbar1(1)->toolTip(), QStringLiteral("Incluir Registro"));
    EXPECT_FALSE(janela->botaoToolbar1(1)->isEnabled());
}

TEST_F(BarraFerramentas, CancelarBaixaStaysOnceSet)
{
    AtualizaBarraFerramentas(3, 0);
    AtualizaBarraFerramentas(4, 0);
    EXPECT_TRUE(janela->botaoToolbar1(5)->isEnabled());
    EXPECT_EQ(janela->botaoToolbar1(5)->toolTip(), QStringLiteral("Cancelar Baixa"));
    EXPECT_EQ(janela->itemAtalho(2)->text(), QStringLiteral("Cancelar Baixa"));
}

TEST_F(BarraFerramentas, CodesOutOfRangeChangeNothing)
{
    // The expected tooltip is the plural one, not the "Incluir Registro" that codes 0 to 11 set,
    // so it shows that neither 12 nor -1 touched button 1.
    liga(true);
    for (int16_t codigo : {int16_t(12), int16_t(-1)}) {
        AtualizaBarraFerramentas(codigo, 0);
        EXPECT_TRUE(janela->botaoToolbar1(1)->isEnabled());
        EXPECT_EQ(janela->botaoToolbar1(1)->toolTip(), QStringLiteral("Incluir Registros"));
    }
}
