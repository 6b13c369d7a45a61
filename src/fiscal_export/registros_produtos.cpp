// Product records of the fiscal file: 0100 (product), 0110 (its PIS/COFINS
// situation), 0120 (commercial units, on request) and 0140 (stock balance).
#include "fiscal_export/registros_produtos.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "fiscal_export/campos_registro.h"
#include "fiscal_export/valores_registro.h"
#include "fiscal_export/geracao_fiscal.h"
#include "platform/dialeto.h"
#include "platform/texto.h"


using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// One kind of moving row of the product selection.
struct Movimento {
    const char* visao;
    int tipo;            // 1 sale, 0 purchase
    const char* data;
    const char* aliquota;
};

// The coupon items sold and cancelled are one kind (1) with the same columns:
// read in one pass over all the items, the union of the two views.
constexpr Movimento movimentos[] = {
    {"V_PDV_VD_IT_TODOS", 1, "DT_VD", "TX_ICMS_IT"},
    {"V_EST_NF_ENT", 0, "DT_ENT", "ALIQ_ICMS"},
    {"V_EST_NF_SAI", 1, "DT_EMI_NF", "ALIQ_ICMS"},
};

QString selecao(const Movimento& m, const QString& filiais, const QString& inicio, const QString& fim)
{
    QString sql =
        u"SELECT DISTINCT {TIPO} AS TIPO, EST_PROD.CD_PROD, EST_PROD.DS_PROD, EST_PROD.NR_NCM,"
        u" EST_PROD_CPL.TP_PROD AS CD_GRP, EST_ARV_MERC_LINHA.CD_ARV_MERC_LINHA, EST_ARV_MERC_LINHA.DS_ARV_MERC_LINHA,"
        u" PRC_FILIAL.DT_INI_SISTEMA AS DT_CAD, EST_PROD_CPL.VLR_CONS, EST_PROD_UN_MED.DS_UN, EST_PROD_CPL.QT_EST,"
        u" CASE WHEN EST_PROD_CPL.QT_EST > 0 THEN EST_PROD_CPL.QT_EST * EST_PROD_CPL.VLR_CONS ELSE 0 END AS vlr_total,"
        u" {V}.CD_TRIB_FC,"
        u" (SELECT MAX(B.CD_BARRA) FROM EST_PROD_CD_BARRA B WHERE B.CD_EMP = EST_PROD.CD_EMP AND B.CD_PROD = EST_PROD.CD_PROD) AS CD_BARRA,"
        u" {V}.{ALIQ} AS TX_ICMS_IT, {V}.LISTA_PROD"
        // The period's moving rows are reduced to their distinct products,
        // tax codes, rates and lists before the product tables are joined:
        // the same rows, without joining (and sorting) every item of the month.
        u" FROM (SELECT DISTINCT CD_EMP, CD_FILIAL, CD_PROD, CD_TRIB_FC, {ALIQ}, LISTA_PROD FROM {VISAO}"
        u" WHERE {EMPRESA} AND CD_FILIAL IN {FILIAIS} AND {DATA} BETWEEN {INICIO} AND {FIM}) {V}"
        u" INNER JOIN EST_PROD ON EST_PROD.CD_EMP = {V}.CD_EMP AND EST_PROD.CD_PROD = {V}.CD_PROD"
        u" INNER JOIN EST_PROD_CPL ON EST_PROD_CPL.CD_EMP = EST_PROD.CD_EMP AND EST_PROD_CPL.CD_PROD = EST_PROD.CD_PROD"
        u" AND EST_PROD_CPL.CD_FILIAL = {V}.CD_FILIAL"
        u" INNER JOIN EST_PROD_EST_ARV_MERCADOLOGICA ON EST_PROD_EST_ARV_MERCADOLOGICA.CD_EMP = EST_PROD.CD_EMP"
        u" AND EST_PROD_EST_ARV_MERCADOLOGICA.CD_PROD = EST_PROD.CD_PROD"
        u" INNER JOIN EST_ARV_MERC_LINHA ON EST_ARV_MERC_LINHA.CD_EMP = EST_PROD_EST_ARV_MERCADOLOGICA.CD_EMP"
        u" AND EST_ARV_MERC_LINHA.CD_ARV_MERC_LINHA = EST_PROD_EST_ARV_MERCADOLOGICA.CD_ARV_MERC_LINHA"
        u" INNER JOIN EST_PROD_UN_MED ON EST_PROD_UN_MED.CD_CTR_UN = EST_PROD.CD_UN_VD"
        u" INNER JOIN PRC_FILIAL ON PRC_FILIAL.CD_EMP = {V}.CD_EMP AND PRC_FILIAL.CD_FILIAL = {V}.CD_FILIAL"_s;
    sql.replace(u"{TIPO}"_s, QString::number(m.tipo));
    sql.replace(u"{VISAO}"_s, QString::fromLatin1(m.visao));
    sql.replace(u"{V}"_s, u"M"_s);
    sql.replace(u"{ALIQ}"_s, QString::fromLatin1(m.aliquota));
    sql.replace(u"{DATA}"_s, QString::fromLatin1(m.data));
    sql.replace(u"{EMPRESA}"_s, CondicaoEmpresa());
    sql.replace(u"{FILIAIS}"_s, filiais);
    sql.replace(u"{INICIO}"_s, inicio);
    sql.replace(u"{FIM}"_s, fim);
    return sql;
}

