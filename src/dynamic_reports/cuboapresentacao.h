#pragma once
// The dynamic-report viewer's window: the cube control and what the window
// keeps about the load (caller, scenario, header, definition lists), with the
// operations that turn the field definitions into the cube's dimensions and
// facts; the tool bars and their commands, the scenarios stored per calling
// screen and the chart.
#include "dynamic_reports/campo_cubo.h"
#include "platform/ado.h"
#include "platform/cubo/cubo_visao.h"

#include <QVariantList>
#include <QWidget>
#include <cstdint>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace kadrel {

// The source its errors give.
inline const QString OrigemCuboApresentacao = QStringLiteral("CUBOAPRESENTACAO");

class DialogoComum;
class GradeFlex;
class GraficoCubo;

class CUBOAPRESENTACAO : public QWidget {
    Q_OBJECT
public:
    explicit CUBOAPRESENTACAO(QWidget* pai = nullptr);
    ~CUBOAPRESENTACAO() override;

    // Builds the cube from the recordset and CamposCubo, or opens the cube
    // file `Arquivo`, or applies the caller's scenario `Cenario`; then the
    // title and the header. Empties CamposCubo. Failures go to TrataErro (a
    // scenario that cannot be applied has its own message); false after one.
    bool CarregaApresentacao(const QString& NomeFrmChamou, ado::Recordset* RsResult, const QString& DsCaption,
                             const QString& DsHeader, const QString& Arquivo, const QString& Cenario);
    // Sets the working definitions up again, skipping what the cube holds.
    void ConfiguraFatos();
    bool IgnoraCampo(const QString& nome, const QString& coluna, int32_t tipo);
    void CampoForaDoResumo(const QString& nome, const QString& coluna, int16_t& fora);
    // The working list becomes the names of the cube's non-calculated facts.
    void RecarregaFatosEstaticos();
    // "tbSwap" pressed as the cube is swapped (after a file or a scenario).
    void MostraTroca();
    // Why a new fact's name cannot be used, as the message says it, empty when it can: a fact's name
    // already, or a field's or a dimension's of the data (in any case, by the names' key), or a name that
    // a file of the cube holding it would be refused for at "Abrir" (a date's level: the load's own check).
    QString NomeEmUso(const QString& nome);
    // True when the fact came from the recordset; error 9 for an empty list.
    bool IsStaticFact(const QString& FactName) const;

    // Applies the stored scenario CenarioAtual to the cube (the scenarios'
    // code sets it; without it a scenario name loads nothing).
    std::function<void()> CarregaCenario;

    // ---- the window and its commands
    // Start-up: the scenario list, the panels hidden, the chart's start-up.
    void Form_Load();
    // A button of the grid tool bar, the formula bar or the chart tool bar,
    // by its key; `GridToolBar_ButtonClick` and the others run that button's own command.
    QAction* Botao(const QString& chave) const;
    void GridToolBar_ButtonClick(QAction* Button);
    void Toolbar1_ButtonClick(QAction* Button);
    void ShowFormula(cubo::VisaoFato* Fact);
    void ExportaCubo(int tipo, const QString& extensao, bool pdf);
    bool ExisteFato(const QString& texto);
    void OrdenaPorColuna(int escolha);
    void CMD_FECHA_PFORM_Click();
    void ContourCubeX1_BotaoMouse(int botao);
    // The right button over the headers: moves a dimension between the rows,
    // the columns and the ones at hand on no axis.
    void ContourCubeX1_MenuCabecalho();
    void ContourCubeX1_Detalhamento(const std::vector<cubo::MembroCaminho>& membros);
    void FormulaText_Enter();

    // ---- scenarios of the calling screen
    void ListaCenarios();
    // The stored name of the scenario a row of the list shows ("" for a row of none).
    QString NomeCenarioDaLinha(int linha) const;
    // {True, CD_USU} when the calling screen has a scenario of that name, else {False}.
    QVariantList ConsultaCenario(const QString& nome);
    // The same for a new name: {True, CD_USU} when a scenario of the calling screen has its key (ChaveDeNome).
    QVariantList ConsultaCenarioPelaChave(const QString& nome);
    void PedeNomeCenario(QString& nome, QVariantList& consulta);
    void GravaCenario(int16_t novo, const QString& nome);
    void SalvaCenario();
    void ExcluiCenario(const QString& nome, const QString& tela);
    void ApagaCenarioSelecionado(int escolha);
    void Grid_Cenarios_DblClick();
    void Grid_Cenarios_MouseDown(int botao);

