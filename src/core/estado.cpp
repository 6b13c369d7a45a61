#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/versao_gerada.h"

namespace kadrel {

namespace {
EstadoCore& estado()
{
    static EstadoCore e;
    // At the program's end the open connection is closed (an open transaction
    // rolled back) while everything it uses still exists.
    static const int fecha = AoEncerrar([] {
        if (const auto& c = e.ConexaoBanco)
            c->Close();
    });
    (void)fecha;
    return e;
}
} // namespace

VersaoNumeros EstadoCore::VersaoDoPrograma()
{
    return {KADREL_VERSAO_MAJOR, KADREL_VERSAO_MINOR, KADREL_VERSAO_REVISAO};
}

EstadoCore& EstadoDoCore()
{
    return estado();
}

void ReiniciaEstadoCore()
{
    estado() = EstadoCore{};
    ReiniciaExecucoes();
}

void LiberaEstadoCore()
{
    ExecutaLimpezasEncerramento();
    if (const auto& c = estado().ConexaoBanco)
        c->Close();
    // A closed connection of its own, which has nothing left to close at the process's end.
    estado() = EstadoCore{};
    ReiniciaExecucoes();
}

} // namespace kadrel
