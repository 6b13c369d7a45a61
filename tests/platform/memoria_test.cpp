#include "platform/memoria.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace kadrel;

namespace {

long ResidenteKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

// Small blocks freed under a block still in use stay in the process until
// they are handed back.
TEST(Memoria, DevolveOsBlocosLiberados)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the allocator is not glibc's";
#else
    constexpr size_t Tamanho = 512, Quantos = 128 * 1024; // 64 MB
    std::vector<char*> blocos;
    blocos.reserve(Quantos);
    for (size_t i = 0; i < Quantos; ++i) {
        blocos.push_back(static_cast<char*>(std::malloc(Tamanho)));
        std::memset(blocos.back(), 1, Tamanho);
    }
    char* acima = static_cast<char*>(std::malloc(Tamanho)); // keeps the heap's top in use
    std::memset(acima, 1, Tamanho);
    for (char* b : blocos)
        std::free(b);
    const long liberados = ResidenteKb();
    DevolveMemoriaLivre();
    const long devolvidos = ResidenteKb();
    std::free(acima);
    EXPECT_LT(devolvidos, liberados - 32 * 1024) << liberados << " kB before, " << devolvidos << " kB after";
#endif
}
