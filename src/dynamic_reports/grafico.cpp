#include "dynamic_reports/grafico.h"

#include "platform/erro.h"
#include "core/trata_erro.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QPen>
#include <QPixmap>
#include <QSet>
#include <QOpenGLContext>
#include <QStackedLayout>
#include <QToolTip>
#include <QValueAxis>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kadrel {

namespace {

const QString OrigemGrafico = QStringLiteral("Grafico");
const QColor AzulMarcas(0, 0, 255);
// Up to this many series the chart's own legend, above it, shows them all.
constexpr int MaximoLegendaPropria = 8;

// The value labels' font.
QFont fonteMarcas()
{
    return QFont(QStringLiteral("Tahoma"), 8);
}

// The value axis's range: from the smallest value (or 0) to the largest (or 0) and a twentieth of it above,
// finite and not empty whatever the values. A value past 1e306 either way runs off the axis: Qt's nice
// numbers reach some ten times the range, which must stay below the largest double. A range narrower than
// 1e-300 (values that round to nothing on any axis) is the one of zeros, 0 to 1.
std::pair<double, double> faixaDoEixo(const std::vector<double>& valores)
{
    constexpr double Limite = 1e306, MenorFaixa = 1e-300;
    double minimo = 0, maximo = 0;
    // A value that is no number stretches nothing.
    for (double v : valores)
        if (!std::isnan(v)) {
            minimo = std::min(minimo, std::max(v, -Limite));
            maximo = std::max(maximo, std::min(v, Limite));
        }
    const double topo = maximo * 1.05;
    return topo - minimo >= MenorFaixa ? std::pair{minimo, topo} : std::pair{minimo, minimo + 1};
}

// Bars on Data Visualization need a real OpenGL context; the offscreen and
// minimal platforms draw the 2D form.
bool TemOpenGL()
{
    static const bool tem = [] {
        const QString p = QGuiApplication::platformName();
        if (p == QLatin1String("offscreen") || p == QLatin1String("minimal"))
            return false;
        QOpenGLContext contexto;
        return contexto.create();
    }();
    return tem;
}

} // namespace

GraficoCubo::GraficoCubo(const QString& nome, QWidget* pai) : QWidget(pai)
{
    setObjectName(nome);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    grafico_ = new QChart;
    grafico_->legend()->setVisible(legenda_);
    // Numbers as the Brazilian settings write them ("100,0").
    grafico_->setLocalizeNumbers(true);
    vista_ = new QChartView(grafico_);
    vista_->setRenderHint(QPainter::Antialiasing);
    vista_->setFocusPolicy(Qt::NoFocus);
    // The labels are fitted again whenever the view's room changes: the list
    // beside it may come or go after the drawing, the chart's own size staying.
    vista_->installEventFilter(this);
    vista_->viewport()->installEventFilter(this);
    // More series than the chart's own legend can show are listed beside it,
    // with a scroll bar when they do not fit.
    painel2D_ = new QWidget(this);
    auto* lado = new QHBoxLayout(painel2D_);
    lado->setContentsMargins(0, 0, 0, 0);
    lado->setSpacing(0);
    lado->addWidget(vista_, 1);
    legendaLista_ = new QListWidget(painel2D_);
    legendaLista_->setObjectName(QStringLiteral("LegendaSeries"));
    legendaLista_->setFocusPolicy(Qt::NoFocus);
    legendaLista_->setSelectionMode(QAbstractItemView::NoSelection);
    legendaLista_->setFixedWidth(240);
    legendaLista_->setTextElideMode(Qt::ElideMiddle);
    legendaLista_->hide();
    lado->addWidget(legendaLista_);
    pilha_ = new QStackedLayout(this);
    pilha_->setContentsMargins(0, 0, 0, 0);
    pilha_->addWidget(painel2D_);
    Redesenha();
}

GraficoCubo::~GraficoCubo() = default;

void GraficoCubo::DefineTipoGrafico(int tipo)
{
    tipo_ = tipo;
    Redesenha();
}

void GraficoCubo::DefineLegenda(bool ligada)
{
    legenda_ = ligada;
    mostraLegenda();
}

