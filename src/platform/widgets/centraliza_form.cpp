#include "platform/widgets/centraliza_form.h"

#include <QScreen>
#include <QWidget>

namespace kadrel {

void CentralizaForm(QWidget* Formulario)
{
    if (!Formulario || (Formulario->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    // A child window is centred in its parent instead of on the screen.
    QRect area;
    if (!Formulario->isWindow() && Formulario->parentWidget())
        area = Formulario->parentWidget()->rect();
    else if (QScreen* tela = Formulario->screen())
        area = tela->geometry();
    else
        return;
    const QSize tamanho = Formulario->frameGeometry().size();
    Formulario->move(area.x() + (area.width() - tamanho.width()) / 2,
                     area.y() + (area.height() - tamanho.height()) / 2);
}

} // namespace kadrel
