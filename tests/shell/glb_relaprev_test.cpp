/*
 * Drives GLB_RELAPREV, the report preview window, both directly through Carrega and through
 * VisualizaRelatorio, checking its toolbar, its two own tools (Exportar at position 1, Parar at
 * 22), paging, export to a workbook, printing to PDF and stopping a report still making pages.
 * Tests that pass mode 1 to VisualizaRelatorio do their work in the callback given to
 * dialogos.AoMostrarModal, which runs while the window is up, then check what remains once it has
 * closed. RelatorioContado supplies a report of numbered lines and counts its stops; the fixture's
 * PastasTemporarias gives the program folder and DialogosRoteirizados scripts each dialog.
 */
#include "shell/glb_relaprev.h"

#include "platform/dialogos.h"
#include "platform/relatorios/relatorio.h"
#include "platform/relatorios/visor_relatorio.h"
#include "platform/widgets/dialogo_comum.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace kadrel::relatorios;
using namespace Qt::StringLiterals;

namespace {

// Counts the stops the preview window asks for.
class RelatorioContado : public Relatorio {
public:
    // Builds a one-column report: a 300-high page header with a title, a 250-high detail band
    // showing NUMERO and a page footer with the page total, fed by a recordset whose NUMERO runs
    // from 1 to linhas. The tests take these heights to give 59 lines a page, so 200 lines make 4
    // pages, 1200 make 21, 3000 make 51 and 72000 make 1221.
    explicit RelatorioContado(int linhas)
        : Relatorio(u"TESTE"_s)
    {
        CabecalhoPagina().altura = 300;
        CabecalhoPagina().Rotulo(u"TITULO"_s, {0, 0, 4000, 250}, u"Relatório de teste"_s);
        Detalhe().altura = 250;
        Detalhe().Campo(u"NUMERO"_s, {0, 0, 1000, 250}, u"NUMERO"_s, u"000000"_s);
        RodapePagina().altura = 250;
        RodapePagina().TotalPaginas(u"PAGINAS"_s, {0, 0, 1000, 250});
        QList<QVariantList> valores;
        for (int i = 1; i <= linhas; ++i)
            valores.append(QVariantList{i});
        dados().Recordset = ado::Recordset::DeLinhas({{u"NUMERO"_s}}, valores);
    }
    // Counts each stop before handing it to the base class, so the report still stops; tests
    // expect exactly one count per click on Parar, even on a report already finished.
    void Para() override
    {
        ++paradas;
        Relatorio::Para();
    }
    int paradas = 0;
};

// The open preview window found by its name, or null when qobject_cast finds the form is not a
// GLB_RELAPREV.
GLB_RELAPREV* Janela()
{
    return qobject_cast<GLB_RELAPREV*>(teste::FormAberto(u"GLB_RELAPREV"_s));
}

// Each widget named GLB_RELAPREV adds one, so tests can tell that only one preview is up at a time
// and none is left after closing.
int JanelasAbertas()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == u"GLB_RELAPREV"_s;
    return n;
}

class PreVisualizacao : public ::testing::Test {
protected:
    teste::PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
};

} // namespace

