/*
 * Gives each fiscal export case the same starting state on a fresh test session. SetUp builds the
 * GLB_GERA_ARQ form, runs its Limpar, inserts the base rows, then fills the branch list, the
 * period and the CFOP choice, and fixes the output path inside the session's unit-C folder, which
 * it creates. Writer cases call abreArquivo before writing and concluiArquivo after, which ends
 * the form's numbered file and reads its bytes back from disk. golden and linhas let them compare
 * those bytes with the stored files. TearDown destroys the form before the base session is torn
 * down.
 */
#include "sessao_fiscal.h"

#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>


using namespace Qt::StringLiterals;

namespace kadrel::teste {

void SessaoFiscal::SetUp()
{
    TesteSessao::SetUp();
    // A skipped base session builds no form, so TearDown then resets an empty pointer.
    if (IsSkipped())
        return;
    form = std::make_unique<GLB_GERA_ARQ>();
    // Limpar runs before the fixture's own choices, so the branch, dates and CFOP set below are
    // what each case starts from.
    form->Limpar();
    dadosBase();
    selecionaFilial(1);
    periodo(u"01/03/2025"_s, u"31/03/2025"_s);
    // Index 0 is the combo's first CFOP entry, whatever the form put there.
    form->CBO_CFOP->setCurrentIndex(0);
    // The name's digits follow the period's start date, 01/03/2025.
    arquivo = QDir(pastas.unidadeC()).filePath(u"D01032025.txt"_s);
    // mkpath creates the folder and any parents before a case opens the file, and succeeds when
    // the folder already exists.
    QDir().mkpath(pastas.unidadeC());
}

void SessaoFiscal::TearDown()
{
    // The form is destroyed while the base session is still set up.
    form.reset();
    TesteSessao::TearDown();
}

void SessaoFiscal::selecionaFilial(int filial)
{
    ListaItens& l = *form->LST_FILIAL;
    l.Clear();
    // Each row's item data is its branch code, so row 0 carries 1 and row 1 carries 2.
    for (int codigo : {1, 2}) {
        l.AddItem(u"FILIAL "_s + QString::number(codigo));
        l.SetItemData(l.NewIndex(), codigo);
    }
    // Branch code to row: filial 1 selects row 0 and 2 selects row 1; only those two codes name a
    // row.
    l.SetSelected(filial - 1, true);
}

void SessaoFiscal::periodo(const QString& inicio, const QString& fim)
{
    // The dates go into the mask boxes as typed text, in dd/MM/yyyy.
    form->MSK_DT_INI->SetText(inicio);
    form->MSK_DT_FIM->SetText(fim);
}

void SessaoFiscal::abreArquivo()
{
    form->Geracao().NumArquivo.Abre(arquivo);
}

QByteArray SessaoFiscal::concluiArquivo()
{
    (void)form->Geracao().NumArquivo.Conclui();
    return PastasTemporarias::Le(arquivo);
}

QByteArray SessaoFiscal::golden(const char* nome)
{
    // KADREL_TESTS_DIR is joined to the literal at compile time; the file name is taken as
    // Latin-1.
    return PastasTemporarias::Le(QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/") + QString::fromLatin1(nome));
}

QStringList SessaoFiscal::linhas(const QByteArray& bytes)
{
    // A file that ends in CR LF yields an empty last entry.
    return DeWindows1252(bytes).split(u"\r\n"_s);
}

void SessaoFiscal::dadosBase()
{
    // Edge rows the cases rely on: city 3 has no municipality link, client 11 is the final
    // consumer with an empty INSC_EST, client 12 buys only in branch 2, entry 102 is dated April
    // and so falls outside the period, exit 501 goes to supplier 20, and product 503 exists only
    // in the master table.
    executa({
        u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'DROGARIA KADREL', 0)"_s,
        u"INSERT INTO GLB_PAIS (CD_PAIS, NM_PAIS) VALUES (1058, 'BRASIL')"_s,
        u"INSERT INTO GLB_CID (CD_CID, DS_CID, UF, CD_PAIS) VALUES (1, 'BRASILIA', 'DF', 1058),"
        " (2, 'GOIANIA', 'GO', 1058), (3, 'CIDADE SEM MUNICIPIO', 'GO', 1058)"_s,
        u"INSERT INTO GLB_MUNICIPIO (CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA) VALUES (1, '5300108'), (2, '5208707')"_s,
        u"INSERT INTO GLB_CID_GLB_MUNICIPIO (CD_CID, CD_MUNICIPIO) VALUES (1, 1), (2, 2)"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, RZ_FILIAL, TEL, END_FILILAL, CGC, CD_CID, BAIRRO, CEP,"
        " INSC_EST, INSC_MUNI, FAX, EMAIL, DT_INI_SISTEMA, STS_FILIAL) VALUES"
        " (1, 1, 'KADREL CENTRO', 'DROGARIA KADREL LTDA', '(61) 3321-4400', 'SCS QUADRA 2 BLOCO C',"
        " '12.345.678/0001-95', 1, 'ASA SUL', '70302-000', '0745612300155', NULL, '(61) 3321-4401',"
        " 'centro@kadrel.com.br', '2020-01-02', 0),"
        " (1, 2, 'KADREL ASA NORTE', 'DROGARIA KADREL LTDA', '(61) 3340-1020', 'SCLN 308 BLOCO A',"
        " '12.345.678/0002-76', 1, 'ASA NORTE', '70747-010', 'ISENTO', NULL, '(61) 3340-1021',"
        " 'asanorte@kadrel.com.br', '2021-05-03', 0)"_s,
        // Clients: 10 buys in the period; 11 is the final consumer; 12 buys in another branch.
        u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, RZ_CLI, END_CLI, BAIRRO, CD_CID, CEP, INSC_EST, INSC_MUNI,"
        " SUFRAMA, DDD_TEL, TEL, FAX, CONTRIBUINTE, CONS_FINAL, DT_CAD) VALUES"
        " (1, 10, '123.456.789-09', 'JOAO DA SILVA COMERCIO', 'QNM 12 CONJUNTO A CASA 5', 'CEILANDIA', 1,"
        " '72210-120', 'ISENTO', NULL, NULL, '(61)', '3371-2020', NULL, 1, 0, '2024-02-15'),"
        " (1, 11, '000.000.000-00', 'CONSUMIDOR FINAL', NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL,"
        " NULL, 1, '2019-01-01'),"
        " (1, 12, '987.654.321-00', 'MARIA PEREIRA', 'SQS 105 BLOCO B', 'ASA SUL', 1, '70344-020', '', NULL, NULL,"
        " '61', '3244-1010', NULL, 0, 0, NULL)"_s,
        u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, CGC_CPF, RZ_FORN, NM_FANT, END_FORN, BAIRRO_FORN, CD_CID, CEP, INSC_EST,"
        " INSC_MUNI, TEL, FAX, EMAIL, DT_CAD) VALUES"
        " (1, 20, '98.765.432/0001-10', 'DISTRIBUIDORA FARMA BRASIL LTDA', 'FARMA BRASIL DISTRIBUIDORA',"
        " 'RUA 7 QUADRA 12', 'SETOR CENTRAL', 2, '74015-010', 'ISENTO', NULL, '(62) 3212-0000', '(62) 3212-0001',"
        " 'nfe@farmabrasil.com.br', '2023-11-30')"_s,
        // Movement of March 2025 (and one row of April).
        u"INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, NR_NF, CD_ORIG, DEST_ORIG, DT_ENT) VALUES"
        " (1, 1, 100, 100, 20, 1, '2025-03-05'), (1, 1, 101, 101, 2, 2, '2025-03-31'),"
        " (1, 1, 102, 102, 20, 1, '2025-04-01')"_s,
        u"INSERT INTO EST_NF_ENT_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM, CD_PROD) VALUES"
        " (1, 1, 100, 1, 501), (1, 1, 101, 1, 501), (1, 1, 102, 1, 501)"_s,
        u"INSERT INTO EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, NF_NF, CD_CLI, DEST_ORIG, DT_EMI_NF) VALUES"
        " (1, 1, 500, 500, 10, 0, '2025-03-10'), (1, 1, 501, 501, 20, 1, '2025-03-11')"_s,
        u"INSERT INTO EST_NF_SAI_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM, CD_PROD) VALUES"
        " (1, 1, 500, 1, 501), (1, 1, 501, 1, 502)"_s,
        u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD) VALUES"
        " (1, 1, 1, 1, 10, '2025-03-01'), (1, 1, 2, 1, 10, '2025-03-04'), (1, 2, 3, 1, 12, '2025-03-04')"_s,
        u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD) VALUES"
        " (1, 1, 1, 1, 501), (1, 1, 1, 2, 502), (1, 1, 2, 1, 501), (1, 2, 3, 1, 501)"_s,
        u"INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
        " (1, 10, 0, '1.1.2.01.0010', 3101), (1, 10, 1, '1.1.2.02.0010', 3102), (1, 12, 0, '1.1.2.01.0012', 3103)"_s,
        u"INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
        " (1, 20, 0, '2.1.1.01.0020', 2101)"_s,
        // Master tables.
        u"INSERT INTO EST_PROD_UN_MED (CD_UN, DS_UN) VALUES (1, 'UN'), (2, 'CX')"_s,
        u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD) VALUES"
        " (1, 1, 501, 10, 0), (1, 1, 502, 10, 0), (1, 1, 503, 7, 1), (1, 2, 501, 8, 0)"_s,
        u"INSERT INTO CTB_HIST (CD_HIST, DS_HIST) VALUES (5, 'VENDA A VISTA'), (6, 'COMPRA DE MERCADORIA')"_s,
        u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES (1, 1, 'ADMINISTRATIVO', 0),"
        " (1, 2, 'LOJA', 1)"_s,
        u"INSERT INTO PDV_CX (CD_EMP, CD_FILIAL, CD_CX, NM_TERM, NR_SERIE_IMP, MDL_IMP_FC) VALUES"
        " (1, 1, 1, 'CAIXA 01', 'BE0912345678901', 'DARUMA FS700'), (1, 2, 1, 'CAIXA NORTE', 'BE0999', 'BEMATECH')"_s,
        u"INSERT INTO CTB_CENTRO_GRP (CD_GRP, DS_GRP) VALUES (1, 'DESPESAS OPERACIONAIS')"_s,
        // Rates and the branch's CST configuration.
        u"INSERT INTO GLB_IMPOSTOS (TIPO_IMPOSTO, PERC_IMP) VALUES (1, 1.65), (2, 7.6)"_s,
        u"INSERT INTO LISTA_PROD_CST_PIS_COFINS (CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA) VALUES"
        " (1, 0, 0, '50', NULL), (1, 0, 1, '01', NULL), (1, 1, 1, '04', '101'), (1, 2, 1, '06', '201')"_s,
    });
}

} // namespace kadrel::teste
