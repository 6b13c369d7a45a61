#pragma once
#include <QString>

namespace kadrel {

// Compacts the SQLite database file `Arquivo` (a local path) through the
// work file `Temporario`: the database is copied compacted into the work file,
// which must then pass SQLite's integrity check, and only then are its pages
// written back over the database in one SQLite transaction, so the database
// is never left half-replaced. The work file is removed afterwards. Any
// failure raises a kadrel::Erro and leaves the database as it was; a database
// that another program holds open fails as busy.
void CompactaBancoSQLite(const QString& Arquivo, const QString& Temporario);

} // namespace kadrel
