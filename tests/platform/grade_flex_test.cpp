// The flex grid's own model: texts kept a row to a string, looks shared
// between cells, and the view told of bulk changes once.
#include "platform/widgets/grade_flex.h"
#include "support/grade_textos.h"
#include "support/numero_do_erro.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

using namespace kadrel;
using teste::NumeroDoErro;

namespace {

constexpr qint32 Credito = 0xC0FFFF;


qint32 Fundo(GradeFlex& g, int linha, int coluna)
{
    g.SetRow(linha);
    g.SetCol(coluna);
    return g.CellBackColor();
}

} // namespace

// Many rows added with redrawing off: the view hears of them in one notice when
// it comes back on, and every text and colour reads back as given.
TEST(GradeFlexModelo, LinhasEmMassaUmAvisoSoETextosECoresIntactos)
{
    GradeFlex g(QStringLiteral("Flex"));
    g.SetFormatString(QStringLiteral("<Filial|>Transa|Valor|Historico"));
    QSignalSpy inseridas(g.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy mudadas(g.model(), &QAbstractItemModel::dataChanged);
    const int antes = g.model()->rowCount();

    g.SetRedraw(false);
    for (int i = 0; i < 1000; ++i) {
        const QString t[] = {QString::number(i), i % 2 ? QStringLiteral("C") : QStringLiteral("D"),
                             QStringLiteral("%1,50").arg(i), i % 3 ? QString() : QStringLiteral("hist %1").arg(i)};
        g.AdicionaLinha(t, 4, i % 2 ? Credito : 0);
    }
    EXPECT_EQ(g.Rows(), antes + 1000);
    EXPECT_EQ(g.model()->rowCount(), antes);   // the view has not heard yet
    EXPECT_EQ(inseridas.count(), 0);
    g.SetRedraw(true);
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas[0][1].toInt(), antes);
    EXPECT_EQ(inseridas[0][2].toInt(), antes + 999);
    EXPECT_LE(mudadas.count(), 1);
    EXPECT_EQ(g.model()->rowCount(), g.Rows());

    for (const int i : {0, 1, 3, 998, 999}) {
        const int l = antes + i;
        EXPECT_EQ(g.TextMatrix(l, 0), QString::number(i));
        EXPECT_EQ(g.TextMatrix(l, 1), i % 2 ? "C" : "D");
        EXPECT_EQ(g.TextMatrix(l, 2), QStringLiteral("%1,50").arg(i));
        EXPECT_EQ(g.TextMatrix(l, 3), i % 3 ? QString() : QStringLiteral("hist %1").arg(i));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Fundo(g, l, c), i % 2 ? Credito : 0) << i << " " << c;
        // The view reads the same texts, colours and alignments.
        const QModelIndex valor = g.model()->index(l, 2);
        EXPECT_EQ(valor.data().toString(), g.TextMatrix(l, 2));
        EXPECT_EQ(valor.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(g.model()->index(l, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        EXPECT_EQ(valor.data(Qt::BackgroundRole).isValid(), i % 2 == 1);
    }
    EXPECT_EQ(g.TextMatrix(0, 3), "Historico");
}

// A cell changed inside a row leaves its neighbours as they were, whatever the
// lengths; an empty text in PreencheLinha keeps its cell.
TEST(GradeFlexModelo, CelulaMudadaNoMeioDaLinhaNaoMexeNasVizinhas)
{
    struct Caso {
        int coluna;
        QString texto;
        QString esperado;   // the row after the change
    } casos[] = {
        {1, "bbbbbbbb", "a|bbbbbbbb|c||"},
        {1, "", "a||c||"},
        {0, "AA", "AA|b|c||"},
        {2, "", "a|b|||"},
        {4, "z", "a|b|c||z"},
        {3, "", "a|b|c||"},
    };
    for (const Caso& caso : casos) {
        GradeFlex g(QStringLiteral("Flex"));
        g.SetCols(5);
        g.SetRows(3);
        const QString t[] = {"a", "b", "c"};
        g.PreencheLinha(1, t, 3);
        g.SetTextMatrix(1, caso.coluna, caso.texto);
        EXPECT_EQ(teste::LinhasDaGrade(g)[1], caso.esperado) << caso.coluna << " " << caso.texto.toStdString();
        EXPECT_EQ(teste::LinhasDaGrade(g)[2], "||||");
    }
    GradeFlex g(QStringLiteral("Flex"));
    g.SetCols(4);
    g.SetRows(2);
    const QString primeiro[] = {"1", "2", "3", "4"};
    g.PreencheLinha(1, primeiro, 4);
    const QString segundo[] = {"", "dois", ""};
    g.PreencheLinha(1, segundo, 3);
    EXPECT_EQ(teste::LinhasDaGrade(g)[1], "1|dois|3|4");
    // Fewer columns cut the texts of those that go; more come back empty.
    g.SetCols(2);
    g.SetCols(4);
    EXPECT_EQ(teste::LinhasDaGrade(g)[1], "1|dois||");
}

// Rows that come and go take their texts, looks and row data with them; rows
// painted alike share their looks, and changing one cell of one leaves the others.
TEST(GradeFlexModelo, InsercaoERemocaoLevamTextosCoresEDados)
{
    GradeFlex g(QStringLiteral("Flex"));
    g.SetCols(3);
    g.SetRows(1);
    for (const char* l : {"a\t1", "b\t2", "c\t3"})
        g.AddItem(QString::fromLatin1(l));
    g.PreencheLinha(1, nullptr, 0, Credito);
    g.PreencheLinha(3, nullptr, 0, Credito);
    g.SetRowData(3, 33);
    g.SetRow(3);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetCellForeColor(255);

    g.AddItem(QStringLiteral("novo\t9"), 1);
    EXPECT_EQ(teste::LinhasDaGrade(g), QStringList({"||", "novo|9|", "a|1|", "b|2|", "c|3|"}));
    EXPECT_EQ(Fundo(g, 1, 0), 0);
    EXPECT_EQ(Fundo(g, 2, 2), Credito);
    EXPECT_EQ(Fundo(g, 4, 0), Credito);
    EXPECT_EQ(g.RowData(4), 33);
    g.SetRow(4);
    g.SetCol(1);
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_EQ(g.CellForeColor(), 255);
    // The shared look of row 2 did not take row 4's bold.
    g.SetRow(2);
    EXPECT_FALSE(g.CellFontBold());
    EXPECT_EQ(g.CellForeColor(), 0);

    g.RemoveItem(2);
    EXPECT_EQ(teste::LinhasDaGrade(g), QStringList({"||", "novo|9|", "b|2|", "c|3|"}));
    EXPECT_EQ(Fundo(g, 3, 2), Credito);
    EXPECT_EQ(g.RowData(3), 33);
    EXPECT_EQ(g.model()->rowCount(), 4);
    // Emptying keeps rows and colours, takes texts and pictures.
    g.SetRow(2);
    g.SetCol(0);
    g.SetCellPicture(GradeFlex::FiguraMarca);
    g.Clear();
    EXPECT_EQ(teste::LinhasDaGrade(g), QStringList({"||", "||", "||", "||"}));
    EXPECT_EQ(g.CellPicture(), 0);
    EXPECT_EQ(Fundo(g, 3, 0), Credito);
    EXPECT_EQ(NumeroDoErro([&] { g.PreencheLinha(4, nullptr, 0, Credito); }), 381);
}

// The current cell follows the view's selection and a click on a cell tells
// its row and column, as the forms read them.
TEST(GradeFlexModelo, CliqueESelecaoDaCelulaAtual)
{
    GradeFlex g(QStringLiteral("Flex"));
    g.SetFormatString(QStringLiteral("<A|<B|<C"));
    g.SetRows(1);
    g.SetRedraw(false);
    for (int i = 1; i <= 20; ++i) {
        const QString t[] = {QString::number(i), QStringLiteral("b%1").arg(i), QStringLiteral("c%1").arg(i)};
        g.AdicionaLinha(t, 3);
    }
    g.SetRedraw(true);
    g.resize(300, 300);
    g.show();
    QApplication::processEvents();

    QSignalSpy cliques(&g, &GradeFlex::cellClicked);
    QSignalSpy atuais(&g, &GradeFlex::currentCellChanged);
    const QRect area = g.visualRect(g.model()->index(5, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, area.center());
    ASSERT_EQ(cliques.count(), 1);
    EXPECT_EQ(cliques[0][0].toInt(), 5);
    EXPECT_EQ(cliques[0][1].toInt(), 1);
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.currentRow(), 5);
    EXPECT_EQ(g.TextMatrix(g.Row(), g.Col()), "b5");
    EXPECT_TRUE(g.selectionModel()->isSelected(g.model()->index(5, 1)));
    EXPECT_GE(atuais.count(), 1);

    g.setCurrentCell(7, 2);
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.selectionModel()->selectedIndexes(), QModelIndexList({g.model()->index(7, 2)}));
    // Moving the current cell from code leaves the selection where it was.
    g.SetRow(2);
    EXPECT_EQ(g.currentRow(), 7);
    // Rows taken away under the current cell bring it to the last row left.
    g.SetRow(9);
    g.SetRows(4);
    EXPECT_EQ(g.model()->rowCount(), 4);
    EXPECT_EQ(g.Row(), 3);
}

// A click on a cell of a column wider than the grid selects it and scrolls
// nothing, also once no double-click can follow, and so do rows taken away
// under it; the keys still bring the current cell into view.
TEST(GradeFlexModelo, CliqueNaoRolaETeclasAindaRolam)
{
    GradeFlex g(QStringLiteral("Flex"));
    g.SetFormatString(QStringLiteral("Código |< Descrição") + QString(244, u' '));
    for (int i = 1; i <= 40; ++i)
        g.AddItem(QString::number(i) + QStringLiteral("\tdescrição ") + QString::number(i));
    g.resize(400, 200);
    g.show();
    QApplication::processEvents();
    ASSERT_GT(g.columnWidth(1), g.viewport()->width());
    const QRect celula = g.visualRect(g.model()->index(3, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, celula.topLeft() + QPoint(30, celula.height() / 2));
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(g.currentColumn(), 1);
    EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(g.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(g.hasAutoScroll());
    g.setFocus();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.currentRow(), 33);
    EXPECT_GT(g.verticalScrollBar()->value(), 0);
    // Rows taken away from code under the current cell move it without scrolling.
    g.verticalScrollBar()->setValue(0);
    g.setCurrentCell(30, 1);
    g.horizontalScrollBar()->setValue(0);
    g.SetRows(2);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(g.columnViewportPosition(0), 0);
    EXPECT_TRUE(g.hasAutoScroll());
}

// Rows read from a source keep no texts of their own: the grid and the view
// read their cells from it; a written cell makes its row's texts the row's own,
// the neighbours kept; the source goes once no row reads from it, and a long
// list is sized to its texts on a sample, with every row of the grid's own.
TEST(GradeFlexModelo, LinhasDaFonteLidasSobPedidoEFonteSoltaNoFim)
{
    GradeFlex g(QStringLiteral("Flex"));
    g.SetFormatString(QStringLiteral("<A|>B|<C"));
    g.SetRows(1);
    auto vida = std::make_shared<int>(0);
    const std::weak_ptr<int> fonteViva = vida;
    int pedidos = 0;
    g.SetFonte([vida = std::move(vida), &pedidos](qint32 origem, int coluna) {
        ++pedidos;
        return coluna == 2 ? QString() : QStringLiteral("%1.%2").arg(origem).arg(coluna);
    });
    g.SetRedraw(false);
    for (int i = 1; i <= 20000; ++i)
        g.AdicionaLinhaDaFonte(i, i % 2 ? Credito : 0);
    const QString dia[] = {QString(), QString(), QStringLiteral("Valor total do dia: 31/03/2025 com um texto longo")};
    g.AdicionaLinha(dia, 3);
    g.SetRedraw(true);
    EXPECT_EQ(pedidos, 0); // nothing read before it is needed
    EXPECT_EQ(g.Rows(), 20002);
    EXPECT_EQ(g.model()->rowCount(), 20002);
    EXPECT_EQ(teste::LinhasDaGrade(g, 1, 3).mid(0, 2), QStringList({"1.0|1.1|", "2.0|2.1|"}));
    EXPECT_EQ(g.model()->index(3, 1).data().toString(), "3.1");
    EXPECT_EQ(g.model()->index(3, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(Fundo(g, 1, 2), Credito);
    EXPECT_EQ(Fundo(g, 2, 2), 0);

    pedidos = 0;
    g.AlargaColunasAoTexto();
    EXPECT_LT(pedidos, 3 * 5000);
    const QFontMetrics medida(g.font());
    EXPECT_GE(g.ColWidth(0), medida.horizontalAdvance(QStringLiteral("20000.0")) * 15);
    EXPECT_GE(g.ColWidth(2), medida.horizontalAdvance(dia[2]) * 15);

    g.SetTextMatrix(5, 1, QStringLiteral("escrito"));
    EXPECT_EQ(teste::LinhasDaGrade(g, 5, 3)[0], "5.0|escrito|");
    EXPECT_EQ(Fundo(g, 5, 0), Credito);
    g.RemoveItem(6);
    EXPECT_EQ(g.TextMatrix(6, 0), "7.0");

    // The source goes with the last row that reads from it (emptied or cut away).
    g.SetRows(6);
    EXPECT_FALSE(fonteViva.expired());
    EXPECT_EQ(teste::LinhasDaGrade(g, 1, 3),
              QStringList({"1.0|1.1|", "2.0|2.1|", "3.0|3.1|", "4.0|4.1|", "5.0|escrito|"}));
    g.Clear();
    EXPECT_TRUE(fonteViva.expired());
    EXPECT_EQ(teste::LinhasDaGrade(g, 1, 3)[0], "||");
    g.SetFonte([](qint32 origem, int) { return QString::number(origem); });
    g.AdicionaLinhaDaFonte(9);
    g.SetRows(2);
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
}

// A long list of rows that hold their own texts (the general grid's) is sized
// on a sample of them, as the source's rows are, and on every text longer than
// those measured before it: a day's total among the entries widens its column
// whether or not its row is in the sample.
TEST(GradeFlexModelo, ListaLongaDeTextosAlargadaPorAmostraEPelosMaisLongos)
{
    for (const int linhas : {3000, 20000}) {
        SCOPED_TRACE(linhas);
        GradeFlex g(QStringLiteral("Flex"));
        g.SetFormatString(QStringLiteral("<A|<B|>C"));
        g.SetRows(1);
        g.SetRedraw(false);
        const QString longo = QStringLiteral("um histórico bem mais longo que todos os outros");
        const QString total = QStringLiteral("1.234.567,89");
        for (int i = 1; i <= linhas; ++i) {
            const QString l[] = {QString::number(i), i == 7 ? longo : QStringLiteral("curto"),
                                 i == 9 ? total : QStringLiteral("12,50")};
            g.AdicionaLinha(l, 3);
        }
        g.SetRedraw(true);
        g.AlargaColunasAoTexto();
        const QFontMetrics medida(g.font());
        EXPECT_GE(g.ColWidth(0), medida.horizontalAdvance(QString::number(linhas)) * 15);
        EXPECT_GE(g.ColWidth(1), medida.horizontalAdvance(longo) * 15);
        EXPECT_GE(g.ColWidth(2), medida.horizontalAdvance(total) * 15);
        EXPECT_LT(g.ColWidth(2), (medida.horizontalAdvance(total) + 40) * 15);
    }
}
