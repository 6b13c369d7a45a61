// The sales-order check report laid out from the shared recordset, printed to
// PDF and read back with pdftotext.
#include "suite_components/est107.h"

#include "core/estado.h"
#include "platform/relatorios/desenho.h"

#include <QDate>
#include <QDateTime>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// Sixteen names, in the same order as the values Linha returns.
const std::vector<ado::Coluna> Colunas = {
    {u"CD_EMP"_s}, {u"CD_FILIAL"_s}, {u"CD_PED"_s}, {u"CD_CLI"_s}, {u"NM_FANT"_s}, {u"NR_REF"_s},
    {u"DS_MC"_s}, {u"DS_PROD"_s}, {u"DT_EMI_PED"_s}, {u"CD_PROD"_s}, {u"QT_IT"_s}, {u"NR_LOTE"_s},
    {u"DT_VALID"_s}, {u"DT_FABR"_s}, {u"QTDE_PROD"_s}, {u"PEDIOFILIAL"_s},
};

// One recordset row with company 1 and client 42. The last column joins the order and the branch,
// e.g. pedido 123 and filial 1 give "123-1". Fixed dates keep expected texts such as 05/03/2024
// stable.
QVariantList Linha(int pedido, int filial, int produto, const QString& descricao, double qtItem, const QString& lote,
                   const QVariant& qtLote)
{
    const QDateTime emissao(QDate(2024, 3, 5), QTime());
    return {1, filial, pedido, 42, u"MERCADO BOM PRECO"_s, u"REF"_s, u"MARCA X"_s, descricao, emissao, produto,
            qtItem, lote, QDateTime(QDate(2025, 1, 31), QTime()), QDateTime(QDate(2024, 1, 2), QTime()), qtLote,
            QString::number(pedido) + u'-' + QString::number(filial)};
}

// The report's pages as text, one entry per page.
QStringList TextoDasPaginas(const QList<QVariantList>& linhas)
{
    EstadoCore& e = EstadoDoCore();
    // The recordset is set both in the global state and in the report's dados; the fixture's
    // TearDown resets that state after each test.
    e.RecordsetGlobal = ado::Recordset::DeLinhas(Colunas, linhas);
    EST107 relatorio;
    relatorio.dados().Recordset = e.RecordsetGlobal;
    // Lays out every page first; Paginas() then feeds both the printing and the page-count check
    // below.
    relatorio.ExecutaAteOFim();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"est107.pdf"_s);
    {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        relatorios::ImprimePaginas(impressora, relatorio.pagina, relatorio.Paginas());
    }
    // Only when KADREL_TELAS names a folder: page 1 is also saved there as an 80 dpi PNG.
    if (const QString telas = qEnvironmentVariable("KADREL_TELAS"); !telas.isEmpty())
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, telas + u"/EST107"_s});
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so the split leaves an empty last entry, which is
    // dropped so that entries match pages.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    EXPECT_EQ(paginas.size(), relatorio.Paginas().size());
    return paginas;
}

QString Limpo(const QString& t)
{
    // -layout pads columns with runs of blanks; collapsing them to one space lets expected texts
    // ignore column widths.
    return QString(t).replace(QRegularExpression(u"[ \t]+"_s), u" "_s);
}

class RelatorioEst107 : public ::testing::Test {
protected:
    void TearDown() override { ReiniciaEstadoCore(); }
};

} // namespace

