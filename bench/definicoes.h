#pragma once
// What the benchmarks of a caller's cube share: a definition as a caller hands it.
#include "dynamic_reports/campo_cubo.h"

#include <QString>

namespace kadrel::bench {

// A visible definition of kind `tipo` (1 a dimension, 4 a fact, 5 a calculated fact) of column `nm`, named `ds`.
inline CampoCubo Definicao(int tipo, const QString& nm, const QString& ds)
{
    CampoCubo c;
    c.TpCampo = tipo;
    c.NmCampo = nm;
    c.DsCampo = ds;
    c.Visivel = -1;
    return c;
}

} // namespace kadrel::bench
