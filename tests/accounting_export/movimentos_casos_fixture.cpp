// Cases of the movement search, the two files and the cost-centre panel, run
// on SQLite (movimentos_test.cpp) and on PostgreSQL (movimentos_pgtest.cpp).
#include "movimentos.h"

#include "support/golden.h"
#include "support/grade_textos.h"
#include "support/textos_que_compoem.h"

#include "accounting_export/arquivos_movimento.h"
#include "accounting_export/movimento_contabil.h"
#include "accounting_export/relatorios_movimento.h"
#include "platform/relatorios/desenho.h"
#include "platform/relatorios/relatorio.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include "core/estado.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"

#include <QApplication>
#include <cmath>
#include <QDateTime>
#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// Builds a line from the columns the cases vary. Branch and date default to 1 and 2024-03-05, so
// L(1, 3, "D", "X", "100.00", h, "1101", "2203") is a kind-3 debit of branch 1 on 5 March.
LinhaMov L(int lanc, int mov, const char* transa, const char* tipo, const char* valor, const QString& hist,
           const char* deb, const char* cred, int filial = 1, const char* data = "2024-03-05")
{
    // Starts from the struct's defaults, so procedimento stays P_TESTE and colunas/valores stay
    // empty unless Com changes them.
    LinhaMov l;
    l.lanc = lanc;
    l.movimento = mov;
    // The codes and amounts are ASCII literals and go through fromLatin1. The history arrives as a
    // QString, so accented text such as "Pagto. nº 5, João" reaches the row unchanged.
    l.transa = QString::fromLatin1(transa);
    l.tipo = QString::fromLatin1(tipo);
    l.valor = QString::fromLatin1(valor);
    l.hist = hist;
    l.contaDeb = QString::fromLatin1(deb);
    l.contaCred = QString::fromLatin1(cred);
    l.filial = filial;
    l.data = QString::fromLatin1(data);
    return l;
}

// Takes the line by value and returns the changed copy, so it wraps an L(...) call. With the empty
// defaults no extra column is written. Com(L(11, ...), "P_TESTE", "CD_CENTRO_CTB_REDU", "4") adds
// one column holding 4.
LinhaMov Com(LinhaMov l, const char* procedimento, const char* colunas = "", const char* valores = "")
{
    l.procedimento = QString::fromLatin1(procedimento);
    l.colunas = QString::fromLatin1(colunas);
    l.valores = QString::fromLatin1(valores);
    return l;
}

// The examples of the layouts: paired "X" entries, a kind-8 entry, supplier
// payments with their interest, a simplified line, lines the search leaves
// out, a branch of two groups and a branch of another group.
QList<LinhaMov> Exemplos()
{
    // Covers kinds 2, 3, 7, 8, 16 and 21, the same list the file tests tick through escolhe. Entry
    // 15's history carries a tab, and entries 18 and 19 carry negative amounts.
    return {
        L(1, 3, "D", "X", "100.00", u"DEBITO NAO ESCRITO"_s, "1101", "2203"),
        L(2, 3, "C", "X", "100.00", u"Pagto. nº 5, João"_s, "1101", "2203"),
        L(3, 3, "D", "X", "100.00", u"SEGUNDO"_s, "1102", "2204"),
        L(4, 3, "C", "X", "100.00", u"SEGUNDO PAR"_s, "1102", "2204"),
        L(5, 8, "D", "X", "50.00", u"âmbito"_s, "3301", "1101"),
        L(6, 8, "C", "X", "50.00", u"Limpeza* da loja?"_s, "3301", "1101"),
        Com(L(7, 16, "D", "V", "1234.50", u"PAGTO. TITULO 5/1"_s, "2101", "1201"), "P_EXP_CTB_MOV_PG_CRED"),
        Com(L(8, 16, "C", "V", "1234.50", u"PAGTO. TITULO 5/1"_s, "2101", "1201"), "P_EXP_CTB_MOV_PG_CRED"),
        Com(L(9, 16, "D", "V", "7.25", u"JUROS TITULO 5/1"_s, "3303", "1201"), "P_EXP_CTB_MOV_PG_CRED"),
        Com(L(10, 16, "C", "V", "7.25", u"JUROS TITULO 5/1"_s, "3303", "1201"), "P_EXP_CTB_MOV_PG_CRED_JUROS"),
        Com(L(11, 7, "C", "V", "10.50", u"VENDAS DO DIA"_s, "1101", "2203"), "P_TESTE", "CD_CENTRO_CTB_REDU", "4"),
        L(12, 7, "D", "V", "10.50", u"VENDAS DO DIA"_s, "1101", "2203"),
        L(13, 2, "D", "N", "5.00", u"NAO EXPORTAR"_s, "1101", "4101"),
        L(14, 2, "C", "V", "0.00", u"SEM VALOR"_s, "1101", "4101"),
        L(15, 2, "D", "V", "30.00", u"VENDAS FILIAL\t2"_s, "1102", "4101", 2, "2024-03-06"),
        L(16, 2, "C", "V", "30.00", u"VENDAS FILIAL 2"_s, "1102", "4101", 2, "2024-03-06"),
        L(17, 2, "C", "V", "99.00", u"OUTRO GRUPO"_s, "1103", "4101", 3),
        L(18, 21, "D", "V", "-7.00", u"ESTORNO"_s, "1201", "4401"),
        L(19, 21, "C", "V", "-7.00", u"ESTORNO"_s, "1201", "4401"),
    };
}

// Splits the file's bytes into records on CRLF, one character per byte. The final CRLF leaves an
// empty last piece, which is dropped. "A\r\nB\r\n" gives ["A", "B"], and an empty file gives [""]
// and then [] after the drop.
QStringList Linhas(const QByteArray& arquivo)
{
    // Splitting on "\r\n" means a lone CR or LF inside a record stays part of that record's text.
    QStringList r = QString::fromLatin1(arquivo).split(u"\r\n"_s);
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

} // namespace

// Runs the whole form path (rows, open, tick kinds, search and export) and checks the bytes
// against the stored Morvane file.
TEST_P(TesteMovimentos, MorvaneFileOfTheExamples)
{
    linhas(Exemplos());
    abre();
    escolhe({2, 3, 7, 8, 16, 21});
    const QByteArray arquivo = exporta();
    EXPECT_TRUE(ConfereGolden(arquivo, u"contabil/morvane.txt"_s));
    // Asserted first, because last() on an empty list is undefined and the next check reads it.
    ASSERT_FALSE(dialogos.Caixas().isEmpty());
    // The message names the file written.
    EXPECT_EQ(dialogos.Caixas().last().texto,
              u"Arquivo gerado com sucesso!\r\n"_s + caminho(u"Mov_01032024_a_31032024.txt"_s));
    // The form's path label must also point at the written file.
    EXPECT_TRUE(form->LBL_CAMINHO->text().endsWith(u"Mov_01032024_a_31032024.txt"_s));
}

