#pragma once
// The generation stand-in on the demo company's month, on each engine.
#include "support/sessao_teste.h"

namespace kadrel::teste {

class GeracaoDemo : public SessaoTeste {};

} // namespace kadrel::teste
