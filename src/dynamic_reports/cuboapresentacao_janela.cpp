// The viewer's window: its bars and panels, start-up, placing, the grid tool
// bar, the formula bar, the column popup and the drill-through.
#include "core/arquivo_exportacao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "dynamic_reports/cuboformula.h"
#include "dynamic_reports/grafico.h"
#include "platform/campo_limpo.h"
#include "platform/cubo/cubo_exporta.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/widgets/dialogo_comum.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/rotulo_elidido.h"
#include "shell/execucao_form.h"
#include "shell/menu_contexto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace cubo;

namespace {

// A tool-bar picture drawn from a short text, since the bars carry no captions.
QIcon Icone(const QString& texto, const QColor& cor = QColor(30, 60, 120))
{
    // The pixmap matches the 28x24 icon size that the grid and chart bars set. Text of more than
    // two characters gets 9 px and shorter text gets 14 px, so "XLS" is drawn small and "%" large.
    QPixmap p(28, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f(u"DejaVu Sans"_s);
    f.setBold(true);
    f.setPixelSize(texto.size() > 2 ? 9 : 14);
    g.setFont(f);
    g.setPen(cor);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return QIcon(p);
}

// One row of the grid bar's table. The key becomes the action's object name, which Botao looks up.
// The tip becomes the tool tip, the picture the drawn icon text, and the description the status
// tip.
struct DefBotao {
    const char16_t* chave;
    const char16_t* dica;
    const char16_t* figura;
    bool marca;      // a check button
    const char16_t* descricao;
};

// The grid tool bar, in order; an empty key is a separator.
const DefBotao BotoesGrade[] = {
    {u"tbSwap", u"Alternar visualização entre colunas e linhas", u"⇄", true, u"Swap rows and columns"},
    {u"tbCollapse", u"Fechar \"nó\" de linhas e colunas", u"⊟", false, u"Collapse rows and columns"},
    {u"tbExpand", u"Abrir \"nó\" de linhas e colunas", u"⊞", false, u"Expand rows and columns"},
    {u"tbPercentRows", u"Visualizar percentuais de participação no total das colunas", u"%", true,
     u"Percents by rows|Calculate percents in rows and show its in cells"},
    {u"", u"", u"", false, u""},
    {u"tbSortRows", u"Ordenação de linhas", u"↕", true, u"Sort rows by fact|Sort rows by selected fact values in selected column"},
    {u"tbSortCols", u"Ordenação de colunas", u"↔", true, u"Sort columns by fact|Sort columns by selected fact values in selected row"},
    {u"tbScale", u"", u"1:1", false, u"Scale data"},
    {u"", u"", u"", false, u""},
    {u"tbHTML", u"Exportar para HTML", u"HTML", false, u"Export to HTML| Export Grid and Chart1 to HTML for printing and publishing"},
    {u"tbExcel", u"Exportar para Excel", u"XLS", false,
     u"Export to Excel|Export Grid and Chart1 to Excel for printing, additioanal calculation and publishing"},
    {u"tbCSV", u"Exportar para CSV", u"CSV", false, u"Export to Word|Export Grid and Chart1 to Word for printing and publishing"},
    {u"tbPDF", u"Exportar para PDF", u"PDF", false, u"Export in PDF format"},
    {u"", u"", u"", false, u""},
    {u"tbPrint", u"Impressão", u"IMPR", false, u"Print|Print Grid"},
    {u"tbHFilter", u"", u"▽", true, u""},
    {u"tbFilterClk", u"", u"▼", true, u""},
    {u"tbWrap", u"Truncar palavras", u"↵", true, u"Wrapp Text"},
    {u"tbTreeMode", u"Visualização em árvore", u"⊢", true, u"Display View in Tree mode"},
    {u"cmd_salva", u"Salvar cubo", u"", false, u""},
    {u"cmd_abre", u"Abrir cubo salvo", u"", false, u""},
    {u"", u"", u"", false, u""},
    {u"cmd_salva_cenario", u"Salvar Cenário", u"S✓", false, u""},
    {u"cmd_abre_cenario", u"", u"S▤", false, u""},
};

QAction* NovoBotao(QToolBar* barra, const QString& chave, const QString& dica, const QString& figura, bool marca,
                   const QString& descricao = {})
{
    // The icon-only action gets no visible text, so the picture and the tips are all the user
    // sees.
    QAction* a = barra->addAction(Icone(figura), QString());
    a->setObjectName(chave);
    a->setToolTip(dica);
    a->setCheckable(marca);
    a->setStatusTip(descricao);
    // The tool button that shows the action is given the same key as its object name.
    if (QWidget* w = barra->widgetForAction(a))
        w->setObjectName(chave);
    return a;
}

// The PDF's number among the export kinds, the gap between Excel and CSV (ExportaPdf writes it).
constexpr int TipoPdf = 2;

// Names a field's percent fact: a fixed prefix plus the field's NmCampo. percentuais uses it both
// to find and to create these facts.
QString ChavePercentual(const CampoCubo& r) { return u"PERCENTTOTOTAL"_s + r.NmCampo; }

} // namespace

void CUBOAPRESENTACAO::montaJanela()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(u"CoolBar1"_s);
    // montaBarraGrade asks Botao only for grid keys. Botao finds these in GridToolBar before it
    // reaches ChartToolBar and Toolbar1, which do not exist yet.
    montaBarraGrade();
    montaBarraGrafico();
    montaBandas();
    montaBarraFormula();

    // A strip with a fixed height of 36. posiciona subtracts that height from the grid and places
    // the strip below it.
    infoBox = new QPlainTextEdit(this);
    infoBox->setObjectName(u"infoBox"_s);
    infoBox->setReadOnly(true);
    infoBox->setFrameShape(QFrame::NoFrame);
    infoBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    infoBox->setFixedHeight(36);
    QPalette dica = infoBox->palette();
    dica.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    infoBox->setPalette(dica);

    // One dialog serves save, open and export. Each caller resets its title and file name before
    // showing it.
    Consultar = new DialogoComum(u"Consultar"_s, this);
    Consultar->DialogTitle = u"Consulta pré-salva"_s;
    Consultar->Filter = u"Arquivos de Consulta Salvos|*.zlt"_s;

    // Both charts start hidden, and both send their keys to Chart_KeyDown. Only Chart1 is drawn
    // into, through IniciaGrafico.
    Chart1 = new GraficoCubo(u"Chart1"_s, this);
    Chart1->hide();
    Chart2 = new GraficoCubo(u"Chart2"_s, this);
    Chart2->hide();
    for (GraficoCubo* g : {Chart1, Chart2})
        Conecta(g, &GraficoCubo::Tecla, this, [this](int tecla, int shift) {
            LimiteDeErro([&] { Chart_KeyDown(tecla, shift); }, {.tela = OrigemCuboApresentacao});
        });

