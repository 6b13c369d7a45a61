#pragma once
#include "platform/ado.h"

#include <QString>

namespace kadrel {

// Fills the shared SQL parts (CamposPesquisa, TabelaPesquisa,
// CondicaoPesquisa), leaves them so for the caller, and selects with them
// into Registros; true when a row came back.
bool SelecionaPelasPartes(ado::Recordset& Registros, const QString& Campos, const QString& Tabela,
                          const QString& Condicao);

} // namespace kadrel
