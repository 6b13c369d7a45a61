#pragma once

namespace kadrel {

// Mouse pointers by the numbers the forms use.
namespace ponteiros {
constexpr int Padrao = 0;
constexpr int Ampulheta = 11;
}

// The pointer over the whole program (the screen's pointer). Qt Gui's
// override cursor, so that the layers without widgets can show the hourglass.
void DefinePonteiroTela(int ponteiro);
int PonteiroTela();

} // namespace kadrel
