/*
 * Checks the product block writer on SQLite. A fixture adds tax-code and nature slots; one test
 * compares a full run with a golden file, and a table of cases checks each run's record types and
 * chosen fields. Loop tests rebuild the fixture with TearDown and SetUp for every case, then check
 * error stops, nature codes that are not whole numbers, and a period with no movement.
 */
#include "produtos_notas_fixture.h"

#include "fiscal_export/registros_produtos.h"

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

class Produtos : public TesteProdutosNotas {
protected:
    void SetUp() override
    {
        TesteProdutosNotas::SetUp();
        if (IsSkipped())
            return;
        // The cases read these slots back: a coupon item of list 1 writes CST 1 and nature 101,
        // one of list 2 writes CST 6 and no nature, and the entry block writes 50.
        form->Geracao().CstPisCofins[0][0] = 50;
        form->Geracao().CstPisCofins[1][1] = 1;
        form->Geracao().NaturezaReceita[1][1] = u"0101"_s;
        form->Geracao().CstPisCofins[2][1] = 6;
    }
    // Only the product writer runs, through roda, so erro and the file bytes are set for the
    // assertions.
    QByteArray gera() { return roda([this] { form->Gera0100_Produtos(); }); }
};

TEST_P(Produtos, BlocksOfEveryMovingRowKindWithUnitsMatchGolden)
{
    cupom(1, 0);
    itemCupom(1, 1);
    itemCupom(1, 2, {{u"CD_PROD"_s, u"103"_s}, {u"CD_TRIB_FC"_s, u"'000'"_s}, {u"TX_ICMS_IT"_s, u"17"_s}, {u"LISTA_PROD"_s, u"2"_s}});
    itemCupom(1, 3, {{u"CD_PROD"_s, u"104"_s}});   // no branch data at branch 1: no block
    cupom(2, 2);
    itemCupom(2, 1, {{u"CD_PROD"_s, u"102"_s}, {u"CD_TRIB_FC"_s, u"'000'"_s}, {u"TX_ICMS_IT"_s, u"0"_s}});
    cupom(3, 0, u"'2025-04-02'"_s);   // outside the period
    itemCupom(3, 1, {{u"CD_TRIB_FC"_s, u"'040'"_s}});
    notaEntrada(1);
    itemEntrada(1, 1, {{u"ALIQ_ICMS"_s, u"12"_s}});
    notaSaida(1);   // the same row as the coupon item of 103: one block
    itemSaida(1, 1, {{u"ALIQ_ICMS"_s, u"17"_s}, {u"LISTA_PROD"_s, u"2"_s}});
    form->CHK_UNIDADE->setChecked(true);

    const QByteArray arquivo = gera();
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(form->LBL_INF->text(), u"Exportando produtos..."_s);
    // Four blocks: coupon 101 ('060', 18), coupon 103 ('000', 17), which the exit item shares,
    // coupon 2's 102 ('000', 0) and entry 101 ('000', 12); coupon 3 falls outside the period.
    EXPECT_EQ(form->ProgressBar1->maximum(), 4);
    EXPECT_EQ(form->ProgressBar1->value(), 4);
    if (GetParam() == MotorTeste::SQLite)   // the union's order is the engine's
        comparaGolden(u"produtos.txt"_s, arquivo);
    EXPECT_EQ(tipos(arquivo).count(u"0100"_s), 4);
    EXPECT_EQ(tipos(arquivo).count(u"0140"_s), 4);
}

struct CasoProduto {
    const char* nome;
    // Fills the rows of one case on the fixture's fresh database.
    std::function<void(TesteProdutosNotas&)> prepara;
    // fixaUn drives CHK_UN and unidades CHK_UNIDADE; tiposEsperados is the whole list of record
    // types of the file.
    bool fixaUn;
    bool unidades;
    QStringList tiposEsperados;
    // record type, field, the values of that field in file order
    QList<std::tuple<QString, int, QStringList>> esperados;
};

void cupomCom(TesteProdutosNotas& t, int cd, const QList<Colunas>& itens)
{
    t.cupom(cd, 0);
    int n = 0;
    // Items are numbered from 1 in list order; an empty Colunas gives a default item.
    for (const Colunas& c : itens)
        t.itemCupom(cd, ++n, c);
}

void entrada(TesteProdutosNotas& t, const Colunas& item)
{
    t.notaEntrada(1);
    // Invoice 1 with one item, on the entry defaults apart from the given columns.
    t.itemEntrada(1, 1, item);
}

