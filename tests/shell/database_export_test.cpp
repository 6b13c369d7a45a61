/*
 * Tests an exporter that writes a recordset to CSV, HTML or a spreadsheet. Each test drives it
 * through its setters and checks the events it raises, the bytes it leaves under drive C, the
 * progress bar and the spreadsheet application it creates. Before each test the fixture wires in a
 * three-row supplier recordset, a progress bar and an application factory. A listener records the
 * events as "Started f", "Error f n" and "Complete f ok", where f is 0 for CSV, 1 for HTML and 2
 * for the spreadsheet. Scripted dialogs answer the replace question and the save dialog, and
 * golden files hold the expected bytes of whole exports.
 */
#include "core/fim_programa.h"
#include "platform/dialogos.h"
#include <QFile>
#include "platform/texto.h"
#include "platform/widgets/dialogo_comum.h"
#include "platform/widgets/ponteiro.h"
#include "shell/database_export.h"
#include "support/golden.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QProgressBar>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using kadrel::teste::ConfereGolden;
using kadrel::teste::PastasTemporarias;

namespace {

// Wraps a Decimal parsed from text in a QVariant, the form in which recordset values and
// spreadsheet cells are compared; for example, dec("-0.25") is row 2's limit.
QVariant dec(const char* texto)
{
    return QVariant::fromValue(Decimal::DeTexto(texto));
}

// Holds three rows that cover leading and trailing spaces, double quotes, an ampersand and angle
// brackets in text, plus a positive, a negative and a zero decimal. Row 1 has a date where row 2
// has a date-time, and the rows also carry nulls in several columns and an empty string in CONTA.
ado::Recordset fornecedores()
{
    return ado::Recordset::DeLinhas(
        {{"CD_FORN", ado::adInteger}, {"NM_FORN", ado::adVarChar}, {"VL_LIMITE", ado::adNumeric},
         {"DT_CAD", ado::adDBTimeStamp}, {"CONTA", ado::adVarChar}},
        {{1, QString("  Açúcar & Cia \"Ltda\" "), dec("1500.50"), QDate(2024, 1, 31), QString("2.1.01")},
         {2, QString("Zé <Distribuidora>"), dec("-0.25"), QDateTime(QDate(2024, 2, 29), QTime(14, 5, 7)), Nulo()},
         {3, Nulo(), dec("0"), Nulo(), QString("")}});
}

// Records the exporter's events in order; optionally clears every error.
struct Ouvinte {
    // Keeps the events in arrival order, so tests can assert both which events came and their
    // sequence.
    QStringList eventos;
    // When true, the error handler clears each error it sees; the exporter then carries on and
    // ends with "Complete f False" instead of stopping at the first error.
    bool limpa = false;
    explicit Ouvinte(DatabaseExport& e, bool limpaErros = false) : limpa(limpaErros)
    {
        QObject::connect(&e, &DatabaseExport::ExportStarted,
                         [this](int f) { eventos << QString("Started %1").arg(f); });
        // The error arrives by reference so that a handler can clear it; only its Number goes into
        // the event text.
        QObject::connect(&e, &DatabaseExport::ExportError, [this](int f, ErroExportacao& erro) {
            eventos << QString("Error %1 %2").arg(f).arg(erro.Number);
            if (limpa)
                erro.Clear();
        });
        QObject::connect(&e, &DatabaseExport::ExportComplete, [this](int f, bool ok) {
            eventos << QString("Complete %1 %2").arg(f).arg(ok ? "True" : "False");
        });
    }
};

// The application as the tests see it: workbooks stamped with a fixed
// creation time, and "shown" without opening a desktop program.
class AplicativoTeste : public AplicativoPlanilha {
public:
    QStringList mostrados;
    // Gives every new workbook a fixed creation time, so a saved workbook does not vary with the
    // clock and can be compared with its golden file.
    Planilha& AdicionaPasta() override
    {
        Planilha& p = AplicativoPlanilha::AdicionaPasta();
        p.Criacao = QDateTime(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC);
        return p;
    }
    // Records the saved path instead of opening a program; a visible but unsaved sheet is shown
    // once, with an empty path.
    void Mostra(const QString& arquivoSalvo) override { mostrados << arquivoSalvo; }
};

class ExportacaoTest : public ::testing::Test {
protected:
    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;   // a file already there is replaced (Sim, the default answer)
    // Tests reassign rs in place, so the pointer handed to the exporter in SetUp stays valid for
    // the new rows.
    ado::Recordset rs = fornecedores();
    QProgressBar barra;
    // Declared after rs and barra, so it is destroyed before the recordset and bar it points to.
    DatabaseExport exportador;
    std::shared_ptr<AplicativoTeste> app;

