#pragma once
#include <QString>

namespace kadrel {

// The program's version numbers (major, minor, revision).
struct VersaoNumeros {
    int maior = 0;
    int menor = 0;
    int revisao = 0;
};

// Process-wide state of the database-access and system-services layer. One
// copy, reached through EstadoDoCore(); tests start from a fresh one with
// ReiniciaEstadoCore().
struct EstadoCore {
    // Full path of the INI file in use, and the alternative INI file name
    // taken from the command line.
    QString ArquivoIni;
    QString IniAlternativo;

    // The version the message-box titles show; the build's own unless a test
    // sets another.
    VersaoNumeros Versao = VersaoDoPrograma();

    static VersaoNumeros VersaoDoPrograma();
};

EstadoCore& EstadoDoCore();
void ReiniciaEstadoCore();

} // namespace kadrel
