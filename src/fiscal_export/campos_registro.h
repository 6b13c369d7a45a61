#pragma once
// Building blocks of the record writers: a record's fields numbered from 1 and
// the conversions that fiscal_export/valores_registro.h does not cover.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace kadrel {

// The fields of one record, numbered from 1 as the layouts count them; every
// field starts empty.
class CamposRegistro {
public:
    explicit CamposRegistro(int quantos) : campos_(quantos) {}
    QString& operator[](int numero) { return campos_[numero - 1]; }
    const QStringList& lista() const { return campos_; }

private:
    QStringList campos_;
};

// A date that must be filled, as "dd/mm/yyyy"; Null raises error 94.
QString CampoData(const QVariant& valor);
// True when the value is a number greater than 0; Null counts as not greater.
bool MaiorQueZero(const QVariant& valor);
// The PIS/COFINS product list of a moving row (0, 1 or 2), or -1 when it has none.
int ListaProduto(const QVariant& valor);
// A configured revenue-nature code as the field writes it, a 16-bit number
// ("0101" gives "101"); a code that is empty or not a whole number gives an
// empty field.
QString CampoNaturezaReceita(const QString& natureza);

} // namespace kadrel
