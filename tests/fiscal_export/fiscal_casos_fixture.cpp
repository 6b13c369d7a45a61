// Cases of the fiscal export form that run alike on every engine
// (instantiated in fiscal_test.cpp for SQLite and fiscal_pgtest.cpp for PostgreSQL).
#include "sessao_fiscal.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/ini.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/texto.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/progresso.h"
#include "support/filhos.h"
#include "support/numero_do_erro.h"
#include "support/relogio_passo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::Filho;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::SessaoFiscal;

// ---- Participant and master records

TEST_P(SessaoFiscal, ParticipantsOfThePeriodClientsThenSuppliersThenBranches)
{
    // The branch's state decides how its registration is written (see
    // BranchRegistrationByUfAndItsText), so it is fixed before the writer runs.
    form->Geracao().UfFilial = u"DF"_s;
    abreArquivo();
    form->GeraParticipantes();
    // The whole output is compared byte for byte with the stored golden file, including the order
    // of clients, suppliers and branches.
    EXPECT_EQ(concluiArquivo(), golden("participantes.txt"));
    EXPECT_EQ(form->LBL_INF->text(), u"Exportando Clientes e fornecedores..."_s);
    // The maximum counts the participant rows read, not the lines written: four here, and five
    // once the next case adds a branch row without a kind.
    EXPECT_EQ(form->ProgressBar1->maximum(), 4);
    EXPECT_EQ(form->ProgressBar1->value(), 4);
}

TEST_P(SessaoFiscal, ParticipantWithoutKindIsABranchWrittenFirstOnEveryEngine)
{
    // The same branch once without a kind (sorted before the clients) and once as kind 2 (last).
    executa({u"INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, NR_NF, CD_ORIG, DEST_ORIG, DT_ENT) VALUES"
             " (1, 1, 103, 103, 2, NULL, '2025-03-06')"_s,
             u"INSERT INTO EST_NF_ENT_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM, CD_PROD) VALUES (1, 1, 103, 1, 501)"_s});
    form->Geracao().UfFilial = u"DF"_s;
    // The work file is opened before the writer and concluded afterwards, so the bytes checked are
    // exactly what this one writer wrote.
    abreArquivo();
    form->GeraParticipantes();
    QStringList inicio;
    // section(1, 2) keeps the record type and the first field, the CNPJ or CPF, of each line.
    for (const QString& l : linhas(concluiArquivo()))
        inicio << l.section(u'|', 1, 2);
    // The added entry has CD_ORIG 2 and DEST_ORIG NULL, so branch 2 comes first, with no kind, and
    // last, as kind 2. A branch gives a 0010 and a 0020 line, the client one 0010 and the supplier
    // one 0020: six lines.
    EXPECT_EQ(inicio, (QStringList{u"0010|12345678000276"_s, u"0020|12345678000276"_s, u"0010|12345678909"_s,
                                   u"0020|98765432000110"_s, u"0010|12345678000276"_s, u"0020|12345678000276"_s}));
    // The repeated branch adds one row to the maximum, though it adds two lines.
    EXPECT_EQ(form->ProgressBar1->maximum(), 5);
}

