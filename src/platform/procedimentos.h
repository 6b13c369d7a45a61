#pragma once
// Stand-ins for the suite's stored procedures, run by the ado layer on engines
// that lack them (SQLite always; PostgreSQL unless the database has a function
// of that name). Higher layers register the procedures they need; the layer
// answers "EXEC name args" (optionally "INSERT INTO t(cols) EXEC ...") and
// commands of type adCmdStoredProc with them.
#include "platform/ado.h"

#include <QString>
#include <QVariantList>
#include <functional>

namespace kadrel::procedimentos {

// Arguments in call order; a stand-in may change them (output parameters).
using Procedimento = std::function<ado::Recordset(ado::Conexao&, QVariantList& argumentos)>;

// Names compare without case and without a schema prefix ("dbo.").
void Registra(const QString& nome, Procedimento procedimento);
const Procedimento* Busca(const QString& nome);

// "EXEC name 1,'a',NULL" with an optional "INSERT INTO t(cols) " in front.
struct ChamadaTexto {
    QString tabelaDestino;
    QString colunasDestino;
    QString nome;
    QVariantList argumentos;
};
bool InterpretaExec(const QString& sql, ChamadaTexto& chamada);

// P_CONTROLE_SEQUENCIA (company, table, column, condition): the next number of
// the column under the condition, one past both the highest in use and the last
// one drawn, kept in KADREL_CONTROLE_SEQUENCIA so that two connections never
// draw the same number. The condition comes with its apostrophes written as ">"
// (as the callers send it) and gets them back. Returns one row, column RetValor.
ado::Recordset ControleSequencia(ado::Conexao& conexao, QVariantList& argumentos);

} // namespace kadrel::procedimentos
