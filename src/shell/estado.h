#pragma once
#include <QString>

namespace kadrel {

// Process-wide state of the shell (user context, main window and controls).
struct EstadoShell {
    // Handle of the popup menu while it is on screen; 0 when none is.
    quintptr MenuContexto = 0;
};

EstadoShell& estadoShell();
// Back to the start-up values (tests).
void reiniciaEstadoShell();

} // namespace kadrel