TEST_F(PreVisualizacao, BarraDoVisorEmPortuguesComAsDuasFerramentasProprias)
{
    // Loading the form alone, with no report, builds the toolbar; the bare viewer below gives the
    // captions the form's viewer starts from.
    GLB_RELAPREV form;
    form.Carrega();
    VisorRelatorio proprio;   // the viewer as it comes
    VisorRelatorio* arv = teste::Filho<VisorRelatorio>(&form, "Arv");
    ASSERT_EQ(arv, form.Arv());
    ASSERT_EQ(arv->NumeroFerramentas(), proprio.NumeroFerramentas() + 2);

    struct Linha {
        int posicao;
        const char16_t* caption;   // nullptr: the viewer's own
        const char16_t* dica;
    };
    // Each row gives a position on the form's toolbar with the caption and tooltip expected there;
    // a null caption means the bare viewer's caption is kept.
    const Linha tabela[] = {
        {0, nullptr, u"Conteúdo"},
        {1, u"Exportar", u"Exportar para excel"},
        {3, u"Imprimir", u"Imprimir"},
        {5, nullptr, u"Copiar"},
        {7, nullptr, u"Localizar"},
        {9, nullptr, u"Visualizar única página"},
        {10, nullptr, u"Visualizar varias páginas"},
        {12, nullptr, u"Aumentar Zoom"},
        {13, nullptr, u"Diminuir Zoom"},
        {16, nullptr, u"Voltar"},
        {17, nullptr, u"Avançar"},
        {18, nullptr, u"Número da página"},
        {20, u"Voltar", u"Voltar página"},
        {21, u"Avançar", u"Avançar para proxima página"},
        {22, u"Parar", u"Parar Visualização"},
    };
    for (const Linha& l : tabela) {
        Ferramenta& f = arv->ferramenta(l.posicao);
        const int antes = l.posicao == 0 ? 0 : l.posicao - 1;   // its position before "Exportar" came in
        // Position 16 is compared with the bare viewer's tool 15, since Exportar at 1 moved every
        // later tool one place on; position 0 comes before it and keeps its place.
        const QString caption = l.caption ? QString::fromUtf16(l.caption) : proprio.ferramenta(antes).Caption();
        EXPECT_EQ(f.Caption(), caption) << l.posicao;
        EXPECT_EQ(f.ToolTip(), QString::fromUtf16(l.dica)) << l.posicao;
    }
    // Both own tools carry the DoUsuario action and a picture of their own.
    EXPECT_EQ(arv->ferramenta(1).acao(), Ferramenta::DoUsuario);
    EXPECT_EQ(arv->ferramenta(22).acao(), Ferramenta::DoUsuario);
    EXPECT_FALSE(arv->ferramenta(1).Picture().isNull());
    EXPECT_FALSE(arv->ferramenta(22).Picture().isNull());
    // Each tool its own picture, though both go through the same file.
    EXPECT_NE(arv->ferramenta(1).Picture().pixmap(16, 16).toImage(),
              arv->ferramenta(22).Picture().pixmap(16, 16).toImage());
    EXPECT_EQ(arv->Zoom(), 100);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // The picture file lives only while the toolbar is set up.
    EXPECT_FALSE(QFile::exists(QDir(pastas.programa()).filePath(u"icone.bmp"_s)));
}

