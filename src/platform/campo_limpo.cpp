#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace kadrel {

QString CampoLimpo(QString texto, QStringView separadores)
{
    const auto suja = [separadores](QChar c) { return EhControle(c.unicode()) || separadores.contains(c); };
    const qsizetype n = texto.size();
    qsizetype i = 0;
    // A clean text (nearly every one) is handed back without a copy.
    for (const QChar* d = texto.constData(); i < n && !suja(d[i]);)
        ++i;
    if (i == n)
        return texto;
    for (QChar* d = texto.data(); i < n; ++i)
        if (suja(d[i]))
            d[i] = u' ';
    return texto;
}

QString CampoWindows1252(const QString& texto, QStringView separadores)
{
    return ComoWindows1252(CampoLimpo(Composto(texto), separadores));
}

namespace {

// Calls `f` with each code point of `s`; a lone surrogate is one of its own.
template <typename F>
void CadaPonto(QStringView s, F&& f)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        f(c);
    }
}

void Acrescenta(QString& r, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        r += QChar(QChar::highSurrogate(c));
        r += QChar(QChar::lowSurrogate(c));
    } else {
        r += QChar(char16_t(c));
    }
}

// A code point as a message shows it: "<U+00AD>".
QString Codigo(char32_t c)
{
    return u"<U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'>';
}

// The Hangul fillers: blank where they stand alone, nothing between letters.
bool EhPreenchimento(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

// What a code point is to a name's key: a blank (any width, a tab, the braille blank), nothing at all
// (what shows nothing, a filler) or itself.
enum class Papel { Proprio, Branco, Nada };

Papel PapelDoPonto(char32_t c)
{
    if (EhBrancoNoNome(c))
        return EhPreenchimento(c) ? Papel::Nada : Papel::Branco;
    return EhInvisivelNoNome(c) ? Papel::Nada : Papel::Proprio;
}

Papel PapelNoNome(char32_t c)
{
    // The basic plane's looked up once: a key reads every character of what its name expands to.
    static const std::vector<Papel> plano = [] {
        std::vector<Papel> r(0x10000);
        for (char32_t p = 0; p < 0x10000; ++p)
            r[p] = PapelDoPonto(p);
        return r;
    }();
    return c < 0x10000 ? plano[c] : PapelDoPonto(c);
}

// Joiners, variation selectors and tags: inside an emoji's sequence they are part of its character.
bool EhDeSequencia(char32_t c)
{
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0xE0100 && c <= 0xE01EF);
}

// The characters that have an emoji form: Unicode's Emoji property (emoji-data.txt of Unicode 15.0, as ICU 72
// has it), first and last of each run. Neither Qt nor what the program links gives it.
constexpr std::pair<char32_t, char32_t> FaixasDeEmoji[] = {
    {0x0023, 0x0023},   {0x002A, 0x002A},   {0x0030, 0x0039},   {0x00A9, 0x00A9},   {0x00AE, 0x00AE},
    {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},
    {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},
    {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},   {0x25B6, 0x25B6},   {0x25C0, 0x25C0},
    {0x25FB, 0x25FE},   {0x2600, 0x2604},   {0x260E, 0x260E},   {0x2611, 0x2611},   {0x2614, 0x2615},
    {0x2618, 0x2618},   {0x261D, 0x261D},   {0x2620, 0x2620},   {0x2622, 0x2623},   {0x2626, 0x2626},
    {0x262A, 0x262A},   {0x262E, 0x262F},   {0x2638, 0x263A},   {0x2640, 0x2640},   {0x2642, 0x2642},
    {0x2648, 0x2653},   {0x265F, 0x2660},   {0x2663, 0x2663},   {0x2665, 0x2666},   {0x2668, 0x2668},
    {0x267B, 0x267B},   {0x267E, 0x267F},   {0x2692, 0x2697},   {0x2699, 0x2699},   {0x269B, 0x269C},
    {0x26A0, 0x26A1},   {0x26A7, 0x26A7},   {0x26AA, 0x26AB},   {0x26B0, 0x26B1},   {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},   {0x26C8, 0x26C8},   {0x26CE, 0x26CF},   {0x26D1, 0x26D1},   {0x26D3, 0x26D4},
    {0x26E9, 0x26EA},   {0x26F0, 0x26F5},   {0x26F7, 0x26FA},   {0x26FD, 0x26FD},   {0x2702, 0x2702},
    {0x2705, 0x2705},   {0x2708, 0x270D},   {0x270F, 0x270F},   {0x2712, 0x2712},   {0x2714, 0x2714},
    {0x2716, 0x2716},   {0x271D, 0x271D},   {0x2721, 0x2721},   {0x2728, 0x2728},   {0x2733, 0x2734},
    {0x2744, 0x2744},   {0x2747, 0x2747},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2763, 0x2764},   {0x2795, 0x2797},   {0x27A1, 0x27A1},   {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F202}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F321}, {0x1F324, 0x1F393}, {0x1F396, 0x1F397},
    {0x1F399, 0x1F39B}, {0x1F39E, 0x1F3F0}, {0x1F3F3, 0x1F3F5}, {0x1F3F7, 0x1F4FD}, {0x1F4FF, 0x1F53D},
    {0x1F549, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F56F, 0x1F570}, {0x1F573, 0x1F57A}, {0x1F587, 0x1F587},
    {0x1F58A, 0x1F58D}, {0x1F590, 0x1F590}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A5}, {0x1F5A8, 0x1F5A8},
    {0x1F5B1, 0x1F5B2}, {0x1F5BC, 0x1F5BC}, {0x1F5C2, 0x1F5C4}, {0x1F5D1, 0x1F5D3}, {0x1F5DC, 0x1F5DE},
    {0x1F5E1, 0x1F5E1}, {0x1F5E3, 0x1F5E3}, {0x1F5E8, 0x1F5E8}, {0x1F5EF, 0x1F5EF}, {0x1F5F3, 0x1F5F3},
    {0x1F5FA, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CB, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6E5},
    {0x1F6E9, 0x1F6E9}, {0x1F6EB, 0x1F6EC}, {0x1F6F0, 0x1F6F0}, {0x1F6F3, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8}};

