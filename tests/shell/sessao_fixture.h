#pragma once
// A session on a fresh test database for the shell's cases: the shared
// connection open, company, branch and user 1, the shell's state reset too.
#include "shell/estado.h"
#include "support/sessao_teste.h"

namespace kadrel::teste {

class TesteSessao : public SessaoTeste {
protected:
    void SetUp() override
    {
        SessaoTeste::SetUp();
        if (!IsSkipped())
            abreSessao();
    }
    void reiniciaEstado() override
    {
        SessaoTeste::reiniciaEstado();
        reiniciaEstadoShell();
    }
};

} // namespace kadrel::teste