// The records of one block when units are not written.
const QStringList bloco = {u"0100"_s, u"0110"_s, u"0140"_s};

const CasoProduto casosProduto[] = {
    {"SoldAndBoughtGivesExitAndEntryBlocks",
     [](TesteProdutosNotas& t) {
         // The entry item has the coupon item's rate and tax code, yet the run writes one exit and
         // one entry block.
         cupomCom(t, 1, {{}});
         entrada(t, {{u"ALIQ_ICMS"_s, u"18"_s}, {u"CD_TRIB_FC"_s, u"'060'"_s}});
     },
     false, false, bloco + bloco,
     {{u"0110"_s, 2, {u"50"_s, u""_s}}, {u"0110"_s, 15, {u""_s, u"1"_s}}, {u"0110"_s, 17, {u"0"_s, u"101"_s}}}},
    {"TwoRatesGiveTwoBlocks",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{}, {{u"TX_ICMS_IT"_s, u"12"_s}}}); },
     false, false, bloco + bloco, {{u"0100"_s, 19, {u"12"_s, u"18"_s}}}},
    {"TwoTaxCodesGiveTwoBlocks",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{}, {{u"CD_TRIB_FC"_s, u"'040'"_s}}}); },
     false, false, bloco + bloco, {{u"0100"_s, 18, {u"040"_s, u"060"_s}}}},
    {"StockZeroOrNegativeGivesZeroQuantityAndTotal",
     [](TesteProdutosNotas& t) {
         // Stock times cost: 101 has 40 × 2.45 = 98; 102 has stock 0 and 103 stock −2, both
         // written with quantity and total 0.
         cupomCom(t, 1, {{{u"CD_PROD"_s, u"102"_s}}, {{u"CD_PROD"_s, u"103"_s}}, {}});
     },
     false, false, bloco + bloco + bloco,
     {{u"0140"_s, 2, {u"40"_s, u"0"_s, u"0"_s}}, {u"0140"_s, 3, {u"2,45"_s, u"1,2"_s, u"31,9"_s}},
      {u"0140"_s, 4, {u"98"_s, u"0"_s, u"0"_s}}}},
    {"MerchandiseLineCodeOrTenDescription",
     [](TesteProdutosNotas& t) {
         cupomCom(t, 1, {{}, {{u"CD_PROD"_s, u"102"_s}}, {{u"CD_PROD"_s, u"103"_s}}});
     },
     false, false, bloco + bloco + bloco, {{u"0100"_s, 14, {u"1"_s, u"0"_s, u""_s}}}},
    {"FixedUnitWritesUnAndNoUnits",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{{u"CD_PROD"_s, u"102"_s}}}); },
     true, false, bloco, {{u"0100"_s, 9, {u"UN"_s}}, {u"0100"_s, 10, {u"N"_s}}}},
    {"UnitsBetween0110And0140WithSalesFactor",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{{u"CD_PROD"_s, u"102"_s}}}); },
     false, true, {u"0100"_s, u"0110"_s, u"0120"_s, u"0140"_s},
     {{u"0100"_s, 9, {u"CX"_s}}, {u"0100"_s, 10, {u"S"_s}}, {u"0120"_s, 1, {u"CX"_s}}, {u"0120"_s, 2, {u"1"_s}}}},
    {"PurchaseUnitsTakePurchaseFactor",
     [](TesteProdutosNotas& t) { entrada(t, {{u"CD_PROD"_s, u"102"_s}}); },
     false, true, {u"0100"_s, u"0110"_s, u"0120"_s, u"0140"_s}, {{u"0120"_s, 2, {u"24"_s}}}},
    {"ProductWithoutBranchDataGetsNoBlock",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{{u"CD_PROD"_s, u"104"_s}}}); }, false, false, {}, {}},
    {"ListOutsideSlotsGivesEmptyCstAndZeroNature",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{{u"LISTA_PROD"_s, u"NULL"_s}}, {{u"LISTA_PROD"_s, u"5"_s}, {u"TX_ICMS_IT"_s, u"7"_s}}}); },
     false, false, bloco + bloco,
     {{u"0110"_s, 2, {u""_s, u""_s}}, {u"0110"_s, 15, {u""_s, u""_s}}, {u"0110"_s, 17, {u"0"_s, u"0"_s}}}},
    {"SlotWithoutNatureWritesEmpty",
     [](TesteProdutosNotas& t) { cupomCom(t, 1, {{{u"LISTA_PROD"_s, u"2"_s}}}); },
     false, false, bloco, {{u"0110"_s, 15, {u"6"_s}}, {u"0110"_s, 17, {QString()}}}},
};

} // namespace