// The two pictures keep their transparent corners through the bitmap file, as
// the viewer's own pictures have them: no square of another colour behind them.
TEST_F(PreVisualizacao, FigurasDasFerramentasPropriasSaoTransparentesNosCantos)
{
    // A plain file named ocupado, so a path beneath it can never be made a folder.
    const QString ocupado = QDir(pastas.programa()).filePath(u"ocupado"_s);
    teste::PastasTemporarias::Escreve(ocupado, "x");
    // First pass with the program folder as it is, second with KADREL_HOME pointed under the file,
    // so pictures made with and without the bitmap file are both checked.
    for (const bool comArquivo : {true, false}) {
        // Without the file (a folder under a file) the picture goes as it is.
        if (!comArquivo)
            qputenv("KADREL_HOME", QFile::encodeName(ocupado + u"/dentro"_s));
        GLB_RELAPREV form;
        form.Carrega();
        for (const int posicao : {1, 22}) {
            // Converted to ARGB32 so qAlpha reads each pixel's alpha whatever format the pixmap
            // came in.
            const QImage figura = form.Arv()->ferramenta(posicao).Picture().pixmap(16, 16).toImage().convertToFormat(
                QImage::Format_ARGB32);
            ASSERT_EQ(figura.size(), QSize(16, 16));
            for (const QPoint canto : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
                EXPECT_EQ(qAlpha(figura.pixel(canto)), 0) << posicao << " " << comArquivo;
            // An opaque centre rules out a picture transparent everywhere.
            EXPECT_EQ(qAlpha(figura.pixel(8, 8)), 255) << posicao;
            int pretos = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    pretos += figura.pixel(x, y) == qRgb(0, 0, 0);
            EXPECT_EQ(pretos, 0) << posicao;
        }
    }
}

TEST_F(PreVisualizacao, PastaDoProgramaSemLugarParaAFiguraNaoImpedeAJanela)
{
    const QString arquivo = QDir(pastas.programa()).filePath(u"ocupado"_s);
    teste::PastasTemporarias::Escreve(arquivo, "x");
    qputenv("KADREL_HOME", QFile::encodeName(arquivo + u"/dentro"_s));   // a folder under a file
    GLB_RELAPREV form;
    // Loading still succeeds, and both own tools still carry a picture, when the picture file
    // cannot be written.
    form.Carrega();
    EXPECT_FALSE(form.Arv()->ferramenta(1).Picture().isNull());
    EXPECT_FALSE(form.Arv()->ferramenta(22).Picture().isNull());
}

TEST_F(PreVisualizacao, CadaVisualizacaoTemJanelaPropriaFechadaAntesDaSeguinte)
{
    // One report shown twice under different titles, to prove each call opens and closes its own
    // window.
    RelatorioContado relatorio(10);
    QStringList vistos;
    // Runs once per modal show; at that moment only one preview may exist, and its viewer must
    // have all 23 tools and show this report at zoom 100 with one page so far.
    dialogos.AoMostrarModal([&](const QString& nome) {
        ASSERT_EQ(nome, u"GLB_RELAPREV"_s);
        EXPECT_EQ(JanelasAbertas(), 1);
        GLB_RELAPREV* form = Janela();
        ASSERT_TRUE(form);
        vistos.append(form->windowTitle());
        EXPECT_EQ(form->Arv()->NumeroFerramentas(), 23);
        EXPECT_EQ(form->Arv()->ferramenta(22).Caption(), u"Parar"_s);
        EXPECT_EQ(form->Arv()->ReportSource(), &relatorio);
        EXPECT_EQ(form->Arv()->Zoom(), 100);
        EXPECT_EQ(form->Arv()->Pages().size(), 1);
    });
    VisualizaRelatorio(relatorio, u"Movimentos com saldo"_s, 1);
    VisualizaRelatorio(relatorio, u"Movimentos de devolução de vendas"_s, 1);
    // Titles arrive in call order; once both calls return no window remains and the report no
    // longer runs.
    EXPECT_EQ(vistos, (QStringList{u"Movimentos com saldo"_s, u"Movimentos de devolução de vendas"_s}));
    EXPECT_EQ(JanelasAbertas(), 0);
    EXPECT_FALSE(relatorio.Executando());
}

TEST_F(PreVisualizacao, ExportarPropoeOTituloSemAcentosEGravaSoQuandoConfirmado)
{
    QTemporaryDir pasta;
    const QString atual = QDir::currentPath();
    // The working directory stays in the temporary folder for the whole test and is put back at
    // the end.
    QDir::setCurrent(pasta.path());
    struct Caso {
        QString resposta;   // empty: Cancelar
        QString arquivo;    // the file expected in the folder afterwards
        bool erro;
    };
    // Cancelling writes nothing; a bare name gains .xlsx; a .xls name becomes .xlsx; a path into
    // missing folders writes nothing and shows GLB_ERR_SIST.
    const Caso casos[] = {
        {QString(), QString(), false},
        {pasta.filePath(u"Conferencia"_s), u"Conferencia.xlsx"_s, false},
        {pasta.filePath(u"Saldo.xls"_s), u"Saldo.xlsx"_s, false},
        {pasta.filePath(u"nao/existe/Saldo"_s), QString(), true},
    };
    for (const Caso& c : casos) {
        RelatorioContado relatorio(5);
        dialogos.Limpa();
        // Empties the folder so the file list below shows only what this case wrote.
        for (const QString& f : QDir(pasta.path()).entryList(QDir::Files))
            QFile::remove(pasta.filePath(f));
        dialogos.RespondeModal(u"Cdlg"_s, c.resposta);
        QString proposto;
        // Runs twice per case: for the preview, where clicking tool 1 opens the file dialog, and
        // for Cdlg, where it reads the name the dialog was opened with.
        dialogos.AoMostrarModal([&](const QString& nome) {
            GLB_RELAPREV* form = Janela();
            ASSERT_TRUE(form);
            if (nome == u"GLB_RELAPREV"_s)
                form->Arv()->Clica(1);
            else if (nome == u"Cdlg"_s)
                proposto = teste::Filho<DialogoComum>(form, "Cdlg")->FileName;
        });
        VisualizaRelatorio(relatorio, u"Relatório de Conferência - 1ª Via"_s, 1);
        // The title with accents dropped and '-' and 'ª' each turned into a space: "Relatório de
        // Conferência - 1ª Via" gives three spaces round the dash and two before Via.
        EXPECT_EQ(proposto, u"Relatorio de Conferencia   1  Via"_s);
        const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
        EXPECT_EQ(arquivos, c.arquivo.isEmpty() ? QStringList() : QStringList{c.arquivo}) << c.resposta.toStdString();
        if (!c.arquivo.isEmpty()) {
            // An xlsx workbook is a zip archive, so its bytes start with PK.
            EXPECT_TRUE(teste::PastasTemporarias::Le(pasta.filePath(c.arquivo)).startsWith("PK"));
        }
        // The workbook written is named to the user; nothing else is said of one not written.
        EXPECT_EQ(dialogos.Textos().filter(u"Arquivo gerado"_s),
                  c.arquivo.isEmpty() ? QStringList()
                                      : QStringList{u"Arquivo gerado com sucesso!\r\n"_s + pasta.filePath(c.arquivo)});
        EXPECT_EQ(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s), c.erro) << c.resposta.toStdString();
    }
    QDir::setCurrent(atual);
}