TEST_P(SessaoFiscal, FinalConsumerOptionTakesEveryFinalConsumerInPlaceOfTheCoupons)
{
    // An extra coupon of client 12 on 20 March; the two cases show which clients the
    // final-consumer option takes in and which it leaves out.
    executa({u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD) VALUES (1, 1, 9, 1, 12, '2025-03-20')"_s});
    struct Caso {
        bool consumidorFinal;
        QStringList clientes;   // field 2 of the 0010 lines, in any order
    } casos[] = {
        {false, {u"JOAO DA SILVA COMERCIO"_s, u"MARIA PEREIRA"_s}},
        {true, {u"CONSUMIDOR FINAL"_s, u"JOAO DA SILVA COMERCIO"_s}},
    };
    for (const Caso& c : casos) {
        form->CHK_CONS_FINAL->setChecked(c.consumidorFinal);
        abreArquivo();
        form->GeraParticipantes();
        QStringList clientes;
        // Only lines that start with 0010 and end with CNF are kept, so the branch lines, which
        // also start with 0010, stay out. Sorting makes the writer's order irrelevant here.
        for (const QString& l : linhas(concluiArquivo()))
            if (l.startsWith(u"|0010|"_s) && l.endsWith(u"|CNF|"_s))
                clientes << l.split(u'|').at(3);
        clientes.sort();
        EXPECT_EQ(clientes, c.clientes) << c.consumidorFinal;
    }
}

TEST_P(SessaoFiscal, ClientFieldsWhenColumnsAreMissing)
{
    // The final consumer has no address, city, phone or taxpayer flag.
    int32_t cliente = 11;
    // Client 11 has no address, city, phone or taxpayer flag. The expected line has empty fields
    // for those columns, while the registration date and the trailing flags are still written.
    abreArquivo();
    form->Gera0010_Clientes(cliente);
    EXPECT_EQ(concluiArquivo(),
              QByteArray("|0010|00000000000|CONSUMIDOR FINAL|CONSUMIDOR||||||||||||0|||30/06/2011|||N|7|N|N|00|CNF|"));
}

TEST_P(SessaoFiscal, BranchRegistrationByUfAndItsText)
{
    struct Caso {
        const char* uf;
        const char* inscricao;
        // The expected field 13 of the branch's 0010 line and of its 0020 line.
        const char* campo0010;
        const char* campo0020;
    } casos[] = {
        {"DF", "ISENTO", "ISENTO", "ISENTO"},
        {"GO", "ISENTO", "", "ISENTO"},
        {"GO", "Isento", "Isento", "Isento"},
        {"GO", "0745612300155", "0745612300155", "0745612300155"},
    };
    // Only an upper-case ISENTO of a branch outside DF is blanked, and only in the 0010 line.
    // Mixed case and a real number pass unchanged into both lines.
    for (const Caso& c : casos) {
        // Branch 2's registration is rewritten before each case, so no case sees the previous
        // one's value.
        executa({u"UPDATE PRC_FILIAL SET INSC_EST = '"_s + QString::fromLatin1(c.inscricao) + u"' WHERE CD_FILIAL = 2"_s});
        form->Geracao().UfFilial = QString::fromLatin1(c.uf);
        int32_t filial = 2;
        abreArquivo();
        form->Gera0020_Filiais(filial);
        const QStringList l = linhas(concluiArquivo());
        ASSERT_EQ(l.size(), 2) << c.uf << c.inscricao;
        // Splitting puts the empty text before the first bar at index 0 and the type at index 1,
        // so index 13 is the twelfth field after the type.
        EXPECT_EQ(l[0].split(u'|').at(13), QString::fromLatin1(c.campo0010)) << c.uf << c.inscricao;
        EXPECT_EQ(l[1].split(u'|').at(13), QString::fromLatin1(c.campo0020)) << c.uf << c.inscricao;
    }
}

TEST_P(SessaoFiscal, ParticipantWithoutCityRowsOrNotFoundWritesNothing)
{
    // The supplier and branch 2 are moved to city 3, which has no city row for them; code 999 is a
    // participant that does not exist. In both passes nothing is written.
    executa({u"UPDATE PG_FORN SET CD_CID = 3"_s, u"UPDATE PRC_FILIAL SET CD_CID = 3 WHERE CD_FILIAL = 2"_s});
    for (int32_t codigo : {20, 999}) {
        // With code 20 the branch tried is 2, the one moved to city 3; with 999 both look-ups
        // miss.
        int32_t filial = codigo == 20 ? 2 : codigo;
        abreArquivo();
        form->Gera0020_Fornecedores(codigo);
        form->Gera0020_Filiais(filial);
        EXPECT_TRUE(concluiArquivo().isEmpty()) << codigo;
    }
}

TEST_P(SessaoFiscal, NullInACopiedColumnStopsTheWriterWithError94)
{
    // A branch without neighbourhood writes it empty in both its records and the run goes on.
    executa({u"UPDATE PRC_FILIAL SET BAIRRO = NULL WHERE CD_FILIAL = 2"_s, u"UPDATE PG_FORN SET FAX = NULL"_s,
             u"UPDATE RC_CLI SET INSC_EST = NULL WHERE CD_CLI = 10"_s});
    int32_t filial = 2, fornecedor = 20, cliente = 10;
    abreArquivo();
    // NumeroDoErro gives 0 when the call raises nothing: the branch's NULL neighbourhood is
    // written as an empty field in both its records.
    EXPECT_EQ(NumeroDoErro([&] { form->Gera0020_Filiais(filial); }), 0);
    // A NULL fax of the supplier and a NULL registration of client 10 each stop their writer with
    // error 94.
    EXPECT_EQ(NumeroDoErro([&] { form->Gera0020_Fornecedores(fornecedor); }), 94);
    EXPECT_EQ(NumeroDoErro([&] { form->Gera0010_Clientes(cliente); }), 94);
    const QStringList l = linhas(concluiArquivo());
    // Only the branch's two lines remain, so neither failing writer left a partial line in the
    // file.
    ASSERT_EQ(l.size(), 2);
    // The empty field right after the address is the NULL neighbourhood.
    EXPECT_TRUE(l[0].startsWith(u"|0010|12345678000276|DROGARIA KADREL LTDA|KADREL ASA|SCLN 308 BLOCO A||||5300108|DF|"_s)) << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith(u"|0020|12345678000276|DROGARIA KADREL LTDA|KADREL ASA|SCLN 308 BLOCO A||||5300108|DF|"_s)) << l[1].toStdString();
}

TEST_P(SessaoFiscal, IdentificationAndMasterRecords)
{
    // The seven master writers run in this order; the golden file cadastros.txt holds their joint
    // output.
    abreArquivo();
    form->Gera0000_IdentEmpresa();
    form->Gera0150_UnidadesdeMedida();
    form->Gera0160_GrupoProdutos();
    form->Gera0220_HistoricosContabeis();
    form->Gera0240_CentroCusto();
    form->Gera0300_MaquinasECF();
    form->Gera0420_GrupoContabil();
    EXPECT_EQ(concluiArquivo(), golden("cadastros.txt"));
    // The bar ends at 1 of 1 after all seven.
    EXPECT_EQ(form->ProgressBar1->maximum(), 1);
    EXPECT_EQ(form->ProgressBar1->value(), 1);
}

TEST_P(SessaoFiscal, IdentificationOfABranchWithoutCnpj)
{
    struct Caso {
        const char* cgc;
        QByteArray linha;
    } casos[] = {{"NULL", "|0000||\r\n"}, {"''", "|0000||\r\n"}, {"'12.345.678/0001-95'", "|0000|12345678000195|\r\n"}};
    for (const Caso& c : casos) {
        executa({u"UPDATE PRC_FILIAL SET CGC = "_s + QString::fromLatin1(c.cgc) + u" WHERE CD_FILIAL = 1"_s});
        abreArquivo();
        form->Gera0000_IdentEmpresa();
        EXPECT_EQ(concluiArquivo(), c.linha) << c.cgc;
    }
}

