#pragma once
#include "support/sessao_teste.h"

namespace kadrel::teste {

class PlanoConsultas : public SessaoTeste {};

} // namespace kadrel::teste
