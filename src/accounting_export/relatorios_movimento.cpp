// The check reports of the accounting-movement form.
#include "accounting_export/ctb_exp_lancto_cont.h"

#include <QFrame>

namespace kadrel {

void CTB_EXP_LANCTO_CONT::Imprimir()
{
    PFormImprimir->setVisible(true);
    PFormImprimir->raise();
}

void CTB_EXP_LANCTO_CONT::ImprimirEscolhido() { PFormImprimir->setVisible(false); }
void CTB_EXP_LANCTO_CONT::ImprimirSaldo() {}
void CTB_EXP_LANCTO_CONT::ImprimirDevolucao() {}

} // namespace kadrel
