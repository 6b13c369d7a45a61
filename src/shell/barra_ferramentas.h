#pragma once
#include <cstdint>

namespace kadrel {

// Turns a form's action state code (0 to 11) into the state of the main
// window's toolbar buttons, the hidden second toolbar and the shortcut menu.
// Acts on the one main window; does nothing when there is none yet.
void AtualizaBarraFerramentas(int16_t EstadoTela, int16_t BloqueiaPesquisa);

} // namespace kadrel
