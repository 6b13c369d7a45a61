#include "shell/mdi_menu.h"
#include "shell/barra_ferramentas.h"
#include "platform/erro.h"

#include <QMetaObject>

namespace kadrel {

bool MDI_MENU::Carrega(const QString&)
{
    EstadoTela = 0;
    AtualizaBarraFerramentas(EstadoTela, 0);
    return true;
}

void MDI_MENU::clicaBotaoToolbar1(int posicao)
{
    if (posicao < 1 || posicao > 9 || posicao % 2 == 0)
        return;
    static const char* const membros[] = {"Acao_momento", "Limpar", "Excluir", "Pesquisar", "Fechar"};
    QWidget* form = formularioAtivo();
    if (form)
        QMetaObject::invokeMethod(form, membros[(posicao - 1) / 2], Qt::DirectConnection);
}

} // namespace kadrel
