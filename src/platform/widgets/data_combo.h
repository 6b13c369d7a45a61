#pragma once
#include "platform/widgets/linhas_dados.h"

#include <QComboBox>
#include <optional>

namespace kadrel {

// Data combo: a drop-down list bound to rows (its row source). It shows the
// field ListField of each row and keeps the field BoundColumn of the chosen
// row as its bound value (BoundText). Without a row source it lists nothing.
// A recordset binds through its rows: SetRowSource(rows of the recordset).
class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(const QString& nome, QWidget* pai = nullptr);

    QString ListField() const { return campoLista_; }
    void SetListField(const QString& campo) { campoLista_ = campo; }
    QString BoundColumn() const { return campoVinculo_; }
    void SetBoundColumn(const QString& campo) { campoVinculo_ = campo; }

    void SetRowSource(const LinhasDados& linhas);
    // Unbinds: no row source, nothing listed, nothing chosen.
    void ClearRowSource();
    bool HasRowSource() const { return fonte_.has_value(); }
    const LinhasDados* RowSource() const { return fonte_ ? &*fonte_ : nullptr; }

    // The bound field of the chosen row, as text; "" when none is chosen.
    // Before the combo has a row source it is the value last set, kept for
    // whoever binds the rows (as the original control keeps it).
    QString BoundText() const;
    // Chooses the first row whose bound field has this value; none when no row has it.
    void SetBoundText(const QVariant& valor);
    QString Text() const { return currentText(); }
    int ListCount() const { return count(); }

private:
    int campo_(const QString& nome, int padrao) const;

    QString campoLista_;
    QString campoVinculo_;
    std::optional<LinhasDados> fonte_;
    QString pendente_;   // the bound value set while there is no row source
};

} // namespace kadrel
