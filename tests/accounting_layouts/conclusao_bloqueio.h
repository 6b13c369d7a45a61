#pragma once
// A lock's commit and its file on each engine: a fresh session on the test database.
#include "support/sessao_teste.h"

#include <QProcess>

namespace kadrel::teste {

class ConclusaoBloqueio : public SessaoTeste {
protected:
    // Starts the child run: an export to `caminho` that locks branch 1 of
    // company 1 on 2024-01-31, dying at `passo` (KADREL_PARA_EM; empty: none);
    // with `outro`, a second file of the same process is opened while the
    // lock's rows are noted.
    void iniciaFilho(QProcess& filho, const QString& caminho, const QString& passo, const QString& outro = {});
    // The journals in the program folder.
    QStringList diarios();
};

} // namespace kadrel::teste
