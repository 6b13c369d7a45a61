/*
 * Releases the core's state, then returns shell and dynamic-report state to their start.
 */
#include "app/fim_sessao.h"

#include "core/execucao.h"
#include "dynamic_reports/campo_cubo.h"
#include "shell/estado.h"

namespace kadrel {

FimDaSessao::~FimDaSessao()
{
    LiberaEstadoCore();
    reiniciaEstadoShell();
    reiniciaEstadoDinamico();
}

} // namespace kadrel
