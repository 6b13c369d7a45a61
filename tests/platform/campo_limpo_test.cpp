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
        // A control that is a blank (a tab, a line break) is a plain blank.
        {u"VENDAS\tMARCO"_s, u"VENDAS MARCO"_s},
        {u"\x01"
         "A\x07"
         "B\x1b"
         "C\r\n"_s,
         u"ABC  "_s},
        {u"A\x7f"
         "B"_s
             + QChar(0x80) + u"C"_s + QChar(0x9F),
         u"ABC"_s},
        {u"A"_s + QChar(0x2028) + u"B"_s + QChar(0x2029), u"A B "_s},
        {QChar(0xFEFF) + u"A"_s + QChar(0x200B) + QChar(0x200C) + QChar(0x200D) + u"B"_s + QChar(0x2060), u"AB"_s},
        // The direction marks and embeddings, and the soft hyphen.
        {QChar(0x200E) + u"VEN"_s + QChar(0xAD) + u"DAS"_s + QChar(0x200F) + QChar(0x202A) + QChar(0x202B)
             + QChar(0x202C) + QChar(0x202D) + QChar(0x202E) + u" MAIO"_s + QChar(0x2066) + QChar(0x2067)
             + QChar(0x2068) + QChar(0x2069),
         u"VENDAS MAIO"_s},
        // One list with the key's: the deprecated format characters and the unassigned ones of their
        // block go too.
        {QChar(0x202F) + u"A"_s + QChar(0x2065) + QChar(0x206A), QChar(0x202F) + u"A"_s},
        // The rest of the one list of invisible characters: fillers, the grapheme joiner, a stray selector.
        {u"A\u034FB\u3164C\u180ED\uFE0F"_s, u"ABCD"_s},
        // An emoji's sequence stays whole: its joiners, selectors and tags; one family, one flag.
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s},
        {u"\u2764\uFE0F\u200D\U0001F525 X"_s, u"\u2764\uFE0F\u200D\U0001F525 X"_s},
        {u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"_s,
         u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"_s},
        // Letters, blanks and symbols around them stay, accents and the no-break space included.
        {u" Cenário  de março "_s + QChar(0xA0) + u"€"_s, u" Cenário  de março "_s + QChar(0xA0) + u"€"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SemCaracteresDeControle(c.texto), c.esperado) << c.texto.toStdString();
}

