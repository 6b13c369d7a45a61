#pragma once
#include <QString>
#include <cstdint>

namespace kadrel {

// Process-wide state of the shell (user context, main window and controls).
struct EstadoShell {
    // Handle of the popup menu while it is on screen; 0 when none is.
    quintptr MenuContexto = 0;

    // Answers of the supervisor-authorisation dialogs of the rights check
    // (non-zero = authorised); the dialogs set them before they close.
    int16_t AutorizacaoProcedimento = 0;
    int16_t AutorizacaoDesconto = 0;
};

EstadoShell& estadoShell();
// Back to the start-up values (tests).
void reiniciaEstadoShell();

} // namespace kadrel
