/*
 * Checks a report engine and its Excel export by building a layout, binding a recordset, running
 * it and inspecting the pages of placed elements it produces. The layout is made of sections: a
 * page header, nested groups with their footers, a detail, a report footer and a page footer. Each
 * section holds labels, fields, sums and page-count items, and may have a handler that runs before
 * it prints. The helpers flatten each page into text lines ordered by height, so expectations read
 * like the printed sheet. Further cases cover formats, name lookups, the event-loop run with stop,
 * complete and close, error delivery, PDF printing and the workbook written from the same pages.
 */
#include "platform/relatorios/desenho.h"
#include "platform/relatorios/exportacao_excel.h"
#include "platform/relatorios/relatorio.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "support/golden.h"
#include "support/numero_do_erro.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::relatorios;
using namespace Qt::StringLiterals;

namespace {

// The texts of each page, one line per height, left to right.
QStringList Linhas(const QList<Pagina>& paginas, int total = -1)
{
    QStringList r;
    // With no total given, the number of pages passed in is used, so page-count items show that
    // number; the page-break test passes a single page but the report's real total, so its footer
    // reads "2 3", not "2 1".
    if (total < 0)
        total = int(paginas.size());
    for (const Pagina& p : paginas) {
        // Keyed first by top, then by left, so lines come out top to bottom and texts left to
        // right; two texts at the very same spot keep only the later one, and non-text elements
        // such as rectangles and rules are ignored.
        QMap<double, QMap<double, QString>> porAltura;
        for (const Elemento& e : p.Elementos())
            if (e.tipo == Elemento::Texto)
                porAltura[e.area.top()][e.area.left()] = TextoElemento(e, total);
        for (const auto& linha : porAltura) {
            QStringList textos;
            // Empty texts are dropped, so a detail whose value is null yields just its date, as
            // the "07/03/24" line shows, and a line with nothing but empty texts is omitted.
            for (const QString& t : linha)
                if (!t.isEmpty())
                    textos.append(t);
            if (!textos.isEmpty())
                r.append(textos.join(u' '));
        }
    }
    return r;
}

QVariant Dec(const QString& texto)
{
    // Wraps an exact decimal as a database NUMERIC would arrive, so sums and formats are tested on
    // exact values rather than doubles.
    return QVariant::fromValue(Decimal::DeTexto(texto));
}

ado::Recordset Movimento(const QList<QVariantList>& linhas)
{
    // Column names are upper case while the layout binds lower-case names, so the expected output
    // also shows that binding ignores case.
    return ado::Recordset::DeLinhas({{u"CD_FILIAL"_s}, {u"OPERACAO"_s}, {u"DT_MOV"_s}, {u"VALOR"_s}}, linhas);
}

// A layout in the manner of the check reports; its columns are named in
// lower case on purpose.
void MontaConferencia(Relatorio& r)
{
    // Areas are left, top, width and height in twips within their section; each section's height
    // sets how far the next printed section moves down.
    r.CabecalhoPagina().altura = 300;
    r.CabecalhoPagina().Rotulo(u"TITULO"_s, {0, 0, 4000, 250}, u"Conferência"_s);
    // Groups break in the order they are added, so the branch is the outer group and a branch
    // change restarts the operation group; the third argument names the group's footer, which is
    // later looked up as "f_filial".
    Secao& filial = r.AdicionaGrupo(u"GRP_FILIAL"_s, u"cd_filial"_s, u"F_FILIAL"_s);
    filial.altura = 250;
    filial.Rotulo(u"LBL_FILIAL"_s, {0, 0, 1000, 250}, u"FILIAL.:"_s);
    // The "00" format pads branch code 1 to "01".
    filial.Campo(u"FILIAL"_s, {1000, 0, 500, 250}, u"cd_filial"_s, u"00"_s);
    Secao& operacao = r.AdicionaGrupo(u"GRP_OPERACAO"_s, u"operacao"_s);
    operacao.altura = 250;
    operacao.Campo(u"OPERACAO"_s, {0, 0, 2000, 250}, u"operacao"_s);
    r.Detalhe().altura = 250;
    r.Detalhe().Campo(u"DT_MOV"_s, {0, 0, 1000, 250}, u"dt_mov"_s, u"dd/mm/yy"_s);
    r.Detalhe().Campo(u"VALOR"_s, {2000, 0, 1500, 250}, u"valor"_s, u"standard"_s).alinhamento = Qt::AlignRight;
    Secao& fimOperacao = r.RodapeGrupo(u"GRP_OPERACAO"_s);
    fimOperacao.altura = 250;
    fimOperacao.Rotulo(u"LBL_TOTAL"_s, {0, 0, 500, 250}, u"Total"_s);
    // The footer shows the group that just ended, so after the A rows it reads "Total A" even
    // though the row that caused the break is a B.
    fimOperacao.Campo(u"OPERACAO_TOTAL"_s, {600, 0, 1000, 250}, u"operacao"_s);
    // A sum skips nulls: operation B of branch 1 has only a null value and prints "Total B 0,00".
    fimOperacao.Soma(u"SOMA_OPERACAO"_s, {2000, 0, 1500, 250}, u"valor"_s, u"#,##0.00"_s).negrito = true;
    Secao& fimFilial = r.RodapeGrupo(u"GRP_FILIAL"_s);
    fimFilial.altura = 250;
    fimFilial.Soma(u"SOMA_FILIAL"_s, {2000, 0, 1500, 250}, u"valor"_s, u"standard"_s);
    r.RodapeRelatorio().altura = 250;
    r.RodapeRelatorio().Rotulo(u"LBL_GERAL"_s, {0, 0, 1000, 250}, u"TOTAL"_s);
    r.RodapeRelatorio().Soma(u"SOMA_GERAL"_s, {2000, 0, 1500, 250}, u"valor"_s, u"standard"_s);
    Secao& rodape = r.RodapePagina();
    rodape.altura = 250;
    rodape.Linha(u"LINHA"_s, {0, 0, 9000, 0}, true);
    // Starts empty and is filled by the page footer's handler below each time a footer prints.
    rodape.Rotulo(u"LBL_PAG"_s, {3000, 0, 1000, 250}, QString());
    rodape.Rotulo(u"LBL_DE"_s, {4000, 0, 300, 250}, u"de"_s);
    // Shows the page count, which is known only once the run has produced every page.
    rodape.TotalPaginas(u"PAGINAS"_s, {4300, 0, 500, 250});
    // Captures the report by reference, so it must not outlive it; NumeroPagina gives the page
    // whose footer is being printed.
    rodape.aoFormatar = [&r] { r.item(u"LBL_PAG"_s).texto = u"Página "_s + QString::number(r.NumeroPagina()); };
}

// Every row has the same branch and operation, so there are no group breaks, only detail lines,
// which makes page counts easy to predict.
QList<QVariantList> LinhasNumeradas(int n)
{
    QList<QVariantList> linhas;
    for (int i = 0; i < n; ++i)
        linhas.append({1, u"A"_s, QDate(2024, 3, 1), Dec(u"1.00"_s)});
    return linhas;
}

// Two branches; branch 1 has operations A and B; the third row is null and the fourth is a plain
// int, mixing value types in one sum.
const QList<QVariantList> Quatro = {
    {1, u"A"_s, QDate(2024, 3, 5), Dec(u"1234.50"_s)},
    {1, u"A"_s, QDate(2024, 3, 6), Dec(u"2.00"_s)},
    {1, u"B"_s, QDate(2024, 3, 7), Nulo()},
    {2, u"B"_s, QDate(2024, 3, 8), 4},
};

} // namespace