// Same path as the Morvane test, with the simplified layout box ticked after the kinds and before
// the export.
TEST_P(TesteMovimentos, SimplifiedFileOfTheExamples)
{
    linhas(Exemplos());
    abre();
    escolhe({2, 3, 7, 8, 16, 21});
    // Must be set before exporta, which runs the search and the export command.
    form->CHK_LAYOUT_SIMPL->setChecked(true);
    const QByteArray arquivo = exporta();
    EXPECT_TRUE(ConfereGolden(arquivo, u"contabil/simplificado.txt"_s));
    // Entry 11 traced. Date dd/MM/yyyy; accounts 1101 and 2203 padded to six digits; amount 10.50
    // written "10,5"; kind 7 as "007"; branch 1's accounting code 12 as "012"; CD_CENTRO_CTB_REDU
    // 4 as "004".
    EXPECT_TRUE(Linhas(arquivo).contains(u"05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;012;004;000;"_s));
    EXPECT_EQ(dialogos.Caixas().last().texto,
              u"Arquivo gerado com sucesso!\r\n"_s + caminho(u"Mov_01032024_a_31032024.txt"_s));
}

// The simplified file's run with no form made: the kinds and branches handed
// in, the progress handed back.
TEST_P(TesteMovimentos, SimplifiedFileWithoutTheForm)
{
    // No abre(): GerarArquivoSimplificado gets everything from the EntradaMovimento, with no form
    // widget involved.
    linhas(Exemplos());
    EntradaMovimento e;
    e.caminho = caminho(u"simplificado.txt"_s);
    // Dates in dd/MM/yyyy, as the form's boxes hold them. datasValidas is set by hand because no
    // form checks them here.
    e.inicio = u"01/03/2024"_s;
    e.fim = u"31/03/2024"_s;
    e.datasValidas = true;
    e.tipos = {2, 3, 7, 8, 16, 21};
    // Branches 1 and 2, the branches of group ALFA, which escolhe would otherwise tick on the
    // form.
    e.filiais = {1, 2};
    QList<QPair<int, int>> progresso;
    // Collects each (value, maximum) pair the generator reports, so the last one can be checked
    // after the run.
    e.progresso = [&](int valor, int maximo) { progresso.append({valor, maximo}); };
    // Must write the same bytes as the form's simplified export, since both are compared with the
    // same stored file.
    const ResultadoMovimento r = GerarArquivoSimplificado(e);
    EXPECT_TRUE(r.gerado);
    QFile arquivo(e.caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ConfereGolden(arquivo.readAll(), u"contabil/simplificado.txt"_s));
    // The last call: branch 2, kind 21.
    EXPECT_TRUE(r.sqlExportacao.startsWith(u"EXEC P_GERA_MOV_VENDAS_MORVANE 2,"_s));
    // Together with the prefix check, this places kind 21, the last kind in the list, on branch 2,
    // the last branch.
    EXPECT_TRUE(r.sqlExportacao.endsWith(u",21"_s));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Arquivo gerado com sucesso!\r\n"_s + e.caminho);
    ASSERT_FALSE(progresso.isEmpty());
    // The final report is (0, -1).
    EXPECT_EQ(progresso.last(), (QPair<int, int>{0, -1}));
}

// Table of small cases, each run on its own set of rows, comparing the Morvane file record by
// record.
TEST_P(TesteMovimentos, MorvaneRules)
{
    // In esperado, accounts are padded to seven digits ("1101" becomes "0001101"). A non-numeric
    // account is kept as it is, and with reduzida it becomes "0000000". Amounts use a decimal
    // comma and two places: "1234.5" gives "1234,50" and "-7" gives "-7,00".
    struct Caso {
        const char* nome;
        QList<LinhaMov> linhas;
        QList<int> movimentos;
        int modo;   // 0 none, 1 cash closing, 2 financial
        bool reduzida;
        QStringList esperado;
    } casos[] = {
        {"1: a pair gives a header and the credit's line with the debit's account",
         {L(1, 3, "D", "X", "100.00", u"D"_s, "1101", "2203"), L(2, 3, "C", "X", "100.00", u"C"_s, "1101", "2203")},
         {3}, 0, false,
         {u"I;05/03/2024;X;12"_s, u"L;100,00;0001101;0002203;C"_s}},
        {"1: same key, no new header; a lone credit reuses the remembered debit",
         {L(1, 3, "D", "X", "100.00", u"D"_s, "1101", "2203"), L(2, 3, "C", "X", "60.00", u"C1"_s, "1101", "2203"),
          L(3, 3, "C", "X", "60.00", u"C2"_s, "1101", "2205"), L(4, 3, "D", "X", "60.00", u"D2"_s, "1109", "2205")},
         {3}, 0, false,
         {u"I;05/03/2024;X;12"_s, u"I;05/03/2024;X;12"_s, u"L;60,00;0001101;0002203;C1"_s,
          u"L;60,00;0001101;0002205;C2"_s}},
        {"1: a debit ledger account that is not a number goes to the credit's line as it is",
         {L(1, 3, "D", "X", "32.55", u"D"_s, "1.1.01", "2203"), L(2, 3, "C", "X", "32.55", u"C"_s, "1.1.01", "2203")},
         {3}, 0, false,
         {u"I;05/03/2024;X;12"_s, u"L;32,55;1.1.01;0002203;C"_s}},
        {"2: kind 8 writes every row with its own side",
         {L(1, 8, "D", "X", "50.00", u"D"_s, "3301", "1101"), L(2, 8, "C", "X", "50.00", u"C"_s, "3301", "1101")},
         {8}, 0, false,
         {u"I;05/03/2024;X;12"_s, u"L;50,00;0003301;;D"_s, u"L;50,00;;0001101;C"_s}},
        {"3: kind 16, a header before credits of another procedure",
         {Com(L(1, 16, "D", "V", "10.00", u"D"_s, "2101", "1201"), "P_EXP_CTB_MOV_PG_CRED"),
          Com(L(2, 16, "C", "V", "10.00", u"C"_s, "2101", "1201"), "P_EXP_CTB_MOV_PG_CRED"),
          Com(L(3, 16, "C", "V", "1.00", u"J"_s, "3303", "1201"), "P_EXP_CTB_MOV_PG_CRED_JUROS")},
         {16}, 0, false,
         {u"L;10,00;0002101;;D"_s, u"L;10,00;;0001201;C"_s, u"I;05/03/2024;V;12"_s, u"L;1,00;;0001201;J"_s}},
        {"4: cash closing, a header at each date and branch",
         {L(1, 2, "D", "X", "10.00", u"A"_s, "1101", "4101"), L(2, 2, "C", "X", "10.00", u"B"_s, "1101", "4101"),
          L(3, 2, "D", "V", "20.00", u"C"_s, "1101", "4101", 1, "2024-03-06"),
          L(4, 2, "D", "V", "30.00", u"D"_s, "1102", "4101", 2, "2024-03-06")},
         {2}, 1, false,
         {u"I;05/03/2024;V;12"_s, u"L;10,00;0001101;;A"_s, u"L;10,00;;0004101;B"_s, u"I;06/03/2024;V;12"_s,
          u"L;20,00;0001101;;C"_s, u"I;06/03/2024;V;200"_s, u"L;30,00;0001102;;D"_s}},
        {"5: financial, headers only for the head office",
         {L(1, 18, "D", "V", "10.00", u"A"_s, "1201", "3101"), L(2, 18, "D", "V", "20.00", u"B"_s, "1201", "3101", 2)},
         {18}, 2, false,
         {u"I;05/03/2024;V;12"_s, u"L;10,00;0001201;;A"_s, u"L;20,00;0001201;;B"_s}},
        {"6: other rows, lines only; reduced accounts when asked",
         {L(1, 2, "D", "V", "1234.5", u"A"_s, "1.1.01", "4101"), L(2, 2, "C", "V", "-7", u"B"_s, "1101", "4101")},
         {2}, 0, true,
         {u"L;1234,50;0000000;;A"_s, u"L;-7,00;;0004101;B"_s}},
        {"6: a ledger account that is not a number is written as it is",
         {L(1, 2, "D", "V", "1.00", u"A"_s, "1.1.01", "4101")},
         {2}, 0, false,
         {u"L;1,00;1.1.01;;A"_s}},
    };
    // Each case starts from an empty movement table and a freshly opened form, so no row or box
    // state leaks from the case before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this, the earlier case's rows would join this case's file.
        executa({u"DELETE FROM CTB_EXP_MOV"_s});
        linhas(c.linhas);
        abre();
        // Set on every pass, false included, so the box matches the case and not whatever the form
        // showed before.
        form->CHK_CNT_REDUZIDA->setChecked(c.reduzida);
        if (c.modo == 1)
            form->CHK_FECH_CX->setChecked(true);
        if (c.modo == 2)
            form->CHK_MOV_FINAN->setChecked(true);
        escolhe(c.movimentos);
        // The file name depends on the mode: cash closing adds "_CX", financial adds "_FIN", and
        // neither adds nothing.
        const QString nome = c.modo == 1 ? u"Mov_01032024_a_31032024_CX.txt"_s
            : c.modo == 2                ? u"Mov_01032024_a_31032024_FIN.txt"_s
                                         : u"Mov_01032024_a_31032024.txt"_s;
        // Removes any file left by an earlier case, so exporta's empty result means nothing was
        // written this time.
        QFile::remove(caminho(nome));
        EXPECT_EQ(Linhas(exporta(nome)), c.esperado);
    }
}

