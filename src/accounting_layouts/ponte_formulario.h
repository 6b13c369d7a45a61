#pragma once
// Members of the accounting-movement form that arrive with its own search and
// writers; until they do, the calls fall back to doing nothing.
#include <QString>
#include <cstdint>

namespace kadrel::ponte {

template <class F>
QString RetiraCaracteres(F& form, const QString& texto)
{
    if constexpr (requires { form.RetiraCaracteresEspeciaisContabil(texto); })
        return form.RetiraCaracteresEspeciaisContabil(texto);
    else
        return texto;
}

template <class F>
void MarcaVinculados(F& form)
{
    if constexpr (requires { form.MarcarMovimentosVinculados(); })
        form.MarcarMovimentosVinculados();
}

template <class F>
void MenuCentroCusto(F& form, int escolha, const QString& lanc, int32_t dp, int16_t ano, int32_t banco, int16_t conta)
{
    if constexpr (requires { form.TratarMenuCentroCusto(escolha, lanc, dp, ano, banco, conta); })
        form.TratarMenuCentroCusto(escolha, lanc, dp, ano, banco, conta);
}

} // namespace kadrel::ponte
