#include "core/arquivo_ini.h"
#include "platform/ini.h"
#include "platform/pastas.h"

namespace kadrel {

QString LeIni(const QString& Secao, const QString& Chave, const QString& CaminhoIni)
{
    return LePerfilPrivado(Secao, Chave, QString(), CaminhoIni);
}

void GravaIni(const QString& Secao, const QString& Chave, const QString& Valor, const QString& CaminhoIni)
{
    GravaPerfilPrivado(Secao, Chave, Valor, CaminhoIni);
}

QString DiretorioWindows()
{
    return PastaWindows();
}

} // namespace kadrel
