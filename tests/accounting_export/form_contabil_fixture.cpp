/*
 * Helpers of TesteContabil that act on the form's widgets directly. clicaGrupo sets the selection
 * of each row carrying that group code, makes it current and emits the list's Click signal, so the
 * form's click handling runs as it would after a user click. textos and codigos read the rows back
 * in list order, unsorted.
 */
#include "form_contabil.h"

#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

namespace kadrel::teste {

void TesteContabil::clicaGrupo(int codigo, bool marca)
{
    ListaItens& l = *form->LST_GRP_ECO;
    for (int i = 0; i < l.ListCount(); ++i)
        if (l.ItemData(i) == codigo) {
            l.SetSelected(i, marca);
            l.setCurrentRow(i);
            emit l.Click();
        }
}

void TesteContabil::periodo(const QString& inicio, const QString& fim)
{
    form->MskDtInicial->SetText(inicio);
    form->MskFim->SetText(fim);
}

QStringList TesteContabil::textos(const ListaItens& lista) const
{
    QStringList r;
    for (int i = 0; i < lista.ListCount(); ++i)
        r << lista.List(i);
    return r;
}

QList<int> TesteContabil::codigos(const ListaItens& lista) const
{
    QList<int> r;
    for (int i = 0; i < lista.ListCount(); ++i)
        r << lista.ItemData(i);
    return r;
}

} // namespace kadrel::teste
