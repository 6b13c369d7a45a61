/*
 * Stores the grid array as one row-major vector of QVariants, offset by a first row and a first
 * column. indice_ turns array subscripts into a vector position and throws error 9 outside the
 * bounds. ReDim rebuilds the vector and copies each cell whose subscripts exist in both the old
 * and the new bounds.
 */
#include "platform/widgets/vetor_grade.h"
#include "platform/texto.h"
#include "platform/erro.h"

#include <cmath>

namespace kadrel {

int VetorGrade::indice_(int linha, int coluna) const
{
    const int l = linha - linha0_, c = coluna - coluna0_;
    if (l < 0 || l >= linhas_ || c < 0 || c >= colunas_)
        throw Erro(SubscritoForaIntervalo, QStringLiteral("VetorGrade"),
                   QStringLiteral("Subscrito fora do intervalo"));
    // For example, with rows 1..3 and columns 1..4, cell (2,3) gives l=1 and c=2, so the position
    // is 1*4+2 = 6.
    return l * colunas_ + c;
}

QVariant VetorGrade::Value(int linha, int coluna) const { return celulas_[indice_(linha, coluna)]; }

void VetorGrade::SetValue(int linha, int coluna, const QVariant& valor)
{
    celulas_[indice_(linha, coluna)] = valor;
}

void VetorGrade::Clear() { celulas_.fill(QVariant()); }

void VetorGrade::ReDim(int primeiraLinha, int ultimaLinha, int primeiraColuna, int ultimaColuna)
{
    // A last bound below the first gives a zero count, not a negative one; for example,
    // ReDim(1,0,1,5) leaves no rows.
    const int linhas = std::max(0, ultimaLinha - primeiraLinha + 1);
    const int colunas = std::max(0, ultimaColuna - primeiraColuna + 1);
    QVector<QVariant> novas(qsizetype(linhas) * colunas);
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c) {
            // This is the old position of the same subscripts: cells are kept by subscript, not by
            // position, so moving a lower bound moves the kept data with it.
            const int la = primeiraLinha + l - linha0_, ca = primeiraColuna + c - coluna0_;
            if (la >= 0 && la < linhas_ && ca >= 0 && ca < colunas_)
                novas[l * colunas + c] = celulas_[la * colunas_ + ca];
        }
    linha0_ = primeiraLinha;
    linhas_ = linhas;
    coluna0_ = primeiraColuna;
    colunas_ = colunas;
    celulas_ = std::move(novas);
}

int VetorGrade::LowerBound(int dimensao) const { return dimensao == 1 ? linha0_ : coluna0_; }

int VetorGrade::UpperBound(int dimensao) const
{
    return dimensao == 1 ? linha0_ + linhas_ - 1 : coluna0_ + colunas_ - 1;
}

int VetorGrade::Count(int dimensao) const { return dimensao == 1 ? linhas_ : colunas_; }

int VetorGrade::Find(int linhaInicial, int coluna, qint64 valor) const
{
    // The search starts no lower than the first row, and a start past the last row finds nothing.
    // Only non-empty numeric cells are compared, as doubles.
    for (int l = std::max(linhaInicial, linha0_); l <= UpperBound(1); ++l) {
        const QVariant v = Value(l, coluna);
        if (!EhVazio(v) && EhNumerico(v) && ParaDouble(v) == double(valor))
            return l;
    }
    return -1;
}

} // namespace kadrel