TEST_F(PreVisualizacao, ImpressaoNumArquivoPdfNomeiaOArquivo)
{
    QTemporaryDir pasta;
    RelatorioContado relatorio(5);
    const QString arquivo = pasta.filePath(u"Conferencia.pdf"_s);
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome != u"GLB_RELAPREV"_s)
            return;
        // Imprime is handed a printer already set to write PDF to the named file.
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        Janela()->Arv()->Imprime(impressora);
    });
    VisualizaRelatorio(relatorio, u"Conferência"_s, 1);
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(dialogos.Textos(), QStringList{u"Arquivo gerado com sucesso!\r\n"_s + arquivo});
}

TEST_F(PreVisualizacao, PararDetemORelatorioQueAindaProduzPaginas)
{
    // 3000 lines keep the report making pages when the window first shows.
    RelatorioContado relatorio(3000);
    qsizetype paginas = 0;
    dialogos.AoMostrarModal([&](const QString&) {
        GLB_RELAPREV* form = Janela();
        ASSERT_TRUE(relatorio.Executando());
        // A wait cursor set first lets the check after Parar show that stopping put the arrow
        // back.
        form->setCursor(Qt::WaitCursor);
        form->Arv()->Clica(22);
        EXPECT_EQ(relatorio.paradas, 1);
        EXPECT_FALSE(relatorio.Executando());
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
        paginas = relatorio.Paginas().size();
    });
    VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 1);
    // Stopping left at least one page and fewer than the 51 a finished run makes.
    EXPECT_GE(paginas, 1);
    EXPECT_LT(paginas, 50);   // 3000 lines make 51 pages
    // The window closed, the report lets its pages go.
    EXPECT_TRUE(relatorio.Paginas().isEmpty());
}

