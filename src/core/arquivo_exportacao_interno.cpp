#include "core/arquivo_exportacao_interno.h"
#include "core/arquivo_exportacao.h"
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

bool AindaNoNome(int fd, const QByteArray& caminho)
{
    const auto noNome = IdArquivo::DoNome(caminho);
    return noNome && MesmoArquivo(IdArquivo::DeDescritor(fd), *noNome);
}

int CriaInteiro(NovoArquivo& novo)
{
    for (;;) {
        int fd = novo.semNome ? CriaSemNome(novo.pasta, novo.modo, novo.permissoes) : -1;
        if (fd < 0 && novo.semNome && !SemNomeRecusado(errno))
            return -1;
        const bool semNome = fd >= 0;
        if (!semNome) {
            novo.semNome = false;
            if (novo.antesDoNome)
                novo.antesDoNome();
            fd = ::open(novo.provisorio.constData(), novo.modo | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        novo.permissoes);
            if (fd < 0)
                return -1;
        }
        if (*novo.parada)
            ArquivoExportacao::PontoDeParada(novo.parada);
        // Dropped, and its provisional name with it while that is still its own.
        const auto larga = [&](int numero) {
            if (!semNome && AindaNoNome(fd, novo.provisorio))
                ::unlink(novo.provisorio.constData());
            ::close(fd);
            errno = numero;
            return -1;
        };
        int numero = 0;
        try {
            if (!semNome && !AindaNoNome(fd, novo.provisorio))
                numero = EEXIST;
            else if (novo.tranca && TrancaRecusada(fd))
                numero = EWOULDBLOCK;
            else if (novo.prepara)
                numero = novo.prepara(fd);
        } catch (...) {
            larga(0);
            throw;
        }
        if (numero != 0)
            return larga(numero);
        if (!semNome && novo.provisorio == novo.nome)
            return fd;
        if (semNome ? Nomeia(fd, novo.nome) : RenomeiaSemSubstituir(novo.provisorio, novo.nome))
            return fd;
        numero = errno;
        larga(numero);
        // No way to name it (no /proc): made under a name of its own instead.
        if (!semNome || numero == EEXIST)
            return -1;
        novo.semNome = false;
        // Made under its own name: another name, for the journal's entry of this one has the unnamed file's identity.
        if (novo.provisorio == novo.nome) {
            errno = EEXIST;
            return -1;
        }
    }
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
