#pragma once
// Date validation and the date locks on a session whose database holds locks
// and closings around March 2024: the cases run on SQLite (datas_test.cpp)
// and on PostgreSQL (datas_pgtest.cpp).
#include "sessao_fixture.h"

namespace kadrel::teste {

class TesteDatas : public TesteSessao {
protected:
    void SetUp() override;
};

} // namespace kadrel::teste
