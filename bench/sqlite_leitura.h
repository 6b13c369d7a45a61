#pragma once
// The sqlite3 C API reading the rows of some statements, each value once, as
// a baseline: the milliseconds it took; valores counts the non-null values.
#include <QElapsedTimer>
#include <QStringList>
#include <sqlite3.h>

inline double SqliteLendo(sqlite3* db, const QStringList& consultas, long& valores)
{
    QElapsedTimer t;
    t.start();
    valores = 0;
    for (const QString& sql : consultas) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                valores += sqlite3_column_text(st, c) != nullptr;
        sqlite3_finalize(st);
    }
    return t.nsecsElapsed() / 1e6;
}