// Checks the grid rows, the day subtotal rows, the three total labels, the enabled buttons and the
// credit highlighting after a search.
TEST_P(TesteMovimentos, SearchFillsTheGridWithDaySubtotalsAndTotals)
{
    struct Caso {
        const char* nome;
        QList<LinhaMov> linhas;
        QList<int> movimentos;
        QStringList grade;   // columns 0 to 8
        // Expected texts of the credit, debit and difference labels. The difference is empty when
        // the totals match: 1000,00 against 999,99 gives "Diferença: 0,01".
        QString creditos, debitos, diferenca;
    } casos[] = {
        {"one date, credit and debit",
         {L(1, 2, "D", "V", "10.00", u"D"_s, "1101", "4101"), L(2, 2, "C", "V", "10.00", u"C"_s, "1101", "4101")},
         {2},
         {u"001|D|V|OP DEB|05/03/2024|1101|1101|D|10,00"_s, u"001|C|V|OP CRED|05/03/2024|4101|4101|C|10,00"_s,
          u"|||||| Valor total do dia: 05/03/2024|10,00|"_s},
         u"10,00"_s, u"10,00"_s, QString()},
        {"last run only debits: no subtotal after it",
         {L(1, 2, "C", "V", "1000.00", u"C"_s, "1101", "4101"),
          L(2, 2, "D", "V", "999.99", u"D"_s, "1101", "4101", 1, "2024-03-06")},
         {2},
         {u"001|C|V|OP CRED|05/03/2024|4101|4101|C|1.000,00"_s,
          u"|||||| Valor total do dia: 05/03/2024|1.000,00|"_s, u"001|D|V|OP DEB|06/03/2024|1101|1101|D|999,99"_s},
         u"1.000,00"_s, u"999,99"_s, u"Diferença: 0,01"_s},
        {"the same day closes once per run; a debit-only run inside the list closes with 0,00",
         {L(1, 2, "D", "V", "5.00", u"A"_s, "1101", "4101"), L(4, 2, "C", "V", "2.00", u"F"_s, "1101", "4101", 1, "2024-03-06"),
          L(2, 3, "C", "V", "7.00", u"B"_s, "1101", "4101"),
          L(3, 3, "C", "V", "1.00", u"C\tD\r\nE"_s, "1101", "4101", 1, "2024-03-06")},
         {2, 3},
         {u"001|D|V|OP DEB|05/03/2024|1101|1101|A|5,00"_s, u"|||||| Valor total do dia: 05/03/2024|0,00|"_s,
          u"001|C|V|OP CRED|06/03/2024|4101|4101|F|2,00"_s, u"|||||| Valor total do dia: 06/03/2024|2,00|"_s,
          u"001|C|V|OP CRED|05/03/2024|4101|4101|B|7,00"_s, u"|||||| Valor total do dia: 05/03/2024|7,00|"_s,
          u"001|C|V|OP CRED|06/03/2024|4101|4101|C D  E|1,00"_s, u"|||||| Valor total do dia: 06/03/2024|1,00|"_s},
         u"10,00"_s, u"5,00"_s, u"Diferença: 5,00"_s},
        {"a branch of two groups comes once",
         {L(1, 2, "C", "V", "30.00", u"F2"_s, "1102", "4101", 2)},
         {2},
         {u"002|C|V|OP CRED|05/03/2024|4101|4101|F2|30,00"_s, u"|||||| Valor total do dia: 05/03/2024|30,00|"_s},
         u"30,00"_s, u"0,00"_s, u"Diferença: 30,00"_s},
    };
    // Each case clears the movement table and reopens the form before searching.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM CTB_EXP_MOV"_s});
        linhas(c.linhas);
        abre();
        escolhe(c.movimentos);
        form->PesquisarMovimentos();
        // On failure, streams the actual grid one row per line, to show what the search produced.
        EXPECT_EQ(linhasGrade(), c.grade) << linhasGrade().join(u'\n').toStdString();
        // The recordset holds the movement rows only, so its count equals the rows inserted, while
        // the grid also has subtotal rows.
        EXPECT_EQ(form->RsMovimentos.RecordCount(), c.linhas.size());
        EXPECT_EQ(form->LBL_TOTAL_CRED->text(), c.creditos);
        EXPECT_EQ(form->LBL_TOTAL_DEB->text(), c.debitos);
        EXPECT_EQ(form->LBL_DIF->text(), c.diferenca);
        // A search that finds rows enables copy, print and export.
        for (QPushButton* b : {form->CmdCopiar, form->CMD_IMPRIMIR, form->CMDEXPORTAR})
            EXPECT_TRUE(b->isEnabled());
        // Credit rows painted, the others not.
        GradeFlex& g = *form->Flex_Mov_Morvane;
        // The view model must expose every row the grid holds.
        EXPECT_EQ(g.model()->rowCount(), g.Rows());   // the view shows them all
        // Row 0 is the header. SetRow/SetCol select the cell whose CellBackColor is read. Only
        // rows with "C" in column 1 expect 0xC0FFFF, so subtotal rows, with column 1 empty, expect
        // 0.
        for (int l = 1; l < g.Rows(); ++l) {
            g.SetRow(l);
            g.SetCol(3);
            EXPECT_EQ(g.CellBackColor(), g.TextMatrix(l, 1) == u"C"_s ? 0xC0FFFF : 0) << l;
        }
    }
}

