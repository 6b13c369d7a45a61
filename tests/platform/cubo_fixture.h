#pragma once
// A small sales recordset with known sums for the pivot engine's tests:
//   FILIAL PROD DATA        VALOR QTDE
//   F1     A    29/02/2024  10    1     (Thursday, leap day)
//   F1     B    31/12/2024  20    2     (Tuesday, end of year)
//   F2     A    01/01/2025  5     3     (Wednesday, new year)
//   F2     A    03/03/2024  7     1     (Sunday)
//   F2     B    02/03/2024  Null  4     (Saturday)
#include "platform/ado.h"
#include "platform/cubo/cubo.h"
#include "platform/valor.h"

#include <QDate>
#include <string>

namespace kadrel::teste {

inline ado::Recordset VendasCubo()
{
    const auto dec = [](const char* t) { return QVariant::fromValue(Decimal::DeTexto(QString::fromLatin1(t))); };
    return ado::Recordset::DeLinhas(
        {{QStringLiteral("FILIAL"), ado::adVarChar}, {QStringLiteral("PROD"), ado::adVarChar},
         {QStringLiteral("DATA"), ado::adDBTimeStamp}, {QStringLiteral("VALOR"), ado::adNumeric},
         {QStringLiteral("QTDE"), ado::adInteger}},
        {{QStringLiteral("F1"), QStringLiteral("A"), QDate(2024, 2, 29), dec("10.00"), 1},
         {QStringLiteral("F1"), QStringLiteral("B"), QDate(2024, 12, 31), dec("20.00"), 2},
         {QStringLiteral("F2"), QStringLiteral("A"), QDate(2025, 1, 1), dec("5.00"), 3},
         {QStringLiteral("F2"), QStringLiteral("A"), QDate(2024, 3, 3), dec("7.00"), 1},
         {QStringLiteral("F2"), QStringLiteral("B"), QDate(2024, 3, 2), Nulo(), 4}});
}

// FILIAL on the rows, PROD on the columns, facts Valor (sum of VALOR) and Qtde.
inline void MontaCuboVendas(cubo::Cubo& c, ado::Recordset& rs)
{
    c.AdicionaDimensao(QStringLiteral("Filial"), QStringLiteral("FILIAL"), 0, cubo::NasLinhas);
    c.AdicionaDimensao(QStringLiteral("Produto"), QStringLiteral("PROD"), 0, cubo::NasColunas);
    c.AdicionaCampoFonte(QStringLiteral("VALOR"));
    c.AdicionaCampoFonte(QStringLiteral("QTDE"));
    c.AdicionaFato(QStringLiteral("Valor"), QStringLiteral("VALOR"), 1);
    c.AdicionaFato(QStringLiteral("Qtde"), QStringLiteral("QTDE"), 1);
    c.Vincula(rs);
}

// The grid as text: cells by "|", rows by "\n"; covered cells as "~".
inline std::string TextoGrade(const cubo::Grade& g)
{
    QString t;
    for (int l = 0; l < g.Linhas; ++l) {
        for (int c = 0; c < g.Colunas; ++c) {
            const cubo::CelulaGrade& x = g.Celula(l, c);
            if (c)
                t += QLatin1Char('|');
            t += (x.Linhas == 0 && x.Colunas == 0) ? QStringLiteral("~") : x.Texto;
        }
        t += QLatin1Char('\n');
    }
    return t.toStdString();
}

} // namespace kadrel::teste
