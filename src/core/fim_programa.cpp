#include "core/fim_programa.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace kadrel {

namespace {
FuncaoEncerramento& encerramentoAtual()
{
    static FuncaoEncerramento atual;
    return atual;
}
std::map<int, std::function<void()>>& limpezas()
{
    static std::map<int, std::function<void()>> lista;
    return lista;
}
} // namespace

int AoEncerrar(std::function<void()> limpeza)
{
    static int proximo = 0;
    limpezas()[++proximo] = std::move(limpeza);
    return proximo;
}

void RemoveAoEncerrar(int id) { limpezas().erase(id); }

void ExecutaLimpezasEncerramento()
{
    while (!limpezas().empty()) {
        auto ultima = std::prev(limpezas().end());
        std::function<void()> f = std::move(ultima->second);
        limpezas().erase(ultima);
        try {
            f();
        } catch (...) {
            // The program is ending already: every clean-up runs, past one that fails or ends it again.
        }
    }
}

void EncerraPrograma(int codigo)
{
    if (FuncaoEncerramento f = encerramentoAtual())
        f(codigo);
    ExecutaLimpezasEncerramento();
    std::fflush(nullptr);
    // The windows, the connection object and Qt's own globals are left to the
    // end of the process: destroying them here, in whatever order static
    // objects go, touched objects already gone.
    std::_Exit(codigo);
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