TEST_P(SessaoFiscal, ProductGroupNamesByType)
{
    struct Caso {
        int tipo;
        const char* linha;
    } casos[] = {{0, "|0160|1|PRODUTOS PARA REVENDA|"}, {3, "|0160|4|PRODUTOS PARA REVENDA|"},
                 {6, "|0160|7|IMOBILIZADO|"},           {7, "|0160|8|CONSUMO|"},
                 {8, "|0160|9|BRINDES|"},               {9, "|0160|10|KIT EMPRESA|"},
                 {10, "|0160|11|SERVI\xc7OS|"},         {11, "|0160|12|PRODUTOS MANIPULADOS|"},
                 {12, "|0160|13|PRODUTOS PARA REVENDA|"}};
    for (const Caso& c : casos) {
        // EST_PROD_CPL is emptied on each pass, so the one product row inserted decides the only
        // 0160 line.
        executa({u"DELETE FROM EST_PROD_CPL"_s,
                 u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD) VALUES (1, 1, 1, %1, 0)"_s.arg(c.tipo)});
        abreArquivo();
        form->Gera0160_GrupoProdutos();
        // TP_PROD 0 gives group 1, and each type shown gives its value plus one. Types 0, 3 and 12
        // share the resale name. The expected text of type 10 is in the file's single-byte
        // encoding.
        EXPECT_EQ(concluiArquivo(), QByteArray(c.linha)) << c.tipo;
    }
}

TEST_P(SessaoFiscal, EmptyTablesWriteNothing)
{
    executa({u"DELETE FROM CTB_CENTRO_GRP"_s, u"DELETE FROM CTB_CENTRO_CUSTO"_s, u"DELETE FROM PDV_CX"_s});
    // The bar is set to 7 of 50 beforehand. The writers over empty tables must both write nothing
    // and leave the bar untouched.
    form->ProgressBar1->setMaximum(50);
    form->ProgressBar1->setValue(7);
    abreArquivo();
    form->Gera0420_GrupoContabil();
    form->Gera0240_CentroCusto();
    form->Gera0300_MaquinasECF();
    EXPECT_TRUE(concluiArquivo().isEmpty());
    EXPECT_EQ(form->ProgressBar1->maximum(), 50);
    EXPECT_EQ(form->ProgressBar1->value(), 7);
}

TEST_P(SessaoFiscal, LedgerAccountsOfClientsAndSuppliersThatMoved)
{
    // A second account row with the same reduced code adds no line; a client
    // with no account row gives none; the lines come in the order of the codes.
    executa({u"INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
             " (1, 10, 2, '1.1.2.03.0010', 3101)"_s,
             u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD) VALUES (1, 1, 8, 1, 11, '2025-03-02')"_s,
             u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD) VALUES (1, 1, 8, 1, 501)"_s});
    abreArquivo();
    form->Gera0200_ContaContabil();
    // The lines are compared as lists against contas_ordenadas.txt, so their order by code counts.
    EXPECT_EQ(linhas(concluiArquivo()), linhas(golden("contas_ordenadas.txt")));
    // There are three lines, and the maximum is also three. Client 10's second row with reduced
    // code 3101 adds nothing, and neither does client 11, who has a coupon but no account row.
    EXPECT_EQ(form->ProgressBar1->maximum(), 3);
    EXPECT_EQ(form->ProgressBar1->value(), 3);
}

TEST_P(SessaoFiscal, LedgerAccountWithoutRegistrationDateTakesTheServerDate)
{
    executa({u"UPDATE RC_CLI SET DT_CAD = NULL WHERE CD_CLI = 10"_s, u"DELETE FROM PG_FORN_CNT_CTB"_s,
             u"DELETE FROM RC_CLI_CNT_CTB WHERE TP_CNT_CTB = 1"_s});
    abreArquivo();
    form->Gera0200_ContaContabil();
    // With the supplier accounts and the clients' type-1 accounts deleted, only client 10's line
    // is left. Its NULL DT_CAD is replaced by today's date in dd/MM/yyyy.
    EXPECT_EQ(DeWindows1252(concluiArquivo()), u"|0200|3101|||JOAO DA SILVA COMERCIO|"_s
                                                  + QDate::currentDate().toString(u"dd/MM/yyyy"_s) + u"|||||||"_s);
}

// ---- Run state loaders and the accumulator look-up

TEST_P(SessaoFiscal, CstSlotsOfTheBranch)
{
    struct Caso {
        const char* nome;
        QStringList linhas;   // CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA
        bool resultado;
        // The expected CstPisCofins by list (0 to 2) and transaction type (0 or 1) after the load.
        int16_t cst[3][2];
        const char* natureza[3][2];
    } casos[] = {
        {"list 0 only", {u"0,0,'50',NULL"_s, u"0,1,'01','999'"_s}, true, {{50, 1}, {0, 0}, {0, 0}},
         {{"", "999"}, {"", ""}, {"", ""}}},
        {"unknown list and type passed over", {u"3,1,'04',NULL"_s, u"1,2,'05',NULL"_s}, true, {{0, 0}, {0, 0}, {0, 0}},
         {{"", ""}, {"", ""}, {"", ""}}},
        {"none", {}, false, {{0, 0}, {0, 0}, {0, 0}}, {{"", ""}, {"", ""}, {"", ""}}},
    };
    for (const Caso& c : casos) {
        // What an earlier run loaded does not survive.
        form->Geracao().CstPisCofins[2][1] = 9;
        form->Geracao().NaturezaReceita[2][1] = u"antiga"_s;
        executa({u"DELETE FROM LISTA_PROD_CST_PIS_COFINS WHERE CD_FILIAL = 7"_s});
        for (const QString& l : c.linhas)
            executa({u"INSERT INTO LISTA_PROD_CST_PIS_COFINS (CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA)"
                     " VALUES (7, "_s + l + u")"_s});
        int16_t filial = 7;
        // The result is true whenever branch 7 has any row, even rows whose list or type falls
        // outside the 3 by 2 table and are ignored. It is false only with no rows at all. CST '01'
        // is stored as 1, and a NULL nature as an empty text.
        EXPECT_EQ(form->CarregaCstPisCofins(filial), c.resultado) << c.nome;
        for (int lista = 0; lista < 3; ++lista)
            for (int tipo = 0; tipo < 2; ++tipo) {
                EXPECT_EQ(form->Geracao().CstPisCofins[lista][tipo], c.cst[lista][tipo]) << c.nome << lista << tipo;
                EXPECT_EQ(form->Geracao().NaturezaReceita[lista][tipo], QString::fromLatin1(c.natureza[lista][tipo]))
                    << c.nome << lista << tipo;
            }
    }
}

TEST_P(SessaoFiscal, CstOfAKnownSlotThatIsNoNumberStopsTheRun)
{
    struct Caso {
        const char* cst;
        int erro;
    } casos[] = {{"'XX'", 13}, {"NULL", 94}};
    for (const Caso& c : casos) {
        executa({u"DELETE FROM LISTA_PROD_CST_PIS_COFINS"_s,
                 u"INSERT INTO LISTA_PROD_CST_PIS_COFINS (CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST) VALUES (1, 1, 0, "_s
                     + QString::fromLatin1(c.cst) + u")"_s});
        int16_t filial = 1;
        // A known slot (list 1, type 0) whose CST is not a number raises error 13, and a NULL CST
        // raises error 94. The error reaches NumeroDoErro instead of coming back as a false
        // result.
        EXPECT_EQ(NumeroDoErro([&] { form->CarregaCstPisCofins(filial); }), c.erro) << c.cst;
    }
}

TEST_P(SessaoFiscal, PisAndCofinsRatesLastRowOfATypeWins)
{
    form->CarregaAliquotasPisCofins();
    // The demo rates are 1.65 for PIS and 7.6 for COFINS.
    EXPECT_DOUBLE_EQ(form->Geracao().AliquotaPis, 1.65);
    EXPECT_DOUBLE_EQ(form->Geracao().AliquotaCofins, 7.6);
    // A type without rows keeps its rate.
    executa({u"DELETE FROM GLB_IMPOSTOS WHERE TIPO_IMPOSTO = 2"_s, u"UPDATE GLB_IMPOSTOS SET PERC_IMP = 0.65"_s});
    // After type 2's rows are deleted and every remaining rate becomes 0.65, only PIS changes. So
    // type 2 holds COFINS, and a type with no rows keeps the rate of the earlier load.
    form->CarregaAliquotasPisCofins();
    EXPECT_DOUBLE_EQ(form->Geracao().AliquotaPis, 0.65);
    EXPECT_DOUBLE_EQ(form->Geracao().AliquotaCofins, 7.6);
}

TEST_P(SessaoFiscal, AccumulatorOfACfopOrOfASpecialKind)
{
    // Accumulator 30 has NULL in REDUCAO_SEM_MOV and FLAG_CANC and is still found by its discount
    // flag. Accumulator 50 is a second cancel accumulator with no link.
    executa({u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
             " (2, '1.102', 'COMPRA', 0), (3, '5.929', 'CUPOM', 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
             " VALUES (10, 'VENDAS', 0, 0, 0), (20, 'CANCELAMENTOS', 0, 0, 1), (30, 'DESCONTOS', NULL, 1, NULL),"
             " (40, 'SEM MOVIMENTO', 1, 0, 0), (50, 'CANCELAMENTO SEM VINCULO', 0, 0, 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (10, 1), (20, 3), (30, 3),"
             " (40, 3)"_s});
    struct Caso {
        const char* cfop;
        int16_t semMov, canc, desc;
        int16_t esperado;
    } casos[] = {
        {"5.102", 0, 0, 0, 10}, {"1.102", 0, 0, 0, 0},   {"9.999", 0, 0, 0, 0}, {"", 0, -1, 0, 20},
        {"5.102", 0, 0, -1, 30}, {"5.102", -1, 0, 0, 40}, {"x' OR '1'='1", 0, 0, 0, 0},
    };
    // A flag is passed as -1 when set. With the cancel flag set, an empty CFOP still finds 20, the
    // cancel accumulator with a link, not 50. A CFOP with no linked accumulator, an unknown CFOP
    // and a text with quotes in it all give 0.
    for (const Caso& c : casos) {
        QString cfop = QString::fromLatin1(c.cfop);
        int16_t semMov = c.semMov, canc = c.canc, desc = c.desc;
        EXPECT_EQ(form->BuscaAcumulador(cfop, semMov, canc, desc), c.esperado) << c.cfop << c.canc << c.desc;
    }
}

// ---- Tab 1: accumulators and their links

namespace {
// Holds pointers to tab 1's widgets, found under the form by object name.
struct Aba1 {
    explicit Aba1(QWidget* f)
        : codigo(Filho<QLineEdit>(f, "MSK_ACUM_CFOP")), descricao(Filho<QLineEdit>(f, "TXT_DS_ACUM_CFOP")),
          entrada(Filho<QRadioButton>(f, "OPT_ENT")), normal(Filho<QRadioButton>(f, "Option1")),
          cancelamento(Filho<QRadioButton>(f, "OPT_CANC")), desconto(Filho<QRadioButton>(f, "OPT_DESC")),
          semMov(Filho<QRadioButton>(f, "OPT_ACUM_RED_SEM_MOV")), gravaVinculo(Filho<QPushButton>(f, "CMD_GRAVA_VINC")),
          acumuladores(Filho<GradeFlex>(f, "FlexAcumuladoresCfop")), todas(Filho<QCheckBox>(f, "CHK_NATU_OPERA")),
          naturezas(Filho<ListaItens>(f, "LST_NT_OP")), rotulo(Filho<QLabel>(f, "LBL_NATUREZAS")),
          vinculos(Filho<GradeFlex>(f, "FlexNaturezas"))
    {
    }
    // Reads one column from row 1 down, skipping the heading row 0. An empty grid still has one
    // blank row, which comes back as a single empty text.
    QStringList linhas(GradeFlex* g, int coluna = 1) const
    {
        QStringList t;
        for (int l = 1; l < g->Rows(); ++l)
            t << g->TextMatrix(l, coluna);
        return t;
    }
    QLineEdit *codigo, *descricao;
    QRadioButton *entrada, *normal, *cancelamento, *desconto, *semMov;
    QPushButton* gravaVinculo;
    GradeFlex* acumuladores;
    QCheckBox* todas;
    ListaItens* naturezas;
    QLabel* rotulo;
    GradeFlex* vinculos;
};

// Three natures: the two exits 5.102 and 5.405 have TP_TRANSA 1, and the entry 1.102 has 0.
// Accumulator 12 is linked to natures 1 and 2, and accumulator 20 has only the cancel flag and no
// links.
const QStringList NaturezasAcumuladores = {
    u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
    " (2, '1.102', 'COMPRA', 0), (3, '5.405', 'VENDA ST', 1)"_s,
    u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
    " VALUES (12, 'VENDAS E COMPRAS', 0, 0, 0), (20, 'CANCELAMENTOS', NULL, 0, 1)"_s,
    u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (12, 1), (12, 2)"_s,
};
} // namespace

TEST_P(SessaoFiscal, AccumulatorSaveRefusesCodeZeroOrEmptyDescription)
{
    Aba1 a(form.get());
    struct Caso {
        const char* codigo;
        const char* descricao;
        const char* mensagem;
    } casos[] = {{"0", "VENDAS", "Código de acumulador inválido."},
                 {"", "VENDAS", "Código de acumulador inválido."},
                 {"7", "   ", "Descrição do acumulador inválido."}};
    // A blank code is refused like 0, and a description of spaces like an empty one. Each refusal
    // shows exactly one box, and in the end no row is stored.
    for (const Caso& c : casos) {
        dialogos.Limpa();
        a.codigo->setText(QString::fromLatin1(c.codigo));
        a.descricao->setText(QString::fromLatin1(c.descricao));
        EXPECT_FALSE(GravaAcumulador(*form));
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas().at(0).texto, QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s), 0);
}

