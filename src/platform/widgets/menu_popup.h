#pragma once
#include <QPoint>
#include <QString>
#include <memory>

class QMenu;
class QWidget;

namespace kadrel {

// A popup menu built when needed: items with command numbers, shown at a
// screen position, returning the chosen command (0 when dismissed). Its
// handle identifies it while it exists; it is destroyed with the object.
class MenuPopup {
public:
    explicit MenuPopup(QWidget* dono);
    ~MenuPopup();
    MenuPopup(const MenuPopup&) = delete;
    MenuPopup& operator=(const MenuPopup&) = delete;

    quintptr Handle() const;
    void AdicionaItem(int comando, const QString& texto);
    int Mostra(const QPoint& posicaoTela);

private:
    std::unique_ptr<QMenu> menu_;
};

} // namespace kadrel