    // The mouse and header-menu handlers wrap their own work in LimiteDeErro, so these connections
    // call them directly.
    Conecta(ContourCubeX1, &ControleCubo::BotaoMouse, this,
            [this](int botao, QPoint) { ContourCubeX1_BotaoMouse(botao); });
    Conecta(ContourCubeX1, &ControleCubo::MenuCabecalho, this, [this](QPoint) { ContourCubeX1_MenuCabecalho(); });
    Conecta(ContourCubeX1, &ControleCubo::Detalhamento, this, [this](const std::vector<MembroCaminho>& membros) {
        LimiteDeErro([&] { ContourCubeX1_Detalhamento(membros); }, {.tela = OrigemCuboApresentacao});
    });
    Conecta(ContourCubeX1, &ControleCubo::SelecaoFato, this,
            [this](VisaoFato* visao) { LimiteDeErro([&] { ShowFormula(visao); }, {.tela = OrigemCuboApresentacao}); });

    // The panels are built last because Form_Load, which follows, hides them and places Chart1
    // over the grid.
    montaPaineis();
    resize(1100, 700);
    Form_Load();
}

void CUBOAPRESENTACAO::montaBarraGrade()
{
    GridToolBar = new QToolBar(CoolBar1);
    GridToolBar->setObjectName(u"GridToolBar"_s);
    GridToolBar->setIconSize(QSize(28, 24));
    for (const DefBotao& b : BotoesGrade) {
        const QString chave = QString::fromUtf16(b.chave);
        if (chave.isEmpty()) {
            GridToolBar->addSeparator();
            continue;
        }
        NovoBotao(GridToolBar, chave, QString::fromUtf16(b.dica), QString::fromUtf16(b.figura), b.marca,
                  QString::fromUtf16(b.descricao));
    }
    // "tbScale": a drop-down whose items run nothing.
    auto* escala = new QMenu(this);
    escala->setObjectName(u"MenuEscala"_s);
    for (const QString& s : {u"1x1"_s, u"1x10"_s, u"1x100"_s, u"1x1000"_s})
        escala->addAction(s)->setObjectName(s == u"1x1000"_s ? u"Scale 1x1'000"_s : u"Scale "_s + s);
    Botao(u"tbScale"_s)->setMenu(escala);
    // In MenuButtonPopup mode, the button's main part triggers the action and its arrow opens the
    // menu.
    if (auto* b = qobject_cast<QToolButton*>(GridToolBar->widgetForAction(Botao(u"tbScale"_s))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    Botao(u"cmd_salva"_s)->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Botao(u"cmd_abre"_s)->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // setChecked does not emit triggered. These starting states are set before ligaBotoesGrade
    // connects the commands, so none of the commands runs here.
    Botao(u"tbHFilter"_s)->setChecked(true);
    Botao(u"tbHFilter"_s)->setEnabled(false);
    Botao(u"tbFilterClk"_s)->setEnabled(false);
    Botao(u"tbWrap"_s)->setChecked(true);
    Botao(u"cmd_abre_cenario"_s)->setEnabled(false);
    ligaBotoesGrade();
}

void CUBOAPRESENTACAO::montaBarraGrafico()
{
    ChartToolBar = new QToolBar(CoolBar1);
    ChartToolBar->setObjectName(u"ChartToolBar"_s);
    ChartToolBar->setIconSize(QSize(28, 24));
    NovoBotao(ChartToolBar, u"tbLegend"_s, u"On\\Off Legend"_s, u"≡"_s, true, u"Swap rows and columns"_s);
    NovoBotao(ChartToolBar, u"tbMarks"_s, u"On\\Off Marks"_s, u"•"_s, true, u"Collapse rows and columns"_s);
    NovoBotao(ChartToolBar, u"tbAxis"_s, u"On\\Off Axis"_s, u"⊥"_s, true, u"Expand rows and columns"_s);
    NovoBotao(ChartToolBar, u"tb3D"_s, u"Chart in 3D"_s, u"3D"_s, true, u"3D"_s);
    // tbStyle is not checkable, so its triggered always carries false. Its menu carries the chart
    // type.
    QAction* estilo = NovoBotao(ChartToolBar, u"tbStyle"_s, QString(), u"▥"_s, false, u"Chart type"_s);
    MenuEstilo = new QMenu(this);
    MenuEstilo->setObjectName(u"MenuEstilo"_s);
    for (const QString& s : {u"2dLine"_s, u"2dBar"_s, u"2bArea"_s, u"3dLine"_s, u"3dBar"_s})
        MenuEstilo->addAction(s)->setObjectName(s);
    estilo->setMenu(MenuEstilo);
    if (auto* b = qobject_cast<QToolButton*>(ChartToolBar->widgetForAction(estilo)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    // Runs after all five chart buttons exist. Botao finds their keys in ChartToolBar before it
    // reaches Toolbar1, which is not built yet.
    ligaBotoesGrafico();
    // Picking a menu item goes to ChartToolBar_ButtonMenuClick, which works out the item's
    // position in MenuEstilo.
    Conecta(MenuEstilo, &QMenu::triggered, this, [this](QAction* item) {
        LimiteDeErro([&] { ChartToolBar_ButtonMenuClick(item); }, {.tela = OrigemCuboApresentacao});
    });
}

// The description and the scenario's name beside the chart bar, below the grid bar.
void CUBOAPRESENTACAO::montaBandas()
{
    LblDsRelatorio = new QLabel(u"Descrição relatório:"_s, CoolBar1);
    LblDsRelatorio->setObjectName(u"LblDsRelatorio"_s);
    TxtDsRelatorio = new QLineEdit(CoolBar1);
    TxtDsRelatorio->setObjectName(u"TxtDsRelatorio"_s);
    TxtDsRelatorio->setToolTip(u"Descrição relatório"_s);
    TxtDsRelatorio->setMinimumWidth(280);
    // A name of 100 wide letters would push the chart's buttons off the bar: cut, whole in its tool tip.
    LBL_CENARIO = new RotuloElidido(u"LBL_CENARIO"_s, CoolBar1, Qt::ElideRight);
    QFont negrito = LBL_CENARIO->font();
    negrito.setBold(true);
    negrito.setPointSizeF(13.5);
    LBL_CENARIO->setFont(negrito);

    // The second band holds the chart bar, the description and the scenario name. The first band
    // holds the whole grid bar.
    auto* banda2 = new QHBoxLayout;
    banda2->addWidget(ChartToolBar);
    banda2->addSpacing(8);
    banda2->addWidget(LblDsRelatorio);
    banda2->addWidget(TxtDsRelatorio);
    banda2->addSpacing(16);
    // The name takes the room left, and is cut there.
    banda2->addWidget(LBL_CENARIO, 1);
    auto* bandas = new QVBoxLayout(CoolBar1);
    bandas->setContentsMargins(2, 2, 2, 2);
    bandas->setSpacing(2);
    bandas->addWidget(GridToolBar);
    bandas->addLayout(banda2);
}

void CUBOAPRESENTACAO::montaBarraFormula()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setFrameShape(QFrame::NoFrame);
    Toolbar1 = new QToolBar(Frame1);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setIconSize(QSize(22, 20));
    NovoBotao(Toolbar1, u"tbNew"_s, u"Create new fact"_s, u"ƒ+"_s, false);
    NovoBotao(Toolbar1, u"tbDelete"_s, u"Delete fact"_s, u"ƒ−"_s, false);
    // Their failures pass over without a message.
    Conecta(Botao(u"tbNew"_s), &QAction::triggered, this, [this] { PassaPorCima([this] { criaFato(); }); });
    Conecta(Botao(u"tbDelete"_s), &QAction::triggered, this, [this] { PassaPorCima([this] { excluiFato(); }); });
    FormulaText = new QLineEdit(u"FormulaText"_s, Frame1);
    FormulaText->setObjectName(u"FormulaText"_s);
    // Enter applies the field's text as the selected fact's formula.
    Conecta(FormulaText, &QLineEdit::returnPressed, this,
            [this] { LimiteDeErro([this] { FormulaText_Enter(); }, {.tela = OrigemCuboApresentacao}); });
    // The formula field takes all the width left after the two fact buttons.
    auto* formula = new QHBoxLayout(Frame1);
    formula->setContentsMargins(2, 0, 2, 0);
    formula->addWidget(Toolbar1);
    formula->addWidget(FormulaText, 1);
}

void CUBOAPRESENTACAO::montaPaineis()
{
    FRM_CENARIOS = new QFrame(this);
    FRM_CENARIOS->setObjectName(u"FRM_CENARIOS"_s);
    FRM_CENARIOS->setFrameShape(QFrame::Panel);
    FRM_CENARIOS->setFrameShadow(QFrame::Raised);
    FRM_CENARIOS->setAutoFillBackground(true);
    auto* titulo = new QLabel(u"Relação de cenários"_s, FRM_CENARIOS);
    titulo->setObjectName(u"TituloCenarios"_s);
    titulo->setStyleSheet(u"background: palette(highlight); color: palette(highlighted-text); padding: 2px; font-weight: bold"_s);
    CMD_FECHA_PFORM = new QToolButton(FRM_CENARIOS);
    CMD_FECHA_PFORM->setObjectName(u"CMD_FECHA_PFORM"_s);
    CMD_FECHA_PFORM->setText(u"X"_s);
    Conecta(CMD_FECHA_PFORM, &QToolButton::clicked, this,
            [this] { LimiteDeErro([this] { CMD_FECHA_PFORM_Click(); }, {.tela = OrigemCuboApresentacao}); });
    LblCenarios = new QLabel(u"Para exclusão do cenário, selecione  o  desejado  e    click com o botão direito do mouse"_s,
                             FRM_CENARIOS);
    LblCenarios->setObjectName(u"LblCenarios"_s);
    QFont f = LblCenarios->font();
    f.setBold(true);
    LblCenarios->setFont(f);
    LblCenarios->setWordWrap(true);
    // A custom context menu policy makes right-clicks arrive as customContextMenuRequested, which
    // is handled below.
    Grid_Cenarios = new GradeFlex(u"Grid_Cenarios"_s, FRM_CENARIOS);
    Grid_Cenarios->setContextMenuPolicy(Qt::CustomContextMenu);
    // The scenarios' handlers read or save: each tries the connection first (TrabalhoDoForm).
    Conecta(Grid_Cenarios, &GradeFlex::cellDoubleClicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        // The load disables the window while it runs.
        if (!LimiteDeErro([this] { Grid_Cenarios_DblClick(); }, {.tela = OrigemCuboApresentacao}))
            setEnabled(true);
    });
    Conecta(Grid_Cenarios, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const TrabalhoDoForm trabalho(this);
        LimiteDeErro(
            [&] {
                // rowAt gives -1 outside the rows, which fails this test. So only a data row (at
                // or after the fixed rows) becomes the current cell before the handler runs. A
                // click outside every column picks column 0. Grid_Cenarios_MouseDown(2) runs
                // whether or not a row was hit.
                const int linha = Grid_Cenarios->rowAt(p.y());
                if (linha >= Grid_Cenarios->FixedRows())
                    Grid_Cenarios->setCurrentCell(linha, std::max(0, Grid_Cenarios->columnAt(p.x())));
                Grid_Cenarios_MouseDown(2);
            },
            {.tela = OrigemCuboApresentacao});
    });
    auto* topo = new QHBoxLayout;
    topo->addWidget(titulo, 1);
    topo->addWidget(CMD_FECHA_PFORM);
    auto* l = new QVBoxLayout(FRM_CENARIOS);
    l->setContentsMargins(4, 4, 4, 4);
    l->addLayout(topo);
    l->addWidget(LblCenarios);
    l->addWidget(Grid_Cenarios, 1);
    FRM_CENARIOS->resize(640, 300);

    // The value filter's panel: nothing of the window opens it.
    FRM_FILTRO = new QFrame(this);
    FRM_FILTRO->setObjectName(u"FRM_FILTRO"_s);
    FRM_FILTRO->setFrameShape(QFrame::Panel);
    FRM_FILTRO->setFrameShadow(QFrame::Raised);
    FRM_FILTRO->setAutoFillBackground(true);
    auto* tituloFiltro = new QLabel(u"Filtros"_s, FRM_FILTRO);
    tituloFiltro->setObjectName(u"TituloFiltro"_s);
    CBO_FILTROS = new QComboBox(FRM_FILTRO);
    CBO_FILTROS->setObjectName(u"CBO_FILTROS"_s);
    CBO_FILTROS->addItems({u"="_s, u">"_s, u"<"_s});
    TXT_VALOR_FILTRO = new QLineEdit(FRM_FILTRO);
    TXT_VALOR_FILTRO->setObjectName(u"TXT_VALOR_FILTRO"_s);
    // Only digits and commas can be typed. A comma is the decimal separator and is turned into a
    // point before parsing.
    TXT_VALOR_FILTRO->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9,]*"_s), TXT_VALOR_FILTRO));
    CMD_APLICA_FILTRO = new QPushButton(u"Aplicar Filtro"_s, FRM_FILTRO);
    CMD_APLICA_FILTRO->setObjectName(u"CMD_APLICA_FILTRO"_s);
    CMD_FECHA_FILTRO = new QToolButton(FRM_FILTRO);
    CMD_FECHA_FILTRO->setObjectName(u"CMD_FECHA_FILTRO"_s);
    CMD_FECHA_FILTRO->setText(u"X"_s);
    Conecta(CMD_APLICA_FILTRO, &QPushButton::clicked, this, [this] {
        // An empty value does nothing: no filter is applied or cleared.
        if (TXT_VALOR_FILTRO->text().isEmpty())
            return;
        static const int operadores[] = {FiltroIgual, FiltroMaior, FiltroMenor};
        Cubo& c = ContourCubeX1->cubo();
        PassaPorCima(
            [&] {
                // The combo's order "=", ">", "<" matches the operators array. An index outside
                // 0..2 passes 0.
                const int i = CBO_FILTROS->currentIndex();
                // Filters on the first column dimension, or on an empty dimension name when the
                // column axis holds none.
                const QString dimensao = c.Colunas().QtdeDimensoes() > 0 ? c.Colunas().Dimensao(0) : QString();
                c.FiltraValor(dimensao, c.ColunaSelecionada(), 0,
                              QString(TXT_VALOR_FILTRO->text()).replace(u',', u'.').toDouble(),
                              i >= 0 && i < 3 ? operadores[i] : 0);
                // The column sort chosen through the grid's menu is applied again after the
                // filter.
                if (OrdemColuna != 0)
                    OrdenaPorColuna(OrdemColuna);
            },
            [] { MsgInconsistencia(ErroAtual().descricao()); });
    });
    Conecta(CMD_FECHA_FILTRO, &QToolButton::clicked, this, [this] {
        FRM_FILTRO->hide();
        // Closing the filter panel turns the grid and the bars back on.
        habilitaComandos(true);
    });
    auto* lf = new QGridLayout(FRM_FILTRO);
    lf->addWidget(tituloFiltro, 0, 0);
    lf->addWidget(CMD_FECHA_FILTRO, 0, 2);
    lf->addWidget(CBO_FILTROS, 1, 0);
    lf->addWidget(TXT_VALOR_FILTRO, 1, 1);
    lf->addWidget(CMD_APLICA_FILTRO, 1, 2);
    FRM_FILTRO->resize(320, 80);
}

