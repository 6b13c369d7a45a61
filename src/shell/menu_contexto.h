#pragma once
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>

class QWidget;

namespace kadrel {

// Shows a context menu of numbered commands at a screen position, owned by
// `dono`, and returns the chosen command (0 when dismissed). Its handle stays
// in MenuContexto only while it is on screen; the menu is destroyed and the
// pending window messages processed before the call returns. While one menu
// is on screen a second one is not shown (0 is returned).
int MostraMenuContexto(QWidget* dono, const QList<QPair<int, QString>>& itens, const QPoint& posicaoTela);

} // namespace kadrel
