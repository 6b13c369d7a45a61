/*
 * Builds a popup from the numbered items and keeps its handle in the shared shell state only while
 * it is shown, so a second call meanwhile returns 0.
 */
#include "shell/menu_contexto.h"
#include "platform/widgets/menu_popup.h"
#include "shell/estado.h"

#include <QCoreApplication>

namespace kadrel {

int MostraMenuContexto(QWidget* dono, const QList<QPair<int, QString>>& itens, const QPoint& posicaoTela)
{
    EstadoShell& estado = estadoShell();
    // A non-zero handle means a menu is already on screen.
    if (estado.MenuContexto != 0)
        return 0;
    int escolhido = 0;
    {
        MenuPopup menu(dono);
        for (const auto& [comando, texto] : itens)
            menu.AdicionaItem(comando, texto);
        estado.MenuContexto = menu.Handle();
        escolhido = menu.Mostra(posicaoTela);
        estado.MenuContexto = 0;
    }
    QCoreApplication::processEvents();
    return escolhido;
}

} // namespace kadrel
