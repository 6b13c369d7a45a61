#pragma once
// ORDER BY terms that read alike on every engine (the kinds as in dialeto.h).
#include <QString>

namespace kadrel::dialeto {

// An ORDER BY term over a text by its characters' codes, Nulls first: one order
// on every engine whatever the column's collation (SQLite's NOCASE folds ASCII
// only and keeps case-only variants tied, citext folds every letter).
QString OrdemExata(const QString& tipoBanco, const QString& expressao);

} // namespace kadrel::dialeto
