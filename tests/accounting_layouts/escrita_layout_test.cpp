// The number texts the writers make from a grid cell: a money cell in the
// plain form the grid writes is read by its parts, any other text by the
// general reader, and both must give the same number.
#include "accounting_layouts/escrita_layout.h"

#include "platform/erro.h"
#include "platform/texto.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

struct Caso {
    QString celula;
    std::optional<double> valor; // the number the cell holds in the grid's plain form; none for other texts
    // NumeroSimples, DuasDecimais, PontoFixo, Positivo ("sim"/"não"); "erro" where the general reader refuses it.
    QString numero, duas, fixo, positivo;
};

QString Ou(const std::function<QString()>& f)
{
    try {
        return f();
    } catch (const Erro&) {
        return u"erro"_s;
    }
}

} // namespace

TEST(EscritaLayout, MoneyCellsReadTheSameByPartsAndByNumber)
{
    const Caso casos[] = {
        {u"1.234,56"_s, 1234.56, u"1234,56"_s, u"1234,56"_s, u" 1234.56"_s, u"sim"_s},
        {u"-1.234,50"_s, -1234.5, u"-1234,5"_s, u"1234,50"_s, u"-1234.5"_s, u"não"_s},
        {u"0,5"_s, 0.5, u"0,5"_s, u"0,50"_s, u" 0.5"_s, u"sim"_s},
        {u"12"_s, 12, u"12"_s, u"12,00"_s, u" 12"_s, u"sim"_s},
        {u"5,0"_s, 5, u"5"_s, u"5,00"_s, u" 5"_s, u"sim"_s},
        {u"-0,10"_s, -0.1, u"-0,1"_s, u"0,10"_s, u"-0.1"_s, u"não"_s},
        {u"1.000"_s, 1000, u"1000"_s, u"1000,00"_s, u" 1000"_s, u"sim"_s},
        {u"999.999.999.999,99"_s, 999999999999.99, u"999999999999,99"_s, u"999999999999,99"_s, u" 999999999999.99"_s,
         u"sim"_s},
        {u"1234567890123"_s, 1234567890123, u"1234567890123"_s, u"1234567890123,00"_s, u" 1234567890123"_s, u"sim"_s},
        // Zeros, and forms the parts leave to the number (too long, three
        // decimals, a leading zero): the same number either way.
        {u"0"_s, 0, u"0"_s, u"0,00"_s, u" 0"_s, u"não"_s},
        {u"-0"_s, 0, u"0"_s, u"0,00"_s, u" 0"_s, u"não"_s},
        {u"0,00"_s, 0, u"0"_s, u"0,00"_s, u" 0"_s, u"não"_s},
        {u"01"_s, 1, u"1"_s, u"1,00"_s, u" 1"_s, u"sim"_s},
        {u"00,5"_s, 0.5, u"0,5"_s, u"0,50"_s, u" 0.5"_s, u"sim"_s},
        {u"0,001"_s, 0.001, u"0,001"_s, u"0,00"_s, u" 0.001"_s, u"sim"_s},
        {u"1234,567"_s, 1234.567, u"1234,567"_s, u"1234,57"_s, u" 1234.567"_s, u"sim"_s},
        {u"12345678901234"_s, 12345678901234, u"12345678901234"_s, u"12345678901234,00"_s, u" 12345678901234"_s,
         u"sim"_s},
        // Not the grid's form: the general reader decides.
        {u""_s, {}, u"0"_s, u"0,00"_s, u" 0"_s, u"não"_s},
        {u"1.23"_s, {}, u"1,23"_s, u"1,23"_s, u" 1.23"_s, u"sim"_s},
        {u"1234.567"_s, {}, u"1234,567"_s, u"1234,57"_s, u" 1234.567"_s, u"sim"_s},
        {u"1,"_s, {}, u"1"_s, u"1,00"_s, u" 1"_s, u"sim"_s},
        {u",5"_s, {}, u"0,5"_s, u"0,50"_s, u" 0.5"_s, u"sim"_s},
        {u"-,5"_s, {}, u"-0,5"_s, u"0,50"_s, u"-0.5"_s, u"não"_s},
        {u"-"_s, {}, u"erro"_s, u"erro"_s, u"erro"_s, u"não"_s},
        {u"--1"_s, {}, u"erro"_s, u"erro"_s, u"erro"_s, u"não"_s},
        {u"+12"_s, {}, u"12"_s, u"12,00"_s, u" 12"_s, u"sim"_s},
        {u" 12"_s, {}, u"12"_s, u"12,00"_s, u" 12"_s, u"sim"_s},
        {u"12 "_s, {}, u"12"_s, u"12,00"_s, u" 12"_s, u"sim"_s},
        {u"1.2345"_s, {}, u"1,2345"_s, u"1,23"_s, u" 1.2345"_s, u"sim"_s},
        {u"1e3"_s, {}, u"1000"_s, u"1000,00"_s, u" 1000"_s, u"sim"_s},
        {u"\u0661\u0662"_s, {}, u"erro"_s, u"erro"_s, u"erro"_s, u"não"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.celula.toStdString());
        const QString numero = Ou([&] { return layout::NumeroSimples(c.celula); }),
                      duas = Ou([&] { return layout::DuasDecimais(c.celula); }),
                      fixo = Ou([&] { return layout::PontoFixo(c.celula); }),
                      positivo = Ou([&] { return layout::Positivo(c.celula) ? u"sim"_s : u"não"_s; });
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(duas, c.duas);
        EXPECT_EQ(fixo, c.fixo);
        EXPECT_EQ(positivo, c.positivo);
        // Read by its parts or as a number, a money cell gives one number.
        if (c.valor) {
            EXPECT_EQ(duas, layout::DuasDecimais(*c.valor));
            EXPECT_EQ(numero, TextoPadrao(*c.valor));
            EXPECT_EQ(positivo, *c.valor > 0 ? u"sim"_s : u"não"_s);
        }
    }
}

// Fixed fields are fitted and refused in the bytes the file holds: a character
// outside the basic plane is one ("?"), though two UTF-16 units.
TEST(EscritaLayout, FixedFieldsCountTheFilesBytes)
{
    const QString emoji = u"\U0001F600"_s;
    const struct {
        QString texto;
        QByteArray esquerda, direita, corta; // at 4 columns
        bool cabe;                           // in a field of 4
    } casos[] = {
        {u"AB"_s, "AB  ", "  AB", "AB  ", true},
        {emoji, "?   ", "   ?", "?   ", true},
        {emoji + emoji + u"Ç"_s + emoji, "??\xC7?", "??\xC7?", "??\xC7?", true},
        {emoji.repeated(5), "?????", "?????", "????", false},
        {u"A\U0001D400\U0001D401\U0001D402Z"_s, "A???Z", "A???Z", "A???", false},
    };
    const layout::CampoFixo campo{u"o campo"_s, 10, 4, u"Confira."_s};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(ParaWindows1252(layout::Esquerda(c.texto, 4)), c.esquerda);
        EXPECT_EQ(ParaWindows1252(layout::Direita(c.texto, 4)), c.direita);
        EXPECT_EQ(ParaWindows1252(layout::Corta(c.texto, 4)), c.corta);
        // What the writers measure on their results is what the file gets.
        EXPECT_EQ(layout::Corta(c.texto, 4).size(), 4);
        bool coube = true;
        try {
            layout::ConfereCampo(c.texto, campo, u"registro"_s, 1, u"EBS"_s);
        } catch (const layout::NaoCabe&) {
            coube = false;
        }
        EXPECT_EQ(coube, c.cabe);
    }
}