TEST_F(PreVisualizacao, ExportarEnquantoAsPaginasSaoFeitasGravaORelatorioInteiro)
{
    QTemporaryDir pasta;
    // Exports once while the report still runs and once after Parar has stopped it midway.
    for (const bool parado : {false, true}) {
        RelatorioContado relatorio(3000); // 51 pages
        dialogos.Limpa();
        const QString arquivo = pasta.filePath(parado ? u"Parado.xlsx"_s : u"Executando.xlsx"_s);
        dialogos.RespondeModal(u"Cdlg"_s, arquivo);
        qsizetype paginas = 0;
        int caixa = 0;
        // Seeded with the opposite of what is expected, so the checks fail if the callback never
        // ran.
        Qt::CursorShape antes = Qt::ArrowCursor, depois = Qt::BusyCursor;
        dialogos.AoMostrarModal([&](const QString& nome) {
            if (nome != u"GLB_RELAPREV"_s)
                return;
            GLB_RELAPREV* form = Janela();
            ASSERT_TRUE(relatorio.Executando());
            antes = form->cursor().shape(); // pages are still coming
            if (parado)
                form->Arv()->Clica(22);
            // Exportar completes the report first: afterwards the viewer holds all 51 pages, the
            // page box reaches 51 and the cursor is an arrow, even after a stop.
            form->Arv()->Clica(1);
            paginas = form->Arv()->Pages().size();
            caixa = form->findChild<QSpinBox*>()->maximum();
            depois = form->cursor().shape();
        });
        VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 1);
        EXPECT_EQ(antes, Qt::BusyCursor);
        EXPECT_EQ(depois, Qt::ArrowCursor);
        EXPECT_EQ(paginas, 51) << parado;
        EXPECT_EQ(caixa, 51) << parado;
        // Every line of the report is in the workbook, once.
        QProcess unzip;
        // Reads the first worksheet's XML with the unzip command, which must be on the path,
        // waiting up to 30 seconds.
        unzip.start(u"unzip"_s, {u"-p"_s, arquivo, u"xl/worksheets/sheet1.xml"_s});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // Captures the value of each cell written as a reference, an optional style and a <v>
        // value; cells with any other attribute, such as t for text, do not match, so only numeric
        // cells are collected.
        static const QRegularExpression numero(uR"x(<c r="[A-Z]+\d+"( s="\d+")?><v>(\d+)</v>)x"_s);
        QList<int> linhas;
        for (auto it = numero.globalMatch(xml); it.hasNext();)
            linhas << it.next().captured(2).toInt();
        ASSERT_EQ(linhas.size(), 3000) << parado;
        EXPECT_EQ(linhas.first(), 1);
        EXPECT_EQ(linhas.last(), 3000);
        EXPECT_EQ(dialogos.Textos(), QStringList{u"Arquivo gerado com sucesso!\r\n"_s + arquivo}) << parado;
    }
}

TEST_F(PreVisualizacao, CadaPaginaDeUmRelatorioDeMilharesDePaginasSeAlcanca)
{
    RelatorioContado relatorio(72000); // 59 lines a page: 1,221 pages
    int total = 0;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome != u"GLB_RELAPREV"_s)
            return;
        GLB_RELAPREV* form = Janela();
        // Shown at a fixed size so the page box's width is measured in a real layout.
        form->resize(1280, 800);
        form->show();
        // Completa makes every page before the checks; processEvents lets the viewer take them in.
        relatorio.Completa();
        QApplication::processEvents();
        VisorRelatorio* arv = form->Arv();
        total = int(arv->Pages().size());
        ASSERT_GT(total, 999);
        auto* caixa = form->findChild<QSpinBox*>();
        ASSERT_TRUE(caixa);
        EXPECT_EQ(caixa->maximum(), total);
        // The box shows the report's page count whole.
        EXPECT_GE(caixa->width(), caixa->fontMetrics().horizontalAdvance(QString::number(total)) + 16);
        // From the last page: setting the box moves the viewer, Avançar stays put, Voltar steps
        // back one and the box follows.
        caixa->setValue(total);
        EXPECT_EQ(arv->PaginaAtual(), total);
        arv->Clica(21); // "Avançar" on the last page stays there
        EXPECT_EQ(arv->PaginaAtual(), total);
        arv->Clica(20);
        EXPECT_EQ(arv->PaginaAtual(), total - 1);
        EXPECT_EQ(caixa->value(), total - 1);
        QWidget* previa = arv->findChild<QWidget*>(u"previa"_s);
        ASSERT_TRUE(previa);
        // Home and End on the page widget jump to the first and last page.
        QTest::keyClick(previa, Qt::Key_Home);
        EXPECT_EQ(arv->PaginaAtual(), 1);
        QTest::keyClick(previa, Qt::Key_End);
        EXPECT_EQ(arv->PaginaAtual(), total);
        EXPECT_EQ(caixa->value(), total);
        // Walks pages 1000, 1097 and 1194, checking the box follows each jump past page 999.
        for (int p = 1000; p < total; p += 97) {
            arv->MostraPagina(p);
            EXPECT_EQ(caixa->value(), p);
        }
        arv->MostraPagina(total);
        QApplication::processEvents();
        // When KADREL_TELAS names a folder, a picture of the window on the last page is saved
        // there.
        if (const QByteArray telas = qgetenv("KADREL_TELAS"); !telas.isEmpty())
            form->grab().save(QString::fromLocal8Bit(telas) + u"/glb_relaprev_ultima.png"_s);
    });
    VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 1);
    EXPECT_EQ(total, 1221);
}

