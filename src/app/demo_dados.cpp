#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "platform/esquema.h"

#include <QDate>
#include <QFile>

#include <QStringList>

namespace kadrel::demo {

namespace {

void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}


// Inserts the row unless a row with the key is there already: the master rows
// that other parts of the demo may bring too.
QString SeAusente(const QString& tabela, const QString& colunas, const QString& valores, const QString& chave)
{
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
        .arg(tabela, colunas, valores, chave);
}

// Products and their movement at branch 1 in March 2025 for the fiscal file's
// product and invoice records: coupons (some cancelled), purchases with
// batches and sales invoices, `escala` times over.
void PreencheFiscalNotas(ado::Conexao& c, int escala)
{
    QStringList comandos = {
        SeAusente(QStringLiteral("GLB_PAIS"), QStringLiteral("CD_PAIS, NM_PAIS"), QStringLiteral("1058, 'BRASIL'"),
                  QStringLiteral("CD_PAIS = 1058")),
        SeAusente(QStringLiteral("GLB_CID"), QStringLiteral("CD_CID, NM_CID, UF, CD_PAIS"),
                  QStringLiteral("5300108, 'BRASILIA', 'DF', 1058"), QStringLiteral("CD_CID = 5300108")),
        SeAusente(QStringLiteral("GLB_CID"), QStringLiteral("CD_CID, NM_CID, UF, CD_PAIS"),
                  QStringLiteral("5208707, 'GOIANIA', 'GO', 1058"), QStringLiteral("CD_CID = 5208707")),
        SeAusente(QStringLiteral("GLB_MUNICIPIO"), QStringLiteral("CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA"),
                  QStringLiteral("5300108, '5300108'"), QStringLiteral("CD_MUNICIPIO = 5300108")),
        SeAusente(QStringLiteral("GLB_MUNICIPIO"), QStringLiteral("CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA"),
                  QStringLiteral("5208707, '5208707'"), QStringLiteral("CD_MUNICIPIO = 5208707")),
        SeAusente(QStringLiteral("GLB_CID_GLB_MUNICIPIO"), QStringLiteral("CD_CID, CD_MUNICIPIO"),
                  QStringLiteral("5300108, 5300108"), QStringLiteral("CD_CID = 5300108")),
        SeAusente(QStringLiteral("GLB_CID_GLB_MUNICIPIO"), QStringLiteral("CD_CID, CD_MUNICIPIO"),
                  QStringLiteral("5208707, 5208707"), QStringLiteral("CD_CID = 5208707")),
        SeAusente(QStringLiteral("PG_FORN"), QStringLiteral("CD_EMP, CD_FORN, CGC_CPF, RZ_FORN, CD_CID, INSC_EST, INSC_MUNI"),
                  QStringLiteral("1, 901, '98.765.432/0001-10', 'DISTRIBUIDORA FARMA CENTRO-OESTE LTDA', 5208707,"
                                 " '10.123.456-7', NULL"),
                  QStringLiteral("CD_EMP = 1 AND CD_FORN = 901")),
        SeAusente(QStringLiteral("RC_CLI"), QStringLiteral("CD_EMP, CD_CLI, CGC_CPF, RZ_CLI, CD_CID, CONS_FINAL"),
                  QStringLiteral("1, 901, '04.252.011/0001-10', 'CLINICA VIDA PLENA LTDA', 5300108, 0"),
                  QStringLiteral("CD_EMP = 1 AND CD_CLI = 901")),
        SeAusente(QStringLiteral("EST_NF_SERIE"), QStringLiteral("CD_NF_SERIE"), QStringLiteral("1"),
                  QStringLiteral("CD_NF_SERIE = 1")),
        SeAusente(QStringLiteral("EST_PROD_UN_MED"), QStringLiteral("CD_UN, CD_EMP, CD_CTR_UN, DS_UN"),
                  QStringLiteral("1, 1, 1, 'UN'"), QStringLiteral("CD_UN = 1")),
        SeAusente(QStringLiteral("EST_PROD_UN_MED"), QStringLiteral("CD_UN, CD_EMP, CD_CTR_UN, DS_UN"),
                  QStringLiteral("2, 1, 2, 'CX'"), QStringLiteral("CD_UN = 2")),
        QStringLiteral("UPDATE PRC_FILIAL SET DT_INI_SISTEMA = '2019-02-01' WHERE CD_EMP = 1 AND DT_INI_SISTEMA IS NULL"),
    };
    // The branch's CST PIS/COFINS: list 0 taxed, list 1 single-phase, list 2 zero rate.
    for (const char* cst : {"0, 0, '50', NULL", "0, 1, '01', NULL", "1, 0, '70', NULL", "1, 1, '04', '0101'",
                            "2, 0, '73', NULL", "2, 1, '06', '0999'"}) {
        const QStringList p = QString::fromLatin1(cst).split(QStringLiteral(", "));
        comandos << SeAusente(QStringLiteral("LISTA_PROD_CST_PIS_COFINS"),
                              QStringLiteral("CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA"),
                              QStringLiteral("1, ") + QString::fromLatin1(cst),
                              QStringLiteral("CD_FILIAL = 1 AND CD_LISTA = %1 AND TP_TRANSA = %2").arg(p[0], p[1]));
    }
    comandos << QStringLiteral("INSERT INTO EST_ARV_MERC_LINHA (CD_EMP, CD_ARV_MERC_LINHA, DS_ARV_MERC_LINHA) VALUES"
                               " (1, 1, 'MEDICAMENTOS'), (1, 2, 'GENERICOS'), (1, 5, '10'), (1, 7, 'PERFUMARIA')")
             << QStringLiteral("INSERT INTO EST_PROD (CD_EMP, CD_PROD, DS_PROD, NR_NCM, CD_UN_VD, APRES_QT_CP, APRES_QT_VD) VALUES"
                               " (1, 1001, 'DIPIRONA SODICA 500MG 10 COMP', '30049099', 1, 50, 1),"
                               " (1, 1002, 'PARACETAMOL 750MG 20 COMP', '30049069', 1, 40, 1),"
                               " (1, 1003, 'LOSARTANA 50MG 30 COMP', '30049069', 1, 30, 1),"
                               " (1, 1004, 'SABONETE GLICERINA 90G', '34011190', 2, 48, 1),"
                               " (1, 1005, 'COLONIA LAVANDA 200ML', '33030010', 1, 12, 1),"
                               " (1, 1006, 'ALCOOL GEL 70 500ML', '22089000', 1, 24, 1)")
             << QStringLiteral("INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD, VLR_CONS, QT_EST) VALUES"
                               " (1, 1, 1001, 0, 0, 2.35, 180), (1, 1, 1002, 0, 0, 3.10, 95), (1, 1, 1003, 1, 0, 8.40, 40),"
                               " (1, 1, 1004, 2, 0, 1.15, 0), (1, 1, 1005, 3, 0, 21.90, 12), (1, 1, 1006, 2, 0, 6.80, -3),"
                               " (1, 2, 1001, 0, 0, 2.35, 60), (1, 3, 1001, 0, 0, 2.35, 75)")
             << QStringLiteral("INSERT INTO EST_PROD_EST_ARV_MERCADOLOGICA (CD_EMP, CD_PROD, CD_ARV_MERC_LINHA) VALUES"
                               " (1, 1001, 2), (1, 1002, 2), (1, 1003, 1), (1, 1004, 5), (1, 1005, 7), (1, 1006, 7)")
             << QStringLiteral("INSERT INTO EST_PROD_CD_BARRA (CD_EMP, CD_PROD, CD_BARRA) VALUES"
                               " (1, 1001, '7896004700017'), (1, 1002, '7896004700024'), (1, 1003, '7896004700031'),"
                               " (1, 1004, '7891150000016'), (1, 1005, '7891150000023'), (1, 1005, '7891150000030')")
             << QStringLiteral("INSERT INTO EST_PROD_PRECO (CD_EMP, CD_FILIAL, CD_PROD, VLR_OFERTA) VALUES"
                               " (1, 1, 1001, 5.49), (1, 1, 1002, 7.99), (1, 1, 1003, 19.90)");

    // Coupons: every day of March, `escala` a day, two items each; every
    // seventh day's first coupon cancelled.
    struct Item {
        int produto;
        const char* tributacao;
        const char* icms;
        int lista;
    };
    const Item vendidos[] = {{1001, "060", "0", 1}, {1002, "000", "18", 0}, {1004, "000", "18", 0},
                             {1005, "000", "25", 0}, {1006, "040", "0", 2}};
    QStringList cupons, itens;
    int venda = 0;
    for (int dia = 1; dia <= 31; ++dia) {
        const QString data = QDate(2025, 3, dia).toString(QStringLiteral("yyyy-MM-dd"));
        for (int n = 0; n < escala; ++n) {
            ++venda;
            const int situacao = dia % 7 == 0 && n == 0 ? 2 : 0;
            cupons << QStringLiteral("(1, 1, %1, %2, '%3', %4, %5)").arg(venda).arg(1 + n % 2).arg(data).arg(n % 3 == 0 ? 901 : 0).arg(situacao);
            for (int k = 0; k < 2; ++k) {
                const Item& i = vendidos[(venda + k * 2) % 5];
                itens << QStringLiteral("(1, 1, %1, %2, %3, '%4', %5, %6)")
                             .arg(venda).arg(k + 1).arg(i.produto).arg(QString::fromLatin1(i.tributacao),
                                                                       QString::fromLatin1(i.icms)).arg(i.lista);
            }
        }
    }
    comandos << QStringLiteral("INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, DT_VD, CD_CLI, ST_VD) VALUES ")
                    + cupons.join(QStringLiteral(", "))
             << QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, CD_TRIB_FC, TX_ICMS_IT,"
                               " LISTA_PROD) VALUES ")
                    + itens.join(QStringLiteral(", "));

