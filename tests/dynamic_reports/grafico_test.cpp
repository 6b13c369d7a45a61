#include "dynamic_reports/grafico.h"

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// The points of each series drawn, in the order added; a line or the upper line of an area.
QList<QList<QPointF>> Trechos(const GraficoCubo& g)
{
    QList<QList<QPointF>> r;
    for (QAbstractSeries* s : g.grafico()->series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            r << area->upperSeries()->points();
        else if (auto* linha = qobject_cast<QLineSeries*>(s))
            r << linha->points();
    }
    return r;
}

} // namespace

// An empty cell holds no value: a line or an area breaks there, with no point at 0; the row's stretches
// share its colour and its one legend entry. A value alone shows as its point.
TEST(GraficoCubo, CelulaVaziaInterrompeALinhaEAArea)
{
    for (const int tipo : {tipos_grafico::Linha2D, tipos_grafico::Area2D, tipos_grafico::Linha3D}) {
        SCOPED_TRACE(tipo);
        GraficoCubo g(u"Chart1"_s);
        g.resize(800, 500);
        g.DefineGrade(1, 1, 2, 5);
        g.DefineRotuloLinha(1, 1, u"Valor"_s);
        g.DefineRotuloLinha(2, 1, u"Qtde"_s);
        const double valores[] = {10, 0, 20, 30, 0};
        for (int k = 1; k <= 5; ++k) {
            g.DefineValor(1, k, valores[k - 1]);
            g.DefineValor(2, k, 1);
        }
        g.DefineVazio(1, 2);
        g.DefineVazio(1, 5);
        g.DefineVazio(2, 1);
        g.DefineVazio(2, 3);
        g.DefineVazio(2, 5);
        EXPECT_EQ(g.Valor(1, 2), 0);
        EXPECT_TRUE(g.Vazio(1, 2));
        EXPECT_FALSE(g.Vazio(1, 1));
        g.DefineTipoGrafico(tipo);
        g.DefineLegenda(true);
        g.Redesenha();
        const QList<QList<QPointF>> esperados{{QPointF(0, 10)},
                                              {QPointF(2, 20), QPointF(3, 30)},
                                              {QPointF(1, 1)},
                                              {QPointF(3, 1)}};
        EXPECT_EQ(Trechos(g), esperados);
        // One legend entry a row, in the colour of each of its stretches.
        const auto series = g.grafico()->series();
        ASSERT_EQ(series.size(), 4);
        g.show();
        QApplication::processEvents();
        QStringList legenda;
        for (QLegendMarker* m : g.grafico()->legend()->markers())
            if (m->isVisible())
                legenda << m->label();
        EXPECT_EQ(legenda, (QStringList{u"Valor"_s, u"Qtde"_s}));
        const auto cor = [](QAbstractSeries* s) {
            if (auto* a = qobject_cast<QAreaSeries*>(s))
                return a->pen().color();
            return static_cast<QLineSeries*>(s)->pen().color();
        };
        EXPECT_EQ(cor(series[0]), cor(series[1]));
        EXPECT_EQ(cor(series[2]), cor(series[3]));
        EXPECT_NE(cor(series[0]), cor(series[2]));
        // A value between two empty cells shows its point.
        const auto pontos = [](QAbstractSeries* s) {
            if (auto* a = qobject_cast<QAreaSeries*>(s))
                return a->pointsVisible();
            return static_cast<QLineSeries*>(s)->pointsVisible();
        };
        EXPECT_TRUE(pontos(series[0]));
        EXPECT_FALSE(pontos(series[1]));
        if (const QByteArray png = qgetenv("KADREL_PNG_GRAFICO"); !png.isEmpty())
            g.grab().save(QString::fromLocal8Bit(png).replace(u".png"_s, QString::number(tipo) + u".png"_s));
    }
}