// One set of four rows, searched with each value, control-number and document filter in turn.
TEST_P(TesteMovimentos, SearchFilters)
{
    // The SQL value 'NF''1' stores the document NF'1, which the third case types into the document
    // box with its single quote.
    linhas({Com(L(1, 2, "D", "V", "10.00", u"A"_s, "1101", "4101"), "P", "NR_DP, NR_DOC", "24000005, 'NF''1'"),
            Com(L(2, 2, "C", "V", "20.50", u"B"_s, "1101", "4101"), "P", "NR_DP, NR_DOC", "24000006, 'NF2'"),
            L(3, 4, "D", "V", "30.00", u"C"_s, "1101", "4101"),
            Com(L(4, 20, "D", "V", "40.00", u"D"_s, "3302", "1201"), "P", "CD_BC_LANC", "77")});
    // tipo is the index set on CboTipoPesq. The case names give 0 equal, 1 different, 2 greater, 3
    // less, 4 between and 5 no value filter.
    struct Caso {
        const char* nome;
        int tipo;
        const char *ini, *fim, *controle, *documento;
        QList<int> movimentos;
        QList<int> lancamentos;
    } casos[] = {
        {"no filter", 5, "", "", "", "", {2, 4, 20}, {1, 2, 3, 4}},
        {"equal value", 0, "20,50", "", "", "", {2}, {2}},
        {"equal value, control number and document", 0, "10", "", "24000005", "NF'1", {2}, {1}},
        {"different control number", 1, "", "", "24000005", "", {2}, {2}},
        {"greater than", 2, "15", "", "", "", {2, 20}, {2, 3, 4}},
        {"less than", 3, "15", "", "", "", {2}, {1}},
        {"between", 4, "10", "20,5", "", "", {2}, {1, 2}},
        {"between with one box: no value condition", 4, "10", "", "", "", {2}, {1, 2, 3}},
        {"between ignores the control number box", 4, "", "", "24000005", "", {2}, {1, 2, 3}},
        {"kind 2 brings kind 4", 5, "", "", "", "", {2}, {1, 2, 3}},
    };
    // The rows stay the same across cases, so there is no DELETE, only a reopened form and new box
    // values.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abre();
        escolhe(c.movimentos);
        form->CboTipoPesq->setCurrentIndex(c.tipo);
        // Values are typed with a decimal comma, as the user would: "20,50" matches entry 2's
        // 20.50.
        form->TxtVlrIni->setText(QString::fromUtf8(c.ini));
        form->TxtVlrFim->setText(QString::fromUtf8(c.fim));
        form->TxtCtrDupl->setText(QString::fromUtf8(c.controle));
        form->TxtDocto->setText(QString::fromUtf8(c.documento));
        form->PesquisarMovimentos();
        QList<int> achados;
        ado::Recordset& rs = form->RsMovimentos;
        // MoveFirst is reached only when there are records. The found CD_LANC values are sorted,
        // because the search's row order is not what this test checks.
        if (rs.RecordCount() > 0)
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                achados << rs.Fields(u"CD_LANC"_s).Value().toInt();
        // "greater than" 15 over kinds 2 and 20 yields 2 (20.50), 3 (30.00, kind 4 brought in by
        // kind 2) and 4 (40.00).
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.lancamentos);
    }
}

// Fills the cost-centre tables and checks the search's share flag, the parcelled flag, the
// document number, and the panel opened from a grid row.
TEST_P(TesteMovimentos, CostCentrePanel)
{
    // Expense 303 of title 5/2024 is split over three centres as 1000.10 + 50 + 0.40 = 1050.50,
    // the total the panel shows for entry 1 below.
    executa({u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CNT_CENTRO_CTB, DS_CENTRO_CTB) VALUES"
             " (1, 1, '9.1.01', 'ADMINISTRATIVO'), (1, 2, '9.1.02', 'LOJA'), (1, 3, '9.1.03', 'DEPOSITO')"_s,
             u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, VLR_PARC) VALUES"
             " (1, 1, 5, 2024, 1, 100), (1, 1, 5, 2024, 2, 100)"_s,
             u"INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT) VALUES"
             " (1, 1, 5, 2024, 303, 1, 1000.10), (1, 1, 5, 2024, 303, 2, 50), (1, 1, 5, 2024, 303, 3, 0.40)"_s,
             u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB) VALUES (1, 1), (1, 2), (1, 3), (2, 2)"_s,
             u"INSERT INTO BC_LANC_DESP_RAT (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB, VLR_DESP) VALUES"
             " (1, 77, 302, 2, 12.5)"_s});
    // Entries 1 and 2 are marked with RATEIO_CENTRO_CUSTO 1 and point at expenses 303 and 302.
    // Entry 3 has no share columns.
    linhas({Com(L(1, 16, "D", "V", "1050.50", u"A"_s, "2101", "1201"), "P",
                "NR_DP, ANO, COD_CONTA, RATEIO_CENTRO_CUSTO", "24000005, 2024, 303, 1"),
            Com(L(2, 20, "D", "V", "12.50", u"B"_s, "3302", "1201"), "P", "CD_BC_LANC, COD_CONTA, RATEIO_CENTRO_CUSTO",
                "77, 302, 1"),
            L(3, 2, "D", "V", "1.00", u"C"_s, "1101", "4101")});
    abre();
    escolhe({2, 16, 20});
    form->PesquisarMovimentos();
    GradeFlex& g = *form->Flex_Mov_Morvane;
    // Returns the grid row whose column 9 holds the given CD_LANC, or -1 when no row does.
    const auto linhaDe = [&g](const char* lanc) {
        for (int l = 1; l < g.Rows(); ++l)
            if (g.TextMatrix(l, 9) == QLatin1StringView(lanc))
                return l;
        return -1;
    };
    // Column 25 reads "Sim" for a line marked with shares and "Não" for a line without.
    EXPECT_EQ(g.TextMatrix(linhaDe("1"), 25), u"Sim"_s);
    EXPECT_EQ(g.TextMatrix(linhaDe("3"), 25), u"Não"_s);
    ado::Recordset& rs = form->RsMovimentos;
    EXPECT_EQ(rs.RecordCount(), 3);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int lanc = rs.Fields(u"CD_LANC"_s).Value().toInt();
        // Only entry 1's title has both two instalments and more than one share in 2024. NR_DOC
        // comes out as "77" for entry 2, the CD_BC_LANC it carries, and empty for the rest.
        EXPECT_EQ(rs.Fields(u"TIT_PARCELADO"_s).Value().toInt(), lanc == 1 ? 1 : 0) << lanc;
        EXPECT_EQ(rs.Fields(u"NR_DOC"_s).Value().toString(), lanc == 2 ? u"77"_s : QString()) << lanc;
    }

    // Opens the panel as the grid's menu would, passing the row's cells 9, 22, 23, 24 and 12
    // converted by InteiroCelula, with 1 as the first argument.
    const auto abreLinha = [&](const char* lanc) {
        const int l = linhaDe(lanc);
        form->TratarMenuCentroCusto(1, CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(l, 9)),
                                    CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(l, 22)),
                                    int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(l, 23))),
                                    CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(l, 24)),
                                    int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(l, 12))));
    };
    const auto painel = [&] {
        // Columns 1 to 5 of every panel row, sorted so the checks do not depend on row order.
        QStringList r = LinhasDaGrade(*form->MSHFlexGridCentroCusto, 1, 5);
        r.sort();
        return r;
    };
    // With 0 as the first argument the panel stays hidden, even though the title arguments match
    // entry 1.
    form->TratarMenuCentroCusto(0, 1, 24000005, 2024, 0, 303);
    EXPECT_FALSE(form->PF_RateioCentroCusto->isVisibleTo(form.get()));
    abreLinha("1");
    EXPECT_TRUE(form->PF_RateioCentroCusto->isVisibleTo(form.get()));
    EXPECT_EQ(painel(), (QStringList{u"000303|000001|ADMINISTRATIVO|9.1.01|1.000,10"_s,
                                     u"000303|000002|LOJA|9.1.02|50,00"_s, u"000303|000003|DEPOSITO|9.1.03|0,40"_s}));
    // The label holds the sum of the three shares: 1000.10 + 50.00 + 0.40 = 1050,50.
    EXPECT_EQ(form->LBL_TOT_C_CUSTO->text(), u"1.050,50"_s);
    abreLinha("2");
    // Entry 2 reads its single share from BC_LANC_DESP_RAT through CD_BC_LANC 77 and expense 302.
    EXPECT_EQ(painel(), (QStringList{u"000302|000002|LOJA|9.1.02|12,50"_s}));
    EXPECT_EQ(form->LBL_TOT_C_CUSTO->text(), u"12,50"_s);
    // A line without shares: the grid is emptied and the total kept.
    form->TratarMenuCentroCusto(1, 3, 0, 0, 0, 0);
    // The emptied grid still has one row, with its five columns blank.
    EXPECT_EQ(painel(), QStringList{u"||||"_s});
    EXPECT_EQ(form->LBL_TOT_C_CUSTO->text(), u"12,50"_s);
}

