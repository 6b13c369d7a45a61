#pragma once
// A lock's commit and its file on each engine: a fresh session on the test database.
#include "support/sessao_teste.h"

namespace kadrel::teste {

class ConclusaoBloqueio : public SessaoTeste {};

} // namespace kadrel::teste
