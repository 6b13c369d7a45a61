/*
 * Stores the caller's select list, table and condition in the core's shared state, then selects
 * using those stored copies.
 */
#include "shell/partes_sql.h"

#include "core/dados.h"
#include "core/estado.h"

namespace kadrel {

bool SelecionaPelasPartes(ado::Recordset& Registros, const QString& Campos, const QString& Tabela,
                          const QString& Condicao)
{
    auto& c = EstadoDoCore();
    c.CamposPesquisa = Campos;
    c.TabelaPesquisa = Tabela;
    c.CondicaoPesquisa = Condicao;
    return SelecionaRegistros(Registros, c.TabelaPesquisa, c.CamposPesquisa, c.CondicaoPesquisa);
}

} // namespace kadrel
