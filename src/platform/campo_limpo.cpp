#include "platform/campo_limpo.h"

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

} // namespace kadrel