void GraficoCubo::mostraLegenda()
{
    const bool lista = linhas_ > MaximoLegendaPropria;
    grafico_->legend()->setVisible(legenda_ && !lista);
    legendaLista_->setVisible(legenda_ && lista && !em3D_);
}

void GraficoCubo::resizeEvent(QResizeEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        QWidget::resizeEvent(evento);
        ajustaRotulos();
    });
}

bool GraficoCubo::eventFilter(QObject* objeto, QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    bool resultado = false;
    LimiteDeErro([&] {
        resultado = [&]() -> bool {
            if (objeto == vista_ && evento->type() == QEvent::Resize)
                ajustaRotulos();
            if (objeto == vista_->viewport() && evento->type() == QEvent::ToolTip) {
                // Over a category's label, its whole name: a long one is drawn cut.
                auto* dica = static_cast<QHelpEvent*>(evento);
                const QString nome = categoriaSob(vista_->mapToScene(dica->pos()));
                if (nome.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(dica->globalPos(), nome, vista_);
                return true;
            }
            return QWidget::eventFilter(objeto, evento);
        }();
    });
    return resultado;
}

QString GraficoCubo::categoriaSob(const QPointF& ponto) const
{
    const QStringList rotulos = RotulosCategorias();
    for (QGraphicsItem* item : grafico_->scene()->items(ponto))
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            if (const qsizetype k = rotulos.indexOf(t->toPlainText()); k >= 0)
                return categoria(int(k) + 1);
    return {};
}

QStringList GraficoCubo::RotulosCategorias() const
{
    for (QAbstractAxis* a : grafico_->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a))
            return c->categories();
    return {};
}

// Category labels whole when they fit side by side; otherwise upright and,
// when longer than a fifth of the chart's height, cut in the middle, so that
// names sharing a beginning still read apart and the plot keeps most of the
// height (the whole name is the label's tooltip).
void GraficoCubo::ajustaRotulos()
{
    QBarCategoryAxis* eixo = nullptr;
    for (QAbstractAxis* a : grafico_->axes(Qt::Horizontal))
        if ((eixo = qobject_cast<QBarCategoryAxis*>(a)))
            break;
    if (!eixo || colunas_ == 0)
        return;
    const QStringList inteiros = Categorias();
    const QFontMetricsF medida(eixo->labelsFont());
    const double largura = std::max(1, vista_->width() - 120);
    double maior = 0;
    for (const QString& t : inteiros)
        maior = std::max(maior, medida.horizontalAdvance(t));
    QStringList rotulos = inteiros;
    if (maior + 8 > largura / colunas_) {
        eixo->setLabelsAngle(-90);
        const double limite = std::max(60.0, vista_->height() / 5.0);
        for (QString& t : rotulos)
            t = medida.elidedText(t, Qt::ElideMiddle, limite);
        // The axis takes each label once: names cut alike stay whole.
        if (QSet<QString>(rotulos.begin(), rotulos.end()).size() != rotulos.size())
            rotulos = inteiros;
    } else {
        eixo->setLabelsAngle(0);
    }
    if (rotulos != eixo->categories())
        eixo->setCategories(rotulos);
}

void GraficoCubo::DefineMarcas(bool ligadas)
{
    marcas_ = ligadas;
    Redesenha();
}

EscalaEixo& GraficoCubo::Eixo(int identificador)
{
    switch (identificador) {
    case 0: return eixos_[0];
    case 1: return eixos_[1];
    case 3: return eixos_[2];
    default:
        throw Erro(kadrel::erros::ArgumentoInvalido, OrigemGrafico,
                   QStringLiteral("Eixo inexistente: %1.").arg(identificador));
    }
}

void GraficoCubo::AplicaEixos()
{
    const auto eixos = grafico_->axes();
    for (QAbstractAxis* a : eixos) {
        const EscalaEixo& e = a->orientation() == Qt::Horizontal ? eixos_[0] : eixos_[1];
        a->setLabelsVisible(!e.Oculta);
        if (auto* v = qobject_cast<QValueAxis*>(a)) {
            // Divisions are intervals; 0 leaves Qt's own count.
            v->setTickCount(e.DivisaoPrincipal > 0 ? e.DivisaoPrincipal + 1 : 5);
            v->setMinorTickCount(std::max(0, e.DivisaoSecundaria - 1));
            v->setGridLineVisible(e.Ajuste != 0 || e.DivisaoPrincipal == 0);
        }
    }
}

