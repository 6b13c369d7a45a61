#pragma once
// The test server's database that scripts/pg-server's variables name, reached
// through its ODBC data source as the program reaches it.
#include "app/demo_dados.h"
#include "platform/ado.h"
#include "platform/esquema.h"

#include <QString>

inline QString ConexaoPgTeste()
{
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=") + qEnvironmentVariable("KADREL_PG_USER")
        + QStringLiteral(";Data Source=") + qEnvironmentVariable("KADREL_PG_DSN");
}

// Emptied for the run and given the suite's tables again.
inline void RecriaBancoPg(kadrel::ado::Conexao& pg)
{
    pg.Execute(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    pg.Execute(QStringLiteral("CREATE SCHEMA public"));
    kadrel::esquema::Aplica(pg, kadrel::demo::Esquema());
}