QAction* CUBOAPRESENTACAO::Botao(const QString& chave) const
{
    // Searches GridToolBar, then ChartToolBar, then Toolbar1, and returns the first action with
    // that object name. Every bar the search reaches must already exist.
    for (QToolBar* barra : {GridToolBar, ChartToolBar, Toolbar1})
        for (QAction* a : barra->actions())
            if (a->objectName() == chave)
                return a;
    // A key found in none of the bars gives null.
    return nullptr;
}

void CUBOAPRESENTACAO::Form_Load()
{
    LimiteDeErro(
        [this] {
            // Before a caller has named itself there is no screen to list for.
            if (!FormChamador.isEmpty())
                ListaCenarios();
            FRM_CENARIOS->hide();
            FRM_FILTRO->hide();
            // The screen starts on the default scenario with an empty description.
            LBL_CENARIO->setText(u"Cenário: PADRÃO"_s);
            TxtDsRelatorio->clear();
            IniciaGrafico();
            // The chart covers exactly the grid's area. posiciona keeps it there on each resize.
            Chart1->setGeometry(ContourCubeX1->geometry());
        },
        {.tela = OrigemCuboApresentacao});
}

void CUBOAPRESENTACAO::resizeEvent(QResizeEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        QWidget::resizeEvent(evento);
        // A placing that fails is skipped.
        PassaPorCima([this] { posiciona(); });
    });
}

