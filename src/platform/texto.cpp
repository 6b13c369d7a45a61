#include "platform/texto.h"
#include "platform/campo_limpo.h"
#include "platform/erro.h"
#include "platform/valor.h"

#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace kadrel {

namespace {

// ---- Windows-1252 ----------------------------------------------------------

// Bytes 0x80 to 0x9F; the undefined ones map to the control of the same number.
constexpr char16_t TabelaAlta[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QString SeparadorDecimal = QStringLiteral(",");
const QString SeparadorMilhar = QStringLiteral(".");

// ---- Exact decimal digits --------------------------------------------------

// A number as decimal digits, so that rounding and formatting work on the
// digits the user sees and not on the binary value.
struct Numero {
    bool negativo = false;
    QString inteiro; // no leading zeros, "" for zero
    QString fracao;  // no trailing zeros

    bool zero() const { return inteiro.isEmpty() && fracao.isEmpty(); }

    void normaliza()
    {
        int i = 0;
        while (i < inteiro.size() && inteiro[i] == u'0')
            ++i;
        inteiro.remove(0, i);
        int f = fracao.size();
        while (f > 0 && fracao[f - 1] == u'0')
            --f;
        fracao.truncate(f);
        if (zero())
            negativo = false;
    }

    // Moves the decimal point: positive to the right.
    void desloca(int casas)
    {
        if (casas > 0) {
            QString f = fracao.leftJustified(casas, u'0');
            inteiro += f.left(casas);
            fracao = f.mid(casas);
        } else if (casas < 0) {
            QString i = inteiro.rightJustified(-casas, u'0');
            fracao = i.right(-casas) + fracao;
            inteiro = i.left(i.size() + casas);
        }
        normaliza();
    }

    // Half away from zero, on the decimal digits.
    void arredonda(int casas)
    {
        if (fracao.size() <= casas)
            return;
        const bool sobe = fracao[casas] >= u'5';
        fracao.truncate(casas);
        if (sobe) {
            QString d = inteiro + fracao;
            int i = d.size() - 1;
            while (i >= 0 && d[i] == u'9')
                d[i--] = u'0';
            if (i >= 0)
                d[i] = QChar(d[i].unicode() + 1);
            else
                d.prepend(u'1');
            inteiro = d.left(d.size() - casas);
            fracao = d.right(casas);
        }
        normaliza();
    }

    QString textoC() const
    {
        return (negativo ? QStringLiteral("-") : QString()) + (inteiro.isEmpty() ? QStringLiteral("0") : inteiro)
            + (fracao.isEmpty() ? QString() : QStringLiteral(".") + fracao);
    }
};

// Mantissa digits (no zeros at their end) and decimal exponent of a double
// rounded to `digitos` significant digits (1.5 gives "15", 0), written at
// `mant` (room for 24); returns how many digits.
int mantissa(double v, int digitos, char* mant, int& expoente)
{
    // The shortest digits that read back as v, when there are no more than
    // `digitos` of them: for a normal double of up to 15 digits they are its
    // rounding as well (it lies nearer to them than half a step of the
    // rounding), found without Qt's text. With more, the value rounded to
    // `digitos` as Qt does, unless it may lie on a tie (a 5 one digit further),
    // which Qt takes away from zero and the standard library to even: those
    // few go to Qt, as the values of more than 15 digits always do.
    const auto semZeros = [&](int n) {
        while (n > 1 && mant[n - 1] == '0')
            --n;
        return n;
    };
    if (digitos <= 15 && std::isfinite(v) && std::fabs(v) >= std::numeric_limits<double>::min()) {
        char texto[40];
        int n = 0;
        // Takes "d.ddde+xx" (at most `digitos` digits) apart; false when longer.
        const auto toma = [&](const char* fim) {
            n = 0;
            const char* p = texto;
            for (; p < fim && *p != 'e' && n <= digitos; ++p)
                if (*p != '.')
                    mant[n++] = *p;
            if (n > digitos || p >= fim || *p != 'e')
                return false;
            std::from_chars(p + 1 + (p[1] == '+'), fim, expoente);
            return true;
        };
        const double a = std::fabs(v);
        if (toma(std::to_chars(texto, texto + sizeof texto, a, std::chars_format::scientific).ptr))
            return semZeros(n);
        std::to_chars(texto, texto + sizeof texto, a, std::chars_format::scientific, digitos);
        if (texto[digitos + 1] != '5'
            && toma(std::to_chars(texto, texto + sizeof texto, a, std::chars_format::scientific, digitos - 1).ptr))
            return semZeros(n);
    }
    const QByteArray e = QString::number(std::fabs(v), 'e', qMin(digitos, 17) - 1).toLatin1();
    const qsizetype pe = e.indexOf('e');
    int n = 0;
    for (qsizetype i = 0; i < (pe < 0 ? e.size() : pe) && n < 24; ++i)
        if (e[i] != '.')
            mant[n++] = e[i];
    expoente = e.mid(pe + 1).toInt();
    return semZeros(n);
}

void mantissa(double v, int digitos, QString& mant, int& expoente)
{
    char digitosMantissa[24];
    mant = QString::fromLatin1(digitosMantissa, mantissa(v, digitos, digitosMantissa, expoente));
}

Numero deDouble(double v, int digitos)
{
    Numero n;
    if (v == 0 || !std::isfinite(v))
        return n;
    int expoente = 0;
    mantissa(v, digitos, n.inteiro, expoente);
    n.negativo = v < 0;
    n.desloca(expoente + 1 - n.inteiro.size());
    return n;
}

// Reads "-123.45" or "1.5e3" (C form) exactly.
std::optional<Numero> deTextoC(QString t)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,4}))?\s*$)"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    Numero n;
    n.negativo = m.captured(1) == u"-";
    n.inteiro = m.captured(2);
    n.fracao = m.captured(3);
    n.normaliza();
    if (!m.captured(4).isEmpty())
        n.desloca(m.captured(4).toInt());
    return n;
}

