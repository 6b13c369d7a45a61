#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace kadrel {

// How database values travel in a QVariant:
//  - Empty (an unset value): an invalid QVariant, QVariant(). EhVazio() is true.
//  - Null (the database's NULL): a QVariant holding std::nullptr_t, made by Nulo().
//    EhNulo() is true; it is never confused with 0, "" or an unset value.
//  - Exact numbers (NUMERIC/DECIMAL columns, money): a QVariant holding Decimal,
//    never a double. toString() gives its text ("12.50", point as separator) and
//    toDouble() the nearest double, so generic code still works.
//  - Dates QDate, date and time QDateTime, integers int (qlonglong when wider),
//    floating columns double, text QString.
QVariant Nulo();
bool EhNulo(const QVariant& v);
bool EhVazio(const QVariant& v);

// An exact decimal number as the database gave it: optional "-", digits,
// optional "." and the decimals (the column's scale is kept: "12.50").
class Decimal {
public:
    Decimal() = default;
    // Accepts the forms databases return ("12.50", "-0.5", ".5", "12", "1e3" is refused).
    // Returns false and leaves the value 0 when the text is not a plain decimal.
    static bool DeTexto(const QString& texto, Decimal& saida);
    static Decimal DeTexto(const QString& texto);   // invalid text gives 0
    static Decimal DeDouble(double valor, int escala);

    const QString& texto() const { return texto_; }
    double toDouble() const;
    int escala() const;
    // Numeric comparison: -1, 0, 1 ("1.50" equals "1.5").
    static int compara(const Decimal& a, const Decimal& b);
    bool operator==(const Decimal& o) const { return compara(*this, o) == 0; }

private:
    QString texto_ = QStringLiteral("0");
};

// Registers the conversions of Decimal with Qt's meta-type system (once).
void RegistraTiposValor();

} // namespace kadrel

Q_DECLARE_METATYPE(kadrel::Decimal)