TEST_P(SessaoFiscal, AccumulatorSavedInUpperCaseAndListed)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    a.codigo->setText(u"7"_s);
    // Leading and trailing blanks are cut and the text goes to upper case, accent included. The
    // apostrophe is stored as typed.
    a.descricao->setText(u"  descontos d'água "_s);
    a.desconto->setChecked(true);
    EXPECT_TRUE(GravaAcumulador(*form));
    EXPECT_EQ(valor(u"SELECT DS_ACUMULADOR FROM CTB_MORVANE_ACUMULADOR WHERE CD_ACUMULADOR = 7"_s).toString(),
              u"DESCONTOS D'ÁGUA"_s);
    EXPECT_EQ(valor(u"SELECT FLAG_DESC FROM CTB_MORVANE_ACUMULADOR WHERE CD_ACUMULADOR = 7"_s).toInt(), 1);
    // A successful save clears the code box.
    EXPECT_TRUE(a.codigo->text().isEmpty());
    // The grid lists the codes padded to five digits, in code order.
    EXPECT_EQ(a.linhas(a.acumuladores, 0), (QStringList{u"00007"_s, u"00012"_s, u"00020"_s}));
    // Column 3 marks the cancel accumulator 20 with sim, and column 4 the discount accumulator 7.
    EXPECT_EQ(a.linhas(a.acumuladores, 3), (QStringList{QString(), QString(), u"sim"_s}));
    EXPECT_EQ(a.linhas(a.acumuladores, 4), (QStringList{u"sim"_s, QString(), QString()}));

    // Saving the same code again updates it.
    a.codigo->setText(u"7"_s);
    a.descricao->setText(u"outro"_s);
    a.normal->setChecked(true);
    EXPECT_TRUE(GravaAcumulador(*form));
    // The second save of code 7 replaces the description and the kind; a count of 1 shows that no
    // second row was added.
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s, u"CD_ACUMULADOR = 7 AND DS_ACUMULADOR = 'OUTRO' AND FLAG_DESC = 0"_s), 1);
}

