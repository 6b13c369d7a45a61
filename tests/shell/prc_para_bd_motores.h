#pragma once
// The connection-parameters dialog against a real database: the cases run on
// SQLite (prc_para_bd_motores_test.cpp) and on PostgreSQL (..._pgtest.cpp).
#include "support/sessao_teste.h"

#include <QString>

namespace kadrel::teste {

class DialogoNoBanco : public SessaoTeste {
protected:
    void TearDown() override;

    // What the dialog's fields take for this engine.
    struct Campos {
        QString tipo, servidor, local, usuario;
    };
    Campos campos();
};

} // namespace kadrel::teste
