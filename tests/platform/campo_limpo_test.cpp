#include "platform/campo_limpo.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

// Every character that breaks a line, hides itself or is a control becomes a
// blank; what a user can read stays, accents and the cp1252 signs included.
TEST(CampoLimpo, ControlsSeparatorsAndInvisibleMarksBecomeBlanks)
{
    const char16_t sujos[] = {0x00, 0x09, 0x0A,   0x0D,   0x1B,   0x1F,   0x7F,   0x80,   0x85,  0x90,
                              0x9B, 0x9F, 0x2028, 0x2029, 0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};
    for (char16_t c : sujos) {
        SCOPED_TRACE(int(c));
        EXPECT_TRUE(EhControle(c));
        EXPECT_EQ(CampoLimpo(u"A"_s + QChar(c) + u"B"_s), u"A B"_s);
    }
    // The direction marks and the soft hyphen a name drops stay in a field.
    const char16_t limpos[] = {0x20,   0x7E,   0xA0,   0xA9,   0xE7,   0x2026, 0x20AC, 0x200A, 0x200E,
                               0x2030, 0xFEFE, 0xFFFD, 0x00AD, 0x200F, 0x202A, 0x202E, 0x2066, 0x2069};
    for (char16_t c : limpos) {
        SCOPED_TRACE(int(c));
        EXPECT_FALSE(EhControle(c));
        const QString texto = u"A"_s + QChar(c) + u"B"_s;
        EXPECT_EQ(CampoLimpo(texto), texto);
    }
    EXPECT_EQ(CampoLimpo(u"Ação\u2028São João;x"_s, u";"), u"Ação São João x"_s);
}

TEST(CampoLimpo, SemCaracteresDeControleTiraOsInvisiveisEGuardaOResto)
{
    const struct {
        QString texto, esperado;
    } casos[] = {
        {u"VENDAS"_s, u"VENDAS"_s},
        {u"VENDAS\tMARCO"_s, u"VENDASMARCO"_s},
        {u"\x01"
         "A\x07"
         "B\x1b"
         "C\r\n"_s,
         u"ABC"_s},
        {u"A\x7f"
         "B"_s
             + QChar(0x80) + u"C"_s + QChar(0x9F),
         u"ABC"_s},
        {u"A"_s + QChar(0x2028) + u"B"_s + QChar(0x2029), u"AB"_s},
        {QChar(0xFEFF) + u"A"_s + QChar(0x200B) + QChar(0x200C) + QChar(0x200D) + u"B"_s + QChar(0x2060), u"AB"_s},
        // The direction marks and embeddings, and the soft hyphen.
        {QChar(0x200E) + u"VEN"_s + QChar(0xAD) + u"DAS"_s + QChar(0x200F) + QChar(0x202A) + QChar(0x202B)
             + QChar(0x202C) + QChar(0x202D) + QChar(0x202E) + u" MAIO"_s + QChar(0x2066) + QChar(0x2067)
             + QChar(0x2068) + QChar(0x2069),
         u"VENDAS MAIO"_s},
        {QChar(0x202F) + u"A"_s + QChar(0x2065) + QChar(0x206A),
         QChar(0x202F) + u"A"_s + QChar(0x2065) + QChar(0x206A)},
        // Letters, blanks and symbols around them stay, accents and the no-break space included.
        {u" Cenário  de março "_s + QChar(0xA0) + u"€"_s, u" Cenário  de março "_s + QChar(0xA0) + u"€"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SemCaracteresDeControle(c.texto), c.esperado) << c.texto.toStdString();
}

// One key for a name at every door: the invisible marks out, trimmed, and
// letter case (ligatures and sharp s included) ignored; nothing else.
TEST(CampoLimpo, ChaveDeNomeIgualaOQueNaoSeVeEAsMaiusculas)
{
    const struct {
        QString a, b;
        bool iguais;
    } casos[] = {
        {u"Valor"_s, u"VALOR"_s, true},
        {u"Valor"_s, u" Valor \t"_s, true},
        {u"Valor"_s, u"Va\u200Blor\uFEFF"_s, true},
        {u"Valor"_s, u"\u200FVa\u00ADlor\u202E"_s, true},
        {u"Filial"_s, u"\uFB01lial"_s, true},
        {u"Rua"_s, u"RUA\u00A0"_s, true},
        {u"Straße"_s, u"STRASSE"_s, true},
        {u"Ação"_s, u"AÇÃO"_s, true},
        {u"Ação"_s, u"Acao"_s, false},
        {u"Valor"_s, u"Va lor"_s, false},
        {u"Valor"_s, u"Valor2"_s, false},
        {u"\u200B\u00AD "_s, QString(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.b.toStdString());
        EXPECT_EQ(ChaveDeNome(c.a) == ChaveDeNome(c.b), c.iguais);
    }
}