TEST_P(SessaoFiscal, TypedCodeShowsTheAccumulatorAndItsLinks)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    struct Caso {
        const char* digitado;
        const char* mostrado;
        const char* descricao;
        bool vinculo;
        QStringList naturezas;
        const char* rotulo;
    } casos[] = {
        {"12", "00012", "VENDAS E COMPRAS", true, {u"1.102 - COMPRA"_s, u"5.102 - VENDA"_s}, "Naturezas vinculadas"},
        {"20", "00020", "CANCELAMENTOS", true, {QString()}, "Naturezas para vincular"},
        {"99", "00099", "", false, {QString()}, "Naturezas para vincular"},
    };
    for (const Caso& c : casos) {
        a.codigo->setText(QString::fromLatin1(c.digitado));
        // Leaving the code box pads the code to five digits and fills the description and the
        // linked natures. The link button is enabled only for an accumulator that exists: 99
        // leaves an empty description and the button disabled.
        SaiCodigoAcumulador(*form);
        EXPECT_EQ(a.codigo->text(), QString::fromLatin1(c.mostrado));
        EXPECT_EQ(a.descricao->text(), QString::fromLatin1(c.descricao));
        EXPECT_EQ(a.gravaVinculo->isEnabled(), c.vinculo) << c.digitado;
        EXPECT_EQ(a.linhas(a.vinculos), c.naturezas) << c.digitado;
        // The label reads Naturezas vinculadas only when links exist, and Naturezas para vincular
        // otherwise.
        EXPECT_EQ(a.rotulo->text(), QString::fromLatin1(c.rotulo)) << c.digitado;
    }
}