TEST(Relatorio, GruposQuebramNaOrdemDasLinhasESomamCadaGrupo)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    r.dados().Recordset = Movimento(Quatro);
    r.ExecutaAteOFim();
    const QStringList esperadas = {
        u"Conferência"_s,
        u"FILIAL.: 01"_s,
        u"A"_s,
        u"05/03/24 1.234,50"_s,
        u"06/03/24 2,00"_s,
        u"Total A 1.236,50"_s,
        u"B"_s,
        u"07/03/24"_s,
        u"Total B 0,00"_s,
        u"1.236,50"_s,
        // A new branch starts every inner group again, even with the same operation.
        u"FILIAL.: 02"_s,
        u"B"_s,
        u"08/03/24 4,00"_s,
        u"Total B 4,00"_s,
        u"4,00"_s,
        u"TOTAL 1.240,50"_s,
        u"Página 1 de 1"_s,
    };
    EXPECT_EQ(Linhas(r.Paginas()), esperadas);
    // ExecutaAteOFim returns only after the last page, so nothing is left running.
    EXPECT_FALSE(r.Executando());
}

TEST(Relatorio, SemLinhasImprimeCabecalhosERodapes)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    r.ExecutaAteOFim();   // no recordset bound
    // With no rows, no group header or footer prints, but the page header, the report footer with
    // a zero sum and the page footer still do.
    EXPECT_EQ(Linhas(r.Paginas()), (QStringList{u"Conferência"_s, u"TOTAL 0,00"_s, u"Página 1 de 1"_s}));
}

