/*
 * Identifies a regular file by device and inode, plus its size and nanosecond modification and
 * change times, and checks whether a path still names that file. Em judges how much change its
 * desde allows. EmComBytes also compares a SHA-256 digest of the content when only the change time
 * moved. The digest is read through one descriptor that is first checked against the identity.
 */
#include "core/identidade_arquivo.h"

#include <QCryptographicHash>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

bool IdArquivo::operator==(const IdArquivo& o) const
{
    // Full equality: the same inode and all three of size, modification time and change time
    // unchanged.
    return MesmoArquivo(*this, o) && tamanho == o.tamanho && modificacao == o.modificacao && mudanca == o.mudanca;
}

bool IdArquivo::Em(const QByteArray& caminho) const
{
    const auto agora = DeArquivo(caminho);
    // A path that is gone, is not a regular file, or names another inode is never this file.
    if (!agora || !MesmoArquivo(*agora, *this))
        return false;
    switch (desde) {
    case Desde::Nada: return *agora == *this;
    case Desde::Nome:
        // Nome: the content is unchanged, and only the change time may move forward.
        return agora->tamanho == tamanho && agora->modificacao == modificacao && agora->mudanca >= mudanca;
    case Desde::Escrita:
        // Escrita: size and times may only grow; a 100-byte file found at 150 bytes passes, and
        // one found at 80 fails.
        return agora->tamanho >= tamanho && agora->modificacao >= modificacao && agora->mudanca >= mudanca;
    }
    return false;
}

namespace {
// The digest of the regular file at `caminho` (no link followed), when it is
// still `id`'s file and holds its size: read through one descriptor, never
// past that size. None when `bloco` stops the reading.
std::optional<QByteArray> resumoDe(const QByteArray& caminho, const IdArquivo& id,
                                   const std::function<bool(qsizetype)>& bloco)
{
    const int fd = ::open(caminho.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // An unopenable path gives an empty digest, which never equals a stored non-empty resumo.
    if (fd < 0)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && MesmoArquivo(IdArquivo::De(st), id)
        && st.st_size == id.tamanho;
    // Large reads, read ahead: the digest is the only work on each byte.
    constexpr qsizetype Bloco = qsizetype(1) << 22;
    // At most 4 MiB and at least 1 byte, so a zero-size file still has room for the final one-byte
    // probe.
    QByteArray buffer(qsizetype(std::min<qlonglong>(Bloco, std::max<qlonglong>(id.tamanho, 1))), Qt::Uninitialized);
    if (ok)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (qlonglong lidos = 0; ok && lidos < id.tamanho;) {
        const qsizetype tamanho = qsizetype(std::min<qlonglong>(buffer.size(), id.tamanho - lidos));
        // The callback sees each chunk's size before it is read; a 10 MiB file is offered as 4, 4
        // and 2 MiB.
        if (bloco && !bloco(tamanho)) {
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, buffer.data(), size_t(tamanho));
        // A read of 0 (the file shrank) or an error stops the loop with ok false.
        ok = n > 0;
        if (ok) {
            hash.addData(QByteArrayView(buffer.constData(), n));
            lidos += n;
        }
    }
    // Nothing past the size: a file that grew meanwhile is not the one read.
    ok = ok && ::read(fd, buffer.data(), 1) == 0;
    ::close(fd);
    return ok ? hash.result() : QByteArray();
}
} // namespace

std::optional<bool> IdArquivo::EmComBytes(const QByteArray& caminho, const std::function<bool(qsizetype)>& bloco) const
{
    if (!Em(caminho))
        return false;
    const auto agora = DeArquivo(caminho);
    // Only Nome with a moved change time needs the bytes compared.
    if (desde != Desde::Nome || (agora && agora->mudanca == mudanca))
        return true;
    // Without a stored digest the content cannot be confirmed.
    if (resumo.isEmpty())
        return false;
    const auto lido = resumoDe(caminho, *this, bloco);
    return lido ? std::optional(*lido == resumo) : std::nullopt;
}

IdArquivo IdArquivo::De(const struct stat& st)
{
    const auto ns = [](const timespec& t) { return qlonglong(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    return {qulonglong(st.st_dev), qulonglong(st.st_ino), qlonglong(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<IdArquivo> IdArquivo::DeArquivo(const QByteArray& caminho)
{
    struct stat st {};
    // lstat does not follow a symbolic link, while DoNome's stat does.
    if (::lstat(caminho.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return De(st);
}

IdArquivo IdArquivo::DeDescritor(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return De(st);
}

std::optional<IdArquivo> IdArquivo::DoNome(const QByteArray& caminho)
{
    struct stat st {};
    if (::stat(caminho.constData(), &st) != 0)
        return std::nullopt;
    return De(st);
}

bool MesmoArquivo(const IdArquivo& a, const IdArquivo& b)
{
    // Only identity is compared; size and times are ignored here.
    return a.dispositivo == b.dispositivo && a.no == b.no;
}

} // namespace kadrel
