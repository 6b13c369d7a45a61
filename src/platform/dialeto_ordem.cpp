/*
 * Turns the database kind into an ORDER BY term that sorts text by character code with Nulls
 * first, each engine spelling this its own way.
 */
#include "platform/dialeto_ordem.h"

#include "platform/dialeto.h"

using namespace Qt::StringLiterals;

namespace kadrel::dialeto {

QString OrdemExata(const QString& tipoBanco, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite: return expressao + u" COLLATE BINARY"_s;
    // The cast to TEXT comes first so that a citext column sorts by the "C" collation's code
    // order, not folded case.
    case Motor::PostgreSQL: return u"CAST("_s + expressao + u" AS TEXT) COLLATE \"C\" NULLS FIRST"_s;
    case Motor::Oracle: return u"NLSSORT("_s + expressao + u", 'NLS_SORT=BINARY') NULLS FIRST"_s;
    case Motor::DB2:
    case Motor::Access: return expressao;
    case Motor::SqlServer:
    case Motor::Outro: return expressao + u" COLLATE Latin1_General_BIN2"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kadrel::dialeto