// What an emoji's sequence starts from: a character with an emoji form (a pictograph, its skin tone, an
// arrow or a sign that has one, a keycap's base).
bool EhBaseDeEmoji(char32_t c)
{
    const auto faixa = std::upper_bound(std::begin(FaixasDeEmoji), std::end(FaixasDeEmoji), c,
                                        [](char32_t ponto, const auto& f) { return ponto < f.first; });
    return faixa != std::begin(FaixasDeEmoji) && c <= std::prev(faixa)->second;
}

// A keycap's base, an emoji only before the keycap (U+20E3).
bool EhBaseDeTecla(char32_t c)
{
    return c == u'#' || c == u'*' || (c >= u'0' && c <= u'9');
}

// For each code point of `p`, whether it is a joiner, a variation selector or a tag that stands inside an
// emoji's sequence as Unicode's emoji sequences have them: a presentation selector right after its emoji (a
// keycap's base only before its keycap), a tag run closed by its cancel tag after its base, a joiner between
// two emoji. Where
// they stand alone they show nothing and are dropped. Linear: a tag run is looked over once.
std::vector<bool> DentroDeSequencia(const std::vector<char32_t>& p)
{
    const size_t n = p.size();
    std::vector<bool> r(n, false);
    bool emEmoji = false; // the code point before ends an emoji's element
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (c == 0xFE0E || c == 0xFE0F) {
            r[i] = emEmoji && EhBaseDeEmoji(p[i - 1])
                && (!EhBaseDeTecla(p[i - 1]) || (i + 1 < n && p[i + 1] == 0x20E3));
            emEmoji = r[i];
        } else if (c >= 0xE0020 && c <= 0xE007E) {
            size_t fim = i;
            while (fim < n && p[fim] >= 0xE0020 && p[fim] <= 0xE007E)
                ++fim;
            const bool fecha = emEmoji && fim < n && p[fim] == 0xE007F;
            if (fecha)
                std::fill(r.begin() + std::ptrdiff_t(i), r.begin() + std::ptrdiff_t(fim) + 1, true);
            // Unclosed, the code point after the run is looked at on its own.
            i = fecha ? fim : fim - 1;
            emEmoji = fecha;
        } else if (c == 0x200D) {
            r[i] = emEmoji && !EhBaseDeTecla(p[i - 1]) && i + 1 < n && p[i + 1] >= 0x80 && EhBaseDeEmoji(p[i + 1]);
            emEmoji = false;
        } else if (EhDeSequencia(c) || PapelNoNome(c) != Papel::Proprio) {
            emEmoji = false;
        } else {
            // An emoji, or a mark on it (a keycap's enclosing square).
            emEmoji = EhBaseDeEmoji(c) || (emEmoji && QChar::isMark(c));
        }
    }
    return r;
}

