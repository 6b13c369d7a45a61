#pragma once
// The connection-parameters dialog against a real database: the cases run on
// SQLite (prc_para_bd_motores_test.cpp) and on PostgreSQL (..._pgtest.cpp).
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QString>

namespace kadrel::teste {

class DialogoNoBanco : public TesteMotores {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the dialog's fields take for this engine.
    struct Campos {
        QString tipo, servidor, local, usuario;
    };
    Campos campos();
    QString arquivoIni() const { return pastas.windows() + "/VOPA2.INI"; }

    PastasTemporarias pastas;
};

} // namespace kadrel::teste
