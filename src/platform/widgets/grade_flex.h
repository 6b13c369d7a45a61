#pragma once
#include <QTableView>
#include <QVector>
#include <functional>

namespace kadrel {

class ModeloGrade;

// Flex grid: a text matrix of Rows x Cols cells addressed (row, column) from 0,
// row 0 holding the column titles (the fixed rows). The current cell (Row, Col)
// is the one through which cell colours, bold and picture are read and written;
// moving it from code does not scroll or repaint the view. Column widths are in
// twips; a width below 1 hides the column and keeps its values. Colours are
// 24-bit values with red in the low byte; a cell without a colour of its own
// reads 0. A cell picture is a number (0 none); the grids of this system use
// none. Addressing a cell outside the grid raises error 381.
// The cells live in a model of their own (a row's texts in one string, styles
// shared between cells that look alike), so a grid of many thousand rows costs
// little; while redrawing is off the view hears of the changes once, when it
// comes back on. Rows of a long list can keep no texts at all: their cells are
// asked of the list's source (a search's rows) when they are drawn or read.
class GradeFlex : public QTableView {
    Q_OBJECT
public:
    // Alignment codes of ColAlignment.
    static constexpr int AlinhaEsquerda = 1, AlinhaCentro = 4, AlinhaDireita = 7, AlinhaGeral = 9;
    // Number of the check-mark picture compared by the clipboard copy.
    static constexpr int FiguraMarca = 102;

    explicit GradeFlex(const QString& nome, QWidget* pai = nullptr);

    int Rows() const;
    void SetRows(int linhas);
    int Cols() const;
    void SetCols(int colunas);
    int FixedRows() const { return fixas_; }
    void SetFixedRows(int linhas);

    QString TextMatrix(int linha, int coluna) const;
    void SetTextMatrix(int linha, int coluna, const QString& texto);

    int Row() const { return linha_; }
    void SetRow(int linha);
    int Col() const { return coluna_; }
    void SetCol(int coluna);
    QString Text() const { return TextMatrix(linha_, coluna_); }
    void SetText(const QString& texto) { SetTextMatrix(linha_, coluna_, texto); }

    qint32 CellBackColor() const;
    void SetCellBackColor(qint32 cor);
    qint32 CellForeColor() const;
    void SetCellForeColor(qint32 cor);
    bool CellFontBold() const;
    void SetCellFontBold(bool negrito);
    int CellPicture() const;
    void SetCellPicture(int figura);

    int ColWidth(int coluna) const;
    void SetColWidth(int coluna, int larguraTwips);
    int ColAlignment(int coluna) const;
    void SetColAlignment(int coluna, int alinhamento);
    qint32 RowData(int linha) const;
    void SetRowData(int linha, qint32 valor);

    // Header row, columns, alignments and starting widths from a column format:
    // captions separated by "|", each optionally led by "<", "^" or ">".
    void SetFormatString(const QString& formato);
    // Sets the texts of a row's first `n` cells at once; an empty text leaves
    // its cell as it is. A back colour other than 0 paints every cell of the row.
    void PreencheLinha(int linha, const QString* textos, int n, qint32 corFundo = 0);
    // Adds a row at the end with the texts of its first `n` cells, painted as
    // PreencheLinha paints; the cheap way to fill a long grid with redrawing off.
    void AdicionaLinha(const QString* textos, int n, qint32 corFundo = 0);
    // The texts of rows kept elsewhere, by the row's number there and the column.
    using FonteTextos = std::function<QString(qint32 origem, int coluna)>;
    // The source of the rows added by AdicionaLinhaDaFonte; the rows of the one
    // before keep their texts. Dropped once no row reads from it.
    void SetFonte(FonteTextos fonte);
    // Adds a row at the end that shows the source's row `origem`, painted as
    // PreencheLinha paints. Its texts become its own once a cell is written.
    void AdicionaLinhaDaFonte(qint32 origem, qint32 corFundo = 0);
    // Adds a row from a TAB-separated text, at `indice` or at the end.
    void AddItem(const QString& linha, int indice = -1);
    void RemoveItem(int linha);
    // Empties the text of every cell; rows, columns and colours stay.
    void Clear();
    bool Redraw() const { return redesenha_; }
    void SetRedraw(bool ligado);
    void Refresh();
    // Sizes each shown column (width above 0) to the widest text of its rows,
    // its title without the blanks that pad it included: every text whole, no
    // room of blanks. Of many rows from a source, a sample spread over them is
    // measured (with every row of the grid's own).
    void AlargaColunasAoTexto();

    // The table calls the forms use, addressed by row and column.
    int rowCount() const { return Rows(); }
    int columnCount() const { return Cols(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int linha, int coluna);
    // Takes a row away, the last movable one too (RemoveItem keeps it).
    void removeRow(int linha);

    // The fixed rows (the titles) stay at the top while the rows below scroll;
    // a click on them reaches the fixed row shown there.
    QModelIndex indexAt(const QPoint& ponto) const override;

signals:
    void cellClicked(int linha, int coluna);
    void cellDoubleClicked(int linha, int coluna);
    void currentCellChanged(int linha, int coluna, int linhaAnterior, int colunaAnterior);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void scrollContentsBy(int dx, int dy) override;
    // A click selects the cell it lands on and scrolls nothing.
    void mousePressEvent(QMouseEvent* evento) override;
    // Rows taken away from code under the current cell move it to a row that
    // stays, without scrolling the view to it.
    void rowsAboutToBeRemoved(const QModelIndex& pai, int inicio, int fim) override;

private:
    int alturaFixas_() const;   // the height of the fixed rows pinned at the top, 0 when they show in place
    void confere_(int linha, int coluna) const;
    // A field of the current cell's style read, or the style changed; the cell checked first.
    template <class Campo>
    auto estiloAtual_(Campo campo) const;
    template <class Muda>
    void mudaEstiloAtual_(Muda muda);

    ModeloGrade* modelo_;
    int fixas_ = 1;
    int linha_ = 0;
    int coluna_ = 0;
    bool redesenha_ = true;
    QVector<int> larguras_;
};

} // namespace kadrel