// A row with no value at all keeps its name in the legend; the bars stay as they were, a missing bar
// where the cell is empty.
TEST(GraficoCubo, LinhaSemValorFicaNaLegendaEBarrasNaoMudam)
{
    GraficoCubo g(u"Chart1"_s);
    g.DefineGrade(1, 1, 1, 2);
    g.DefineRotuloLinha(1, 1, u"Vazia"_s);
    g.DefineVazio(1, 1);
    g.DefineVazio(1, 2);
    g.DefineTipoGrafico(tipos_grafico::Linha2D);
    g.Redesenha();
    ASSERT_EQ(g.grafico()->series().size(), 1);
    EXPECT_EQ(g.grafico()->series()[0]->name(), u"Vazia"_s);
    EXPECT_TRUE(Trechos(g).value(0).isEmpty());
    g.DefineTipoGrafico(tipos_grafico::Barra2D);
    g.Redesenha();
    EXPECT_EQ(g.grafico()->series().size(), 1);
}

namespace {

// What Qt warns of while `f` runs, but that a point that is no finite number is left out.
QStringList AvisosDoQt(const std::function<void()>& f)
{
    static QStringList* avisos = nullptr;
    QStringList meus;
    avisos = &meus;
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            if (tipo != QtDebugMsg && tipo != QtInfoMsg && !texto.contains(u"propagateSizeHints"_s)
                && !texto.startsWith(u"Ignored NaN, Inf, or -Inf value"_s))
                *avisos << texto;
        });
    f();
    qInstallMessageHandler(anterior);
    avisos = nullptr;
    return meus;
}

} // namespace

// The value axis takes a finite range that is not empty whatever the values: the largest doubles, their
// negatives, the smallest denormals, values that are no number; Qt is given no range it refuses.
TEST(GraficoCubo, EixoDeValoresFinitoENaoVazio)
{
    constexpr double Maior = std::numeric_limits<double>::max(), Menor = std::numeric_limits<double>::denorm_min();
    const struct Caso {
        const char* nome;
        std::vector<double> valores;
        double ate; // the axis reaches at least this far up (and as far down as the smallest value)
    } casos[] = {
        {"maior double", {Maior, 1}, 1e306},
        {"menor double", {-Maior, 1}, 1},
        {"os dois", {Maior, -Maior}, 1e306},
        {"infinitos", {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}, 1e306},
        {"sem número", {std::numeric_limits<double>::quiet_NaN(), 2}, 2},
        {"menor denormal", {Menor, 0}, Menor},
        {"menor denormal negativo", {-Menor, 0}, 0},
        {"zeros", {0, 0}, 0},
        {"comuns", {-3, 400}, 400},
    };
    for (const int tipo : {tipos_grafico::Barra2D, tipos_grafico::Linha2D}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(tipo));
            GraficoCubo g(u"Chart1"_s);
            g.resize(800, 500);
            g.DefineGrade(1, 1, 1, int(c.valores.size()));
            for (size_t k = 0; k < c.valores.size(); ++k)
                g.DefineValor(1, int(k + 1), c.valores[k]);
            g.DefineTipoGrafico(tipo);
            const QStringList avisos = AvisosDoQt([&] {
                g.Redesenha();
                g.show();
                QApplication::processEvents();
                g.grab();
            });
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
            const auto eixos = g.grafico()->axes(Qt::Vertical);
            ASSERT_EQ(eixos.size(), 1);
            const auto* eixo = qobject_cast<QValueAxis*>(eixos[0]);
            ASSERT_NE(eixo, nullptr);
            EXPECT_TRUE(std::isfinite(eixo->min()) && std::isfinite(eixo->max())) << eixo->min() << " " << eixo->max();
            EXPECT_TRUE(std::isfinite(eixo->max() - eixo->min()));
            EXPECT_GT(eixo->max(), eixo->min());
            EXPECT_GE(eixo->max(), c.ate);
            double menor = 0;
            for (double v : c.valores)
                if (std::isfinite(v) && v >= -1e306)
                    menor = std::min(menor, v);
            EXPECT_LE(eixo->min(), menor);
            if (const QByteArray png = qgetenv("KADREL_PNG_GRAFICO"); !png.isEmpty())
                g.grab().save(QString::fromLocal8Bit(png).replace(
                    u".png"_s, u"_%1_%2.png"_s.arg(QString::fromUtf8(c.nome).replace(u' ', u'_')).arg(tipo)));
        }
    }
}
