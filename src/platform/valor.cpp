#include "platform/valor.h"

#include <mutex>

namespace kadrel {

QVariant Nulo()
{
    return QVariant::fromValue(nullptr);
}

bool EhNulo(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Nullptr;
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
    // A value that came through a double (SQLite's REAL storage): its shortest
    // exact form within 15 significant digits, then the column's scale.
    QString t = escala >= 0 ? QString::number(QString::number(valor, 'g', 15).toDouble(), 'f', escala)
                            : QString::number(valor, 'g', 15);
    Decimal d;
    if (!DeTexto(t, d)) // exponent form of a huge or tiny value
        DeTexto(QString::number(valor, 'f', 6), d);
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