// A title is "parcelled" with more than one share and more than one instalment
// of the line's year; the search finds both counts through the tables' keys,
// never reading the titles or the movement whole (many lines, many titles).
TEST_P(TesteMovimentos, ParcelledTitleFoundByTheTablesKeys)
{
    // Titles 5 to 9 are laid out so that each case below lacks one of the conditions: a second
    // instalment, a second share, the same year, or the same branch.
    executa({u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, VLR_PARC) VALUES"
             " (1, 1, 5, 2024, 1, 1), (1, 1, 5, 2024, 2, 1), (1, 1, 6, 2024, 1, 1), (1, 1, 7, 2024, 1, 1),"
             " (1, 1, 7, 2024, 2, 1), (1, 1, 8, 2023, 1, 1), (1, 1, 8, 2023, 2, 1), (1, 2, 9, 2024, 1, 1),"
             " (1, 2, 9, 2024, 2, 1)"_s,
             u"INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT) VALUES"
             " (1, 1, 5, 2024, 303, 1, 1), (1, 1, 5, 2024, 303, 2, 1), (1, 1, 6, 2024, 303, 1, 1),"
             " (1, 1, 6, 2024, 303, 2, 1), (1, 1, 7, 2024, 303, 1, 1), (1, 1, 8, 2023, 303, 1, 1),"
             " (1, 1, 8, 2023, 303, 2, 1), (1, 1, 9, 2024, 303, 1, 1), (1, 1, 9, 2024, 303, 2, 1)"_s});
    // Line, title as the movement writes it, year, parcelled.
    struct Caso {
        int lanc;
        const char* titulo;
        int ano;
        int parcelado;
    };
    const Caso casos[] = {
        {1, "24000005", 2024, 1},   // two shares, two instalments
        {2, "24000006", 2024, 0},   // two shares, one instalment
        {3, "24000007", 2024, 0},   // one share, two instalments
        {4, "24000008", 2024, 0},   // the instalments are of another year
        {5, "24000009", 2024, 0},   // the instalments are of another branch
        {6, "NULL", 2024, 0},       // no title
    };
    // One kind-16 debit per case, with NR_DP and ANO taken from the case. Title "NULL" writes SQL
    // NULL.
    QList<LinhaMov> ls;
    for (const Caso& c : casos)
        ls << Com(L(c.lanc, 16, "D", "V", "1.00", u"T"_s, "2101", "1201"), "P", "NR_DP, ANO",
                  QStringLiteral("%1, %2").arg(QLatin1StringView(c.titulo)).arg(c.ano).toLatin1().constData());
    linhas(ls);
    abre();
    escolhe({16});
    form->PesquisarMovimentos();
    ado::Recordset& rs = form->RsMovimentos;
    // One record per case, so no join has multiplied or dropped a line.
    ASSERT_EQ(rs.RecordCount(), std::size(casos));
    for (const Caso& c : casos) {
        // Narrows the recordset to the case's entry before its flag is read.
        rs.setFilter(QStringLiteral("CD_LANC = %1").arg(c.lanc));
        ASSERT_EQ(rs.RecordCount(), 1) << c.lanc;
        EXPECT_EQ(rs.Fields(u"TIT_PARCELADO"_s).Value().toInt(), c.parcelado) << c.lanc;
    }

    // The SQL in UltimoSql is run again under the engine's plan command to see how each table is
    // reached.
    const QString sql = EstadoDoCore().UltimoSql;
    auto& conexao = *EstadoDoCore().ConexaoBanco;
    // PostgreSQL takes EXPLAIN and returns the plan text in column 0. SQLite takes EXPLAIN QUERY
    // PLAN and returns it in column 3, the detail column.
    const bool servidor = banco().motor() == MotorTeste::PostgreSQL;
    // Whether a key serves, not whether the planner prefers a tiny table whole.
    if (servidor)
        conexao.Execute(u"SET enable_seqscan = off"_s, nullptr, ado::adExecuteNoRecords);
    // Matches a whole-table read, SQLite's "SCAN name" or PostgreSQL's "Seq Scan on name", and a
    // co-routine's name. Capture group 1 or 2 holds the table or alias.
    static const QRegularExpression varredura(u"^(?:SCAN|Seq Scan on) (\\w+)|CO-ROUTINE (\\w+)"_s);
    for (ado::Recordset plano = conexao.Execute((servidor ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) + sql);
         !plano.Eof(); plano.MoveNext()) {
        const QString linha = plano.Fields(servidor ? 0 : 3).Value().toString().trimmed();
        const auto m = varredura.match(linha.trimmed());
        if (!m.hasMatch())
            continue;
        // Only one of the two groups takes part in a match, so joining them yields the name,
        // upper-cased for the list check.
        const QString tabela = (m.captured(1) + m.captured(2)).toUpper();
        EXPECT_FALSE(QStringList({u"CTB_EXP_MOV"_s, u"PG_CRED"_s, u"PG_DESP_RAT_PG_CRED"_s, u"R"_s, u"P"_s,
                                  u"V_PG_CRED_NR_PARC"_s})
                         .contains(tabela))
            << linha.toStdString();
    }
    // Restores the planner setting, so later tests on the same connection plan normally.
    if (servidor)
        conexao.Execute(u"RESET enable_seqscan"_s, nullptr, ado::adExecuteNoRecords);
}

} // namespace kadrel::teste

// ---- Check reports

