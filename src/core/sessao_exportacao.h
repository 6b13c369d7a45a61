#pragma once
// The run's hold on its database: the lock of its session (where the engine
// has one) and the name the server gives the database, both kept by the
// journal so that a crash is settled only against that database, once that
// session is gone. ArquivoExportacao::TrancaSessao and soltaSessao live in
// sessao_exportacao.cpp.
#include <QString>

namespace kadrel::arquivo_interno {

// The open database as the journal names it: its engine and what its server
// says it is, or where the engine has no server, the keys of its connection
// that say where it is (a database file by its canonical path), so that
// another copy or a later start, whatever else its connection says, knows it;
// never the password. Empty when it cannot be told. A query that fails would
// spoil an open transaction: the run asks before its own.
QString BancoAtual();
// How many times this process has told the database that way: a start does
// it once, however many runs it settles.
qint64 VezesBancoAtual();

} // namespace kadrel::arquivo_interno
