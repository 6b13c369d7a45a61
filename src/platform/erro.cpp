/*
 * Gives Erro its what() text and finds the Causa of a failed file operation, first from errno and
 * then from the state of the file's folder.
 */
#include "platform/erro.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kadrel {

Erro::Erro(int numero, QString origem, QString descricao, Causa causa, QStringList nomes)
    : numero_(numero), origem_(std::move(origem)), descricao_(std::move(descricao)), causa_(causa),
      nomes_(std::move(nomes)), texto_(QStringLiteral("%1 - %2").arg(numero_).arg(descricao_).toStdString())
{
}

Causa CausaDeFalhaEmArquivo(int numeroErrno, const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // An existing file that is not a folder and cannot be written is blamed; otherwise the folder
    // is.
    const auto semPermissao = [&] {
        return info.exists() && !info.isDir() && !info.isWritable() ? Causa::ArquivoSomenteLeitura
                                                                     : Causa::PastaSomenteLeitura;
    };
    switch (numeroErrno) {
    case ENOSPC:
    case EDQUOT:
        return Causa::DiscoCheio;
    case EROFS:
        return Causa::PastaSomenteLeitura;
    case EACCES:
    case EPERM:
        return semPermissao();
    case EBUSY:
    case ETXTBSY:
        return Causa::ArquivoEmUso;
    default:
        break;
    }
    // With no errno the code recognises, an empty path leaves nothing to inspect.
    if (arquivo.isEmpty())
        return Causa::Nenhuma;
    const QByteArray pasta = QFile::encodeName(info.absolutePath());
    struct statvfs sv {};
    if (statvfs(pasta.constData(), &sv) == 0) {
        if (sv.f_flag & ST_RDONLY)
            return Causa::PastaSomenteLeitura;
        // f_bavail counts the blocks free to unprivileged users, so a disk kept only for root
        // counts as full.
        if (sv.f_bavail == 0)
            return Causa::DiscoCheio;
    }
    // Only permission errors count, so a folder that does not exist (ENOENT) gives Nenhuma.
    if (access(pasta.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        return Causa::PastaSomenteLeitura;
    return Causa::Nenhuma;
}

} // namespace kadrel
