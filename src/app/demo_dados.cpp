/*
 * Fills a new database with a demo company's master data, fiscal movement and accounting movement.
 * CriaBanco builds an SQLite file from the embedded schema under a temporary name, fills it in one
 * transaction, and renames it when complete. CriaBancoOdbc refuses a server that is not PostgreSQL
 * or already has the system tables, then applies the schema and the fill together. Preenche runs
 * the parts in a fixed order, because later parts update or point at rows earlier ones insert. The
 * gravaEntrada helpers write the INI section that points the program at the result.
 */
#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "platform/dialeto.h"
#include "platform/esquema.h"
#include "platform/pastas.h"
#include "platform/valor.h"

#include <QDate>
#include <QFile>

#include <QStringList>
#include <algorithm>

namespace kadrel::demo {

namespace {

// Runs each statement on its own, in list order, asking for no records back; the order matters
// where one statement updates rows an earlier one inserted.
void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

// The fiscal file's registers for the demo company, and the participants'
// movement of March 2025 in branch 1 (multiplied by `escala`). Movement keys
// start at 900000, clear of the rows of the invoices and Z reductions.
void PreencheFiscalCadastros(ado::Conexao& c, int escala)
{
    // The UPDATEs of PRC_FILIAL work on the three branches Preenche inserted before this part
    // runs.
    Executa(c, {
        QStringLiteral("INSERT INTO GLB_PAIS (CD_PAIS, NM_PAIS) VALUES (1058, 'BRASIL')"),
        QStringLiteral("INSERT INTO GLB_CID (CD_CID, DS_CID, UF, CD_PAIS) VALUES (1, 'BRASILIA', 'DF', 1058),"
                       " (2, 'GOIANIA', 'GO', 1058), (3, 'TAGUATINGA', 'DF', 1058)"),
        QStringLiteral("INSERT INTO GLB_MUNICIPIO (CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA) VALUES (1, '5300108'), (2, '5208707')"),
        QStringLiteral("INSERT INTO GLB_CID_GLB_MUNICIPIO (CD_CID, CD_MUNICIPIO) VALUES (1, 1), (2, 2), (3, 1)"),
        QStringLiteral("UPDATE PRC_FILIAL SET CD_CID = 1, BAIRRO = 'ASA SUL', CEP = '70302-000', INSC_EST = '0745612300155',"
                       " FAX = '(61) 3321-4401', EMAIL = 'centro@kadrel.com.br', DT_INI_SISTEMA = '2020-01-02'"
                       " WHERE CD_EMP = 1 AND CD_FILIAL = 1"),
        QStringLiteral("UPDATE PRC_FILIAL SET CD_CID = 1, BAIRRO = 'ASA NORTE', CEP = '70747-010', INSC_EST = 'ISENTO',"
                       " FAX = '(61) 3340-1021', EMAIL = 'asanorte@kadrel.com.br', DT_INI_SISTEMA = '2021-05-03'"
                       " WHERE CD_EMP = 1 AND CD_FILIAL = 2"),
        QStringLiteral("UPDATE PRC_FILIAL SET CD_CID = 3, BAIRRO = 'TAGUATINGA NORTE', CEP = '72115-010',"
                       " INSC_EST = '0745612300317', FAX = '(61) 3351-7789', EMAIL = 'taguatinga@kadrel.com.br',"
                       " DT_INI_SISTEMA = '2022-08-01' WHERE CD_EMP = 1 AND CD_FILIAL = 3"),
        // PIS and COFINS rates and the CST of each product list per branch.
        QStringLiteral("INSERT INTO GLB_IMPOSTOS (TIPO_IMPOSTO, PERC_IMP) VALUES (1, 1.65), (2, 7.6)"),
        QStringLiteral("INSERT INTO LISTA_PROD_CST_PIS_COFINS (CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA) VALUES"
                       " (1, 0, 0, '50', NULL), (1, 0, 1, '01', NULL), (1, 1, 0, '70', NULL), (1, 1, 1, '04', '101'),"
                       " (1, 2, 0, '73', NULL), (1, 2, 1, '06', '201'),"
                       " (2, 0, 0, '50', NULL), (2, 0, 1, '01', NULL), (3, 0, 0, '50', NULL), (3, 0, 1, '01', NULL)"),
        // Natures of operation and the accumulators of the outside accounting system.
        QStringLiteral("INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES"
                       " (1, '1.102', 'COMPRA PARA COMERCIALIZACAO', 0), (2, '1.403', 'COMPRA COM ST', 0),"
                       " (3, '5.102', 'VENDA DE MERCADORIA', 1), (4, '5.405', 'VENDA COM ST', 1),"
                       " (5, '5.403', 'VENDA COM ST SUBSTITUTO', 1), (6, '5.929', 'VENDA EM CUPOM FISCAL', 1)"),
        QStringLiteral("INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
                       " VALUES (1, 'COMPRAS', 0, 0, 0), (2, 'VENDAS', 0, 0, 0), (3, 'VENDAS COM ST', 0, 0, 0),"
                       " (4, 'CANCELAMENTOS', 0, 0, 1), (5, 'DESCONTOS', 0, 1, 0), (6, 'REDUCAO SEM MOVIMENTO', 1, 0, 0)"),
        QStringLiteral("INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES"
                       " (1, 1), (1, 2), (2, 3), (2, 6), (3, 4), (3, 5), (4, 6), (5, 6), (6, 6)"),
        // Clients (9 the final consumer) and suppliers, with their ledger accounts.
        QStringLiteral("INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, RZ_CLI, END_CLI, BAIRRO, CD_CID, CEP, INSC_EST, INSC_MUNI,"
                       " SUFRAMA, DDD_TEL, TEL, FAX, CONTRIBUINTE, CONS_FINAL, DT_CAD) VALUES"
                       " (1, 9, '000.000.000-00', 'CONSUMIDOR FINAL', NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL,"
                       " NULL, 0, 1, '2019-01-01'),"
                       " (1, 10, '123.456.789-09', 'JOAO DA SILVA COMERCIO', 'QNM 12 CONJUNTO A CASA 5', 'CEILANDIA', 1,"
                       " '72210-120', 'ISENTO', NULL, NULL, '(61)', '3371-2020', NULL, 1, 0, '2024-02-15'),"
                       " (1, 11, '987.654.321-00', 'MARIA PEREIRA', 'SQS 105 BLOCO B', 'ASA SUL', 1, '70344-020', '', NULL,"
                       " NULL, '61', '3244-1010', NULL, 0, 0, NULL),"
                       " (1, 12, '45.987.123/0001-40', 'CLINICA VIDA SAUDAVEL LTDA', 'SGAS 915 LOTE 69', 'ASA SUL', 1,"
                       " '70390-150', '0733344400190', NULL, NULL, '(61)', '3245-9000', '3245-9001', 1, 0, '2022-06-10')"),
        QStringLiteral("INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
                       " (1, 10, 0, '1.1.2.01.0010', 3101), (1, 11, 0, '1.1.2.01.0011', 3102),"
                       " (1, 12, 0, '1.1.2.01.0012', 3103)"),
        QStringLiteral("INSERT INTO PG_FORN (CD_EMP, CD_FORN, CGC_CPF, RZ_FORN, NM_FANT, END_FORN, BAIRRO_FORN, CD_CID, CEP,"
                       " INSC_EST, INSC_MUNI, TEL, FAX, EMAIL, DT_CAD) VALUES"
                       " (1, 20, '98.765.432/0001-10', 'DISTRIBUIDORA FARMA BRASIL LTDA', 'FARMA BRASIL DISTRIBUIDORA',"
                       " 'RUA 7 QUADRA 12', 'SETOR CENTRAL', 2, '74015-010', 'ISENTO', NULL, '(62) 3212-0000',"
                       " '(62) 3212-0001', 'nfe@farmabrasil.com.br', '2023-11-30'),"
                       " (1, 21, '11.222.333/0001-81', 'LABORATORIO CERRADO S.A.', 'LAB CERRADO', 'SIA TRECHO 3 LOTE 625',"
                       " 'ZONA INDUSTRIAL', 1, '71200-030', '0712345600188', '123456', '(61) 3403-5500',"
                       " '(61) 3403-5501', 'fiscal@labcerrado.com.br', '2021-03-08')"),
        QStringLiteral("INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
                       " (1, 20, 0, '2.1.1.01.0020', 2101), (1, 21, 0, '2.1.1.01.0021', 2102)"),
        // Units, product types, histories, cost centres, tills and accounting groups.
        QStringLiteral("INSERT INTO EST_PROD_UN_MED (CD_UN, DS_UN) VALUES (1, 'UN'), (2, 'CX'), (3, 'FR'), (4, 'CP')"),
        QStringLiteral("INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD) VALUES"
                       " (1, 1, 1001, 0, 0), (1, 1, 1002, 0, 0), (1, 1, 1003, 7, 0), (1, 1, 1004, 10, 0),"
                       " (1, 1, 1005, 6, 1), (1, 2, 1001, 0, 0), (1, 3, 1001, 0, 0)"),
        QStringLiteral("INSERT INTO CTB_HIST (CD_HIST, DS_HIST) VALUES (1, 'VENDA A VISTA'), (2, 'VENDA A PRAZO'),"
                       " (3, 'COMPRA DE MERCADORIA'), (4, 'DEVOLUCAO DE VENDA')"),
        QStringLiteral("INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES"
                       " (1, 1, 'ADMINISTRATIVO', 0), (1, 2, 'LOJA CENTRO', 1), (1, 3, 'LOJA ASA NORTE', 1),"
                       " (1, 4, 'LOJA TAGUATINGA', 1)"),
        QStringLiteral("INSERT INTO PDV_CX (CD_EMP, CD_FILIAL, CD_CX, NM_TERM, NR_SERIE_IMP, MDL_IMP_FC) VALUES"
                       " (1, 1, 1, 'CAIXA 01', 'BE0912345678901', 'DARUMA FS700'),"
                       " (1, 1, 2, 'CAIXA 02', 'BE0912345678902', 'DARUMA FS700'),"
                       " (1, 2, 1, 'CAIXA 01', 'BE0912345678903', 'BEMATECH MP-4000'),"
                       " (1, 3, 1, 'CAIXA 01', 'BE0912345678904', 'BEMATECH MP-4000')"),
        QStringLiteral("INSERT INTO CTB_CENTRO_GRP (CD_GRP, DS_GRP) VALUES (1, 'DESPESAS OPERACIONAIS'), (2, 'DESPESAS COMERCIAIS')"),
    });
    // The period's coupons of branch 1, with and without a client; every tenth
    // one cancelled. The invoices come with their items (PreencheFiscalNotas).
    QStringList movimento;
    // 20 coupons per unit of escala, keyed 900000 + i.
    for (int i = 0; i < 20 * escala; ++i) {
        // The day cycles through 1..31 and wraps: i = 0 is day 1, i = 30 is day 31, and i = 31 is
        // day 1 again.
        const QString dia = QStringLiteral("'2025-03-%1'").arg(1 + i % 31, 2, 10, QLatin1Char('0'));
        // Clients rotate 10, 11, 9 by i % 3, so a third of the coupons go to the final consumer.
        const int cliente = i % 3 == 0 ? 10 : (i % 3 == 1 ? 11 : 9);
        // The till alternates 1 and 2. ST_VD is 2 for i = 9, 19, 29 and so on, the coupons counted
        // as cancelled.
        movimento << QStringLiteral("INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, ST_VD) VALUES"
                                    " (1, 1, %1, %2, %3, %4, %5)")
                         .arg(900000 + i)
                         .arg(1 + i % 2)
                         .arg(cliente)
                         .arg(dia)
                         .arg(i % 10 == 9 ? 2 : 0);
        // Every coupon has two items: 1001 from list 1 and 1002 from list 0.
        movimento << QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, CD_TRIB_FC, TX_ICMS_IT,"
                                    " LISTA_PROD) VALUES (1, 1, %1, 1, 1001, '060', 0, 1), (1, 1, %1, 2, 1002, '000', 18, 0)")
                         .arg(900000 + i);
        // Coupons 0, 4, 8 and so on get a third item, 1006 from list 2; 1006 gets its product row
        // in PreencheFiscalNotas.
        if (i % 4 == 0)
            movimento << QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, CD_TRIB_FC,"
                                        " TX_ICMS_IT, LISTA_PROD) VALUES (1, 1, %1, 3, 1006, '040', 0, 2)")
                             .arg(900000 + i);
    }
    Executa(c, movimento);
}