TEST(Relatorio, QuebraDePaginaRepeteCabecalhoERodapeComTotalDePaginas)
{
    // A4 with half-inch margins: 59 detail lines of 250 twips between a page
    // header of 300 and a page footer of 250.
    struct Caso {
        int linhas;
        int paginas;
    };
    // The page is 842 points high, i.e. 16840 twips; without the two 720 margins that leaves
    // 15400, and without the 300 header and 250 footer it leaves 14850, room for 59.4 detail lines
    // of 250, hence 59 fit on a page, 60 need two pages and 119 need three.
    const Caso casos[] = {{0, 1}, {1, 1}, {59, 1}, {60, 2}, {118, 2}, {119, 3}};
    for (const Caso& c : casos) {
        Relatorio r(u"TESTE"_s);
        r.CabecalhoPagina().altura = 300;
        r.CabecalhoPagina().Rotulo(u"TITULO"_s, {0, 0, 4000, 250}, u"Conferência"_s);
        r.Detalhe().altura = 250;
        r.Detalhe().Campo(u"VALOR"_s, {0, 0, 1000, 250}, u"VALOR"_s);
        r.RodapePagina().altura = 250;
        r.RodapePagina().Rotulo(u"LBL_PAG"_s, {0, 0, 1000, 250}, QString());
        r.RodapePagina().TotalPaginas(u"TOTAL"_s, {1000, 0, 500, 250});
        r.RodapePagina().aoFormatar = [&r] { r.item(u"LBL_PAG"_s).texto = QString::number(r.NumeroPagina()); };
        r.dados().Recordset = Movimento(LinhasNumeradas(c.linhas));
        r.ExecutaAteOFim();
        ASSERT_EQ(r.Paginas().size(), c.paginas) << c.linhas;
        int detalhes = 0;
        for (int p = 0; p < c.paginas; ++p) {
            // One page at a time, but with the report's page total, so the footer text is "page
            // total".
            const QStringList linhas = Linhas({r.Paginas()[p]}, c.paginas);
            EXPECT_EQ(linhas.first(), u"Conferência"_s) << c.linhas;
            EXPECT_EQ(linhas.last(), u"%1 %2"_s.arg(p + 1).arg(c.paginas)) << c.linhas;
            // Every page line but the first (header) and last (footer) is a detail; summed over
            // the pages they must equal the row count.
            detalhes += int(linhas.size()) - 2;
            // The footer sits at the foot of every page.
            const Elemento ultimo = r.Paginas()[p].Elementos().last();
            // The footer is the last element placed; its bottom is the page height in points times
            // 20 (twips) minus the 720 bottom margin, even on a short last page.
            EXPECT_NEAR(ultimo.area.bottom(), r.pagina.fullRect(QPageLayout::Point).height() * 20 - 720, 0.01);
        }
        EXPECT_EQ(detalhes, c.linhas);
    }
}

