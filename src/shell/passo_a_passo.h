#pragma once
#include "core/fim_programa.h"

namespace kadrel {

// Runs one step of a Load whose steps are passed over when they fail; ending
// the program is not a failure and goes through.
template <typename F>
void PassoIgnorandoErros(F&& passo)
{
    try {
        passo();
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
    }
}

} // namespace kadrel