// Reads a number typed under the Brazilian settings: "1,5", "-1.234,56",
// "1,5E3". A lone point with no comma ("9.3") is read as a decimal point,
// since no grouping would put it there.
std::optional<Numero> deTextoRegional(const QString& t)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?)\s*([\d.]*)(?:,(\d*))?(?:[eEdD]([+-]?\d{1,4}))?\s*$)"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString inteiro = m.captured(2);
    QString fracao = m.captured(3);
    if (inteiro.contains(u'.')) {
        static const QRegularExpression grupos(QStringLiteral(R"(^\d{1,3}(\.\d{3})+$)"));
        if (grupos.match(inteiro).hasMatch()) {
            inteiro.remove(u'.');
        } else if (!m.hasCaptured(3) && inteiro.count(u'.') == 1) {
            fracao = inteiro.mid(inteiro.indexOf(u'.') + 1);
            inteiro.truncate(inteiro.indexOf(u'.'));
        } else {
            return std::nullopt;
        }
    }
    if (inteiro.isEmpty() && fracao.isEmpty())
        return std::nullopt;
    Numero n;
    n.negativo = m.captured(1) == u"-";
    n.inteiro = inteiro;
    n.fracao = fracao;
    n.normaliza();
    if (!m.captured(4).isEmpty())
        n.desloca(m.captured(4).toInt());
    return n;
}

// Null used where a value is needed: error 94.
void recusaNull(const QVariant& v)
{
    if (EhNulo(v))
        throw Erro(erros::UsoInvalidoNull, QStringLiteral("Conversao"), QStringLiteral("Invalid use of Null"));
}


bool ehDataHora(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

QDateTime dataHoraDe(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(DataZero(), v.toTime());
    default: return v.toDateTime();
    }
}