    // Purchases: four invoices of three items from the distributor, the first
    // item in a batch; sales: two invoices to the clinic, the first covering a
    // coupon; both `escala` times over.
    QStringList entradas, itensEntrada, lotes, ligacoesLote, autorizacoes, saidas, itensSaida, cupomNota;
    for (int n = 0; n < 4 * escala; ++n) {
        const int nota = n + 1;
        const QString data = QDate(2025, 3, 3 + (n * 7) % 28).toString(QStringLiteral("yyyy-MM-dd"));
        entradas << QStringLiteral("(1, 1, %1, 901, 901, 1, 5208707, 1, %2, '1', '98.765.432/0001-10', '10.123.456-7',"
                                   " '2.102', '%3', '%3', 338.00, %4, 338.00, 338.00, 40.56, 0, 0, 0,"
                                   " 'PEDIDO %2', NULL, '', '', '', '', '')")
                        .arg(nota).arg(7000 + nota).arg(data).arg(n % 2 == 0 ? QStringLiteral("15.00") : QStringLiteral("0"));
        for (int k = 0; k < 3; ++k) {
            const int produto = 1001 + k;
            itensEntrada << QStringLiteral("(1, 1, %1, %2, %3, 40, 2.8167, 0, 112.67, %4, '000', 12, 112.67, 13.52, 0, 0,"
                                           " 1.86, 112.67, 8.56, 112.67, 1.65, 7.6, 'CX', 2.35, %5)")
                                .arg(nota).arg(k + 1).arg(produto).arg(k == 2 ? QStringLiteral("5") : QStringLiteral("0")).arg(k == 1 ? 1 : 0);
        }
        lotes << QStringLiteral("(1, 1, %1, '2027-06-30', '2025-01-15')").arg(nota);
        ligacoesLote << QStringLiteral("(1, 1, %1, 1001, %1, 40)").arg(nota);
        autorizacoes << QStringLiteral("(1, 1, %1, '5325-0398-7654-%2')").arg(nota).arg(7000 + nota);
    }
    for (int n = 0; n < 2 * escala; ++n) {
        const int nota = n + 1;
        const QString data = QDate(2025, 3, 5 + (n * 11) % 25).toString(QStringLiteral("yyyy-MM-dd"));
        saidas << QStringLiteral("(1, 1, %1, 901, 0, 5300108, 1, %2, '1', '04.252.011/0001-10', 'ISENTO', NULL, 'DF',"
                                 " '5.102', '%3', '%3', 54.90, 0, 54.90, 54.90, 9.88, 0, 0, 0, 'ENTREGA NA CLINICA', '', '', '')")
                      .arg(nota).arg(9000 + nota).arg(data);
        itensSaida << QStringLiteral("(1, 1, %1, 1, 1003, 3, 18.30, 0, 54.90, 0, '000', 18, 54.90, 9.88, 0, 0, 0)").arg(nota);
        if (n == 0)
            cupomNota << QStringLiteral("(1, 1, %1, 1)").arg(nota);
    }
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
    Executa(c, comandos);
}

} // namespace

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
    PreencheFiscalNotas(c, escala);
}

