#include "core/arquivo_exportacao_interno.h"
#include "platform/erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel::arquivo_interno {

namespace {
// An export and its journal only make new files and move names: a refusal is
// the folder's, whatever the permission of a file already under the name
// (the same read-only file is replaced where the folder may be written).
Causa causaNaPasta(int numeroErrno, const QString& caminho)
{
    const Causa causa = CausaDeFalhaEmArquivo(numeroErrno, caminho);
    return causa == Causa::ArquivoSomenteLeitura ? Causa::PastaSomenteLeitura : causa;
}
} // namespace

void FalhaArquivo(const QString& caminho, const QString& motivo, Causa causa, const QString& nome)
{
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo), causa,
               {QDir::toNativeSeparators(nome)});
}

void FalhaArquivo(const QString& caminho, const QString& motivo, int numeroErrno)
{
    // What the user sees first is what stands in the way: a folder at the
    // file's name, or the file's folder gone during the run.
    if (numeroErrno == EISDIR || QFileInfo(caminho).isDir())
        FalhaArquivo(caminho, motivo, Causa::CaminhoEPasta, caminho);
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (numeroErrno == ENOENT && !QFileInfo(pasta).isDir())
        FalhaArquivo(caminho, motivo, Causa::PastaRemovida, pasta);
    if (numeroErrno == EWOULDBLOCK)
        FalhaArquivo(caminho, motivo, Causa::TravaRecusada, pasta);
    const Causa causa = causaNaPasta(numeroErrno, caminho);
    // A full disk or a folder that cannot be written: which folder, and why.
    QStringList nomes;
    if (causa == Causa::DiscoCheio || causa == Causa::PastaSomenteLeitura)
        nomes = {QDir::toNativeSeparators(pasta), motivo};
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo), causa, nomes);
}

void FalhaDiario(const QString& caminho, int numeroErrno)
{
    const QString motivo = MotivoSistema(numeroErrno);
    const Causa causa = causaNaPasta(numeroErrno, caminho);
    // Another export folder does not help: the message says it is the program's own.
    QStringList nomes;
    if (causa == Causa::DiscoCheio || causa == Causa::PastaSomenteLeitura)
        nomes = {QDir::toNativeSeparators(QFileInfo(caminho).absolutePath()), motivo, NomeDiario};
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo), causa, nomes);
}

QString MotivoSistema(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

QString ArquivoNoCaminho(const QString& pasta)
{
    for (QFileInfo info(QDir::cleanPath(QDir(pasta).absolutePath()));;) {
        if (info.exists())
            return info.isDir() ? QString() : info.absoluteFilePath();
        const QString acima = info.absolutePath();
        if (acima == info.absoluteFilePath())
            return {};
        info = QFileInfo(acima);
    }
}

bool TrancaRecusada(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

int EscreveTudo(int fd, QByteArrayView bytes)
{
    for (qsizetype feito = 0; feito < bytes.size();) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return errno ? errno : EIO;
        feito += n;
    }
    return 0;
}

int CriaSemNome(const QString& pasta, int modo, unsigned permissoes)
{
    return ::open(QFile::encodeName(pasta).constData(), O_TMPFILE | modo | O_CLOEXEC, permissoes);
}

bool SemNomeRecusado(int numero)
{
    return numero == EOPNOTSUPP || numero == EISDIR || numero == EINVAL;
}

bool Nomeia(int fd, const QByteArray& para)
{
    if (::linkat(fd, "", AT_FDCWD, para.constData(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const QByteArray proprio = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, proprio.constData(), AT_FDCWD, para.constData(), AT_SYMLINK_FOLLOW) == 0;
}

bool RenomeiaSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(de.constData(), para.constData()) == 0) {
        ::unlink(de.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat st {};
    if (::lstat(para.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(de.constData(), para.constData()) == 0;
}

bool SincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

} // namespace kadrel::arquivo_interno
