/*
 * Shows a two-dimensional array (VetorGrade) as an editable table whose columns come from the
 * ColunaGrade list rather than from the array. ModeloVetorGrade maps each view row and column to
 * an array index by adding the array's lower bounds, reads cell texts through GradeVetor::CellText
 * and writes edits back to the array after value-list checks and the AntesDeAtualizar hook.
 * DelegadoVetorGrade builds a combo or a length-limited line edit per column and tracks the open
 * editor, so AtualizaEdicao can commit it. Nothing shows until SetArray gives an array; after the
 * array changes outside the grid, Refresh must be called to re-read it.
 */
#include "platform/widgets/grade_vetor.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace kadrel {

namespace {

// A cell value as text, under the Brazilian defaults the forms show.
QString textoValor(const QVariant& v)
{
    // Empty and null values both show as an empty string; anything else goes through TextoPadrao.
    return EhVazio(v) || EhNulo(v) ? QString() : TextoPadrao(v);
}

// Compares the two values as formatted text, so an item matches whenever both format alike; the
// first matching item wins.
const ItemValor* itemPorValor(const ListaValores& lista, const QVariant& valor)
{
    const QString texto = textoValor(valor);
    for (const ItemValor& i : lista.itens)
        if (textoValor(i.Value) == texto)
            return &i;
    return nullptr;
}

// Exact match on the display text; the first matching item wins.
const ItemValor* itemPorTexto(const ListaValores& lista, const QString& texto)
{
    for (const ItemValor& i : lista.itens)
        if (i.DisplayValue == texto)
            return &i;
    return nullptr;
}

} // namespace

class ModeloVetorGrade : public QAbstractTableModel {
public:
    explicit ModeloVetorGrade(GradeVetor* grade) : QAbstractTableModel(grade), grade_(grade) {}

    void recarrega()
    {
        // The array is changed without signals to the model, so a full reset is the only way the
        // view learns of it.
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& pai = {}) const override
    {
        // With no array there are no rows.
        return pai.isValid() || !grade_->vetor_ ? 0 : grade_->vetor_->Count(1);
    }
    int columnCount(const QModelIndex& pai = {}) const override
    {
        // Columns beyond the array's Count(2) still show, but data answers them with nothing.
        return pai.isValid() ? 0 : grade_->ColumnCount();
    }

    // With LowerBound(1) = 1, view row 0 is array row 1.
    int linhaVetor(int linha) const { return grade_->vetor_->LowerBound(1) + linha; }
    int colunaVetor(int coluna) const { return grade_->vetor_->LowerBound(2) + coluna; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || !grade_->vetor_ || i.column() >= grade_->vetor_->Count(2))
            return {};
        // Display text may be translated through the value list, while the editor starts from the
        // stored value's own text.
        if (papel == Qt::DisplayRole)
            return grade_->CellText(i.column(), linhaVetor(i.row()));
        if (papel == Qt::EditRole)
            return textoValor(grade_->vetor_->Value(linhaVetor(i.row()), colunaVetor(i.column())));
        return {};
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao < grade_->ColumnCount())
            return grade_->colunas_[secao].Caption;
        return QAbstractTableModel::headerData(secao, o, papel);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        // Every cell accepts an edit; whether it is kept is decided in setData.
        return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (papel != Qt::EditRole || !grade_->vetor_ || i.column() >= grade_->vetor_->Count(2))
            return false;
        const ListaValores& lista = grade_->colunas_[i.column()].ValueItems;
        QVariant guardado = valor;
        // With Validate on, a text that is neither a display text nor a stored value's text is
        // refused, although an empty text still passes.
        if (!lista.itens.isEmpty()) {
            // A typed display text stands for its stored value.
            if (const ItemValor* porTexto = itemPorTexto(lista, valor.toString()))
                guardado = porTexto->Value;
            else if (lista.Validate && !itemPorValor(lista, valor) && !valor.toString().isEmpty())
                return false;
        }
        const int linha = linhaVetor(i.row());
        // The hook gets the array row but the grid column; returning false keeps the old value.
        if (grade_->AntesDeAtualizar) {
            const QVariant antigo = grade_->vetor_->Value(linha, colunaVetor(i.column()));
            if (!grade_->AntesDeAtualizar(linha, i.column(), antigo, guardado))
                return false;
        }
        grade_->vetor_->SetValue(linha, colunaVetor(i.column()), guardado);
        // Without this signal the view would keep drawing the old text.
        emit dataChanged(i, i);
        return true;
    }

private:
    GradeVetor* grade_;
};

class DelegadoVetorGrade : public QStyledItemDelegate {
public:
    explicit DelegadoVetorGrade(GradeVetor* grade) : QStyledItemDelegate(grade), grade_(grade) {}