// One key for a name at every door, as identifiers that must not be confused
// are compared: invisible characters out, compatibility form, full case
// folding, blanks as one; accents and other letters still tell names apart.
TEST(CampoLimpo, ChaveDeNomeIgualaOQueNaoSeVeEAsMaiusculas)
{
    const auto tag = [](const char* texto) {
        QString r;
        for (const char* p = texto; *p; ++p)
            r += QString::fromUcs4(std::u32string(1, char32_t(0xE0000 + *p)).data(), 1);
        return r;
    };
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
        // Sharp s, capital and small, and its letters.
        {u"MA\u1E9EA"_s, u"maßa"_s, true},
        {u"MA\u1E9EA"_s, u"MASSA"_s, true},
        {u"\u1E9E"_s, u"ss"_s, true},
        // Format characters and default-ignorable code points.
        {u"Val\u061Cor"_s, u"Valor"_s, true},
        {u"Val\u034For"_s, u"Valor"_s, true},
        {u"Valor\uFE0F"_s, u"Valor"_s, true},
        {u"V\u2061a\u2062l\u2063o\u2064r"_s, u"Valor"_s, true},
        {u"Val\u180Eor"_s, u"Valor"_s, true},
        {u"Valor"_s + tag("br") + QString::fromUcs4(U"\U000E007F", 1), u"Valor"_s, true},
        {u"Va\u3164lor\uFFA0"_s, u"Valor"_s, true},
        {u"Va"_s + QString::fromUcs4(U"\U0001BCA0", 1) + u"lor"_s + QString::fromUcs4(U"\U000E0100", 1), u"Valor"_s,
         true},
        {u"\u0600Valor"_s, u"Valor"_s, true},
        // One letter in two forms, fullwidth and compatibility letters.
        {u"A\u00E7\u00E3o"_s, u"Ac\u0327a\u0303o"_s, true},
        {u"\uFF36\uFF21\uFF2C"_s, u"VAL"_s, true},
        {u"Valor\u2460"_s, u"Valor1"_s, true},
        {u"\u1F88"_s, u"\u1F08\u0399"_s, true},
        {u"\u0130"_s, u"i\u0307"_s, true},
        // A tab or a line break inside is a blank.
        {u"A\tB"_s, u"A B"_s, true},
        {u"A\u2028B"_s, u"a b"_s, true},
        // Blanks: any width, the braille blank, runs inside as one.
        {u"Valor  Bruto"_s, u"Valor Bruto"_s, true},
        {u"Valor\u2800Bruto"_s, u"Valor Bruto"_s, true},
        {u"Valor\u3000\u2003 Bruto\u2800"_s, u"valor bruto"_s, true},
        {u"\u2800Valor"_s, u"Valor"_s, true},
        // What still tells names apart.
        {u"Ação"_s, u"Acao"_s, false},
        {u"Valor"_s, u"Va lor"_s, false},
        {u"Valor"_s, u"Valor2"_s, false},
        {u"\u0130"_s, u"I"_s, false},
        {u"Val\u00F3r"_s, u"Valor"_s, false},
        // Full case folding keeps the dotless i itself.
        {u"S\u0131ra"_s, u"Sira"_s, false},
        {u"S\u0131ra"_s, u"SIRA"_s, false},
        {u"S\u0131ra"_s, u"s\u0131RA"_s, true},
        {u"A\tB"_s, u"AB"_s, false},
        {u"\u200B\u00AD "_s, QString(), true},
        {u"\u2800\u034F\uFE0F"_s + tag("x"), QString(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(ChaveDeNome(c.a) == ChaveDeNome(c.b), c.iguais)
            << ChaveDeNome(c.a).toStdString() << " / " << ChaveDeNome(c.b).toStdString();
        // The key is a fixed point: a key's key is itself.
        EXPECT_EQ(ChaveDeNome(ChaveDeNome(c.a)), ChaveDeNome(c.a));
    }
}

// An emoji's sequence is one character: its joiners, selectors and tags are kept in the key, so two
// flags, a family and its three people, the rainbow flag and a white flag beside a rainbow are different
// names; standing alone (after a letter, unclosed, at the end) they show nothing and the key drops them.
TEST(CampoLimpo, ChaveDeNomeGuardaAsSequenciasDeEmoji)
{
    const QString escocia = u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"_s;
    const QString gales = u"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F"_s;
    const QString preta = u"\U0001F3F4"_s;
    const QString familia = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    const QString pessoas = u"\U0001F468\U0001F469\U0001F467"_s;
    const QString arcoIris = u"\U0001F3F3\uFE0F\u200D\U0001F308"_s;
    const QString brancaEArco = u"\U0001F3F3\U0001F308"_s;
    const struct {
        QString a, b;
        bool iguais;
    } casos[] = {
        {escocia + u" vendas"_s, gales + u" vendas"_s, false},
        {escocia, preta, false},
        {gales, preta, false},
        {familia, pessoas, false},
        {arcoIris, brancaEArco, false},
        {u"\U0001F3F3\u200D\U0001F308"_s, brancaEArco, false},
        // A keycap and a presentation selector.
        {u"1\uFE0F\u20E3"_s, u"1\u20E3"_s, false},
        {u"\u2764\uFE0F"_s, u"\u2764"_s, false},
        // The same sequence in other letters' case and blanks is the same name.
        {escocia + u"  Vendas"_s, escocia + u" VENDAS"_s, true},
        {familia + u" a"_s, familia + u" A"_s, true},
        // Alone, they are nothing.
        {u"Valor\u200D"_s, u"Valor"_s, true},
        {u"Va\u200Dlor"_s, u"Valor"_s, true},
        {u"\U0001F468\u200DValor"_s, u"\U0001F468Valor"_s, true},
        {u"\U0001F468\u200D"_s, u"\U0001F468"_s, true},
        {u"A\uFE0F"_s, u"A"_s, true},
        // After a character with no emoji form (Unicode's Emoji property), or a keycap's base with no keycap.
        {u"\u00B0\uFE0F"_s, u"\u00B0"_s, true},
        {u"\u00D7\uFE0F"_s, u"\u00D7"_s, true},
        {u"\u2192\uFE0F"_s, u"\u2192"_s, true},
        {u"*\uFE0E"_s, u"*"_s, true},
        {u"1\uFE0F"_s, u"1"_s, true},
        {u"1\u200D\U0001F600"_s, u"1\U0001F600"_s, true},
        {u"\u2211\u200D\u2211"_s, u"\u2211\u2211"_s, true},
        // Signs that have one keep it.
        {u"\u2194\uFE0F"_s, u"\u2194"_s, false},
        {u"\u00A9\uFE0F"_s, u"\u00A9"_s, false},
        {u"#\uFE0F\u20E3"_s, u"#\u20E3"_s, false},
        {preta + u"\U000E0067\U000E0062"_s, preta, true},
        {u"Valor\U000E0067\U000E007F"_s, u"Valor"_s, true},
        {u"\U000E007F"_s + familia, familia, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(NomeComCodigos(c.a).toStdString() + " / " + NomeComCodigos(c.b).toStdString());
        EXPECT_EQ(ChaveDeNome(c.a) == ChaveDeNome(c.b), c.iguais);
        EXPECT_EQ(ChaveDeNome(ChaveDeNome(c.a)), ChaveDeNome(c.a));
        // What the key keeps, a pasted name keeps too.
        EXPECT_EQ(ChaveDeNome(SemCaracteresDeControle(c.a)), ChaveDeNome(c.a));
    }
}

// One list of blank-looking characters: a name of them alone is blank for a name box as for the key, and
// they go from a name's ends.
TEST(CampoLimpo, NomeDeBrancosAparentesEEmBranco)
{
    for (const QString& nome : {u""_s, u" "_s, u"\u2800"_s, u"\u2800\u2800"_s, u"\u3164"_s, u"\u115F\u1160"_s,
                                u"\uFFA0"_s, u"\u3000\t\u00A0"_s, u"\u200B\u2800\u00AD"_s, u"\u2028\u2029\u0085"_s}) {
        SCOPED_TRACE(NomeComCodigos(nome).toStdString());
        EXPECT_TRUE(NomeEmBranco(nome));
        EXPECT_TRUE(ChaveDeNome(nome).isEmpty());
        EXPECT_TRUE(SemBrancosNasPontas(SemCaracteresDeControle(nome)).isEmpty());
    }
    for (const QString& nome : {u"a"_s, u"\u2800a"_s, u"\u3164\uAC00"_s, u"\U0001F468"_s, u"\u20E3"_s}) {
        SCOPED_TRACE(NomeComCodigos(nome).toStdString());
        EXPECT_FALSE(NomeEmBranco(nome));
        EXPECT_FALSE(ChaveDeNome(nome).isEmpty());
    }
    for (char32_t c : {U' ', U'\t', U'\u2800', U'\u3164', U'\u115F', U'\u1160', U'\uFFA0', U'\u3000', U'\u00A0'})
        EXPECT_TRUE(EhBrancoNoNome(c)) << uint(c);
    for (char32_t c : {U'a', U'\u200B', U'\u00AD', U'\uAC00'})
        EXPECT_FALSE(EhBrancoNoNome(c)) << uint(c);
    EXPECT_EQ(SemBrancosNasPontas(u"\u2800 Vendas\u2800maio \u3164"_s), u"Vendas\u2800maio"_s);
    EXPECT_EQ(SemBrancosNasPontas(u"Vendas"_s), u"Vendas"_s);
}

// Two names that clash, side by side: where they differ in code points, what reads alike shows as codes.
TEST(CampoLimpo, NomesComCodigosMostraOndeDiferem)
{
    const struct {
        QString um, outro, mostradoUm, mostradoOutro;
    } casos[] = {
        {u"\uAC00"_s, u"\u1100\u1161"_s, u"<U+AC00>"_s, u"<U+1100><U+1161>"_s},
        {u"x\uAC00y"_s, u"x\u1100\u1161y"_s, u"x<U+AC00>y"_s, u"x<U+1100><U+1161>y"_s},
        {u"\uFF36\uFF41\uFF4C\uFF4F\uFF52"_s, u"Valor"_s, u"<U+FF36><U+FF41><U+FF4C><U+FF4F><U+FF52>"_s, u"Valor"_s},
        {u"\u212Aey"_s, u"Key"_s, u"<U+212A>ey"_s, u"Key"_s},
        {u"\u212B"_s, u"\u00C5"_s, u"<U+212B>"_s, u"\u00C5"_s},
        {u"Ac\u0327a\u0303o"_s, u"A\u00E7\u00E3o"_s, u"Ac<U+0327>a<U+0303>o"_s, u"A\u00E7\u00E3o"_s},
        {u"Valor"_s, u"VALOR"_s, u"Valor"_s, u"VALOR"_s},
        {u"Va\u00ADlor"_s, u"Valor"_s, u"Va<U+00AD>lor"_s, u"Valor"_s},
        {u"A\u00E7\u00E3o"_s, u"A\u00E7\u00E3o"_s, u"A\u00E7\u00E3o"_s, u"A\u00E7\u00E3o"_s},
    };
    for (const auto& c : casos) {
        const auto [um, outro] = NomesComCodigos(c.um, c.outro);
        EXPECT_EQ(um, c.mostradoUm) << c.um.toStdString();
        EXPECT_EQ(outro, c.mostradoOutro) << c.outro.toStdString();
    }
}

// A message shows what tells two names apart: what shows nothing as its code,
// and, asked, the marks and compatibility letters too.
TEST(CampoLimpo, NomeComCodigosMostraOQueNaoSeVe)
{
    const struct {
        QString nome;
        bool marcas;
        QString mostrado;
    } casos[] = {
        {u"Valor"_s, false, u"Valor"_s},
        {u"Val\u00ADor"_s, false, u"Val<U+00AD>or"_s},
        {u"ven\u061Cdas"_s, false, u"ven<U+061C>das"_s},
        {u"Valor Bruto\u00A0"_s, false, u"Valor Bruto<U+00A0>"_s},
        {u"A\tB\u2800"_s, false, u"A<U+0009>B<U+2800>"_s},
        {u"Valor"_s + QString::fromUcs4(U"\U000E0062", 1), false, u"Valor<U+E0062>"_s},
        {u"Ação"_s, false, u"Ação"_s},
        {u"Ac\u0327a\u0303o"_s, false, u"Ac\u0327a\u0303o"_s},
        {u"Ac\u0327a\u0303o"_s, true, u"Ac<U+0327>a<U+0303>o"_s},
        {u"A\u00E7\u00E3o"_s, true, u"A\u00E7\u00E3o"_s},
        {u"\uFF36AL"_s, true, u"<U+FF36>AL"_s},
        {QString::fromUcs4(U"\U0001F600", 1), true, QString::fromUcs4(U"\U0001F600", 1)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeComCodigos(c.nome, c.marcas), c.mostrado) << c.nome.toStdString();
}

// No name gives a message lines of its own, nor piles marks up past its line: every line break is a
// code, and so is each mark of a run past the few a letter carries.
TEST(CampoLimpo, NomeComCodigosMostraQuebrasEMarcasDemaisComoCodigos)
{
    const struct {
        QString nome;
        QString mostrado;
    } casos[] = {
        {u"a\nb\rc\u000Bd\u000Ce\u0085f\u2028g\u2029h"_s,
         u"a<U+000A>b<U+000D>c<U+000B>d<U+000C>e<U+0085>f<U+2028>g<U+2029>h"_s},
        {u"x"_s + QString(3, QChar(0x2028)) + u"y"_s, u"x<U+2028><U+2028><U+2028>y"_s},
        {u"a"_s + QString(4, QChar(0x0301)), u"a"_s + QString(4, QChar(0x0301))},
        {u"a"_s + QString(6, QChar(0x0301)) + u"b\u0301"_s,
         u"a"_s + QString(4, QChar(0x0301)) + u"<U+0301><U+0301>b\u0301"_s},
        {u"a"_s + QString(31, QChar(0x0301)), u"a"_s + QString(4, QChar(0x0301)) + u"<U+0301>"_s.repeated(27)},
        // An emoji's sequence shows whole; a joiner elsewhere is a code.
        {QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467 a\u200Db", 9),
         QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467 a", 7) + u"<U+200D>b"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeComCodigos(c.nome), c.mostrado) << c.nome.toStdString();
}

// Limits count code points; a cut ends where a reader's character ends.
TEST(CampoLimpo, CaracteresContadosPorPontoECortadosInteiros)
{
    const QString riso = QString::fromUcs4(U"\U0001F600", 1);
    const QString bandeira = QString::fromUcs4(U"\U0001F1E7\U0001F1F7", 2);
    const QString e = u"e\u0301"_s;
    EXPECT_EQ(ContaCaracteres(u"Ação"_s), 4);
    EXPECT_EQ(ContaCaracteres(riso.repeated(10)), 10);
    EXPECT_EQ(ContaCaracteres(bandeira), 2);
    EXPECT_EQ(ContaCaracteres(e), 2);
    const struct {
        QString texto;
        int maximo;
        QString cortado;
    } casos[] = {
        {u"abc"_s, 3, u"abc"_s},
        {u"abcd"_s, 3, u"abc"_s},
        {riso.repeated(120), 100, riso.repeated(100)},
        {u"a"_s.repeated(99) + riso, 100, u"a"_s.repeated(99) + riso},
        {u"a"_s.repeated(99) + bandeira, 100, u"a"_s.repeated(99)},
        {u"a"_s.repeated(98) + bandeira + u"b"_s, 100, u"a"_s.repeated(98) + bandeira},
        {u"a"_s.repeated(99) + e, 100, u"a"_s.repeated(99)},
        {u"a"_s.repeated(98) + e + u"x"_s, 100, u"a"_s.repeated(98) + e},
        {u"a"_s + u"\u0301"_s.repeated(200), 100, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.size());
        EXPECT_EQ(CortaEmCaracteres(c.texto, c.maximo), c.cortado);
    }
}

namespace {

QString Marcas(qsizetype n)
{
    QString r;
    for (qsizetype i = 0; i < n; ++i)
        r += QChar(i % 2 ? 0x316 : 0x301);
    return r;
}

} // namespace

// A name is bounded before it is keyed: its length in code points, and a run of combining marks no
// longer than Unicode's stream-safe 30, counted in compatibility form over what the key keeps.
TEST(CampoLimpo, ConfereNomePeloTamanhoEPelasMarcasSeguidas)
{
    const QString riso = QString::fromUcs4(U"\U0001F600", 1);
    const struct {
        const char* caso;
        QString nome;
        qsizetype maximo;
        LimiteDoNome esperado;
    } casos[] = {
        {"curto", u"Valor"_s, 1000, LimiteDoNome::Dentro},
        {"no limite", u"a"_s.repeated(1000), 1000, LimiteDoNome::Dentro},
        {"além do limite", u"a"_s.repeated(1001), 1000, LimiteDoNome::Longo},
        {"pares substitutos contam um", riso.repeated(100), 100, LimiteDoNome::Dentro},
        {"30 marcas", u"a"_s + Marcas(30), 1000, LimiteDoNome::Dentro},
        {"31 marcas", u"a"_s + Marcas(31), 1000, LimiteDoNome::MarcasDemais},
        {"30 marcas, letra, 30 marcas", u"a"_s + Marcas(30) + u"b"_s + Marcas(30), 1000, LimiteDoNome::Dentro},
        {"branco entre as marcas", u"a"_s + Marcas(30) + u"\t"_s + Marcas(30), 1000, LimiteDoNome::Dentro},
        // A composed letter brings its accent; a compatibility diaeresis is a blank and its mark.
        {"letra composta e 30 marcas", u"\u00E1"_s + Marcas(30), 1000, LimiteDoNome::MarcasDemais},
        {"diérese e 30 marcas", u"\u00A8"_s + Marcas(30), 1000, LimiteDoNome::MarcasDemais},
        {"marca que são duas", u"a\u0344"_s + Marcas(29), 1000, LimiteDoNome::MarcasDemais},
        // What the key drops joins the runs around it.
        {"marcas em torno de uma junção invisível", u"a"_s + Marcas(20) + u"\u034F"_s + Marcas(20), 1000,
         LimiteDoNome::MarcasDemais},
        {"32.000 marcas", u"a"_s + Marcas(32000), 1000, LimiteDoNome::MarcasDemais},
        // U+FDFA is 18 units in compatibility form: 222 make 3,996, 223 pass the 4,000 of 1,000 characters.
        {"222 U+FDFA", u"\uFDFA"_s.repeated(222), 1000, LimiteDoNome::Dentro},
        {"223 U+FDFA", u"\uFDFA"_s.repeated(223), 1000, LimiteDoNome::ExpandeDemais},
        {"1.000 ligaduras de três letras", u"\uFB03"_s.repeated(1000), 1000, LimiteDoNome::Dentro},
        {"1.000 sílabas coreanas", u"\uD4DB"_s.repeated(1000), 1000, LimiteDoNome::Dentro},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(ConfereNome(c.nome, c.maximo), c.esperado);
    }
}

// The bounds are read, not worked out: a name of 32,000 marks costs its first 32 code points, and a
// long name the limit's; the key's own work is its name's length.
TEST(CampoLimpo, ConfereNomeLeSoOQueOLimiteAlcanca)
{
    const auto custo = [](auto&& f) {
        const qint64 antes = PontosDeNomes();
        f();
        return PontosDeNomes() - antes;
    };
    const QString marcas = u"a"_s + Marcas(32000);
    EXPECT_LE(custo([&] { ConfereNome(marcas, 1000); }), 32);
    EXPECT_LE(custo([&] { ConfereNome(u"a"_s.repeated(100000), 1000); }), 1001);
    EXPECT_EQ(custo([&] { ChaveDeNome(u"Ação"_s); }), 4);
}

// The key's work is linear whatever the name: a run past the stream-safe limit is broken (a grapheme
// joiner after each 30 marks, as Unicode's stream-safe format does) before it is normalised, so each
// piece is reordered alone; such names never reach a key from a door.
TEST(CampoLimpo, ChaveDeMarcasSemFimEmPedacosDeTrinta)
{
    const qsizetype n = 16000;
    QString pedacos = u"a"_s;
    for (qsizetype i = 0; i < n; i += MaximoMarcasSeguidas)
        pedacos += Marcas(std::min<qsizetype>(MaximoMarcasSeguidas, n - i)) + QChar(0x34F);
    const QString esperada = pedacos.normalized(QString::NormalizationForm_KC).remove(QChar(0x34F));
    EXPECT_EQ(ChaveDeNome(u"a"_s + Marcas(n)), esperada);
    // Within the limit the key is the one it always was.
    EXPECT_EQ(ChaveDeNome(u"a"_s + Marcas(30)), (u"a"_s + Marcas(30)).normalized(QString::NormalizationForm_KC));
}

// A text is normalised a piece at a time where the pieces' forms joined are the whole's: what Qt moves
// grows with the text (eight times the text, no more than nine times the work), and the form is the one
// the whole text has, across pieces cut anywhere the rule allows: before a starter that composes with
// nothing before it, never before a vowel sign or a Hangul vowel or final that composes with the letter
// before it, nor inside a run of marks that reorders.
TEST(CampoLimpo, NormalizadoEmPedacosLinearEIgualAoTodo)
{
    const auto trabalho = [](qsizetype n) {
        const qint64 antes = UnidadesNormalizadas();
        EXPECT_EQ(Normalizado(u"\uFDFA"_s.repeated(n), QString::NormalizationForm_KC).size(), 18 * n);
        return UnidadesNormalizadas() - antes;
    };
    EXPECT_LE(trabalho(8000), 9 * trabalho(1000));
    const auto chave = [](qsizetype n) {
        const qint64 antes = UnidadesNormalizadas();
        ChaveDeNome(u"\uFDFA"_s.repeated(n));
        return UnidadesNormalizadas() - antes;
    };
    EXPECT_LE(chave(8000), 9 * chave(1000));
    // Pieces that compose across what would be a cut, repeated past a piece's length.
    const QString pedacos[] = {
        u"\u1100\u1161\u11A8"_s,         // Hangul letters, a syllable of three
        u"\uAC00\u11A8"_s,               // a syllable and its final
        u"\u0B47\u0B3E\u0B47\u0B57"_s,   // Oriya vowel signs that compose with the one before
        u"\u0DD9\u0DCF\u0DDF"_s,         // Sinhala, three that compose to one
        u"e\u0301\u0323\u0302a\u0308"_s, // marks to reorder and compose
        u"\u0344\u0F73\u0F75\u0F81"_s,   // marks that decompose to marks
        u"\uFDFA\uFB03\u1E9B\u0323"_s,   // compatibility forms; a long s with its dot below
        u"\u00C5\u212B\u0041\u030A"_s,   // one letter three ways
        // Outside the basic plane, and two letters after it: Qt composes nothing with the character right
        // after one such (a Hangul syllable, a letter and its accent stay apart), in a piece or whole.
        u"\U0001D15E\U0001D165\U000110ABxy"_s,
    };
    for (QString um : pedacos) {
        SCOPED_TRACE(um.toStdString());
        for (const QString& outro : pedacos)
            um += outro;
        const QString texto = um.repeated(100);
        for (const auto forma : {QString::NormalizationForm_C, QString::NormalizationForm_KC,
                                 QString::NormalizationForm_D, QString::NormalizationForm_KD})
            EXPECT_EQ(Normalizado(texto, forma), texto.normalized(forma));
        // Cut at every length a piece may end at.
        for (qsizetype inicio = 1; inicio < 24; ++inicio)
            EXPECT_EQ(Normalizado(texto.mid(inicio), QString::NormalizationForm_KC),
                      texto.mid(inicio).normalized(QString::NormalizationForm_KC));
    }
}

// A message shows at most the limit of a name, where a reader's character ends, and never a run of
// marks past the limit.
TEST(CampoLimpo, NomeCortadoParaAMensagem)
{
    const QString marcas = u"a"_s + Marcas(32000);
    const QString cortado = NomeCortado(marcas, 40);
    EXPECT_EQ(cortado, u"a"_s + Marcas(30) + u"…"_s);
    EXPECT_EQ(NomeCortado(u"Valor"_s, 40), u"Valor"_s);
    EXPECT_EQ(NomeCortado(u"a"_s.repeated(50), 40), u"a"_s.repeated(40) + u"…"_s);
    EXPECT_EQ(NomeCortado(u"a"_s.repeated(39) + u"e\u0301"_s, 40), u"a"_s.repeated(39) + u"…"_s);
    EXPECT_EQ(NomeCortado(u"xy"_s + marcas, 40), u"xy…"_s);
}