    void SetUp() override
    {
        exportador.setADORecordset(&rs);
        exportador.setProgressBar(&barra);
        // The exporter calls this when it needs a spreadsheet application; the fixture keeps the
        // shared pointer so tests can inspect the application after the export. It stays null if
        // no spreadsheet export ran.
        exportador.CriaAplicativo = [this] {
            app = std::make_shared<AplicativoTeste>();
            return app;
        };
    }
    // Resolves to the folder that drive C paths map to: the first test writes to
    // c:\fornecedores.csv and reads the file back through this helper.
    QString arquivo(const QString& nome) const { return pastas.unidadeC() + "/" + nome; }
    // Also lists hidden files, so leftovers from an aborted or partial export fail the emptiness
    // checks too.
    QStringList arquivosC() const { return QDir(pastas.unidadeC()).entryList(QDir::Files | QDir::Hidden); }
    // Runs one HTML export with fixed fonts, sizes and colors. The three-field test looks in the
    // output for the header background #C0C0C0, the header font color #000000, face Verdana and
    // size 2.
    void exportaHtml()
    {
        exportador.ExportToHTML("Fornecedores", "Tahoma", "Verdana", 4, 2, 1, 2, 0, "#FFFFFF", "#000080", "#FFFFFF",
                                "#C0C0C0", "#000000", "#333333", QString("#F0F0F0"), QString("#0000FF"), "#808080");
    }
};

} // namespace

TEST_F(ExportacaoTest, CsvComCabecalhoIgualAoArquivoDeReferencia)
{
    Ouvinte ouvinte(exportador);
    exportador.setFilePath("c:\\fornecedores.csv");
    exportador.ExportToCSV(true);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 0", "Complete 0 True"}));
    EXPECT_TRUE(ConfereGolden(PastasTemporarias::Le(arquivo("fornecedores.csv")), "exportacao/fornecedores.csv"));
    // The bar's maximum is the record count (3), and its value advances once per exported row,
    // ending at 3.
    EXPECT_EQ(barra.maximum(), 3);
    EXPECT_EQ(barra.value(), 3);
    EXPECT_TRUE(rs.Eof());
}