// Calls `f` with each code point of `s` and what it is to the name: a joiner, selector or tag inside an
// emoji's sequence is itself.
template <typename F>
void CadaPapel(QStringView s, F&& f)
{
    bool sequencia = false;
    CadaPonto(s, [&](char32_t c) { sequencia = sequencia || EhDeSequencia(c); });
    if (!sequencia) {
        CadaPonto(s, [&](char32_t c) { f(c, PapelNoNome(c)); });
        return;
    }
    std::vector<char32_t> pontos;
    pontos.reserve(size_t(s.size()));
    CadaPonto(s, [&](char32_t c) { pontos.push_back(c); });
    const std::vector<bool> dentro = DentroDeSequencia(pontos);
    for (size_t i = 0; i < pontos.size(); ++i)
        f(pontos[i], dentro[i] ? Papel::Proprio : PapelNoNome(pontos[i]));
}

// Without what shows nothing, each run of blanks one plain blank, trimmed.
QString SoOVisivel(QStringView s)
{
    QString r;
    r.reserve(s.size());
    bool branco = false;
    CadaPapel(s, [&](char32_t c, Papel papel) {
        // A tab or a line break is a blank, not an invisible character.
        if (papel == Papel::Branco) {
            branco = !r.isEmpty();
            return;
        }
        if (papel == Papel::Nada)
            return;
        if (branco)
            r += u' ';
        branco = false;
        Acrescenta(r, c);
    });
    return r;
}


// The combining marks (non-starters) of a code point's compatibility decomposition: those before its
// first starter, those after its last, and whether it is marks only (then `antes` counts them all).
// `unidades` counts the decomposition's UTF-16 units.
struct Marcas {
    int antes = 0, depois = 0;
    bool todas = false;
    int unidades = 1;
};

Marcas MarcasDe(char32_t c)
{
    if (c < 0xA0)
        return {};
    if (QChar::decompositionTag(c) == QChar::NoDecomposition) {
        const bool marca = QChar::combiningClass(c) != 0;
        return {int(marca), int(marca), marca, QChar::requiresSurrogates(c) ? 2 : 1};
    }
    // Decompositions are short and nest a few levels at most.
    Marcas r{0, 0, true, 0};
    CadaPonto(QChar::decomposition(c), [&](char32_t parte) {
        const Marcas m = MarcasDe(parte);
        r.unidades += m.unidades;
        if (m.todas) {
            if (r.todas)
                r.antes += m.antes;
            r.depois += m.antes;
        } else {
            if (r.todas)
                r.antes += m.antes;
            r.todas = false;
            r.depois = m.depois;
        }
    });
    if (r.todas)
        r.depois = r.antes;
    return r;
}

// A running count of marks in a row, as Unicode's stream-safe format counts them.
class Corrida {
public:
    // The longest run so far, `c` taken in.
    int Acrescenta(char32_t c)
    {
        const Marcas m = MarcasDe(c);
        unidades_ += m.unidades;
        if (m.todas) {
            atual_ += m.antes;
        } else {
            maior_ = std::max(maior_, atual_ + m.antes);
            atual_ = m.depois;
        }
        maior_ = std::max(maior_, atual_);
        return maior_;
    }
    // Would `c` make the run past the limit? Then the run starts again (a starter goes before it).
    bool Rompe(char32_t c)
    {
        const Marcas m = MarcasDe(c);
        if (atual_ + m.antes <= MaximoMarcasSeguidas) {
            atual_ = m.todas ? atual_ + m.antes : m.depois;
            return false;
        }
        atual_ = m.todas ? m.antes : m.depois;
        return true;
    }

    // The units of what Acrescenta took, in compatibility form.
    qint64 Unidades() const { return unidades_; }

private:
    int atual_ = 0, maior_ = 0;
    qint64 unidades_ = 0;
};