TEST(Relatorio, TratadorDeFormatacaoLeOCampoEEscondeOuRealca)
{
    // As the balance report: a line whose balance is not 0 is bold on its band;
    // lines of no value are left out.
    Relatorio r(u"TESTE"_s);
    Secao& d = r.Detalhe();
    d.altura = 250;
    d.Retangulo(u"Shape1"_s, {0, 0, 9000, 250}, QColor(224, 224, 224));
    d.Campo(u"OPERACAO"_s, {0, 0, 1000, 250}, u"OPERACAO"_s);
    d.Campo(u"SALDO"_s, {2000, 0, 1000, 250}, u"VALOR"_s, u"standard"_s);
    d.aoFormatar = [&r] {
        // Hiding the detail from its own handler drops the whole line and its height, so Y leaves
        // no element and Z prints 250 below X.
        r.Detalhe().visivel = !EhNulo(r.Valor(u"valor"_s));
        if (!r.Detalhe().visivel)
            return;
        // Reads the field's formatted text back as a number under the Brazilian settings: "0,00"
        // gives 0, "-3,10" gives -3.1.
        const bool comSaldo = ParaDouble(r.item(u"SALDO"_s).texto) != 0;
        r.item(u"Shape1"_s).visivel = comSaldo;
        r.item(u"OPERACAO"_s).negrito = comSaldo;
        r.item(u"SALDO"_s).negrito = comSaldo;
    };
    r.dados().Recordset = Movimento({
        {1, u"X"_s, QDate(2024, 3, 1), Dec(u"0.00"_s)},
        {1, u"Y"_s, QDate(2024, 3, 1), Nulo()},
        {1, u"Z"_s, QDate(2024, 3, 1), Dec(u"-3.10"_s)},
    });
    r.ExecutaAteOFim();
    // Elements keep the order of the section's items, so where the band shows, it comes before the
    // two texts.
    const QList<Elemento> e = r.Paginas().at(0).Elementos();
    // X: two texts in normal weight, no band; Y: nothing; Z: band and two bold texts, right under X.
    ASSERT_EQ(e.size(), 5);
    EXPECT_EQ(e[0].texto, u"X"_s);
    EXPECT_FALSE(e[0].negrito);
    EXPECT_EQ(e[1].texto, u"0,00"_s);
    EXPECT_EQ(e[2].tipo, Elemento::Retangulo);
    EXPECT_EQ(e[2].cor, QColor(224, 224, 224));
    EXPECT_EQ(e[3].texto, u"Z"_s);
    EXPECT_TRUE(e[3].negrito);
    EXPECT_EQ(e[4].texto, u"-3,10"_s);
    EXPECT_TRUE(e[4].negrito);
    EXPECT_DOUBLE_EQ(e[3].area.top() - e[0].area.top(), 250);
}

TEST(Relatorio, FormatosDeSaida)
{
    struct Caso {
        QVariant valor;
        QString formato;
        QString texto;
    };
    // "standard" groups thousands and keeps two decimals; the exact -1234567.125 rounds its tie
    // away from zero to ",13"; a null gives empty text under any format; with no format a value
    // gets its default text, as "2,5".
    const Caso casos[] = {
        {1234.5, u"standard"_s, u"1.234,50"_s},
        {QVariant::fromValue(Decimal::DeTexto(u"-1234567.125"_s)), u"#,##0.00"_s, u"-1.234.567,13"_s},
        {3, u"00"_s, u"03"_s},
        {42, u"000000"_s, u"000042"_s},
        {QDate(2024, 3, 5), u"dd/mm/yy"_s, u"05/03/24"_s},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), u"dd/mm/yy"_s, u"31/12/24"_s},
        {Nulo(), u"standard"_s, QString()},
        {Nulo(), QString(), QString()},
        {u"Sem conta"_s, QString(), u"Sem conta"_s},
        {2.5, QString(), u"2,5"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataSaida(c.valor, c.formato), c.texto) << c.formato.toStdString() << " " << c.texto.toStdString();
}

TEST(Relatorio, ItemOuSecaoInexistenteEErro3265)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    // Lookups ignore case; LBL_PAG is the page footer's second item, after the rule.
    EXPECT_EQ(&r.item(u"lbl_pag"_s), &r.RodapePagina().itens()[1]);
    EXPECT_EQ(&r.secao(u"f_filial"_s), &r.RodapeGrupo(u"GRP_FILIAL"_s));
    // An unknown name raises error 3265 rather than returning anything.
    EXPECT_EQ(teste::NumeroDoErro([&] { r.item(u"NAO_HA"_s); }), 3265);
    EXPECT_EQ(teste::NumeroDoErro([&] { r.secao(u"NAO_HA"_s); }), 3265);
}

