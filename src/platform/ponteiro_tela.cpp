#include "platform/ponteiro_tela.h"

#include <QCursor>
#include <QGuiApplication>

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

} // namespace kadrel
