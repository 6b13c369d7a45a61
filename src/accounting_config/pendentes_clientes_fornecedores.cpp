// The tabs whose own code is not in place yet save nothing: the save is
// rolled back with "Transação não efetuada.". Each tab's own file replaces
// its lines here.
#include "accounting_config/ctb_conf.h"

namespace kadrel {

bool CTB_CONF::GravaContasAdmCartao() { return false; }
bool CTB_CONF::GravaContaCliente() { return false; }
bool CTB_CONF::GravaContasClientes() { return false; }
bool CTB_CONF::GravaContaFornecedor() { return false; }
bool CTB_CONF::GravaContasFornecedores() { return false; }

} // namespace kadrel
