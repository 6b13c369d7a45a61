#pragma once
#include <QVariant>
#include <QVector>

namespace kadrel {

// The in-memory two-dimensional array behind an unbound grid. Rows and
// columns are numbered from the bounds given to ReDim (1 in every use).
// A cell never written is Empty (an invalid QVariant). Reading or writing
// outside the dimensions raises error 9.
class VetorGrade {
public:
    static constexpr int SubscritoForaIntervalo = 9;

    QVariant Value(int linha, int coluna) const;
    void SetValue(int linha, int coluna, const QVariant& valor);
    // Empties every cell; the dimensions stay.
    void Clear();
    // New bounds; the values that fall inside them are kept.
    void ReDim(int primeiraLinha, int ultimaLinha, int primeiraColuna, int ultimaColuna);
    // Dimension 1 is the rows, 2 the columns. No rows: UpperBound(1) is LowerBound(1) - 1.
    int LowerBound(int dimensao) const;
    int UpperBound(int dimensao) const;
    int Count(int dimensao) const;
    // From `linhaInicial`, in `coluna`, the first row whose value is the whole
    // number `valor`; -1 when none.
    int Find(int linhaInicial, int coluna, qint64 valor) const;

private:
    int indice_(int linha, int coluna) const;

    int linha0_ = 1, linhas_ = 0;
    int coluna0_ = 1, colunas_ = 0;
    QVector<QVariant> celulas_;
};

} // namespace kadrel