// Each case exports one row with fields A, B and C. In the expected bytes, every non-null value is
// quoted with its trailing spaces trimmed, a null field is empty, and each line ends in CRLF. The
// header line is unquoted, decimals use a comma, true is written as Verdadeiro, dates are
// dd/MM/yyyy, and accented text is written one byte per character, as with the ã of São.
TEST_F(ExportacaoTest, CamposDoCsv)
{
    struct Caso {
        const char* nome;
        QVariantList valores;
        bool cabecalho;
        QByteArray esperado;
    } casos[] = {
        {"texto, nulo e numero", {QString("ABC "), Nulo(), 5}, false, "\"ABC\",,\"5\"\r\n"},
        {"com cabecalho", {QString("ABC "), Nulo(), 5}, true, "A,B,C\r\n\"ABC\",,\"5\"\r\n"},
        {"ultimo nulo", {1, QString("x"), Nulo()}, false, "\"1\",\"x\",\r\n"},
        {"aspas e acentos", {QString("\"São\" "), dec("1.50"), true}, false,
         "\"\"S\xe3o\"\",\"1,5\",\"Verdadeiro\"\r\n"},
        {"datas", {QDate(2024, 5, 1), QDateTime(QDate(2024, 5, 1), QTime(8, 0)), QString("")}, false,
         "\"01/05/2024\",\"01/05/2024 08:00:00\",\"\"\r\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        rs = ado::Recordset::DeLinhas({{"A"}, {"B"}, {"C"}}, {caso.valores});
        // Removing the file first means the read-back holds only this case's row, and no replace
        // question is asked.
        QFile::remove(arquivo("linha.csv"));
        exportador.setFilePath(arquivo("linha.csv"));
        exportador.ExportToCSV(caso.cabecalho);
        EXPECT_EQ(PastasTemporarias::Le(arquivo("linha.csv")), caso.esperado);
    }
}

TEST_F(ExportacaoTest, HtmlIgualAoArquivoDeReferencia)
{
    Ouvinte ouvinte(exportador);
    exportador.setFilePath(arquivo("fornecedores.htm"));
    exportaHtml();
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 1", "Complete 1 True"}));
    EXPECT_TRUE(ConfereGolden(PastasTemporarias::Le(arquivo("fornecedores.htm")), "exportacao/fornecedores.htm"));
}

// Checks that the title spans as many columns as there are fields and that there is one header
// cell per field, here 3.
TEST_F(ExportacaoTest, HtmlDeTresCamposTemTituloDeTresColunasETresCabecalhos)
{
    rs = ado::Recordset::DeLinhas({{"UM"}, {"DOIS"}, {"TRES"}}, {{1, 2, 3}});
    exportador.setFilePath(arquivo("tres.htm"));
    exportaHtml();
    // The file holds Windows-1252 bytes, so it is decoded before searching for the accented
    // markup.
    const QString html = DeWindows1252(PastasTemporarias::Le(arquivo("tres.htm")));
    EXPECT_TRUE(html.contains("COLSPAN=\"3\""));
    EXPECT_EQ(html.count("          <TD BGCOLOR=#C0C0C0><B>\r\n          <FONT COLOR=\"#000000\" FACE=\"Verdana\""), 3);
    EXPECT_TRUE(html.contains("SIZE=\"2\">TRES</FONT></B></TD>\r\n     </TR>\r\n"));
}

// For each broken input and for both text formats, the export raises Started and then a single
// Error with the expected number. It raises no Complete and leaves no file under drive C.
TEST_F(ExportacaoTest, FalhaSemOuvinteParaAExportacaoSemArquivoNemConclusao)
{
    struct Caso {
        const char* nome;
        std::function<void(DatabaseExport&, ado::Recordset&)> prepara;
        int erro;
    } casos[] = {
        {"sem recordset", [](DatabaseExport& e, ado::Recordset&) { e.setADORecordset(nullptr); }, erros::ObjetoNaoDefinido},
        {"sem barra", [](DatabaseExport& e, ado::Recordset&) { e.setProgressBar(nullptr); }, erros::ObjetoNaoDefinido},
        {"pasta inexistente", [](DatabaseExport& e, ado::Recordset&) { e.setFilePath("c:\\Fornecedores\\x.csv"); },
         erros::AcessoArquivo},
        {"recordset fechado", [](DatabaseExport&, ado::Recordset& r) { r.Close(); }, ado::erros::OperacaoObjetoFechado},
    };
    // Indexed so that the position matches the format number in the events: 0 is CSV, 1 is HTML.
    const std::function<void(DatabaseExport&)> exportacoes[] = {
        [](DatabaseExport& e) { e.ExportToCSV(true); },
        [this](DatabaseExport&) { exportaHtml(); },
    };
    for (const Caso& caso : casos) {
        for (int formato = 0; formato < 2; ++formato) {
            SCOPED_TRACE(std::string(caso.nome) + " formato " + std::to_string(formato));
            // Each iteration breaks a different input, so the recordset, bar and path are all
            // restored before this case breaks its own.
            rs = fornecedores();
            exportador.setADORecordset(&rs);
            exportador.setProgressBar(&barra);
            exportador.setFilePath(arquivo("saida.txt"));
            caso.prepara(exportador, rs);
            // Attached after prepara, so it only sees events of the export itself.
            Ouvinte ouvinte(exportador);
            exportacoes[formato](exportador);
            EXPECT_EQ(ouvinte.eventos,
                      (QStringList{QString("Started %1").arg(formato), QString("Error %1 %2").arg(formato).arg(caso.erro)}));
            EXPECT_TRUE(arquivosC().isEmpty()) << arquivosC().join(",").toStdString();
            // The handlers capture this iteration's listener, which dies at the end of the loop
            // body; disconnecting keeps later exports from calling into it.
            exportador.disconnect();
        }
    }
}

// Because the listener clears each error, the export goes on: it writes all three rows without a
// header and ends with Complete False. Error 91 is the same undefined-object error as in the
// no-bar failure case.
TEST_F(ExportacaoTest, OuvinteQueLimpaOErroDeixaAExportacaoSeguirSemSucesso)
{
    Ouvinte ouvinte(exportador, true);
    exportador.setProgressBar(nullptr);
    exportador.setFilePath(arquivo("sem_barra.csv"));
    exportador.ExportToCSV(false);
    // The bar fails when prepared and after each of the three rows.
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 0", "Error 0 91", "Error 0 91", "Error 0 91", "Error 0 91",
                                            "Complete 0 False"}));
    // Three line ends mean three data rows and no header, since ExportToCSV got false.
    EXPECT_EQ(PastasTemporarias::Le(arquivo("sem_barra.csv")).count("\r\n"), 3);
}

