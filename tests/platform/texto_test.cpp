#include "platform/campo_limpo.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <gtest/gtest.h>
#include <limits>
#include "support/numero_do_erro.h"

using namespace Qt::StringLiterals;
using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::NumeroDoErro;

namespace {
QVariant nulo() { return QVariant(QMetaType::fromType<double>()); }
} // namespace

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString texto = DeWindows1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(ParaWindows1252(texto), todos);
}

TEST(Windows1252, MapsTheCodePagesCharacters)
{
    struct Caso {
        const char* bytes;
        QString texto;
    } casos[] = {
        {"srv1\xD7srv2", QStringLiteral("srv1×srv2")},
        {"\x80 \x8A \x9F", QStringLiteral("€ Š Ÿ")},
        {"A\xE7\xE3o", QStringLiteral("Ação")},
        {"\x81\x8D", QString(QChar(0x81)) + QChar(0x8D)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DeWindows1252(c.bytes), c.texto);
        EXPECT_EQ(ParaWindows1252(c.texto), QByteArray(c.bytes));
    }
    EXPECT_EQ(ParaWindows1252(QStringLiteral("a☃b\U0001F600c")), QByteArray("a?b?c"));
}

// A fixed field is measured in the bytes the file gets: a character outside the
// basic plane is two UTF-16 units and one byte ("?"); a cut never splits it.
TEST(Windows1252, FieldsAreMeasuredAndCutInTheFilesBytes)
{
    const QString alto = QString(QChar(0xD83D)), baixo = QString(QChar(0xDE00)); // the halves of U+1F600
    struct Caso {
        QString texto;
        qsizetype bytes;
        QString como; // ComoWindows1252
        QString tres; // CortaWindows1252(texto, 3)
    } casos[] = {
        {u"AÇÃO"_s, 4, u"AÇÃO"_s, u"AÇÃ"_s},
        {u"a☃b"_s, 3, u"a?b"_s, u"a☃b"_s},
        {u"\U0001F600\U0001F600\U0001F600"_s, 3, u"???"_s, u"\U0001F600\U0001F600\U0001F600"_s},
        {u"A\U0001D400\U0001D401\U0001D402Z"_s, 5, u"A???Z"_s, u"A\U0001D400\U0001D401"_s},
        {u"ab\U0001F600c"_s, 4, u"ab?c"_s, u"ab\U0001F600"_s},
        {alto + u"x"_s + baixo, 3, u"?x?"_s, alto + u"x"_s + baixo}, // lone halves: one byte each
        {baixo + alto, 2, u"??"_s, baixo + alto},
        {QString(), 0, QString(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(BytesWindows1252(c.texto), c.bytes);
        EXPECT_EQ(BytesWindows1252(c.texto), ParaWindows1252(c.texto).size());
        EXPECT_EQ(ComoWindows1252(c.texto), c.como);
        EXPECT_EQ(ParaWindows1252(ComoWindows1252(c.texto)), ParaWindows1252(c.texto));
        EXPECT_EQ(CortaWindows1252(c.texto, 3), c.tres);
        EXPECT_EQ(ParaWindows1252(CortaWindows1252(c.texto, 3)), ParaWindows1252(c.texto).left(3));
    }
}

// A letter stored as its base and a combining accent (as some systems store text)
// is composed before it becomes bytes: the code page's letter, one byte, one
// column; the sizes and cuts count the composed text. A mark that composes with
// nothing stays "?"; a character that composing would split stays as it is. The
// writer itself composes nothing: it is given each field made final.
TEST(Windows1252, ADecomposedAccentIsTheCodePagesLetter)
{
    struct Caso {
        QString texto;
        QByteArray bytes;
        QString como; // ComoWindows1252
        QString dois; // CortaWindows1252(texto, 2)
    } casos[] = {
        {u"Cafe\u0301"_s, "Caf\xE9", u"Café"_s, u"Ca"_s},
        {u"e\u0301e\u0300c\u0327"_s, "\xE9\xE8\xE7", u"éèç"_s, u"éè"_s},
        {u"A\u030AB"_s,
         "\xC5"
         "B",
         u"ÅB"_s, u"ÅB"_s},
        {u"\u212B"_s, "\xC5", u"Å"_s, u"Å"_s},          // the angstrom sign is the letter
        {u"x\u0301y"_s, "x?y", u"x?y"_s, u"x\u0301"_s}, // no "x" with an acute in the code page
        {u"\u1EC7"_s.normalized(QString::NormalizationForm_D), "?", u"?"_s, u"\u1EC7"_s},
        {u"a\u0344"_s, "\xE4?", u"ä?"_s, u"ä\u0301"_s},
        {u"\u0344"_s, "?", u"?"_s, u"\u0344"_s}, // composing would make it two marks
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(ParaWindows1252(c.texto), c.bytes);
        EXPECT_EQ(BytesWindows1252(c.texto), c.bytes.size());
        EXPECT_EQ(ComoWindows1252(c.texto), c.como);
        EXPECT_EQ(ComoWindows1252(c.texto).size(), c.bytes.size());
        EXPECT_EQ(CortaWindows1252(c.texto, 2), c.dois);
        EXPECT_EQ(ParaWindows1252(CortaWindows1252(c.texto, 2)), c.bytes.left(2));
        QByteArray acrescido("|");
        AcrescentaWindows1252(acrescido, ComoWindows1252(c.texto));
        EXPECT_EQ(acrescido, "|" + c.bytes);
        // Given as it stands, each character is its own byte: nothing composes with what is before it.
        EXPECT_EQ(CodificaWindows1252(c.texto).size(), ContaCaracteres(c.texto));
    }
}

// A long field of accents to compose (a history read from the database) costs work in proportion to
// its length, counted by the normaliser, not the square of it.
TEST(Windows1252, ComposingALongTextGrowsWithItsLength)
{
    const auto trabalho = [](qsizetype n) {
        const qint64 antes = UnidadesNormalizadas();
        EXPECT_EQ(ComoWindows1252(u"e\u0301"_s.repeated(n)), u"\u00E9"_s.repeated(n));
        return UnidadesNormalizadas() - antes;
    };
    const qint64 mil = trabalho(1000);
    EXPECT_GT(mil, 0);
    EXPECT_LE(trabalho(8000), 9 * mil);
}

// A field made final is its bytes: what composes inside it is composed before it is measured (U+037E
// is ";", the separator a blank), and nothing of it composes with the field before it, so a record
// of such fields has the sum of their sizes, written or composed again.
TEST(Windows1252, AFinalFieldIsItsBytesWhateverStandsBesideIt)
{
    struct Caso {
        QString texto;
        QString final; // CampoWindows1252(texto, u";")
    } casos[] = {
        {u"\u0302INICIO"_s, u"?INICIO"_s}, // a mark that starts the field
        {u"q\u0302"_s, u"q?"_s},           // a mark at the end of a cut
        {u"Cafe\u0301"_s, u"Café"_s},      // a mark that composes inside it
        {u"1\u0958"_s, u"1?"_s},           // composed it would be two characters
        {u"\u095F\u095E"_s, u"??"_s},
        {u"A\u037EB"_s, u"A B"_s}, // composed it is the separator
        {u"\u0387"_s, u"·"_s},
        {u"\u212B"_s, u"Å"_s},
        {u"\u1100\u1161\u11A8x"_s, u"?x"_s}, // Hangul letters L V T: one syllable
        {u"\u1161\u11A8"_s, u"??"_s},        // the V and T of a syllable begun before
        {u"a\r\n;b\u0085"_s, u"a   b "_s},
        {u"\U0001F600"_s, u"?"_s},
    };
    const QStringList antes = {QString(), u"H"_s, u"A"_s, u"\u1100"_s, u"e"_s, u"x\u0300"_s};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(CampoWindows1252(c.texto, u";"), c.final);
        for (const QString& a : antes) {
            const QString registro = CampoWindows1252(a, u";") + CampoWindows1252(c.texto, u";");
            EXPECT_EQ(CodificaWindows1252(registro).size(), registro.size());
            EXPECT_EQ(BytesWindows1252(registro), registro.size());
            EXPECT_EQ(ParaWindows1252(registro), CodificaWindows1252(registro));
            EXPECT_EQ(ComoWindows1252(registro), registro);
            EXPECT_FALSE(CodificaWindows1252(registro).contains(';'));
        }
    }
}

// Written without separators, every control character CampoLimpo blanks is a
// blank, the line and paragraph separators and U+0085 too, and "|".
TEST(Windows1252, WithoutSeparatorsEveryControlIsABlank)
{
    QByteArray r;
    AcrescentaWindows1252(r, u"a\rb\nc\td|e\u0085f\u2028g\u2029h\u200Bi\uFEFFj\u007Fx\u0301"_s, true);
    EXPECT_EQ(r, QByteArray("a b c d e f g h i j x?"));
}

TEST(TextoPadrao, NumbersAndDatesUnderTheBrazilianSettings)
{
    struct Caso {
        QVariant valor;
        QString esperado;
    } casos[] = {
        {0.1 + 0.2, QStringLiteral("0,3")},
        {12.5, QStringLiteral("12,5")},
        {10.0, QStringLiteral("10")},
        {-1234.75, QStringLiteral("-1234,75")},
        {2.0 / 3.0, QStringLiteral("0,666666666666667")},
        {-0.0, QStringLiteral("0")},
        {42, QStringLiteral("42")},
        {-7, QStringLiteral("-7")},
        {qlonglong(1234567890123456789), QStringLiteral("1234567890123456789")},
        {123456789012345.0, QStringLiteral("123456789012345")},
        {1234567890123456789.0, QStringLiteral("1,23456789012346E+18")},
        {1e15, QStringLiteral("1E+15")},
        {0.0001, QStringLiteral("0,0001")},
        {-0.05, QStringLiteral("-0,05")},
        {1e14, QStringLiteral("100000000000000")},
        {1200.0, QStringLiteral("1200")},
        {0.00001234, QStringLiteral("1,234E-05")},
        // A tie at the 15th digit goes up; a double just under a round
        // number, a product of money and a subnormal keep their rounding.
        {1000000000000005.0, QStringLiteral("1,00000000000001E+15")},
        {4816087326172085.0, QStringLiteral("4,81608732617209E+15")},
        {999.99999999999997, QStringLiteral("1000")},
        {123.45 * 17.0 / 100.0, QStringLiteral("20,9865")},
        // Rounded from the value itself, not from its shortest digits (…7345).
        {859466.47662673448, QStringLiteral("859466,476626734")},
        {5e-324, QStringLiteral("4,94065645841247E-324")},
        {0.1f, QStringLiteral("0,1")},
        {QVariant::fromValue(Decimal::DeTexto(QStringLiteral("1234.5000"))), QStringLiteral("1234,5")},
        {QVariant::fromValue(Decimal::DeTexto(QStringLiteral("-0.50"))), QStringLiteral("-0,5")},
        {QVariant::fromValue(Decimal::DeTexto(QStringLiteral("12345678901234567.89"))), QStringLiteral("12345678901234567,89")},
        {QDate(2024, 12, 31), QStringLiteral("31/12/2024")},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), QStringLiteral("31/12/2024")},
        {QDateTime(QDate(2024, 1, 5), QTime(14, 35, 20)), QStringLiteral("05/01/2024 14:35:20")},
        {QTime(8, 5, 0), QStringLiteral("08:05:00")},
        {true, QStringLiteral("Verdadeiro")},
        {false, QStringLiteral("Falso")},
        {QStringLiteral(" texto "), QStringLiteral(" texto ")},
        {QVariant(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        EXPECT_EQ(TextoPadrao(c.valor), c.esperado);
    }
    EXPECT_EQ(NumeroDoErro([] { TextoPadrao(nulo()); }), kadrel::erros::UsoInvalidoNull);
}

TEST(TextoFixo, PointAndLeadingBlank)
{
    EXPECT_EQ(TextoFixo(1234.5), QStringLiteral(" 1234.5"));
    EXPECT_EQ(TextoFixo(100), QStringLiteral(" 100"));
    EXPECT_EQ(TextoFixo(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(TextoFixo(0), QStringLiteral(" 0"));
}

TEST(Formata, DatePatterns)
{
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Caso {
        const char* padrao;
        const char* esperado;
    } casos[] = {
        {"dd/mm/yyyy", "05/03/2024"}, {"DD/MM/YYYY", "05/03/2024"}, {"ddmmyyyy", "05032024"},
        {"ddmmyy", "050324"},         {"dd/mm/yy", "05/03/24"},     {"yyyymmdd", "20240305"},
        {"yyyy-mm-dd", "2024-03-05"}, {"yyyy", "2024"},             {"HHMM", "1407"},
        {"hh:mm:ss", "14:07:09"},     {"hh.mm.ss", "14.07.09"},     {"dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {"mm/dd/yyyy hh:mm:ss", "03/05/2024 14:07:09"},             {"yyyy-mm-dd hh:mm:ss", "2024-03-05 14:07:09"},
        {"d/m/yyyy", "5/3/2024"},     {"Short Date", "05/03/2024"}, {"\"dia\" dd", "dia 05"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(Formata(momento, QString::fromUtf8(c.padrao)), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(Formata(QStringLiteral("31/12/2024"), QStringLiteral("ddmmyyyy")), QStringLiteral("31122024"));
    EXPECT_EQ(Formata(QStringLiteral("não é data"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("não é data"));
}

// A run of three names the weekday or the month in short, of four or more in full: one run, never two
// numbers ("dddd" is not the day twice), under a number read as a date too.
TEST(Formata, NomesDoDiaDaSemanaEDoMes)
{
    const QDateTime terca(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Caso {
        QVariant valor;
        const char16_t* padrao;
        const char16_t* esperado;
    } casos[] = {
        {terca, u"dddd, mmmm", u"Terça-feira, Março"},
        {terca, u"ddd dd/mmm/yyyy", u"Ter 05/Mar/2024"},
        {terca, u"DDDDD MMMMM", u"Terça-feira Março"},
        {terca, u"dddd hh:mm", u"Terça-feira 14:07"},
        {terca, u"mmm hh:mm", u"Mar 14:07"},
        {QDateTime(QDate(2024, 6, 9), QTime()), u"ddd/dddd mmm/mmmm", u"Dom/Domingo Jun/Junho"},
        {QDateTime(QDate(2024, 2, 10), QTime()), u"ddd mmm", u"Sáb Fev"},
        {0.0, u"dddd, mmmm", u"Sábado, Dezembro"}, // 30/12/1899
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.padrao).toStdString());
        EXPECT_EQ(Formata(c.valor, QString::fromUtf16(c.padrao)), QString::fromUtf16(c.esperado));
    }
    EXPECT_EQ(NomeDoMes(12), u"Dezembro"_s);
    EXPECT_EQ(NomeDoDiaDaSemana(2), u"Segunda-feira"_s);
}

TEST(Formata, NumberPatterns)
{
    struct Caso {
        QVariant valor;
        const char* padrao;
        const char* esperado;
    } casos[] = {
        {5, "00", "05"},
        {1234, "000", "1234"},
        {12, "0000", "0012"},
        {7, "0000000", "0000007"},
        {QStringLiteral("123"), "000000", "000123"},
        {QStringLiteral("abc"), "000", "abc"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0, "#,##0.00", "0,00"},
        {1234.5, "###,###,##0.00", "1.234,50"},
        {1234567, "###,###,##0", "1.234.567"},
        {0.5, "Standard", "0,50"},
        {0.005, "0.00", "0,01"},
        {1.005, "0.00", "1,01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {-0.001, "0.00", "0,00"},
        {9.3, "##0.00", "9,30"},
        {QVariant::fromValue(Decimal::DeTexto(QStringLiteral("9.3"))), "0.00", "9,30"},
        {1234.5, "#,####0.00;#,####0.00", "1.234,50"},
        {-1234.5, "#,####0.00;#,####0.00", "1.234,50"},
        {0, "0;(0);\"zero\"", "zero"},
        {-3, "0;(0)", "(3)"},
        {1.5, "0.0#", "1,5"},
        {1.25, "0.0#", "1,25"},
        {12, "##0.", "12,"},
        {0.256, "0.0%", "25,6%"},
        {0, "#", ""},
        {1.5, "", "1,5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.padrao) + " / " + c.esperado);
        EXPECT_EQ(Formata(c.valor, QString::fromUtf8(c.padrao)), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(Formata(nulo(), QStringLiteral("000")), QString());
}

TEST(Conversoes, TextToNumberUnderTheBrazilianSettings)
{
    struct Caso {
        QVariant valor;
        double esperado;
    } casos[] = {
        {QStringLiteral("1,5"), 1.5},
        {QStringLiteral("1.234,56"), 1234.56},
        {QStringLiteral("1.234.567"), 1234567},
        {QStringLiteral(" -2 "), -2},
        {QStringLiteral("9.3"), 9.3},
        {QStringLiteral("1,5E2"), 150},
        {QStringLiteral(",25"), 0.25},
        {true, -1},
        {QVariant(), 0},
        {QVariant::fromValue(Decimal::DeTexto(QStringLiteral("12.5"))), 12.5},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        EXPECT_DOUBLE_EQ(ParaDouble(c.valor), c.esperado);
        EXPECT_TRUE(EhNumerico(c.valor) || c.valor.typeId() == QMetaType::QDateTime);
    }
    for (const char* ruim : {"abc", "", "1,2,3", "1.23.4", "12a", "1..2"}) {
        SCOPED_TRACE(ruim);
        EXPECT_EQ(NumeroDoErro([&] { ParaDouble(QString::fromUtf8(ruim)); }), kadrel::erros::TipoIncompativel);
        EXPECT_FALSE(EhNumerico(QString::fromUtf8(ruim)));
    }
    EXPECT_EQ(NumeroDoErro([] { ParaDouble(nulo()); }), kadrel::erros::UsoInvalidoNull);
}

TEST(Conversoes, WholeNumbersRoundHalvesToEvenAndCheckTheirRange)
{
    struct Caso {
        QVariant valor;
        qint32 esperado;
    } casos[] = {
        {QStringLiteral("2,5"), 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {QStringLiteral("1.000"), 1000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        EXPECT_EQ(ParaLong(c.valor), c.esperado);
        EXPECT_EQ(ParaInteiro(c.valor), c.esperado);
    }
    EXPECT_EQ(ParaInteiro(32767.4), 32767);
    EXPECT_EQ(NumeroDoErro([] { ParaInteiro(32767.5); }), kadrel::erros::Estouro);
    EXPECT_EQ(NumeroDoErro([] { ParaLong(QStringLiteral("3000000000")); }), kadrel::erros::Estouro);
    EXPECT_EQ(NumeroDoErro([] { ParaLong(QStringLiteral("x")); }), kadrel::erros::TipoIncompativel);
}

TEST(Conversoes, ValReadsTheLeadingNumber)
{
    struct Caso {
        const char* texto;
        double esperado;
    } casos[] = {
        {"1,5", 1}, {" 12 34abc", 1234}, {"-3.25", -3.25}, {"1.5e2", 150}, {"&HFF", 255}, {"abc", 0}, {"", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(ValorNumerico(QString::fromUtf8(c.texto)), c.esperado);
    }
}

TEST(Conversoes, DatesAreReadDayFirst)
{
    struct Caso {
        const char* texto;
        QDateTime esperado; // invalid: not a date
    } casos[] = {
        {"31/12/2024", QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
        {"5/1/24", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"31-12-1999", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"2024-12-31", QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
        {"03/2024", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"31/12/2024 14:35", QDateTime(QDate(2024, 12, 31), QTime(14, 35))},
        {"14:35:20", QDateTime(DataZero(), QTime(14, 35, 20))},
        {"31/02/2024", {}},
        {"  /  /    ", {}},
        {"abc", {}},
        {"1.5", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto lida = LeData(QString::fromUtf8(c.texto));
        EXPECT_EQ(lida.value_or(QDateTime()), c.esperado);
        EXPECT_EQ(EhData(QString::fromUtf8(c.texto)), c.esperado.isValid());
    }
    EXPECT_EQ(NumeroDoErro([] { ParaData(QStringLiteral("abc")); }), kadrel::erros::TipoIncompativel);
    EXPECT_EQ(ParaData(45292.5), QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
}

// Exact numbers of a recordset in their default text, and back to a double.
TEST(TextoPadrao, DecimaisEInteirosDoBanco)
{
    struct Caso {
        const char* decimal;
        const char* texto;
    };
    const Caso casos[] = {{"12.50", "12,5"}, {"-0.50", "-0,5"}, {"0.00", "0"}, {"-0.00", "0"}, {"100", "100"},
                          {"1234567890123.45", "1234567890123,45"}, {"0.010", "0,01"}, {"-7.000", "-7"}};
    for (const Caso& c : casos) {
        const QVariant v = QVariant::fromValue(kadrel::Decimal::DeTexto(QString::fromLatin1(c.decimal)));
        EXPECT_EQ(kadrel::TextoPadrao(v), QString::fromLatin1(c.texto)) << c.decimal;
        EXPECT_EQ(kadrel::ParaDouble(v), QString::fromLatin1(c.decimal).toDouble()) << c.decimal;
    }
    EXPECT_EQ(kadrel::TextoPadrao(QVariant(qlonglong(-9007199254740993LL))), QStringLiteral("-9007199254740993"));
    EXPECT_EQ(kadrel::TextoPadrao(QVariant(0)), QStringLiteral("0"));
}

// A double that is no number (the infinities, NaN) and a number no date holds
// show empty, as a division by zero leaves a cell, under every pattern; CDate
// refuses them with error 6 instead of converting them to an integer.
TEST(Formata, ValoresSemNumeroOuSemDataFicamVazios)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        QVariant valor;
        const char* padrao;
        const char* esperado;
    } casos[] = {
        {inf, "", ""},
        {-inf, "", ""},
        {nan, "", ""},
        {inf, "#,##0.00", ""},
        {-inf, "0.00%", ""},
        {nan, "#,##0.00", ""},
        {float(inf), "0", ""},
        {inf, "General Number", ""},
        {inf, "dd/mm/yyyy hh:mm", ""},
        {nan, "dd/mm/yyyy hh:mm", ""},
        {1e308, "dd/mm/yyyy hh:mm", ""},
        {-1e308, "dd/mm/yyyy hh:mm", ""},
        {1e15, "dd/mm/yyyy hh:mm", ""},
        {2958466.0, "dd/mm/yyyy", ""}, // 01/01/10000
        {-657435.0, "dd/mm/yyyy", ""}, // 31/12/99
        {QVariant::fromValue(Decimal::DeTexto(QString(400, u'9'))), "dd/mm/yyyy", ""},
        {2958465.5, "dd/mm/yyyy hh:mm", "31/12/9999 12:00"},
        {-657434.0, "dd/mm/yyyy hh:mm", "01/01/0100 00:00"},
        {45292.75, "dd/mm/yyyy hh:mm", "01/01/2024 18:00"},
        {1e15, "#,##0", "1.000.000.000.000.000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString() + " / " + c.padrao);
        EXPECT_EQ(Formata(c.valor, QString::fromUtf8(c.padrao)), QString::fromUtf8(c.esperado));
    }
    for (const double v : {inf, -inf, nan}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TextoPadrao(v), QString());
        EXPECT_EQ(TextoNumero(v), QString());
        EXPECT_EQ(TextoFixo(v), QString());
    }
    for (const double v : {inf, -inf, nan, 1e308, 1e15, 2958466.0, -657435.0}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(NumeroDoErro([&] { ParaData(v); }), kadrel::erros::Estouro);
    }
    EXPECT_EQ(ParaData(2958465.0), QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
    EXPECT_TRUE(EhPadraoData(u"dd/mm/yyyy hh:mm"_s));
    EXPECT_TRUE(EhPadraoData(u"Short Date"_s));
    for (const char* p : {"", "#,##0.00", "General Date", "General Number", "0.00%"})
        EXPECT_FALSE(EhPadraoData(QString::fromUtf8(p))) << p;
}

// A long NUMERIC past any integer, asked for as one (a QVariant conversion),
// gives the integer's nearest end rather than a cast out of range.
TEST(TextoPadrao, DecimalAlemDeQualquerInteiro)
{
    const QVariant grande = QVariant::fromValue(Decimal::DeTexto(QString(30, u'9')));
    const QVariant negativo = QVariant::fromValue(Decimal::DeTexto(u"-"_s + QString(30, u'9')));
    EXPECT_EQ(grande.toLongLong(), std::numeric_limits<qlonglong>::max());
    EXPECT_EQ(negativo.toLongLong(), std::numeric_limits<qlonglong>::min());
    EXPECT_EQ(grande.toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(negativo.toInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(QVariant::fromValue(Decimal::DeTexto(u"-12.75"_s)).toLongLong(), -12);
    EXPECT_EQ(QVariant::fromValue(Decimal::DeTexto(u"2147483647.5"_s)).toInt(), std::numeric_limits<int>::max());
}
