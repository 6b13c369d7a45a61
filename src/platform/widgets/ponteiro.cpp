#include "platform/widgets/ponteiro.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace kadrel {

void DefinePonteiroTela(int ponteiro)
{
    // The screen's pointer is one setting, not a stack: set it once, clear it all.
    if (ponteiro == ponteiros::Ampulheta) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return;
    }
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

int PonteiroTela()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor ? ponteiros::Ampulheta : ponteiros::Padrao;
}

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
    return formulario && formulario->testAttribute(Qt::WA_SetCursor) &&
                   formulario->cursor().shape() == Qt::WaitCursor
               ? ponteiros::Ampulheta
               : ponteiros::Padrao;
}

} // namespace kadrel