// A visible, unsaved spreadsheet writes nothing to disk, leaves the application open and shows it
// once. Row 1 holds the field names in bold in the font and size passed in, record k sits in row
// k+1, and nulls leave cells empty.
TEST_F(ExportacaoTest, PlanilhaVisivelFicaAbertaComAPastaENadaVaiAoDisco)
{
    Ouvinte ouvinte(exportador);
    exportador.setFilePath(arquivo("Cad_Forn.xls"));
    exportador.ExportToExcel(false, true, "", "", false, "Tahoma", 9);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 2", "Complete 2 True"}));
    EXPECT_TRUE(arquivosC().isEmpty());
    ASSERT_TRUE(app);
    EXPECT_EQ(exportador.Aplicativo(), app);
    EXPECT_TRUE(app->Aberto());
    EXPECT_TRUE(app->Visible);
    EXPECT_EQ(app->mostrados, QStringList{QString()});
    Planilha* p = app->PastaAtiva();
    ASSERT_TRUE(p);
    const QStringList titulos{"CD_FORN", "NM_FORN", "VL_LIMITE", "DT_CAD", "CONTA"};
    for (int k = 0; k < titulos.size(); ++k) {
        EXPECT_EQ(p->Valor(1, k + 1), titulos[k]);
        EXPECT_EQ(p->FonteDe(1, k + 1), (FonteCelula{"Tahoma", 9, true}));
    }
    EXPECT_EQ(p->Valor(2, 1), 1);
    EXPECT_EQ(p->Valor(2, 2), QString("  Açúcar & Cia \"Ltda\" "));
    // Record 2's limit lands in row 3, column 3, and stays a Decimal.
    EXPECT_EQ(p->Valor(3, 3), dec("-0.25"));
    EXPECT_EQ(p->Valor(3, 4), QDateTime(QDate(2024, 2, 29), QTime(14, 5, 7)));
    EXPECT_FALSE(p->Valor(3, 5).isValid());
    EXPECT_FALSE(p->Valor(4, 2).isValid());
    EXPECT_EQ(p->UltimaLinha(), 4);
    // Column 2 is wider than the usual default width because it holds the long supplier names.
    EXPECT_GT(p->LarguraColuna(2), 8.43);
    EXPECT_EQ(barra.value(), 3);
}

TEST_F(ExportacaoTest, PlanilhaSalvaComoXlsxEAplicativoEncerrado)
{
    Ouvinte ouvinte(exportador);
    // The path asks for .xls, but the file on disk gets the .xlsx extension and the same base
    // name.
    exportador.setFilePath("c:\\Cad_Forn_Conta_contabil15032024103000.xls");
    exportador.ExportToExcel(true, false, "", "", false, "Tahoma", 9);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 2", "Complete 2 True"}));
    EXPECT_EQ(arquivosC(), QStringList{"Cad_Forn_Conta_contabil15032024103000.xlsx"});
    EXPECT_TRUE(ConfereGolden(PastasTemporarias::Le(arquivo("Cad_Forn_Conta_contabil15032024103000.xlsx")),
                              "exportacao/fornecedores.xlsx"));
    ASSERT_TRUE(app);
    // After saving a sheet that is not visible, the application is closed and never shown.
    EXPECT_FALSE(app->Aberto());
    EXPECT_TRUE(app->mostrados.isEmpty());
}

