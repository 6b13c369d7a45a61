#include "platform/campo_limpo.h"

#include <algorithm>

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

QString ChaveDeNome(const QString& nome)
{
    return SemCaracteresDeControle(nome).trimmed().toUpper().toCaseFolded();
}

} // namespace kadrel
