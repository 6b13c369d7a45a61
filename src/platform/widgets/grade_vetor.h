#pragma once
#include "platform/widgets/vetor_grade.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <QTableView>

namespace kadrel {

class ModeloVetorGrade;
class DelegadoVetorGrade;

// One item of a column's value list: the value kept in the array and the
// text shown for it.
struct ItemValor {
    QVariant Value;
    QString DisplayValue;
};

// A column's value list and how the grid uses it.
struct ListaValores {
    static constexpr int ApresentacaoCombo = 2;

    QList<ItemValor> itens;
    bool Translate = false;    // show the display value for a stored value
    bool Validate = false;     // accept only listed values
    bool CycleOnClick = false;
    int Presentation = 0;      // 2: a drop-down list when the cell is edited
    int MaxComboItems = 5;

    void Clear() { itens.clear(); }
    void Add(const QVariant& valor, const QString& exibicao) { itens.append({valor, exibicao}); }
};

struct ColunaGrade {
    QString Caption;
    bool Visible = true;
    ListaValores ValueItems;
    int DataWidth = 0; // the most characters a cell takes when typed (0: no limit)
};

// Unbound grid that shows and edits the rows of a VetorGrade: grid column c
// (from 0) is array column LowerBound(2) + c, grid row r (from 0) is array row
// LowerBound(1) + r. Changes to the columns or the array's size show after
// Refresh.
class GradeVetor : public QTableView {
    Q_OBJECT
public:
    GradeVetor(const QString& nome, const QStringList& legendas, QWidget* pai = nullptr);

    int ColumnCount() const { return int(colunas_.size()); }
    ColunaGrade& Columns(int indice);
    const ColunaGrade& Columns(int indice) const;

    VetorGrade* Array() const { return vetor_; }
    void SetArray(VetorGrade* vetor);
    int Appearance() const { return aparencia_; }
    void SetAppearance(int aparencia) { aparencia_ = aparencia; }
    void Refresh();

    // Array row and grid column of the current cell; Row is -1 without one.
    int Row() const;
    int Col() const;
    void SetCurrentCell(int linhaVetor, int coluna);
    // The text the grid shows in `coluna` for array row `linhaVetor`.
    QString CellText(int coluna, int linhaVetor) const;
    // Writes a pending cell edit into the array.
    void AtualizaEdicao();

    // Runs when a cell edit is about to be written into the array: array row,
    // grid column, the cell's old value and the typed one (which it may
    // change); false cancels the edit and the cell keeps its old value.
    std::function<bool(int linhaVetor, int coluna, const QVariant& antigo, QVariant& valor)> AntesDeAtualizar;

private:
    friend class ModeloVetorGrade;
    friend class DelegadoVetorGrade;

    QList<ColunaGrade> colunas_;
    VetorGrade* vetor_ = nullptr;
    int aparencia_ = 0;
    ModeloVetorGrade* modelo_;
    DelegadoVetorGrade* delegado_;
};

} // namespace kadrel
