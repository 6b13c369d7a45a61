#pragma once
#include <QString>
#include <cstdint>

namespace kadrel {

// A company (PorFilial 0) or branch (1) configuration key, recorded as used
// by the screen in GLB_CHAVE_FRM. CodFilial 0 means the current branch and is
// replaced by it in the caller's variable.
QString BuscaParametro(const QString& NomeForm, const QString& Chave, int32_t PorFilial, int32_t& CodFilial);
QString BuscaParametro(const QString& NomeForm, const QString& Chave, int32_t PorFilial = 0);

// One remembered value per user, screen and control (GLB_KADREL_SETTING).
bool GravaConfiguracao(int32_t CodUsuario, const QString& NomeForm, const QString& NomeControle,
                       const QString& Valor);
QString LeConfiguracao(int32_t CodUsuario, const QString& NomeForm, const QString& NomeControle);

} // namespace kadrel