void CUBOAPRESENTACAO::posiciona()
{
    const int largura = width(), altura = height();
    // The layout stacks top to bottom: the bands, then the formula bar, the grid, and the info
    // strip. With a height of 700, bands of 60 and a formula bar of 24, the grid gets 700 - 84 -
    // 36 = 580.
    CoolBar1->setGeometry(0, 0, largura, CoolBar1->sizeHint().height());
    Frame1->setGeometry(0, CoolBar1->height(), largura, Frame1->sizeHint().height());
    const int topo = CoolBar1->height() + Frame1->height();
    // A window too small for the bars gives the grid height 0 rather than a negative height.
    ContourCubeX1->setGeometry(0, topo, largura, std::max(0, altura - topo - infoBox->height()));
    ContourCubeX1->cubo().DefineOpcaoExibicao(1);
    infoBox->setGeometry(0, ContourCubeX1->y() + ContourCubeX1->height(), ContourCubeX1->width(), infoBox->height());
    Chart1->setGeometry(ContourCubeX1->geometry());
    // Keeps the visible scenario panel against the top-right corner. mostraCenarios places it the
    // same way when it opens.
    if (FRM_CENARIOS->isVisible())
        FRM_CENARIOS->move(largura - FRM_CENARIOS->width(), 0);
}

void CUBOAPRESENTACAO::habilitaComandos(bool habilitados)
{
    // The grid and the three bars are enabled or disabled together. FRM_CENARIOS and FRM_FILTRO
    // are not in this list, so they stay usable while the rest is locked.
    for (QWidget* w : {static_cast<QWidget*>(ContourCubeX1), static_cast<QWidget*>(GridToolBar),
                       static_cast<QWidget*>(ChartToolBar), static_cast<QWidget*>(Frame1)})
        w->setEnabled(habilitados);
}

void CUBOAPRESENTACAO::GridToolBar_ButtonClick(QAction* Button)
{
    // Re-emits triggered with the checked state, which runs the command that ligaBotoesGrade
    // connected for this key.
    emit Button->triggered(Button->isChecked());
}