// Products and invoices at branch 1 in March 2025 for the fiscal file's
// product and invoice records, on the registers and coupons above: purchases
// from the two suppliers and branch 2, with batches, and sales to the clinic,
// `escala` times over.
void PreencheFiscalNotas(ado::Conexao& c, int escala)
{
    // The unit UPDATE has no WHERE, so every unit inserted above gets company 1 and its own code
    // as control code.
    QStringList comandos = {
        // Units by the control code the products carry.
        QStringLiteral("UPDATE EST_PROD_UN_MED SET CD_EMP = 1, CD_CTR_UN = CD_UN"),
        // Cost and stock at branch 1; 1006 is new (same type as 1001).
        QStringLiteral("UPDATE EST_PROD_CPL SET VLR_CONS = 2.35, QT_EST = 180 WHERE CD_EMP = 1 AND CD_PROD = 1001"),
        QStringLiteral("UPDATE EST_PROD_CPL SET VLR_CONS = 3.10, QT_EST = 95 WHERE CD_EMP = 1 AND CD_PROD = 1002"),
        QStringLiteral("UPDATE EST_PROD_CPL SET VLR_CONS = 8.40, QT_EST = 40 WHERE CD_EMP = 1 AND CD_PROD = 1003"),
        QStringLiteral("UPDATE EST_PROD_CPL SET VLR_CONS = 1.15, QT_EST = 0 WHERE CD_EMP = 1 AND CD_PROD = 1004"),
        QStringLiteral("UPDATE EST_PROD_CPL SET VLR_CONS = 21.90, QT_EST = 12 WHERE CD_EMP = 1 AND CD_PROD = 1005"),
        QStringLiteral("INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD, VLR_CONS, QT_EST) VALUES"
                       " (1, 1, 1006, 0, 0, 6.80, -3)"),
        QStringLiteral("INSERT INTO EST_NF_SERIE (CD_NF_SERIE) VALUES (1)"),
    };
    // The four line-tree codes that EST_PROD_EST_ARV_MERCADOLOGICA assigns to the six products
    // below.
    comandos << QStringLiteral("INSERT INTO EST_ARV_MERC_LINHA (CD_EMP, CD_ARV_MERC_LINHA, DS_ARV_MERC_LINHA) VALUES"
                               " (1, 1, 'MEDICAMENTOS'), (1, 2, 'GENERICOS'), (1, 5, '10'), (1, 7, 'PERFUMARIA')")
             << QStringLiteral("INSERT INTO EST_PROD (CD_EMP, CD_PROD, DS_PROD, NR_NCM, PIS_COFINS, CD_UN_VD, APRES_QT_CP,"
                               " APRES_QT_VD) VALUES"
                               " (1, 1001, 'DIPIRONA SODICA 500MG 10 COMP', '30049099', 0, 1, 50, 1),"
                               " (1, 1002, 'PARACETAMOL 750MG 20 COMP', '30049069', 1, 1, 40, 1),"
                               " (1, 1003, 'LOSARTANA 50MG 30 COMP', '30049069', 0, 1, 30, 1),"
                               " (1, 1004, 'SABONETE GLICERINA 90G', '34011190', 0, 2, 48, 1),"
                               " (1, 1005, 'COLONIA LAVANDA 200ML', '33030010', 0, 1, 12, 1),"
                               " (1, 1006, 'ALCOOL GEL 70 500ML', '22089000', 0, 1, 24, 1)")
             << QStringLiteral("INSERT INTO EST_PROD_EST_ARV_MERCADOLOGICA (CD_EMP, CD_PROD, CD_ARV_MERC_LINHA) VALUES"
                               " (1, 1001, 2), (1, 1002, 2), (1, 1003, 1), (1, 1004, 5), (1, 1005, 7), (1, 1006, 7)")
             << QStringLiteral("INSERT INTO EST_PROD_CD_BARRA (CD_EMP, CD_PROD, CD_BARRA) VALUES"
                               " (1, 1001, '7896004700017'), (1, 1002, '7896004700024'), (1, 1003, '7896004700031'),"
                               " (1, 1004, '7891150000016'), (1, 1005, '7891150000023'), (1, 1005, '7891150000030')")
             << QStringLiteral("INSERT INTO EST_PROD_PRECO (CD_EMP, CD_FILIAL, CD_PROD, VLR_OFERTA) VALUES"
                               " (1, 1, 1001, 5.49), (1, 1, 1002, 7.99), (1, 1, 1003, 19.90)");

    // Purchases: four invoices of three items, from the two suppliers and
    // (every fourth) from branch 2, the first item in a batch; sales: two
    // invoices to the clinic, the first covering a coupon; all `escala` times over.
    QStringList entradas, itensEntrada, lotes, ligacoesLote, autorizacoes, saidas, itensSaida, cupomNota;
    // Four purchase invoices per unit of escala, numbered from 1. NR_NF is 7000 + nota, and the
    // same number ends the authorization key.
    for (int n = 0; n < 4 * escala; ++n) {
        const int nota = n + 1;
        // Invoices 4, 8 and so on (n % 4 == 3) come from branch 2. They get origin 2, its CNPJ,
        // ISENTO, CFOP 1.152 and city 1; the others get the supplier's data and city 2.
        const bool daFilial = n % 4 == 3;
        // Suppliers alternate 20 and 21 by n % 2; a branch invoice still carries 21 as CD_FORN.
        const int fornecedor = 20 + n % 2;
        // Days run 3 + (n * 7) % 28: n = 0 is day 3, 1 is 10, 3 is 24, and n = 4 wraps to 3.
        const QString data = QDate(2025, 3, 3 + (n * 7) % 28).toString(QStringLiteral("yyyy-MM-dd"));
        // Placeholders go up to %11, and each .arg fills the lowest one left. %10 occurs twice, so
        // one .arg sets both entry and issue dates. Freight is 15.00 on even n only.
        entradas << QStringLiteral("(1, 1, %1, %2, %3, %4, %5, 1, %6, '1', '%7', '%8', '%9', '%10', '%10', 338.00, %11,"
                                   " 338.00, 338.00, 40.56, 0, 0, 0, 'PEDIDO %6', NULL, '', '', '', '', '')")
                        .arg(nota)
                        .arg(fornecedor)
                        .arg(daFilial ? 2 : fornecedor)
                        .arg(daFilial ? 2 : 1)
                        .arg(daFilial ? 1 : 2)
                        .arg(7000 + nota)
                        .arg(daFilial ? QStringLiteral("12.345.678/0002-76")
                                      : fornecedor == 20 ? QStringLiteral("98.765.432/0001-10") : QStringLiteral("11.222.333/0001-81"))
                        .arg(daFilial ? QStringLiteral("ISENTO") : QStringLiteral("0712345600188"))
                        .arg(daFilial ? QStringLiteral("1.152") : QStringLiteral("1.102"))
                        .arg(data)
                        .arg(n % 2 == 0 ? QStringLiteral("15.00") : QStringLiteral("0"));
        // Three items, products 1001 to 1003, each 40 units of 112.67. The third item carries 5%
        // IPI and the second list 1.
        for (int k = 0; k < 3; ++k) {
            const int produto = 1001 + k;
            itensEntrada << QStringLiteral("(1, 1, %1, %2, %3, 40, 2.8167, 0, 112.67, %4, '000', 12, 112.67, 13.52, 0, 0,"
                                           " 1.86, 112.67, 8.56, 112.67, 1.65, 7.6, 'CX', 2.35, %5)")
                                .arg(nota).arg(k + 1).arg(produto).arg(k == 2 ? QStringLiteral("5") : QStringLiteral("0")).arg(k == 1 ? 1 : 0);
        }
        // One batch per invoice, with the invoice's number as its code.
        lotes << QStringLiteral("(1, 1, %1, '2027-06-30', '2025-01-15')").arg(nota);
        // The batch link gives all 40 units of product 1001 to the batch of the same number.
        ligacoesLote << QStringLiteral("(1, 1, %1, 1001, %1, 40)").arg(nota);
        autorizacoes << QStringLiteral("(1, 1, %1, '5325-0398-7654-%2')").arg(nota).arg(7000 + nota);
    }
    // Two sale invoices to client 12 per unit of escala. Days run 5 + (n * 11) % 25: n = 0 is day
    // 5, 1 is 16, 2 is 27, 3 is 13.
    for (int n = 0; n < 2 * escala; ++n) {
        const int nota = n + 1;
        const QString data = QDate(2025, 3, 5 + (n * 11) % 25).toString(QStringLiteral("yyyy-MM-dd"));
        saidas << QStringLiteral("(1, 1, %1, 12, 0, 1, 1, %2, '1', '45.987.123/0001-40', '0733344400190', NULL, 'DF',"
                                 " '5.102', '%3', '%3', 54.90, 0, 54.90, 54.90, 9.88, 0, 0, 0, 'ENTREGA NA CLINICA', '', '', '')")
                      .arg(nota).arg(9000 + nota).arg(data);
        // One item each: 3 units of 1003 at 18.30 make 54.90, with 9.88 of ICMS at 18%.
        itensSaida << QStringLiteral("(1, 1, %1, 1, 1003, 3, 18.30, 0, 54.90, 0, '000', 18, 54.90, 9.88, 0, 0, 0)").arg(nota);
        // Only the first sale invoice covers a coupon, 900000, the first one
        // PreencheFiscalCadastros inserted.
        if (n == 0)
            cupomNota << QStringLiteral("(1, 1, %1, 900000)").arg(nota);
    }
    // Each table gets one INSERT with all its rows joined, so escala must be at least 1 here;
    // otherwise the lists would be empty and VALUES would have no rows.
    comandos << QStringLiteral("INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, CD_FORN, CD_ORIG, DEST_ORIG, CD_CID, CD_NF_SERIE,"
                               " NR_NF, SERIE, CGC_CPF, INSC_EST, CFOP, DT_ENT, DT_EMI_NF, VLR_NF, VLR_FRETE, VLR_TOT_PROD,"
                               " VLR_BASE_ICMS, VLR_ICMS, VLR_BASE_ICMS_SUBS, VRL_ISENTAS, VLR_OUTROS, OBS1, OBS2, OBS3,"
                               " OBS4, OBS5, OBS6, OBS7) VALUES ")
                    + entradas.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_NF_ENT_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
                               " VLR_TOT_IT, PERC_IPI, CD_TRIB_FC, ALIQ_ICMS, VLR_BASE_ICMS_IT, VLR_ICMS_IT, VLR_BASE_SUBS_IT,"
                               " VLR_ICMS_SUBS_IT, VLR_PIS, VLR_BASE_PIS, VLR_COFINS, VLR_BASE_COFINS, PERC_ALIQ_PIS,"
                               " PERC_ALIQ_COFINS, UN, VLR_PRC_CUSTO, LISTA_PROD) VALUES ")
                    + itensEntrada.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_LOTE, DT_VALID, DT_FABR) VALUES ")
                    + lotes.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_NF_ENT_IT_EST_PROD_CPL_LOTE (CD_EMP, CD_FILIAL, CD_NF, CD_PROD, CD_LOTE,"
                               " QTDE_PROD) VALUES ")
                    + ligacoesLote.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_NF_ENT_NFE (CD_EMP, CD_FILIAL, CD_NF, NR_AUTORIZADOR) VALUES ")
                    + autorizacoes.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_CLI, DEST_ORIG, CD_CID, CD_NF_SERIE, NF_NF,"
                               " SERIE, CGC_CPF, INSC_EST, INSC_MUNI, UF, CD_NT_OP_FC, DT_CAD, DT_EMI_NF, VLR_NF, VLR_FRETE,"
                               " VLR_TOT_PROD, VLR_BASE_ICMS, VLR_ICMS, VLR_ISENTO, VLR_OUTROS, SUBS_TRIB, OBS1, OBS2, OBS3,"
                               " OBS4) VALUES ")
                    + saidas.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO EST_NF_SAI_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
                               " VLR_TOT_IT, PERC_IPI, CD_TRIB_FC, ALIQ_ICMS, VLR_BASE_ICMS_IT, VLR_ICMS_IT, VLR_BASE_SUBS,"
                               " VLR_ICMS_SUBS, LISTA_PROD) VALUES ")
                    + itensSaida.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO PDV_VD_EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, CD_VD) VALUES ")
                    + cupomNota.join(QStringLiteral(", "));
    // Statements run in this order, so invoices exist before their items, batches and links.
    Executa(c, comandos);
}

