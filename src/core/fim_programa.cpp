#include "core/fim_programa.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kadrel {

namespace {
FuncaoEncerramento& encerramentoAtual()
{
    static FuncaoEncerramento atual;
    return atual;
}
} // namespace

void EncerraPrograma(int codigo)
{
    if (FuncaoEncerramento f = encerramentoAtual())
        f(codigo);
    std::fflush(nullptr);
    std::exit(codigo);
}

FuncaoEncerramento DefineEncerramento(FuncaoEncerramento encerra)
{
    return std::exchange(encerramentoAtual(), std::move(encerra));
}

EncerramentoSimulado::EncerramentoSimulado()
    : anterior_(DefineEncerramento([](int codigo) { throw ProgramaEncerrado{codigo}; }))
{
}

EncerramentoSimulado::~EncerramentoSimulado() { DefineEncerramento(std::move(anterior_)); }

} // namespace kadrel
