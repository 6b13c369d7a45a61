/*
 * Turns column values into record fields: a required date, a positivity test, the product's list
 * and the revenue-nature code; missing input gives false, -1 or an empty field, except the date.
 */
#include "fiscal_export/campos_registro.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"

namespace kadrel {

QString CampoData(const QVariant& valor)
{
    if (EhNulo(valor))
        throw Erro(erros::UsoInvalidoNull, QStringLiteral("Kadrel"), QStringLiteral("Invalid use of Null"));
    return Formata(valor, QStringLiteral("dd/mm/yyyy"));
}

bool MaiorQueZero(const QVariant& valor)
{
    if (EhNulo(valor) || EhVazio(valor))
        return false;
    return ParaDouble(valor) > 0;
}

int ListaProduto(const QVariant& valor)
{
    if (EhNulo(valor) || EhVazio(valor) || !EhNumerico(valor))
        return -1;
    const double lista = ParaDouble(valor);
    // Only exactly 0, 1 or 2 pass; 1.5 or 3 give -1, read as no list.
    return lista == 0 || lista == 1 || lista == 2 ? int(lista) : -1;
}

QString CampoNaturezaReceita(const QString& natureza)
{
    // An empty slot is common and must not stop the whole export.
    const QString texto = natureza.trimmed();
    bool numero = !texto.isEmpty();
    for (QChar c : texto)
        numero = numero && c.isDigit() && c.unicode() < 128;
    // Nine ASCII digits always fit an int; "40000" passes here, then fails the 16-bit range and
    // gives empty.
    const int valor = numero && texto.size() <= 9 ? texto.toInt() : -1;
    return valor >= 0 && valor <= 32767 ? QString::number(valor) : QString();
}

} // namespace kadrel
