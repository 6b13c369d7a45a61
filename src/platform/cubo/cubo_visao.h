#pragma once
// The cube on screen: a table model over the engine's grid (nested headers
// as spans, totals, the fact views' formats, colours and fonts) and the
// control that shows it with the report title and header above, and tells
// of the right button (on a data cell, or on the headers), the drill-through
// on a cell, the fact of a selected cell and a click on a cell.
#include "platform/cubo/cubo.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <utility>

class QLabel;
class QTableView;

namespace kadrel::cubo {

class ModeloCubo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloCubo(Cubo& cubo, QObject* pai = nullptr);
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    // Takes the grid again from the cube.
    void Recarrega();
    // A cell's text as shown, and its font: bold, and its point size (0 the view's own).
    QString Texto(int linha, int coluna) const;
    std::pair<bool, double> Fonte(int linha, int coluna) const;
    const Grade& grade() const { return grade_; }

private:
    Cubo& cubo_;
    Grade grade_;
    std::vector<VisaoFato> visoes_;   // as they were when the grid was taken
};

class ControleCubo : public QWidget {
    Q_OBJECT
public:
    explicit ControleCubo(QWidget* pai = nullptr);
    ~ControleCubo() override;

    Cubo& cubo() { return cubo_; }
    QTableView* tabela() const { return tabela_; }
    ModeloCubo* modelo() const { return modelo_; }
    // Draws the cube again (the cube tells it after each change while updating is on).
    void Atualiza();
    // Selects a data cell (positions from 0), as a click does, and tells of its fact.
    void SelecionaCelula(int linha, int coluna);
    // Prints on the default printer with the print set-up.
    void Imprime();

signals:
    void BotaoMouse(int botao, QPoint posicao);   // 2 for the right button, over a data cell
    void MenuCabecalho(QPoint posicao);           // the right button over the headers or off the cells
    void Detalhamento(const std::vector<kadrel::cubo::MembroCaminho>& membros);
    void SelecaoFato(kadrel::cubo::VisaoFato* visao);
    void CliqueCelula(int linha, int coluna);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool dadoEm(const QModelIndex& indice, int& linha, int& coluna) const;
    // Each column as wide as the widest text it shows.
    void ajustaColunas();
    // The header's height: as asked, within a third of the control's.
    void ajustaCabecalho();
    Cubo cubo_;
    QLabel* titulo_;
    QLabel* cabecalho_;
    QTableView* tabela_;
    ModeloCubo* modelo_;
};

} // namespace kadrel::cubo

Q_DECLARE_METATYPE(kadrel::cubo::VisaoFato*)
Q_DECLARE_METATYPE(std::vector<kadrel::cubo::MembroCaminho>)
