#pragma once
// The whole fiscal run of the demo company (branch 1, March 2025) on the
// shared connection, as the form's command runs it.
#include <QByteArray>
#include <QString>

namespace kadrel::teste {

// The form's options that change what the run writes, as ticked before the
// run; the CFOP of tax substitution is 5.405 unless `cfop5403`.
struct OpcoesFiscais {
    bool centroCusto = false;     // CHK_CENTRO_CUSTO
    bool contasContabeis = false; // CHK_CNT_CTB
    bool unidades = false;        // CHK_UNIDADE
    bool consumidorFinal = false; // CHK_CONS_FINAL
    bool unidadeFixa = false;     // CHK_UN
    bool cfop5403 = false;        // CBO_CFOP
};

// Runs GeraArquivo into `pasta` and gives the file's bytes (empty when the run
// wrote none).
QByteArray ExportaDemo(const QString& pasta, const OpcoesFiscais& opcoes = {});

} // namespace kadrel::teste
