#include "core/estado.h"
#include "core/versao_gerada.h"

namespace kadrel {

namespace {
EstadoCore& estado()
{
    static EstadoCore e;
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
}

} // namespace kadrel