TEST(Relatorio, ExecutaFazAPrimeiraPaginaJaEAsOutrasNoLacoDeEventos)
{
    Relatorio assincrono(u"TESTE"_s), direto(u"TESTE"_s);
    MontaConferencia(assincrono);
    MontaConferencia(direto);
    assincrono.dados().Recordset = Movimento(LinhasNumeradas(300));
    // Both reports share the same rows, so the async run must produce exactly the pages the direct
    // run does.
    direto.dados().Recordset = assincrono.dados().Recordset;
    QSignalSpy fim(&assincrono, &Relatorio::terminou);
    // Executa builds the first page before returning and leaves the rest to turns of the event
    // loop, signalling terminou at the end.
    assincrono.Executa();
    EXPECT_EQ(assincrono.Paginas().size(), 1);
    EXPECT_TRUE(assincrono.Executando());
    ASSERT_TRUE(fim.wait(5000));
    direto.ExecutaAteOFim();
    // More than five pages ensures the async run needed several turns to finish.
    EXPECT_GT(direto.Paginas().size(), 5);
    EXPECT_EQ(Linhas(assincrono.Paginas()), Linhas(direto.Paginas()));
    // The caller's recordset keeps its position.
    EXPECT_EQ(assincrono.dados().Recordset.AbsolutePosition(), 1);

    // Run again with other data: only the new pages remain.
    assincrono.dados().Recordset = Movimento(Quatro);
    // A new run discards the old pages; four rows fit on a single page.
    assincrono.ExecutaAteOFim();
    EXPECT_EQ(assincrono.Paginas().size(), 1);
}

TEST(Relatorio, ParaGuardaAsPaginasFeitasEEInofensivoDepoisDoFim)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    r.dados().Recordset = Movimento(LinhasNumeradas(600));
    QSignalSpy fim(&r, &Relatorio::terminou);
    r.Executa();
    // One turn of the event loop, so Para stops a run that has made some pages but not all.
    QCoreApplication::processEvents();
    r.Para();
    EXPECT_FALSE(r.Executando());
    EXPECT_EQ(fim.count(), 1);
    const QStringList feitas = Linhas(r.Paginas());
    EXPECT_LT(r.Paginas().size(), 10);
    // Pages kept after a stop are whole, ending with their page footer.
    EXPECT_TRUE(feitas.last().startsWith(u"Página "_s));
    // Turns already queued find the run stopped and add no pages.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Linhas(r.Paginas()), feitas);

    r.Para();   // finished: nothing changes
    EXPECT_EQ(fim.count(), 1);
    EXPECT_EQ(Linhas(r.Paginas()), feitas);
}

TEST(Relatorio, CompletaFazOQueFaltaDoRelatorioEEncerraLiberaAsPaginas)
{
    Relatorio inteiro(u"TESTE"_s);
    MontaConferencia(inteiro);
    inteiro.dados().Recordset = Movimento(LinhasNumeradas(600));
    inteiro.ExecutaAteOFim();
    const QStringList todas = Linhas(inteiro.Paginas());
    ASSERT_GT(inteiro.Paginas().size(), 10);
    EXPECT_TRUE(inteiro.Completo());

    enum Estado { Executando, Parado, Terminado };
    // Completa must give the same full report whether the run is still going, was stopped or
    // already finished.
    for (const Estado estado : {Executando, Parado, Terminado}) {
        Relatorio r(u"TESTE"_s);
        MontaConferencia(r);
        r.dados().Recordset = Movimento(LinhasNumeradas(600));
        QSignalSpy fim(&r, &Relatorio::terminou);
        if (estado == Terminado)
            r.ExecutaAteOFim();
        else
            r.Executa();
        if (estado == Parado)
            r.Para();
        // Completo holds only once every page exists, not merely once the run has stopped.
        EXPECT_EQ(r.Completo(), estado == Terminado) << estado;
        const int sinais = int(fim.count());
        // Completa produces the remaining pages at once, even after Para, and signals terminou
        // only if the run had not already finished.
        r.Completa();
        EXPECT_TRUE(r.Completo()) << estado;
        EXPECT_FALSE(r.Executando()) << estado;
        EXPECT_EQ(Linhas(r.Paginas()), todas) << estado;
        EXPECT_EQ(fim.count(), estado == Terminado ? sinais : sinais + 1) << estado;
        // The turns asked for before find nothing more to do.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(Linhas(r.Paginas()), todas) << estado;
        // Encerra frees the pages, after which the report is no longer complete.
        r.Encerra();
        EXPECT_TRUE(r.Paginas().isEmpty()) << estado;
        EXPECT_FALSE(r.Completo()) << estado;
    }
}