    // QPointer becomes null by itself if the editor widget is deleted some other way.
    QPointer<QWidget> editor;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex& i) const override
    {
        const ListaValores& lista = grade_->colunas_[i.column()].ValueItems;
        QWidget* novo = nullptr;
        // A combo only when the list is shown as one and has items; otherwise the usual editor.
        if (lista.Presentation == ListaValores::ApresentacaoCombo && !lista.itens.isEmpty()) {
            auto* combo = new QComboBox(pai);
            for (const ItemValor& item : lista.itens)
                combo->addItem(item.DisplayValue, item.Value);
            combo->setMaxVisibleItems(lista.MaxComboItems);
            // With Validate on, the combo is not editable, so only listed items can be picked.
            combo->setEditable(!lista.Validate);
            novo = combo;
        } else {
            novo = QStyledItemDelegate::createEditor(pai, opcao, i);
            // No more than the column the cell is saved to holds.
            if (auto* texto = qobject_cast<QLineEdit*>(novo); texto && grade_->colunas_[i.column()].DataWidth > 0)
                texto->setMaxLength(grade_->colunas_[i.column()].DataWidth);
        }
        // createEditor is const, but the editor must be recorded for AtualizaEdicao.
        const_cast<DelegadoVetorGrade*>(this)->editor = novo;
        return novo;
    }

    void setEditorData(QWidget* ed, const QModelIndex& i) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(ed)) {
            const ListaValores& lista = grade_->colunas_[i.column()].ValueItems;
            const QVariant atual = grade_->vetor_->Value(
                grade_->vetor_->LowerBound(1) + i.row(), grade_->vetor_->LowerBound(2) + i.column());
            const ItemValor* item = itemPorValor(lista, atual);
            // An unmatched value leaves the combo with no item chosen.
            combo->setCurrentIndex(item ? combo->findText(item->DisplayValue) : -1);
            // An editable combo shows the unmatched stored value as typed text instead.
            if (!item && combo->isEditable())
                combo->setEditText(textoValor(atual));
            return;
        }
        QStyledItemDelegate::setEditorData(ed, i);
    }

    void setModelData(QWidget* ed, QAbstractItemModel* modelo, const QModelIndex& i) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(ed)) {
            // Passes the display text; setData turns it back into its stored value.
            modelo->setData(i, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(ed, modelo, i);
    }

    void destroyEditor(QWidget* ed, const QModelIndex& i) const override
    {
        // Clears the record only when the editor being destroyed is the one recorded.
        if (editor == ed)
            const_cast<DelegadoVetorGrade*>(this)->editor = nullptr;
        QStyledItemDelegate::destroyEditor(ed, i);
    }

private:
    GradeVetor* grade_;
};

// Each caption becomes a visible column with an empty value list; every edit trigger opens the
// editor.
GradeVetor::GradeVetor(const QString& nome, const QStringList& legendas, QWidget* pai)
    : QTableView(pai), modelo_(new ModeloVetorGrade(this)), delegado_(new DelegadoVetorGrade(this))
{
    setObjectName(nome);
    for (const QString& l : legendas)
        colunas_.append(ColunaGrade{l, true, {}});
    setModel(modelo_);
    setItemDelegate(delegado_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

ColunaGrade& GradeVetor::Columns(int indice)
{
    // A column index outside the list raises error 6148.
    if (indice < 0 || indice >= colunas_.size())
        throw Erro(6148, objectName(), QStringLiteral("Índice de coluna inválido"));
    return colunas_[indice];
}

const ColunaGrade& GradeVetor::Columns(int indice) const
{
    // The const version reuses the same bounds check.
    return const_cast<GradeVetor*>(this)->Columns(indice);
}

void GradeVetor::SetArray(VetorGrade* vetor)
{
    vetor_ = vetor;
    // Refresh has the view re-read rows and re-check column widths for the new array.
    Refresh();
}

void GradeVetor::Refresh()
{
    modelo_->recarrega();
    // No column narrower than its title.
    const QFontMetrics medida(horizontalHeader()->font());
    for (int c = 0; c < colunas_.size(); ++c) {
        setColumnHidden(c, !colunas_[c].Visible);
        // A caption 50 pixels wide gives a minimum of 66.
        const int minimo = medida.horizontalAdvance(colunas_[c].Caption) + 16;
        // Hidden and zero-width columns keep their width.
        if (colunas_[c].Visible && columnWidth(c) > 0 && columnWidth(c) < minimo)
            setColumnWidth(c, minimo);
    }
    viewport()->update();
}

int GradeVetor::Row() const
{
    const QModelIndex i = currentIndex();
    // Returns the array row, not the view row, or -1 when there is no current cell or no array.
    return i.isValid() && vetor_ ? vetor_->LowerBound(1) + i.row() : -1;
}

int GradeVetor::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void GradeVetor::SetCurrentCell(int linhaVetor, int coluna)
{
    if (!vetor_)
        return;
    // Turns the array row back into a view row; the column is the grid's own.
    setCurrentIndex(modelo_->index(linhaVetor - vetor_->LowerBound(1), coluna));
}

QString GradeVetor::CellText(int coluna, int linhaVetor) const
{
    if (!vetor_)
        return QString();
    // The grid column is offset by the array's lower bound of dimension 2.
    const QVariant valor = vetor_->Value(linhaVetor, vetor_->LowerBound(2) + coluna);
    const ListaValores& lista = Columns(coluna).ValueItems;
    // A value not found in the list falls through to its own text.
    if (lista.Translate)
        if (const ItemValor* item = itemPorValor(lista, valor))
            return item->DisplayValue;
    return textoValor(valor);
}

void GradeVetor::AtualizaEdicao()
{
    if (QWidget* ed = delegado_->editor) {
        // Commit before closing, so the typed value reaches the array before the caller reads it.
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

} // namespace kadrel
