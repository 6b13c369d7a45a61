// One run of the product and invoice writers, on whichever engine the test
// program instantiates it with: the same file on SQLite and PostgreSQL.
#include "produtos_notas_fixture.h"

#include <QCheckBox>

using namespace kadrel;
using namespace kadrel::teste;
using namespace Qt::StringLiterals;

TEST_P(ProdutosENotas, WritesTheSameBlocksOnEveryEngine)
{
    executa({
        u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '1.102', 'COMPRA', 0)"_s,
        u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
        u" VALUES (15, 'COMPRAS', 0, 0, 0)"_s,
        u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (15, 1)"_s,
        u"INSERT INTO EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_LOTE, DT_VALID, DT_FABR) VALUES (1, 1, 71, '2026-08-31', NULL)"_s,
        u"INSERT INTO EST_NF_ENT_IT_EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_NF, CD_PROD, CD_LOTE, QTDE_PROD) VALUES"
        u" (1, 1, 1, 104, 71, 10)"_s,
        u"INSERT INTO EST_PROD_PRECO (CD_EMP, CD_FILIAL, CD_PROD, VLR_OFERTA) VALUES (1, 1, 104, 4.99)"_s,
        u"INSERT INTO EST_NF_ENT_NFE (CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES (1, 1, 1, '5325-0311')"_s,
        u"INSERT INTO EST_NF_SAI_NFE (CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES (1, 1, '0')"_s,
        u"INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES (1, 1, 1, 9)"_s,
    });
    // The product bought has no data at the branch: one product block, so that
    // the union's order (the engine's) does not matter.
    notaEntrada(1, {{u"OBS2"_s, u"NULL"_s}, {u"INSC_EST"_s, u"'ISENTO'"_s}});
    itemEntrada(1, 1, {{u"PERC_IPI"_s, u"10"_s}, {u"CD_PROD"_s, u"104"_s}});
    notaSaida(1, {{u"OBS3"_s, u"NULL"_s}});
    itemSaida(1, 1, {{u"CD_PROD"_s, u"101"_s}, {u"QT_IT"_s, u"2"_s}, {u"VLR_IT"_s, u"3.30"_s}, {u"VLR_TOT_IT"_s, u"6.60"_s}});
    form->Geracao().CstPisCofins[0][0] = 50;
    form->Geracao().CstPisCofins[0][1] = 1;
    form->Geracao().NaturezaReceita[0][1] = u"0101"_s;
    form->CHK_UNIDADE->setChecked(true);

    const QByteArray arquivo = roda([this] {
        form->Gera0100_Produtos();
        form->Gera1000_NotasFiscais_Entradas();
        form->Gera2000_NotasFiscais_Saidas();
    });
    EXPECT_EQ(erro, 0);
    comparaGolden(u"ponta_a_ponta.txt"_s, arquivo);
}

// Invoices gather by their whole key, whatever order their rows were stored in
// and whatever their numbers; an invoice linked to two coupons writes each item once.
TEST_P(ProdutosENotas, InvoicesGatherByTheirKey)
{
    notaSaida(2, {{u"CD_CLI"_s, u"31"_s}});
    notaSaida(1, {});
    itemSaida(2, 1, {{u"CD_PROD"_s, u"101"_s}});
    itemSaida(1, 1, {});
    itemSaida(2, 2, {{u"CD_PROD"_s, u"102"_s}});
    itemSaida(1, 2, {{u"CD_PROD"_s, u"104"_s}});
    executa({u"INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES (1, 1, 1, 9), (1, 1, 1, 10)"_s});
    const QByteArray arquivo = roda([this] { form->Gera2000_NotasFiscais_Saidas(); });
    EXPECT_EQ(erro, 0);
    EXPECT_EQ(tipos(arquivo), (QStringList{u"2000"_s, u"2020"_s, u"2030"_s, u"2030"_s, u"2000"_s, u"2020"_s,
                                           u"2030"_s, u"2030"_s}));
    EXPECT_EQ(camposDe(arquivo, u"2030"_s, 1), (QStringList{u"103"_s, u"104"_s, u"101"_s, u"102"_s}));
    // The invoice linked to coupons carries no ICMS of its own; the other does.
    EXPECT_EQ(camposDe(arquivo, u"2020"_s, 4), (QStringList{u"0,00"_s, u"13,5"_s}));
}
