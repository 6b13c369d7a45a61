#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>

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

Papel PapelNoNome(char32_t c)
{
    if (EhBrancoNoNome(c))
        return EhPreenchimento(c) ? Papel::Nada : Papel::Branco;
    return EhInvisivelNoNome(c) ? Papel::Nada : Papel::Proprio;
}

// Joiners, variation selectors and tags: inside an emoji's sequence they are part of its character.
bool EhDeSequencia(char32_t c)
{
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0xE0100 && c <= 0xE01EF);
}

// What an emoji's sequence starts from: a symbol (pictographs, their skin tones, arrows and shapes that
// have an emoji form), the few punctuation and letter-like ones that have one too, and a keycap's base.
bool EhBaseDeEmoji(char32_t c)
{
    if (c < 0x80)
        return c == u'#' || c == u'*' || (c >= u'0' && c <= u'9');
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Symbol_Other || cat == QChar::Symbol_Modifier || cat == QChar::Symbol_Math || c == 0x203C
        || c == 0x2049 || c == 0x2139 || c == 0x3030 || c == 0x303D;
}

// For each code point of `p`, whether it is a joiner, a variation selector or a tag that stands inside an
// emoji's sequence as Unicode's emoji sequences have them: a presentation selector right after its emoji (a
// keycap's included), a tag run closed by its cancel tag after its base, a joiner between two emoji. Where
// they stand alone they show nothing and are dropped. Linear: a tag run is looked over once.
std::vector<bool> DentroDeSequencia(const std::vector<char32_t>& p)
{
    const size_t n = p.size();
    std::vector<bool> r(n, false);
    bool emEmoji = false; // the code point before ends an emoji's element
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (c == 0xFE0E || c == 0xFE0F) {
            r[i] = emEmoji && EhBaseDeEmoji(p[i - 1]);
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
            r[i] = emEmoji && i + 1 < n && p[i + 1] >= 0x80 && EhBaseDeEmoji(p[i + 1]);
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
    std::vector<char32_t> pontos;
    pontos.reserve(size_t(s.size()));
    bool sequencia = false;
    CadaPonto(s, [&](char32_t c) {
        sequencia = sequencia || EhDeSequencia(c);
        pontos.push_back(c);
    });
    const std::vector<bool> dentro = sequencia ? DentroDeSequencia(pontos) : std::vector<bool>();
    for (size_t i = 0; i < pontos.size(); ++i)
        f(pontos[i], sequencia && dentro[i] ? Papel::Proprio : PapelNoNome(pontos[i]));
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
struct Marcas {
    int antes = 0, depois = 0;
    bool todas = false;
};

Marcas MarcasDe(char32_t c)
{
    if (c < 0xA0)
        return {};
    if (QChar::decompositionTag(c) == QChar::NoDecomposition) {
        const bool marca = QChar::combiningClass(c) != 0;
        return {int(marca), int(marca), marca};
    }
    // Decompositions are short and nest a few levels at most.
    Marcas r{0, 0, true};
    CadaPonto(QChar::decomposition(c), [&](char32_t parte) {
        const Marcas m = MarcasDe(parte);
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

private:
    int atual_ = 0, maior_ = 0;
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
    QString chave = Dobrada(Estavel(SoOVisivel(nome)).normalized(QString::NormalizationForm_KC));
    chave.replace(QChar(0xDF), u"ss"_s);
    chave.replace(QChar(0x130), u"i\u0307"_s);
    // Normalised again, as folding may undo it; that may bring fillers and blanks of its own.
    return SoOVisivel(Estavel(chave).normalized(QString::NormalizationForm_KC));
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
        || r.first.normalized(QString::NormalizationForm_C) != r.second.normalized(QString::NormalizationForm_C))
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
