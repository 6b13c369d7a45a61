#pragma once
#include "platform/ponteiro_tela.h"

class QWidget;

namespace kadrel {

// The pointer over one form.
void DefinePonteiroFormulario(QWidget* formulario, int ponteiro);
int PonteiroFormulario(const QWidget* formulario);

} // namespace kadrel
