#pragma once
#include "platform/ado.h"

namespace kadrel::demo {

// Fills a database that has the suite's schema with the demo company; the
// movement is multiplied by `escala`.
void Preenche(ado::Conexao& c, int escala);

} // namespace kadrel::demo