// With a password, the export stops with error 5 before writing anything and raises no Complete.
TEST_F(ExportacaoTest, PlanilhaComSenhaParaSemGravarNemConcluir)
{
    Ouvinte ouvinte(exportador);
    exportador.setFilePath(arquivo("protegida.xlsx"));
    exportador.ExportToExcel(true, false, "segredo", "", false, "Tahoma", 9);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 2", "Error 2 5"}));
    EXPECT_TRUE(arquivosC().isEmpty());
}

// ExportarParaExcel writes a fixed title row of 27 columns in Tahoma 12 bold, regardless of the
// Arial 20 passed in, followed by data rows from A2 in the default font. It also puts the screen
// pointer back to the default.
TEST_F(ExportacaoTest, PlanilhaDeDivergenciaTemOsTitulosFixosEOsDadosDesdeA2)
{
    Ouvinte ouvinte(exportador);
    // The pointer is set to the hourglass first, so the test can see that the export restores it.
    DefinePonteiroTela(ponteiros::Ampulheta);
    exportador.setProgressBar(nullptr);   // not used by this export
    exportador.ExportarParaExcel(false, true, "", "", false, "Arial", 20);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 2", "Complete 2 True"}));
    EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);
    ASSERT_TRUE(app);
    Planilha* p = app->PastaAtiva();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Valor(1, 1), QString("CdEmp"));
    EXPECT_EQ(p->Valor(1, 11), QString("Apresentacao"));
    EXPECT_EQ(p->Valor(1, 27), QString("CodBarras"));
    EXPECT_FALSE(p->Valor(1, 28).isValid());
    for (int k : {1, 11, 12, 27})
        EXPECT_EQ(p->FonteDe(1, k), (FonteCelula{"Tahoma", 12, true})) << k;
    EXPECT_EQ(p->Valor(2, 2), QString("  Açúcar & Cia \"Ltda\" "));
    EXPECT_EQ(p->Valor(4, 1), 3);
    EXPECT_EQ(p->UltimaLinha(), 4);
    EXPECT_EQ(p->FonteDe(2, 1), FonteCelula{});
}

// ShowSave builds the filter from the mode (0 CSV, 1 HTML, 2 xlsx, any other value all files
// only), sets the title and filter index 0, and shows the dialog once. It stores the answer as
// FilePath and returns true only when the answer is not empty.
TEST_F(ExportacaoTest, ShowSaveMontaOFiltroEDevolveOArquivoEscolhido)
{
    struct Caso {
        int modo;
        QString resposta;
        QString filtro;
        bool resultado;
    } casos[] = {
        {0, "/tmp/a.csv", "Arquivo CSV (*.csv)|*.csv|Text Files (*.txt)|*.txt|Todos os arquivos (*.*)|*.*", true},
        {1, "/tmp/a.htm", "Arquivo HTML (*.htm,*.html)|*.htm;*.html|Todos os arquivos (*.*)|*.*", true},
        {2, "/tmp/a.xlsx", "Microsoft Excel (*.xlsx)|*.xlsx|Todos os arquivos (*.*)|*.*", true},
        {7, "/tmp/a", "Todos os arquivos (*.*)|*.*", true},
        {7, "", "Todos os arquivos (*.*)|*.*", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.modo);
        DialogosRoteirizados dialogos;
        DialogoComum cmdlg("CommonDialog1");
        cmdlg.CancelError = true;
        // These earlier values are replaced by the dialog's answer, even when that answer is
        // empty.
        cmdlg.FileName = "anterior.csv";
        dialogos.RespondeModal("CommonDialog1", caso.resposta);
        exportador.setFilePath("antes");
        EXPECT_EQ(exportador.ShowSave(cmdlg, caso.modo, "Salvar como"), caso.resultado);
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{"CommonDialog1"});
        EXPECT_EQ(cmdlg.Filter, caso.filtro);
        EXPECT_EQ(cmdlg.DialogTitle, "Salvar como");
        EXPECT_EQ(cmdlg.FilterIndex, 0);
        EXPECT_EQ(exportador.FilePath(), caso.resposta);
    }
}

