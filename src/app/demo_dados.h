#pragma once
#include "platform/ado.h"

namespace kadrel::demo {

// Fills a database that has the suite's schema with the demo company; the
// movement is multiplied by `escala`.
void Preenche(ado::Conexao& c, int escala);

// The suite's schema as the program carries it.
QString Esquema();

// A new SQLite file with the schema and the demo company. Built under a
// temporary name and renamed when complete: a failed run never leaves a
// half-made database under the final name.
void CriaBanco(const QString& arquivo, int escala);

// The schema and the demo company in the PostgreSQL database of an ODBC data
// source, opened with the user and password given (the data source's own when
// empty). All in one transaction: a failure leaves the database as it was. A
// database that already holds the suite's tables is refused, not emptied.
void CriaBancoOdbc(const QString& fonte, const QString& usuario, const QString& senha, int escala);

// VOPA2.INI pointing at that data source (the server's address for its ping),
// its entry plain as below.
void GravaIniDemoOdbc(const QString& servidor, const QString& fonte, const QString& usuario, const QString& senha);

// VOPA2.INI in the Windows directory pointing at the SQLite file, its entry
// plain ("Security" 0): the program scrambles it at its first connection.
void GravaIniDemo(const QString& arquivo);

} // namespace kadrel::demo
