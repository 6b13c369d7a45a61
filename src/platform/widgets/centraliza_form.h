#pragma once
class QWidget;

namespace kadrel {

// Centres a top-level form on its screen, unless it is minimised or maximised.
void CentralizaForm(QWidget* Formulario);

} // namespace kadrel
