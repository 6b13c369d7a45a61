#pragma once
#include <QtGlobal>

namespace kadrel {

// The rows of a company the clearing of the configuration form sizes the
// account arrays of tabs 2 to 5 by (the arrays get one row more).
struct ContagensConfiguracao {
    qint32 convenios = 0;    // agreements other than PBM (TP_CONV <> 2)
    qint32 conveniosPbm = 0; // PBM agreements (TP_CONV = 2)
    qint32 bancos = 0;       // bank accounts
    qint32 cartoes = 0;      // card administrators
};

// Counted on the shared connection; a table without the company's rows gives 0.
ContagensConfiguracao ContaLinhasConfiguracao(qint32 Empresa);

} // namespace kadrel
