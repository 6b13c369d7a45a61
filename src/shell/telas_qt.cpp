#include "shell/telas_qt.h"
#include "platform/widgets/dialogos_qt.h"
#include "shell/erro_sistema.h"
#include "shell/escolha_banco.h"

namespace kadrel {

void InstalaTelasQt()
{
    InstalaDialogosQt();
    InstalaDialogoErro();
    InstalaEscolhaBanco();
}

} // namespace kadrel
