/*
 * Reads and writes keys of an INI file through the platform's profile calls, and gives the Windows
 * directory. LeIni asks a value's length before reading it, and throws a type-mismatch error for
 * anything over 255 characters rather than return a cut value.
 */
#include "core/arquivo_ini.h"
#include "platform/ini.h"
#include "platform/erro.h"
#include "platform/pastas.h"

#include <QDir>

namespace kadrel {

QString LeIni(const QString& Secao, const QString& Chave, const QString& CaminhoIni)
{
    // A value cut at 255 characters would be taken for another one.
    if (const qsizetype tamanho = TamanhoValorPerfil(Secao, Chave, CaminhoIni); tamanho > 255) {
        // The file is named in the error as a local path with the platform's separators.
        const QString arquivo = QDir::toNativeSeparators(CaminhoLocal(CaminhoIni));
        throw Erro(erros::TipoIncompativel, QStringLiteral("Kadrel"),
                   QStringLiteral("Type mismatch: key \"%1\" of section \"%2\" in %3 holds %4 characters (at most 255)")
                       .arg(Chave, Secao, arquivo)
                       .arg(tamanho),
                   Causa::ValorLongo, {Chave, arquivo});
    }
    // The empty default is what a missing key, section or file yields.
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
