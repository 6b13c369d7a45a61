/*
 * Fills a combo from a copy of the bound rows, showing one field per row and storing another as
 * item data; BoundText and SetBoundText read and choose by that data. Without rows the bound value
 * is only kept in pendente_, which SetRowSource and ClearRowSource discard.
 */
#include "platform/widgets/data_combo.h"

namespace kadrel {

DataCombo::DataCombo(const QString& nome, QWidget* pai) : QComboBox(pai)
{
    setObjectName(nome);
}

int DataCombo::campo_(const QString& nome, int padrao) const
{
    if (!fonte_)
        return -1;
    const int i = fonte_->indiceCampo(nome);
    if (i >= 0)
        return i;
    return fonte_->campos.isEmpty() && fonte_->linhas.isEmpty() ? -1 : padrao;
}

void DataCombo::SetRowSource(const LinhasDados& linhas)
{
    fonte_ = linhas;
    pendente_.clear();
    clear();
    // Without a list field the second field is shown (code first, text second).
    const int largura = linhas.linhas.isEmpty() ? int(linhas.campos.size())
                                                : int(linhas.linhas.first().size());
    // For example, rows of two fields with no ListField set show field 1 and bind field 0.
    const int lista = campo_(campoLista_, largura > 1 ? 1 : 0);
    const int vinculo = campo_(campoVinculo_, 0);
    for (const QVariantList& linha : linhas.linhas)
        addItem(linha.value(lista).toString(), linha.value(vinculo));
    // No row is chosen after filling, even though addItem selects the first one.
    setCurrentIndex(-1);
}

void DataCombo::ClearRowSource()
{
    fonte_.reset();
    pendente_.clear();
    clear();
    setCurrentIndex(-1);
}

QString DataCombo::BoundText() const
{
    if (!fonte_)
        return pendente_;
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void DataCombo::SetBoundText(const QVariant& valor)
{
    const QString procurado = valor.toString();
    if (!fonte_) {
        pendente_ = procurado;
        return;
    }
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString() == procurado) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(-1);
}

} // namespace kadrel