TEST_P(SessaoFiscal, SavingLinksReplacesThoseOfBothTypes)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    form->SSTab2->SetTab(1);
    // Right after the look-up the same links are stored again.
    a.codigo->setText(u"12"_s);
    SaiCodigoAcumulador(*form);
    // Storing the links that were just read back leaves two links, not four: the save replaces
    // them rather than adding to them.
    ASSERT_TRUE(ValidaVinculo(*form));
    ASSERT_TRUE(GravaVinculos(*form));
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s, u"CD_ACUMULADOR = 12"_s), 2);

    // Ticking one exit nature replaces them all.
    ASSERT_EQ(a.naturezas->ListCount(), 2);
    // Only the two exit natures are listed; index 1 is the one not yet linked.
    EXPECT_EQ(a.naturezas->List(1), u"5.405 - VENDA ST"_s);
    // Selecting one nature rebuilds the link grid with that nature alone, dropping the two loaded
    // ones.
    a.naturezas->SetSelected(1, true);
    EXPECT_EQ(a.linhas(a.vinculos), QStringList{u"5.405 - VENDA ST"_s});
    ASSERT_TRUE(ValidaVinculo(*form) && GravaVinculos(*form));
    // A total of 1 shows that the entry nature 1.102, of the other type, was removed as well.
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s).toInt(), 1);
    EXPECT_EQ(valor(u"SELECT CD_NT_OP FROM CTB_MORVANE_ACUMULADOR_GLB_NT_OP WHERE CD_ACUMULADOR = 12"_s).toInt(), 3);

    // Nothing to link: the message, and the links stay.
    LimpaVinculo(*form);
    EXPECT_EQ(a.codigo->text(), u"0000"_s);
    a.codigo->setText(u"12"_s);
    dialogos.Limpa();
    // With the code typed again but no nature chosen, validation refuses and shows exactly one
    // box.
    EXPECT_FALSE(ValidaVinculo(*form));
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas().at(0).texto, u"Escolha pelo menos uma naturezade operação."_s);
}

TEST_P(SessaoFiscal, AllNaturesOfTheChosenType)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    form->SSTab2->SetTab(1);
    // Choosing entry lists the single entry nature.
    a.entrada->setChecked(true);
    ASSERT_EQ(a.naturezas->ListCount(), 1);
    // Ticking all sets TodasNaturezas, selects every listed nature and copies each into the grid,
    // with its code in column 0.
    a.todas->setChecked(true);
    EXPECT_TRUE(form->TodasNaturezas);
    EXPECT_TRUE(a.naturezas->Selected(0));
    EXPECT_EQ(a.linhas(a.vinculos), QStringList{u"1.102 - COMPRA"_s});
    EXPECT_EQ(a.linhas(a.vinculos, 0), QStringList{u"2"_s});
    // Unticking undoes the selection and the grid, leaving its one blank row.
    a.todas->setChecked(false);
    EXPECT_FALSE(form->TodasNaturezas);
    EXPECT_FALSE(a.naturezas->Selected(0));
    EXPECT_EQ(a.linhas(a.vinculos), QStringList{QString()});
}

TEST_P(SessaoFiscal, ClickOnAnAccumulatorRowFillsCodeDescriptionAndKind)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    form->SSTab2->SetTab(1);
    // All is ticked first, to show that a click on a row unticks it.
    a.todas->setChecked(true);
    // The three rows are the heading, 12 and 20.
    ASSERT_EQ(a.acumuladores->Rows(), 3);
    a.acumuladores->SetRow(2);
    // Row 2 is accumulator 20. The click fills the padded code and description, sets the cancel
    // option from its flag and shows no links.
    ClicaAcumulador(*form);
    EXPECT_EQ(a.codigo->text(), u"00020"_s);
    EXPECT_EQ(a.descricao->text(), u"CANCELAMENTOS"_s);
    EXPECT_TRUE(a.cancelamento->isChecked());
    EXPECT_FALSE(a.normal->isChecked());
    EXPECT_FALSE(a.todas->isChecked());
    EXPECT_EQ(a.linhas(a.vinculos), QStringList{QString()});
    a.acumuladores->SetRow(1);
    ClicaAcumulador(*form);
    // Row 1 is accumulator 12, which has no special flag, so the normal option is set and the
    // cancel option cleared.
    EXPECT_TRUE(a.normal->isChecked());
    EXPECT_FALSE(a.cancelamento->isChecked());
}

TEST_P(SessaoFiscal, DeletingAccumulatorsAfterTheQuestion)
{
    Aba1 a(form.get());
    executa(NaturezasAcumuladores);
    struct Caso {
        int comando;
        int resposta;
        qint64 acumuladores, vinculos;
    } casos[] = {{1, respostas::Nao, 2, 2}, {3, respostas::Sim, 2, 2}, {1, respostas::Sim, 1, 0},
                 {2, respostas::Sim, 0, 0}};
    // The cases run in order on the same data, so the counts carry over. After no, command 1 keeps
    // everything, and command 3 changes nothing. After yes, command 1 removes accumulator 12 with
    // its links, and command 2 removes every accumulator that remains.
    for (const Caso& c : casos) {
        dialogos.Limpa();
        dialogos.Responde(c.resposta);
        TrataMenuAcumulador(*form, c.comando, 12);
        EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s), c.acumuladores) << c.comando;
        EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s), c.vinculos) << c.comando;
        if (c.comando == 1 || c.comando == 2) {
            // Commands 1 and 2 ask with button 2 as the default.
            EXPECT_EQ(dialogos.Caixas().at(0).botaoPadrao, 2);
        }
    }
    // Once everything is deleted, the grid is down to its blank row.
    EXPECT_EQ(a.linhas(a.acumuladores, 0), QStringList{QString()});
}