double serialDe(const QDateTime& d)
{
    return double(DataZero().daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// The runtime's dates run from 01/01/100 to 31/12/9999: day counts -657434 to 2958465.
constexpr double PrimeiroDia = -657434, UltimoDia = 2958465;

// The date-time of a day count; nothing for a count no date holds (NaN and the
// infinities included), which would not fit the integer conversions below.
std::optional<QDateTime> dataDeSerial(double serial)
{
    if (!(serial > PrimeiroDia - 1 && serial < UltimoDia + 1 - 0.5 / 86400)) // its last second rounded
        return std::nullopt;
    const double dias = std::trunc(serial);
    const double fracao = std::fabs(serial - dias);
    const int segundos = int(std::lround(fracao * 86400.0));
    return QDateTime(DataZero().addDays(qint64(dias)), QTime(0, 0)).addSecs(segundos);
}

// The number a value holds, exactly where it can be; throws like CDbl.
Numero numeroDe(const QVariant& v)
{
    recusaNull(v);
    if (EhVazio(v))
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? *deTextoC(QStringLiteral("-1")) : Numero{};
    if (EhTipoInteiro(v))
        return *deTextoC(v.typeId() == QMetaType::ULongLong ? QString::number(v.toULongLong())
                                                             : QString::number(v.toLongLong()));
    if (v.typeId() == QMetaType::Double)
        return deDouble(v.toDouble(), 15);
    if (v.typeId() == QMetaType::Float)
        return deDouble(v.toFloat(), 7);
    if (v.typeId() == QMetaType::fromType<Decimal>().id()) {
        if (auto n = deTextoC(v.value<Decimal>().texto()))
            return *n;
    } else if (v.typeId() == QMetaType::QString) {
        if (auto n = deTextoRegional(v.toString()))
            return *n;
    } else if (ehDataHora(v)) {
        return deDouble(serialDe(dataHoraDe(v)), 15);
    }
    throw Erro(erros::TipoIncompativel, QStringLiteral("Conversao"), QStringLiteral("Type mismatch"));
}

// Default text of a double: `digitos` significant digits, scientific form
// outside 1E-04 .. 1E+digitos.
QString textoDouble(double v, int digitos, const QString& separador)
{
    if (!std::isfinite(v))
        return {}; // no number to show: an empty cell, as a division by zero leaves
    if (v == 0)
        return QStringLiteral("0");
    char mant[24];
    int expoente = 0;
    const int n = mantissa(v, digitos, mant, expoente);
    const char sep = char(separador.front().unicode());
    // Worked in one buffer: the item lines make a few of these each.
    char t[64];
    char* o = t;
    if (v < 0)
        *o++ = '-';
    if (expoente >= digitos || expoente < -4) {
        *o++ = mant[0];
        if (n > 1) {
            *o++ = sep;
            std::memcpy(o, mant + 1, size_t(n - 1));
            o += n - 1;
        }
        *o++ = 'E';
        *o++ = expoente < 0 ? '-' : '+';
        const int e = std::abs(expoente);
        if (e < 10)
            *o++ = '0';
        o = std::to_chars(o, t + sizeof t, e).ptr;
        return QString::fromLatin1(t, o - t);
    }
    // The mantissa's digits around the decimal point.
    const int inteiros = expoente + 1;
    if (inteiros <= 0) {
        *o++ = '0';
        *o++ = sep;
        for (int i = inteiros; i < 0; ++i)
            *o++ = '0';
        std::memcpy(o, mant, size_t(n));
        o += n;
    } else if (inteiros >= n) {
        std::memcpy(o, mant, size_t(n));
        o += n;
        for (int i = n; i < inteiros; ++i)
            *o++ = '0';
    } else {
        std::memcpy(o, mant, size_t(inteiros));
        o += inteiros;
        *o++ = sep;
        std::memcpy(o, mant + inteiros, size_t(n - inteiros));
        o += n - inteiros;
    }
    return QString::fromLatin1(t, o - t);
}

// A decimal's C text ("-0012.500") in the regional form ("-12,5").
QString textoDecimalRegional(const QString& t)
{
    qsizetype i = 0, n = t.size();
    const bool negativo = i < n && t[i] == u'-';
    if (negativo)
        ++i;
    while (i < n && t[i] == u'0')
        ++i;
    const qsizetype ponto = t.indexOf(u'.', i);
    const qsizetype fimInteiro = ponto < 0 ? n : ponto;
    qsizetype fimFracao = ponto < 0 ? ponto : n;
    if (ponto >= 0)
        while (fimFracao > ponto + 1 && t[fimFracao - 1] == u'0')
            --fimFracao;
    const bool temFracao = ponto >= 0 && fimFracao > ponto + 1;
    if (fimInteiro == i && !temFracao)
        return QStringLiteral("0");
    QString r;
    r.reserve(n + 2);
    if (negativo)
        r += u'-';
    if (fimInteiro == i)
        r += u'0';
    else
        r += QStringView(t).mid(i, fimInteiro - i);
    if (temFracao)
    {
        r += SeparadorDecimal;
        r += QStringView(t).mid(ponto + 1, fimFracao - ponto - 1);
    }
    return r;
}

QString textoNumeroRegional(const Numero& n)
{
    return (n.negativo ? QStringLiteral("-") : QString()) + (n.inteiro.isEmpty() ? QStringLiteral("0") : n.inteiro)
        + (n.fracao.isEmpty() ? QString() : SeparadorDecimal + n.fracao);
}

QString textoData(const QDateTime& d)
{
    const QTime meiaNoite(0, 0);
    if (d.time() == meiaNoite)
        return d.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (d.date() == DataZero())
        return d.time().toString(QStringLiteral("HH:mm:ss"));
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// ---- Format patterns ---------------------------------------------------------

QStringList secoes(const QString& padrao)
{
    QStringList r{QString()};
    bool aspas = false;
    for (int i = 0; i < padrao.size(); ++i) {
        const QChar c = padrao[i];
        if (c == u'"') {
            aspas = !aspas;
            r.last() += c;
        } else if (!aspas && c == u'\\' && i + 1 < padrao.size()) {
            r.last() += c;
            r.last() += padrao[++i];
        } else if (!aspas && c == u';') {
            r.append(QString());
        } else {
            r.last() += c;
        }
    }
    return r;
}

struct Item {
    enum Tipo { Zero, Cerquilha, Ponto, Virgula, Porcento, Literal } tipo;
    QString texto;
    bool digito() const { return tipo == Zero || tipo == Cerquilha; }
};

std::vector<Item> itensNumericos(const QString& secao)
{
    std::vector<Item> r;
    bool temPonto = false;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao[i];
        if (c == u'"') {
            const auto fim = secao.indexOf(u'"', i + 1);
            r.push_back({Item::Literal, secao.mid(i + 1, (fim < 0 ? secao.size() : fim) - i - 1)});
            i = fim < 0 ? secao.size() : fim;
        } else if (c == u'\\' && i + 1 < secao.size()) {
            r.push_back({Item::Literal, secao.mid(++i, 1)});
        } else if (c == u'0') {
            r.push_back({Item::Zero, {}});
        } else if (c == u'#') {
            r.push_back({Item::Cerquilha, {}});
        } else if (c == u'.' && !temPonto) {
            temPonto = true;
            r.push_back({Item::Ponto, SeparadorDecimal});
        } else if (c == u',') {
            r.push_back({Item::Virgula, {}});
        } else if (c == u'%') {
            r.push_back({Item::Porcento, QStringLiteral("%")});
        } else {
            r.push_back({Item::Literal, QString(c)});
        }
    }
    return r;
}

// Counted by aplicaSecao, read through PassosDeFormato.
thread_local qint64 passosFormato = 0;

// One section applied to the absolute value of n. `zero` tells whether the
// value shown is zero after rounding. Each step is linear in the section's
// length: a file may hold a format of any length.
QString aplicaSecao(Numero n, const QString& secao, bool& zero)
{
    const auto itens = itensNumericos(secao);
    passosFormato += qint64(itens.size());
    n.negativo = false;
    int porcentos = 0;
    for (const auto& it : itens)
        porcentos += it.tipo == Item::Porcento;
    if (porcentos > 0)
        n.desloca(2 * porcentos);

    size_t ponto = itens.size();
    for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].tipo == Item::Ponto)
            ponto = i;
    int casas = 0;
    for (size_t i = ponto; i < itens.size(); ++i)
        casas += itens[i].digito();
    n.arredonda(casas);
    zero = n.zero();

    // Integer part: digit places before the point.
    int primeiro = -1, ultimo = -1, primeiroZero = -1;
    for (int i = 0; i < int(ponto); ++i) {
        ++passosFormato;
        if (!itens[i].digito())
            continue;
        if (primeiro < 0)
            primeiro = i;
        ultimo = i;
        if (primeiroZero < 0 && itens[i].tipo == Item::Zero)
            primeiroZero = i;
    }
    bool agrupa = false;
    for (int i = primeiro + 1; i < ultimo; ++i)
        agrupa = agrupa || itens[i].tipo == Item::Virgula;
    int minimo = 0;
    if (primeiroZero >= 0)
        for (int i = primeiroZero; i < int(ponto); ++i)
            minimo += itens[i].digito();
    QString digitos = n.inteiro.rightJustified(minimo, u'0');
    passosFormato += digitos.size();

    QString inteiro;
    if (primeiro < 0) {
        for (int i = 0; i < int(ponto); ++i)
            inteiro += itens[i].texto;
        inteiro += digitos;
    } else if (agrupa) {
        // A separator before every third digit from the right.
        QString agrupados;
        agrupados.reserve(digitos.size() + digitos.size() / 3 * SeparadorMilhar.size());
        for (qsizetype i = 0; i < digitos.size(); ++i) {
            if (i > 0 && (digitos.size() - i) % 3 == 0)
                agrupados += SeparadorMilhar;
            agrupados += digitos[i];
        }
        for (int i = 0; i < int(ponto); ++i) {
            if (i == primeiro)
                inteiro += agrupados;
            else if (i < primeiro || i > ultimo)
                inteiro += itens[i].texto;
        }
    } else {
        // Right to left, so that extra digits land before the first place: the pieces
        // gathered from the right, then joined from the left.
        std::vector<QString> pedacos;
        int resta = int(digitos.size());
        for (int i = int(ponto) - 1; i >= 0; --i) {
            ++passosFormato;
            if (!itens[i].digito()) {
                pedacos.push_back(itens[i].texto);
                continue;
            }
            if (i == primeiro) {
                pedacos.push_back(digitos.left(resta));
                resta = 0;
            } else if (resta > 0) {
                pedacos.push_back(QString(digitos[--resta]));
            }
        }
        for (auto it = pedacos.rbegin(); it != pedacos.rend(); ++it)
            inteiro += *it;
    }

    // Decimal part: a "#" place drops a trailing zero, unless a "0" place or a
    // digit other than zero follows it.
    const QString fracao = n.fracao.leftJustified(casas, u'0');
    std::vector<quint8> zeroDepois(itens.size() + 1, 0);
    for (size_t i = itens.size(); i-- > ponto;)
        zeroDepois[i] = zeroDepois[i + 1] || (i + 1 < itens.size() && itens[i + 1].tipo == Item::Zero);
    std::vector<quint8> algarismoDepois(size_t(casas) + 1, 0);
    for (int j = casas - 1; j >= 0; --j)
        algarismoDepois[size_t(j)] = algarismoDepois[size_t(j) + 1] || fracao[j] != u'0';
    QString decimal;
    int k = 0;
    for (size_t i = ponto; i < itens.size(); ++i) {
        ++passosFormato;
        if (!itens[i].digito()) {
            decimal += itens[i].texto;
            continue;
        }
        if (itens[i].tipo == Item::Zero || zeroDepois[i] || algarismoDepois[size_t(k)])
            decimal += fracao[k];
        ++k;
    }
    return inteiro + decimal;
}