TEST(Relatorio, FalhaNaPrimeiraPaginaChegaAQuemExecutaENasOutrasAoEncerrar)
{
    // Row 1 fails while Executa builds the first page, so the error reaches its caller; row 200
    // fails on a later page, during the event loop, where nothing can receive it.
    for (int linhaQueFalha : {1, 200}) {
        Relatorio r(u"TESTE"_s);
        MontaConferencia(r);
        r.dados().Recordset = Movimento(LinhasNumeradas(300));
        int linha = 0;
        r.Detalhe().aoFormatar = [&] {
            // The handler runs once per detail row, so the counter is the row being formatted.
            if (++linha == linhaQueFalha)
                throw Erro(kadrel::erros::UsoInvalidoNull, u"TESTE"_s, u"Uso inválido de Nulo"_s);
        };
        if (linhaQueFalha == 1) {
            EXPECT_EQ(teste::NumeroDoErro([&] { r.Executa(); }), kadrel::erros::UsoInvalidoNull);
            EXPECT_FALSE(r.Executando());
            // The error was already thrown by Executa, so closing raises nothing more.
            EXPECT_EQ(teste::NumeroDoErro([&] { r.Encerra(); }), 0);
            continue;
        }
        QSignalSpy fim(&r, &Relatorio::terminou);
        r.Executa();
        ASSERT_TRUE(fim.wait(5000));
        EXPECT_FALSE(r.Executando());
        // A failure inside the event loop ends the run and is kept, to be raised by the next
        // Encerra.
        EXPECT_EQ(teste::NumeroDoErro([&] { r.Encerra(); }), kadrel::erros::UsoInvalidoNull);
        EXPECT_EQ(teste::NumeroDoErro([&] { r.Encerra(); }), 0);   // told once
    }
}

TEST(Relatorio, ImpressaoEmPdfTemUmaFolhaPorPagina)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    // The assertion below pins the page count, so the PDF check counts real sheets.
    r.dados().Recordset = Movimento(LinhasNumeradas(130));
    r.ExecutaAteOFim();
    ASSERT_EQ(r.Paginas().size(), 3);
    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(u"r.pdf"_s));
    ImprimePaginas(impressora, r.pagina, r.Paginas());
    QFile pdf(pasta.filePath(u"r.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromLatin1(pdf.readAll());
    // Each page object in the PDF is "/Type /Page"; the word boundary leaves out "/Pages", the
    // page tree.
    EXPECT_EQ(conteudo.count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), 3);
}

TEST(ExportacaoExcel, TextosDaMesmaAlturaFormamUmaLinhaEAsPaginasSeSeguem)
{
    const auto texto = [](double x, double y, const QString& t) {
        Elemento e;
        e.area = QRectF(x, y, 1000, 250);
        e.texto = t;
        return e;
    };
    // "Valor" sits 20 twips below "Filial" and still lands in row 1, and lefts of 2700 to 2740 all
    // share column 2, so the sheet groups near positions.
    Pagina p1{texto(720, 720, u"Filial"_s), texto(2740, 740, u"Valor"_s), texto(720, 1000, u"01"_s),
              texto(2700, 1000, u"10,00"_s)};
    Pagina p2{texto(720, 720, u"02"_s), texto(2720, 720, u"5,00"_s)};
    // A page-count element has no text of its own; in the sheet it becomes the number of pages
    // given, 2, in its own row and column.
    Elemento paginas = texto(4000, 1000, QString());
    paginas.totalPaginas = true;
    p2.Adiciona(paginas);
    const Planilha f = MontaPlanilha({p1, p2});
    QStringList celulas;
    for (int l = 1; l <= f.UltimaLinha(); ++l)
        for (int c = 1; c <= f.UltimaColuna(); ++c)
            if (f.Valor(l, c).isValid())
                celulas.append(u"%1,%2=%3"_s.arg(l).arg(c).arg(f.Valor(l, c).toString()));
    EXPECT_EQ(celulas, (QStringList{u"1,1=Filial"_s, u"1,2=Valor"_s, u"2,1=01"_s, u"2,2=10,00"_s, u"3,1=02"_s,
                                    u"3,2=5,00"_s, u"4,3=2"_s}));
    // From one column's left edge to the next; the last one to its widest text.
    EXPECT_EQ((QList<double>{f.LarguraColuna(1), f.LarguraColuna(2), f.LarguraColuna(3)}), (QList<double>{19, 12, 10}));
}

