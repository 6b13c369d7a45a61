#pragma once
#include <QString>

namespace kadrel::demo {

// The windows of the suite components on the demo company, for a person to
// see: "cadastro" (the register on the bank table, inside the main window),
// "email" (a message in the viewer), "relatorio" (the sales-order report in
// the preview), "cubo" (the dynamic-report viewer on the coupon sales). Runs until the window closes; the exit code.
int AbreJanela(const QString& janela);

// The names AbreJanela takes.
QStringList Janelas();

} // namespace kadrel::demo