QString formataNumero(const Numero& n, const QString& padrao)
{
    const QStringList s = secoes(padrao);
    bool zero = false;
    if (n.negativo && s.size() >= 2 && !s[1].isEmpty())
        return aplicaSecao(n, s[1], zero);
    if (n.zero() && s.size() >= 3 && !s[2].isEmpty())
        return aplicaSecao(n, s[2], zero);
    const QString t = aplicaSecao(n, s[0], zero);
    return n.negativo && !zero ? QStringLiteral("-") + t : t;
}

bool ehPadraoData(const QString& padrao)
{
    bool aspas = false, data = false;
    for (int i = 0; i < padrao.size(); ++i) {
        const QChar c = padrao[i].toLower();
        if (c == u'"')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (c == u'\\')
            ++i;
        else if (c == u'0' || c == u'#')
            return false;
        else if (QStringView(u"dmyhns").contains(c))
            data = true;
    }
    return data;
}

int corrida(const QString& p, int i, QChar c)
{
    int n = 0;
    while (i + n < p.size() && p[i + n].toLower() == c)
        ++n;
    return n;
}

QString formataData(const QDateTime& dh, const QString& padrao)
{
    const QDate d = dh.date();
    const QTime t = dh.time();
    QString r;
    bool depoisHora = false;
    auto dois = [](int v, int n) { return n >= 2 ? QString::number(v).rightJustified(2, u'0') : QString::number(v); };
    for (int i = 0; i < padrao.size();) {
        const QChar c = padrao[i].toLower();
        if (c == u'"') {
            const auto fim = padrao.indexOf(u'"', i + 1);
            r += padrao.mid(i + 1, (fim < 0 ? padrao.size() : fim) - i - 1);
            i = fim < 0 ? padrao.size() : fim + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < padrao.size()) {
            r += padrao[i + 1];
            i += 2;
            continue;
        }
        const int corre = corrida(padrao, i, c);
        // "ddd" and "mmm" name the weekday and the month in short, four or more in full: one run.
        if ((c == u'd' || c == u'm') && corre >= 3) {
            const QString nome = c == u'd' ? NomeDoDiaDaSemana(d.dayOfWeek() % 7 + 1) : NomeDoMes(d.month());
            r += corre == 3 ? nome.left(3) : nome;
            depoisHora = false;
            i += corre;
            continue;
        }
        const int n = std::min(corre, c == u'y' ? 4 : 2);
        if (c == u'd') {
            r += dois(d.day(), n);
        } else if (c == u'm') {
            // Minutes right after an hour or right before seconds.
            int j = i + n;
            while (j < padrao.size() && !QStringView(u"dmyhns").contains(padrao[j].toLower()))
                ++j;
            const bool minuto = depoisHora || (j < padrao.size() && padrao[j].toLower() == u's');
            r += dois(minuto ? t.minute() : d.month(), n);
        } else if (c == u'y') {
            r += n == 4 ? QString::number(d.year()).rightJustified(4, u'0')
                : n >= 2 ? dois(d.year() % 100, 2)
                         : QString::number(d.dayOfYear());
        } else if (c == u'h') {
            r += dois(t.hour(), n);
        } else if (c == u'n') {
            r += dois(t.minute(), n);
        } else if (c == u's') {
            r += dois(t.second(), n);
        } else {
            r += padrao[i];
            i += 1;
            continue;
        }
        depoisHora = c == u'h';
        i += n;
    }
    return r;
}

