#pragma once
// The viewer's chart on Qt Charts, with the chart control's type codes and
// its data grid (labels and values by row and column, numbered from 1). The
// 3D bar type is drawn on Qt Data Visualization's bars where OpenGL is at
// hand; the other 3D types, and the 3D bars without OpenGL, are drawn in
// their 2D form while the type code keeps the 3D flag.
#include <QStringList>
#include <QWidget>
#include <vector>

class QAbstractAxis;
class QChart;
class QChartView;
class QListWidget;
class QPointF;
class QStackedLayout;

namespace kadrel {

namespace tipos_grafico {
// Below 10 each 3D type is even and its 2D form the next odd code.
constexpr int Barra3D = 0, Barra2D = 1, Linha3D = 2, Linha2D = 3, Area2D = 5;
}

// One axis's scale: its hide switch, the value scale's major and minor
// division (0: automatic) and the further setting (0 or 1).
struct EscalaEixo {
    bool Oculta = false;
    int DivisaoPrincipal = 0;
    int DivisaoSecundaria = 0;
    int Ajuste = 1;
};

class GraficoCubo : public QWidget {
    Q_OBJECT
public:
    explicit GraficoCubo(const QString& nome, QWidget* pai = nullptr);
    ~GraficoCubo() override;

    int TipoGrafico() const { return tipo_; }
    void DefineTipoGrafico(int tipo);
    bool Legenda() const { return legenda_; }
    void DefineLegenda(bool ligada);
    // Markers and value labels of every series (blue labels in Tahoma 8).
    bool Marcas() const { return marcas_; }
    void DefineMarcas(bool ligadas);
    // Axis by identifier: 0 X, 1 Y, 3 Z; error 5 for another.
    EscalaEixo& Eixo(int identificador);
    void AplicaEixos();

    // The data grid: row-label levels, column-label levels, data rows and columns.
    void DefineGrade(int niveisRotuloLinha, int niveisRotuloColuna, int linhas, int colunas);
    int LinhasDados() const { return linhas_; }
    int ColunasDados() const { return colunas_; }
    void DefineRotuloLinha(int linha, int nivel, const QString& texto);
    QString RotuloLinha(int linha, int nivel) const;
    void DefineRotuloColuna(int coluna, int nivel, const QString& texto);
    QString RotuloColuna(int coluna, int nivel) const;
    void DefineValor(int linha, int coluna, double valor);
    double Valor(int linha, int coluna) const;
    // A cell the cube leaves empty: its value reads 0, no bar stands there and a line or an area breaks there.
    void DefineVazio(int linha, int coluna);
    bool Vazio(int linha, int coluna) const;
    // Draws the grid as series of the chart's type.
    void Redesenha();

    // The series' names and the categories as drawn (one series per data row).
    QStringList NomesSeries() const;
    QStringList Categorias() const;
    // The category labels as the axis draws them (cut in the middle when long).
    QStringList RotulosCategorias() const;
    // The list that stands for the legend when the series are many.
    QListWidget* ListaLegenda() const { return legendaLista_; }
    bool DesenhadoEm3D() const { return em3D_; }
    QChart* grafico() const { return grafico_; }

signals:
    void Tecla(int codigo, int shift);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void confere(int linha, int coluna) const;
    QString nomeSerie(int linha) const;
    QString categoria(int coluna) const;
    // The whole name of the category whose label lies at a point of the scene ("" for none).
    QString categoriaSob(const QPointF& ponto) const;
    void desenha2D(int tipo2D);
    void desenhaBarras(QAbstractAxis* eixoX, QAbstractAxis* eixoY);
    // A line or an area for each row, broken at its empty cells.
    void desenhaLinhas(int tipo2D, QAbstractAxis* eixoX, QAbstractAxis* eixoY);
    void preencheListaLegenda();
    bool desenha3D();
    void mostraLegenda();
    void ajustaRotulos();

    int tipo_ = tipos_grafico::Barra2D;
    bool legenda_ = false;
    bool marcas_ = false;
    EscalaEixo eixos_[3];
    int niveisLinha_ = 0, niveisColuna_ = 0, linhas_ = 0, colunas_ = 0;
    std::vector<QStringList> rotulosLinha_, rotulosColuna_;   // [row][level - 1]
    std::vector<double> valores_;
    std::vector<quint8> vazios_;
    bool em3D_ = false;
    QStackedLayout* pilha_;
    QChart* grafico_;
    QChartView* vista_;
    QWidget* painel2D_;
    QListWidget* legendaLista_;
    QWidget* vista3D_ = nullptr;
    QObject* barras3D_ = nullptr;   // the 3D bars' window
};

} // namespace kadrel