// Inserts rows in batches of multi-row VALUES; grava() sends what is left.
class Lote {
public:
    // Keeps a reference to the connection, which must outlive the Lote.
    Lote(ado::Conexao& c, QString cabecalho) : c_(c), cabecalho_(std::move(cabecalho)) {}
    // Wraps the values in parentheses and sends a statement once 200 rows are waiting; a caller
    // must still call grava for the rest.
    void adiciona(const QString& valores)
    {
        linhas_ << QStringLiteral("(") + valores + QStringLiteral(")");
        // Comparing with exactly 200 works because the list is cleared after each send, so no
        // statement has more than 200 rows.
        if (linhas_.size() == 200)
            grava();
    }
    // An empty buffer sends nothing, so a final call after an exact multiple of 200 is harmless.
    void grava()
    {
        if (linhas_.isEmpty())
            return;
        c_.Execute(cabecalho_ + QStringLiteral(" VALUES ") + linhas_.join(QStringLiteral(", ")), nullptr,
                   ado::adExecuteNoRecords);
        linhas_.clear();
    }

private:
    ado::Conexao& c_;
    QString cabecalho_;
    QStringList linhas_;
};

// Writes hundredths as units, a point and two digits: 1290 gives "12.90" and 5 gives "0.05". Every
// amount passed below is zero or more.
QString Dinheiro(qint64 centavos)
{
    return QString::number(centavos / 100) + QStringLiteral(".") + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// The head office's tills in March 2025: a Z reduction per till and day with
// its ICMS rows, and its coupons (3 x escala a day per till, two items each;
// every twentieth cancelled), sold to the final consumer (no city), to a
// client in Brasília or to one in Goiás. The items' product lists are 1 and 2,
// whose exit side carries a nature of revenue.
void PreencheFiscalReducoes(ado::Conexao& c, int escala)
{
    // The registers, products, tills and product lists come from the parts
    // above; the client in Goiás is this part's own.
    Executa(c, {QStringLiteral("INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, RZ_CLI, END_CLI, BAIRRO, CD_CID, CEP, INSC_EST,"
                               " DDD_TEL, TEL, CONTRIBUINTE, CONS_FINAL, DT_CAD) VALUES"
                               " (1, 13, '04.252.011/0001-10', 'DROGARIA GOIANA LTDA', 'AVENIDA ANHANGUERA 1500',"
                               " 'SETOR CENTRAL', 2, '74043-010', '104567890', '(62)', '3224-5500', 1, 0, '2023-04-12')")});

    // Four batches for one head-office pass; their rows are sent in 200s while the loops run, and
    // the rest at the end.
    Lote reducoes(c, QStringLiteral("INSERT INTO PDV_MAPA_RESUMO (CD_EMP, CD_FILIAL, CD_CTR, CD_CX, DT_ECF, CONT_REINICIO,"
                                    " CONT_RED_Z, CONT_ORD_OP_INI, CONT_ORD_OP_FIN, VLR_GT_INI, VLR_GT_FIN, VLR_CONTAB,"
                                    " VLR_CANC, VLR_DESC, VLR_ISSQN, VLR_CANCEL_ISSQN, VLR_DESC_ISSQN,"
                                    " VLR_BASE_ICMS_SUBS, VLR_ISENTAS, VLR_N_TRIB)"));
    Lote impostos(c, QStringLiteral("INSERT INTO PDV_MAPA_RESUMO_CPL (CD_EMP, CD_FILIAL, CD_CTR, TIPO_IMPOSTO, TX_ICMS, BASE_CALC)"));
    Lote cupons(c, QStringLiteral("INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, NR_ECF, VLR_VD,"
                                  " VLR_DESC_ITENS, ST_VD)"));
    Lote itens(c, QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT,"
                                 " VLR_DESC_IT, TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD)"));
    // Coupons per till and day; an escala below 1 still gives 3.
    const int porDia = 3 * std::max(1, escala);
    int cupom = 0;
    // Indexed by till number (1 and 2), so slot 0 is unused. The running grand totals start at
    // 1250000.00 and 980000.00, written in hundredths.
    qint64 grandeTotal[3] = {0, 125000000, 98000000};
    // 31 days by 2 tills; each pair gets one reduction and one tax row.
    for (int dia = 1; dia <= 31; ++dia) {
        const QString data = QStringLiteral("'2025-03-%1'").arg(dia, 2, 10, QLatin1Char('0'));
        for (int caixa = 1; caixa <= 2; ++caixa) {
            // ctr = day * 10 + till, so day 3, till 2 is 32: unique per pair and shared by the
            // reduction and its tax row.
            const int ctr = dia * 10 + caixa;
            qint64 contabil = 0, cancelado = 0, desconto = 0, substituicao = 0, isentas = 0, base18 = 0;
            for (int k = 0; k < porDia; ++k) {
                // One counter over all days and tills, starting at 1; it is the coupon key and
                // also drives the choices below.
                ++cupom;
                // Coupons 20, 40 and so on are cancelled.
                const bool cancelada = cupom % 20 == 0;
                // Multiples of 7 are tested first and go to client 13, so 14 goes there too. Other
                // even numbers go to 10 and the rest to 9: 4 gives 10 and 5 gives 9.
                const int cliente = cupom % 7 == 0 ? 13 : cupom % 2 == 0 ? 10 : 9;
                const qint64 preco1 = 1290 + (cupom % 9) * 150;    // cosmetic, 18%
                const qint64 preco2 = 2450 + (cupom % 5) * 310;    // medicine, two boxes
                const qint64 desc1 = cupom % 4 == 0 ? 100 : 0;
                const bool isento = cupom % 3 == 0;                // the cosmetic swapped for an exempt item
                // Net total in hundredths. For coupon 4, preco1 = 1290 + 4 * 150 = 1890, preco2 =
                // 2450 + 4 * 310 = 3690 and desc1 = 100, so total = 1890 - 100 + 7380 = 9170.
                const qint64 total = preco1 - desc1 + 2 * preco2;
                // VLR_VD is the gross amount (total + desc1) with desc1 as item discount. NR_ECF
                // is the coupon number padded to 6 digits. The two-string .arg fills %6 and %7 in
                // one call.
                cupons.adiciona(QStringLiteral("1, 1, %1, %2, %3, %4, '%5', %6, %7, %8")
                                    .arg(cupom).arg(caixa).arg(cliente).arg(data)
                                    .arg(cupom, 6, 10, QLatin1Char('0'))
                                    .arg(Dinheiro(total + desc1), Dinheiro(desc1))
                                    .arg(cancelada ? 1 : 0));
                // Item 1 is one unit of 1002 (18%, CST 000) or, on every third coupon, of 1003
                // (0%, CST 040). %3 is the unit price and the gross total, and %5 the net; all
                // carry list 2.
                itens.adiciona(QStringLiteral("1, 1, %1, 1, %2, 1, %3, %4, %3, %5, '%6', %7, 0, 2")
                                   .arg(cupom).arg(isento ? 1003 : 1002)
                                   .arg(Dinheiro(preco1), Dinheiro(desc1), Dinheiro(preco1 - desc1))
                                   .arg(isento ? QStringLiteral("040") : QStringLiteral("000"))
                                   .arg(isento ? QStringLiteral("0") : QStringLiteral("18")));
                // Item 2 is two units of 1001 under CST 060 and list 1, the substitution side.
                itens.adiciona(QStringLiteral("1, 1, %1, 2, 1001, 2, %2, 0, %3, %3, '060', 0, 0, 1")
                                   .arg(cupom).arg(Dinheiro(preco2), Dinheiro(2 * preco2)));
                // A cancelled coupon keeps its rows but only adds to cancelado; it adds nothing to
                // the accounting, discount, substitution or base totals.
                if (cancelada) {
                    cancelado += total;
                    continue;
                }
                contabil += total;
                desconto += desc1;
                substituicao += 2 * preco2;
                (isento ? isentas : base18) += preco1 - desc1;
            }
            // The reduction's grand total runs from inicio to inicio + contabil + cancelado, so
            // each till's next day starts where this one ended.
            const qint64 inicio = grandeTotal[caixa];
            grandeTotal[caixa] += contabil + cancelado;
            // CONT_RED_Z is 100 + day. The operation counters leave room for porDia coupons plus
            // the reduction: with porDia 3, day 1 runs 1 to 4 and day 2 runs 5 to 8. The
            // seven-string .arg fills %7 to %13.
            reducoes.adiciona(QStringLiteral("1, 1, %1, %2, %3, 1, %4, %5, %6, %7, %8, %9, %10, %11, 0, 0, 0, %12, %13, 0")
                                  .arg(ctr).arg(caixa).arg(data).arg(100 + dia)
                                  .arg((dia - 1) * (porDia + 1) + 1).arg(dia * (porDia + 1))
                                  .arg(Dinheiro(inicio), Dinheiro(grandeTotal[caixa]), Dinheiro(contabil),
                                       Dinheiro(cancelado), Dinheiro(desconto), Dinheiro(substituicao), Dinheiro(isentas)));
            // One ICMS row per reduction, rate 18, over the non-exempt net of the non-cancelled
            // coupons.
            impostos.adiciona(QStringLiteral("1, 1, %1, 0, 18, %2").arg(ctr).arg(Dinheiro(base18)));
        }
    }
    // Sends the rows still buffered below 200; without this the tail of each table would never
    // reach the database.
    for (Lote* l : {&reducoes, &impostos, &cupons, &itens})
        l->grava();
}

} // namespace