QString padraoNomeado(const QString& padrao)
{
    const QString p = padrao.trimmed().toLower();
    if (p == u"standard") return QStringLiteral("#,##0.00");
    if (p == u"fixed") return QStringLiteral("0.00");
    if (p == u"percent") return QStringLiteral("0.00%");
    if (p == u"short date") return QStringLiteral("dd/mm/yyyy");
    if (p == u"long time") return QStringLiteral("hh:mm:ss");
    return padrao;
}

// CDbl without its range check: a number past any double gives an infinity.
double doubleDe(const QVariant& valor)
{
    recusaNull(valor);
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return valor.toDouble();
    if (ehDataHora(valor))
        return serialDe(dataHoraDe(valor));
    // Both read their exact value correctly rounded, as the text road does.
    return valor.typeId() == QMetaType::fromType<Decimal>().id() ? valor.value<Decimal>().toDouble()
        : valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong
        ? double(valor.toLongLong())
        : numeroDe(valor).textoC().toDouble();
}

} // namespace

// ---- Public functions ---------------------------------------------------------

QString NomeDoMes(int mes)
{
    static const char16_t* const nomes[] = {u"Janeiro",  u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",     u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",   u"Novembro", u"Dezembro"};
    return QString::fromUtf16(nomes[std::clamp(mes, 1, 12) - 1]);
}