TEST_P(SessaoFiscal, NoMenuOnTheHeadingOrTheEmptyRow)
{
    Aba1 a(form.get());
    form->SSTab2->SetTab(1);
    // Row 0 is the heading and row 1 the blank row of an empty grid; the menu asks nothing on
    // either.
    for (int linha : {0, 1}) {
        a.acumuladores->SetRow(linha);
        MenuAcumulador(*form, QPoint(10, 10));
    }
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

// ---- The generation run

TEST_P(SessaoFiscal, BranchWithoutCstConfigurationEndsTheRunBeforeAnyRecord)
{
    executa({u"DELETE FROM LISTA_PROD_CST_PIS_COFINS"_s});
    dialogos.Responde(respostas::Sim);
    // Yes answers the confirmation; with no CST rows for the branch, the run then stops before
    // writing any record.
    form->ClicaGerar();
    // There are two boxes: the confirmation, then the critical error.
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(dialogos.Caixas().at(1).texto,
              u"Não foram encontrados códigos CST Pis e Cofins para esta filial. Faça a configuração no Kadrel "
              "configuração >> Cadastros especiais >>  vinculo da lista de produto ao CST PIS/COFINS"
              "\r\nNenhum arquivo foi gerado."_s);
    EXPECT_EQ(dialogos.Caixas().at(1).icone, Icone::Critico);
    EXPECT_FALSE(form->ArquivoGerado);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->CMD_GERA->isEnabled());
    // On this early stop the information label stays visible, while a completed run hides it (see
    // the next case).
    EXPECT_FALSE(form->LBL_INF->isHidden());
    // Not even an empty work file is left in the folder.
    EXPECT_TRUE(QDir(form->TXT_CAM->text()).entryList(QDir::Files).isEmpty());
}

// The run's label and bar go at the display's pace from its start ("Exportando
// registros...") to its end. However the ticks fall (a tick at each reading
// of the clock, or all in one), the label ends with the run's last text, never
// the start's, and the bar back at its start over the last maximum.
TEST_P(SessaoFiscal, TheRunsLabelAndBarEndAtItsLastValues)
{
    QStringList textos;
    QList<int> maximos;
    // Each pass uses one of two clocks, a tick at each reading or all ticks at once, held for the
    // pass by what UsaRelogio returns.
    for (const bool cadaLeitura : {true, false}) {
        SCOPED_TRACE(kadrel::teste::NomeDoRelogio(cadaLeitura));
        const auto volta = kadrel::teste::UsaRelogio(cadaLeitura);
        // The earlier pass's files, hidden ones included, are removed, so this run does not find
        // its name taken and ask a second question.
        for (const QString& f : QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(form->TXT_CAM->text()).filePath(f));
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        form->ClicaGerar();
        // On failure the message carries every dialog text of the run.
        ASSERT_TRUE(form->ArquivoGerado) << dialogos.Textos().join(u" | "_s).toStdString();
        textos << form->LBL_INF->text();
        maximos << form->ProgressBar1->maximum();
        // At the end the bar is back at its minimum and the label is hidden.
        EXPECT_EQ(form->ProgressBar1->value(), form->ProgressBar1->minimum());
        EXPECT_TRUE(form->LBL_INF->isHidden());
    }
    // A tick at each reading shows every text the run gives: its last one.
    EXPECT_TRUE(textos[0].startsWith(u"Exportando "_s)) << textos[0].toStdString();
    // The last label text belongs to a later step, not the start. Both clocks agree on it and on
    // the last maximum.
    EXPECT_NE(textos[0], u"Exportando registros..."_s);
    EXPECT_EQ(textos[1], textos[0]);
    EXPECT_EQ(maximos[1], maximos[0]);
    // With KADREL_TELAS set, a picture of the finished form is saved in that folder.
    if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty())
        form->grab().save(pasta + u"/GLB_GERA_ARQ-fim-geracao.png"_s);
}

TEST_P(SessaoFiscal, WriterFailureEndsTheRunWithoutFileOrSuccess)
{
    // The SQL log is switched on so that the order of the queries can be checked afterwards.
    ligaLog();
    // A product sold in the period without a description stops the product writer.
    executa({u"INSERT INTO EST_PROD (CD_EMP, CD_PROD, DS_PROD, CD_UN_VD) VALUES (1, 501, NULL, 1)"_s,
             u"UPDATE EST_PROD_UN_MED SET CD_EMP = 1, CD_CTR_UN = CD_UN"_s,
             u"INSERT INTO EST_ARV_MERC_LINHA (CD_EMP, CD_ARV_MERC_LINHA, DS_ARV_MERC_LINHA) VALUES (1, 1, 'GERAL')"_s,
             u"INSERT INTO EST_PROD_EST_ARV_MERCADOLOGICA (CD_EMP, CD_PROD, CD_ARV_MERC_LINHA) VALUES (1, 501, 1)"_s});
    // Both answers of the system error form end the run the same way.
    for (const char* resposta : {"CANCELAR", "REPETIR"}) {
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        // GLB_ERR_SIST is answered with the given button text when it opens.
        dialogos.RespondeModal(u"GLB_ERR_SIST"_s, QString::fromLatin1(resposta));
        form->ClicaGerar();
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s}) << resposta;
        // Only the confirmation: no success message.
        EXPECT_EQ(dialogos.Caixas().size(), 1) << resposta;
        // The form is enabled again and reports no file, and the folder holds none.
        EXPECT_FALSE(form->ArquivoGerado);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(form->CMD_GERA->isEnabled());
        EXPECT_TRUE(QDir(form->TXT_CAM->text()).entryList(QDir::Files).isEmpty()) << resposta;
    }
    // The loaders' results stay on the form after the failure: the DF state, the COFINS rate and
    // the CST of list 1, type 1.
    EXPECT_EQ(form->Geracao().UfFilial, u"DF"_s);
    EXPECT_DOUBLE_EQ(form->Geracao().AliquotaCofins, 7.6);
    EXPECT_EQ(form->Geracao().CstPisCofins[1][1], 4);
    EXPECT_TRUE(form->CaminhoArquivo.endsWith(u".txt"_s));
    // The loaders and the first writers ran in the file's order, up to the product writer.
    const QString log = QString::fromUtf8(textoLogs());
    // Fragments of the queries that the loaders and the first writers send, in the order in which
    // the file is built.
    const QStringList marcas = {u"GLB_CID CID INNER JOIN PRC_FILIAL"_s, u"GLB_IMPOSTOS"_s, u"LISTA_PROD_CST_PIS_COFINS"_s,
                                u"From PRC_FILIAL Where CD_FILIAL IN (1)"_s, u"V_EST_NF_ENT"_s, u"FROM RC_CLI"_s,
                                u"FROM PG_FORN"_s};
    // Each mark must be found at or after the previous mark's position, so the log shows these
    // queries in this order.
    qsizetype desde = 0;
    for (const QString& m : marcas) {
        const qsizetype p = log.indexOf(m, desde, Qt::CaseInsensitive);
        EXPECT_GE(p, 0) << m.toStdString();
        desde = std::max(desde, p);
    }
    // The product selection ran (it reads all the coupon items, sold and cancelled).
    EXPECT_TRUE(log.contains(u"V_PDV_VD_IT_TODOS"_s));
    // The units writer, next after the products, did not run.
    EXPECT_FALSE(log.contains(u"FROM EST_PROD_UN_MED"_s, Qt::CaseInsensitive));
}

