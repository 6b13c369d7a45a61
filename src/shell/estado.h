#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace kadrel {

// A two-dimensional array of variants, addressed [row][column] from 0.
using MatrizVariantes = QList<QVariantList>;

// Process-wide state of the shell (user context, main window and controls).
struct EstadoShell {
    // Handle of the popup menu while it is on screen; 0 when none is.
    quintptr MenuContexto = 0;

    // Answers of the supervisor-authorisation dialogs of the rights check
    // (non-zero = authorised); the dialogs set them before they close.
    int16_t AutorizacaoProcedimento = 0;
    int16_t AutorizacaoDesconto = 0;

    // What the search set-ups hand the search dialog besides its arguments:
    // the criteria (caption, searched column, operator per row) and the
    // column formats (column number, format text per row); and what the
    // dialog hands back: the first column of the picked row, Empty when
    // nothing was picked.
    MatrizVariantes CriteriosPesquisa;
    MatrizVariantes PadroesPesquisa;
    QVariant RetornoPesquisa;
};

EstadoShell& estadoShell();
// Back to the start-up values (tests).
void reiniciaEstadoShell();

} // namespace kadrel
