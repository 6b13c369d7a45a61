#pragma once
#include "platform/erro.h"

namespace kadrel::teste {

// The number of the kadrel::Erro that f throws, 0 when it throws none.
template <typename F>
int NumeroDoErro(F&& f)
{
    try {
        f();
    } catch (const Erro& e) {
        return e.numero();
    }
    return 0;
}

} // namespace kadrel::teste
