#include "core/conexao.h"
#include "platform/texto.h"

#include <array>

namespace kadrel {

// The credentials in the INI file are scrambled by moving each character
// within the printable ASCII characters other than the blank and the two
// quotes, by an offset that depends on its position in a cycle of seven.
// Those characters never turn into a blank, a quote, a line break or the list
// separator "×", which the INI file would trim or split; any other character
// is kept as it is, so nothing is lost and the text keeps its length.
// The offsets and the alphabet are fixed forever: files and stored passwords
// hold texts scrambled with them.
namespace {

constexpr std::array<int, 7> Deslocamentos = {17, 5, 29, 11, 3, 23, 8};

// 0x21..0x7E without '"' (0x22) and '\'' (0x27): 92 characters.
constexpr int TamanhoAlfabeto = 92;

int posicaoNoAlfabeto(char16_t c)
{
    if (c < 0x21 || c > 0x7E || c == u'"' || c == u'\'')
        return -1;
    int p = c - 0x21;
    if (c > u'"')
        --p;
    if (c > u'\'')
        --p;
    return p;
}

char16_t caractereDoAlfabeto(int p)
{
    int c = p + 0x21;
    if (c >= u'"')
        ++c;
    if (c >= u'\'')
        ++c;
    return char16_t(c);
}

QString move(const QVariant& texto, int sentido)
{
    const QString t = TextoPadrao(texto);
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const int p = posicaoNoAlfabeto(t.at(i).unicode());
        if (p < 0) {
            r.append(t.at(i));
            continue;
        }
        const int d = Deslocamentos[size_t(i) % Deslocamentos.size()] * sentido;
        r.append(QChar(caractereDoAlfabeto(((p + d) % TamanhoAlfabeto + TamanhoAlfabeto) % TamanhoAlfabeto)));
    }
    return r;
}

} // namespace

QString CodificaTexto(const QVariant& Texto)
{
    return move(Texto, 1);
}

QString DecodificaTexto(const QVariant& Texto)
{
    return move(Texto, -1);
}

} // namespace kadrel