    // ---- chart
    void IniciaGrafico();
    void LimpaGrafico();
    void Define3D(int16_t flag);
    int16_t QtdeColunasGrafico() const;
    void DefineColunasPorPagina(int16_t n);
    void MontaGradeGrafico();
    void PreencheGrafico(int32_t a);
    // Charts the cube as it is shown, from its first column.
    void MostraCuboNoGrafico();
    void ChartToolBar_ButtonClick(QAction* Button);
    void ChartToolBar_ButtonMenuClick(QAction* item);
    void Chart_KeyDown(int KeyCode, int Shift);

    cubo::ControleCubo* ContourCubeX1;
    QWidget* CoolBar1;
    QToolBar* GridToolBar;
    QToolBar* ChartToolBar;
    QMenu* MenuEstilo;
    QLabel* LblDsRelatorio;
    QLineEdit* TxtDsRelatorio;
    QFrame* Frame1;
    QToolBar* Toolbar1;
    QLineEdit* FormulaText;
    QPlainTextEdit* infoBox;
    QFrame* FRM_CENARIOS;
    QLabel* LblCenarios;
    QToolButton* CMD_FECHA_PFORM;
    GradeFlex* Grid_Cenarios;
    QFrame* FRM_FILTRO;
    QComboBox* CBO_FILTROS;
    QLineEdit* TXT_VALOR_FILTRO;
    QPushButton* CMD_APLICA_FILTRO;
    QToolButton* CMD_FECHA_FILTRO;
    QLabel* LBL_CENARIO;
    DialogoComum* Consultar;
    GraficoCubo* Chart1;
    GraficoCubo* Chart2;

    GraficoCubo* GraficoAtual = nullptr;
    cubo::Cubo* mView = nullptr;
    int16_t mColumnsOnPage = 12;
    int16_t md1 = 0, mid1 = 0, md2 = 0, mid2 = 0, md3 = 0, mid3 = 0;
    uint8_t EstiloGraficoAtual = 0;

    QString FormChamador;
    QString CenarioAtual;
    QString CabecalhoAtual;
    int32_t OrdemColuna = 0;
    ListaCampos CamposApresentacao;
    ListaCampos CamposBase;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    // The listed scenarios' names as stored, by the number each row keeps (from 1).
    QStringList nomesCenarios_;
    // The screen's own data while the cube shows a file's opened by "Abrir" (empty otherwise): a scenario
    // saved meanwhile must load with it in the screen's next window.
    QByteArray dadosDaTela_;
    // A scenario's load that failed and has told the user so.
    struct CenarioNaoCarregado {};
    void ConfiguraCampo(cubo::Cubo& c, const CampoCubo& r, bool novamente);
    void FormataPercentuais(cubo::Cubo& c, const CampoCubo& r);
    // ConfiguraFatos and IgnoraCampo on a cube given: the cube shown, or a save's cube of its own.
    void configuraFatos(cubo::Cubo& c, const ListaCampos& campos);
    bool ignoraCampo(cubo::Cubo& c, const QString& nome, const QString& coluna, int32_t tipo);
    void montaJanela();
    void montaBarraGrade();
    void montaBarraGrafico();
    void montaBandas();
    void montaBarraFormula();
    // Each button of the grid tool bar runs its own command.
    void ligaBotoesGrade();
    void imprimeGrade();
    void salvaConsulta();
    void abreConsulta();
    void mostraCenarios();
    // Each button of the chart tool bar brings the chart forward, then runs its own command.
    void ligaBotoesGrafico();
    void alternaEixos(bool pressionado);
    // The formula bar's buttons.
    void criaFato();
    void excluiFato();
    void montaPaineis();
    void posiciona();
    void percentuais(bool pressionado);
    void habilitaComandos(bool habilitados);
    void carregaCenario();
    // What a load of the stored layout `layout` runs on cube `c`: the layout, the screen's definitions
    // `campos` set up again, then the data `dados`. Throws what the load refuses; `aplicado` is set once
    // the layout has been taken. `doArquivo`: the data are those of a file opened by "Abrir", and a column
    // they lack is told as theirs.
    void aplicaCenario(cubo::Cubo& c, const QByteArray& layout, const ListaCampos& campos, const QByteArray& dados,
                       bool doArquivo, bool& aplicado);
    // Why a load of these layout bytes on this screen would fail, as the load says it; empty when it would not.
    QString falhaDoCenario(const QByteArray& layout);
    // False, after one message naming the reason, when the scenario could never be loaded.
    bool cenarioGravavel(const QByteArray& layout);
    // False when the user kept the file already there.
    bool escreveArquivo(const QString& arquivo, const QByteArray& bytes);
};

} // namespace kadrel
