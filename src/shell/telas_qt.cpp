#include "shell/telas_qt.h"
#include "core/dados.h"
#include "platform/widgets/dialogos_qt.h"
#include "shell/erro_sistema.h"
#include "shell/escolha_banco.h"

namespace kadrel {

void InstalaTelasQt()
{
    InstalaDialogosQt();
    InstalaDialogoErro();
    InstalaEscolhaBanco();
    // Another program that writes the database waits while such a box is open: the trace log tells where.
    InstalaAvisoDialogoEmTransacao([](const QString& descricao) {
        GravaLog(QStringLiteral("Diálogo mostrado com uma transação aberta: ") + descricao);
    });
}

} // namespace kadrel
