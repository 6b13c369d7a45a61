#include "dynamic_reports/grafico.h"

#include "platform/erro.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineSeries>
#include <QOpenGLContext>
#include <QStackedLayout>
#include <QValueAxis>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <algorithm>

namespace kadrel {

namespace {

const QString Origem = QStringLiteral("Grafico");
const QColor AzulMarcas(0, 0, 255);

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
    vista_ = new QChartView(grafico_);
    vista_->setRenderHint(QPainter::Antialiasing);
    vista_->setFocusPolicy(Qt::NoFocus);
    pilha_ = new QStackedLayout(this);
    pilha_->setContentsMargins(0, 0, 0, 0);
    pilha_->addWidget(vista_);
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
    grafico_->legend()->setVisible(ligada);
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
    default: throw Erro(erros::ArgumentoInvalido, Origem, QStringLiteral("Eixo inexistente: %1.").arg(identificador));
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
        throw Erro(erros::ArgumentoInvalido, Origem, QStringLiteral("Tamanho inválido para os dados do gráfico."));
    niveisLinha_ = niveisRotuloLinha;
    niveisColuna_ = niveisRotuloColuna;
    linhas_ = linhas;
    colunas_ = colunas;
    rotulosLinha_.assign(size_t(linhas), QStringList(niveisRotuloLinha, QString()));
    rotulosColuna_.assign(size_t(colunas), QStringList(niveisRotuloColuna, QString()));
    valores_.assign(size_t(linhas) * size_t(colunas), 0.0);
}

void GraficoCubo::confere(int linha, int coluna) const
{
    if (linha < 1 || linha > linhas_ || coluna < 1 || coluna > colunas_)
        throw Erro(erros::ArgumentoInvalido, Origem, QStringLiteral("Posição fora dos dados do gráfico."));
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
        return;
    }
    em3D_ = false;
    pilha_->setCurrentWidget(vista_);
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
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(Categorias());
    auto* eixoY = new QValueAxis;
    grafico_->addAxis(eixoX, Qt::AlignBottom);
    grafico_->addAxis(eixoY, Qt::AlignLeft);
    double minimo = 0, maximo = 0;
    for (double v : valores_) {
        minimo = std::min(minimo, v);
        maximo = std::max(maximo, v);
    }
    eixoY->setRange(minimo, maximo > minimo ? maximo * 1.05 : minimo + 1);
    eixoY->applyNiceNumbers();
    QFont fonte(QStringLiteral("Tahoma"), 8);

    if (tipo2D == tipos_grafico::Barra2D || tipo2D >= 10) {
        auto* barras = new QBarSeries;
        for (int l = 1; l <= linhas_; ++l) {
            auto* conjunto = new QBarSet(nomeSerie(l));
            for (int k = 1; k <= colunas_; ++k)
                *conjunto << Valor(l, k);
            conjunto->setLabelColor(AzulMarcas);
            conjunto->setLabelFont(fonte);
            barras->append(conjunto);
        }
        barras->setLabelsVisible(marcas_);
        barras->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        grafico_->addSeries(barras);
        barras->attachAxis(eixoX);
        barras->attachAxis(eixoY);
    } else {
        for (int l = 1; l <= linhas_; ++l) {
            auto* linha = new QLineSeries;
            linha->setName(nomeSerie(l));
            for (int k = 1; k <= colunas_; ++k)
                linha->append(k - 1, Valor(l, k));
            linha->setPointsVisible(marcas_);
            linha->setPointLabelsVisible(marcas_);
            linha->setPointLabelsColor(AzulMarcas);
            linha->setPointLabelsFont(fonte);
            linha->setPointLabelsFormat(QStringLiteral("@yPoint"));
            QAbstractSeries* serie = linha;
            if (tipo2D == tipos_grafico::Area2D) {
                auto* area = new QAreaSeries(linha);
                area->setName(linha->name());
                area->setOpacity(0.6);
                area->setPointsVisible(marcas_);
                area->setPointLabelsVisible(marcas_);
                area->setPointLabelsColor(AzulMarcas);
                area->setPointLabelsFont(fonte);
                serie = area;
            }
            grafico_->addSeries(serie);
            serie->attachAxis(eixoX);
            serie->attachAxis(eixoY);
        }
    }
    // Many series read better listed down the side.
    grafico_->legend()->setAlignment(linhas_ > 8 ? Qt::AlignRight : Qt::AlignTop);
    grafico_->legend()->setVisible(legenda_);
    AplicaEixos();
}

bool GraficoCubo::desenha3D()
{
    if (!TemOpenGL())
        return false;
    if (!vista3D_) {
        auto* nova = new Q3DBars;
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
    int shift = 0;
    if (evento->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (evento->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (evento->modifiers() & Qt::AltModifier)
        shift |= 4;
    emit Tecla(evento->key() == Qt::Key_Escape ? 27 : evento->key(), shift);
}

} // namespace kadrel
