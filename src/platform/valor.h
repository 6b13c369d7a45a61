#pragma once
#include <optional>
#include <QMetaType>
#include <QSharedData>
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
// Ours is a nullptr; a typed QVariant without a value (as Qt SQL hands a NULL) counts too.
inline bool EhNulo(const QVariant& v) { return v.isValid() && v.isNull(); }
inline bool EhVazio(const QVariant& v) { return !v.isValid(); }
// A field or cell left blank: unset or NULL.
inline bool EhVazioOuNulo(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v);
}
// The value's text, nothing for a blank one.
inline QString TextoDoValor(const QVariant& v)
{
    return EhVazioOuNulo(v) ? QString() : v.toString();
}

// Whether the value is held as an integer of any width, or as any number (an
// integer, a floating value or a Decimal).
bool EhTipoInteiro(const QVariant& v);
bool EhTipoNumero(const QVariant& v);

// An exact decimal number as the database gave it: optional "-", digits,
// optional "." and the decimals (the column's scale is kept: "12.50").
class Decimal {
public:
    Decimal() = default;
    // Accepts the forms databases return ("12.50", "-0.5", ".5", "12", "1e3" is refused).
    // Returns false and leaves the value 0 when the text is not a plain decimal.
    static bool DeTexto(const QString& texto, Decimal& saida);
    static bool DeTexto(QLatin1StringView texto, Decimal& saida);
    static Decimal DeTexto(const QString& texto);   // invalid text gives 0
    static Decimal DeDouble(double valor, int escala);
    // The integer and the count of decimals (12.50: 1250 and 2); false for a
    // number kept as its text. DePartes makes the same number from them.
    bool partes(qint64& mantissa, int& escala) const;
    static Decimal DePartes(qint64 mantissa, int escala);

    QString texto() const;
    // The text with `separador` for the point and no zeros at the end of the
    // fraction ("12,5", "3"); nothing for a number kept as its text (over 18 digits).
    std::optional<QString> textoCurto(char separador) const;
    double toDouble() const;
    int escala() const;
    // Numeric comparison: -1, 0, 1 ("1.50" equals "1.5").
    static int compara(const Decimal& a, const Decimal& b);
    bool operator==(const Decimal& o) const { return compara(*this, o) == 0; }

private:
    struct Largo : QSharedData {
        QString texto;
    };
    static bool deDoubleDireto(double valor, int escala, Decimal& saida);
    template <typename Texto>
    static bool deTexto(Texto texto, Decimal& saida);
    static Decimal DeDigitos(bool negativo, const char* inteira, qsizetype nInteira, const char* fracao,
                             qsizetype nFracao);
    // Up to 18 digits (nearly every value of a database) fit in an integer
    // and the count of decimals: 12.50 is 1250 and 2, and a QVariant holds it
    // with no allocation. Longer numbers keep their text in largo_.
    qint64 mantissa_ = 0;
    int escala_ = 0;
    QExplicitlySharedDataPointer<Largo> largo_;
};

// Registers the conversions of Decimal with Qt's meta-type system (once).
void RegistraTiposValor();

} // namespace kadrel

// Relocatable and small: a QVariant keeps it in place instead of in a block of its own.
Q_DECLARE_TYPEINFO(kadrel::Decimal, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(kadrel::Decimal)
