#pragma once
#include "support/sessao_teste.h"

namespace kadrel::teste {

class PlanoConsultas : public SessaoTeste {
protected:
    // The distinct selections an export of a small demo ran (with the demo's
    // own statistics on SQLite when `analisa`); empty when the export failed.
    QStringList SelecoesDaExportacao(bool analisa = false);
};

// What only SQLite's planner is asked (the server plans with its own statistics).
class PlanoConsultasSqlite : public PlanoConsultas {};

} // namespace kadrel::teste
