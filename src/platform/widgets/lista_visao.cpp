/*
 * Implements a flat report-mode list on a QTreeWidget: every item is top-level, so a row index is
 * its top-level index. Members that take an index check it through itemOuErro, which throws error
 * 35600 when no item exists there.
 */
#include "platform/widgets/lista_visao.h"
#include "platform/erro.h"

namespace kadrel {

ListaVisao::ListaVisao(const QString& nome, const QStringList& cabecalhos, QWidget* pai)
    : QTreeWidget(pai)
{
    setObjectName(nome);
    setRootIsDecorated(false);
    // At least one column exists even with no headers, so an item's text always has a column.
    setColumnCount(std::max<int>(1, cabecalhos.size()));
    setHeaderLabels(cabecalhos);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ListaVisao::AdicionaItem(const QString& texto, const QStringList& subItens)
{
    QStringList colunas{texto};
    colunas += subItens;
    // Sub-items beyond the header columns widen the list instead of being dropped; the new columns
    // have no header text.
    if (colunas.size() > columnCount())
        setColumnCount(colunas.size());
    addTopLevelItem(new QTreeWidgetItem(colunas));
    return topLevelItemCount() - 1;
}

static QTreeWidgetItem* itemOuErro(const QTreeWidget* lista, int indice)
{
    QTreeWidgetItem* i = lista->topLevelItem(indice);
    if (!i)
        throw Erro(35600, lista->objectName(), QStringLiteral("Índice fora dos limites"));
    return i;
}

QString ListaVisao::ItemText(int indice) const { return itemOuErro(this, indice)->text(0); }

QString ListaVisao::SubItem(int indice, int coluna) const
{
    return itemOuErro(this, indice)->text(coluna);
}

int ListaVisao::LocalizaSubItem(const QString& texto) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int c = 1; c < columnCount(); ++c)
            if (topLevelItem(i)->text(c) == texto)
                return i;
    return -1;
}

void ListaVisao::EnsureVisible(int indice) { scrollToItem(itemOuErro(this, indice)); }

void ListaVisao::Seleciona(int indice)
{
    QTreeWidgetItem* i = itemOuErro(this, indice);
    setCurrentItem(i);
    i->setSelected(true);
}

int ListaVisao::SelectedItem() const
{
    const auto sel = selectedItems();
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
}

void ListaVisao::Remove(int indice)
{
    // Checked first, so a bad index raises the error instead of takeTopLevelItem returning null.
    itemOuErro(this, indice);
    delete takeTopLevelItem(indice);
}

} // namespace kadrel