// The end of the program while the file dialog shows is no failed choice.
TEST_F(ExportacaoTest, ShowSaveDeixaPassarOFimDoPrograma)
{
    DialogosRoteirizados dialogos;
    dialogos.AoMostrarModal([](const QString&) { EncerraPrograma(7); });
    const EncerramentoSimulado encerramento;
    DialogoComum cmdlg("CommonDialog1");
    // The program's end raised inside the dialog propagates as ProgramaEncerrado instead of
    // becoming a false return.
    EXPECT_THROW(exportador.ShowSave(cmdlg, 0, "Salvar como"), ProgramaEncerrado);
}

// With no rows, the CSV holds only the header, the sheet holds only its title row, the bar's
// maximum is 0, and both exports still complete successfully.
TEST_F(ExportacaoTest, RecordsetVazioDaSoOsTitulos)
{
    rs = ado::Recordset::DeLinhas({{"A"}, {"B"}}, QList<QVariantList>{});
    Ouvinte ouvinte(exportador);
    exportador.setFilePath(arquivo("vazio.csv"));
    exportador.ExportToCSV(true);
    exportador.ExportToExcel(false, true, "", "", false, "Tahoma", 9);
    EXPECT_EQ(ouvinte.eventos, (QStringList{"Started 0", "Complete 0 True", "Started 2", "Complete 2 True"}));
    EXPECT_EQ(PastasTemporarias::Le(arquivo("vazio.csv")), "A,B\r\n");
    ASSERT_TRUE(app && app->PastaAtiva());
    EXPECT_EQ(app->PastaAtiva()->UltimaLinha(), 1);
    EXPECT_EQ(barra.maximum(), 0);
}

// For each format, an existing file triggers exactly one question naming it with native
// separators. Answering Não leaves the old bytes and ends with Complete False; answering Sim
// replaces the file and leaves only that one file.
TEST_F(ExportacaoTest, AFileAlreadyThereIsReplacedOnlyAfterYes)
{
    const std::function<void()> exportacoes[] = {
        [this] { exportador.ExportToCSV(false); },
        [this] { exportaHtml(); },
        [this] { exportador.ExportToExcel(true, false, {}, {}, false, "Tahoma", 9); },
    };
    for (int formato = 0; formato < 3; ++formato) {
        SCOPED_TRACE(formato);
        // The spreadsheet export writes .xlsx even from an .xls path, so the existing file has to
        // carry the .xlsx name for the question to appear.
        const QString nome = formato == 2 ? arquivo("lista.xlsx") : arquivo("lista.txt");
        {
            QFile f(nome);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        exportador.setFilePath(formato == 2 ? arquivo("lista.xls") : nome);
        dialogos.Limpa();
        {
            Ouvinte ouvinte(exportador);
            rs = fornecedores();
            dialogos.Responde(respostas::Nao);
            exportacoes[formato]();
            EXPECT_EQ(ouvinte.eventos, (QStringList{QString("Started %1").arg(formato), QString("Complete %1 False").arg(formato)}));
            // Disconnects before the listener leaves scope, since the handlers point at it.
            exportador.disconnect();
        }
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas().at(0).texto,
                  "O arquivo " + QDir::toNativeSeparators(nome) + " já existe. Deseja substituí-lo?");
        EXPECT_EQ(PastasTemporarias::Le(nome), QByteArray("antigo"));
        rs = fornecedores();
        dialogos.Responde(respostas::Sim);
        exportacoes[formato]();
        EXPECT_NE(PastasTemporarias::Le(nome), QByteArray("antigo"));
        // One file means the replacement left no temporary or differently named copy behind.
        EXPECT_EQ(arquivosC().size(), 1) << arquivosC().join(",").toStdString();
        // Removed so the next format starts with its own file only.
        QFile::remove(nome);
    }
}
