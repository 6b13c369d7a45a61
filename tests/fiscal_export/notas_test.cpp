/*
 * Tests the inbound writer (records 1000, 1020 and 1030) and the outbound writer (2000, 2020 and
 * 2030), against golden files and field by field. The Notas fixture links natures 1.102 and 5.102
 * to accumulators 15 and 20 and fills the run's CST and revenue-nature tables. entradas() and
 * saidas() run one writer through roda and return its result. Table-driven tests rebuild the
 * fixture with TearDown and SetUp before each case, so no rows carry over between cases.
 */
#include "produtos_notas_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace kadrel::teste;
using namespace Qt::StringLiterals;

namespace {

class Notas : public TesteProdutosNotas {
protected:
    void SetUp() override
    {
        TesteProdutosNotas::SetUp();
        if (IsSkipped())
            return;
        // An invoice whose CFOP has no link to an accumulator ends with AcumuladorAtual at 0,
        // which InboundInvoicesMatchGolden relies on for invoice 2's 1.403.
        executa({
            u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES"
            u" (1, '1.102', 'COMPRA PARA COMERCIALIZACAO', 0), (2, '5.102', 'VENDA DE MERCADORIA', 1)"_s,
            u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
            u" VALUES (15, 'COMPRAS', 0, 0, 0), (20, 'VENDAS', 0, 0, 0)"_s,
            u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (15, 1), (20, 2)"_s,
        });
        // The first index is the product-list slot and the second is 0 for inbound and 1 for
        // outbound. An inbound item of list 1 gets CST 70 and one of list 0 gets 50. An outbound
        // item of list 0 gets CST 1 with nature 0101, written as 101, and one of list 1 gets CST 4
        // with no nature, so the field is written empty.
        form->Geracao().CstPisCofins[0][0] = 50;
        form->Geracao().CstPisCofins[1][0] = 70;
        form->Geracao().CstPisCofins[0][1] = 1;
        form->Geracao().NaturezaReceita[0][1] = u"0101"_s;
        form->Geracao().CstPisCofins[1][1] = 4;
    }
    QByteArray entradas() { return roda([this] { form->Gera1000_NotasFiscais_Entradas(); }); }
    QByteArray saidas() { return roda([this] { form->Gera2000_NotasFiscais_Saidas(); }); }
};

TEST_P(Notas, InboundInvoicesMatchGolden)
{
    // Invoice 1: a batch item (two batches), an item with IPI, the consumer
    // price, an authorisation, the branch's own issue and a Null observation line.
    notaEntrada(1, {{u"VLR_FRETE"_s, u"12.50"_s}, {u"OBS1"_s, u"'A'"_s}, {u"OBS2"_s, u"NULL"_s}, {u"OBS3"_s, u"'B'"_s},
                    {u"VLR_BASE_ICMS_SUBS"_s, u"30"_s}});
    // Tax code 020 on item 1 is what makes the GO branch fill the substitution totals of record
    // 1020.
    itemEntrada(1, 1, {{u"CD_TRIB_FC"_s, u"'020'"_s}});
    itemEntrada(1, 2, {{u"CD_PROD"_s, u"102"_s}, {u"PERC_IPI"_s, u"10"_s}, {u"QT_IT"_s, u"3"_s}, {u"VLR_IT"_s, u"1.15"_s},
                       {u"VLR_TOT_IT"_s, u"3.45"_s}, {u"LISTA_PROD"_s, u"1"_s}, {u"UN"_s, u"'UN'"_s}});
    // Product 101's quantity is split over two batches (6 and 4), and the second batch has no
    // manufacture date. The other rows give the offer price, the authorisation number and the
    // branch's own-issue row.
    executa({
        u"INSERT INTO EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_LOTE, DT_VALID, DT_FABR) VALUES"
        u" (1, 1, 71, '2026-08-31', '2024-09-01'), (1, 1, 72, '2027-01-31', NULL)"_s,
        u"INSERT INTO EST_NF_ENT_IT_EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_NF, CD_PROD, CD_LOTE, QTDE_PROD) VALUES"
        u" (1, 1, 1, 101, 71, 6), (1, 1, 1, 101, 72, 4)"_s,
        u"INSERT INTO EST_PROD_PRECO (CD_EMP, CD_FILIAL, CD_PROD, VLR_OFERTA) VALUES (1, 1, 101, 4.99)"_s,
        u"INSERT INTO EST_NF_ENT_NFE (CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES (1, 1, 1, '5325-0311-2223')"_s,
        u"INSERT INTO EST_NF_ENT_EF_NF_CTR_NF (CD_EMP, CD_FILIAL, CD_NF_ENT) VALUES (1, 1, 1)"_s,
    });
    // Invoice 2: another supplier without municipal registration, a CFOP
    // without accumulator, exempt, and no product list on its row.
    notaEntrada(2, {{u"NR_NF"_s, u"2002"_s}, {u"CD_FORN"_s, u"8"_s}, {u"CFOP"_s, u"'1.403'"_s},
                    {u"INSC_EST"_s, u"'ISENTO'"_s}, {u"DT_ENT"_s, u"'2025-03-31'"_s}});
    // A NULL list makes the item reuse the slot of the previous invoice, as
    // InboundListKeptFromPreviousInvoice shows.
    itemEntrada(2, 1, {{u"LISTA_PROD"_s, u"NULL"_s}, {u"CD_PROD"_s, u"103"_s}});
    // Outside the period, another branch, another company.
    notaEntrada(3, {{u"NR_NF"_s, u"3003"_s}, {u"DT_ENT"_s, u"'2025-04-01'"_s}});
    itemEntrada(3, 1);
    notaEntrada(4, {{u"NR_NF"_s, u"4004"_s}, {u"CD_FILIAL"_s, u"2"_s}});
    itemEntrada(4, 1, {{u"CD_FILIAL"_s, u"2"_s}});
    // GO, in upper case, is the UF under which a 020 item fills 1020's substitution totals.
    form->Geracao().UfFilial = u"GO"_s;

    const QByteArray arquivo = entradas();
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(form->LBL_INF->text(), u"Exportando notas fiscais..."_s);
    EXPECT_EQ(form->ProgressBar1->maximum(), 4);
    EXPECT_EQ(form->Geracao().AcumuladorAtual, 0); // the last invoice's CFOP has none
    comparaGolden(u"entradas.txt"_s, arquivo);
}

TEST_P(Notas, OutboundInvoicesMatchGolden)
{
    notaSaida(1);
    itemSaida(1, 1, {{u"PERC_IPI"_s, u"5"_s}});
    itemSaida(1, 2, {{u"CD_PROD"_s, u"101"_s}, {u"QT_IT"_s, u"2"_s}, {u"VLR_IT"_s, u"3.30"_s}, {u"VLR_TOT_IT"_s, u"6.60"_s},
                     {u"VLR_DESC_IT"_s, u"0.40"_s}, {u"CD_TRIB_FC"_s, u"'060'"_s}, {u"VLR_BASE_SUBS"_s, u"6.60"_s},
                     {u"VLR_ICMS_SUBS"_s, u"1.19"_s}});
    executa({u"INSERT INTO EST_NF_SAI_NFE (CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES (1, 1, '353250001234')"_s});
    // Covers a coupon; its row has no product list; blank lines and registration.
    notaSaida(2, {{u"NF_NF"_s, u"5002"_s}, {u"CD_CLI"_s, u"31"_s}, {u"VLR_FRETE"_s, u"0"_s}, {u"OBS1"_s, u"'CUPOM 77'"_s},
                  {u"OBS2"_s, u"NULL"_s}, {u"OBS3"_s, u"NULL"_s}, {u"OBS4"_s, u"NULL"_s}, {u"INSC_MUNI"_s, u"NULL"_s},
                  {u"INSC_EST"_s, u"'0712345600199'"_s}, {u"CD_NT_OP_FC"_s, u"'5.929'"_s}, {u"UF"_s, u"'GO'"_s}});
    itemSaida(2, 1, {{u"LISTA_PROD"_s, u"7"_s}});
    executa({u"INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES (1, 1, 2, 77)"_s});
    notaSaida(3, {{u"NF_NF"_s, u"5003"_s}, {u"DT_EMI_NF"_s, u"'2025-02-28'"_s}});
    itemSaida(3, 1);

    const QByteArray arquivo = saidas();
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 3);
    comparaGolden(u"saidas.txt"_s, arquivo);
}

