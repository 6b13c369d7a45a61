#include "platform/campo_limpo.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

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
        // Letters, blanks and symbols around them stay, accents and the no-break space included.
        {u" Cenário  de março "_s + QChar(0xA0) + u"€"_s, u" Cenário  de março "_s + QChar(0xA0) + u"€"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SemCaracteresDeControle(c.texto), c.esperado) << c.texto.toStdString();
}
