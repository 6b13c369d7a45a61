#pragma once

namespace kadrel::ado {

// While one is alive (a run), the process waits for another program's lock
// once in all: the first statement that waits fixes the end of the wait (its
// limit, at most EsperaBloqueioSemTempoLimite()), and every wait after it, on
// any connection and thread, ends there as well. PostgreSQL cannot tell when
// a wait starts: there each statement's wait is bounded the same way, and the
// first lock refused ends the run's wait.
class EsperaUnicaBloqueio {
public:
    EsperaUnicaBloqueio();
    ~EsperaUnicaBloqueio();
    EsperaUnicaBloqueio(const EsperaUnicaBloqueio&) = delete;
    EsperaUnicaBloqueio& operator=(const EsperaUnicaBloqueio&) = delete;
    // The user asked to try again: the next wait may take its whole limit.
    static void Recomeca();
};

} // namespace kadrel::ado
