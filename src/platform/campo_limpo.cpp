#include "platform/campo_limpo.h"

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

QString SemCaracteresDeControle(QString texto)
{
    const auto invisivel = [](QChar c) { return EhControle(c.unicode()) || EhMarcaDeNome(c.unicode()); };
    // A clean text (nearly every one) is handed back without a copy.
    if (std::none_of(texto.cbegin(), texto.cend(), invisivel))
        return texto;
    texto.removeIf(invisivel);
    return texto;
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

// A blank of any width, and the braille blank, which shows as one.
bool EhBranco(char32_t c)
{
    return c == 0x2800 || QChar::isSpace(c);
}

// Without what shows nothing, each run of blanks one plain blank, trimmed.
QString SoOVisivel(QStringView s)
{
    QString r;
    r.reserve(s.size());
    bool branco = false;
    CadaPonto(s, [&](char32_t c) {
        if (EhInvisivelNoNome(c))
            return;
        if (EhBranco(c)) {
            branco = !r.isEmpty();
            return;
        }
        if (branco)
            r += u' ';
        branco = false;
        Acrescenta(r, c);
    });
    return r;
}

} // namespace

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

QString ChaveDeNome(const QString& nome)
{
    // Plain ASCII (nearly every name) needs no normalisation, and its folding is its lower case.
    if (std::all_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return SoOVisivel(nome).toLower();
    // Upper case first: Qt's folding is the simple one, its upper case the full one (ß is "SS", a Greek
    // letter with its iota two letters). What that leaves of full folding is done by hand.
    QString chave = SoOVisivel(nome).normalized(QString::NormalizationForm_KC).toUpper().toCaseFolded();
    chave.replace(QChar(0xDF), u"ss"_s);
    chave.replace(QChar(0x130), u"i\u0307"_s);
    // Normalised again, as folding may undo it; that may bring fillers and blanks of its own.
    return SoOVisivel(chave.normalized(QString::NormalizationForm_KC));
}

QString NomeComCodigos(const QString& nome, bool marcas)
{
    QString r;
    r.reserve(nome.size());
    CadaPonto(nome, [&](char32_t c) {
        bool codigo = EhInvisivelNoNome(c) || (c != u' ' && EhBranco(c));
        if (!codigo && marcas && c >= 0x80) {
            QString um;
            Acrescenta(um, c);
            codigo = QChar::isMark(c) || um.normalized(QString::NormalizationForm_KC) != um;
        }
        if (codigo)
            r += u"<U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'>';
        else
            Acrescenta(r, c);
    });
    return r;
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
