#pragma once
#include <functional>

namespace kadrel {

// Ending the process on purpose (the user chose Abortar, the INI file is
// unusable, the server does not answer ...).
//
// EncerraPrograma calls the installed ending; the default one flushes and
// calls std::exit(codigo). Tests install an ending that throws
// ProgramaEncerrado (EncerramentoSimulado does it for a scope), so nothing
// after the call runs and the test sees the code. An installed ending must
// not return: if it does, the process exits anyway.
[[noreturn]] void EncerraPrograma(int codigo);

using FuncaoEncerramento = std::function<void(int)>;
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
// is no failure and still ends it.
template <typename F>
void PassaPorCima(F&& passo)
{
    try {
        passo();
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
    }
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
