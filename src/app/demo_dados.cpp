#include "app/demo_dados.h"

#include <QStringList>

namespace kadrel::demo {

namespace {

void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

} // namespace

void Preenche(ado::Conexao& c, int escala)
{
    Q_UNUSED(escala);
    Executa(c, {
        QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'DROGARIA KADREL')"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3603)"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3604)"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3605)"),
    });
}

} // namespace kadrel::demo
