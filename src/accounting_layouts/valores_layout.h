#pragma once
// Values as the layout files write them.
#include "platform/ado.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QList>
#include <vector>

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
// The same for a value read before.
QString TextoDe(const QVariant& valor);
// A value of a column that may hold Null or Empty: then SemValor, the number
// 0 and no date (a date field left blank).
bool SemValor(const QVariant& valor);
qint32 InteiroCampo(const QVariant& valor);
QDate DataCampo(const QVariant& valor);

// The records of the writers whose one record carries both accounts of an
// entry. The rows of an entry share its code (Cd_Lanc) and come one after the
// other. An entry is written once, from its first row; but one whose one debit
// row is met by several credit rows adding up to it (a payment less its
// discount) is written once per credit row, with the debit side (the debit
// account, the cost centre) of its debit row, so that each account's balance
// comes out. Without Cd_Lanc every row is an entry; without TP_TRANSA no entry
// is split.
class RegistrosLancamento {
public:
    // Reads the rows once (the recordset is left at its first row);
    // `colunasDebito` are the columns a record takes from the entry's debit row.
    RegistrosLancamento(ado::Recordset& rs, QList<int> colunasDebito);
    // Whether the current row writes a record.
    bool Escreve(const ado::Recordset& rs) const;
    // The value of a debit-side column for the current row's record.
    QVariant Debito(const ado::Recordset& rs, int coluna) const;

private:
    long linha(const ado::Recordset& rs) const { return rs.AbsolutePosition() - 1; }

    QList<int> colunas_;
    std::vector<bool> escreve_;
    std::vector<int> debito_;        // per row: index into debitos_, -1 for the row's own
    QList<QList<QVariant>> debitos_; // the debit rows' values of colunas_
};

// A fixed-column record: each field starts at its column (counted from 1), the
// gap up to it filled with blanks; a field longer than its room pushes the rest.
// Columns count the bytes the file holds (ComoWindows1252).
class RegistroFixo {
public:
    RegistroFixo& Em(int coluna, const QString& texto);
    // Blanks up to the record's width; the line (through CampoLimpo) with CR LF.
    QString Linha(int largura);

private:
    QString s_;
};

} // namespace kadrel::layouts