QString NomeDoDiaDaSemana(int dia)
{
    static const char16_t* const nomes[] = {u"Domingo",      u"Segunda-feira", u"Terça-feira", u"Quarta-feira",
                                            u"Quinta-feira", u"Sexta-feira",   u"Sábado"};
    return QString::fromUtf16(nomes[std::clamp(dia, 1, 7) - 1]);
}

QString DeWindows1252(const QByteArray& bytes)
{
    QString r(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        r[i] = QChar(b >= 0x80 && b < 0xA0 ? TabelaAlta[b - 0x80] : char16_t(b));
    }
    return r;
}

namespace {
// Below U+0300 no character composes with another: such a text (nearly every one) is composed as it stands.
bool podeCompor(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() >= 0x300; });
}

// `texto` composed; `guarda` holds the composed text when it differs.
QStringView compoe(QStringView texto, QString& guarda)
{
    if (!podeCompor(texto))
        return texto;
    guarda = Normalizado(texto.toString(), QString::NormalizationForm_C);
    // The few characters that composing splits (none of them in the code page) stay as they are: the
    // bytes never outnumber the units.
    return guarda.size() <= texto.size() ? QStringView(guarda) : texto;
}
} // namespace

QString Composto(const QString& texto)
{
    QString guarda;
    const QStringView c = compoe(texto, guarda);
    return c.data() == texto.data() ? texto : guarda;
}

char* EscreveWindows1252(char* saida, QStringView texto, bool semSeparadores)
{
    // Written as given: composing here, across the fields of a record, would change text already measured.
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.data());
    const char16_t* const fim = c + texto.size();
    for (; c < fim; ++c) {
        const char16_t u = *c;
        char b = '?';
        if (semSeparadores && (u == u'|' || EhControle(u))) {
            b = ' ';
        } else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            for (int k = 0; k < 32; ++k)
                if (TabelaAlta[k] == u)
                    b = char(0x80 + k);
            if (QChar::isHighSurrogate(u) && c + 1 < fim && QChar::isLowSurrogate(c[1]))
                ++c;
        }
        *saida++ = b;
    }
    return saida;
}

