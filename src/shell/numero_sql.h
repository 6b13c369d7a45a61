#pragma once

#include <QString>

namespace kadrel {

// A code or number as it goes into a statement's text (never user text:
// that is quoted by the dialect's own function).
inline QString NumeroSql(qint64 v)
{
    return QString::number(v);
}

} // namespace kadrel