// The engine comes from the fixture; the cases run in a loop on each engine.
TEST_P(Produtos, EdgeCases)
{
    for (const CasoProduto& caso : casosProduto) {
        SCOPED_TRACE(caso.nome);
        // A fresh database and form per case, so no rows or file of an earlier case reach this
        // one.
        TearDown();
        SetUp();
        caso.prepara(*this);
        // The options are set after the rows and before the run, on the form that this SetUp made.
        form->CHK_UN->setChecked(caso.fixaUn);
        form->CHK_UNIDADE->setChecked(caso.unidades);
        const QByteArray arquivo = gera();
        EXPECT_EQ(erro, 0);
        EXPECT_EQ(tipos(arquivo), caso.tiposEsperados);
        for (const auto& [tipo, numero, valores] : caso.esperados) {
            QStringList obtidos = camposDe(arquivo, tipo, numero);
            if (GetParam() == MotorTeste::PostgreSQL) {   // the union's order is the engine's
                obtidos.sort();
                QStringList ordenados = valores;
                ordenados.sort();
                EXPECT_EQ(obtidos, ordenados) << tipo.toStdString() << " " << numero;
            } else {
                EXPECT_EQ(obtidos, valores) << tipo.toStdString() << " " << numero;
            }
        }
    }
}

TEST_P(Produtos, MissingValuesStopTheWriter)
{
    const struct {
        const char* nome;
        const char* comando;
        int erro;
    } casos[] = {
        {"NullDescription", "UPDATE EST_PROD SET DS_PROD = NULL WHERE CD_PROD = 101", 94},
        {"NullCost", "UPDATE EST_PROD_CPL SET VLR_CONS = NULL WHERE CD_PROD = 101", 94},
        {"NullProductType", "UPDATE EST_PROD_CPL SET TP_PROD = NULL WHERE CD_PROD = 101", 94},
        {"NullStartDate", "UPDATE PRC_FILIAL SET DT_INI_SISTEMA = NULL WHERE CD_FILIAL = 1", 94},
        {"NullTaxCode", "UPDATE PDV_VD_IT SET CD_TRIB_FC = NULL", 94},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        // The coupon is inserted before the UPDATE, so the NullTaxCode case has a coupon item to
        // change.
        cupom(1, 0);
        itemCupom(1, 1);
        executa({QString::fromLatin1(caso.comando)});
        const QByteArray arquivo = gera();
        EXPECT_EQ(erro, caso.erro);
        // After a stop, the file holds no 0140 record.
        EXPECT_FALSE(tipos(arquivo).contains(u"0140"_s));
    }
}

TEST_P(Produtos, NatureThatIsNotAWholeNumberIsWrittenEmptyAndTheRunGoesOn)
{
    const struct {
        QString natureza, campo;
    } casos[] = {{u"A1"_s, {}}, {u"1O1"_s, {}}, {u"40000"_s, {}}, {u" "_s, {}}, {u"0101"_s, u"101"_s}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.natureza.toStdString());
        TearDown();
        SetUp();
        cupom(1, 0);
        itemCupom(1, 1);
        // Slot [1][1] is the one the default coupon item (list 1) uses.
        form->Geracao().NaturezaReceita[1][1] = caso.natureza;
        const QByteArray arquivo = gera();
        EXPECT_EQ(erro, 0);
        EXPECT_EQ(tipos(arquivo), (QStringList{u"0100"_s, u"0110"_s, u"0140"_s}));
        EXPECT_EQ(camposDe(arquivo, u"0110"_s, 17), QStringList{caso.campo});
    }
}

TEST_P(Produtos, NoMovementWritesNothing)
{
    // The maximum is preset to show that a run with no movement leaves the progress bar as it was.
    form->ProgressBar1->setMaximum(7);
    EXPECT_TRUE(gera().isEmpty());
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 7);
}

// This file's product cases run only on SQLite.
INSTANTIATE_TEST_SUITE_P(SQLite, Produtos, ::testing::Values(MotorTeste::SQLite), NomeMotor);