void GraficoCubo::DefineGrade(int niveisRotuloLinha, int niveisRotuloColuna, int linhas, int colunas)
{
    if (niveisRotuloLinha < 0 || niveisRotuloColuna < 0 || linhas < 0 || colunas < 0)
        throw Erro(kadrel::erros::ArgumentoInvalido, OrigemGrafico,
                   QStringLiteral("Tamanho inválido para os dados do gráfico."));
    niveisLinha_ = niveisRotuloLinha;
    niveisColuna_ = niveisRotuloColuna;
    linhas_ = linhas;
    colunas_ = colunas;
    rotulosLinha_.assign(size_t(linhas), QStringList(niveisRotuloLinha, QString()));
    rotulosColuna_.assign(size_t(colunas), QStringList(niveisRotuloColuna, QString()));
    valores_.assign(size_t(linhas) * size_t(colunas), 0.0);
    vazios_.assign(size_t(linhas) * size_t(colunas), 0);
}

void GraficoCubo::confere(int linha, int coluna) const
{
    if (linha < 1 || linha > linhas_ || coluna < 1 || coluna > colunas_)
        throw Erro(kadrel::erros::ArgumentoInvalido, OrigemGrafico,
                   QStringLiteral("Posição fora dos dados do gráfico."));
}

void GraficoCubo::DefineRotuloLinha(int linha, int nivel, const QString& texto)
{
    confere(linha, 1);
    if (nivel >= 1 && nivel <= niveisLinha_)
        rotulosLinha_[size_t(linha - 1)][nivel - 1] = texto;
}

QString GraficoCubo::RotuloLinha(int linha, int nivel) const
{
    confere(linha, 1);
    return rotulosLinha_[size_t(linha - 1)].value(nivel - 1);
}

void GraficoCubo::DefineRotuloColuna(int coluna, int nivel, const QString& texto)
{
    confere(1, coluna);
    if (nivel >= 1 && nivel <= niveisColuna_)
        rotulosColuna_[size_t(coluna - 1)][nivel - 1] = texto;
}

QString GraficoCubo::RotuloColuna(int coluna, int nivel) const
{
    confere(1, coluna);
    return rotulosColuna_[size_t(coluna - 1)].value(nivel - 1);
}

void GraficoCubo::DefineValor(int linha, int coluna, double valor)
{
    confere(linha, coluna);
    valores_[size_t(linha - 1) * size_t(colunas_) + size_t(coluna - 1)] = valor;
    vazios_[size_t(linha - 1) * size_t(colunas_) + size_t(coluna - 1)] = 0;
}

void GraficoCubo::DefineVazio(int linha, int coluna)
{
    DefineValor(linha, coluna, 0.0);
    vazios_[size_t(linha - 1) * size_t(colunas_) + size_t(coluna - 1)] = 1;
}

bool GraficoCubo::Vazio(int linha, int coluna) const
{
    confere(linha, coluna);
    return vazios_[size_t(linha - 1) * size_t(colunas_) + size_t(coluna - 1)] != 0;
}

double GraficoCubo::Valor(int linha, int coluna) const
{
    confere(linha, coluna);
    return valores_[size_t(linha - 1) * size_t(colunas_) + size_t(coluna - 1)];
}

// Labels from the outermost level (the highest) in.
static QString JuntaRotulos(const QStringList& niveis, const QString& separador)
{
    QStringList partes;
    for (qsizetype n = niveis.size() - 1; n >= 0; --n)
        if (!niveis[n].isEmpty())
            partes << niveis[n];
    return partes.join(separador);
}

QString GraficoCubo::nomeSerie(int linha) const
{
    return JuntaRotulos(rotulosLinha_[size_t(linha - 1)], QStringLiteral(" - "));
}

QString GraficoCubo::categoria(int coluna) const
{
    const QString texto = JuntaRotulos(rotulosColuna_[size_t(coluna - 1)], QStringLiteral(" / "));
    return texto.isEmpty() ? QString::number(coluna) : texto;
}

QStringList GraficoCubo::NomesSeries() const
{
    QStringList nomes;
    for (int l = 1; l <= linhas_; ++l)
        nomes << nomeSerie(l);
    return nomes;
}

