#include "accounting_layouts/valores_layout.h"

#include "platform/texto.h"
#include "platform/valor.h"

using namespace Qt::StringLiterals;

namespace kadrel::layouts {

namespace {

__extension__ typedef unsigned __int128 SemSinal;

QString digitos(SemSinal v)
{
    if (v == 0)
        return u"0"_s;
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

Milionesimos LeValor(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    QString t;
    if (valor.canConvert<Decimal>() && valor.userType() == qMetaTypeId<Decimal>())
        t = valor.value<Decimal>().texto();
    else if (valor.typeId() == QMetaType::QString)
        t = valor.toString().trimmed().replace(u',', u'.');
    else if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong)
        t = QString::number(valor.toLongLong());
    else
        t = QString::number(valor.toDouble(), 'f', 6);
    bool negativo = t.startsWith(u'-');
    if (negativo || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(u'.');
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    Milionesimos r = 0;
    for (QChar c : inteira)
        if (c.isDigit())
            r = r * 10 + (c.unicode() - u'0');
    for (int i = 0; i < 6; ++i)
        r = r * 10 + (i < fracao.size() && fracao[i].isDigit() ? fracao[i].unicode() - u'0' : 0);
    return negativo ? -r : r;
}

qint64 CentavosPar(Milionesimos valor)
{
    const bool negativo = valor < 0;
    const Milionesimos a = negativo ? -valor : valor;
    Milionesimos c = a / 10000;
    const Milionesimos resto = a % 10000;
    if (resto > 5000 || (resto == 5000 && (c % 2) == 1))
        ++c;
    return qint64(negativo ? -c : c);
}

qint64 CentavosFormato(Milionesimos valor)
{
    const bool negativo = valor < 0;
    const Milionesimos a = negativo ? -valor : valor;
    const Milionesimos c = (a + 5000) / 10000;
    return qint64(negativo ? -c : c);
}

QString CampoValor(Milionesimos valor)
{
    const Milionesimos c = CentavosFormato(valor);
    return digitos(static_cast<SemSinal>(c < 0 ? -c : c)).rightJustified(15, u'0');
}

QString TextoValor(qint64 centavos)
{
    const bool negativo = centavos < 0;
    const qint64 a = negativo ? -centavos : centavos;
    QString s = a / 100 == 0 ? QString() : QString::number(a / 100);
    const qint64 f = a % 100;
    if (f != 0) {
        QString dec = QString::number(f).rightJustified(2, u'0');
        if (dec.endsWith(u'0'))
            dec.chop(1);
        s += u'.' + dec;
    }
    if (s.isEmpty())
        s = u"0"_s;
    return negativo ? u'-' + s : s;
}

QString ValorPadrao(Milionesimos valor)
{
    const qint64 c = CentavosFormato(valor);
    const qint64 a = c < 0 ? -c : c;
    QString inteira = QString::number(a / 100);
    for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
        inteira.insert(i, u'.');
    QString s = inteira + u',' + QString::number(a % 100).rightJustified(2, u'0');
    return c < 0 ? u'-' + s : s;
}

QString ValorMensagem(Milionesimos valor)
{
    return ValorPadrao(valor);
}

QString Zeros(qlonglong numero, int largura)
{
    const QString s = QString::number(numero < 0 ? -numero : numero).rightJustified(largura, u'0');
    return numero < 0 ? u'-' + s : s;
}

QString ZerosTexto(const QString& texto, int largura)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? Zeros(n, largura) : texto;
}

QString TextoCampo(const ado::Recordset& rs, int indice)
{
    if (indice < 0)
        return {};
    const QVariant& v = rs.Fields(indice).Value();
    return v.isValid() && !v.isNull() ? TextoPadrao(v) : QString();
}

bool SemValor(const QVariant& valor) { return EhNulo(valor) || EhVazio(valor); }

qint32 InteiroCampo(const QVariant& valor) { return SemValor(valor) ? 0 : ParaLong(valor); }

QDate DataCampo(const QVariant& valor) { return SemValor(valor) ? QDate() : ParaData(valor).date(); }

RegistroFixo& RegistroFixo::Em(int coluna, const QString& texto)
{
    if (s_.size() < coluna - 1)
        s_.append(QString(coluna - 1 - s_.size(), u' '));
    s_ += texto;
    return *this;
}

QString RegistroFixo::Linha(int largura)
{
    if (s_.size() < largura)
        s_.append(QString(largura - s_.size(), u' '));
    QString r = s_ + u"\r\n"_s;
    s_.clear();
    return r;
}

MesmoLancamento::MesmoLancamento(const ado::Recordset& rs) : coluna_(rs.IndiceCampo(u"Cd_Lanc"_s)) {}

bool MesmoLancamento::operator()(const ado::Recordset& rs)
{
    if (coluna_ < 0)
        return false;
    const qlonglong codigo = rs.Fields(coluna_).Value().toLongLong();
    const bool mesmo = anterior_ && *anterior_ == codigo;
    anterior_ = codigo;
    return mesmo;
}

} // namespace kadrel::layouts
