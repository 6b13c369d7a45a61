// A file system that cannot make a file without a name (O_TMPFILE), as FAT or
// an older NFS: set for a case. Kept apart from the tests so that the C
// library's own declaration of open is not in the way.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <linux/fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kadrel::teste {
std::atomic<bool> semArquivoSemNome{false};
} // namespace kadrel::teste

extern "C" int open(const char* caminho, int opcoes, ...)
{
    unsigned modo = 0;
    if ((opcoes & O_CREAT) != 0 || (opcoes & O_TMPFILE) == O_TMPFILE) {
        va_list argumentos;
        va_start(argumentos, opcoes);
        modo = va_arg(argumentos, unsigned);
        va_end(argumentos);
    }
    if (kadrel::teste::semArquivoSemNome && (opcoes & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return int(syscall(SYS_openat, AT_FDCWD, caminho, opcoes, modo));
}
