#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/valor.h"

// Text conversions as the original runtime made them on a Brazilian Windows:
// the ANSI code page (Windows-1252), the default text of numbers and dates,
// Format patterns and text-to-number conversions. The regional settings are
// fixed here (decimal comma, "." grouping, dates "dd/mm/yyyy"); the machine's
// locale is never consulted.

namespace kadrel {


// ---- Windows-1252 -------------------------------------------------------
// Every byte maps to one character and back (the five bytes the code page
// leaves undefined map to the C1 control of the same number). Characters the
// code page lacks are written as "?". A text is composed (NFC) before it is
// measured, so that a letter stored as its base and a combining accent ("e" and
// U+0301) is the one character the code page has ("é"); every size below counts
// the composed text.
QString DeWindows1252(const QByteArray& bytes);
// A whole text (a line of settings, a password), composed and encoded.
QByteArray ParaWindows1252(const QString& texto);
// `texto` encoded as given, a byte a character, nothing composed: the fields of a record are made final
// (ComoWindows1252, CampoWindows1252) before they are measured, and the writer changes none of them.
// `semSeparadores` writes "|" and the control characters (EhControle) as blanks, as CampoLimpo(texto, u"|") does.
void AcrescentaWindows1252(QByteArray& destino, QStringView texto, bool semSeparadores = false);
// The same as a new array: a record's or a block's text, its fields final, on its way to the file.
QByteArray CodificaWindows1252(QStringView texto);
// The same written at `saida`, which has room for texto.size() bytes; returns the end.
char* EscreveWindows1252(char* saida, QStringView texto, bool semSeparadores = false);
// What a fixed-width field is measured in: the bytes `texto` takes in Windows-1252, one a character
// (a code point: a character outside the basic plane is one byte, "?", though two UTF-16 units).
qsizetype BytesWindows1252(QStringView texto);
// `texto` as its Windows-1252 bytes read back, one UTF-16 unit a byte: composed, and each character
// the code page lacks the "?" the file gets. Sizes, cuts and padding of the result count the file's bytes,
// and nothing in it composes with what stands beside it: text made of such pieces is written as it stands.
QString ComoWindows1252(const QString& texto);
// The longest start of `texto` (composed) that takes at most `bytes` bytes in Windows-1252; a surrogate
// pair is never split.
QString CortaWindows1252(const QString& texto, qsizetype bytes);
// `texto` composed as the file takes it (no longer than it is); the same text when it already is.
QString Composto(const QString& texto);

// Null and Empty: see platform/valor.h (EhNulo, EhVazio). Exact NUMERIC values
// travel as Decimal and print as numbers ("-1234.5000" gives "-1234,5").

// ---- Default text (CStr) ------------------------------------------------
// Numbers with the decimal comma, no grouping, no trailing zeros, at most 15
// significant digits for a double (7 for a float), scientific form from 1E+15
// and below 1E-04; dates "dd/mm/yyyy", plus " hh:mm:ss" when the time is not
// midnight; booleans "Verdadeiro"/"Falso"; Empty "". Null raises error 94.
// A double that is no number (NaN, the infinities) gives "", as Str() does.
QString TextoPadrao(const QVariant& valor);
QString TextoNumero(double valor);
// An exact number's default text: "1234,5", "-0,5", "3".
QString TextoDecimal(const Decimal& valor);

// Trim: blanks removed at both ends (tabs and line breaks stay).
QString SemBrancos(const QString& texto);

// Str(): the locale-independent text of a number: a leading blank for zero
// and positive numbers, a point as decimal separator, no trailing zeros.
QString TextoFixo(double valor);

// ---- Names of dates ------------------------------------------------------
// The month's name (1 January .. 12 December) and the weekday's (1 Sunday .. 7 Saturday), in Portuguese,
// as the date formats and the cube's date levels show them: "Março", "Segunda-feira".
QString NomeDoMes(int mes);
QString NomeDoDiaDaSemana(int dia);

// ---- Format -------------------------------------------------------------
// Number patterns: "0" and "#" digit places, "." decimal separator, ","
// grouping, "%" percent, up to three sections "positive;negative;zero",
// literal text in quotes or after "\"; named "Standard", "Fixed", "Percent",
// "General Number". Date patterns: d dd m mm (minutes after an hour or before
// seconds) yy yyyy y h hh n nn s ss, ddd mmm (the weekday's and the month's
// names in three letters: "Seg", "Mar") and dddd mmmm (in full), "/" and ":"
// as they stand; named "Short Date", "Long Time", "General Date". Rounding is half away from zero.
// A text is formatted as the number or date it holds, otherwise returned as
// it is; Null and Empty give "", and so do a double that is no number (NaN,
// the infinities) and, under a date pattern, a number no date holds.
QString Formata(const QVariant& valor, const QString& padrao);
// Whether Formata shows a number as a date under `padrao` (named patterns included).
bool EhPadraoData(const QString& padrao);
// Steps taken over number formats' items by Formata in this thread so far: tests
// read it to guard that formatting grows with the format's length.
qint64 PassosDeFormato();

// ---- Text to number and date ---------------------------------------------
// CDbl, CLng, CInt: a text is read under the Brazilian settings ("1,5",
// "1.234,5"); a text that is not a number raises error 13, Null error 94, a
// value out of range error 6. CLng and CInt round halves to even.
double ParaDouble(const QVariant& valor);
qint32 ParaLong(const QVariant& valor);
qint16 ParaInteiro(const QVariant& valor);

// Val(): the leading number of a text, point as decimal separator, blanks
// ignored, 0 when the text does not begin with one.
double ValorNumerico(const QString& texto);

// IsNumeric.
bool EhNumerico(const QVariant& valor);

// A date text read day first ("31/12/2024", "31/12/24", "31-12-2024",
// "2024-12-31", "03/2024" for the first of the month, an optional time
// "14:35[:20]"); nothing when the text is not a date.
std::optional<QDateTime> LeData(const QString& texto);

// CDate and IsDate. A number is a day count from 30/12/1899 as the runtime
// keeps dates; a time alone sits on that day. CDate raises error 13, and
// error 6 for a number outside 01/01/100 .. 31/12/9999 (NaN included).
QDateTime ParaData(const QVariant& valor);
bool EhData(const QVariant& valor);

// The runtime's day zero.
QDate DataZero();

// The texts of values that repeat down a long list (its dates): a text value
// is converted once and its text handed out again; other values each time.
class TextosRepetidos {
public:
    template <class Converte>
    QString operator()(const QVariant& valor, const Converte& converte)
    {
        if (valor.typeId() != QMetaType::QString)
            return converte(valor);
        auto it = textos_.constFind(valor.toString());
        if (it == textos_.constEnd())
            it = textos_.insert(valor.toString(), converte(valor));
        return *it;
    }

private:
    QHash<QString, QString> textos_;
};

} // namespace kadrel

