// The demo company's whole fiscal file is the same, byte for byte, on SQLite
// and on PostgreSQL: every order reaching the file is a full key's, and sums
// of money are exact on both engines.
#include "demo_fiscal.h"

#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/ado.h"
#include "support/erros_capturados.h"
#include "support/sessao_teste.h"

#include <QMap>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

class MotoresIguais : public SessaoTeste {};

TEST_P(MotoresIguais, ArquivoDaDemoIgualNosDoisMotores)
{
    constexpr int escala = 3;
    // PostgreSQL (this test's engine), then a SQLite database of the same demo.
    abreSessao();
    demo::Preenche(*EstadoDoCore().ConexaoBanco, escala);
    const QByteArray servidor = ExportaDemo(pastas.unidadeC() + u"/pg"_s);
    EstadoDoCore().ConexaoBanco->Close();

    BancoTeste sqlite(MotorTeste::SQLite);
    auto& e = EstadoDoCore();
    e.TipoBanco = sqlite.tipoBanco();
    e.ConexaoBanco = sqlite.abre();
    demo::Preenche(*e.ConexaoBanco, escala);
    const QByteArray embutido = ExportaDemo(pastas.unidadeC() + u"/sqlite"_s);

    ASSERT_FALSE(servidor.isEmpty());
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    const QList<QByteArray> a = servidor.split('\n'), b = embutido.split('\n');
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << "line " << i + 1;
}

namespace {

// Registers, products and ledger accounts added to the demo in reverse (or
// shuffled) key order, where an engine that reads a table in the order of its
// rows and one that reads it by key, or hashes a union, part ways: histories,
// accounting groups, cost centres, tills, units and product types; products
// sold on a coupon; accounts of another type, one sharing a reduced code with
// another client's; a second municipality of the capital, which repeats its
// partners' rows; an accumulator linked to a nature that has one already.
const QStringList foraDeOrdem = {
    u"INSERT INTO CTB_HIST (CD_HIST, DS_HIST) VALUES (7, 'TRANSFERENCIA'), (6, 'estorno'), (5, 'AJUSTE')"_s,
    u"INSERT INTO CTB_CENTRO_GRP (CD_GRP, DS_GRP) VALUES (5, 'INVESTIMENTOS'), (4, 'despesas gerais'), (3, 'ADM')"_s,
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES"
    " (1, 7, 'LOJA NOVA', 1), (1, 6, 'deposito', 1), (1, 5, 'COMPRAS', 0)"_s,
    u"INSERT INTO PDV_CX (CD_EMP, CD_FILIAL, CD_CX, NM_TERM, NR_SERIE_IMP, MDL_IMP_FC) VALUES"
    " (1, 1, 9, 'CAIXA 09', 'BE0912345678909', 'EPSON TM-T81'),"
    " (1, 1, 8, 'CAIXA 08', 'BE0912345678908', 'EPSON TM-T81'),"
    " (1, 1, 7, 'CAIXA 07', 'BE0912345678907', 'EPSON TM-T81')"_s,
    u"INSERT INTO EST_PROD_UN_MED (CD_UN, CD_EMP, CD_CTR_UN, DS_UN) VALUES"
    " (7, 1, 7, 'ml'), (6, 1, 6, 'KG'), (5, 1, 5, 'Lt')"_s,
    u"INSERT INTO EST_PROD (CD_EMP, CD_PROD, DS_PROD, NR_NCM, PIS_COFINS, CD_UN_VD, APRES_QT_CP, APRES_QT_VD) VALUES"
    " (1, 1099, 'XAROPE 120ML', '30049099', 0, 7, 12, 1), (1, 1097, 'ALCOOL 70 1L', '22071000', 1, 5, 6, 1),"
    " (1, 1098, 'ALGODAO 1KG', '30059090', 0, 6, 10, 1)"_s,
    u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, STS_PROD, VLR_CONS, QT_EST) VALUES"
    " (1, 1, 1099, 9, 0, 6.20, 14), (1, 1, 1097, 1, 0, 4.75, 30), (1, 1, 1098, 8, 0, 9.80, 0)"_s,
    u"INSERT INTO EST_PROD_EST_ARV_MERCADOLOGICA (CD_EMP, CD_PROD, CD_ARV_MERC_LINHA) VALUES (1, 1099, 7),"
    " (1, 1097, 7), (1, 1098, 7)"_s,
    u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
    " TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD)"
    " SELECT 1, 1, MIN(CD_VD), 99, 1099, 1, 12.50, 0, 12.50, 12.50, '000',"
    " 18, 0, 0 FROM PDV_VD WHERE CD_EMP = 1 AND CD_FILIAL = 1 AND ST_VD = 0"_s,
    u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
    " TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD)"
    " SELECT 1, 1, MIN(CD_VD), 97, 1097, 2, 8.90, 0, 17.80, 17.80, '060',"
    " 0, 0, 1 FROM PDV_VD WHERE CD_EMP = 1 AND CD_FILIAL = 1 AND ST_VD = 0"_s,
    u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
    " TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD)"
    " SELECT 1, 1, MAX(CD_VD), 98, 1098, 1, 15.00, 0, 15.00, 15.00, '040',"
    " 0, 0, 2 FROM PDV_VD WHERE CD_EMP = 1 AND CD_FILIAL = 1 AND ST_VD = 0"_s,
    u"INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
    " (1, 13, 1, '1.1.2.02.0013', 3204), (1, 12, 1, '1.1.2.02.0012', 3203), (1, 11, 1, '1.1.2.02.0011', 3202),"
    " (1, 10, 1, '1.1.2.02.0010', 3201), (1, 12, 2, '1.1.2.03.0012', 3101), (1, 11, 2, '1.1.2.03.0011', 3101)"_s,
    u"INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
    " (1, 21, 1, '2.1.1.02.0021', 2202), (1, 20, 1, '2.1.1.02.0020', 2201)"_s,
    u"INSERT INTO GLB_MUNICIPIO (CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA) VALUES (0, '5300050')"_s,
    u"INSERT INTO GLB_CID_GLB_MUNICIPIO (CD_CID, CD_MUNICIPIO) VALUES (1, 0)"_s,
    u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (3, 3), (1, 3)"_s,
};