// The accounting export configuration of the demo company: natures of
// movement, a few of them already given accounts, the expense and revenue
// accounts of the plan, bank accounts, card administrators, agreements and
// supplier types.
void PreencheConfiguracao(ado::Conexao& c)
{
    // Natures 1 and 2 get account rows pointing at expense and revenue codes 101, 102 and 201,
    // inserted just before. PreencheContabil later updates nature 3 and the bank accounts inserted
    // here.
    Executa(c, {
        QStringLiteral("INSERT INTO GLB_MOV_OP (CD_MOV_OP, DS_MOV_OP, STS_MOV) VALUES (1, 'VENDAS A VISTA', 0),"
                       " (2, 'COMPRAS DE MERCADORIAS', 0), (3, 'DEVOLUCAO DE VENDAS', 0), (4, 'TRANSFERENCIA ENTRE FILIAIS', 0),"
                       " (5, 'NATUREZA DESATIVADA', 1)"),
        QStringLiteral("INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP,"
                       " TP_DESP_REC, CD_CNT_CTB_RED) VALUES"
                       " (1, 101, 'CUSTO DAS MERCADORIAS', '3.1.01.001', 'CMV', 0, 'S', 1, 0, 3101),"
                       " (1, 102, 'ESTOQUE DE MERCADORIAS', '1.1.04.001', 'ESTOQUE', 0, 'S', 1, 0, 1104),"
                       " (1, 201, 'RECEITA DE VENDAS', '4.1.01.001', 'VENDAS', 0, 'S', 1, 1, 4101),"
                       " (1, 202, 'RECEITA INATIVA', '4.1.09.001', 'INATIVA', 1, 'S', 1, 1, 4109)"),
        QStringLiteral("INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB, CD_CTB_CNT_CRED,"
                       " CD_CTB_CNT_RED_CRED, DS_MOV_OP_CONTABIL, FLAG_USAR_CENTRO_CUSTO_FILIAL, FLAG_APLICAR_CENTRO_CUSTO_CREDITO,"
                       " FLAG_APLICAR_CENTRO_CUSTO_DEBITO, CD_CTA_DEB, CD_CTA_CRED, FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL) VALUES"
                       " (1, 0, '3.1.01.001', 3101, '4.1.01.001', 4101, 'VENDA A VISTA', 1, 1, 0, 101, 201, 0),"
                       " (2, 0, '1.1.04.001', 1104, NULL, NULL, 'COMPRA DE MERCADORIA', 0, 0, 0, 102, NULL, 0)"),
        QStringLiteral("INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, DS_CNT) VALUES (1, 1, 'BANCO DO BRASIL 1234-5'),"
                       " (1, 2, 'CAIXA ECONOMICA 9876-0')"),
        QStringLiteral("INSERT INTO RC_ADM_CARTAO (CD_EMP, CD_ADM_CARTAO, NM_ADM_CARTAO) VALUES (1, 1, 'CIELO'), (1, 2, 'REDE')"),
        QStringLiteral("INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV) VALUES (1, 901, 'CONVENIO PREFEITURA', 0),"
                       " (1, 902, 'PBM FARMACIA POPULAR', 2)"),
        QStringLiteral("INSERT INTO PG_TP_FORN (CD_EMP, CD_TP_FORN, DS_TP) VALUES (1, 1, 'DISTRIBUIDORA'), (1, 2, 'LABORATORIO')"),
    });
}