// Six rows in two order/branch groups, 123-1 and 7-2. Lots whose quantity is 0, null or negative
// must not print, and a product with several lots prints its line once.
TEST_F(RelatorioEst107, GruposLinhasOcultasERodapes)
{
    const QStringList paginas = TextoDasPaginas({
        Linha(123, 1, 10, u"ARROZ TIPO 1"_s, 1234.5, u"LOTE-A"_s, 5),
        Linha(123, 1, 10, u"ARROZ TIPO 1"_s, 1234.5, u"LOTE-ZERO"_s, 0),
        Linha(123, 1, 20, u"FEIJAO PRETO"_s, 2, u"LOTE-B"_s, 2),
        Linha(123, 1, 20, u"FEIJAO PRETO"_s, 2, u"LOTE-VAZIO"_s, QVariant()),
        Linha(123, 1, 20, u"FEIJAO PRETO"_s, 2, u"LOTE-NEG"_s, -1),
        Linha(7, 2, 30, u"OLEO DE SOJA"_s, 1, u"LOTE-C"_s, 1),
    });
    ASSERT_EQ(paginas.size(), 1);
    const QString t = Limpo(paginas[0]);
    EXPECT_EQ(t.count(u"PEDIDO DE VENDA PARA CONFERENCIA DE MERCADORIA"_s), 2);   // one header per order and branch
    EXPECT_TRUE(t.contains(u"Data Impressão: "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s))) << t.toStdString();
    EXPECT_TRUE(t.contains(u"Solicitação: 000123"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"Solicitação: 000007"_s));
    // Both groups fit on page 1, so each group's header shows 001.
    EXPECT_EQ(t.count(u"Pagina..: 001"_s), 2);
    EXPECT_TRUE(t.contains(u"Data Emissão: 05/03/2024"_s));
    EXPECT_TRUE(t.contains(u"Cliente:........"_s));
    EXPECT_TRUE(t.contains(u"0042 MERCADO BOM PRECO"_s));
    EXPECT_TRUE(t.contains(u"000010 ARROZ TIPO 1 MARCA X 1.234,50"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"000020 FEIJAO PRETO MARCA X 2,00"_s));
    EXPECT_TRUE(t.contains(u"LOTE-A 31/01/2025 02/01/2024 5"_s));
    EXPECT_TRUE(t.contains(u"LOTE-B"_s));
    EXPECT_FALSE(t.contains(u"LOTE-ZERO"_s));
    EXPECT_FALSE(t.contains(u"LOTE-VAZIO"_s));
    EXPECT_FALSE(t.contains(u"LOTE-NEG"_s));
    EXPECT_EQ(t.count(u"ARROZ TIPO 1"_s), 1);   // one product line, whatever its lots
    for (const QString& rodape : {u"Conferente:"_s, u"Sem efeito fiscal, impressão meramente controle de estoque."_s,
                                  u"Não poderá ser entregue ao cliente, como comprovante de entrega de mercadoria."_s,
                                  u"Solicite seu documento fiscal."_s})
        EXPECT_TRUE(t.contains(rodape)) << rodape.toStdString();
    // Order: the first block, its products and lots, then the second block.
    EXPECT_LT(t.indexOf(u"000123"_s), t.indexOf(u"ARROZ"_s));
    EXPECT_LT(t.indexOf(u"ARROZ"_s), t.indexOf(u"LOTE-A"_s));
    EXPECT_LT(t.indexOf(u"LOTE-A"_s), t.indexOf(u"FEIJAO"_s));
    EXPECT_LT(t.indexOf(u"FEIJAO"_s), t.indexOf(u"000007"_s));
}

// Order 2 has 260 products whose lots have quantity 0, so only product lines print, enough to span
// several pages. Each order header must carry the number of the PDF page it lands on.
TEST_F(RelatorioEst107, NumeroDaPaginaNoCabecalhoDoPedido)
{
    QList<QVariantList> linhas;
    linhas << Linha(1, 1, 1, u"PRODUTO"_s, 1, u"L"_s, 1);
    for (int p = 1; p <= 260; ++p)
        linhas << Linha(2, 1, p, u"PRODUTO "_s + QString::number(p), 1, u"L"_s, 0);
    linhas << Linha(3, 1, 1, u"ULTIMO"_s, 1, u"L"_s, 1);
    const QStringList paginas = TextoDasPaginas(linhas);
    ASSERT_GE(paginas.size(), 7);
    int cabecalhos = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString t = Limpo(paginas[i]);
        for (qsizetype k = t.indexOf(u"Pagina..: "_s); k >= 0; k = t.indexOf(u"Pagina..: "_s, k + 1)) {
            // k + 10 skips the ten characters of "Pagina..: "; a header on page 7 must read "007".
            EXPECT_EQ(t.mid(k + 10, 3), QString::asprintf("%03d", i + 1)) << "page " << i + 1;
            ++cabecalhos;
        }
    }
    // One header per order, for orders 1, 2 and 3.
    EXPECT_EQ(cabecalhos, 3);
    // The last order's header is on the final page.
    EXPECT_TRUE(Limpo(paginas.last()).contains(u"Solicitação: 000003"_s));
}
