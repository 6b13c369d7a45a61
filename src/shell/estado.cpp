/*
 * Holds the process's single EstadoShell and resets it to its start-up values.
 */
#include "shell/estado.h"

namespace kadrel {

EstadoShell& estadoShell()
{
    static EstadoShell estado;
    return estado;
}

void reiniciaEstadoShell() { estadoShell() = EstadoShell{}; }

} // namespace kadrel