// What the accounting movement of March 2025 is generated from: the
// branches' cash accounts and the banks' ledger accounts, till expenses,
// client instalments received at the till and at the bank, payables paid
// (some spread over cost centres, one with interest), bank expenses and
// revenues, and two sales returns; all but the returns `escala` times over.
void PreencheContabil(ado::Conexao& c, int escala)
{
    // The UPDATEs work on rows inserted earlier: BC_CONTAS, GLB_MOV_OP, CTB_CENTRO_CUSTO. Centre
    // 2, for example, gets '9.1.02' and reduced code 902 (|| concatenates text).
    Executa(c, {
        QStringLiteral("INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED, CD_CENTRO_CTB)"
                       " VALUES (1, 1, 0, '1101', 1101, 2), (1, 2, 0, '1102', 1102, 3), (1, 3, 0, '1103', 1103, 4)"),
        QStringLiteral("UPDATE BC_CONTAS SET CD_CTB_CNT = '1201', CD_CTB_CNT_RED = 1201 WHERE CD_EMP = 1 AND CD_CNT = 1"),
        QStringLiteral("UPDATE BC_CONTAS SET CD_CTB_CNT = '1202', CD_CTB_CNT_RED = 1202 WHERE CD_EMP = 1 AND CD_CNT = 2"),
        QStringLiteral("INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO, CD_BC, DS_BC) VALUES"
                       " (1, 1, 'BANCO DO BRASIL', 1, 'BANCO DO BRASIL'), (1, 104, 'CAIXA ECONOMICA FEDERAL', 104, 'CAIXA ECONOMICA FEDERAL')"),
        QStringLiteral("INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP,"
                       " TP_DESP_REC, CD_CNT_CTB_RED) VALUES"
                       " (1, 301, 'MATERIAL DE LIMPEZA', '3301', 'LIMPEZA', 0, 'S', 1, 0, 3301),"
                       " (1, 302, 'TARIFAS BANCARIAS', '3302', 'TARIFAS', 0, 'S', 1, 0, 3302),"
                       " (1, 303, 'ENERGIA ELETRICA', '3303', 'ENERGIA', 0, 'S', 1, 0, 3303),"
                       " (1, 401, 'RENDIMENTOS DE APLICACAO', '4401', 'RENDIMENTOS', 0, 'S', 1, 1, 4401)"),
        QStringLiteral("UPDATE CTB_CENTRO_CUSTO SET CNT_CENTRO_CTB = '9.1.0' || CD_CENTRO_CTB, CD_CENTRO_CTB_REDU = 900 + CD_CENTRO_CTB"
                       " WHERE CD_EMP = 1"),
        QStringLiteral("UPDATE GLB_MOV_OP SET TP_MOV = 11, TP_MOV_OP_TRANSA = 0 WHERE CD_MOV_OP = 3"),
    });
    // The accounts of the payables' interest, discounts and bank charges, the same in every branch.
    Executa(c, {QStringLiteral("INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED)"
                               " SELECT 1, F.CD_FILIAL, T.TP, T.CNT, T.RED FROM (SELECT 1 AS CD_FILIAL UNION ALL SELECT 2"
                               " UNION ALL SELECT 3) F CROSS JOIN (SELECT 16 AS TP, '3401' AS CNT, 3401 AS RED UNION ALL"
                               " SELECT 17, '4402', 4402 UNION ALL SELECT 27, '3402', 3402) T")});
    // One batch per movement table, filled together in the loops and sent at the end.
    Lote despesas(c, QStringLiteral("INSERT INTO PDV_CX_DESP (CD_EMP, CD_FILIAL, CD_DESP, DT_DESP, CD_DESP_REC, VLR_DESP, HIST)"));
    Lote recebidos(c, QStringLiteral("INSERT INTO RC_DP (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_CLI, TP_RECEB, CD_CNT, VLR_PARC,"
                                     " DT_RECEB)"));
    Lote pagos(c, QStringLiteral("INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, CD_DESP_REC, CD_CNT, VLR_PARC,"
                                 " VLR_JUROS, DT_VENCTO, DT_PGTO, NR_DOC)"));
    Lote rateios(c, QStringLiteral("INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT)"));
    Lote bancos(c, QStringLiteral("INSERT INTO BC_LANC (CD_EMP, CD_BC_LANC, CD_FILIAL, CD_CNT, CD_BC, DT_LANC, TP_LANC, CD_DESP_REC,"
                                  " VLR_LANC, NR_DOC, HIST)"));
    Lote rateiosBanco(c, QStringLiteral("INSERT INTO BC_LANC_DESP_RAT (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB, VLR_DESP)"));
    // Quotes day d of the month as a SQL date, padded to two digits.
    const auto dia = [](int d) { return QStringLiteral("'2025-03-%1'").arg(d, 2, 10, QLatin1Char('0')); };
    // These counters are never reset, so keys keep growing across escala rounds. Receivables and
    // payables share titulo, so their NR_DP numbers never meet.
    int despesa = 0, titulo = 0, lancamento = 0;
    // escala repeats the whole month; the n term in base makes each round's amounts differ.
    for (int n = 0; n < std::max(1, escala); ++n) {
        for (int d = 1; d <= 31; ++d) {
            for (int filial = 1; filial <= 3; ++filial) {
                // In hundredths: day 1, branch 1, round 0 gives 1000 + 37 + 11 = 1048, that is
                // 10.48.
                const qint64 base = 1000 + 37 * d + 11 * filial + n;
                despesas.adiciona(QStringLiteral("1, %1, %2, %3, 301, %4, 'COMPRA DE MATERIAL Nº %2, AGUA SANITÁRIA'")
                                      .arg(filial).arg(++despesa).arg(dia(d), Dinheiro(base)));
                // Clients 10 to 12 by (d + filial) % 3.
                const int cliente = 10 + (d + filial) % 3;
                // TP_RECEB alternates 0 and 1 by day parity, and each instalment is three times
                // base.
                recebidos.adiciona(QStringLiteral("1, %1, %2, 2025, 1, %3, %4, 1, %5, %6")
                                       .arg(filial).arg(++titulo).arg(cliente).arg(d % 2).arg(Dinheiro(base * 3)).arg(dia(d)));
                // Every third day, one payable per branch to supplier 20 or 21, for ten times
                // base. Interest of base / 10 is added on days 9, 18 and 27, and the due and paid
                // dates are the same day (%6 twice).
                if (d % 3 == 0) {
                    const int forn = 20 + d % 2;
                    const int nr = ++titulo;
                    // Days 6, 12, 18, 24 and 30 add an unpaid second instalment with a fixed later
                    // due date. Four tenths go to centre 1 and six tenths to centre filial + 1,
                    // together ten times base.
                    const bool parcelado = d % 6 == 0;
                    pagos.adiciona(QStringLiteral("1, %1, %2, 2025, 1, %3, 303, 1, %4, %5, %6, %6, 'NF%2'")
                                       .arg(filial).arg(nr).arg(forn).arg(Dinheiro(base * 10))
                                       .arg(d % 9 == 0 ? Dinheiro(base / 10) : QStringLiteral("0")).arg(dia(d)));
                    if (parcelado) {
                        pagos.adiciona(QStringLiteral("1, %1, %2, 2025, 2, %3, 303, 1, %4, 0, '2025-04-30', NULL, 'NF%2'")
                                           .arg(filial).arg(nr).arg(forn).arg(Dinheiro(base * 10)));
                        rateios.adiciona(QStringLiteral("1, %1, %2, 2025, 303, 1, %3").arg(filial).arg(nr).arg(Dinheiro(base * 4)));
                        rateios.adiciona(QStringLiteral("1, %1, %2, 2025, 303, %3, %4").arg(filial).arg(nr).arg(filial + 1).arg(Dinheiro(base * 6)));
                    }
                }
                // Every fifth day: a debit bank fee on account 2, split between centre 1 and the
                // branch's centre, and an investment income credit of base / 4 on account 1.
                if (d % 5 == 0) {
                    const int lanc = ++lancamento;
                    bancos.adiciona(QStringLiteral("1, %1, %2, 2, 104, %3, 'D', 302, %4, NULL, 'TARIFA DE MANUTENÇÃO DE CONTA'")
                                        .arg(lanc).arg(filial).arg(dia(d)).arg(Dinheiro(base)));
                    rateiosBanco.adiciona(QStringLiteral("1, %1, 302, 1, %2").arg(lanc).arg(Dinheiro(base / 2)));
                    // base - base / 2 keeps the two halves summing to base when it is odd: 1085
                    // splits 542 and 543.
                    rateiosBanco.adiciona(QStringLiteral("1, %1, 302, %2, %3").arg(lanc).arg(filial + 1).arg(Dinheiro(base - base / 2)));
                    bancos.adiciona(QStringLiteral("1, %1, %2, 1, 1, %3, 'C', 401, %4, 'APL%1', 'RENDIMENTO DE APLICAÇÃO'")
                                        .arg(++lancamento).arg(filial).arg(dia(d)).arg(Dinheiro(base / 4)));
                }
            }
        }
    }
    // Sends every table's remaining rows.
    for (Lote* l : {&despesas, &recebidos, &pagos, &rateios, &bancos, &rateiosBanco})
        l->grava();
    // Two sales returns on the 10th: one linked to the sale's invoice, one not.
    Executa(c, {
        QStringLiteral("INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, CD_FORN, NR_NF, SERIE, DT_ENT, DT_EMI_NF, VLR_NF,"
                       " DT_CONTABILIZAR, STS_NF, CD_NT_MOV) VALUES"
                       " (1, 1, 9001, NULL, 501, '1', '2025-03-10', '2025-03-10', 45.90, '2025-03-10', 0, 3),"
                       " (1, 2, 9002, NULL, 502, '1', '2025-03-08', '2025-03-08', 120.00, '2025-03-10', 0, 3)"),
        QStringLiteral("INSERT INTO EST_NF_SAI_NF_ENT (CD_EMP, CD_FILIAL, CD_NF_ENT, CD_NF_SAI, DT_DEVO, VLR_LIQ_VD) VALUES"
                       " (1, 2, 9002, NULL, '2025-03-10', 118.50)"),
        // What the Prosoft and ALTERDATA files read of the titles: their internal code and
        // registration date, discounts and other expenses; a supplier whose CNPJ stays out of
        // Prosoft; the branches' link of the cleaning material to the energy account.
        QStringLiteral("UPDATE PG_CRED SET CD_PG_CRED = NR_DP, DT_CAD = '2025-02-20',"
                       " VLR_DESC = CASE WHEN NR_DP % 4 = 0 THEN ROUND(VLR_PARC * 0.02, 2) ELSE 0 END,"
                       " VLR_DESP_OUTR = CASE WHEN NR_DP % 5 = 0 THEN 2.50 ELSE 0 END WHERE CD_EMP = 1"),
        QStringLiteral("UPDATE PG_FORN_CNT_CTB SET FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT = 1 WHERE CD_EMP = 1 AND CD_FORN = 21"),
        QStringLiteral("INSERT INTO GLB_MOV_OP_CNT_CTB_PRC_FILIAL (CD_FILIAL, CD_MOV_OP, CD_CTA_DEB, CD_CTA_CRED, CD_CTA_DEB_VINC,"
                       " CD_CTA_CRED_VINC) VALUES (1, 2, 301, NULL, 303, NULL), (2, 2, 301, NULL, 303, NULL),"
                       " (3, 2, 301, NULL, 303, NULL)"),
    });
}

