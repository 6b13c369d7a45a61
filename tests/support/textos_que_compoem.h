#pragma once
// Texts whose composition (NFC) crosses a field's edge, grows or shrinks the text, or yields a
// separator: what every writer of a file is tried with, each in a field and at each edge of a cut.
#include <QList>
#include <QString>

namespace kadrel::teste {

struct TextoQueCompoe {
    const char* nome;
    QString texto;
    qsizetype bytes; // what it takes in the file after a plain letter
};

inline const QList<TextoQueCompoe>& TextosQueCompoem()
{
    static const QList<TextoQueCompoe> textos = {
        {"a mark alone", QStringLiteral("\u0302"), 1},
        {"two marks", QStringLiteral("\u0302\u0301"), 2},
        {"a letter and its mark", QStringLiteral("e\u0301"), 1},
        {"a letter and its ring", QStringLiteral("A\u030A"), 1},
        {"U+0958, two characters composed", QStringLiteral("\u0958"), 1},
        {"U+095F", QStringLiteral("\u095F"), 1},
        {"U+037E, a semicolon composed", QStringLiteral("\u037E"), 1},
        {"U+0387, a middle dot composed", QStringLiteral("\u0387"), 1},
        {"U+212B, a letter composed", QStringLiteral("\u212B"), 1},
        {"Hangul L V T", QStringLiteral("\u1100\u1161\u11A8"), 1},
        {"Hangul L V", QStringLiteral("\u1100\u1161"), 1},
        {"Hangul V T", QStringLiteral("\u1161\u11A8"), 2},
    };
    return textos;
}

// A text of `tamanho` bytes in the file: `texto` (of `bytes`) at each of `posicoes` (counted in the
// file's bytes, from 0; one that would touch the one before is left out), `enchimento` between.
inline QString Espalhado(const QString& texto, qsizetype bytes, const QList<int>& posicoes, int tamanho,
                         QChar enchimento = u'x')
{
    QString r;
    qsizetype feitos = 0;
    for (const int p : posicoes) {
        if (p < feitos + (feitos > 0 ? 1 : 0) || p + bytes > tamanho)
            continue;
        r += QString(p - feitos, enchimento) + texto;
        feitos = p + bytes;
    }
    return r + QString(tamanho - feitos, enchimento);
}

} // namespace kadrel::teste
