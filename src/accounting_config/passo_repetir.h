#pragma once
// The form's steps whose error dialog offers Repetir but repeat nothing: after
// the dialog, whatever the answer, the step ends with the default pointer (the
// dialog leaves the hourglass after Repetir, for a step that runs again).
#include "core/trata_erro.h"
#include "shell/controles.h"

#include <utility>

namespace kadrel {

template <typename F>
bool PassoComRepetir(F&& corpo)
{
    if (LimiteDeErro(std::forward<F>(corpo), {.repetir = true}))
        return true;
    CursorNormal();
    return false;
}

} // namespace kadrel
