/*
 * Drives a context menu from within its own event loop. EscolhaNoMenu polls every 10 ms for the
 * active popup, picks the item whose text matches and presses Return. The test fails when no menu
 * appeared before destruction, when the item is missing, or when the menu stays open past the
 * limit. ClicaComDireito sends a right click and then the context-menu event to the grid's
 * viewport.
 */
#include "support/menu_contexto_teste.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace kadrel::teste {

EscolhaNoMenu::EscolhaNoMenu(QString item, int limiteMs) : item_(std::move(item)), limiteMs_(limiteMs)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { procura(); });
    relogio_.start();
    timer_.start();
}

EscolhaNoMenu::~EscolhaNoMenu()
{
    timer_.stop();
    // viu_ is set at the first sight of any popup menu, so it also covers a menu that lacked the
    // item.
    if (!viu_)
        ADD_FAILURE() << "no context menu was shown";
}

void EscolhaNoMenu::procura()
{
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return;
    if (viu_) {
        // Chosen already and still open: closed at the time-out (its exec returns nothing).
        if (relogio_.elapsed() > limiteMs_) {
            ADD_FAILURE() << "the context menu stayed open";
            menu->close();
        }
        return;
    }
    viu_ = true;
    // Restarted at the first sight, so limiteMs_ counts from when the menu appeared, not from
    // construction.
    relogio_.restart();
    QAction* escolhida = nullptr;
    for (QAction* a : menu->actions()) {
        // Every text is recorded even after a match, so Itens() lists the whole menu.
        itens_ << a->text();
        if (a->text() == item_)
            escolhida = a;
    }
    if (!escolhida) {
        ADD_FAILURE() << "no item " << item_.toStdString() << " in " << itens_.join(u" | ").toStdString();
        menu->close();
        return;
    }
    menu->setActiveAction(escolhida);
    // Return triggers the active action and closes the menu, which ends its exec.
    QTest::keyClick(menu, Qt::Key_Return);
    escolheu_ = true;
}

void ClicaComDireito(QAbstractItemView& grade, int linha, int coluna)
{
    QWidget* area = grade.viewport();
    const QPoint ponto = grade.visualRect(grade.model()->index(linha, coluna)).center();
    // Both the click and the event use the cell's centre in viewport coordinates; the event
    // carries the global point as well.
    QTest::mouseClick(area, Qt::RightButton, {}, ponto);
    QContextMenuEvent evento(QContextMenuEvent::Mouse, ponto, area->mapToGlobal(ponto));
    QApplication::sendEvent(area, &evento);
}

} // namespace kadrel::teste
