// Values of a caller's query that the viewer cannot show, on every engine
// (instantiated with the scenario cases, for SQLite and for PostgreSQL).
#include "visor_motores.h"

#include "core/estado.h"
#include "dynamic_reports/grafico.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo/cubo_exporta.h"
#include "platform/cubo/cubo_visao.h"

#include <QDir>
#include <QFile>
#include <QTableView>
#include <cmath>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::VisorMotores;

// A float8 column's infinities and NaN (on SQLite 9e999, whose NaN comes only
// as +inf plus -inf in one cell) show as the empty cell a division by zero
// leaves: in the grid and its totals, with and without a number format, in a
// formula over them, in the chart (no bar) and in the exports.
TEST_P(VisorMotores, ValoresSemNumeroDoChamadorFicamVazios)
{
    const bool postgresql = GetParam() == teste::MotorTeste::PostgreSQL;
    const QString inf = postgresql ? u"'Infinity'"_s : u"9e999"_s,
                  menosInf = postgresql ? u"'-Infinity'"_s : u"-9e999"_s;
    QStringList comandos{u"CREATE TABLE T_NAO_FINITOS (FILIAL VARCHAR(10), VALOR DOUBLE PRECISION, QTDE INTEGER)"_s};
    for (const QString& linha : {u"'F1', "_s + inf, u"'F1', 2"_s, u"'F2', "_s + menosInf, u"'F3', "_s + inf,
                                 u"'F3', "_s + menosInf, u"'F5', 4"_s})
        comandos << u"INSERT INTO T_NAO_FINITOS VALUES ("_s + linha + u", 1)"_s;
    if (postgresql)
        comandos << u"INSERT INTO T_NAO_FINITOS VALUES ('F4', 'NaN', 1)"_s;
    executa(comandos);

    CampoCubo valor = campo(3, u"VALOR"_s, u"Valor"_s);
    valor.Formato = u"#,##0.00"_s;
    CampoCubo dobro = campo(5, u"Dobro"_s, u"Dobro"_s);
    dobro.Formula = u"Valor * 2"_s;
    estadoDinamico().CamposCubo = {campo(1, u"FILIAL"_s, u"Filial"_s), valor, campo(3, u"QTDE"_s, u"Qtde"_s), dobro,
                                   CampoCubo{}};
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(u"SELECT FILIAL, VALOR, QTDE FROM T_NAO_FINITOS"_s);
    CUBOAPRESENTACAO janela;
    ASSERT_TRUE(janela.CarregaApresentacao(u"PDV_RESUMO_FILIAL"_s, &rs, u"Vendas"_s, u"Teste"_s, QString(), QString()));
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u'\n').toStdString();
    const std::string esperada = postgresql
        ? "|Valor|Qtde|Dobro\nF1||2|\nF2||1|\nF3||2|\nF4||1|\nF5|4,00|1|8\nTotal||7|\n"
        : "|Valor|Qtde|Dobro\nF1||2|\nF2||1|\nF3||2|\nF5|4,00|1|8\nTotal||6|\n";
    EXPECT_EQ(grade(janela), esperada);

    // The grid on screen: empty texts and no value behind them.
    janela.resize(900, 600);
    janela.show();
    cubo::Cubo& c = janela.ContourCubeX1->cubo();
    QAbstractItemModel* modelo = janela.ContourCubeX1->tabela()->model();
    const cubo::Grade& g = c.Monta();
    int vazias = 0;
    for (int l = g.LinhasCabecalho; l < g.Linhas; ++l)
        for (int k = g.ColunasCabecalho; k < g.Colunas; ++k) {
            const QModelIndex i = modelo->index(l, k);
            if (!modelo->data(i, Qt::DisplayRole).toString().isEmpty())
                continue;
            ++vazias;
            EXPECT_FALSE(modelo->data(i, Qt::UserRole).isValid()) << l << "," << k;
        }
    EXPECT_EQ(vazias, postgresql ? 10 : 8);

    // The chart: every data value a number, 0 (no bar) where the cell is empty.
    clica(janela, u"tbLegend"_s);
    GraficoCubo& grafico = *janela.Chart1;
    ASSERT_GT(grafico.LinhasDados(), 0);
    for (int l = 1; l <= grafico.LinhasDados(); ++l)
        for (int k = 1; k <= grafico.ColunasDados(); ++k)
            EXPECT_TRUE(std::isfinite(grafico.Valor(l, k))) << l << "," << k;
    EXPECT_EQ(grafico.Valor(1, 1), 0); // F1 - Valor

    // The exports: the cells empty in the file as on screen.
    const QString pasta = pastas.unidadeC();
    QDir().mkpath(pasta);
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/nao_finitos.csv"_s);
    clica(janela, u"tbCSV"_s);
    QFile csv(pasta + u"/nao_finitos.csv"_s);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QByteArray esperadoCsv = QByteArray::fromStdString(esperada).replace('|', ';').replace("\n", "\r\n");
    EXPECT_EQ(csv.readAll(), esperadoCsv);
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/nao_finitos.html"_s);
    clica(janela, u"tbHTML"_s);
    QFile html(pasta + u"/nao_finitos.html"_s);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray paginaHtml = html.readAll();
    EXPECT_TRUE(paginaHtml.contains("<th>F1</th><td style=\"text-align:right;\"></td>")) << paginaHtml.toStdString();
    EXPECT_FALSE(paginaHtml.toLower().contains("inf")) << paginaHtml.toStdString();
    EXPECT_FALSE(paginaHtml.toLower().contains("nan")) << paginaHtml.toStdString();
}
