/*
 * Wraps a QMenu owned through unique_ptr; each action's data holds its command number.
 */
#include "platform/widgets/menu_popup.h"

#include <QAction>
#include <QMenu>

namespace kadrel {

MenuPopup::MenuPopup(QWidget* dono) : menu_(std::make_unique<QMenu>(dono)) {}

MenuPopup::~MenuPopup() = default;

quintptr MenuPopup::Handle() const { return reinterpret_cast<quintptr>(menu_.get()); }

void MenuPopup::AdicionaItem(int comando, const QString& texto)
{
    menu_->addAction(texto)->setData(comando);
}

int MenuPopup::Mostra(const QPoint& posicaoTela)
{
    QAction* escolhida = menu_->exec(posicaoTela);
    // exec blocks until the menu closes; a dismissed menu yields null, which is reported as 0.
    return escolhida ? escolhida->data().toInt() : 0;
}

} // namespace kadrel
