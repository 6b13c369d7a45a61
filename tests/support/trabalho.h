#pragma once
// Growth is checked by counting the engine's work (cubo::TrabalhoFeito) for two
// sizes of input, never by a clock: a count reads the same on a loaded machine
// and under the sanitizers, and a path quadratic in the input fails on any.
#include "platform/cubo/cubo.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kadrel::teste {

// The engine's work done in this thread while `faz` runs.
template <class F>
cubo::Trabalho TrabalhoDe(F&& faz)
{
    const cubo::Trabalho antes = cubo::TrabalhoFeito();
    faz();
    const cubo::Trabalho& d = cubo::TrabalhoFeito();
    return {d.Registros - antes.Registros, d.Formulas - antes.Formulas, d.Nomes - antes.Nomes,
            d.Celulas - antes.Celulas,     d.Posicoes - antes.Posicoes, d.Formatos - antes.Formatos,
            d.Vista - antes.Vista};
}

// Every count of the larger input within `vezes` that of the smaller, give or
// take a little work that does not grow with the input: `vezes` is the inputs'
// ratio with a margin, under its square (what a quadratic path takes).
inline testing::AssertionResult CresceAte(const cubo::Trabalho& menor, const cubo::Trabalho& maior, double vezes)
{
    constexpr qint64 Fixo = 100;
    const struct {
        const char* nome;
        qint64 cubo::Trabalho::*conta;
    } contas[] = {{"Registros", &cubo::Trabalho::Registros}, {"Formulas", &cubo::Trabalho::Formulas},
                  {"Nomes", &cubo::Trabalho::Nomes},         {"Celulas", &cubo::Trabalho::Celulas},
                  {"Posicoes", &cubo::Trabalho::Posicoes},   {"Formatos", &cubo::Trabalho::Formatos},
                  {"Vista", &cubo::Trabalho::Vista}};
    std::ostringstream falhas;
    for (const auto& c : contas) {
        const qint64 a = menor.*c.conta, b = maior.*c.conta;
        if (double(b) > vezes * double(a) + Fixo)
            falhas << c.nome << ": " << a << " for the smaller input, " << b << " for the larger; ";
    }
    if (falhas.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << falhas.str();
}

} // namespace kadrel::teste