// The server ends the run's sessions in the middle of the run, or restarts:
// the run ends after its error dialog (no file, no success message) instead
// of writing what it read before; the next run finds working connections and
// writes its file.
TEST_P(SessaoFiscal, ConnectionDroppedMidRunEndsItAndTheNextRunWorks)
{
    // Only a PostgreSQL server has sessions to end, so the other engines skip.
    if (GetParam() != teste::MotorTeste::PostgreSQL)
        GTEST_SKIP() << "a server's sessions to end";
    // The entry in the INI file, which the connection is opened again from.
    const QString ini = EstadoDoCore().ArquivoIni;
    // The connection details come from the KADREL_PG_ environment variables. They are written to
    // the Banco de Dados section, from which ConectaBanco opens the connection again.
    const QList<QPair<QString, QString>> entrada = {{u"Nome"_s, u"POSTGRESQL"_s},
                                                    {u"Servidor"_s, qEnvironmentVariable("KADREL_PG_HOST")},
                                                    {u"Arquivo Dados"_s, qEnvironmentVariable("KADREL_PG_DSN")},
                                                    {u"User Name"_s, qEnvironmentVariable("KADREL_PG_USER")},
                                                    {u"Password"_s, qEnvironmentVariable("KADREL_PG_PASSWORD")},
                                                    {u"Conexao"_s, u"0"_s},
                                                    {u"Security"_s, u"0"_s}};
    for (const auto& [chave, valor] : entrada)
        GravaPerfilPrivado(u"Banco de Dados"_s, chave, valor, ini);
    EstadoDoCore().TipoBanco.clear();
    ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
    const EncerramentoSimulado fim;
    const auto terminaSessoes = [] {
        // A separate connection opened with the same parameters ends every other session of the
        // database, the shared one included, while its own session survives.
        ado::Conexao outra;
        outra.AbreComo(EstadoDoCore().ConexaoBanco->abertura());
        outra.Execute(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                      " AND pid <> pg_backend_pid()"_s);
        outra.Close();
    };
    // pg_ctl of scripts/pg-server's server, as its owner; back up when it returns.
    const auto reiniciaServidor = [] {
        // pg_ctl restarts the server in fast mode, with KADREL_PG_COMO's text put before it, and
        // waits with -w until the server is back. Exit code 0 is required.
        const QString comando = qEnvironmentVariable("KADREL_PG_COMO")
            + u" \"$KADREL_PG_CTL\" -D \"$KADREL_PG_DATA\""
              " -l \"$KADREL_PG_LOG\" -m fast -w restart"_s;
        EXPECT_EQ(QProcess::execute(u"sh"_s, {u"-c"_s, comando + u" >/dev/null"_s}), 0);
    };
    const struct {
        const char* nome;
        bool reinicia;
        std::function<void()> derruba;
    } casos[] = {{"sessions ended", false, terminaSessoes}, {"server restarted", true, reiniciaServidor}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The restart case needs KADREL_PG_CTL; without it the case is recorded as a failure and
        // passed over.
        if (caso.reinicia && qEnvironmentVariable("KADREL_PG_CTL").isEmpty()) {
            ADD_FAILURE() << "scripts/pg-server's KADREL_PG_CTL not set";
            continue;
        }
        // Every reading of the display's pace a tick of its own: the bar shows each
        // row, as on a run long enough for its ticks, whatever this machine's speed.
        qint64 leituras = 0;
        // Each reading returns one Intervalo more than the last, so every row update reaches the
        // bar and its valueChanged signal.
        progresso::DefineRelogio([&leituras] { return leituras++ * progresso::Intervalo; });
        // The default clock is restored when the case ends.
        const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
        bool derrubada = false;
        // The connection is dropped once, on the bar's first positive value, in the middle of the
        // run.
        const QMetaObject::Connection ligacao = QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged,
                                                                 form.get(), [&](int valor) {
                                                                     if (derrubada || valor <= 0)
                                                                         return;
                                                                     derrubada = true;
                                                                     caso.derruba();
                                                                 });
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        form->ClicaGerar();
        // The link is cut before the second run, which must work, so that run is not dropped.
        QObject::disconnect(ligacao);
        EXPECT_TRUE(derrubada);
        // The dropped connection shows the system error form, and no success box follows the
        // confirmation.
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
        EXPECT_EQ(dialogos.Caixas().size(), 1); // the confirmation only
        EXPECT_FALSE(form->ArquivoGerado);
        // The failed run leaves no file under any name, hidden work files included.
        EXPECT_TRUE(QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        // The next run connects again and must show no error form.
        form->ClicaGerar();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(form->ArquivoGerado);
        // Exactly one file is left, and it is removed so the next case starts from an empty
        // folder.
        EXPECT_EQ(QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        for (const QString& f : QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(form->TXT_CAM->text()).filePath(f));
    }
}