// The order matters. The company and branches come first, and the fiscal parts update and point at
// branches, products and tills inserted before them. The accounting part updates bank accounts and
// natures from PreencheConfiguracao.
void Preenche(ado::Conexao& c, int escala)
{
    Executa(c, {
        // The company, its economic group and three branches (1 the head office).
        QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'DROGARIA KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, RZ_FILIAL, TEL, END_FILILAL, CGC,"
                       " ORDEM_LST_FILIAL, STS_FILIAL, ESPECIE_FILIAL, FILIAL_MTZ, FILIAL_MTZ_GRP_ECON) VALUES"
                       " (1, 1, 'KADREL CENTRO', 'CENTRO', 'DROGARIA KADREL LTDA', '(61) 3321-4400',"
                       " 'SCS QUADRA 2 BLOCO C, BRASILIA', '12.345.678/0001-95', 1, 0, 0, 1, 1),"
                       " (1, 2, 'KADREL ASA NORTE', 'ASA NORTE', 'DROGARIA KADREL LTDA', '(61) 3340-1020',"
                       " 'SCLN 308 BLOCO A, BRASILIA', '12.345.678/0002-76', 2, 0, 0, 0, 0),"
                       " (1, 3, 'KADREL TAGUATINGA', 'TAGUATINGA', 'DROGARIA KADREL LTDA', '(61) 3351-7788',"
                       " 'QSA 1 LOTE 5, TAGUATINGA', '12.345.678/0003-57', 3, 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"),
        // The branches' codes in the outside accounting systems.
        QStringLiteral("UPDATE PRC_FILIAL SET CD_FILIAL_CONTAB = 10 + CD_FILIAL WHERE CD_EMP = 1"),
        // Users: the master (1) sees every branch; a clerk (2) only the head office.
        QStringLiteral("INSERT INTO GLB_GRP_USU (CD_GRP, DS_GRP, TD_PRIV, STS_GRP) VALUES (1, 'ADMINISTRADORES', 1, 0),"
                       " (2, 'CONTABILIDADE', 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES"
                       " (1, 1, 'MASTER', 1, 0, 0, 1), (2, 2, 'ANA CONTABIL', 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU_GRP (CD_USU, CD_GRP) VALUES (1, 1), (2, 2)"),
        QStringLiteral("INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3), (2, 1, 1)"),
        QStringLiteral("INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1), (2, 1)"),
        // Structure versions applied to the database.
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3603), (3604), (3605)"),
    });
    PreencheFiscalCadastros(c, escala);
    PreencheFiscalNotas(c, escala);
    PreencheFiscalReducoes(c, escala);
    PreencheConfiguracao(c);
    PreencheContabil(c, escala);
    // The planner's statistics of a filled database, as a server keeps them.
    c.Execute(QStringLiteral("ANALYZE"), nullptr, ado::adExecuteNoRecords);
}