void AcrescentaWindows1252(QByteArray& destino, QStringView texto, bool semSeparadores)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* const saida = destino.data() + inicio;
    destino.resize(EscreveWindows1252(saida, texto, semSeparadores) - destino.constData());
}

QByteArray CodificaWindows1252(QStringView texto)
{
    QByteArray r;
    AcrescentaWindows1252(r, texto);
    return r;
}

QByteArray ParaWindows1252(const QString& texto)
{
    QByteArray r;
    AcrescentaWindows1252(r, Composto(texto));
    return r;
}

namespace {
// A high surrogate at `i` followed by its low one: the one character EscreveWindows1252 writes as one byte.
bool parEm(QStringView texto, qsizetype i)
{
    return QChar::isHighSurrogate(texto[i].unicode()) && i + 1 < texto.size()
        && QChar::isLowSurrogate(texto[i + 1].unicode());
}
} // namespace

qsizetype BytesWindows1252(QStringView texto)
{
    QString guarda;
    texto = compoe(texto, guarda);
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++bytes)
        if (parEm(texto, i))
            ++i;
    return bytes;
}

QString ComoWindows1252(const QString& texto)
{
    const QString t = Composto(texto);
    // A text the code page holds whole (nearly every one) is its bytes already: no copy.
    if (std::all_of(t.cbegin(), t.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
        }))
        return t;
    return DeWindows1252(CodificaWindows1252(t));
}

QString CortaWindows1252(const QString& texto, qsizetype bytes)
{
    const QString t = Composto(texto);
    qsizetype i = 0;
    for (qsizetype n = 0; i < t.size() && n < bytes; ++n)
        i += parEm(t, i) ? 2 : 1;
    return i >= t.size() ? t : t.left(i);
}

QDate DataZero() { return QDate(1899, 12, 30); }

qint64 PassosDeFormato()
{
    return passosFormato;
}

QString TextoNumero(double valor) { return textoDouble(valor, 15, SeparadorDecimal); }

QString TextoDecimal(const Decimal& valor)
{
    if (std::optional<QString> t = valor.textoCurto(char(SeparadorDecimal.front().unicode())))
        return *std::move(t);
    return textoDecimalRegional(valor.texto());
}

QString SemBrancos(const QString& texto)
{
    qsizetype i = 0, f = texto.size();
    while (i < f && texto[i] == u' ')
        ++i;
    while (f > i && texto[f - 1] == u' ')
        --f;
    return texto.mid(i, f - i);
}

QString TextoFixo(double valor)
{
    if (!std::isfinite(valor))
        return {};
    const QString t = textoDouble(valor, 15, QStringLiteral("."));
    return valor < 0 ? t : QStringLiteral(" ") + t;
}

QString TextoPadrao(const QVariant& valor)
{
    if (EhVazio(valor))
        return {};
    recusaNull(valor);
    switch (valor.typeId()) {
    case QMetaType::QString: return valor.toString();
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case QMetaType::Double: return textoDouble(valor.toDouble(), 15, SeparadorDecimal);
    case QMetaType::Float: return textoDouble(valor.toFloat(), 7, SeparadorDecimal);
    default: break;
    }
    if (ehDataHora(valor))
        return textoData(dataHoraDe(valor));
    // The two kinds every recordset cell holds, without the general reader.
    if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong)
        return QString::number(valor.toLongLong());
    if (valor.typeId() == QMetaType::fromType<Decimal>().id())
        return TextoDecimal(valor.value<Decimal>());
    if (EhTipoInteiro(valor))
        return textoNumeroRegional(numeroDe(valor));
    return valor.toString();
}

QString Formata(const QVariant& valor, const QString& padraoDado)
{
    if (EhVazio(valor) || EhNulo(valor))
        return {};
    const QString padrao = padraoNomeado(padraoDado);
    if (padrao.isEmpty() || padrao.compare(u"general date", Qt::CaseInsensitive) == 0
        || padrao.compare(u"general number", Qt::CaseInsensitive) == 0)
        return TextoPadrao(valor);
    const bool data = ehPadraoData(padrao);
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString();
        if (data) {
            if (auto d = LeData(t))
                return formataData(*d, padrao);
        } else if (auto n = deTextoRegional(t)) {
            return formataNumero(*n, padrao);
        }
        return t;
    }
    if (data) {
        if (ehDataHora(valor))
            return formataData(dataHoraDe(valor), padrao);
        // A number no date-time holds (past 9999, NaN, the infinities) shows empty.
        const std::optional<QDateTime> d = dataDeSerial(doubleDe(valor));
        return d ? formataData(*d, padrao) : QString();
    }
    if ((valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) && !std::isfinite(valor.toDouble()))
        return {};
    return formataNumero(numeroDe(valor), padrao);
}

