#pragma once
// Growth is checked by the ratio of the times of two sizes in one test, with
// a wide margin, never by a time of work against the clock: a loaded machine
// slows both sizes alike. Each time is the shortest of a few runs, so a run
// that the machine held up counts for nothing.
#include <QElapsedTimer>
#include <algorithm>
#include <limits>

namespace kadrel::teste {

// The shortest of `vezes` runs of `executa`, in nanoseconds (at least 1).
template <class F>
qint64 MenorTempo(int vezes, F&& executa)
{
    qint64 menor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        executa();
        menor = std::min(menor, relogio.nsecsElapsed());
    }
    return std::max<qint64>(menor, 1);
}

} // namespace kadrel::teste
