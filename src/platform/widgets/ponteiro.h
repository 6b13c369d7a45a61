#pragma once
class QWidget;

namespace kadrel {

// Mouse pointers by the numbers the forms use.
namespace ponteiros {
constexpr int Padrao = 0;
constexpr int Ampulheta = 11;
}

// The pointer over the whole program (the screen's pointer).
void DefinePonteiroTela(int ponteiro);
int PonteiroTela();
// The pointer over one form.
void DefinePonteiroFormulario(QWidget* formulario, int ponteiro);
int PonteiroFormulario(const QWidget* formulario);

} // namespace kadrel
