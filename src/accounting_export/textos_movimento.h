#pragma once
// Texts of amounts as the accounting-movement form writes them, made without
// the general Format patterns: the grid and the files write one per line.
#include <QString>
#include <cmath>
#include <cstdlib>

namespace kadrel {

// Cents in the standard number format: "1.234,50", "-7,00"; with `agrupa`
// false the thousands are not separated ("1234,50").
inline QString TextoCentavos(long long centavos, bool agrupa = true)
{
    const long long a = std::llabs(centavos);
    QString inteiro = QString::number(a / 100);
    if (agrupa)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, u'.');
    return (centavos < 0 ? QStringLiteral("-") : QString()) + inteiro + u',' + QString::number(a % 100).rightJustified(2, u'0');
}

// A value in the standard format, rounded half away from zero as Format does.
inline QString TextoPadraoValor(double valor) { return TextoCentavos(std::llround(valor * 100)); }

} // namespace kadrel
