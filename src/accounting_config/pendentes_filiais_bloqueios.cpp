// The tabs whose own code is not in place yet save nothing: the save is
// rolled back with "Transação não efetuada.". Each tab's own file replaces
// its lines here.
#include "accounting_config/ctb_conf.h"

namespace kadrel {

bool CTB_CONF::ExcluiContasFiliais(ListaItens&) { return false; }
bool CTB_CONF::GravaContasFiliais() { return false; }

} // namespace kadrel
