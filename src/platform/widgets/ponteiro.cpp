/*
 * Maps the pointer codes onto one form's cursor: only Ampulheta sets the wait cursor, and any
 * other code removes the form's own cursor.
 */
#include "platform/widgets/ponteiro.h"

#include <QCursor>
#include <QWidget>

namespace kadrel {

void DefinePonteiroFormulario(QWidget* formulario, int ponteiro)
{
    if (!formulario)
        return;
    if (ponteiro == ponteiros::Ampulheta)
        formulario->setCursor(Qt::WaitCursor);
    else
        formulario->unsetCursor();
}

int PonteiroFormulario(const QWidget* formulario)
{
    // A cursor inherited from a parent does not count. Only a wait shape set on the form itself
    // reads as Ampulheta.
    return formulario && formulario->testAttribute(Qt::WA_SetCursor) &&
                   formulario->cursor().shape() == Qt::WaitCursor
               ? ponteiros::Ampulheta
               : ponteiros::Padrao;
}

} // namespace kadrel