// The text with a combining grapheme joiner (a starter that shows nothing) before each mark that would
// make a run longer than the stream-safe limit: normalising it is then linear.
QString Estavel(const QString& s)
{
    Corrida corrida;
    bool rompe = false;
    CadaPonto(s, [&](char32_t c) { rompe = corrida.Rompe(c) || rompe; });
    if (!rompe)
        return s;
    QString r;
    r.reserve(s.size() + s.size() / MaximoMarcasSeguidas + 1);
    Corrida outra;
    CadaPonto(s, [&](char32_t c) {
        if (outra.Rompe(c))
            r += QChar(0x34F);
        Acrescenta(r, c);
    });
    return r;
}

// The starters that compose with the character before them (the second of a canonical pair: a few
// vowel signs and length marks, Hangul's vowels and finals), from Qt's own tables.
bool ComponheComOAnterior(char32_t c)
{
    static const std::vector<char32_t> segundos = [] {
        std::vector<char32_t> r;
        for (char32_t v = 0x1161; v <= 0x1175; ++v)
            r.push_back(v);
        for (char32_t t = 0x11A8; t <= 0x11C2; ++t)
            r.push_back(t);
        for (char32_t p = 0xC0; p <= QChar::LastValidCodePoint; ++p) {
            if (QChar::decompositionTag(p) != QChar::Canonical)
                continue;
            std::vector<char32_t> partes;
            CadaPonto(QChar::decomposition(p), [&](char32_t parte) { partes.push_back(parte); });
            if (partes.size() == 2 && QChar::combiningClass(partes[1]) == 0)
                r.push_back(partes[1]);
        }
        std::sort(r.begin(), r.end());
        return r;
    }();
    return std::binary_search(segundos.begin(), segundos.end(), c);
}

// Whether a text may be cut before `c` and each side normalised alone, the two joined the whole's
// normal form: `c` decomposes (in the form's decomposition) to a starter first, which composes with
// nothing before it, and nothing before it is reordered past a starter.
bool NormalizaAntes(char32_t c, bool compatibilidade)
{
    if (c < 0x80)
        return true;
    char32_t primeiro = c;
    for (QChar::Decomposition tag = QChar::decompositionTag(primeiro);
         tag != QChar::NoDecomposition && (compatibilidade || tag == QChar::Canonical);
         tag = QChar::decompositionTag(primeiro)) {
        const QString partes = QChar::decomposition(primeiro);
        if (partes.isEmpty())
            break;
        primeiro = partes.front().isHighSurrogate() && partes.size() > 1 ? QChar::surrogateToUcs4(partes[0], partes[1])
                                                                         : partes.front().unicode();
    }
    return QChar::combiningClass(primeiro) == 0 && !ComponheComOAnterior(primeiro);
}

// Full case folding of a normalised text. Qt's folding is the simple one, its upper case the full one (ß
// is "SS", a Greek letter with its iota two letters): upper case first, then folding; what that leaves
// of full folding is done by hand. The dotless ı is its own folding, though its upper case is "I".
QString Dobrada(const QString& s)
{
    if (!s.contains(QChar(0x131)))
        return s.toUpper().toCaseFolded();
    QStringList partes = s.split(QChar(0x131));
    for (QString& parte : partes)
        parte = parte.toUpper().toCaseFolded();
    return partes.join(QChar(0x131));
}

} // namespace

qint64& PontosDeNomes()
{
    static qint64 pontos = 0;
    return pontos;
}

qint64& UnidadesNormalizadas()
{
    static qint64 unidades = 0;
    return unidades;
}

QString Normalizado(const QString& texto, QString::NormalizationForm forma)
{
    // Qt moves the rest of the text for each character it expands or composes: a piece at a time, cut
    // where the pieces normalise alone, each piece moves no more than its own units.
    constexpr qsizetype Pedaco = 128;
    const bool compatibilidade = forma == QString::NormalizationForm_KC || forma == QString::NormalizationForm_KD;
    QString r;
    qsizetype inicio = 0;
    const auto normaliza = [&](qsizetype fim) {
        const QString pedaco = texto.sliced(inicio, fim - inicio).normalized(forma);
        UnidadesNormalizadas() += (fim - inicio) * std::max<qsizetype>(pedaco.size(), 1);
        r += pedaco;
        inicio = fim;
    };
    for (qsizetype i = Pedaco; i < texto.size(); ++i) {
        if (i - inicio < Pedaco || texto[i].isLowSurrogate())
            continue;
        char32_t c = texto[i].unicode();
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
        if (NormalizaAntes(c, compatibilidade))
            normaliza(i);
    }
    if (inicio > 0) {
        normaliza(texto.size());
        return r;
    }
    QString todo = texto.normalized(forma);
    UnidadesNormalizadas() += texto.size() * std::max<qsizetype>(todo.size(), 1);
    return todo;
}