// saida picks the writer, and fixaUn ticks CHK_UN. tiposEsperados lists the record type of every
// line in order. Each tuple in esperados gives a type, a field number and that field's values over
// every line of that type, in order. erro is the expected error code, where 0 means none.
struct CasoNota {
    const char* nome;
    bool saida;
    std::function<void(TesteProdutosNotas&)> prepara;
    bool fixaUn;
    QString uf;
    QStringList tiposEsperados;
    QList<std::tuple<QString, int, QStringList>> esperados;
    int erro = 0;
};

// Each invoice writes its header and totals records, then one item record per item.
const QStringList e1 = {u"1000"_s, u"1020"_s};
const QStringList s1 = {u"2000"_s, u"2020"_s};
const QString i1 = u"1030"_s;
const QString i2 = u"2030"_s;

// Items are numbered from 1 in list order, and an empty Colunas keeps the fixture's default
// columns.
void entrada(TesteProdutosNotas& t, int cd, const Colunas& nota, const QList<Colunas>& itens)
{
    t.notaEntrada(cd, nota);
    int n = 0;
    for (const Colunas& c : itens)
        t.itemEntrada(cd, ++n, c);
}

void saida(TesteProdutosNotas& t, int cd, const Colunas& nota, const QList<Colunas>& itens)
{
    t.notaSaida(cd, nota);
    int n = 0;
    for (const Colunas& c : itens)
        t.itemSaida(cd, ++n, c);
}

