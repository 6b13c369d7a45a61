/*
 * Sets the main window's toolbar buttons, the hidden second toolbar's button and the shortcut
 * items from a fixed table of twelve rows, one per screen state code. AtualizaBarraFerramentas
 * picks the row for the code and sets the picture and tooltip of button 1. It then hands each
 * tri-state cell to aplica, which enables, disables or leaves the action alone. The search flag
 * only matters for cells holding S.
 */
#include "shell/barra_ferramentas.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <array>

namespace kadrel {

namespace {

// One row of the state table. Tri-state: 1 on, 0 off, -1 unchanged,
// 2 on unless the search is blocked (search button only).
struct LinhaEstado {
    int figura;                 // picture index of button 1, 0 = unchanged
    const char* dicaBotao1;
    int b1, b3, b5, b7, b9, t2b1;
    int item0;
    const char* legendaItem0;   // nullptr = unchanged
    int item1, item2, item3, item4, item6;
    bool cancelaBaixa;          // button 5 tooltip and item 2 caption "Cancelar Baixa"
};

constexpr int S = 2;
constexpr int U = -1;
const char* const Incluir = "Incluir Registro";
const char* const Salvar = "Salvar Registro";

// The row index is the state code. For example, row 3 disables button 1 and enables buttons 3, 5
// and 9. It enables button 7 only when search is not blocked, and it renames button 5's tooltip
// and item 2's caption to "Cancelar Baixa".
const std::array<LinhaEstado, 12> Tabela{{
    /* 0 */ {0, Incluir, 0, 0, 0, 0, 0, 0, 0, "Incluir", 0, 0, 0, 0, 0, false},
    /* 1 */ {3, Incluir, 1, 0, 0, S, 1, 0, 1, "Incluir", 0, 0, 1, 0, 1, false},
    /* 2 */ {9, Salvar, 1, 1, 0, S, 1, 0, 1, "Salvar", 1, 0, 1, 0, 1, false},
    /* 3 */ {9, Salvar, 0, 1, 1, S, 1, 0, 0, "Salvar", 1, 1, 1, 0, 1, true},
    /* 4 */ {9, Salvar, 1, 1, 1, 1, 1, 1, 1, "Gravar", 1, 1, 1, 1, 1, false},
    /* 5 */ {3, Incluir, 0, 1, 0, S, 1, 0, 0, nullptr, 1, 0, 1, 0, 1, false},
    /* 6 */ {3, Incluir, 0, 1, 0, S, 1, 1, 0, nullptr, 1, 0, 1, 1, 1, false},
    /* 7 */ {3, Incluir, 0, 1, 0, S, 1, 1, 0, nullptr, 1, 0, 0, 1, 1, false},
    /* 8 */ {9, Salvar, 1, 1, 0, S, 1, 1, 1, "Salvar", 1, 0, 1, 1, 1, false},
    /* 9 */ {9, Salvar, 1, 1, 0, S, 1, 0, 1, "Salvar", 1, 0, 1, 0, 1, false},
    /* 10 */ {9, Salvar, 0, 1, 1, S, 1, 1, 0, "Salvar", 1, 1, 1, 1, 1, true},
    /* 11 */ {3, Incluir, 0, 1, 1, S, 1, 0, 0, nullptr, 1, 0, 1, 0, 1, false},
}};

// A null action and an unchanged cell are skipped. For S with search blocked, the action is left
// as it was, not disabled, so a button that was already on stays on.
void aplica(QAction* acao, int valor, bool bloqueiaPesquisa)
{
    if (!acao || valor == U)
        return;
    if (valor == S) {
        if (!bloqueiaPesquisa)
            acao->setEnabled(true);
        return;
    }
    acao->setEnabled(valor == 1);
}

} // namespace

void AtualizaBarraFerramentas(int16_t EstadoTela, int16_t BloqueiaPesquisa)
{
    // Codes outside 0 to 11 read no table row and change nothing.
    if (EstadoTela < 0 || EstadoTela > 11)
        return;
    MDI_MENU* janela = MDI_MENU::instancia();
    if (!janela)
        return;
    // Every state other than 0 lets pending events run before the toolbar changes.
    if (EstadoTela != 0)
        QCoreApplication::processEvents();

    const LinhaEstado& l = Tabela[static_cast<size_t>(EstadoTela)];
    const bool bloqueia = BloqueiaPesquisa != 0;

    QAction* b1 = janela->botaoToolbar1(1);
    // Picture index 0 keeps button 1's current picture, but its tooltip is rewritten in every
    // state.
    if (l.figura != 0)
        janela->defineFiguraBotao1(l.figura);
    b1->setToolTip(QString::fromUtf8(l.dicaBotao1));
    aplica(b1, l.b1, bloqueia);
    aplica(janela->botaoToolbar1(3), l.b3, bloqueia);
    aplica(janela->botaoToolbar1(5), l.b5, bloqueia);
    aplica(janela->botaoToolbar1(7), l.b7, bloqueia);
    aplica(janela->botaoToolbar1(9), l.b9, bloqueia);
    aplica(janela->botaoToolbar2(1), l.t2b1, bloqueia);
    // Rows whose cancelaBaixa is false never touch these texts, so they keep whatever an earlier
    // state wrote.
    if (l.cancelaBaixa) {
        janela->botaoToolbar1(5)->setToolTip(QStringLiteral("Cancelar Baixa"));
        janela->itemAtalho(2)->setText(QStringLiteral("Cancelar Baixa"));
    }
    aplica(janela->itemAtalho(0), l.item0, bloqueia);
    // A nullptr caption leaves item 0's text as the previous state left it, as in states 5, 6, 7
    // and 11.
    if (l.legendaItem0)
        janela->itemAtalho(0)->setText(QString::fromUtf8(l.legendaItem0));
    aplica(janela->itemAtalho(1), l.item1, bloqueia);
    aplica(janela->itemAtalho(2), l.item2, bloqueia);
    aplica(janela->itemAtalho(3), l.item3, bloqueia);
    aplica(janela->itemAtalho(4), l.item4, bloqueia);
    aplica(janela->itemAtalho(6), l.item6, bloqueia);
}

} // namespace kadrel
