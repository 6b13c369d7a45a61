#pragma once
// The data layer on each engine: the shared connection opened on a fresh
// test database with the trace log switched on, and a table of its own.
#include "support/sessao_teste.h"

namespace kadrel::teste {

class DadosMotores : public SessaoTeste {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace kadrel::teste
