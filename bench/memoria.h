#pragma once
// The process's memory figures for the benchmarks (Linux /proc).
#include <QFile>
#include <cstring>
#include <malloc.h>

namespace kadrel::bench {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), -1 when unread.
inline long MemoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(qsizetype(std::strlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Freed memory goes back and the peak restarts from here, so what follows counts alone.
inline void ZeraPico()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace kadrel::bench
