#pragma once
// Applies the suite's schema script (db/schema.sql) to a connection. The script
// is written once in a portable subset and adapted to the engine here:
//  - VARCHAR(n) text compares without case as on the suite's server:
//    "COLLATE NOCASE" on SQLite, the citext type on PostgreSQL;
//  - DATETIME is TIMESTAMP(0) on PostgreSQL; on SQLite, triggers of its own
//    date functions keep every date in one text ("yyyy-mm-dd", with
//    " hh:mm:ss" after it in a DATETIME unless the time is midnight), which
//    compares as text the way the server compares dates;
//  - BLOB (bytes) is BYTEA on PostgreSQL and VARBINARY(MAX) on SQL Server.
#include "platform/ado.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace kadrel::esquema {

QStringList AdaptaComandos(const QString& script, dialeto::Motor motor);
void Aplica(ado::Conexao& conexao, const QString& script);
void AplicaArquivo(ado::Conexao& conexao, const QString& caminho);   // UTF-8 file

// An SQLite database made by an earlier version (its date columns under the
// program's own collation DATA_HORA, which other clients of the file lack) is
// converted where it lies: a copy of the file is kept beside it, then in one
// transaction the schema loses the collation, the dates get their one text and
// triggers that keep it, and the indexes are built again. Any other file is
// left alone. A failure throws a message naming the file, which is as it was;
// another program's lock, met by the look or the conversion, is BancoEmUso
// (the file may still be an earlier version's: nothing may read it yet).
void ConverteSQLiteAnterior(sqlite3* banco, const QString& arquivo);

// Makes a new SQLite database file (replacing any file of that name) with the script applied.
void CriaBancoSQLite(const QString& arquivo, const QString& script);

} // namespace kadrel::esquema