namespace kadrel::teste {

namespace {

// What one print run leaves behind: the preview window title, the laid-out pages, the PDF's text
// and the report's bound rows.
struct Impressao {
    QString titulo;
    QList<relatorios::Pagina> paginas;
    QStringList texto;   // pdftotext's reading of the PDF, one entry per non-blank line
    QList<QVariantList> linhas;   // the rows bound to the report
};

// Prints the pages into a temporary PDF and reads it back with pdftotext -layout. Each line is
// simplified, so runs of spaces become one, and blank lines are dropped. This is why the expected
// texts use single spaces.
QStringList TextoPdf(const QList<relatorios::Pagina>& paginas, const QPageLayout& papel)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"r.pdf"_s);
    {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        relatorios::ImprimePaginas(impressora, papel, paginas);
    }
    // When KADREL_TELAS names a folder, a copy of each PDF is kept there under a millisecond
    // timestamp.
    if (const QString telas = qEnvironmentVariable("KADREL_TELAS"); !telas.isEmpty())
        QFile::copy(pdf, telas + u'/' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u".pdf"_s);
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // After 20 s the function returns a single message line instead, so the text checks fail
    // showing it.
    if (!p.waitForFinished(20000))
        return {u"pdftotext não terminou"_s};
    QStringList r;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        l = l.simplified();
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

// Runs the print command with the option chosen and captures what the
// preview would show.
Impressao Imprime(CTB_EXP_LANCTO_CONT& f, DialogosRoteirizados& dialogos, int opcao,
                  relatorios::Relatorio& (*layout)())
{
    Impressao r;
    dialogos.AoMostrarModal([&](const QString&) {
        relatorios::Relatorio& rel = layout();
        // Pumps events up to 200 times while the report is still running, so its pages and data
        // are complete before they are read.
        for (int i = 0; i < 200 && rel.Executando(); ++i)
            QCoreApplication::processEvents();
        // Takes the title from the hidden GLB_RELAPREV top-level window that has a non-empty
        // title.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"GLB_RELAPREV"_s && w->isVisible() == false && !w->windowTitle().isEmpty())
                r.titulo = w->windowTitle();
        r.paginas = rel.Paginas();
        ado::Recordset rs = rel.dados().Recordset;
        // Copies every bound row field by field, so tests can read values by column index, such as
        // column 15 for the side.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QVariantList linha;
            for (int c = 0; c < rs.FieldCount(); ++c)
                linha << rs.Fields(c).Value();
            r.linhas << linha;
        }
        r.texto = TextoPdf(r.paginas, rel.pagina);
    });
    // Opens the print panel, then picks the option and confirms. The panel must be shown before
    // the click and hidden after.
    f.Imprimir();
    EXPECT_TRUE(f.PFormImprimir->isVisibleTo(&f));
    f.optImprimir[opcao]->setChecked(true);
    f.cmdImprimir->click();
    EXPECT_FALSE(f.PFormImprimir->isVisibleTo(&f));
    // Clears the hook, so later modal windows in the test are not captured into this result.
    dialogos.AoMostrarModal({});
    return r;
}

// True when any PDF line contains the text, so a check can match part of a line.
bool Tem(const QStringList& texto, const QString& linha)
{
    return std::any_of(texto.begin(), texto.end(), [&](const QString& l) { return l.contains(linha); });
}

} // namespace

// The print button is enabled by hand, because no search has run. Confirming must give only the
// "nothing to print" message and show no form.
TEST_P(TesteMovimentos, MovementReportBeforeAnySearch)
{
    abre();
    form->CMD_IMPRIMIR->setEnabled(true);
    form->CMD_IMPRIMIR->click();
    form->cmdImprimir->click();
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"Não existe informação para imprimir !"_s);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_FALSE(form->PFormImprimir->isVisibleTo(form.get()));
}

// A search that finds nothing, or a generation, leaves nothing to print: the
// report never shows the rows of an earlier search.
TEST_P(TesteMovimentos, MovementReportAfterAnEmptySearchOrAGeneration)
{
    RegistraMovimentoContabil();
    linhas({L(1, 2, "D", "V", "10.00", u"VENDAS"_s, "1101", "4101"), L(2, 2, "C", "V", "10.00", u"VENDAS"_s, "1101", "4101")});
    abre();
    // Both passes use the same form. Each first searches March, which finds the two rows and
    // enables printing, and then empties the result in a different way.
    for (const bool geracao : {false, true}) {
        SCOPED_TRACE(geracao ? "generation" : "empty search");
        escolhe({2});
        form->PesquisarMovimentos();
        ASSERT_TRUE(form->CMD_IMPRIMIR->isEnabled());
        // Clears the recorded dialogs, so the checks below see only what happens after this point.
        dialogos.Limpa();
        if (geracao) {
            // January 2024 holds no movement to generate either.
            periodo(u"01/01/2024"_s, u"31/01/2024"_s);
            form->GerarRegistros();
        } else {
            periodo(u"01/01/2024"_s, u"31/01/2024"_s);
            form->PesquisarMovimentos();
            // value(0) yields an empty entry when no message was shown, so a missing message fails
            // the check instead of reading past the list.
            EXPECT_EQ(dialogos.Caixas().value(0).texto, u"Registro solicitado não localizado."_s);
        }
        EXPECT_FALSE(form->CMD_IMPRIMIR->isEnabled());
        EXPECT_FALSE(form->CMDEXPORTAR->isEnabled());
        // The print panel still open from before: nothing to print.
        dialogos.Limpa();
        // Reopens the print panel and confirms the first option, as a user with the panel left
        // open would.
        form->Imprimir();
        form->optImprimir[0]->setChecked(true);
        form->cmdImprimir->click();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas()[0].texto, u"Não existe informação para imprimir !"_s);
    }
}

// An entry's debit and credit rows share CD_LANC: one line for the entry, its
// debit row's, with its share; each operation totals its entries once.
TEST_P(TesteMovimentos, MovementReportOneLinePerEntry)
{
    // Entries 7 and 8 each have a debit and a credit row. Entry 8's credit is inserted before its
    // debit, and its debit row still stands for it. The debit total is 200 + 30 = 230.
    linhas({Com(L(7, 16, "D", "V", "200.00", u"PAGTO. TITULO 9/1"_s, "2101", "1201"), "P",
                "VLR_CENTRO_CUSTO, CNT_CENTRO_CUSTO, DS_CENTRO_CUSTO", "120.00, '9.1.02', 'LOJA'"),
            L(7, 16, "C", "V", "200.00", u"PAGTO. TITULO 9/1"_s, "2101", "1201"),
            L(8, 16, "C", "V", "30.00", u"PAGTO. TITULO 10/1"_s, "2101", "1201"),
            L(8, 16, "D", "V", "30.00", u"PAGTO. TITULO 10/1"_s, "2101", "1201")});
    abre();
    escolhe({16});
    form->PesquisarMovimentos();
    ASSERT_EQ(form->RsMovimentos.RecordCount(), 4);
    const Impressao i = Imprime(*form, dialogos, 0, &EST100);
    // Four movement rows make two report rows, one per CD_LANC.
    ASSERT_EQ(i.linhas.size(), 2);
    for (const QVariantList& l : i.linhas)
        EXPECT_EQ(l.value(15).toString(), u"D"_s);   // TP_TRANSA: the debit row stands for the entry
    for (const char* esperado : {"PERÍODO: 01/03/2024 a 31/03/2024", "Centro custo..: 9.1.02 LOJA 120,00",
                                 "Total OP DEB ===> 230,00"})
        EXPECT_TRUE(Tem(i.texto, QString::fromUtf8(esperado))) << esperado << "\n" << i.texto.join(u'\n').toStdString();
    // No credit row reaches the report, so no "OP CRED" group is printed.
    EXPECT_FALSE(Tem(i.texto, u"OP CRED"_s));
}

