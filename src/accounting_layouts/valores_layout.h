#pragma once
// Values as the layout files write them.
#include "platform/ado.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace kadrel::layouts {

// An amount as a whole number of millionths, exactly as the database gave it.
__extension__ typedef __int128 Milionesimos;
Milionesimos LeValor(const QVariant& valor);
// Hundredths, halves to even (the currency rounding of the entries).
qint64 CentavosPar(Milionesimos valor);
// Hundredths, halves away from zero (what the two-decimal format shows).
qint64 CentavosFormato(Milionesimos valor);
// The digits of the amount in hundredths, without sign, zero-padded to 15.
QString CampoValor(Milionesimos valor);
// Plain invariant text of hundredths: 150000 "1500", 50 ".5", -325 "-3.25".
QString TextoValor(qint64 centavos);
// "Standard" (#,##0.00) with the system's separators (1.500,75, -3,25).
QString ValorPadrao(Milionesimos valor);
// "###,###,##0.00" with the system's separators (1.500,75).
QString ValorMensagem(Milionesimos valor);
// The number zero-padded to `largura` digits (a longer one is written whole).
QString Zeros(qlonglong numero, int largura);
// A text zero-padded as a number when it reads as a whole number, else unchanged.
QString ZerosTexto(const QString& texto, int largura);

// The text of a recordset column of the current row; "" for Null, Empty or
// a column the recordset lacks (index below 0).
QString TextoCampo(const ado::Recordset& rs, int indice);
// A value of a column that may hold Null or Empty: then SemValor, the number
// 0 and no date (a date field left blank).
bool SemValor(const QVariant& valor);
qint32 InteiroCampo(const QVariant& valor);
QDate DataCampo(const QVariant& valor);

// The writers whose one record carries both accounts of an entry write it
// once: a row whose entry code (Cd_Lanc) equals the row's before it is a
// further row of the same entry (the first row never is).
class MesmoLancamento {
public:
    explicit MesmoLancamento(const ado::Recordset& rs);
    // True for a further row of the entry before; call once per row, in order.
    bool operator()(const ado::Recordset& rs);

private:
    int coluna_;
    std::optional<qlonglong> anterior_;
};

// A fixed-column record: each field starts at its column (counted from 1), the
// gap up to it filled with blanks; a field longer than its room pushes the rest.
class RegistroFixo {
public:
    RegistroFixo& Em(int coluna, const QString& texto);
    // Blanks up to the record's width; the line with CR LF.
    QString Linha(int largura);

private:
    QString s_;
};

} // namespace kadrel::layouts
