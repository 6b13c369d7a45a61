// The tabs whose own code is not in place yet save nothing: the save is
// rolled back with "Transação não efetuada.". Each tab's own file replaces
// its lines here.
#include "accounting_config/ctb_conf.h"

namespace kadrel {

bool CTB_CONF::GravaEntidadesDoacao() { return false; }
bool CTB_CONF::GravaContasBancarias() { return false; }
bool CTB_CONF::GravaContasConvenios() { return false; }
bool CTB_CONF::GravaContasConveniosPbm() { return false; }
bool CTB_CONF::GravaContaCaixaFilial() { return false; }
bool CTB_CONF::GravaCentroCustoCaixa() { return false; }
void CTB_CONF::MostraContasCaixa() {}

} // namespace kadrel