TEST_P(TesteMovimentos, MovementReport)
{
    // Entry 2's credit account text starts with "Sem" and its share is 0. Entry 3 is on branch 2,
    // so both branch headers appear.
    linhas({Com(L(1, 16, "D", "V", "1234.50", u"PAGTO. TITULO 5/1"_s, "2101", "1201"), "P",
                "VLR_CENTRO_CUSTO, CNT_CENTRO_CUSTO, DS_CENTRO_CUSTO, ORIG_CONTA", "1234.50, '9.1.02', 'LOJA', 'FORNECEDOR'"),
            Com(L(2, 16, "C", "V", "1234.50", u"PAGTO. TITULO 5/1"_s, "2101", "Sem conta"), "P",
                "VLR_CENTRO_CUSTO", "0"),
            L(3, 2, "D", "V", "10.00", u"VENDAS"_s, "1101", "4101", 2)});
    abre();
    escolhe({2, 16});
    form->PesquisarMovimentos();
    const Impressao i = Imprime(*form, dialogos, 0, &EST100);
    // The preview is the only form shown during the print.
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_RELAPREV"_s});
    EXPECT_EQ(i.linhas.size(), 3);
    for (const char* esperado : {"RELATÓRIO DE CONFERÊNCIA CONTÁBIL DATA:", "FILIAL.: 01",
                                 "FILIAL.: 02", "FORMA DE MOVIMENTAÇÃO: KIND 16", "Centro custo..: 9.1.02 LOJA 1.234,50",
                                 "Total OP DEB ===> 1.234,50", "Total OP CRED ===> 1.234,50", "Total OP DEB ===> 10,00",
                                 "Página 1", "EST100"})
        EXPECT_TRUE(Tem(i.texto, QString::fromUtf8(esperado))) << esperado << "\n" << i.texto.join(u'\n').toStdString();
    // One cost-centre line only: the credit's share is 0.
    EXPECT_EQ(std::count_if(i.texto.begin(), i.texto.end(), [](const QString& l) { return l.contains(u"Centro custo"_s); }), 1);
    // The "Sem" account marks its entry's line.
    int alertas = 0;
    // Adds one per rectangle filled with that pale yellow across all pages; the bool converts to 0
    // or 1.
    for (const auto& p : i.paginas)
        for (const auto& e : p.Elementos())
            alertas += e.tipo == relatorios::Elemento::Retangulo && e.cor == QColor(255, 255, 192);
    EXPECT_EQ(alertas, 1);
}

// No search first: the balance option reads the rows itself for the ticked kinds 2 and 3.
TEST_P(TesteMovimentos, BalanceReport)
{
    linhas({L(1, 2, "D", "V", "10.00", u"A"_s, "1101", "4101"), L(2, 2, "C", "V", "10.00", u"B"_s, "1101", "4101"),
            L(3, 3, "D", "X", "5.00", u"C"_s, "1101", "4101"), L(4, 3, "C", "X", "7.00", u"D"_s, "1101", "4101"),
            L(5, 3, "Z", "X", "1.00", u"E"_s, "1101", "4101"),
            L(6, 2, "C", "V", "30.00", u"F"_s, "1102", "4101", 2, "2024-03-06")});
    abre();
    escolhe({2, 3});
    const Impressao i = Imprime(*form, dialogos, 1, &EST114);
    // One row per branch, date and kind: branch 1 kind 2, branch 1 kind 3, branch 2 kind 2.
    ASSERT_EQ(i.linhas.size(), 3);
    // Branch, date, kind, debit, credit, balance; a side other than C and D counts on both.
    const auto n = [](const QVariant& v) { return ParaDouble(v); };
    EXPECT_EQ(i.linhas[0][2].toString(), u"KIND 2"_s);
    EXPECT_EQ(std::make_tuple(n(i.linhas[0][3]), n(i.linhas[0][4]), n(i.linhas[0][5])), std::make_tuple(10.0, 10.0, 0.0));
    // Kind 3 on 5 March: debit 5 + 1 = 6 and credit 7 + 1 = 8, since the "Z" row adds its 1.00 to
    // both sides, giving a balance of 2.
    EXPECT_EQ(std::make_tuple(n(i.linhas[1][3]), n(i.linhas[1][4]), n(i.linhas[1][5])), std::make_tuple(6.0, 8.0, 2.0));
    // Branch 2's row, with 30 credited and nothing debited, has a balance of 30. The branch totals
    // are 16/18/2 and 0/30/30, and the grand total is 16/48/32.
    EXPECT_EQ(std::make_tuple(n(i.linhas[2][0]), n(i.linhas[2][5])), std::make_tuple(2.0, 30.0));
    for (const char* esperado : {"CONFERÊNCIA CONTÁBIL - MOVIMENTOS COM SALDO",
                                 "Data de Emissão:", "Filial....: 01", "Filial....: 02", "05/03/24 KIND 2 10,00 10,00 0,00",
                                 "05/03/24 KIND 3 6,00 8,00 2,00", "TOTAL FILIAL: 16,00 18,00 2,00",
                                 "TOTAL FILIAL: 0,00 30,00 30,00", "TOTAL......: 16,00 48,00 32,00", "Página 1 de 1"})
        EXPECT_TRUE(Tem(i.texto, QString::fromUtf8(esperado))) << esperado << "\n" << i.texto.join(u'\n').toStdString();
    // A line with a balance in bold on the grey band, the zero-balance line
    // in normal weight without it.
    ASSERT_EQ(i.paginas.size(), 1);
    // Collects the kind labels with their weight in page order, and the tops of the grey bands.
    QStringList pesos;
    QList<double> faixas;
    for (const auto& e : i.paginas[0].Elementos()) {
        if (e.texto == u"KIND 2"_s || e.texto == u"KIND 3"_s)
            pesos << e.texto + (e.negrito ? u" negrito"_s : u" normal"_s);
        if (e.tipo == relatorios::Elemento::Retangulo && e.cor == QColor(224, 224, 224))
            faixas << e.area.top();
    }
    EXPECT_EQ(pesos, (QStringList{u"KIND 2 normal"_s, u"KIND 3 negrito"_s, u"KIND 2 negrito"_s}));
    ASSERT_EQ(faixas.size(), 2);
    // No grey band may lie within 50 units of the top of the zero-balance line's label.
    for (const auto& e : i.paginas[0].Elementos())
        if (e.texto == u"KIND 2"_s && !e.negrito) {
            for (double topo : faixas)
                EXPECT_GT(std::abs(topo - e.area.top()), 50) << "a band behind the zero-balance line";
        }
}

