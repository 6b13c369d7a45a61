#pragma once
#include "platform/widgets/grade_flex.h"

#include <QStringList>

namespace kadrel::teste {

// A grid's texts from row `primeira` on, one string per row with its cells
// joined by "|": all the columns, or the first `colunas`.
inline QStringList LinhasDaGrade(const GradeFlex& g, int primeira = 0, int colunas = -1)
{
    const int n = colunas < 0 ? g.Cols() : colunas;
    QStringList linhas;
    for (int l = primeira; l < g.Rows(); ++l) {
        QStringList celulas;
        for (int c = 0; c < n; ++c)
            celulas << g.TextMatrix(l, c);
        linhas << celulas.join(u'|');
    }
    return linhas;
}

} // namespace kadrel::teste