// One demo company on the shared connection, with the rows above.
void PreencheForaDeOrdem()
{
    auto& c = *EstadoDoCore().ConexaoBanco;
    demo::Preenche(c, 3);
    for (const QString& sql : foraDeOrdem)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

// Each option of the form alone, then all together (the fixed unit "UN" and
// the units' records exclude each other in the form).
const struct {
    const char* nome;
    OpcoesFiscais opcoes;
} opcoesDoFormulario[] = {
    {"nenhuma", {}},
    {"centro de custo", {.centroCusto = true}},
    {"contas contábeis", {.contasContabeis = true}},
    {"unidades", {.unidades = true}},
    {"consumidor final", {.consumidorFinal = true}},
    {"unidade fixa", {.unidadeFixa = true}},
    {"CFOP 5.403", {.cfop5403 = true}},
    {"todas, com unidades",
     {.centroCusto = true, .contasContabeis = true, .unidades = true, .consumidorFinal = true, .cfop5403 = true}},
    {"todas, com unidade fixa",
     {.centroCusto = true, .contasContabeis = true, .consumidorFinal = true, .unidadeFixa = true, .cfop5403 = true}},
};

// The file of every row of the table on the shared connection.
QList<QByteArray> ExportaCadaOpcao(const QString& pasta)
{
    QList<QByteArray> arquivos;
    int n = 0;
    for (const auto& caso : opcoesDoFormulario)
        arquivos << ExportaDemo(pasta + u'/' + QString::number(++n), caso.opcoes);
    return arquivos;
}

// The record types whose lines differ, in content or order, between two files.
std::string registrosDiferentes(const QByteArray& a, const QByteArray& b)
{
    const auto porTipo = [](const QByteArray& arquivo) {
        QMap<QByteArray, QList<QByteArray>> linhas;
        for (const QByteArray& l : arquivo.split('\n'))
            linhas[l.split('|').value(1)] << l;
        return linhas;
    };
    const auto la = porTipo(a), lb = porTipo(b);
    QSet<QByteArray> tipos(la.keyBegin(), la.keyEnd());
    tipos.unite(QSet<QByteArray>(lb.keyBegin(), lb.keyEnd()));
    QList<QByteArray> diferentes;
    for (const QByteArray& t : tipos)
        if (la.value(t) != lb.value(t))
            diferentes << t;
    std::sort(diferentes.begin(), diferentes.end());
    return diferentes.join(' ').toStdString();
}

} // namespace

TEST_P(MotoresIguais, CadaOpcaoDoFormularioComCadastrosForaDeOrdem)
{
    const ErrosCapturados erros;
    abreSessao();
    PreencheForaDeOrdem();
    const QList<QByteArray> servidor = ExportaCadaOpcao(pastas.unidadeC() + u"/pg"_s);
    EstadoDoCore().ConexaoBanco->Close();

    BancoTeste sqlite(MotorTeste::SQLite);
    auto& e = EstadoDoCore();
    e.TipoBanco = sqlite.tipoBanco();
    e.ConexaoBanco = sqlite.abre();
    PreencheForaDeOrdem();
    const QList<QByteArray> embutido = ExportaCadaOpcao(pastas.unidadeC() + u"/sqlite"_s);

    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    for (const TelaErro& erro : erros)
        ADD_FAILURE() << erro.detalhes.toStdString();
    // Every row is checked, each up to its first line that differs.
    for (qsizetype k = 0; k < servidor.size(); ++k) {
        SCOPED_TRACE(opcoesDoFormulario[k].nome);
        EXPECT_FALSE(servidor[k].isEmpty());
        const QList<QByteArray> a = servidor[k].split('\n'), b = embutido[k].split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        EXPECT_EQ(i < a.size() ? a[i].toStdString() : std::string(), i < b.size() ? b[i].toStdString() : std::string())
            << "line " << i + 1 << "; records that differ: " << registrosDiferentes(servidor[k], embutido[k]);
    }
    // The options reached the file: each adds or changes lines.
    for (qsizetype k = 1; k < servidor.size(); ++k)
        EXPECT_NE(servidor[k], servidor[0]) << opcoesDoFormulario[k].nome;
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, MotoresIguais, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);

} // namespace kadrel::teste