// The arrows page, whichever the user takes: the green ones (16, 17) as the
// captioned ones (20, 21); at either end they stay.
TEST_F(PreVisualizacao, SetasMudamDePagina)
{
    RelatorioContado relatorio(1200); // 21 pages
    struct Caso {
        int ferramenta, de, para;
    };
    // Each case shows page de, clicks the tool and expects page para in both viewer and box; the
    // last four press back on page 1 and forward on page 21.
    const Caso casos[] = {
        {16, 10, 9}, {17, 10, 11}, {20, 10, 9}, {21, 10, 11}, {16, 1, 1}, {20, 1, 1}, {17, 21, 21}, {21, 21, 21},
    };
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome != u"GLB_RELAPREV"_s)
            return;
        GLB_RELAPREV* form = Janela();
        // All 21 pages are made first so the forward arrows can reach the last.
        relatorio.Completa();
        QApplication::processEvents();
        VisorRelatorio* arv = form->Arv();
        ASSERT_EQ(arv->Pages().size(), 21);
        auto* caixa = form->findChild<QSpinBox*>();
        for (const Caso& c : casos) {
            arv->MostraPagina(c.de);
            arv->Clica(c.ferramenta);
            EXPECT_EQ(arv->PaginaAtual(), c.para) << c.ferramenta << " " << c.de;
            EXPECT_EQ(caixa->value(), c.para) << c.ferramenta << " " << c.de;
        }
        // Twice on, then twice back, from a page the scroll reached.
        arv->MostraPagina(5);
        // From page 5, tools 17, 17 and 16 go to 6, then 7, then back to 6.
        for (int f : {17, 17, 16})
            arv->Clica(f);
        EXPECT_EQ(arv->PaginaAtual(), 6);
    });
    VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 1);
}

TEST_F(PreVisualizacao, PararNumRelatorioTerminadoChamaAParadaSemMudarNada)
{
    RelatorioContado relatorio(200);
    dialogos.AoMostrarModal([&](const QString&) {
        GLB_RELAPREV* form = Janela();
        // Lets the report run to its end, giving up after 1000 turns of the event loop.
        for (int i = 0; i < 1000 && relatorio.Executando(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(relatorio.Executando());
        const qsizetype paginas = relatorio.Paginas().size();
        EXPECT_EQ(paginas, 4);
        // On a finished report Parar still calls Para once, and neither the report's pages nor the
        // viewer's change.
        form->Arv()->Clica(22);
        EXPECT_EQ(relatorio.paradas, 1);
        EXPECT_EQ(relatorio.Paginas().size(), paginas);
        EXPECT_EQ(form->Arv()->Pages().size(), paginas);
    });
    VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 1);
}

TEST_F(PreVisualizacao, PararSemRelatorioNaoFazNada)
{
    GLB_RELAPREV form;
    form.Carrega();
    // With no report source Parar does nothing, so this wait cursor stays.
    form.setCursor(Qt::WaitCursor);
    form.Arv()->Clica(22);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(form.Arv()->ReportSource(), nullptr);
}

TEST_F(PreVisualizacao, OVisorPreencheAJanelaAoRedimensionarEMaximizar)
{
    GLB_RELAPREV form;
    form.Carrega();
    form.showNormal();
    struct Caso {
        int largura, altura;
    };
    // Sizes both larger and smaller than before, each followed by processEvents so the layout
    // settles before the viewer's geometry is compared with the window's.
    for (const Caso c : {Caso{640, 480}, Caso{300, 200}, Caso{1024, 700}}) {
        form.resize(c.largura, c.altura);
        QApplication::processEvents();
        EXPECT_EQ(form.Arv()->geometry(), form.rect());
    }
    form.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(form.Arv()->geometry(), form.rect());
}

TEST_F(PreVisualizacao, SemModalAJanelaFicaEORelatorioTerminaQuandoElaFecha)
{
    RelatorioContado relatorio(3000);
    // Mode 0 returns at once, leaving the window shown and the report still making pages.
    VisualizaRelatorio(relatorio, u"Movimento contábil"_s, 0);
    GLB_RELAPREV* form = Janela();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(relatorio.Executando());
    form->close();
    // Delivers pending deferred deletions so the closed window is gone before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(JanelasAbertas(), 0);
    EXPECT_FALSE(relatorio.Executando());
}