// The schema comes from the embedded resource; without it an Erro is thrown before any database is
// touched.
QString Esquema()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"), QStringLiteral("Esquema do banco não encontrado."));
    return QString::fromUtf8(f.readAll());
}

// Throws Erro on failure; the file at arquivo is replaced only once the new one is complete.
void CriaBanco(const QString& arquivo, int escala)
{
    // The working name sits beside the final one, so the rename below stays in the same folder.
    const QString temporario = arquivo + QStringLiteral(".novo");
    esquema::CriaBancoSQLite(temporario, Esquema());
    // On any exception the temporary file is removed and the exception rethrown, so arquivo is
    // left as it was.
    try {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + temporario);
        // The whole fill is one transaction, committed only after every part ran.
        c.BeginTrans();
        Preenche(c, escala);
        c.CommitTrans();
        // Closed before the rename moves the file.
        c.Close();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"),
                   QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

namespace {

// Writes the database section of VOPA2.INI in the Windows directory, with connection and security
// 0 and query logging off. Each key goes through GravaIni.
void gravaEntrada(const QString& nome, const QString& servidor, const QString& arquivo, const QString& usuario,
                  const QString& senha)
{
    const QString ini = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    const QString secao = QStringLiteral("Banco de Dados");
    GravaIni(secao, QStringLiteral("Nome"), nome, ini);
    GravaIni(secao, QStringLiteral("Servidor"), servidor, ini);
    GravaIni(secao, QStringLiteral("Arquivo Dados"), arquivo, ini);
    GravaIni(secao, QStringLiteral("User Name"), usuario, ini);
    GravaIni(secao, QStringLiteral("Password"), senha, ini);
    GravaIni(secao, QStringLiteral("Conexao"), QStringLiteral("0"), ini);
    GravaIni(secao, QStringLiteral("Security"), QStringLiteral("0"), ini);
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"), ini);
    // The password is in it until the program's first connection scrambles it.
    QFile::setPermissions(CaminhoLocal(ini), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// For SQLite the data-file entry is the database path, and user and password are empty.
void GravaIniDemo(const QString& arquivo)
{
    gravaEntrada(QStringLiteral("SQLITE"), QStringLiteral("localhost"), arquivo, QString(), QString());
}

// For PostgreSQL the data-file entry holds the ODBC data source name.
void GravaIniDemoOdbc(const QString& servidor, const QString& fonte, const QString& usuario, const QString& senha)
{
    gravaEntrada(QStringLiteral("POSTGRESQL"), servidor, fonte, usuario, senha);
}

void CriaBancoOdbc(const QString& fonte, const QString& usuario, const QString& senha, int escala)
{
    // Uses a client-side cursor, set before Open.
    ado::Conexao c;
    c.CursorLocation = ado::adUseClient;
    // The user goes in the connection string and the password as Open's separate argument.
    c.Open(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=") + usuario
               + QStringLiteral(";Data Source=") + fonte,
           QString(), senha);
    // Any other engine is refused before anything is written.
    if (c.motor() != dialeto::Motor::PostgreSQL)
        throw Erro(ado::erros::FalhaGeral, QStringLiteral("kadrel-demo"),
                   QStringLiteral("A fonte de dados \"%1\" não é de um banco PostgreSQL.").arg(fonte));
    // Looks up glb_frms in the server's catalog; a non-null first field on a row means the system
    // tables already exist.
    ado::Recordset rs = c.Execute(
        dialeto::ConsultaTabelaNoCatalogo(QStringLiteral("POSTGRESQL"), QStringLiteral("glb_frms")));
    if (!rs.Eof() && !EhNulo(rs.Fields(0).Value()))
        throw Erro(ado::erros::FalhaGeral, QStringLiteral("kadrel-demo"),
                   QStringLiteral("O banco da fonte de dados \"%1\" já tem as tabelas do sistema: a empresa de "
                                  "demonstração vai para um banco vazio.")
                       .arg(fonte));
    // The schema and the fill run inside the same ado::NaTransacao call.
    ado::NaTransacao(c, [&] {
        esquema::Aplica(c, Esquema());
        Preenche(c, escala);
    });
    c.Close();
}

} // namespace kadrel::demo
