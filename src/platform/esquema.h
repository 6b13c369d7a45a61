#pragma once
// Applies the suite's schema script (db/schema.sql) to a connection. The script
// is written once in a portable subset and adapted to the engine here:
//  - VARCHAR(n) text compares without case as on the suite's server:
//    "COLLATE NOCASE" on SQLite, the citext type on PostgreSQL;
//  - DATETIME is TIMESTAMP(0) on PostgreSQL;
//  - BLOB (bytes) is BYTEA on PostgreSQL and VARBINARY(MAX) on SQL Server.
#include "platform/ado.h"

#include <QString>
#include <QStringList>

namespace kadrel::esquema {

QStringList AdaptaComandos(const QString& script, ado::Motor motor);
void Aplica(ado::Conexao& conexao, const QString& script);
void AplicaArquivo(ado::Conexao& conexao, const QString& caminho);   // UTF-8 file

// Makes a new SQLite database file (replacing any file of that name) with the script applied.
void CriaBancoSQLite(const QString& arquivo, const QString& script);

} // namespace kadrel::esquema
