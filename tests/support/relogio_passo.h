#pragma once
// The display's pace driven by a clock of the test's own, never the machine's:
// all of a command's steps in one tick, or a tick at every reading of the clock
// (every step the run reports is then shown).
#include "shell/progresso.h"

#include <QScopeGuard>
#include <memory>

namespace kadrel::teste {

inline const char* NomeDoRelogio(bool cadaLeitura) { return cadaLeitura ? "a tick each reading" : "one tick"; }

// The pace's clock until the returned guard goes.
[[nodiscard]] inline auto UsaRelogio(bool cadaLeitura)
{
    if (cadaLeitura) {
        auto leituras = std::make_shared<qint64>(0);
        progresso::DefineRelogio([leituras] { return (*leituras)++ * progresso::Intervalo; });
    } else {
        progresso::DefineRelogio([] { return qint64(1'000'000); });
    }
    return qScopeGuard([] { progresso::DefineRelogio({}); });
}

} // namespace kadrel::teste
