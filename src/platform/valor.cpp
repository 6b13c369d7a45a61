#include "platform/valor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

namespace kadrel {

QVariant Nulo()
{
    return QVariant::fromValue(nullptr);
}

bool EhNulo(const QVariant& v)
{
    // Ours is a nullptr; a typed QVariant without a value (as Qt SQL hands a
    // NULL) counts too.
    return v.isValid() && v.isNull();
}

bool EhVazio(const QVariant& v)
{
    return !v.isValid();
}

bool Decimal::DeTexto(const QString& texto, Decimal& saida)
{
    const QString t = texto.trimmed();
    int i = 0;
    QString sinal;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-')
            sinal = QStringLiteral("-");
        ++i;
    }
    QString inteira, fracao;
    bool ponto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            (ponto ? fracao : inteira).append(c);
        else if (c == u'.' && !ponto)
            ponto = true;
        else
            return false;
    }
    if (inteira.isEmpty() && fracao.isEmpty())
        return false;
    while (inteira.size() > 1 && inteira[0] == u'0')
        inteira.remove(0, 1);
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    const bool zero = inteira == u"0" && fracao.count(u'0') == fracao.size();
    saida.texto_ = (zero ? QString() : sinal) + inteira + (fracao.isEmpty() ? QString() : u'.' + fracao);
    return true;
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
    Decimal d;
    if (!std::isfinite(valor))
        return d;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, valor, std::chars_format::scientific, 14);
    *r.ptr = '\0';
    // buf: [-]d.dddddddddddddde[+-]xx
    const char* p = buf;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    std::string dig;
    dig += p[0];
    dig.append(p + 2, 14);
    const int exp10 = std::atoi(p + 17);
    // Digits dig with the point after position exp10 + 1.
    int ponto = exp10 + 1;
    if (ponto <= 0) {
        dig.insert(0, size_t(1 - ponto), '0');
        ponto = 1;
    } else if (ponto > int(dig.size())) {
        dig.append(size_t(ponto - int(dig.size())), '0');
    }
    if (escala >= 0) {
        const int fim = ponto + escala;
        if (fim < int(dig.size())) {
            const bool sobe = dig[size_t(fim)] >= '5';
            dig.resize(size_t(fim));
            for (int i = fim - 1; sobe && i >= 0; --i) {
                if (dig[size_t(i)] == '9') {
                    dig[size_t(i)] = '0';
                    if (i == 0) {
                        dig.insert(0, 1, '1');
                        ++ponto;
                    }
                } else {
                    ++dig[size_t(i)];
                    break;
                }
            }
        } else {
            dig.append(size_t(fim - int(dig.size())), '0');
        }
    } else {
        while (int(dig.size()) > ponto && dig.back() == '0')
            dig.pop_back();
    }
    std::string t = (negativo ? "-" : "") + dig.substr(0, size_t(ponto));
    if (int(dig.size()) > ponto)
        t += '.' + dig.substr(size_t(ponto));
    if (dig.find_first_not_of("0.") == std::string::npos && negativo)
        t.erase(0, 1);   // no "-0.00"
    d.texto_ = QString::fromLatin1(t.data(), qsizetype(t.size()));
    return d;
}

double Decimal::toDouble() const
{
    return texto_.toDouble();
}

int Decimal::escala() const
{
    const qsizetype p = texto_.indexOf(u'.');
    return p < 0 ? 0 : int(texto_.size() - p - 1);
}

int Decimal::compara(const Decimal& a, const Decimal& b)
{
    const bool na = a.texto_.startsWith(u'-'), nb = b.texto_.startsWith(u'-');
    if (na != nb)
        return na ? -1 : 1;
    auto partes = [](const QString& t, QString& in, QString& fr) {
        QString s = t.startsWith(u'-') ? t.mid(1) : t;
        const qsizetype p = s.indexOf(u'.');
        in = p < 0 ? s : s.left(p);
        fr = p < 0 ? QString() : s.mid(p + 1);
    };
    QString ia, fa, ib, fb;
    partes(a.texto_, ia, fa);
    partes(b.texto_, ib, fb);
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

void RegistraTiposValor()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.texto(); });
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal& d) { return qlonglong(d.toDouble()); });
        QMetaType::registerConverter<Decimal, int>([](const Decimal& d) { return int(d.toDouble()); });
    });
}

namespace {
// Converters in place before any value is made.
const bool registrado = (RegistraTiposValor(), true);
}

} // namespace kadrel