QStringList GraficoCubo::Categorias() const
{
    QStringList c;
    for (int k = 1; k <= colunas_; ++k)
        c << categoria(k);
    return c;
}

void GraficoCubo::Redesenha()
{
    const int tipo2D = tipo_ < 10 && tipo_ % 2 == 0 ? tipo_ + 1 : tipo_;
    if (tipo_ == tipos_grafico::Barra3D && desenha3D()) {
        em3D_ = true;
        pilha_->setCurrentWidget(vista3D_);
        mostraLegenda();
        return;
    }
    em3D_ = false;
    pilha_->setCurrentWidget(painel2D_);
    desenha2D(tipo2D);
}

void GraficoCubo::desenha2D(int tipo2D)
{
    grafico_->removeAllSeries();
    const QList<QAbstractAxis*> antigos = grafico_->axes();
    for (QAbstractAxis* a : antigos) {
        grafico_->removeAxis(a);
        delete a;
    }
    // Brazilian numbers ("400,0") whatever the machine's locale.
    grafico_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* eixoX = new QBarCategoryAxis;
    eixoX->setTruncateLabels(false);
    eixoX->append(Categorias());
    auto* eixoY = new QValueAxis;
    grafico_->addAxis(eixoX, Qt::AlignBottom);
    grafico_->addAxis(eixoY, Qt::AlignLeft);
    const auto [minimo, maximo] = faixaDoEixo(valores_);
    eixoY->setRange(minimo, maximo);
    eixoY->applyNiceNumbers();
    if (tipo2D == tipos_grafico::Barra2D || tipo2D >= 10)
        desenhaBarras(eixoX, eixoY);
    else
        desenhaLinhas(tipo2D, eixoX, eixoY);
    grafico_->legend()->setAlignment(Qt::AlignTop);
    preencheListaLegenda();
    mostraLegenda();
    ajustaRotulos();
    AplicaEixos();
}

void GraficoCubo::desenhaBarras(QAbstractAxis* eixoX, QAbstractAxis* eixoY)
{
    auto* barras = new QBarSeries;
    for (int l = 1; l <= linhas_; ++l) {
        auto* conjunto = new QBarSet(nomeSerie(l));
        for (int k = 1; k <= colunas_; ++k)
            *conjunto << Valor(l, k);
        conjunto->setLabelColor(AzulMarcas);
        conjunto->setLabelFont(fonteMarcas());
        barras->append(conjunto);
    }
    barras->setLabelsVisible(marcas_);
    barras->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    grafico_->addSeries(barras);
    barras->attachAxis(eixoX);
    barras->attachAxis(eixoY);
}

void GraficoCubo::desenhaLinhas(int tipo2D, QAbstractAxis* eixoX, QAbstractAxis* eixoY)
{
    const QFont fonte = fonteMarcas();
    // One stretch of a row's values between empty cells; after the row's first, in its colour and
    // without a legend entry of its own. A value alone shows its point.
    const auto trecho = [&](int l, const QList<QPointF>& pontos, QAbstractSeries* primeira) {
        auto* linha = new QLineSeries;
        linha->setName(nomeSerie(l));
        linha->append(pontos);
        linha->setPointsVisible(marcas_ || pontos.size() == 1);
        linha->setPointLabelsVisible(marcas_);
        linha->setPointLabelsColor(AzulMarcas);
        linha->setPointLabelsFont(fonte);
        linha->setPointLabelsFormat(QStringLiteral("@yPoint"));
        QAbstractSeries* serie = linha;
        if (tipo2D == tipos_grafico::Area2D) {
            auto* area = new QAreaSeries(linha);
            area->setName(linha->name());
            area->setOpacity(0.6);
            area->setPointsVisible(marcas_ || pontos.size() == 1);
            area->setPointLabelsVisible(marcas_);
            area->setPointLabelsColor(AzulMarcas);
            area->setPointLabelsFont(fonte);
            serie = area;
        }
        grafico_->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
        if (primeira) {
            if (auto* a = qobject_cast<QAreaSeries*>(primeira)) {
                auto* area = static_cast<QAreaSeries*>(serie);
                area->setPen(a->pen());
                area->setBrush(a->brush());
            } else {
                linha->setPen(static_cast<QLineSeries*>(primeira)->pen());
            }
            for (QLegendMarker* m : grafico_->legend()->markers(serie))
                m->setVisible(false);
        }
        // An area's point is drawn with its border, white by default: in the area's colour, seen.
        if (auto* area = qobject_cast<QAreaSeries*>(serie); area && pontos.size() == 1) {
            QPen caneta = area->pen();
            caneta.setColor(area->brush().color());
            area->setPen(caneta);
        }
        return serie;
    };
    // An empty cell holds no value: the row's line breaks there, as a bar is missing there.
    for (int l = 1; l <= linhas_; ++l) {
        QAbstractSeries* primeira = nullptr;
        QList<QPointF> pontos;
        for (int k = 1; k <= colunas_ + 1; ++k) {
            if (k <= colunas_ && !Vazio(l, k)) {
                pontos << QPointF(k - 1, Valor(l, k));
            } else if (!pontos.isEmpty()) {
                QAbstractSeries* serie = trecho(l, pontos, primeira);
                primeira = primeira ? primeira : serie;
                pontos.clear();
            }
        }
        // A row without values keeps its name in the legend.
        if (!primeira)
            trecho(l, {}, nullptr);
    }
}

