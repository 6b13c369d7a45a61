/*
 * Tests Planilha, which keeps a whole sheet, PlanilhaEmFluxo, which writes row by row, and
 * AplicativoPlanilha. Values, regions, column fitting, bold ranges and file names are checked
 * through the sheet's own getters. Saved bytes are compared with golden files, and a workbook's
 * contents are read back by unzipping it with an external unzip and matching its XML with regular
 * expressions. The streaming test builds the same sheet both ways and expects the same cells,
 * styles and columns, so a change to one writer must be matched in the other.
 */
#include "platform/erro.h"
#include "platform/planilha.h"
#include "support/golden.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QPoint>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::ConfereGolden;
using kadrel::teste::PastasTemporarias;
using kadrel::teste::NumeroDoErro;

namespace {

// A fixed creation time keeps the saved bytes the same from run to run, so they can match the
// golden files.
const QDateTime Criacao(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC);

// The second row has a null NOME, a negative decimal and a date with a time, where the first has a
// plain date.
ado::Recordset registros()
{
    return ado::Recordset::DeLinhas(
        {{"CODIGO", ado::adInteger}, {"NOME", ado::adVarChar}, {"VALOR", ado::adNumeric}, {"DATA", ado::adDBTimeStamp}},
        {{1, QString("Ação Ltda"), QVariant::fromValue(Decimal::DeTexto("1234.50")), QDate(2024, 1, 31)},
         {2, Nulo(), QVariant::fromValue(Decimal::DeTexto("-0.05")), QDateTime(QDate(2024, 2, 1), QTime(8, 5, 9))}});
}

// A small sheet with every kind of value, a bold title row and fitted columns.
Planilha planilhaExemplo()
{
    Planilha p;
    p.Criacao = Criacao;
    const QStringList titulos{"CODIGO", "NOME", "VALOR", "DATA"};
    for (int k = 0; k < titulos.size(); ++k) {
        p.DefineValor(1, k + 1, titulos[k]);
        p.Fonte(1, k + 1) = {"Tahoma", 9, true};
    }
    auto rs = registros();
    p.CopiaRecordset(rs, 2, 1);
    p.DefineValor(4, 1, true);
    p.DefineValor(4, 2, QTime(13, 45, 0));
    // The region around A1 reaches row 4 through its filled cells, so every row counts in the
    // fitted widths.
    p.AjustaColunas(1, 1);
    return p;
}


// The cells of a workbook's sheet as "A1 s=<style> <type>:<value>", a text
// by its characters whether shared or in its cell; then the sheet's columns
// and the styles. What a reader of the workbook finds.
QStringList CelulasDoLivro(const QByteArray& xlsx)
{
    PastasTemporarias pastas;
    const QString arquivo = pastas.unidadeC() + "/l.xlsx";
    PastasTemporarias::Escreve(arquivo, xlsx);
    const auto parte = [&](const char* nome) {
        QProcess p;
        p.start("unzip", {"-p", arquivo, QString::fromLatin1(nome)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QStringList compartilhados;
    // Shared texts are kept in order, since a cell of type s holds an index into this list.
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(parte("xl/sharedStrings.xml")); it.hasNext();)
        compartilhados << it.next().captured(1);
    const QString folha = parte("xl/worksheets/sheet1.xml");
    // Groups are the reference, optional style, optional type, a value in v, and an inline text;
    // an empty cell written as /> matches with no value.
    static const QRegularExpression c(QStringLiteral(
        "<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?(?: t=\"(\\w+)\")?(?:/>|>(?:<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)</c>)"));
    QStringList r;
    for (auto it = c.globalMatch(folha); it.hasNext();) {
        const auto m = it.next();
        // An inline text is reported with type s, like a shared one, so the two writers compare
        // equal whichever way they store text.
        const QString tipo = m.captured(3) == "inlineStr" ? "s" : m.captured(3);
        const QString valor = m.captured(3) == "s" ? compartilhados.value(m.captured(4).toInt())
            : m.captured(3) == "inlineStr"         ? m.captured(5)
                                                   : m.captured(4);
        r << QStringLiteral("%1 s=%2 %3:%4").arg(m.captured(1), m.captured(2), tipo, valor);
    }
    // The columns part and the whole styles part are appended, so widths and fonts are compared
    // too.
    r << folha.section("<cols>", 1).section("</cols>", 0, 0) << parte("xl/styles.xml");
    return r;
}

} // namespace

TEST(Planilha, ValoresGuardamOTipoENuloDeixaACelulaEmBranco)
{
    struct Caso {
        QVariant valor;
        QVariant guardado;
        int erro;
    } casos[] = {
        {QString("texto"), QString("texto"), 0},
        {42, 42, 0},
        {2.5, 2.5, 0},
        {QVariant::fromValue(Decimal::DeTexto("12.50")), QVariant::fromValue(Decimal::DeTexto("12.50")), 0},
        {QDate(2024, 5, 1), QDate(2024, 5, 1), 0},
        {true, true, 0},
        {Nulo(), QVariant(), 0},
        {QVariant(), QVariant(), 0},
        {QByteArray("\x01\x02"), QVariant(), kadrel::erros::TipoIncompativel},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor.typeName() ? caso.valor.typeName() : "Empty");
        Planilha p;
        // A value is set first, so a null is seen to clear it rather than leave the cell
        // untouched.
        p.DefineValor(2, 3, QString("antes"));
        EXPECT_EQ(NumeroDoErro([&] { p.DefineValor(2, 3, caso.valor); }), caso.erro);
        if (caso.erro == 0) {
            EXPECT_EQ(p.Valor(2, 3), caso.guardado);
            // Checking the type id as well fails a value equal in number but of another type.
            EXPECT_EQ(p.Valor(2, 3).typeId(), caso.guardado.typeId());
        }
    }
    Planilha p;
    // Rows start at 1; row 0 raises ArgumentoInvalido.
    EXPECT_EQ(NumeroDoErro([&] { p.DefineValor(0, 1, 1); }), kadrel::erros::ArgumentoInvalido);
}

TEST(Planilha, CopiaRecordsetDaPosicaoAtualAteOFim)
{
    Planilha p;
    auto rs = registros();
    // Copying to row 2, column 1 takes both records, so the last row is 3 and the recordset ends
    // at Eof.
    p.CopiaRecordset(rs, 2, 1);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(p.UltimaLinha(), 3);
    EXPECT_EQ(p.UltimaColuna(), 4);
    EXPECT_EQ(p.Valor(2, 2), QString("Ação Ltda"));
    EXPECT_FALSE(p.Valor(3, 2).isValid());
    EXPECT_EQ(p.Valor(3, 4), QDateTime(QDate(2024, 2, 1), QTime(8, 5, 9)));
}

TEST(Planilha, RegiaoAtualVaiAteLinhasEColunasEmBranco)
{
    // Each region, as linha1, coluna1, linha2, coluna2, is found from A1: a blank column or row
    // stops it, a title row across a gap joins the columns under it, cells touching at a corner
    // join, and an empty A1 still reaches B2.
    struct Caso {
        const char* nome;
        QList<QPoint> celulas;   // (column, row)
        Planilha::Regiao esperada;
    } casos[] = {
        {"bloco", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {1, 1, 2, 2}},
        {"coluna em branco separa", {{1, 1}, {1, 2}, {3, 1}, {3, 2}}, {1, 1, 2, 1}},
        {"titulo liga colunas de nulos", {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}}, {1, 1, 3, 3}},
        {"diagonal liga", {{1, 1}, {2, 2}, {3, 3}}, {1, 1, 3, 3}},
        {"linha em branco separa", {{1, 1}, {1, 3}}, {1, 1, 1, 1}},
        {"celula vazia", {{2, 2}}, {1, 1, 2, 2}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Planilha p;
        for (const QPoint& c : caso.celulas)
            p.DefineValor(c.y(), c.x(), QString("x"));
        const auto r = p.RegiaoAtual(1, 1);
        EXPECT_EQ(r.linha1, caso.esperada.linha1);
        EXPECT_EQ(r.coluna1, caso.esperada.coluna1);
        EXPECT_EQ(r.linha2, caso.esperada.linha2);
        EXPECT_EQ(r.coluna2, caso.esperada.coluna2);
    }
}

TEST(Planilha, AjusteDasColunasSegueOTextoMaisLargoDaRegiao)
{
    Planilha p;
    p.DefineValor(1, 1, QString("CODIGO"));
    p.DefineValor(2, 1, QString("um texto bem mais comprido"));
    p.DefineValor(1, 2, QString("N"));
    p.DefineValor(1, 5, QString("fora da região, também comprido"));
    // A2's long text widens column 1 past 20, B1's single letter narrows column 2 below the
    // default 8.43, and E1 lies past the blank columns C and D, outside the region, so it keeps
    // 8.43.
    p.AjustaColunas(1, 1);
    EXPECT_GT(p.LarguraColuna(1), 20);
    EXPECT_LT(p.LarguraColuna(2), 8.43);
    EXPECT_DOUBLE_EQ(p.LarguraColuna(5), 8.43);

    Planilha negrito;
    negrito.DefineValor(1, 1, QString("CODIGO"));
    negrito.Fonte(1, 1) = {"Tahoma", 12, true};
    negrito.AjustaColunas(1, 1);
    Planilha simples;
    simples.DefineValor(1, 1, QString("CODIGO"));
    simples.AjustaColunas(1, 1);
    EXPECT_GT(negrito.LarguraColuna(1), simples.LarguraColuna(1));
}

TEST(Planilha, NegritoEmIntervalo)
{
    Planilha p;
    // A1:K1 covers columns 1 to 11 of row 1 only.
    p.DefineNegrito("A1:K1", true);
    EXPECT_TRUE(p.FonteDe(1, 1).negrito);
    EXPECT_TRUE(p.FonteDe(1, 11).negrito);
    EXPECT_FALSE(p.FonteDe(1, 12).negrito);
    EXPECT_FALSE(p.FonteDe(2, 1).negrito);
    p.DefineNegrito("c3", true);
    EXPECT_TRUE(p.FonteDe(3, 3).negrito);
    // A range with no end raises ArgumentoInvalido.
    EXPECT_EQ(NumeroDoErro([&] { p.DefineNegrito("A1:", true); }), kadrel::erros::ArgumentoInvalido);
}

TEST(Planilha, NomeDoArquivoLevaAExtensaoXlsx)
{
    PastasTemporarias pastas;
    // A Windows path is mapped into the C drive folder; .xls becomes .xlsx, .xlsx in any case
    // stays, and any other ending, such as .csv or .2024, gets .xlsx appended.
    struct Caso {
        QString dado, esperado;
    } casos[] = {
        {"c:\\Fornecedores\\Cad_Forn.xls", pastas.unidadeC() + "/Fornecedores/Cad_Forn.xlsx"},
        {"/tmp/lista", "/tmp/lista.xlsx"},
        {"/tmp/lista.XLSX", "/tmp/lista.XLSX"},
        {"/tmp/lista.csv", "/tmp/lista.csv.xlsx"},
        {"/tmp/Movimentos.xls", "/tmp/Movimentos.xlsx"},
        {"/tmp/Mov.2024", "/tmp/Mov.2024.xlsx"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(Planilha::NomeArquivo(caso.dado), caso.esperado) << caso.dado.toStdString();
}

TEST(Planilha, SalvaUmXlsxReproduzivel)
{
    PastasTemporarias pastas;
    const Planilha p = planilhaExemplo();
    const QString arquivo = pastas.unidadeC() + "/lista.xls";
    // Saving under a .xls name writes the .xlsx, hence the read of the name plus x.
    p.SalvaComo(arquivo);
    const QByteArray bytes = PastasTemporarias::Le(arquivo + "x");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(ConfereGolden(bytes, "planilha/exemplo.xlsx"));

    // Saved again over the first one, the same bytes, and nothing else left.
    p.SalvaComo(arquivo);
    EXPECT_EQ(PastasTemporarias::Le(arquivo + "x"), bytes);
    // Hidden files are listed too, so a temporary file left by the save would not pass unnoticed.
    EXPECT_EQ(QDir(pastas.unidadeC()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.xlsx"});
}

TEST(Planilha, SalvarRecusaSenhaEPastaInexistenteSemDeixarArquivo)
{
    PastasTemporarias pastas;
    const Planilha p = planilhaExemplo();
    // Either password raises ArgumentoInvalido and a missing folder raises AcessoArquivo; after
    // each, the folder must still be empty.
    struct Caso {
        QString arquivo, senha, senhaGravacao;
        int erro;
    } casos[] = {
        {"c:\\lista.xlsx", "segredo", "", kadrel::erros::ArgumentoInvalido},
        {"c:\\lista.xlsx", "", "reserva", kadrel::erros::ArgumentoInvalido},
        {"c:\\Fornecedores\\lista.xlsx", "", "", kadrel::erros::AcessoArquivo},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.arquivo.toStdString());
        EXPECT_EQ(NumeroDoErro([&] { p.SalvaComo(caso.arquivo, caso.senha, caso.senhaGravacao); }), caso.erro);
        EXPECT_TRUE(QDir(pastas.unidadeC()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(Planilha, LeituraRecomendadaMudaOArquivo)
{
    PastasTemporarias pastas;
    const Planilha p = planilhaExemplo();
    p.SalvaComo(pastas.unidadeC() + "/a.xlsx");
    // The fourth argument asks for read-only recommended, which must change the bytes and match
    // its own golden file.
    p.SalvaComo(pastas.unidadeC() + "/b.xlsx", {}, {}, true);
    const QByteArray a = PastasTemporarias::Le(pastas.unidadeC() + "/a.xlsx");
    const QByteArray b = PastasTemporarias::Le(pastas.unidadeC() + "/b.xlsx");
    EXPECT_NE(a, b);
    EXPECT_TRUE(ConfereGolden(b, "planilha/leitura_recomendada.xlsx"));
}

// Written row by row, the workbook holds what the one kept whole holds: the
// same cells with the same looks, columns and numbers.
TEST(PlanilhaEmFluxo, GuardaAsMesmasCelulasQueAPlanilhaInteira)
{
    const Planilha inteira = planilhaExemplo();
    PlanilhaEmFluxo fluxo;
    fluxo.Criacao = Criacao;
    // Widths go first, then each filled cell with its font, alignment and number format; a default
    // font is passed as null.
    for (int c = 1; c <= inteira.UltimaColuna(); ++c)
        fluxo.DefineLarguraColuna(c, inteira.LarguraColuna(c));
    for (int l = 1; l <= inteira.UltimaLinha(); ++l)
        for (int c = 1; c <= inteira.UltimaColuna(); ++c) {
            const FonteCelula fonte = inteira.FonteDe(l, c);
            if (inteira.Valor(l, c).isValid())
                fluxo.DefineCelula(l, c, inteira.Valor(l, c), fonte == FonteCelula{} ? nullptr : &fonte,
                                   inteira.AlinhamentoDe(l, c), inteira.FormatoNumeroDe(l, c));
        }
    const QStringList esperadas = CelulasDoLivro(inteira.Conteudo());
    // More than twelve entries proves the cells were found, so two empty lists cannot pass as
    // equal.
    ASSERT_GT(esperadas.size(), 12);
    EXPECT_EQ(CelulasDoLivro(fluxo.Conteudo()), esperadas);
}

TEST(PlanilhaEmFluxo, LinhaJaDeixadaEValorSemTipoSaoErro)
{
    PlanilhaEmFluxo fluxo;
    fluxo.DefineCelula(2, 1, QStringLiteral("b"));
    // Going back to an earlier row raises ArgumentoInvalido, and a QPoint, having no cell type,
    // raises TipoIncompativel.
    EXPECT_EQ(NumeroDoErro([&] { fluxo.DefineCelula(1, 1, 1.5); }), kadrel::erros::ArgumentoInvalido);
    EXPECT_EQ(NumeroDoErro([&] { fluxo.DefineCelula(3, 1, QPoint(1, 2)); }), kadrel::erros::TipoIncompativel);
    fluxo.DefineCelula(2, 2, 1.5); // the same row takes more cells
    EXPECT_TRUE(fluxo.Conteudo().startsWith("PK\x03\x04"));
}

TEST(AplicativoPlanilha, QuitFechaAsPastas)
{
    AplicativoPlanilha app;
    EXPECT_EQ(app.PastaAtiva(), nullptr);
    Planilha& p = app.AdicionaPasta();
    EXPECT_EQ(app.PastaAtiva(), &p);
    app.Quit();
    EXPECT_FALSE(app.Aberto());
    EXPECT_EQ(app.PastaAtiva(), nullptr);
    // After Quit the application is closed and refuses new workbooks with ObjetoNaoDefinido.
    EXPECT_EQ(NumeroDoErro([&] { app.AdicionaPasta(); }), kadrel::erros::ObjetoNaoDefinido);
}

// A double that is no number has no text in the workbook's file (one there makes
// the whole file refused): the cell goes out empty, keeping its look, as the grid shows it.
TEST(Planilha, ValorSemNumeroSaiEmBranco)
{
    Planilha p;
    p.DefineValor(1, 1, std::numeric_limits<double>::infinity());
    p.DefineValor(1, 2, -std::numeric_limits<double>::infinity());
    p.DefineValor(1, 3, std::numeric_limits<double>::quiet_NaN());
    // The number format on C1 lets the test show its style survives while the NaN value is
    // dropped.
    p.DefineFormatoNumero(1, 3, u"#,##0.00"_s);
    p.DefineValor(1, 4, 2.5);
    p.AjustaColunas(1, 1);
    const QStringList celulas = CelulasDoLivro(p.Conteudo());
    EXPECT_FALSE(celulas.join("\n").toLower().contains(u"inf"_s)) << celulas.join("\n").toStdString();
    EXPECT_FALSE(celulas.join("\n").toLower().contains(u"nan"_s)) << celulas.join("\n").toStdString();
    EXPECT_TRUE(celulas.contains(u"D1 s= :2.5"_s)) << celulas.join("\n").toStdString();
    EXPECT_TRUE(std::any_of(celulas.begin(), celulas.end(), [](const QString& c) { return c.startsWith(u"C1 s="_s); }))
        << "the formatted cell keeps its look";
}
