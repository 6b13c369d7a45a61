#pragma once
// Sound behaviour of the configuration form where the plain rules lost or
// stored wrong data; instantiated for SQLite and PostgreSQL.
#include "filiais_fixture.h"

namespace kadrel::teste {

class CorrecoesConf : public TesteFiliais {};

} // namespace kadrel::teste
