#pragma once
#include <QString>
#include <QStringView>
#include <utility>

namespace kadrel {

// A text field as a file or a stored row takes it: every character of
// EhControle and every character of `separadores` (the layout's own
// delimiters) becomes a blank, so that no stored text splits a record or a
// line, shifts its fields or hides part of itself.
QString CampoLimpo(QString texto, QStringView separadores = {});

// A field's text made final as a Windows-1252 file takes it, before it is measured, cut or padded:
// composed first (U+037E is ";"), then each control and each of `separadores` a blank, then each
// character the code page lacks "?" (ComoWindows1252): one UTF-16 unit a byte of the file.
QString CampoWindows1252(const QString& texto, QStringView separadores = {});

// A name as the user meant it: without any character of EhInvisivelNoNome, which a paste brings along
// and nobody sees, but a control that is a blank (a tab, a line break) is a plain blank, and a joiner,
// a variation selector or a tag inside an emoji's sequence (a tag sequence closed by its cancel tag, a
// joiner between two emoji, a presentation selector after its emoji or keycap) stays, so the sequence
// stays whole; the key (ChaveDeNome) keeps them alike.
QString SemCaracteresDeControle(QString texto);

// Unicode's stream-safe limit: no more combining marks (non-starters) in a row in a name.
constexpr qsizetype MaximoMarcasSeguidas = 30;

// A name's compatibility form (its ligatures and compatibility letters undone, as the key has them) holds at
// most this many UTF-16 units for each code point a name may hold: a key then costs a bounded multiple
// of the name's limit (U+FDFA alone is 18 units).
constexpr qsizetype ExpansaoMaxima = 4;

// How a name stands against its bounds, before it is keyed.
enum class LimiteDoNome { Dentro, Longo, MarcasDemais, ExpandeDemais };

// A name checked against its bounds: at most `maximo` code points, no run of more than
// MaximoMarcasSeguidas combining marks (counted as the key's compatibility form counts them, over
// what the key keeps), and no more than `maximo` * ExpansaoMaxima units in compatibility form. Linear,
// and reads no more than the first `maximo` + 1 code points.
LimiteDoNome ConfereNome(QStringView nome, qsizetype maximo);

// The start of a name a message shows: at most `maximo` code points and no run of marks longer than the
// limit, where a reader's character ends, "…" after it when cut.
QString NomeCortado(const QString& nome, qsizetype maximo);

// The key that tells two names (of dimensions, facts, fields, scenarios, and
// the names a formula uses) apart everywhere, as identifiers that must not be
// confused are compared: without control, format and default-ignorable
// characters (a joiner, a selector or a tag inside an emoji's sequence is kept: two flags, a family and
// three people, are different names), in compatibility form (NFKC: a fullwidth or a ligature letter is
// its letters, a composed accent its decomposed one), fully case-folded (ß, ẞ
// and "SS" agree, the dotless ı stays itself), inner runs of blanks (a tab
// included) as one, trimmed. For comparing only: what is stored or shown keeps
// its own characters. Linear in the name: a run of marks past the stream-safe
// limit is broken (as Unicode's stream-safe format does) before it is
// normalised, so that no name costs more; the doors refuse such a name first.
QString ChaveDeNome(const QString& nome);

// The text in Unicode's normal form `forma`, as QString::normalized gives it, in time linear in the text and
// what it grows to: normalised a piece at a time, cut before a character that begins with a starter
// composing with nothing before it (where the pieces' forms joined are the whole's).
QString Normalizado(const QString& texto, QString::NormalizationForm forma);

// The normalisation's work, counted: for each piece Normalizado hands to Qt, its units times its units
// once normalised (Qt moves the rest of a piece for each character it expands or composes).
qint64& UnidadesNormalizadas();

// The names' work, counted: the code points ConfereNome read and the characters (UTF-16 units) ChaveDeNome
// worked on since the program started.
qint64& PontosDeNomes();

// The one list of characters a name does without: a control, a line or paragraph separator, a format
// character or a code point Unicode says to ignore when it cannot be shown.
bool EhInvisivelNoNome(char32_t c);

// The one list of characters that look blank in a name: the blanks of any width, a tab and the line
// breaks, the braille blank and the Hangul fillers (U+115F, U+1160, U+3164, U+FFA0). The key makes a blank
// of them (of a filler nothing, as between letters it shows nothing).
bool EhBrancoNoNome(char32_t c);

// Whether a name holds nothing but blank-looking (EhBrancoNoNome) and invisible (EhInvisivelNoNome)
// characters: the names whose key is empty. A name box takes such a name as nothing typed.
bool NomeEmBranco(QStringView nome);

// The name without the blank-looking characters (EhBrancoNoNome) at its ends.
QString SemBrancosNasPontas(const QString& texto);

// The combining marks in a row a message shows on one letter; the further ones are shown as codes.
constexpr qsizetype MarcasMostradas = 4;

// A name as a message shows it (alone or beside another): each character that
// shows nothing (or only a blank other than the plain one: a line break
// included) as its code, "<U+00AD>", and so each combining mark of a run past
// MarcasMostradas, which would pile up past its line; with `marcas`, combining
// marks and characters that are other characters in compatibility form too,
// for two names that look the same otherwise.
QString NomeComCodigos(const QString& nome, bool marcas = false);

// Two names a message shows side by side, the one that clashes and the one it clashes with: equal, each
// as NomeComCodigos shows it; different in any code point, with their marks and compatibility letters as
// codes too, and where they still read alike (a letter written composed and in its parts, as Hangul's
// syllables and letters), every character of the stretch where they differ as its code:
// "<U+AC00>" beside "<U+1100><U+1161>".
std::pair<QString, QString> NomesComCodigos(const QString& um, const QString& outro);

// The characters of a text as a limit counts them and as a database counts
// them: code points (a surrogate pair is one).
qsizetype ContaCaracteres(QStringView texto);

// The longest start of `texto` of at most `maximo` characters (code points)
// that ends where a reader's character ends: a letter keeps its accents, a
// flag its two halves.
QString CortaEmCaracteres(const QString& texto, qsizetype maximo);

// The characters no field keeps: the C0 controls, DEL and the C1 controls
// (U+0080 to U+009F: U+0085 breaks a line), the line and paragraph separators
// (U+2028, U+2029) and the invisible marks (U+200B to U+200D, U+2060, U+FEFF),
// which show nothing and make two equal-looking texts differ.
inline bool EhControle(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x200B && c <= 0x200D)
        || c == 0x2060 || c == 0xFEFF;
}

} // namespace kadrel