// Inbound invoices number themselves in NR_NF and outbound invoices in NF_NF, so each helper sets
// its own column.
const Colunas nr(const char* numero) { return {{u"NR_NF"_s, QString::fromLatin1(numero)}}; }
const Colunas nf(const char* numero) { return {{u"NF_NF"_s, QString::fromLatin1(numero)}}; }

// Without a batch, fields 46 to 48 are empty, field 49 is 01/01/2000 and field 56 is CX. GO with
// code 020 fills 1020's fields 12 and 13 with 50 and 9, while lower-case go or another code leaves
// them empty. Inbound authorisation '0' empties fields 53 and 78. IPI 0 empties 1020's field 8 and
// 1030's fields 4 and 5.
const CasoNota casosNota[] = {
    {"InboundNoInvoiceWritesNothing", false, [](TesteProdutosNotas&) {}, false, u"DF"_s, {}, {}},
    {"InboundThreeItems", false, [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{}, {}, {}}); }, false, u"DF"_s,
     e1 + QStringList{i1, i1, i1}, {{i1, 1, {u"101"_s, u"101"_s, u"101"_s}}}},
    {"InboundItemWithoutBatch", false, [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{}}); }, false, u"DF"_s,
     e1 + QStringList{i1},
     {{i1, 46, {u""_s}}, {i1, 47, {u""_s}}, {i1, 48, {u""_s}}, {i1, 49, {u"01/01/2000"_s}}, {i1, 51, {u"0"_s}},
      {i1, 56, {u"CX"_s}}}},
    {"InboundSameNumberInARowIsTwoInvoices", false,
     [](TesteProdutosNotas& t) {
         entrada(t, 1, {}, {{}});
         // Invoice 2 keeps the default number but has another supplier and product, and it is
         // still written as a second invoice.
         entrada(t, 2, {{u"CD_FORN"_s, u"8"_s}}, {{{u"CD_PROD"_s, u"102"_s}}});
     },
     false, u"DF"_s, e1 + QStringList{i1} + e1 + QStringList{i1}, {{i1, 1, {u"101"_s, u"102"_s}}}},
    // Items stored out of order still gather under their own invoice.
    {"InboundItemsOfAnInvoiceStayTogether", false,
     [](TesteProdutosNotas& t) {
         // Invoice 2 is stored before invoice 1, and its second item only after invoice 1. The
         // file still lists 1001 before 2002, with each invoice's items together: 101, 101, 102,
         // 102.
         entrada(t, 2, nr("2002"), {{{u"CD_PROD"_s, u"102"_s}}});
         entrada(t, 1, {}, {{}, {}});
         t.itemEntrada(2, 2, {{u"CD_PROD"_s, u"102"_s}});
     },
     false, u"DF"_s, e1 + QStringList{i1, i1} + e1 + QStringList{i1, i1},
     {{u"1000"_s, 7, {u"1001"_s, u"2002"_s}}, {i1, 1, {u"101"_s, u"101"_s, u"102"_s, u"102"_s}}}},
    {"InboundSameNumberApartIsTwoInvoices", false,
     [](TesteProdutosNotas& t) {
         // Invoice 3 repeats invoice 1's number after 2002 came between them, so it becomes a
         // third invoice instead of joining the first.
         entrada(t, 1, {}, {{}});
         entrada(t, 2, nr("2002"), {{}});
         entrada(t, 3, {}, {{}});
     },
     false, u"DF"_s, e1 + QStringList{i1} + e1 + QStringList{i1} + e1 + QStringList{i1},
     {{u"1000"_s, 7, {u"1001"_s, u"2002"_s, u"1001"_s}}}},
    {"InboundFixedUnit", false, [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{}, {}}); }, true, u"DF"_s,
     e1 + QStringList{i1, i1}, {{i1, 56, {u"UN"_s, u"UN"_s}}}},
    {"InboundGoiasSubstitutionFillsTotals", false,
     [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{{u"CD_TRIB_FC"_s, u"'020'"_s}}}); }, false, u"GO"_s,
     e1 + QStringList{i1}, {{u"1020"_s, 12, {u"50"_s}}, {u"1020"_s, 13, {u"9"_s}}}},
    {"InboundGoiasLowerCaseLeavesTotalsEmpty", false,
     [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{{u"CD_TRIB_FC"_s, u"'020'"_s}}}); }, false, u"go"_s,
     e1 + QStringList{i1}, {{u"1020"_s, 12, {u""_s}}, {u"1020"_s, 13, {u""_s}}}},
    {"InboundGoiasOtherCodeLeavesTotalsEmpty", false,
     [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{}}); }, false, u"GO"_s, e1 + QStringList{i1},
     {{u"1020"_s, 12, {u""_s}}, {u"1020"_s, 13, {u""_s}}}},
    {"InboundZeroAuthorisationLeavesFieldsEmpty", false,
     [](TesteProdutosNotas& t) {
         entrada(t, 1, {}, {{}});
         // Authorisation '0' counts as no authorisation and leaves 1000's fields 53 and 78 empty.
         t.executa({u"INSERT INTO EST_NF_ENT_NFE (CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES (1, 1, 1, '0')"_s});
     },
     false, u"DF"_s, e1 + QStringList{i1}, {{u"1000"_s, 53, {u""_s}}, {u"1000"_s, 78, {u""_s}}}},
    {"InboundIpiZeroLeavesTotalsIpiEmpty", false, [](TesteProdutosNotas& t) { entrada(t, 1, {}, {{}}); }, false,
     u"DF"_s, e1 + QStringList{i1}, {{u"1020"_s, 8, {u""_s}}, {i1, 4, {u""_s}}, {i1, 5, {u""_s}}}},
    {"InboundObservationLines", false,
     [](TesteProdutosNotas& t) {
         // The NULL middle line becomes blanks and does not cut the field short, which gives "A  B
         // " in field 14.
         entrada(t, 1, {{u"OBS1"_s, u"'A'"_s}, {u"OBS2"_s, u"NULL"_s}, {u"OBS3"_s, u"'B'"_s}}, {{}});
     },
     false, u"DF"_s, e1 + QStringList{i1}, {{u"1000"_s, 14, {u"A  B    "_s}}}},
    {"InboundListKeptFromPreviousInvoice", false,
     [](TesteProdutosNotas& t) {
         // List 1 gives CST 70. Invoice 2's NULL list repeats it, and list 0 on invoice 3 gives
         // 50. All three keep accumulator 15.
         entrada(t, 1, {}, {{{u"LISTA_PROD"_s, u"1"_s}}});
         entrada(t, 2, nr("2002"), {{{u"LISTA_PROD"_s, u"NULL"_s}}});
         entrada(t, 3, nr("3003"), {{{u"LISTA_PROD"_s, u"0"_s}}});
     },
     false, u"DF"_s, e1 + QStringList{i1} + e1 + QStringList{i1} + e1 + QStringList{i1},
     {{u"1000"_s, 72, {u"70"_s, u"70"_s, u"50"_s}}, {u"1000"_s, 4, {u"15"_s, u"15"_s, u"15"_s}}}},
    {"InboundNullInvoiceValueStops", false,
     [](TesteProdutosNotas& t) {
         entrada(t, 1, {}, {{}});
         // A NULL invoice value ends the run with error 94, after invoice 1's three lines and
         // before any line of invoice 2.
         entrada(t, 2, {{u"NR_NF"_s, u"2002"_s}, {u"VLR_NF"_s, u"NULL"_s}}, {{}});
     },
     false, u"DF"_s, e1 + QStringList{i1}, {}, 94},
    {"OutboundNoInvoiceWritesNothing", true, [](TesteProdutosNotas&) {}, false, u"DF"_s, {}, {}},
    {"OutboundCouponLinkZeroesIcms", true,
     [](TesteProdutosNotas& t) {
         saida(t, 1, {}, {{}});
         // Linking invoice 2 to coupon 9 writes 0,00 in 2020's fields 2 to 4, while invoice 1
         // keeps base 75, rate 18 and ICMS 13,5, which is 18% of 75.
         saida(t, 2, nf("5002"), {{}});
         t.executa({u"INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES (1, 1, 2, 9)"_s});
     },
     false, u"DF"_s, s1 + QStringList{i2} + s1 + QStringList{i2},
     {{u"2020"_s, 2, {u"75"_s, u"0,00"_s}}, {u"2020"_s, 3, {u"18"_s, u"0,00"_s}}, {u"2020"_s, 4, {u"13,5"_s, u"0,00"_s}}}},
    {"OutboundTwoCouponsWriteEveryItemOnce", true,
     [](TesteProdutosNotas& t) {
         saida(t, 1, {}, {{}, {{u"CD_PROD"_s, u"101"_s}}});
         // With two coupons on one invoice, each of its two items is still written once, giving
         // two 2030 lines and not four.
         t.executa({u"INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES (1, 1, 1, 9), (1, 1, 1, 10)"_s});
     },
     false, u"DF"_s, s1 + QStringList{i2, i2}, {{u"2020"_s, 2, {u"0,00"_s}}}},
    {"OutboundNatureWithLeadingZero", true, [](TesteProdutosNotas& t) { saida(t, 1, {}, {{}}); }, false, u"DF"_s,
     s1 + QStringList{i2}, {{u"2000"_s, 51, {u"1"_s}}, {u"2000"_s, 52, {u"101"_s}}}},
    {"OutboundSlotWithoutNatureWritesEmpty", true,
     [](TesteProdutosNotas& t) { saida(t, 1, {}, {{{u"LISTA_PROD"_s, u"1"_s}}}); }, false, u"DF"_s,
     s1 + QStringList{i2}, {{u"2000"_s, 51, {u"4"_s}}, {u"2000"_s, 52, {QString()}}}},
    {"OutboundListOutsideRepeatsPrevious", true,
     [](TesteProdutosNotas& t) {
         // List 9 has no slot, so invoice 1 writes CST 0 and nature 0. Invoice 2's default list 0
         // writes 1 and 101, invoice 3's NULL list repeats them, and every invoice has accumulator
         // 20.
         saida(t, 1, {}, {{{u"LISTA_PROD"_s, u"9"_s}}});
         saida(t, 2, nf("5002"), {{}});
         saida(t, 3, nf("5003"), {{{u"LISTA_PROD"_s, u"NULL"_s}}});
     },
     false, u"DF"_s, s1 + QStringList{i2} + s1 + QStringList{i2} + s1 + QStringList{i2},
     {{u"2000"_s, 51, {u"0"_s, u"1"_s, u"1"_s}}, {u"2000"_s, 52, {u"0"_s, u"101"_s, u"101"_s}},
      {u"2000"_s, 3, {u"20"_s, u"20"_s, u"20"_s}}}},
    {"OutboundSameNumberInARowIsTwoInvoices", true,
     [](TesteProdutosNotas& t) {
         saida(t, 1, {}, {{}});
         // This repeats the number with client 31. The two item lines show 103, the default
         // outbound product, and then 101.
         saida(t, 2, {{u"CD_CLI"_s, u"31"_s}}, {{{u"CD_PROD"_s, u"101"_s}}});
     },
     false, u"DF"_s, s1 + QStringList{i2} + s1 + QStringList{i2}, {{i2, 1, {u"103"_s, u"101"_s}}}},
    {"OutboundWithoutMunicipalRegistrationWritesEmpty", true,
     [](TesteProdutosNotas& t) { saida(t, 1, {{u"INSC_MUNI"_s, u"NULL"_s}}, {{}}); }, false, u"DF"_s,
     s1 + QStringList{i2}, {{u"2000"_s, 43, {QString()}}}},
    {"OutboundNullValueStops", true,
     [](TesteProdutosNotas& t) { saida(t, 1, {}, {{{u"VLR_IT"_s, u"NULL"_s}}}); }, false, u"DF"_s, s1, {}, 94},
};

} // namespace