// Operation 3 (TP_MOV 11) is a sales return and operation 4 a purchase. The notes mix branches,
// entry and accounting dates and linked returns.
TEST_P(TesteMovimentos, ReturnsReport)
{
    executa({u"INSERT INTO GLB_MOV_OP (CD_MOV_OP, DS_MOV_OP, TP_MOV, TP_MOV_OP_TRANSA) VALUES"
             " (3, 'DEVOLUCAO DE VENDAS', 11, 0), (4, 'COMPRA', 1, 0)"_s,
             u"INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, NR_NF, DT_ENT, VLR_NF, DT_CONTABILIZAR, STS_NF, CD_NT_MOV)"
             " VALUES (1, 1, 1, 501, '2024-03-01', 45.90, '2024-03-01', 0, 3),"
             " (1, 1, 2, 502, '2024-03-01', 10.00, '2024-03-01', 0, 4),"
             " (1, 1, 3, 503, '2024-03-02', 20.00, '2024-03-02', 0, 3),"
             " (1, 1, 4, 504, '2024-02-27', 120.00, '2024-03-01', 0, 3),"
             " (1, 2, 5, 505, '2024-03-01', 15.00, '2024-03-01', 0, 3)"_s,
             u"INSERT INTO EST_NF_SAI_NF_ENT (CD_EMP, CD_FILIAL, CD_NF_ENT, DT_DEVO, VLR_LIQ_VD) VALUES"
             " (1, 1, 4, '2024-03-01', 118.50), (1, 2, 5, '2024-03-02', 14.00)"_s});
    abre();
    escolhe({2});
    // The returns option reads its own rows. Column 2 holds the note number and column 8 its side.
    const Impressao i = Imprime(*form, dialogos, 2, &EST_114_01);
    QStringList notas;
    for (const QVariantList& l : i.linhas)
        notas << l[2].toString() + u' ' + l[8].toString();
    // Only the 1st counts: 501 not linked to a sale (debit), 504 returned on the 1st (credit).
    EXPECT_EQ(notas, (QStringList{u"504 CRÉDITO"_s, u"501 DÉBITO"_s}));
    for (const char* esperado : {"DEVOLUÇÃO DE VENDAS", "Filial....: 01", "CRÉDITO", "DÉBITO",
                                 "000504 27/02/24 01/03/24 01/03/24 120,00 118,50", "000501 01/03/24 01/03/24 45,90 0,00",
                                 "Total operação 120,00", "Total operação 45,90", "Página 1 de 1"})
        EXPECT_TRUE(Tem(i.texto, QString::fromUtf8(esperado))) << esperado << "\n" << i.texto.join(u'\n').toStdString();
    // Unlike the balance report, this report prints no issue-date line.
    EXPECT_FALSE(Tem(i.texto, u"Data de Emissão"_s));
}

// Sets every stored history to the given text and exports again. The old file is removed first, so
// an export that writes nothing returns "" and fails the check.
QList<QByteArray> TesteMovimentos::linhasComHistorico(const QString& historico, bool simplificado)
{
    // TextoSql quotes the history for the current SQL dialect before it is joined into the UPDATE.
    executa({u"UPDATE CTB_EXP_MOV SET HIST = "_s + dialeto::TextoSql(historico)});
    QFile::remove(caminho(u"Mov_01032024_a_31032024.txt"_s));
    form->CHK_LAYOUT_SIMPL->setChecked(simplificado);
    // Clears earlier messages, so each export's dialogs start from none.
    dialogos.Limpa();
    const QByteArray arquivo = exporta();
    EXPECT_FALSE(arquivo.isEmpty());
    // Splits on LF only, so each record keeps its trailing CR, and the piece after the last LF is
    // empty when the file ends in CRLF.
    return arquivo.split('\n');
}

// A history with a CR, an LF, a tab, a byte 0x01, a 0x7F, U+0085, the line and
// paragraph separators and the files' own ";" goes out as blanks: the Morvane and simplified files keep the records
// and the fields of a clean history of the same length, and no control byte.
TEST_P(TesteMovimentos, ControlCharactersAndSemicolonsInAHistoryKeepEachRecord)
{
    linhas(Exemplos());
    abre();
    escolhe({2, 3, 7, 8, 16, 21});
    // The literal is split after \x01 because a \x escape keeps reading hex digits and would
    // swallow the E. Each character that must turn into a blank sits where the clean text has an
    // 'x'.
    const QString sujo = u"A\rB\nC\tD\x01"
                         u"E;F\x7FG\u0085H\u2028I\u2029J"_s;
    const QString limpo = u"AxBxCxDxExFxGxHxIxJ"_s;
    // Equal lengths, so a blanked history leaves every record the same width and field count as
    // the clean one.
    ASSERT_EQ(sujo.size(), limpo.size());
    for (const bool simplificado : {false, true}) {
        SCOPED_TRACE(simplificado ? "simplified" : "Morvane");
        // Index 0 holds the clean export and index 1 the export with control characters.
        QList<QByteArray> linhasDe[2];
        for (int vez = 0; vez < 2; ++vez)
            linhasDe[vez] = linhasComHistorico(vez ? sujo : limpo, simplificado);
        const QList<QByteArray>& l = linhasDe[1];
        ASSERT_EQ(l.size(), linhasDe[0].size());
        EXPECT_GT(l.size(), 2);
        // Skips the last piece, which follows the final LF. Each record must end with CR, keep the
        // clean file's ';' count, and hold no byte below 0x20 and no 0x7F.
        for (int i = 0; i + 1 < l.size(); ++i) {
            ASSERT_TRUE(l[i].endsWith('\r'));
            const QByteArray corpo = l[i].chopped(1);
            EXPECT_EQ(corpo.count(';'), linhasDe[0][i].count(';')) << corpo.toStdString();
            for (const char b : corpo)
                EXPECT_FALSE(uchar(b) < 0x20 || uchar(b) == 0x7F) << corpo.toStdString();
        }
    }
}

// A history with text whose composition grows or shrinks it, or yields the files' own ";" (U+037E), at
// its start and after a letter it does not compose with: the Morvane and simplified files keep the records, the widths and the
// fields of a history of plain letters in its place.
TEST_P(TesteMovimentos, TextThatComposesInAHistoryKeepsEachRecordAndField)
{
    // For each composing text, both layouts are exported twice: once with a plain run of 'Z' and
    // once with the text in the same places.
    linhas(Exemplos());
    abre();
    escolhe({2, 3, 7, 8, 16, 21});
    for (const TextoQueCompoe& t : TextosQueCompoem()) {
        SCOPED_TRACE(t.nome);
        // A run of t.bytes 'Z' characters, the plain-letter history the composing text is measured
        // against.
        const QString limpo(t.bytes, u'Z');
        for (const bool simplificado : {false, true}) {
            SCOPED_TRACE(simplificado ? "simplified" : "Morvane");
            QList<QByteArray> linhasDe[2];
            for (int vez = 0; vez < 2; ++vez) {
                const QString texto = vez ? t.texto : limpo;
                // The text stands at the start of the history and again after an 'x', with a 'q'
                // closing it.
                linhasDe[vez] = linhasComHistorico(texto + u"x"_s + texto + u"q"_s, simplificado);
            }
            const QList<QByteArray>& l = linhasDe[1];
            ASSERT_EQ(l.size(), linhasDe[0].size());
            // Every split piece, the trailing one included, must match the plain export in byte
            // length and in ';' count.
            for (int i = 0; i < l.size(); ++i) {
                EXPECT_EQ(l[i].size(), linhasDe[0][i].size()) << l[i].toStdString();
                EXPECT_EQ(l[i].count(';'), linhasDe[0][i].count(';')) << l[i].toStdString();
            }
        }
    }
}

} // namespace kadrel::teste
