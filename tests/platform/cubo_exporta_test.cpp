/*
 * Tests how a pivot cube is exported to CSV, HTML, an XLSX workbook and PDF, how it prints through
 * a Qt printer, and how the ControleCubo table view shows and reports it. Each test builds a cube
 * from the shared sales fixture through CuboComFormato, or from rows made with
 * Recordset::DeLinhas. It adds dimensions, source fields and facts, calls Vincula, and then
 * exports or draws. Binary outputs are written to a temporary folder and read back by external
 * tools (unzip, pdftotext, pdfinfo) through Executa, and their text is matched. When
 * KADREL_PNG_DIR is set, the PDFs and screenshots are also saved there for viewing.
 */
#include "platform/cubo/cubo_exporta.h"
#include "platform/cubo/cubo_visao.h"
#include "platform/numeros_xlsx.h"
#include "platform/texto.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"
#include "cubo_fixture.h"

#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::cubo;
using kadrel::teste::MontaCuboVendas;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::PastasTemporarias;
using kadrel::teste::ValoresNaoFinitos;
using kadrel::teste::VendasCubo;

namespace {

// Builds the fixture cube and adds the formatting that the export tests check: two decimal places
// on Valor, a fact color, a title and a two-line header. Each export must split the header on its
// CRLF into separate lines.
void CuboComFormato(Cubo& c, ado::Recordset& rs)
{
    MontaCuboVendas(c, rs);
    c.VisaoDeFato("Valor").Formato = "#,##0.00";
    // The color is stored with red in the low byte: the HTML test expects #ff0000 and the view
    // test expects QColor(255, 0, 0).
    c.VisaoDeFato("Valor").Cor = 0x0000FF;   // red
    c.TituloRelatorio().Texto = "Vendas por filial";
    c.CabecalhoRelatorio().Texto = "Período 2024\r\nFormulário.: TESTE";
}

// Runs a program with the bytes in a file, giving back what it prints.
QByteArray Executa(const QString& programa, QStringList argumentos, const QByteArray& bytes, const QString& nome)
{
    PastasTemporarias pastas;
    const QString arquivo = pastas.unidadeC() + "/" + nome;
    PastasTemporarias::Escreve(arquivo, bytes);
    // Every "ARQ" placeholder in the arguments is replaced by the written file's path, so a caller
    // can put the file anywhere in the command line.
    argumentos.replaceInStrings("ARQ", arquivo);
    QProcess p;
    p.start(programa, argumentos);
    // Waits up to 30 seconds and then returns whatever the tool wrote to standard output. Its exit
    // code is never checked, so a failed tool shows up as empty or unexpected text.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The cells of the first sheet of a workbook: "B3" -> its text or number.
QMap<QString, QString> CelulasPlanilha(const QByteArray& xlsx)
{
    // Reads the sheet XML and the shared-string table straight out of the zip as text.
    const QString folha = QString::fromUtf8(Executa("unzip", {"-p", "ARQ", "xl/worksheets/sheet1.xml"}, xlsx, "p.xlsx"));
    const QString textos = QString::fromUtf8(Executa("unzip", {"-p", "ARQ", "xl/sharedStrings.xml"}, xlsx, "p.xlsx"));
    QStringList compartilhados;
    // Collects each <si> that holds a single <t> in document order, so that a position in the list
    // is the shared-string index.
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(textos); it.hasNext();)
        compartilhados << it.next().captured(1);
    QMap<QString, QString> r;
    // Captures the cell reference, the attributes and an optional <v> value from each cell,
    // whether it is self-closed or written out in full.
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(?:<v>([^<]*)</v>)?</c>)"));
    for (auto it = c.globalMatch(folha); it.hasNext();) {
        const auto m = it.next();
        // A cell with no value is left out of the map, so value() on it gives an empty string.
        // That is how the tests expect "" for empty cells.
        if (m.captured(3).isEmpty())
            continue;
        // A cell with t="s" holds an index into the shared strings (for example <v>2</v> becomes
        // compartilhados[2]); any other cell keeps its raw number text.
        r[m.captured(1)] = m.captured(2).contains("t=\"s\"") ? compartilhados.value(m.captured(3).toInt()) : m.captured(3);
    }
    return r;
}

} // namespace