// The list beside the chart names each series in its colour.
void GraficoCubo::preencheListaLegenda()
{
    legendaLista_->clear();
    if (linhas_ > MaximoLegendaPropria) {
        const QStringList nomes = NomesSeries();
        QList<QColor> cores;
        for (QAbstractSeries* serie : grafico_->series()) {
            // A row's further stretches share its first's colour and entry.
            if (const auto marcadores = grafico_->legend()->markers(serie);
                !marcadores.isEmpty() && !marcadores.first()->isVisible())
                continue;
            if (auto* barras = qobject_cast<QAbstractBarSeries*>(serie))
                for (QBarSet* b : barras->barSets())
                    cores << b->color();
            else if (auto* area = qobject_cast<QAreaSeries*>(serie))
                cores << area->color();
            else if (auto* linha = qobject_cast<QLineSeries*>(serie))
                cores << linha->color();
        }
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            QPixmap amostra(12, 12);
            amostra.fill(cores.value(i, Qt::gray));
            auto* item = new QListWidgetItem(QIcon(amostra), nomes[i], legendaLista_);
            item->setToolTip(nomes[i]);
        }
    }
}

bool GraficoCubo::desenha3D()
{
    if (!TemOpenGL())
        return false;
    if (!vista3D_) {
        auto* nova = new Q3DBars;
        // Its labels default to the C locale: Brazilian numbers as on the flat chart.
        nova->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        barras3D_ = nova;
        vista3D_ = QWidget::createWindowContainer(nova, this);
        vista3D_->setObjectName(QStringLiteral("Barras3D"));
        pilha_->addWidget(vista3D_);
    }
    auto* barras = static_cast<Q3DBars*>(barras3D_);
    for (QBar3DSeries* s : barras->seriesList())
        barras->removeSeries(s);
    auto* serie = new QBar3DSeries;
    auto* dados = new QBarDataArray;
    dados->reserve(linhas_);
    for (int l = 1; l <= linhas_; ++l) {
        auto* linha = new QBarDataRow(colunas_);
        for (int k = 1; k <= colunas_; ++k)
            (*linha)[k - 1].setValue(float(Valor(l, k)));
        dados->append(linha);
    }
    serie->dataProxy()->resetArray(dados, NomesSeries(), Categorias());
    serie->setItemLabelFormat(QStringLiteral("@valueLabel"));
    serie->setItemLabelVisible(marcas_);
    barras->addSeries(serie);
    return true;
}

void GraficoCubo::keyPressEvent(QKeyEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        int shift = 0;
        if (evento->modifiers() & Qt::ShiftModifier)
            shift |= 1;
        if (evento->modifiers() & Qt::ControlModifier)
            shift |= 2;
        if (evento->modifiers() & Qt::AltModifier)
            shift |= 4;
        emit Tecla(evento->key() == Qt::Key_Escape ? 27 : evento->key(), shift);
    });
}

} // namespace kadrel