TEST(ExportacaoExcel, TextosDaMesmaCelulaSeJuntamComOAspectoDoPrimeiro)
{
    const auto texto = [](double x, const QString& t, bool negrito, Qt::Alignment alinhamento) {
        Elemento e;
        e.area = QRectF(x, 720, 1000, 250);
        e.texto = t;
        e.negrito = negrito;
        e.alinhamento = alinhamento;
        return e;
    };
    // "geral" starts only 30 twips right of "Total" and falls into the same cell, joined with a
    // blank.
    Pagina p{texto(720, u"Total"_s, true, Qt::AlignLeft), texto(750, u"geral"_s, false, Qt::AlignRight),
             texto(2700, u"1,00"_s, false, Qt::AlignRight)};
    const Planilha f = MontaPlanilha({p});
    EXPECT_EQ(f.Valor(1, 1).toString(), u"Total geral"_s);
    EXPECT_TRUE(f.FonteDe(1, 1).negrito);
    // Left alignment is stored as no alignment, the sheet's default.
    EXPECT_EQ(f.AlinhamentoDe(1, 1), Qt::Alignment());
    EXPECT_EQ(f.Valor(1, 2).toString(), u"1,00"_s);
    EXPECT_FALSE(f.FonteDe(1, 2).negrito);
    EXPECT_EQ(f.AlinhamentoDe(1, 2), Qt::Alignment(Qt::AlignRight));
}

TEST(ExportacaoExcel, GravaOLivroComoOArquivoDeReferencia)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    r.dados().Recordset = Movimento(Quatro);
    r.ExecutaAteOFim();
    QTemporaryDir pasta;
    ExportacaoExcel f;
    f.FileName = pasta.filePath(u"Conferencia"_s);
    // A fixed creation date keeps the workbook's bytes the same on every run, as the golden file
    // needs.
    f.DataCriacao = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
    f.Export(r.Paginas());
    // A name without an extension gets ".xlsx".
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{u"Conferencia.xlsx"_s});
    QFile gravado(pasta.filePath(u"Conferencia.xlsx"_s));
    ASSERT_TRUE(gravado.open(QIODevice::ReadOnly));
    EXPECT_TRUE(teste::ConfereGolden(gravado.readAll(), u"relatorios/conferencia.xlsx"_s));
}

