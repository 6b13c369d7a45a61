#pragma once
#include <functional>
#include <utility>

namespace kadrel {

// Ending the process on purpose (the user chose Abortar, the INI file is
// unusable, the server does not answer ...).
//
// EncerraPrograma calls the installed ending; the default one runs the
// clean-ups registered with AoEncerrar (the connection closed, work files of
// unfinished exports removed), flushes and ends the process without running
// the destructors of static objects, which may outlive what they refer to. Tests install an ending that throws
// ProgramaEncerrado (EncerramentoSimulado does it for a scope), so nothing
// after the call runs and the test sees the code. An installed ending must
// not return: if it does, the process exits anyway.
[[noreturn]] void EncerraPrograma(int codigo);

using FuncaoEncerramento = std::function<void(int)>;

// Registers a clean-up for the default ending; it runs once, the last
// registered first. Returns an id for RemoveAoEncerrar.
int AoEncerrar(std::function<void()> limpeza);
void RemoveAoEncerrar(int id);
// Runs the registered clean-ups now (the default ending does it).
void ExecutaLimpezasEncerramento();

// Installs an ending and returns the one it replaces; an empty function
// puts the default back.
FuncaoEncerramento DefineEncerramento(FuncaoEncerramento encerra);

// What the simulated ending throws. Deliberately not a std::exception, so
// that handlers catching std::exception let it pass; a catch (...) must
// rethrow it.
struct ProgramaEncerrado {
    int codigo = 0;
};

// Runs a step whose failure is passed over so that the next step runs (the
// Loads and handlers that go on past a failing step); the end of the program
// is no failure and still ends it. naFalha runs inside the handler, so it can
// read the failure (ErroAtual) and show it. True when the step ran through.
template <typename F, typename NaFalha>
bool PassaPorCima(F&& passo, NaFalha&& naFalha)
{
    try {
        passo();
        return true;
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        naFalha();
        return false;
    }
}

template <typename F>
bool PassaPorCima(F&& passo)
{
    return PassaPorCima(std::forward<F>(passo), [] {});
}

// For tests: while alive, EncerraPrograma throws ProgramaEncerrado.
class EncerramentoSimulado {
public:
    EncerramentoSimulado();
    ~EncerramentoSimulado();
    EncerramentoSimulado(const EncerramentoSimulado&) = delete;
    EncerramentoSimulado& operator=(const EncerramentoSimulado&) = delete;

private:
    FuncaoEncerramento anterior_;
};

} // namespace kadrel