TEST_P(Notas, EdgeCases)
{
    for (const CasoNota& caso : casosNota) {
        SCOPED_TRACE(caso.nome);
        // Resetting the fixture per case clears the rows that the previous case inserted.
        TearDown();
        SetUp();
        caso.prepara(*this);
        form->CHK_UN->setChecked(caso.fixaUn);
        form->Geracao().UfFilial = caso.uf;
        // With 99 preset, a case that writes nothing must leave the progress bar's maximum
        // untouched, which is checked below.
        form->ProgressBar1->setMaximum(99);
        const QByteArray arquivo = caso.saida ? saidas() : entradas();
        EXPECT_EQ(erro, caso.erro);
        EXPECT_EQ(tipos(arquivo), caso.tiposEsperados);
        if (caso.tiposEsperados.isEmpty()) {
            EXPECT_EQ(form->ProgressBar1->maximum(), 99);
        }
        // camposDe returns field numero of every line of tipo, in file order.
        for (const auto& [tipo, numero, valores] : caso.esperados)
            EXPECT_EQ(camposDe(arquivo, tipo, numero), valores) << tipo.toStdString() << " " << numero;
    }
}

TEST_P(Notas, NatureThatIsNotAWholeNumberIsWrittenEmptyAndTheRunGoesOn)
{
    // "1O1" holds a letter, "40000" is too large, and "" and "-5" are no valid nature either. Each
    // must leave field 52 empty with error 0, and the item line must still be written.
    for (const QString& natureza : {u"1O1"_s, u"40000"_s, u""_s, u"-5"_s}) {
        SCOPED_TRACE(natureza.toStdString());
        TearDown();
        SetUp();
        saida(*this, 1, {}, {{}});
        // This replaces the outbound list-0 nature set in SetUp, which is the slot the default
        // item uses.
        form->Geracao().NaturezaReceita[0][1] = natureza;
        const QByteArray arquivo = saidas();
        EXPECT_EQ(erro, 0);
        EXPECT_EQ(camposDe(arquivo, u"2000"_s, 52), QStringList{QString()});
        EXPECT_EQ(camposDe(arquivo, u"2030"_s, 1).size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, Notas, ::testing::Values(MotorTeste::SQLite), NomeMotor);
// ProdutosENotas is only instantiated here, on SQLite like Notas.
INSTANTIATE_TEST_SUITE_P(SQLite, ProdutosENotas, ::testing::Values(MotorTeste::SQLite), NomeMotor);