QString Esquema()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"), QStringLiteral("Esquema do banco não encontrado."));
    return QString::fromUtf8(f.readAll());
}

void CriaBanco(const QString& arquivo, int escala)
{
    const QString temporario = arquivo + QStringLiteral(".novo");
    esquema::CriaBancoSQLite(temporario, Esquema());
    try {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + temporario);
        c.BeginTrans();
        Preenche(c, escala);
        c.CommitTrans();
        c.Close();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"),
                   QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

void GravaIniDemo(const QString& arquivo)
{
    const QString ini = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    const QString secao = QStringLiteral("Banco de Dados");
    GravaIni(secao, QStringLiteral("Nome"), QStringLiteral("SQLITE"), ini);
    GravaIni(secao, QStringLiteral("Servidor"), QStringLiteral("localhost"), ini);
    GravaIni(secao, QStringLiteral("Arquivo Dados"), arquivo, ini);
    GravaIni(secao, QStringLiteral("User Name"), QString(), ini);
    GravaIni(secao, QStringLiteral("Password"), QString(), ini);
    GravaIni(secao, QStringLiteral("Conexao"), QStringLiteral("0"), ini);
    GravaIni(secao, QStringLiteral("Security"), QStringLiteral("0"), ini);
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"), ini);
}

} // namespace kadrel::demo