QString SemCaracteresDeControle(QString texto)
{
    bool limpo = true;
    CadaPonto(texto, [&](char32_t c) { limpo = limpo && !EhInvisivelNoNome(c); });
    // A clean text (nearly every one) is handed back without a copy.
    if (limpo)
        return texto;
    QString r;
    r.reserve(texto.size());
    // What the key keeps stays, a blank that shows nothing (a tab, a line break) is a plain blank.
    CadaPapel(texto, [&](char32_t c, Papel papel) {
        if (papel == Papel::Proprio || (papel == Papel::Branco && !EhInvisivelNoNome(c)))
            Acrescenta(r, c);
        else if (papel == Papel::Branco)
            r += u' ';
    });
    return r;
}

LimiteDoNome ConfereNome(QStringView nome, qsizetype maximo)
{
    qsizetype pontos = 0;
    const qsizetype unidades = maximo > std::numeric_limits<qsizetype>::max() / ExpansaoMaxima
        ? std::numeric_limits<qsizetype>::max()
        : maximo * ExpansaoMaxima;
    Corrida corrida;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        char32_t c = nome[i].unicode();
        if (nome[i].isHighSurrogate() && i + 1 < nome.size() && nome[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(nome[i], nome[i + 1]);
            ++i;
        }
        ++PontosDeNomes();
        if (++pontos > maximo)
            return LimiteDoNome::Longo;
        // What the key drops counts for nothing; a blank is a starter.
        const Papel papel = PapelNoNome(c);
        if (papel == Papel::Branco)
            c = u' ';
        else if (papel == Papel::Nada)
            continue;
        if (corrida.Acrescenta(c) > MaximoMarcasSeguidas)
            return LimiteDoNome::MarcasDemais;
        if (corrida.Unidades() > unidades)
            return LimiteDoNome::ExpandeDemais;
    }
    return LimiteDoNome::Dentro;
}

QString NomeCortado(const QString& nome, qsizetype maximo)
{
    qsizetype fim = 0, pontos = 0;
    Corrida corrida;
    while (fim < nome.size()) {
        qsizetype proximo = fim + 1;
        char32_t c = nome[fim].unicode();
        if (nome[fim].isHighSurrogate() && proximo < nome.size() && nome[proximo].isLowSurrogate())
            c = QChar::surrogateToUcs4(nome[fim], nome[proximo++]);
        if (pontos + 1 > maximo)
            break;
        const Papel papel = PapelNoNome(c);
        if (papel != Papel::Nada && corrida.Acrescenta(papel == Papel::Branco ? u' ' : c) > MaximoMarcasSeguidas)
            break;
        ++pontos;
        fim = proximo;
    }
    if (fim == nome.size())
        return nome;
    // Where a reader's character ends, unless the first one is itself too long.
    const QString cabe = nome.left(std::min(nome.size(), fim + 2));
    QTextBoundaryFinder fronteiras(QTextBoundaryFinder::Grapheme, cabe);
    qsizetype ate = 0;
    for (qsizetype p = fronteiras.toNextBoundary(); p > 0 && p <= fim; p = fronteiras.toNextBoundary())
        ate = p;
    return nome.left(ate > 0 ? ate : fim) + u'…';
}

bool EhInvisivelNoNome(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (c < 0xAD)
        return false;
    if (c == 0x2028 || c == 0x2029 || QChar::category(c) == QChar::Other_Format)
        return true;
    // The default-ignorable code points that are not format characters (fillers, variation selectors,
    // the combining grapheme joiner), and the unassigned ones of those blocks.
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
        || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A)
        || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool EhBrancoNoNome(char32_t c)
{
    return QChar::isSpace(c) || c == 0x2800 || EhPreenchimento(c);
}

bool NomeEmBranco(QStringView nome)
{
    bool branco = true;
    CadaPonto(nome, [&](char32_t c) { branco = branco && (EhBrancoNoNome(c) || EhInvisivelNoNome(c)); });
    return branco;
}

