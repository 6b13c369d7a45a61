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
#include <limits>
#include <string>

namespace kadrel::teste {

// "a" and `n` combining marks, two kinds in turn (U+0301, U+0316), as a message shows them: the marks
// past the first four as codes.
inline QString LetraComMarcasMostrada(qsizetype n)
{
    QString r = QStringLiteral("a");
    for (qsizetype i = 0; i < n; ++i)
        r += i < 4  ? QString(QChar(i % 2 ? 0x316 : 0x301))
            : i % 2 ? QStringLiteral("<U+0316>")
                    : QStringLiteral("<U+0301>");
    return r;
}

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

// A caller's double column whose values are no number to show:
//   F1 +inf and 2, F2 -inf, F3 +inf and -inf (a NaN sum), F4 NaN, F5 4; QTDE 1 a row.
inline ado::Recordset ValoresNaoFinitos()
{
    const double inf = std::numeric_limits<double>::infinity();
    return ado::Recordset::DeLinhas({{QStringLiteral("FILIAL"), ado::adVarChar},
                                     {QStringLiteral("VALOR"), ado::adDouble},
                                     {QStringLiteral("QTDE"), ado::adInteger}},
                                    {{QStringLiteral("F1"), inf, 1},
                                     {QStringLiteral("F1"), 2.0, 1},
                                     {QStringLiteral("F2"), -inf, 1},
                                     {QStringLiteral("F3"), inf, 1},
                                     {QStringLiteral("F3"), -inf, 1},
                                     {QStringLiteral("F4"), std::numeric_limits<double>::quiet_NaN(), 1},
                                     {QStringLiteral("F5"), 4.0, 1}});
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
