#pragma once
// The whole fiscal run of the demo company (branch 1, March 2025) on the
// shared connection, as the form's command runs it.
#include <QByteArray>
#include <QString>

namespace kadrel::teste {

// Runs GeraArquivo into `pasta` and gives the file's bytes (empty when the run
// wrote none).
QByteArray ExportaDemo(const QString& pasta);

} // namespace kadrel::teste
