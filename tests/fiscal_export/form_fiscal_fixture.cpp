/*
 * Fills the export form for one branch and March 2025: the name becomes list item 0, that item is
 * tagged with the branch code and selected, so the list must start empty.
 */
#include "form_fiscal.h"

#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

using namespace Qt::StringLiterals;

namespace kadrel::teste {

void FilialEmMarco(GLB_GERA_ARQ& form, const QString& nome, int filial)
{
    form.LST_FILIAL->AddItem(nome);
    form.LST_FILIAL->SetItemData(0, filial);
    form.LST_FILIAL->SetSelected(0, true);
    form.MSK_DT_INI->SetText(u"01/03/2025"_s);
    form.MSK_DT_FIM->SetText(u"31/03/2025"_s);
}

} // namespace kadrel::teste