TEST(ExportacaoExcel, NumerosEDatasDosCamposFicamNumerosEDatasNoLivro)
{
    Relatorio r(u"TESTE"_s);
    MontaConferencia(r);
    r.dados().Recordset = Movimento(Quatro);
    r.ExecutaAteOFim();
    QTemporaryDir pasta;
    ExportacaoExcel f;
    f.FileName = pasta.filePath(u"Conferencia.xlsx"_s);
    f.Export(r.Paginas());
    // The sheet as written, read back.
    QProcess unzip;
    // unzip prints both parts one after the other, so a single text holds the cells and the
    // styles.
    unzip.start(u"unzip"_s, {u"-p"_s, f.FileName, u"xl/worksheets/sheet1.xml"_s, u"xl/styles.xml"_s});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // Cell -> "its value | its number format" ("texto" for a text).
    static const QRegularExpression numFmt(uR"x(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")x"_s);
    QMap<QString, QString> codigoDe;
    for (auto it = numFmt.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // Format codes come XML-escaped; unescaping gives codes such as "#,##0.00".
        codigoDe[m.captured(1)] = m.captured(2).replace(u"&quot;"_s, u"\""_s);
    }
    // Only cellXfs entries are counted, so a cell's s attribute indexes this list.
    const QString xfs = xml.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0);
    QStringList formatoDoEstilo;
    static const QRegularExpression xf(uR"x(<xf numFmtId="(\d+)")x"_s);
    for (auto it = xf.globalMatch(xfs); it.hasNext();)
        formatoDoEstilo << codigoDe.value(it.next().captured(1), u"General"_s);
    // A text is written into its cell (written row by row, the sheet keeps no shared table).
    static const QRegularExpression celula(
        uR"x(<c r="([A-Z]+\d+)"( s="(\d+)")?( t="(\w+)")?>(?:<v>([^<]*)</v>|<is>))x"_s);
    QMap<QString, QString> celulas;
    for (auto it = celula.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // A text cell is marked by t="s" or "inlineStr"; a number or date has no t and keeps its
        // value in v.
        const bool texto = m.captured(5) == u"s"_s || m.captured(5) == u"inlineStr"_s;
        celulas[m.captured(1)] = (texto ? u"texto"_s : m.captured(6)) + u" | "_s
            + formatoDoEstilo.value(m.captured(3).toInt(), u"General"_s);
    }
    const QMap<QString, QString> esperadas{
        {u"C2"_s, u"1 | 00"_s},           // the branch code 1, shown as "01"
        {u"A4"_s, u"45356 | dd/mm/yy"_s}, // 05/03/2024
        {u"D4"_s, u"1234.5 | #,##0.00"_s},
        {u"D6"_s, u"1236.5 | #,##0.00"_s}, // the bold group sum
        {u"A7"_s, u"texto | General"_s},   // a text field stays text
        {u"D16"_s, u"1240.5 | #,##0.00"_s},
        {u"A16"_s, u"texto | General"_s},
    };
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it)
        EXPECT_EQ(celulas.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

TEST(ExportacaoExcel, SomasDeDinheiroSaoExatasNoLivro)
{
    // Amounts whose sum as doubles carries noise (721.3500000000001, 3769.099999999999).
    struct Caso {
        QList<QVariant> valores;
        const char* soma; // the sheet's <v> of the group's and the report's sum
    };
    const Caso casos[] = {
        {{700.1, 21.15, 0.1}, "721.35"},
        {{3000.3, 768.7, 0.1, -0.01, 0.01}, "3769.1"},
        {{0.1, 0.2}, "0.3"},
        {{Dec(u"8000.05"_s), 228.2, Dec(u"-0.000001"_s), Dec(u"0.000001"_s)}, "8228.25"},
        {{Dec(u"1.10"_s), 2, Nulo()}, "3.1"},
    };
    for (const Caso& c : casos) {
        Relatorio r(u"TESTE"_s);
        MontaConferencia(r);
        QList<QVariantList> linhas;
        for (const QVariant& v : c.valores)
            linhas.append({1, u"A"_s, QDate(2024, 3, 5), v});
        r.dados().Recordset = Movimento(linhas);
        r.ExecutaAteOFim();
        QTemporaryDir pasta;
        ExportacaoExcel f;
        f.FileName = pasta.filePath(u"Soma.xlsx"_s);
        f.Export(r.Paginas());
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-p"_s, f.FileName, u"xl/worksheets/sheet1.xml"_s});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // The three sums (operation, branch, report) in column D, after the lines.
        static const QRegularExpression celula(uR"x(<c r="D(\d+)"[^>]*><v>([^<]*)</v>)x"_s);
        QStringList somas;
        for (auto it = celula.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            // Rows 1 to 3 are the title, branch and operation headers and the next rows hold one
            // detail line per value, so with three values the sums start at row 7.
            if (m.captured(1).toInt() > int(c.valores.size()) + 3)
                somas << m.captured(2);
        }
        const QString esperada = QString::fromLatin1(c.soma);
        // The operation, branch and report sums must be the exact decimal, e.g. "721.35" instead
        // of 721.3500000000001; the null in the last case adds nothing, so 1.10 + 2 gives "3.1".
        EXPECT_EQ(somas, (QStringList{esperada, esperada, esperada})) << c.soma << "\n" << xml.toStdString();
    }
}

TEST(ExportacaoExcel, PastaInexistenteEErro75ENadaFica)
{
    QTemporaryDir pasta;
    ExportacaoExcel f;
    f.FileName = pasta.filePath(u"nao/existe/x.xlsx"_s);
    // Writing into a folder that does not exist raises the file-access error even with no pages.
    EXPECT_EQ(teste::NumeroDoErro([&] { f.Export({}); }), kadrel::erros::AcessoArquivo);
    // The failure leaves neither a partial file nor a created folder behind.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