QString SemBrancosNasPontas(const QString& texto)
{
    // Every blank of the list lies in the basic plane: one unit at a time.
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && EhBrancoNoNome(texto[inicio].unicode()))
        ++inicio;
    while (fim > inicio && EhBrancoNoNome(texto[fim - 1].unicode()))
        --fim;
    return inicio == 0 && fim == texto.size() ? texto : texto.mid(inicio, fim - inicio);
}

QString ChaveDeNome(const QString& nome)
{
    PontosDeNomes() += nome.size();
    // Plain ASCII (nearly every name) needs no normalisation, and its folding is its lower case.
    if (std::all_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return SoOVisivel(nome).toLower();
    const QString normal = Normalizado(Estavel(SoOVisivel(nome)), QString::NormalizationForm_KC);
    QString chave = Dobrada(normal);
    chave.replace(QChar(0xDF), u"ss"_s);
    chave.replace(QChar(0x130), u"i\u0307"_s);
    // Normalised again, as folding may undo it (folding that changed nothing leaves it normalised, its runs
    // of marks within the limit); that may bring fillers and blanks of its own.
    return SoOVisivel(chave == normal ? chave : Normalizado(Estavel(chave), QString::NormalizationForm_KC));
}

QString NomeComCodigos(const QString& nome, bool marcas)
{
    QString r;
    r.reserve(nome.size());
    qsizetype marcasSeguidas = 0;
    // A joiner, a selector or a tag inside an emoji's sequence is part of what shows (the key's rule).
    CadaPapel(nome, [&](char32_t c, Papel papel) {
        marcasSeguidas = QChar::isMark(c) ? marcasSeguidas + 1 : 0;
        bool codigo = (papel != Papel::Proprio && c != u' ') || marcasSeguidas > MarcasMostradas;
        if (!codigo && marcas && c >= 0x80) {
            QString um;
            Acrescenta(um, c);
            codigo = QChar::isMark(c) || um.normalized(QString::NormalizationForm_KC) != um;
        }
        if (codigo)
            r += Codigo(c);
        else
            Acrescenta(r, c);
    });
    return r;
}

std::pair<QString, QString> NomesComCodigos(const QString& um, const QString& outro)
{
    if (um == outro)
        return {NomeComCodigos(um), NomeComCodigos(outro)};
    std::pair<QString, QString> r{NomeComCodigos(um, true), NomeComCodigos(outro, true)};
    // Still alike to the eye (one written composed, the other in its parts, as Hangul's syllables and
    // letters): what differs, from the first code point that does to the last, shows as codes.
    if (r.first == r.second
        || Normalizado(r.first, QString::NormalizationForm_C) != Normalizado(r.second, QString::NormalizationForm_C))
        return r;
    const auto pontos = [](const QString& s) {
        std::vector<char32_t> p;
        CadaPonto(s, [&](char32_t c) { p.push_back(c); });
        return p;
    };
    const std::vector<char32_t> a = pontos(r.first), b = pontos(r.second);
    size_t antes = 0, depois = 0;
    while (antes < a.size() && antes < b.size() && a[antes] == b[antes])
        ++antes;
    while (depois < a.size() - antes && depois < b.size() - antes
           && a[a.size() - 1 - depois] == b[b.size() - 1 - depois])
        ++depois;
    const auto mostra = [&](const std::vector<char32_t>& p) {
        QString t;
        for (size_t i = 0; i < p.size(); ++i) {
            if (i >= antes && i < p.size() - depois && p[i] >= 0x80)
                t += Codigo(p[i]);
            else
                Acrescenta(t, p[i]);
        }
        return t;
    };
    return {mostra(a), mostra(b)};
}

qsizetype ContaCaracteres(QStringView texto)
{
    qsizetype n = 0;
    CadaPonto(texto, [&n](char32_t) { ++n; });
    return n;
}

QString CortaEmCaracteres(const QString& texto, qsizetype maximo)
{
    // No more units than that, no more code points.
    if (texto.size() <= maximo)
        return texto;
    QTextBoundaryFinder fronteiras(QTextBoundaryFinder::Grapheme, texto);
    qsizetype fim = 0, pontos = 0;
    for (qsizetype p = fronteiras.toNextBoundary(); p > 0; p = fronteiras.toNextBoundary()) {
        pontos += ContaCaracteres(QStringView(texto).sliced(fim, p - fim));
        if (pontos > maximo)
            break;
        fim = p;
    }
    return texto.left(fim);
}

} // namespace kadrel