void CUBOAPRESENTACAO::ligaBotoesGrade()
{
    // Reads the grid's cube each time a command runs, rather than keeping one reference from
    // set-up.
    const auto cubo = [this]() -> Cubo& { return ContourCubeX1->cubo(); };
    // Pressed sorts the axis by the selected cell's column and row. Released clears that axis's
    // sort.
    const auto ordena = [this, cubo](int eixo, bool pressionado) {
        Cubo& c = cubo();
        if (pressionado)
            c.Ordena(eixo, c.ColunaSelecionada(), c.LinhaSelecionada());
        else
            c.LimpaOrdenacao(eixo);
    };
    // "tbScale" runs nothing, nor do its items.
    const QList<QPair<QString, std::function<void(bool)>>> comandos = {
        {u"tbSwap"_s, [cubo](bool pressionado) { cubo().DefineTroca(pressionado); }},
        {u"tbCollapse"_s,
         [cubo](bool) {
             // Only axes holding at least one dimension are collapsed, to depth 0.
             for (Eixo* e : {&cubo().Linhas(), &cubo().Colunas()})
                 if (e->QtdeDimensoes() >= 1)
                     e->DefineProfundidadeExpandida(0);
         }},
        {u"tbExpand"_s,
         [cubo](bool) {
             // Opens each axis to its last level, so an axis with 3 levels gets depth 2.
             for (Eixo* e : {&cubo().Linhas(), &cubo().Colunas()})
                 e->DefineProfundidadeExpandida(e->QtdeNiveis() - 1);
         }},
        {u"tbTreeMode"_s,
         [cubo](bool pressionado) {
             cubo().Linhas().DefineModoArvore(pressionado);
             cubo().Colunas().DefineModoArvore(pressionado);
         }},
        {u"tbWrap"_s, [cubo](bool pressionado) { cubo().DefineQuebra(pressionado); }},
        {u"tbSortRows"_s, [ordena](bool pressionado) { ordena(EixoLinhas, pressionado); }},
        {u"tbSortCols"_s, [ordena](bool pressionado) { ordena(EixoColunas, pressionado); }},
        {u"tbPercentRows"_s, [this](bool pressionado) { percentuais(pressionado); }},
        {u"tbHTML"_s, [this](bool) { ExportaCubo(TipoHtml, u"html"_s, false); }},
        {u"tbExcel"_s, [this](bool) { ExportaCubo(TipoExcel, u"xls"_s, false); }},
        {u"tbCSV"_s, [this](bool) { ExportaCubo(TipoCsv, u"csv"_s, false); }},
        {u"tbPDF"_s, [this](bool) { ExportaCubo(TipoPdf, u"pdf"_s, true); }},
        {u"tbPrint"_s, [this](bool) { imprimeGrade(); }},
        {u"cmd_salva"_s, [this](bool) { salvaConsulta(); }},
        {u"cmd_abre"_s, [this](bool) { abreConsulta(); }},
        {u"cmd_salva_cenario"_s,
         [this](bool) {
             const TrabalhoDoForm trabalho(this);
             // The window stays disabled while the scenario is saved. If the save fails, the
             // failure handler in the connection loop below enables the window again.
             setEnabled(false);
             SalvaCenario();
             setEnabled(true);
         }},
        {u"cmd_abre_cenario"_s,
         [this](bool) {
             const TrabalhoDoForm trabalho(this);
             mostraCenarios();
         }},
    };
    // Each key's command runs inside PassaPorCima. A failure re-enables the window, unpresses a
    // sort button that was just pressed, and shows the error's text.
    for (const auto& [chave, executa] : comandos)
        Conecta(Botao(chave), &QAction::triggered, this, [this, chave, executa](bool pressionado) {
            PassaPorCima([&] { executa(pressionado); },
                         [&] {
                             setEnabled(true);
                             // A sort that did not happen does not show as pressed.
                             if (pressionado && (chave == u"tbSortRows"_s || chave == u"tbSortCols"_s))
                                 Botao(chave)->setChecked(false);
                             MsgInconsistencia(ErroAtual().descricao());
                         });
        });
}

void CUBOAPRESENTACAO::imprimeGrade()
{
    Cubo& c = ContourCubeX1->cubo();
    Titulo& t = c.TituloRelatorio();
    // The cube's own title is kept, so the description typed on screen is used only for this
    // print.
    const QString anterior = t.Texto;
    const bool trocado = !TxtDsRelatorio->text().trimmed().isEmpty();
    if (trocado)
        t.Texto = TxtDsRelatorio->text();
    ConfiguracaoImpressao& p = c.Impressao();
    // The margins and the fit-to-width setting stay on the cube's print settings after printing.
    // Only the title is put back.
    p.MargemEsquerda = p.MargemDireita = p.MargemSuperior = p.MargemInferior = 10;
    p.AjustaLargura = true;
    // Whether printing succeeds or throws, the title is restored before the method leaves. A blank
    // description never touches the title.
    try {
        ContourCubeX1->Imprime();
    } catch (...) {
        if (trocado)
            t.Texto = anterior;
        throw;
    }
    if (trocado)
        t.Texto = anterior;
}

void CUBOAPRESENTACAO::salvaConsulta()
{
    Cubo& c = ContourCubeX1->cubo();
    // Starts with no file name, so the save dialog never suggests the file used last time.
    Consultar->FileName.clear();
    Consultar->DialogTitle = u"Salvar consulta para arquivo"_s;
    if (c.Ativo()) {
        // The very bytes to be written, opened first as "Abrir" opens them: a cube it would refuse is
        // refused here with its reason, before any question, and nothing is written.
        const QByteArray bytes = c.BytesCubo();
        try {
            Cubo prova;
            prova.DeBytesCubo(bytes);
        } catch (const Erro& e) {
            MsgInconsistencia(u"Não foi possível salvar a consulta: ela não poderia ser aberta depois.\r\n"_s
                              + e.descricao());
            return;
        }
        // The bytes that were checked are the ones written, and only when the user confirms the
        // dialog.
        if (Consultar->ShowSave())
            escreveArquivo(Consultar->FileName, bytes);
    } else {
        // With no active cube there is nothing to save, so only a notice is shown and no dialog
        // opens.
        DialogosAtuais().Mensagem(
            {u"Consulta"_s, u"É necessário realizar uma consulta primeiro"_s, Icone::Informacao, Botoes::OK});
    }
}

void CUBOAPRESENTACAO::abreConsulta()
{
    Consultar->FileName.clear();
    Consultar->DialogTitle = u"Abrir Consulta Pré-salva"_s;
    if (Consultar->ShowOpen()) {
        Cubo& c = ContourCubeX1->cubo();
        // The screen's own data kept aside, for a scenario saved while the file's is shown.
        const QByteArray daTela = dadosDaTela_.isEmpty() ? c.BytesDados() : dadosDaTela_;
        // daTela is taken before Abre because Abre replaces the cube's data. Only the first file
        // opened takes the screen's data; after that dadosDaTela_ is no longer empty and keeps
        // that first capture. If Abre throws, dadosDaTela_ stays as it was.
        c.Abre(Consultar->FileName);
        dadosDaTela_ = daTela;
        RecarregaFatosEstaticos();
        MostraTroca();
    }
}

