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

// What the simulated ending throws.
struct ProgramaEncerrado {
    int codigo = 0;
};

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