bool EhPadraoData(const QString& padrao)
{
    const QString p = padraoNomeado(padrao);
    return p.compare(u"general date", Qt::CaseInsensitive) != 0
        && p.compare(u"general number", Qt::CaseInsensitive) != 0 && ehPadraoData(p);
}

double ParaDouble(const QVariant& valor)
{
    const double r = doubleDe(valor);
    if (!std::isfinite(r) && valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float)
        throw Erro(erros::Estouro, QStringLiteral("Conversao"), QStringLiteral("Overflow"));
    return r;
}

namespace {
template <typename T>
T arredondaPar(const QVariant& valor)
{
    const double r = std::nearbyint(ParaDouble(valor)); // the default mode rounds halves to even
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        throw Erro(erros::Estouro, QStringLiteral("Conversao"), QStringLiteral("Overflow"));
    return static_cast<T>(r);
}
} // namespace

qint32 ParaLong(const QVariant& valor) { return arredondaPar<qint32>(valor); }

qint16 ParaInteiro(const QVariant& valor) { return arredondaPar<qint16>(valor); }

double ValorNumerico(const QString& texto)
{
    QString t;
    for (const QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            t += c;
    if (t.startsWith(u"&H", Qt::CaseInsensitive) || t.startsWith(u"&O", Qt::CaseInsensitive)) {
        const int base = t[1].toUpper() == u'H' ? 16 : 8;
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*")), oct(QStringLiteral("^[0-7]*"));
        const QString d = (base == 16 ? hex : oct).match(QStringView(t).mid(2)).captured();
        return double(d.toLongLong(nullptr, base));
    }
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d*(\.\d*)?([eEdD][+-]?\d+)?)"));
    QString m = re.match(t).captured();
    m.replace(u'd', u'e').replace(u'D', u'e');
    return m.toDouble();
}

bool EhNumerico(const QVariant& valor)
{
    if (EhNulo(valor))
        return false;
    if (ehDataHora(valor))
        return false;
    // Numbers are numeric without being read as one (a column read per row).
    if (EhTipoNumero(valor))
        return true;
    try {
        numeroDe(valor);
        return true;
    } catch (const Erro&) {
        return false;
    }
}

std::optional<QDateTime> LeData(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,4})([/.-])(\d{1,4})(?:\2(\d{1,4}))?)?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(texto);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(5).isEmpty()))
        return std::nullopt;

    QDate data = DataZero();
    if (!m.captured(1).isEmpty()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        auto ano = [](const QString& s) {
            const int v = s.toInt();
            return s.size() <= 2 ? (v < 30 ? 2000 + v : 1900 + v) : v;
        };
        if (a.size() > 2) { // year first
            data = QDate(a.toInt(), b.toInt(), c.isEmpty() ? 1 : c.toInt());
        } else if (!c.isEmpty()) {
            data = QDate(ano(c), b.toInt(), a.toInt());
        } else if (m.captured(2) != u"/") {
            return std::nullopt;
        } else if (b.size() <= 2 && b.toInt() <= 12) {
            data = QDate(QDate::currentDate().year(), b.toInt(), a.toInt()); // day and month
        } else {
            data = QDate(ano(b), a.toInt(), 1); // month and year
        }
        if (!data.isValid())
            return std::nullopt;
    }
    QTime hora(0, 0);
    if (!m.captured(5).isEmpty()) {
        hora = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        if (!hora.isValid())
            return std::nullopt;
    }
    return QDateTime(data, hora);
}

QDateTime ParaData(const QVariant& valor)
{
    recusaNull(valor);
    if (ehDataHora(valor))
        return dataHoraDe(valor);
    if (valor.typeId() == QMetaType::QString) {
        if (auto d = LeData(valor.toString()))
            return *d;
        throw Erro(erros::TipoIncompativel, QStringLiteral("Conversao"), QStringLiteral("Type mismatch"));
    }
    if (const std::optional<QDateTime> d = dataDeSerial(ParaDouble(valor)))
        return *d;
    throw Erro(erros::Estouro, QStringLiteral("Conversao"), QStringLiteral("Overflow"));
}

bool EhData(const QVariant& valor)
{
    if (ehDataHora(valor))
        return true;
    return valor.typeId() == QMetaType::QString && LeData(valor.toString()).has_value();
}

} // namespace kadrel