void CUBOAPRESENTACAO::mostraCenarios()
{
    // Wide enough for the list's columns, whose widths its header's blanks set.
    int largura = 2 * Grid_Cenarios->frameWidth() + 40;
    // With a frame width of 2 and columns of 100 and 200, the width is 2*2 + 40 + 300 = 344. It is
    // then capped by the window's width.
    for (int k = 0; k < Grid_Cenarios->columnCount(); ++k)
        largura += Grid_Cenarios->columnWidth(k);
    FRM_CENARIOS->resize(std::min(largura, width()), FRM_CENARIOS->height());
    FRM_CENARIOS->move(width() - FRM_CENARIOS->width(), 0);
    FRM_CENARIOS->raise();
    FRM_CENARIOS->show();
    // The grid and the bars stay locked while the panel is open. CMD_FECHA_PFORM_Click unlocks
    // them.
    habilitaComandos(false);
    ListaCenarios();
}

void CUBOAPRESENTACAO::CMD_FECHA_PFORM_Click()
{
    FRM_CENARIOS->hide();
    habilitaComandos(true);
}

bool CUBOAPRESENTACAO::ExisteFato(const QString& texto)
{
    Cubo& c = ContourCubeX1->cubo();
    // Matching ignores case. A fact matches by its name, its view's legend, or its source field,
    // but the source field counts only when it is not empty.
    for (int i = 0; i < c.QtdeFatos(); ++i) {
        const Fato& f = c.FatoEm(i);
        if (f.Nome.compare(texto, Qt::CaseInsensitive) == 0
            || c.VisaoDeFato(f.Nome).Legenda.compare(texto, Qt::CaseInsensitive) == 0
            || (!f.CampoFonte.isEmpty() && f.CampoFonte.compare(texto, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

void CUBOAPRESENTACAO::percentuais(bool pressionado)
{
    Cubo& c = ContourCubeX1->cubo();
    // Screen updates are off for the pass. Each branch below turns them back on, and the final
    // call leaves them on even when no field has type 3.
    c.DefineAtualizacao(false);
    // The fact list may grow during the pass: each fact visited adds at most
    // one missing percent fact.
    for (int i = 0; i < c.QtdeFatos(); ++i) {
        for (const CampoCubo& r : CamposApresentacao) {
            if (r.TpCampo != 3)
                continue;
            const QString nome = ChavePercentual(r);
            if (ExisteFato(nome)) {
                for (int j = 0; j < c.QtdeFatos(); ++j) {
                    const Fato& f = c.FatoEm(j);
                    VisaoFato& v = c.VisaoDeFato(f.Nome);
                    if (f.Nome.compare(nome, Qt::CaseInsensitive) == 0 || v.Legenda.compare(nome, Qt::CaseInsensitive) == 0
                        || (!f.CampoFonte.isEmpty() && f.CampoFonte.compare(nome, Qt::CaseInsensitive) == 0)) {
                        v.Visivel = pressionado;
                        // Only the first matching fact's view is changed.
                        break;
                    }
                }
                c.DefineAtualizacao(true);
                continue;
            }
            // A new percent fact starts hidden. It gets the button's state on a later turn of the
            // outer loop.
            Fato& f = c.AdicionaFatoCalculado(nome, u"PercentsToTotal("_s + NomeEntreChaves(r.DsCampo) + u")"_s);
            f.ChaveExtra = true;
            VisaoFato& v = c.VisaoDeFato(nome);
            v.Legenda = u"% "_s + r.DsCampo;
            v.Visivel = false;
            v.Formato = u"#####0.00%"_s;
            v.Cor = 0xFF0000u;
            c.DefineAtualizacao(true);
            // Leaves the field scan after a creation, so each turn of the outer loop adds at most
            // one fact.
            break;
        }
    }
    c.DefineAtualizacao(true);
}

bool CUBOAPRESENTACAO::escreveArquivo(const QString& arquivo, const QByteArray& bytes)
{
    // When replacing the file is refused, nothing is written and the result is false.
    if (!ArquivoExportacao::PodeSubstituir(arquivo))
        return false;
    ArquivoExportacao saida;
    saida.Abre(arquivo);
    saida.Escreve(bytes);
    // "Não" to a file that took the name meanwhile keeps that file: nothing more to do.
    return saida.Conclui();
}

void CUBOAPRESENTACAO::ExportaCubo(int tipo, const QString& extensao, bool pdf)
{
    Consultar->DialogTitle = u"Salvar como"_s;
    // Sets the dialog's default extension and filter for this export kind, e.g. "Arquivos
    // CSV|*.csv".
    Consultar->DefaultExt = extensao;
    Consultar->Filter = u"Arquivos "_s + extensao.toUpper() + u"|*."_s + extensao;
    Consultar->FileName.clear();
    if (!Consultar->ShowSave())
        return;
    QString arquivo = Consultar->FileName;
    // The workbook is written as .xlsx.
    if (tipo == TipoExcel && !pdf && QFileInfo(arquivo).suffix().compare(u"xls"_s, Qt::CaseInsensitive) == 0)
        arquivo += u'x';
    try {
        Cubo& c = ContourCubeX1->cubo();
        // PDF is produced by ExportaPdf and every other kind by Exporta. The success message
        // appears only when the file was actually written.
        if (escreveArquivo(arquivo, pdf ? ExportaPdf(c) : Exporta(c, tipo)))
            MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo));
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        // ErroAtual describes the exception being handled. A file too large for export gets its
        // own message, and any other failure names the file and the error.
        const Erro e = ErroAtual();
        if (e.numero() == cubo::erros::ArquivoMuitoExtenso)
            MsgInconsistencia(u"Arquivo muito extenso para exportação\r\n  Exportação não efetuada."_s);
        else
            MsgInconsistencia(u"Não foi possível exportar o relatório para \""_s + arquivo + u"\":\r\n"_s + e.descricao()
                              + u"\r\n  Exportação não efetuada."_s);
    }
}

void CUBOAPRESENTACAO::OrdenaPorColuna(int escolha)
{
    Cubo& c = ContourCubeX1->cubo();
    // 1 sorts ascending and 2 descending. The direction is set only after Ordena succeeds.
    if (escolha == 1 || escolha == 2) {
        // Sorted first: a refused sort leaves the direction as it was.
        c.Ordena(EixoColunas, c.ColunaSelecionada(), 0);
        c.DefineDecrescente(escolha == 2);
    } else if (escolha == 0) {
        // Clearing resets the direction before the column sort is removed.
        c.DefineDecrescente(false);
        c.LimpaOrdenacao(EixoColunas);
    }
    // The choice is stored even when it is not 0, 1 or 2, and the value filter applies it again
    // after each filter.
    OrdemColuna = escolha;
}

void CUBOAPRESENTACAO::ContourCubeX1_BotaoMouse(int botao)
{
    // Only button 2 opens the sort menu. Any other button does nothing.
    if (botao != 2)
        return;
    LimiteDeErro(
        [this] {
            VisaoFato* v = ContourCubeX1->cubo().VisaoFatoSelecionada();
            const QString nome = v ? NomeComCodigos(v->Nome) : QString();
            const int escolha = MostraMenuContexto(this,
                                                   {{2, u"Ordernar (Crescente) valores pela coluna "_s + nome},
                                                    {3, u"Ordernar (Decrescente) valores pela coluna "_s + nome},
                                                    {4, u"Remover Ordenação"_s}},
                                                   QCursor::pos());
            // Items 2 and 3 need a selected value column. Without one, the user gets a hint and
            // nothing is sorted.
            if ((escolha == 2 || escolha == 3) && ContourCubeX1->cubo().ColunaSelecionada() < 0) {
                // A user's slip, not a failure: said as the sort buttons say it.
                MsgInconsistencia(
                    u"Selecione primeiro uma célula de valores: a ordenação segue a coluna dessa célula."_s);
            } else if (escolha == 2 || escolha == 3) {
                // The window is disabled during the sort and enabled again on both paths before
                // any exception reaches LimiteDeErro. Menu items 2, 3 and 4 map to OrdenaPorColuna
                // 1, 2 and 0.
                setEnabled(false);
                try {
                    OrdenaPorColuna(escolha == 2 ? 1 : 2);
                } catch (...) {
                    setEnabled(true);
                    throw;
                }
                setEnabled(true);
            } else if (escolha == 4) {
                OrdenaPorColuna(0);
            }
        },
        {.tela = OrigemCuboApresentacao});
}

void CUBOAPRESENTACAO::ContourCubeX1_MenuCabecalho()
{
    LimiteDeErro(
        [this] {
            Cubo& c = ContourCubeX1->cubo();
            struct Destino {
                QString dimensao;
                int posicionamento;
            };
            std::vector<Destino> destinos;
            QList<QPair<int, QString>> itens;
            // Each item's menu id is its 1-based place in destinos, so the third item added gets
            // id 3 and later reads destinos[2].
            const auto item = [&](const QString& texto, const QString& dimensao, int posicionamento) {
                destinos.push_back({dimensao, posicionamento});
                itens.append({int(destinos.size()), texto});
            };
            QStringList nosEixos;
            // Each dimension on an axis offers two moves: to the other axis, or off the axes into
            // the available dimensions.
            for (int e = 0; e < 2; ++e) {
                const Eixo& eixo = e == 0 ? c.Linhas() : c.Colunas();
                for (int i = 0; i < eixo.QtdeDimensoes(); ++i) {
                    const QString nome = eixo.Dimensao(i);
                    nosEixos << nome;
                    item(u"Mover \""_s + nome + (e == 0 ? u"\" para as colunas"_s : u"\" para as linhas"_s), nome,
                         e == 0 ? NasColunas : NasLinhas);
                    item(u"Retirar \""_s + nome + (e == 0 ? u"\" das linhas"_s : u"\" das colunas"_s), nome,
                         Disponivel);
                }
            }
            // Dimensions that are neither hidden nor already on an axis offer inclusion on either
            // axis.
            for (int i = 0; i < c.QtdeDimensoes(); ++i) {
                const Dimensao& d = c.DimensaoEm(i);
                if (d.Posicionamento == Oculta || nosEixos.contains(d.Nome))
                    continue;
                item(u"Incluir \""_s + d.Nome + u"\" nas linhas"_s, d.Nome, NasLinhas);
                item(u"Incluir \""_s + d.Nome + u"\" nas colunas"_s, d.Nome, NasColunas);
            }
            const int escolha = MostraMenuContexto(this, itens, QCursor::pos());
            // A dismissed menu, or an id outside the list, changes nothing.
            if (escolha < 1 || escolha > int(destinos.size()))
                return;
            const Destino destino = destinos[size_t(escolha - 1)];
            c.MoveDimensao(destino.dimensao, destino.posicionamento);
            // A dimension taken off the axes needs no expansion.
            if (destino.posicionamento == Disponivel)
                return;
            // The axis opens down to the dimension put there, so that it shows.
            Eixo& eixo = destino.posicionamento == NasLinhas ? c.Linhas() : c.Colunas();
            // A dimension placed at index 2 on an axis expanded to depth 0 raises the depth to 2.
            // A deeper expansion is kept.
            for (int i = 0; i < eixo.QtdeDimensoes(); ++i)
                if (eixo.Dimensao(i) == destino.dimensao && eixo.ProfundidadeExpandida() < i)
                    eixo.DefineProfundidadeExpandida(i);
        },
        {.tela = OrigemCuboApresentacao});
}

void CUBOAPRESENTACAO::ContourCubeX1_Detalhamento(const std::vector<MembroCaminho>& membros)
{
    QString caminho;
    // Builds a path such as "|CD_FILIAL|DT_VD" from the members' source fields, in order.
    for (const MembroCaminho& m : membros)
        caminho += u'|' + m.CampoFonte;
    // The three listed paths return quietly. Any other path shows the list of available detail
    // views.
    if (caminho == u"|CD_FILIAL|NR_DP|PARC"_s || caminho == u"|CD_PROD"_s || caminho == u"|CD_FILIAL|DT_VD|NR_ECF|CD_CX"_s)
        return;
    MsgInformacao(u"Visualizações disponíveis: \r\nDuplicata: Filial,NumeroDuplicata,Parcela\r\nProdutos: CodigoProduto\r\n"
                  u"CupomFiscal: Filial,DataVenda,NumeroCupomFiscal,Caixa"_s);
}

void CUBOAPRESENTACAO::ShowFormula(VisaoFato* Fact)
{
    // A null view changes nothing: the field and the delete button keep their state.
    if (!Fact)
        return;
    Cubo& c = ContourCubeX1->cubo();
    const Fato* f = c.FatoPorNome(Fact->Nome);
    // A view whose fact is not found shows an empty formula.
    FormulaText->setText(f ? f->Formula : QString());
    bool estatico = false;
    try {
        // If the check fails, the fact counts as not static, so deleting stays enabled.
        estatico = IsStaticFact(Fact->Nome);
    } catch (const Erro&) {
        // An empty definition list holds no fact of the recordset.
    }
    // Static facts cannot be deleted from the formula bar.
    Botao(u"tbDelete"_s)->setEnabled(!estatico);
}

void CUBOAPRESENTACAO::FormulaText_Enter()
{
    Cubo& c = ContourCubeX1->cubo();
    VisaoFato* v = c.VisaoFatoSelecionada();
    // With no selected fact, Enter does nothing.
    if (!v)
        return;
    // The name is copied before DefineFormula runs, so the error handling below still has it.
    const QString nome = v->Nome;
    try {
        // When the formula is refused, an invalid-name result from the check is shown, and the
        // field goes back to the cube's stored formula.
        c.DefineFormula(nome, FormulaText->text());
    } catch (const Erro&) {
        // Names that are no facts, or that lead back to this one, are told as the editor's check tells them.
        if (CUBOFORMULA::Checagem(&c, FormulaText->text(), nome) == CUBOFORMULA::CamposInvalidos)
            CUBOFORMULA::MostraChecagem(CUBOFORMULA::CamposInvalidos);
        const Fato* f = c.FatoPorNome(nome);
        FormulaText->setText(f ? f->Formula : QString());
    }
}

void CUBOAPRESENTACAO::Toolbar1_ButtonClick(QAction* Button)
{
    emit Button->triggered(Button->isChecked());
}

void CUBOAPRESENTACAO::criaFato()
{
    Cubo& c = ContourCubeX1->cubo();
    // The editor works from the presentation's fields, which are handed over through the shared
    // state before it opens.
    estadoDinamico().CamposCubo = CamposApresentacao;
    CUBOFORMULA editor(this);
    editor.eFieldName->setText(u"NovoFato"_s);
    editor.eFieldName->setEnabled(true);
    editor.eCaption->setText(u"NovoFatoDescrição"_s);
    editor.mFormula->clear();
    editor.CarregaFatos(ContourCubeX1);
    // The editor checks names with the same rule used below, so both refuse the same names.
    editor.NomeEmUso = [this](const QString& nome) { return NomeEmUso(nome); };
    DialogosAtuais().Modal(u"CUBOFORMULA"_s, [&] { return QVariant(editor.exec()); }, QVariant(0));
    // A result of 0 ends the method with the cube untouched.
    if (editor.ModalResult == 0)
        return;
    // A name in use would take over that fact's view (or the data's field): the editor refuses it, and
    // so does this, the cube untouched.
    // A pasted name's invisible marks stay out of the fact's name.
    const QString nome = SemCaracteresDeControle(editor.eFieldName->text());
    if (const QString emUso = NomeEmUso(nome); !emUso.isEmpty()) {
        MsgInconsistencia(emUso);
        return;
    }
    // Other failures pass over silently; the view is set only for the fact just added.
    try {
        // If adding fails, updates are turned back on and no view is touched.
        c.AdicionaFatoCalculado(nome, editor.mFormula->toPlainText()).ChaveExtra = true;
    } catch (const Erro&) {
        c.DefineAtualizacao(true);
        return;
    }
    // The new fact's legend, visibility, colour and bold are set here. If this part fails, the
    // fact still exists and updates are still turned back on below.
    try {
        VisaoFato& v = c.VisaoDeFato(nome);
        v.Legenda = editor.eCaption->text();
        v.Visivel = true;
        v.Cor = 0x0000FFu;
        v.Negrito = true;
    } catch (const Erro&) {
    }
    c.DefineAtualizacao(true);
}

QString CUBOAPRESENTACAO::NomeEmUso(const QString& nome)
{
    // One key for names at every door: case, blanks at the ends and invisible marks tell no name apart.
    const QString chave = ChaveDeNome(nome);
    // Empty names never match, so a blank description or column cannot block a name.
    const auto igual = [&](const QString& outro) { return !outro.isEmpty() && ChaveDeNome(outro) == chave; };
    const auto emUso = [&](const QString& outro) { return CUBOFORMULA::MensagemNomeEmUso(nome, outro); };
    Cubo& c = ContourCubeX1->cubo();
    // The first clash wins, checked in this order: facts, presentation fields, dimensions, source
    // fields, then the load check. The message quotes the stored spelling of the name it clashed
    // with.
    for (int i = 0; i < c.QtdeFatos(); ++i)
        if (igual(c.FatoEm(i).Nome))
            return emUso(c.FatoEm(i).Nome);
    // Fields without a description are skipped. For the others, both the description and the field
    // name count.
    for (const CampoCubo& r : CamposApresentacao)
        if (!r.DsCampo.isEmpty())
            for (const QString& outro : {r.DsCampo, r.NmCampo})
                if (igual(outro))
                    return emUso(outro);
    // The definitions' names and columns as the cube keeps them: after a file or a
    // scenario the list holds the facts' names only.
    for (int i = 0; i < c.QtdeDimensoes(); ++i) {
        const Dimensao& d = c.DimensaoEm(i);
        // Dimensions with a date part are skipped here. Their level names are covered by the load
        // check at the end.
        if (d.ParteData == SemParte)
            for (const QString& outro : {d.Nome, d.Coluna})
                if (igual(outro))
                    return emUso(outro);
    }
    for (const CampoFonte* campo : c.CamposFonte())
        for (const QString& outro : {campo->Nome, campo->Coluna})
            if (igual(outro))
                return emUso(outro);
    // And every name a file of the cube holding the new fact would be refused for at "Abrir", by the load's
    // own check (a date's levels among them): what is added here can be saved and opened again.
    const QString falha = c.FalhaDosNomesCom({NomeDefinido::FatoCalculado, nome, {}, u"calculado"_s});
    // An empty result means the name is free. Any other result is the message to show.
    return falha.isEmpty() ? QString() : u"O nome do novo fato não pode ser usado: "_s + falha;
}

void CUBOAPRESENTACAO::excluiFato()
{
    Cubo& c = ContourCubeX1->cubo();
    try {
        VisaoFato* v = c.VisaoFatoSelecionada();
        // A copy: the view goes with the fact.
        const QString nome = v ? v->Nome : QString();
        // Nothing happens when no fact is selected or the selected fact is static.
        if (v && !IsStaticFact(nome))
            c.ExcluiFato(nome);
    } catch (const Erro& e) {
        // A fact another formula uses stays, and the user is told which; other failures pass silently.
        if (e.numero() == cubo::erros::FormulaInvalida)
            MsgInconsistencia(e.descricao());
    }
}

} // namespace kadrel
