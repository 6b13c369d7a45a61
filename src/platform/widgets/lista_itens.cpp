/*
 * Implements a list box whose items carry a text, a 32-bit code and a selected flag. The flag is
 * the row selection, or the check box when marcacao is set. Changes made by the list's own members
 * set porCodigo_ so that mudouItem ignores the itemChanged signals they cause. A user's change
 * raises Click once: from itemClicked for a mouse click, from mudouItem for a Space tick, and from
 * keyPressEvent when a key moves the selection. Members that take an index go through item_, which
 * throws error 381 when no item is there.
 */
#include "platform/widgets/lista_itens.h"
#include "platform/erro.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kadrel {

namespace {
// ItemData is kept under this role, and each added item starts with 0.
constexpr int PapelDado = Qt::UserRole;
constexpr int PapelMarca = Qt::UserRole + 1;   // the tick last seen
}

ListaItens::ListaItens(const QString& nome, QWidget* pai, int multiSelect, bool marcacao)
    : QListWidget(pai), multiSelect_(multiSelect), marcacao_(marcacao)
{
    setObjectName(nome);
    // A check list keeps single selection whatever multiSelect says, because its ticks, not the
    // row selection, are what Selected reports.
    if (marcacao_)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else if (multiSelect_ == 1)
        setSelectionMode(QAbstractItemView::MultiSelection);
    else if (multiSelect_ == 2)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    else
        setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
    connect(this, &QListWidget::itemChanged, this, &ListaItens::mudouItem);
}

// A tick changed by the user without a click (Space) raises Click as the
// click does; a click raises it once, through itemClicked.
void ListaItens::mudouItem(QListWidgetItem* item)
{
    if (!marcacao_ || porCodigo_ || !item)
        return;
    const int marca = item->checkState();
    // itemChanged fires for any data change, not only the tick, so comparing with the recorded
    // tick drops the others. Writing PapelMarca raises itemChanged again, and porCodigo_ silences
    // that.
    if (item->data(PapelMarca).toInt() == marca)
        return;
    porCodigo_ = true;
    item->setData(PapelMarca, marca);
    porCodigo_ = false;
    // During a mouse release, itemClicked raises Click for the same press, so it is not raised a
    // second time here.
    if (!soltandoMouse_)
        emit Click();
}

void ListaItens::mouseReleaseEvent(QMouseEvent* evento)
{
    soltandoMouse_ = true;
    QListWidget::mouseReleaseEvent(evento);
    soltandoMouse_ = false;
}

QList<int> ListaItens::estadoSelecao() const
{
    // The current row comes first, so a key that only moves the current item, with the selection
    // unchanged, still counts as a change.
    QList<int> estado{currentRow()};
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            estado << i;
    return estado;
}

// A key that moves the selection raises Click. The ticks of a check list are
// its selection: a key changes them only through Space, which mudouItem tells.
void ListaItens::keyPressEvent(QKeyEvent* evento)
{
    if (marcacao_) {
        QListWidget::keyPressEvent(evento);
        return;
    }
    const QList<int> antes = estadoSelecao();
    QListWidget::keyPressEvent(evento);
    if (estadoSelecao() != antes)
        emit Click();
}

QListWidgetItem* ListaItens::item_(int indice) const
{
    QListWidgetItem* i = item(indice);
    if (!i)
        throw Erro(381, objectName(), QStringLiteral("Índice de lista inválido: %1").arg(indice));
    return i;
}

void ListaItens::AddItem(const QString& texto)
{
    auto* i = new QListWidgetItem(texto);
    i->setData(PapelDado, 0);
    if (marcacao_) {
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
        i->setData(PapelMarca, int(Qt::Unchecked));
    }
    // porCodigo_ keeps mudouItem from taking the insertion as a user's tick.
    porCodigo_ = true;
    addItem(i);
    porCodigo_ = false;
    // NewIndex reports the last added item; RemoveItem and Clear reset it to -1.
    novoIndice_ = count() - 1;
}

void ListaItens::RemoveItem(int indice)
{
    delete takeItem(indice);
    novoIndice_ = -1;
}

void ListaItens::Clear()
{
    clear();
    novoIndice_ = -1;
}

QString ListaItens::List(int indice) const { return item_(indice)->text(); }

qint32 ListaItens::ItemData(int indice) const { return item_(indice)->data(PapelDado).toInt(); }

void ListaItens::SetItemData(int indice, qint32 valor)
{
    QListWidgetItem* i = item_(indice);
    porCodigo_ = true;
    i->setData(PapelDado, valor);
    porCodigo_ = false;
}

bool ListaItens::Selected(int indice) const
{
    QListWidgetItem* i = item_(indice);
    return marcacao_ ? i->checkState() == Qt::Checked : i->isSelected();
}

void ListaItens::SetSelected(int indice, bool selecionado)
{
    QListWidgetItem* i = item_(indice);
    if (marcacao_) {
        const Qt::CheckState marca = selecionado ? Qt::Checked : Qt::Unchecked;
        porCodigo_ = true;
        i->setCheckState(marca);
        i->setData(PapelMarca, int(marca));
        porCodigo_ = false;
        return;
    }
    // On a single-selection list, selecting goes through SetListIndex, so the item also becomes
    // current and Click is raised. Deselecting only clears the flag.
    if (multiSelect_ == 0 && selecionado) {
        SetListIndex(indice);
        return;
    }
    i->setSelected(selecionado);
}

int ListaItens::SelCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += Selected(i) ? 1 : 0;
    return n;
}

int ListaItens::ListIndex() const { return currentRow(); }

void ListaItens::SetListIndex(int indice)
{
    // -1 is accepted and leaves no current row. With 3 items, the values 0..2 and -1 pass, while 3
    // or -2 throw error 380.
    if (indice >= count() || indice < -1)
        throw Erro(380, objectName(), QStringLiteral("Valor de propriedade inválido"));
    // On a multiple-selection list the current item moves without touching the selection.
    if (multiSelect_ == 0 && !marcacao_)
        setCurrentRow(indice);
    else
        setCurrentRow(indice, QItemSelectionModel::NoUpdate);
    // Click is raised on every call, even when the index is unchanged or -1.
    emit Click();
}

} // namespace kadrel
