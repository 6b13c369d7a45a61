#include "platform/valor.h"

#include <QVarLengthArray>

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>

namespace kadrel {

bool EhTipoInteiro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EhTipoNumero(const QVariant& v)
{
    const int t = v.typeId();
    return EhTipoInteiro(v) || t == QMetaType::Double || t == QMetaType::Float || t == qMetaTypeId<Decimal>();
}

QVariant Nulo()
{
    return QVariant::fromValue(nullptr);
}

namespace {

constexpr int maxDigitosCurto = 18;   // below 10^18: fits in a qint64

constexpr qint64 potencia10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

constexpr double potenciasDouble[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// DeDouble without the text: the value scaled to the column's scale is rounded
// half away from zero directly. Reading the 15 significant digits first moves
// the scaled value by less than |x| * 5e-15 (and the product by far less), so
// the result is the same unless x lies that close to a half; those, and values
// too large for the margin to hold, take the text route.
bool Decimal::deDoubleDireto(double valor, int escala, Decimal& saida)
{
    if (escala > 9)
        return false;
    const double x = valor * potenciasDouble[escala];
    const double ax = std::fabs(x);
    if (!(ax < 1e13))
        return false;
    const double inteira = std::trunc(ax);
    const double resto = ax - inteira;   // exact
    if (std::fabs(resto - 0.5) <= ax * 1e-13 + 1e-300)
        return false;
    const qint64 m = qint64(inteira) + (resto > 0.5 ? 1 : 0);
    saida.mantissa_ = x < 0 ? -m : m;
    saida.escala_ = escala;
    return true;
}

Decimal Decimal::DeDigitos(bool negativo, const char* inteira, qsizetype nInteira, const char* fracao,
                           qsizetype nFracao)
{
    while (nInteira > 0 && *inteira == '0') {
        ++inteira;
        --nInteira;
    }
    bool zero = nInteira == 0;
    for (qsizetype i = 0; zero && i < nFracao; ++i)
        zero = fracao[i] == '0';
    if (zero)
        negativo = false;   // no "-0.00"
    Decimal d;
    if (nInteira + nFracao <= maxDigitosCurto) {
        qint64 m = 0;
        for (qsizetype i = 0; i < nInteira; ++i)
            m = m * 10 + (inteira[i] - '0');
        for (qsizetype i = 0; i < nFracao; ++i)
            m = m * 10 + (fracao[i] - '0');
        d.mantissa_ = negativo ? -m : m;
        d.escala_ = int(nFracao);
        return d;
    }
    QString t;
    t.reserve(nInteira + nFracao + 3);
    if (negativo)
        t += u'-';
    t += nInteira ? QLatin1StringView(inteira, nInteira) : QLatin1StringView("0");
    if (nFracao) {
        t += u'.';
        t += QLatin1StringView(fracao, nFracao);
    }
    d.largo_ = new Largo;
    d.largo_->texto = std::move(t);
    d.escala_ = int(nFracao);
    return d;
}

// One reading for a QString and for a driver's Latin-1 bytes (recordsets read
// every number of a PostgreSQL result this way, so no QString is made for it).
template <typename Texto>
bool Decimal::deTexto(Texto t, Decimal& saida)
{
    qsizetype i = 0, fim = t.size();
    while (i < fim && QChar(t[i]).isSpace())
        ++i;
    while (fim > i && QChar(t[fim - 1]).isSpace())
        --fim;
    bool negativo = false;
    if (i < fim && (t[i] == u'-' || t[i] == u'+')) {
        negativo = t[i] == u'-';
        ++i;
    }
    QVarLengthArray<char, 64> inteira, fracao;
    bool ponto = false;
    for (; i < fim; ++i) {
        const char16_t c = QChar(t[i]).unicode();
        if (c >= u'0' && c <= u'9')
            (ponto ? fracao : inteira).append(char(c));
        else if (c == u'.' && !ponto)
            ponto = true;
        else
            return false;
    }
    if (inteira.isEmpty() && fracao.isEmpty())
        return false;
    saida = DeDigitos(negativo, inteira.data(), inteira.size(), fracao.data(), fracao.size());
    return true;
}

bool Decimal::DeTexto(const QString& texto, Decimal& saida)
{
    return deTexto(QStringView(texto), saida);
}

bool Decimal::DeTexto(QLatin1StringView texto, Decimal& saida)
{
    return deTexto(texto, saida);
}

bool Decimal::partes(qint64& mantissa, int& escala) const
{
    if (largo_)
        return false;
    mantissa = mantissa_;
    escala = escala_;
    return true;
}

Decimal Decimal::DePartes(qint64 mantissa, int escala)
{
    Decimal d;
    d.mantissa_ = mantissa;
    d.escala_ = escala;
    return d;
}

Decimal Decimal::DeTexto(const QString& texto)
{
    Decimal d;
    DeTexto(texto, d);
    return d;
}

Decimal Decimal::DeDouble(double valor, int escala)
{
    // A value that came through a double (SQLite's REAL storage): its 15
    // significant digits, the decimal text a person typed, rounded half away
    // from zero to the column's scale (2.675 in a scale-2 column is 2.68).
    // Worked in one buffer: recordsets make one of these per cell.
    if (!std::isfinite(valor))
        return Decimal();
    if (Decimal d; escala >= 0 && deDoubleDireto(valor, escala, d))
        return d;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    // buf: [-]d.dddddddddddddde[+-]xx
    const char* p = buf;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    int exp10 = 0;
    std::from_chars(p + (p[17] == '+' ? 18 : 17), r.ptr, exp10);
    // dig holds the digits with the point after position ponto.
    int ponto = exp10 + 1;
    const int zeros = ponto <= 0 ? 1 - ponto : 0;
    QVarLengthArray<char, 128> dig;
    dig.resize(zeros + 15);
    std::memset(dig.data(), '0', size_t(zeros));
    dig[zeros] = p[0];
    std::memcpy(dig.data() + zeros + 1, p + 2, 14);
    if (zeros)
        ponto = 1;
    if (ponto > dig.size())
        dig.resize(ponto, '0');
    if (escala >= 0) {
        const int fim = ponto + escala;
        if (fim < dig.size()) {
            const bool sobe = dig[fim] >= '5';
            dig.resize(fim);
            for (int i = fim - 1; sobe && i >= 0; --i) {
                if (dig[i] != '9') {
                    ++dig[i];
                    break;
                }
                dig[i] = '0';
                if (i == 0) {
                    dig.insert(dig.cbegin(), '1');
                    ++ponto;
                }
            }
        } else {
            dig.resize(fim, '0');
        }
    } else {
        while (dig.size() > ponto && dig.back() == '0')
            dig.removeLast();
    }
    return DeDigitos(negativo, dig.data(), ponto, dig.data() + ponto, dig.size() - ponto);
}

namespace {

// The decimal text of mantissa / 10^escala, at least one digit before the separator.
QString textoDaMantissa(qint64 mantissa, int escala, char separador)
{
    char buf[32];
    const quint64 m = mantissa < 0 ? 0 - quint64(mantissa) : quint64(mantissa);
    auto r = std::to_chars(buf, buf + sizeof buf, m);
    qsizetype n = r.ptr - buf;
    char saida[48];
    char* o = saida;
    if (mantissa < 0)
        *o++ = '-';
    const qsizetype nInteira = n - escala;
    if (nInteira <= 0) {
        *o++ = '0';
        *o++ = separador;
        for (qsizetype i = nInteira; i < 0; ++i)
            *o++ = '0';
        std::memcpy(o, buf, size_t(n));
        o += n;
    } else {
        std::memcpy(o, buf, size_t(nInteira));
        o += nInteira;
        if (escala > 0) {
            *o++ = separador;
            std::memcpy(o, buf + nInteira, size_t(escala));
            o += escala;
        }
    }
    return QString::fromLatin1(saida, o - saida);
}

} // namespace

QString Decimal::texto() const
{
    if (largo_)
        return largo_->texto;
    return textoDaMantissa(mantissa_, escala_, '.');
}

std::optional<QString> Decimal::textoCurto(char separador) const
{
    if (largo_)
        return std::nullopt;
    qint64 m = mantissa_;
    int escala = escala_;
    while (escala > 0 && m % 10 == 0) {
        m /= 10;
        --escala;
    }
    return textoDaMantissa(m, escala, separador);
}

double Decimal::toDouble() const
{
    // Both parts exact in a double: one division rounds as reading the text would.
    constexpr qint64 exato = qint64(1) << 53;
    if (!largo_ && mantissa_ < exato && mantissa_ > -exato && escala_ <= 22) {
        return double(mantissa_) / potenciasDouble[escala_];
    }
    return texto().toDouble();
}

int Decimal::escala() const
{
    return escala_;
}

int Decimal::compara(const Decimal& a, const Decimal& b)
{
    if (!a.largo_ && !b.largo_) {
        // Brought to the same scale; one that leaves 64 bits is past the
        // other (below 10^18) in its own direction.
        qint64 ma = a.mantissa_, mb = b.mantissa_;
        if (a.escala_ < b.escala_ && __builtin_mul_overflow(ma, potencia10(b.escala_ - a.escala_), &ma))
            return a.mantissa_ < 0 ? -1 : 1;
        if (b.escala_ < a.escala_ && __builtin_mul_overflow(mb, potencia10(a.escala_ - b.escala_), &mb))
            return b.mantissa_ < 0 ? 1 : -1;
        return ma < mb ? -1 : (ma > mb ? 1 : 0);
    }
    const QString ta = a.texto(), tb = b.texto();
    const bool na = ta.startsWith(u'-'), nb = tb.startsWith(u'-');
    if (na != nb)
        return na ? -1 : 1;
    auto partes = [](const QString& t, QString& in, QString& fr) {
        QString s = t.startsWith(u'-') ? t.mid(1) : t;
        const qsizetype p = s.indexOf(u'.');
        in = p < 0 ? s : s.left(p);
        fr = p < 0 ? QString() : s.mid(p + 1);
    };
    QString ia, fa, ib, fb;
    partes(ta, ia, fa);
    partes(tb, ib, fb);
    int r = 0;
    if (ia.size() != ib.size())
        r = ia.size() < ib.size() ? -1 : 1;
    else if (int c = ia.compare(ib); c != 0)
        r = c < 0 ? -1 : 1;
    else {
        const qsizetype n = std::max(fa.size(), fb.size());
        fa = fa.leftJustified(n, u'0');
        fb = fb.leftJustified(n, u'0');
        if (int c = fa.compare(fb); c != 0)
            r = c < 0 ? -1 : 1;
    }
    return na ? -r : r;
}

namespace {
// A decimal's whole part as T; past T's range its nearest end (a long NUMERIC's text can pass any
// integer, and the cast of such a double is undefined).
template <typename T>
T parteInteira(const Decimal& d)
{
    const double x = std::trunc(d.toDouble());
    if (!(x > double(std::numeric_limits<T>::min())))
        return std::isnan(x) ? T(0) : std::numeric_limits<T>::min();
    if (!(x < double(std::numeric_limits<T>::max())))
        return std::numeric_limits<T>::max();
    return T(x);
}
} // namespace

void RegistraTiposValor()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.texto(); });
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
        QMetaType::registerConverter<Decimal, qlonglong>(parteInteira<qlonglong>);
        QMetaType::registerConverter<Decimal, int>(parteInteira<int>);
    });
}

namespace {
// Converters in place before any value is made.
const bool registrado = (RegistraTiposValor(), true);
}

} // namespace kadrel
