#include "core/identidade_arquivo.h"

#include <sys/stat.h>

namespace kadrel {

bool IdArquivo::operator==(const IdArquivo& o) const
{
    return MesmoArquivo(*this, o) && tamanho == o.tamanho && modificacao == o.modificacao && mudanca == o.mudanca;
}

bool IdArquivo::Em(const QByteArray& caminho) const
{
    const auto agora = DeArquivo(caminho);
    if (!agora || !MesmoArquivo(*agora, *this))
        return false;
    switch (desde) {
    case Desde::Nada: return *agora == *this;
    case Desde::Nome:
        return agora->tamanho == tamanho && agora->modificacao == modificacao && agora->mudanca >= mudanca;
    case Desde::Escrita:
        return agora->tamanho >= tamanho && agora->modificacao >= modificacao && agora->mudanca >= mudanca;
    }
    return false;
}

IdArquivo IdArquivo::De(const struct stat& st)
{
    const auto ns = [](const timespec& t) { return qlonglong(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    return {qulonglong(st.st_dev), qulonglong(st.st_ino), qlonglong(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<IdArquivo> IdArquivo::DeArquivo(const QByteArray& caminho)
{
    struct stat st {};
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
    return a.dispositivo == b.dispositivo && a.no == b.no;
}

} // namespace kadrel