TEST(CuboExporta, CsvComAsCelulasComoAparecem)
{
    auto rs = VendasCubo();
    Cubo c;
    CuboComFormato(c, rs);
    // The first header row has an empty corner cell, and each column member is followed by empty
    // fillers for its second fact. The second row names the facts. Values use the cell's displayed
    // format, with a comma as the decimal mark, and an empty field marks a combination with no
    // value.
    EXPECT_EQ(ExportaCsv(c), QByteArray(";A;;B;;Total;\r\n"
                                        ";Valor;Qtde;Valor;Qtde;Valor;Qtde\r\n"
                                        "F1;10,00;1;20,00;2;30,00;3\r\n"
                                        "F2;12,00;4;;4;12,00;8\r\n"
                                        "Total;22,00;5;20,00;6;42,00;11\r\n"));
    EXPECT_EQ(Exporta(c, TipoCsv), ExportaCsv(c));
    // Exporta chooses the format by its type argument. Type 2 is rejected, and NumeroDoErro
    // catches the failure and gives back its error number.
    EXPECT_EQ(NumeroDoErro([&] { Exporta(c, 2); }), kadrel::erros::ArgumentoInvalido);
}

// The HTML keeps the grid's merged cells as rowspan and colspan, puts the title in h1, gives each
// header line its own p, and turns fact color and total boldness into inline styles.
TEST(CuboExporta, HtmlComTituloCabecalhoEMesclas)
{
    auto rs = VendasCubo();
    Cubo c;
    CuboComFormato(c, rs);
    const QString html = QString::fromUtf8(Exporta(c, TipoHtml));
    // The corner cell spans both header rows and each column member spans its two facts. The last
    // fragment is the bold grand total of Qtde that ends the Total row.
    for (const char* trecho : {"<h1>Vendas por filial</h1>", "<p>Período 2024</p>", "<p>Formulário.: TESTE</p>",
                               "<tr><th rowspan=\"2\"></th><th colspan=\"2\">A</th>", "<th colspan=\"2\">A</th>",
                               "<th>F1</th><td style=\"text-align:right;color:#ff0000;\">10,00</td>",
                               "<td style=\"text-align:right;font-weight:bold;\">11</td></tr>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(trecho))) << trecho << "\n" << html.toStdString();
}

// The workbook places the title in A1, one header line in each of A2 and A3, leaves row 4 empty
// and starts the grid at row 5.
TEST(CuboExporta, PlanilhaComNumerosETextos)
{
    auto rs = VendasCubo();
    Cubo c;
    CuboComFormato(c, rs);
    const auto celulas = CelulasPlanilha(Exporta(c, TipoExcel));
    // Data cells are stored as bare numbers ("10", not "10,00"). D8 is empty because F2 has no
    // Valor under B.
    const QMap<QString, QString> esperadas{
        {"A1", "Vendas por filial"}, {"A2", "Período 2024"}, {"A3", "Formulário.: TESTE"},
        {"B5", "A"}, {"D5", "B"}, {"F5", "Total"}, {"B6", "Valor"}, {"C6", "Qtde"},
        {"A7", "F1"}, {"B7", "10"}, {"C7", "1"}, {"F7", "30"}, {"A8", "F2"}, {"D8", ""}, {"E8", "4"},
        {"A9", "Total"}, {"F9", "42"}, {"G9", "11"},
    };
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it)
        EXPECT_EQ(celulas.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

// The workbook keeps each value as the grid shows it: rounded to its format's
// places, and without the binary noise of a sum ("68.6", not "68.59999999999999").
TEST(CuboExporta, PlanilhaGuardaOsValoresArredondados)
{
    const auto dec = [](const char* t) { return QVariant::fromValue(Decimal::DeTexto(QString::fromLatin1(t))); };
    // F1 sums to 69.6 + (-1) = 68.6 and F2 is 10.456, so the total is 79.056.
    auto rs = ado::Recordset::DeLinhas({{"FILIAL", ado::adVarChar}, {"VALOR", ado::adNumeric}},
                                       {{"F1", dec("69.6")}, {"F1", dec("-1")}, {"F2", dec("10.456")}});
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.AdicionaFato("Bruto", "VALOR", 1);
    // With one place, Valor is stored as 10.5 and 79.1. Bruto has no format and keeps 10.456 and
    // 79.056 in full. There is no title here, so the header is row 1 and the data starts at row 2.
    c.VisaoDeFato("Valor").Formato = "#,##0.0";
    c.Vincula(rs);
    const QByteArray xlsx = Exporta(c, TipoExcel);
    const auto celulas = CelulasPlanilha(xlsx);
    // Rows F1, F2 and Total; columns Valor (one place) and Bruto (no format).
    const QMap<QString, QString> esperadas{{"B2", "68.6"},   {"C2", "68.6"}, {"B3", "10.5"},
                                           {"C3", "10.456"}, {"B4", "79.1"}, {"C4", "79.056"}};
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it)
        EXPECT_EQ(celulas.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    // Still a workbook the zip tool reads without a complaint.
    EXPECT_TRUE(Executa("unzip", {"-t", "ARQ"}, xlsx, "p.xlsx").contains("No errors detected"));
    // Bytes that are no workbook come back as they are.
    const QByteArray outro("PK\x05\x06 cortado");
    // NumerosCurtosNaPlanilha rewrites the numbers inside a finished workbook. Input it cannot
    // open as one, such as this short byte string or a workbook cut in half, is returned unchanged
    // rather than raising an error.
    EXPECT_EQ(NumerosCurtosNaPlanilha(outro), outro);
    EXPECT_EQ(NumerosCurtosNaPlanilha(xlsx.left(xlsx.size() / 2)), xlsx.left(xlsx.size() / 2));
}

// A date dimension on the columns must give workbook date cells, not the member texts shown in the
// grid.
TEST(CuboExporta, PlanilhaComOsDiasComoDatas)
{
    auto rs = VendasCubo();
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaDimensao("Data", "DATA", 0, NasColunas);
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.Vincula(rs);
    QStringList membros;
    // Positions with an empty path, which the loop skips, carry no Data member. Every other
    // position's first path entry is turned into the member's display text.
    for (const PosicaoEixo& p : c.PosicoesColuna())
        if (!p.Caminho.empty())
            membros << c.TextoMembro("Data", p.Caminho[0]);
    // Checks that the leap day is present in the fixture, so the date check below is not run on a
    // date that is missing.
    ASSERT_TRUE(membros.contains("29/02/2024")) << membros.join(" ").toStdString();
    const auto celulas = CelulasPlanilha(Exporta(c, TipoExcel));
    QStringList valores = celulas.values();
    // 29/02/2024 and 01/01/2025 as the workbook's day numbers, none as text.
    EXPECT_TRUE(valores.contains("45351")) << valores.join(" ").toStdString();
    EXPECT_TRUE(valores.contains("45658")) << valores.join(" ").toStdString();
    for (const QString& m : membros)
        EXPECT_FALSE(valores.contains(m)) << m.toStdString();
}

// Cells whose values are no number (+inf, -inf, NaN, a total over them) go out
// empty in each export, as the grid shows them: no "inf" or "nan" in any file.
TEST(CuboExporta, ValoresSemNumeroSaemVazios)
{
    // The fixture's rows F1 to F4 carry non-finite VALOR entries and F5 carries 4. QTDE stays
    // finite everywhere.
    auto rs = ValoresNaoFinitos();
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.VisaoDeFato("Valor").Formato = "#,##0.00";
    c.Vincula(rs);
    // Valor is empty for F1 to F4 and for Total, since a sum over non-finite values is itself not
    // finite. Qtde still totals 2+1+2+1+1 = 7.
    EXPECT_EQ(ExportaCsv(c),
              QByteArray(";Valor;Qtde\r\nF1;;2\r\nF2;;1\r\nF3;;2\r\nF4;;1\r\nF5;4,00;1\r\nTotal;;7\r\n"));
    const QString html = QString::fromUtf8(ExportaHtml(c));
    for (const char* trecho :
         {"<th>F1</th><td style=\"text-align:right;\"></td>", "<th>F4</th><td style=\"text-align:right;\"></td>",
          "<th>F5</th><td style=\"text-align:right;\">4,00</td>",
          "<th>Total</th><td style=\"text-align:right;font-weight:bold;\"></td>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(trecho))) << trecho << "\n" << html.toStdString();
    const QByteArray xlsx = ExportaPlanilha(c);
    const QByteArray folha = Executa("unzip", {"-p", "ARQ", "xl/worksheets/sheet1.xml"}, xlsx, "p.xlsx");
    // Checked on the raw, lowercased sheet XML, so no spelling of infinity or NaN gets past the
    // check by appearing outside a value.
    EXPECT_FALSE(folha.toLower().contains("inf")) << folha.toStdString();
    EXPECT_FALSE(folha.toLower().contains("nan")) << folha.toStdString();
    const auto celulas = CelulasPlanilha(xlsx);
    // Empty Valor cells have no value in the sheet at all, which is why CelulasPlanilha gives ""
    // for B2 to B5 and B7.
    const QMap<QString, QString> esperadas{{"A2", "F1"}, {"B2", ""},  {"C2", "2"},     {"B3", ""}, {"B4", ""},
                                           {"B5", ""},   {"B6", "4"}, {"A7", "Total"}, {"B7", ""}, {"C7", "7"}};
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it)
        EXPECT_EQ(celulas.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    EXPECT_TRUE(Executa("unzip", {"-t", "ARQ"}, xlsx, "p.xlsx").contains("No errors detected"));
}

// A fact shown as a date and time goes into the workbook with its time (not
// rounded to a whole day), and a value past any date goes out empty, as in the grid.
TEST(CuboExporta, PlanilhaComFatoComoDataEHora)
{
    // 45292.75 is read as a day number plus three quarters of a day. 1e308 is far past any day the
    // date format can show.
    auto rs = ado::Recordset::DeLinhas({{"FILIAL", ado::adVarChar}, {"VALOR", ado::adDouble}},
                                       {{"F1", 45292.75}, {"F2", 1e308}});
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.VisaoDeFato("Valor").Formato = "dd/mm/yyyy hh:mm";
    c.Vincula(rs);
    // 0.75 of a day shows as 18:00. F2 and the Total, which includes 1e308, both go out empty.
    EXPECT_EQ(ExportaCsv(c), QByteArray(";Valor\r\nF1;01/01/2024 18:00\r\nF2;\r\nTotal;\r\n"));
    const auto celulas = CelulasPlanilha(ExportaPlanilha(c));
    // The workbook keeps the fraction, so the time of day survives instead of being rounded to a
    // whole day.
    EXPECT_EQ(celulas.value("B2").toStdString(), "45292.75");
    EXPECT_EQ(celulas.value("B3").toStdString(), "");
    EXPECT_EQ(celulas.value("B4").toStdString(), "");
}

// A cube with more columns than a workbook allows must fail the workbook export with the control's
// error number, while CSV has no such limit.
TEST(CuboExporta, PlanilhaGrandeDemaisDaOErroDoControle)
{
    QList<QVariantList> linhas;
    // One product per row gives MaxColunasPlanilha column members. Along with the row-header
    // column and the Total column, the grid is wider than the limit.
    for (int i = 0; i < MaxColunasPlanilha; ++i)
        linhas.append({QStringLiteral("P%1").arg(i), 1});
    auto rs = ado::Recordset::DeLinhas({{"PROD", ado::adVarChar}, {"QTDE", ado::adInteger}}, linhas);
    Cubo c;
    c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.Vincula(rs);
    EXPECT_EQ(NumeroDoErro([&] { ExportaPlanilha(c); }), cubo::erros::ArquivoMuitoExtenso);
    EXPECT_FALSE(ExportaCsv(c).isEmpty());
}

// The PDF is checked through its extracted text, so fonts and glyph encoding must give back
// readable strings.
TEST(CuboExporta, PdfComOTextoDaGrade)
{
    auto rs = VendasCubo();
    Cubo c;
    CuboComFormato(c, rs);
    const QByteArray pdf = ExportaPdf(c);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    if (const QString png = qEnvironmentVariable("KADREL_PNG_DIR"); !png.isEmpty())
        PastasTemporarias::Escreve(png + "/cubo.pdf", pdf);
    const QString texto = QString::fromUtf8(Executa("pdftotext", {"-layout", "ARQ", "-"}, pdf, "c.pdf"));
    for (const char* trecho : {"Vendas por filial", "Período 2024", "Formulário.: TESTE", "Valor", "Qtde", "F1", "F2",
                               "10,00", "30,00", "42,00", "Total"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    const QStringList linhas = texto.split('\n');
    // With -layout, pdftotext keeps each grid row on one line, so the line starting with F1 must
    // contain that row's cells in column order.
    const auto f1 = std::find_if(linhas.begin(), linhas.end(), [](const QString& l) { return l.trimmed().startsWith("F1"); });
    ASSERT_NE(f1, linhas.end());
    EXPECT_EQ(f1->simplified(), "F1 10,00 1 20,00 2 30,00 3");
}

// A grid too wide for one page must be split into column bands, with the row headers repeated on
// each page and no product dropped or cut.
TEST(CuboExporta, PdfLargoDivideAsColunasEmPaginasComOsCabecalhosDeLinha)
{
    // Two branches by 199 products: far wider than a landscape page.
    QList<QVariantList> linhas;
    for (int i = 0; i < 199; ++i)
        for (const char* filial : {"FILIAL NORTE", "FILIAL SUL"})
            linhas.append(
                {QString::fromLatin1(filial), QStringLiteral("PRODUTO %1").arg(i, 3, 10, QLatin1Char('0')), i + 1});
    auto rs = ado::Recordset::DeLinhas({{"FILIAL", ado::adVarChar}, {"PROD", ado::adVarChar}, {"QTDE", ado::adInteger}},
                                       linhas);
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.Vincula(rs);
    c.TituloRelatorio().Texto = "Produtos";
    const QByteArray pdf = ExportaPdf(c);
    if (const QString png = qEnvironmentVariable("KADREL_PNG_DIR"); !png.isEmpty())
        PastasTemporarias::Escreve(png + "/cubo_largo.pdf", pdf);
    // The page count comes from the "Pages:" line of pdfinfo's report.
    const QString info = QString::fromUtf8(Executa("pdfinfo", {"ARQ"}, pdf, "l.pdf"));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    const int paginas = m.captured(1).toInt();
    // 200 columns (199 products and a Total) over at least 10 pages keeps columns wide enough to
    // read. The upper bound catches splits that are too fine.
    EXPECT_GE(paginas, 10) << "a readable width per column";
    EXPECT_LE(paginas, 40);
    QSet<QString> produtos;
    for (int k = 1; k <= paginas; ++k) {
        const QString texto = QString::fromUtf8(
            Executa("pdftotext", {"-f", QString::number(k), "-l", QString::number(k), "-layout", "ARQ", "-"}, pdf,
                    "l.pdf"));
        // Every page carries the row headers and whole column captions.
        EXPECT_TRUE(texto.contains("FILIAL NORTE") && texto.contains("FILIAL SUL") && texto.contains("Total")) << k;
        // Products are gathered page by page into a set. A caption repeated on two pages counts
        // once, so 199 means every product appeared in full somewhere.
        static const QRegularExpression produto(QStringLiteral("PRODUTO \\d{3}"));
        for (auto it = produto.globalMatch(texto); it.hasNext();)
            produtos.insert(it.next().captured(0));
    }
    EXPECT_EQ(produtos.size(), 199);
}

// Checks the table model behind ControleCubo (spans, display text, color and bold totals) and the
// signals raised by clicks, double clicks and right clicks.
TEST(CuboVisao, ModeloComMesclasFormatosEEventos)
{
    auto rs = VendasCubo();
    ControleCubo controle;
    CuboComFormato(controle.cubo(), rs);
    controle.cubo().DefineAtualizacao(true);   // views changed in place are drawn when updating is switched on
    controle.resize(700, 320);
    QTableView* t = controle.tabela();
    // Two header rows plus F1, F2 and Total give 5 rows. One header column plus three column
    // members (A, B, Total) times two facts give 7 columns.
    EXPECT_EQ(t->model()->rowCount(), 5);
    EXPECT_EQ(t->model()->columnCount(), 7);
    EXPECT_EQ(t->rowSpan(0, 0), 2);
    EXPECT_EQ(t->columnSpan(0, 1), 2);
    EXPECT_EQ(t->model()->index(2, 1).data().toString(), "10,00");
    EXPECT_EQ(t->model()->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(t->model()->index(4, 1).data(Qt::FontRole).value<QFont>().bold());   // a total

    QSignalSpy fato(&controle, &ControleCubo::SelecaoFato);
    QSignalSpy clique(&controle, &ControleCubo::CliqueCelula);
    QSignalSpy detalhe(&controle, &ControleCubo::Detalhamento);
    QSignalSpy botao(&controle, &ControleCubo::BotaoMouse);
    controle.show();
    // The model cell at row 3, column 2 is reported in data coordinates: take away the two header
    // rows and the one header column, and it becomes row 1, column 1.
    const QRect r = t->visualRect(t->model()->index(3, 2));   // F2, A, Qtde
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(clique.count(), 1);
    EXPECT_EQ(clique.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clique.at(0).at(1).toInt(), 1);
    ASSERT_EQ(fato.count(), 1);
    // The selected fact is passed as a VisaoFato pointer, so the spy has to read it with
    // value<VisaoFato*>().
    EXPECT_EQ(fato.at(0).at(0).value<VisaoFato*>()->Nome, "Qtde");
    EXPECT_EQ(controle.cubo().ColunaSelecionada(), 1);
    // A double click on a data cell sends Detalhamento with the cell's path: first the row member
    // with its source field, then the column member.
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(detalhe.count(), 1);
    const auto membros = detalhe.at(0).at(0).value<std::vector<MembroCaminho>>();
    ASSERT_EQ(membros.size(), 2u);
    EXPECT_EQ(membros[0].CampoFonte, "FILIAL");
    EXPECT_EQ(membros[1].Texto, "A");
    QTest::mousePress(t->viewport(), Qt::RightButton, {}, r.center());
    ASSERT_EQ(botao.count(), 1);
    EXPECT_EQ(botao.at(0).at(0).toInt(), 2);

    // Turning updating off holds the drawing back until it is on again.
    controle.cubo().DefineAtualizacao(false);
    controle.cubo().DefineTroca(true);
    // With updating off, DefineTroca is only stored, so the model still shows the old layout with
    // F1 in the row headers.
    EXPECT_EQ(t->model()->index(2, 0).data().toString(), "F1");
    controle.cubo().DefineAtualizacao(true);
    // Switching updating back on applies the pending swap, and the column member A moves into the
    // row headers.
    EXPECT_EQ(t->model()->index(2, 0).data().toString(), "A");
    controle.cubo().DefineTroca(false);
    // DefineQuebra is passed straight to the view's word wrap.
    controle.cubo().DefineQuebra(true);
    EXPECT_TRUE(t->wordWrap());
    const QString png = qEnvironmentVariable("KADREL_PNG_DIR");
    if (!png.isEmpty())
        controle.grab().save(png + "/cubo_controle.png");
}

// Printing goes through a QPrinter set to write a PDF file, so the result can be checked the same
// way as ExportaPdf.
TEST(CuboExporta, ImpressaoPelaImpressoraDoQt)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo c;
    CuboComFormato(c, rs);
    // The margins are given in millimeters, and Imprime must copy them into the printer's page
    // layout, as checked below.
    c.Impressao().MargemEsquerda = c.Impressao().MargemDireita = 10;
    c.Impressao().MargemSuperior = c.Impressao().MargemInferior = 10;
    c.Impressao().AjustaLargura = true;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = pastas.unidadeC() + "/impresso.pdf";
    impressora.setOutputFileName(arquivo);
    Imprime(c, impressora);
    EXPECT_EQ(impressora.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    const QString texto = QString::fromUtf8(Executa("pdftotext", {"-layout", "ARQ", "-"}, PastasTemporarias::Le(arquivo), "i.pdf"));
    EXPECT_TRUE(texto.contains("Vendas por filial")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("42,00")) << texto.toStdString();
}

// Two row dimensions are shown either as nested header columns with merged cells and subtotal
// rows, or in tree mode as one indented column.
TEST(CuboVisao, CabecalhosAninhadosEModoArvore)
{
    auto rs = VendasCubo();
    ControleCubo controle;
    Cubo& c = controle.cubo();
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas).Configuracao.SegundaChave = true;
    c.AdicionaDimensao("Produto", "PROD", 0, NasLinhas);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    // The Data dimension itself stays off the axes. Only its Ano level is placed on the columns.
    c.AdicionaNivelData("Ano", "Data", Ano, NasColunas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.Vincula(rs);
    // Expands down to the last row level so that products show under each branch.
    c.Linhas().DefineProfundidadeExpandida(c.Linhas().QtdeNiveis() - 1);
    controle.resize(520, 300);
    QTableView* t = controle.tabela();
    // Rows 0 and 1 are column headers, so F1 starts at row 2 and spans its two products. Its
    // subtotal row follows at row 4.
    EXPECT_EQ(t->rowSpan(2, 0), 2);                       // F1 over its two products
    EXPECT_EQ(t->columnSpan(4, 0), 2);                    // "Total F1" over both header columns
    EXPECT_EQ(t->model()->index(4, 0).data().toString(), "Total F1");
    const QString png = qEnvironmentVariable("KADREL_PNG_DIR");
    if (!png.isEmpty())
        controle.grab().save(png + "/cubo_aninhado.png");
    // Tree mode puts both levels in the first column. A branch stays on its own row and its
    // products follow it, indented by four spaces.
    c.Linhas().DefineModoArvore(true);
    EXPECT_EQ(t->model()->index(2, 0).data().toString(), "F1");
    EXPECT_EQ(t->model()->index(3, 0).data().toString(), "    A");   // indented under its branch
    if (!png.isEmpty())
        controle.grab().save(png + "/cubo_arvore.png");
}
