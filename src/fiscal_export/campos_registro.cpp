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
    return lista == 0 || lista == 1 || lista == 2 ? int(lista) : -1;
}

int16_t NumeroNaturezaReceita(const QString& natureza)
{
    // A slot configured without a revenue nature is common; it is written as 0
    // rather than stopping the whole export.
    if (SemBrancos(natureza).isEmpty())
        return 0;
    return ParaInteiro(QVariant(natureza));
}

} // namespace kadrel