// The CST or revenue-nature number as the product record writes it.
QString numero(int valor) { return QString::number(valor); }

} // namespace

// The product selection of the period: one row per product and moving-row
// kind, tax code, ICMS rate and product list.
QString SelecaoProdutos(const GeracaoFiscal& Geracao)
{
    const QString filiais = Geracao.Parametros().Filiais;
    const QString inicio = Geracao.DataInicialSql();
    const QString fim = Geracao.DataFinalSql();
    QStringList partes;
    for (const Movimento& m : movimentos)
        partes << selecao(m, filiais, inicio, fim);
    // Ordered on every column (the rows are distinct), Nulls first on every
    // engine: the file reads the same whatever the server.
    QStringList ordem;
    for (int coluna = 1; coluna <= 16; ++coluna)
        ordem << dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, QString::number(coluna));
    return partes.join(u" UNION "_s) + u" ORDER BY "_s + ordem.join(u", "_s);
}

void GeracaoFiscal::Gera0100_Produtos()
{
    auto& core = EstadoDoCore();
    const QString sql = SelecaoProdutos(*this);
    Informa(u"Exportando produtos..."_s);
    ado::Recordset& rs = core.RecordsetGlobal;
    {
        // Its moving rows first, then the product's tables by their keys.
        const JuncoesNaOrdem ordem(sql);
        if (!SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, SemTempoLimiteProdutos, sql))
            return;
    }
    DefineMaximo(int(rs.RecordCount()));

    // Today as the database gives it, the date of every stock balance.
    const QString hoje = Formata(QVariant(SemBrancos(FormataDataBanco(std::nullopt, 1))), u"dd/mm/yyyy"_s);
    const bool unidadeFixa = p_.UnidadeFixa;
    const bool unidades = p_.Unidades;

    while (!rs.Eof()) {
        auto campo = [&rs](const char* nome) { return rs.Fields(QString::fromLatin1(nome)).Value(); };
        const QVariant tipo = campo("TIPO");
        const bool compra = ParaLong(tipo) == 0;

        CamposRegistro p(77);
        p[1] = fiscal::Texto(campo("CD_PROD"));
        p[2] = fiscal::Texto(campo("DS_PROD"));
        p[4] = fiscal::TextoOuVazio(campo("NR_NCM"));
        p[6] = fiscal::TextoOuVazio(campo("CD_BARRA"));
        // The group code that record 0160 gives the product type.
        p[8] = TextoNumero(ParaDouble(campo("CD_GRP")) + 1);
        p[9] = unidadeFixa ? u"UN"_s : fiscal::TextoOuVazio(campo("DS_UN"));
        p[10] = unidades ? u"S"_s : u"N"_s;
        p[11] = u"M"_s;
        const QVariant linha = campo("CD_ARV_MERC_LINHA");
        const QVariant dsLinha = campo("DS_ARV_MERC_LINHA");
        if (!EhNulo(linha) && (ParaDouble(linha) == 1 || ParaDouble(linha) == 2))
            p[14] = u"1"_s;
        else if (!EhNulo(dsLinha) && dsLinha.toString() == u"10")
            p[14] = u"0"_s;
        p[15] = u"N"_s;
        p[17] = fiscal::Texto(campo("VLR_CONS"));
        p[18] = fiscal::Texto(campo("CD_TRIB_FC"));
        p[19] = fiscal::Texto(campo("TX_ICMS_IT"));
        p[23] = u"M"_s;
        p[32] = u"N"_s;
        p[36] = u"N"_s;
        p[74] = CampoData(campo("DT_CAD"));
        NumArquivo.Registro(u"0100"_s, p.lista());

        // The entry slot of the row's list for a purchase, the exit slot for a sale.
        const int lista = ListaProduto(campo("LISTA_PROD"));
        CamposRegistro c(30);
        c[1] = u"Vigência inicial"_s;
        c[3] = u"01"_s;
        c[4] = u"01"_s;
        c[6] = u"N"_s;
        c[10] = u"N"_s;
        c[16] = u"S"_s;
        c[17] = u"0"_s;
        c[20] = u"N"_s;
        c[24] = u"N"_s;
        if (lista >= 0) {
            if (compra) {
                c[2] = numero(CstPisCofins[lista][0]);
            } else {
                c[15] = numero(CstPisCofins[lista][1]);
                c[17] = CampoNaturezaReceita(NaturezaReceita[lista][1]);
            }
        }
        NumArquivo.Registro(u"0110"_s, c.lista());

        if (unidades)
            Gera0120_Unidades(*this, fiscal::Texto(campo("DS_UN")), ParaLong(campo("CD_PROD")), ParaInteiro(tipo));

        const QVariant estoque = campo("QT_EST");
        NumArquivo.Linha(u"|0140|"_s + hoje + u'|' + (MaiorQueZero(estoque) ? fiscal::Texto(estoque) : u"0"_s) + u'|'
                         + fiscal::TextoOuVazio(campo("VLR_CONS")) + u'|' + fiscal::TextoOuVazio(campo("vlr_total")) + u'|');

        DefineValor(int(rs.AbsolutePosition()));
        DeixaEventosRodarem();
        rs.MoveNext();
    }
}

void Gera0120_Unidades(GeracaoFiscal& Geracao, const QString& Unidade, int32_t CodProduto, int16_t TipoTransacao)
{
    auto& core = EstadoDoCore();
    core.CamposPesquisa = u"APRES_QT_CP, APRES_QT_VD"_s;
    core.TabelaPesquisa = u"EST_PROD"_s;
    core.CondicaoPesquisa = u"EST_PROD.CD_PROD = "_s + QString::number(CodProduto);
    // The product loop is still reading the shared result set.
    ado::Recordset rs;
    // One row per company that has the product code, in the companies' order.
    if (!SelecionaRegistros(rs, core.TabelaPesquisa, core.CamposPesquisa, core.CondicaoPesquisa, u"EST_PROD.CD_EMP"_s,
                            0, 1))
        return;
    const QString fator = TipoTransacao == 0 ? u"APRES_QT_CP"_s : u"APRES_QT_VD"_s;
    while (!rs.Eof()) {
        Geracao.NumArquivo.Registro(u"0120"_s, {Unidade, fiscal::Texto(rs.Fields(fator).Value())});
        Geracao.DeixaEventosRodarem();
        rs.MoveNext();
    }
}

} // namespace kadrel
