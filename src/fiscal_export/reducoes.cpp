// Records 4000 (Z reductions), 4010 and 4015 (tax situations and their CFOP
// details) and 4020 (PIS and COFINS) of the fiscal exchange file.
#include "fiscal_export/reducoes.h"
#include "fiscal_export/valores_registro.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace fiscal {

QString Campo(const ado::Recordset& rs, const QString& coluna) { return TextoPadrao(rs.Fields(coluna).Value()); }

QString ValorOuZero(const ado::Recordset& rs, const QString& coluna)
{
    const QVariant v = rs.Fields(coluna).Value();
    return EhNulo(v) || EhVazio(v) ? u"0"_s : TextoPadrao(v);
}

std::optional<double> Numero(const ado::Recordset& rs, const QString& coluna)
{
    const QVariant v = rs.Fields(coluna).Value();
    if (EhNulo(v) || EhVazio(v))
        return std::nullopt;
    return ParaDouble(v);
}

QString ZeroSeNulo(const QString& expressao)
{
    return dialeto::SubstituiNulo(EstadoDoCore().TipoBanco, expressao, u"0"_s);
}

QString CondicaoReducao(const QString& prefixo, const QString& colunaData, int16_t CodFilial,
                        const QString& DataReducao, int16_t CodCaixa, bool comEmpresa)
{
    QString c;
    if (comEmpresa)
        c = prefixo + u"CD_EMP = "_s + QString::number(EstadoDoCore().EmpresaAtual) + u" AND "_s;
    return c + prefixo + u"CD_FILIAL = "_s + QString::number(CodFilial) + u" AND "_s + prefixo + colunaData + u" = "_s
        + FormataDataBanco(QVariant(DataReducao)) + u" AND "_s + prefixo + u"CD_CX = "_s + QString::number(CodCaixa);
}

} // namespace fiscal

using fiscal::Campo;
using fiscal::Numero;
using fiscal::ZeroSeNulo;

void GLB_GERA_ARQ::Gera4000_Reducoes()
{
    auto& e = EstadoDoCore();
    // Ordered by day and till so that the file reads the same on every engine.
    const QString sql =
        u"SELECT PDV_MAPA_RESUMO.CD_FILIAL, PDV_MAPA_RESUMO.DT_ECF, PDV_MAPA_RESUMO.CD_CX, PDV_MAPA_RESUMO.CD_CTR,"
        " PDV_MAPA_RESUMO.CONT_REINICIO, PDV_MAPA_RESUMO.CONT_RED_Z, PDV_MAPA_RESUMO.CONT_ORD_OP_INI,"
        " PDV_MAPA_RESUMO.CONT_ORD_OP_FIN, PDV_MAPA_RESUMO.VLR_GT_INI, PDV_MAPA_RESUMO.VLR_GT_FIN, PDV_CX.NR_SERIE_IMP"
        " FROM PDV_MAPA_RESUMO INNER JOIN PDV_CX ON PDV_CX.CD_EMP = PDV_MAPA_RESUMO.CD_EMP"
        " AND PDV_CX.CD_FILIAL = PDV_MAPA_RESUMO.CD_FILIAL AND PDV_CX.CD_CX = PDV_MAPA_RESUMO.CD_CX"
        " WHERE PDV_MAPA_RESUMO.DT_ECF BETWEEN "_s + DataInicialSql() + u" AND "_s + DataFinalSql()
        + u" AND PDV_MAPA_RESUMO."_s + CondicaoFilial() + u" AND PDV_MAPA_RESUMO.VLR_CONTAB > 0"
        " ORDER BY PDV_MAPA_RESUMO.DT_ECF, PDV_MAPA_RESUMO.CD_CX, PDV_MAPA_RESUMO.CD_CTR"_s;
    if (!SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, -1, sql))
        return;
    // The loop walks its own view of the rows: the rate loader that the 4020
    // writer runs reads into RecordsetGlobal, which would end the loop after
    // the first Z reduction.
    ado::Recordset rs = e.RecordsetGlobal;
    for (; !rs.Eof(); rs.MoveNext()) {
        QString DataReducao = Campo(rs, u"DT_ECF"_s);
        LBL_INF->setText(u"Exportando Reduções Z - Filial "_s + Formata(rs.Fields(u"CD_FILIAL"_s).Value(), u"0000"_s)
                         + u" Dia: "_s + DataReducao);
        DeixaEventosRodarem();
        int16_t CodFilial = ParaInteiro(rs.Fields(u"CD_FILIAL"_s).Value());
        int16_t CodCaixa = ParaInteiro(rs.Fields(u"CD_CX"_s).Value());
        const int16_t cancelados = BuscaCancelmentos(*this, CodFilial, DataReducao, CodCaixa);
        NumArquivo.Registro(u"4000"_s, {Campo(rs, u"NR_SERIE_IMP"_s), Campo(rs, u"CONT_REINICIO"_s),
                                        fiscal::Data(rs.Fields(u"DT_ECF"_s).Value()),
                                        Campo(rs, u"CONT_RED_Z"_s), Campo(rs, u"CONT_ORD_OP_INI"_s),
                                        Campo(rs, u"CONT_ORD_OP_FIN"_s), QString::number(cancelados),
                                        Campo(rs, u"CD_CX"_s), Campo(rs, u"CD_CTR"_s), Campo(rs, u"VLR_GT_INI"_s),
                                        Campo(rs, u"VLR_GT_FIN"_s)});
        Gera4010_ReducaoZ_SituacaoTributaria(CodFilial, DataReducao, CodCaixa);
        Gera4020_ReducaoZ_Impostos(CodFilial, DataReducao, CodCaixa);
        Gera4700_CuponsFiscais(CodFilial, DataReducao, CodCaixa);
        DeixaEventosRodarem();
    }
}

int16_t BuscaCancelmentos(GLB_GERA_ARQ&, int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    auto& e = EstadoDoCore();
    // Counted per row of the current company: summing the company code counted
    // each row of company 2 twice and took in other companies' rows.
    e.CamposPesquisa = u"COUNT(*) AS QTDE_CANCEL"_s;
    e.TabelaPesquisa = u"V_PDV_VD_IT_CANCEL"_s;
    e.CondicaoPesquisa = fiscal::CondicaoReducao({}, u"DT_VD"_s, CodFilial, DataReducao, CodCaixa);
    if (!SelecionaRegistros(e.RecordsetAuxiliar, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa))
        return 0;
    const QVariant quantidade = e.RecordsetAuxiliar.Fields(u"QTDE_CANCEL"_s).Value();
    return EhNulo(quantidade) ? int16_t(0) : ParaInteiro(quantidade);
}

void GLB_GERA_ARQ::Gera4010_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    const QString onde =
        u" WHERE "_s + fiscal::CondicaoReducao(u"R."_s, u"DT_ECF"_s, CodFilial, DataReducao, CodCaixa);
    const QString reducao = u" FROM PDV_MAPA_RESUMO R"_s;
    const QString comImpostos = u" INNER JOIN PDV_MAPA_RESUMO_CPL C ON C.CD_EMP = R.CD_EMP AND C.CD_FILIAL = R.CD_FILIAL"
                                " AND C.CD_CTR = R.CD_CTR"_s;
    const QString comCaixa =
        u" INNER JOIN PDV_CX X ON X.CD_EMP = R.CD_EMP AND X.CD_FILIAL = R.CD_FILIAL AND X.CD_CX = R.CD_CX"_s;
    // One select per situation; ORDEM keeps them in the file's order.
    const auto situacao = [&](int ordem, const QString& codigo, const QString& valor, const QString& juncao) {
        return u"SELECT "_s + QString::number(ordem) + u" AS ORDEM, '"_s + codigo + u"' AS SIT_TRIB, "_s + valor
            + u" AS VLR_OPERACAO, 0 AS ALIQ, 0 AS VLR_IMPOSTO"_s + reducao + juncao + onde;
    };
    // The ISS value is the Z reduction's, once, however many tax rows it has.
    const QStringList partes = {
        u"SELECT 1 AS ORDEM, 'T' AS SIT_TRIB, SUM("_s + ZeroSeNulo(u"C.BASE_CALC"_s)
            + u") AS VLR_OPERACAO, C.TX_ICMS AS ALIQ, C.BASE_CALC * C.TX_ICMS / 100.0 AS VLR_IMPOSTO"_s + reducao
            + comImpostos + comCaixa + onde + u" AND C.TIPO_IMPOSTO = 0 GROUP BY C.TX_ICMS, C.BASE_CALC"_s,
        u"SELECT 2 AS ORDEM, 'S' AS SIT_TRIB, "_s + ZeroSeNulo(u"R.VLR_ISSQN"_s) + u" AS VLR_OPERACAO, 0 AS ALIQ, "_s
            + ZeroSeNulo(u"R.VLR_ISSQN"_s) + u" AS VLR_IMPOSTO"_s + reducao + comImpostos + comCaixa + onde,
        situacao(3, u"F"_s, u"SUM("_s + ZeroSeNulo(u"R.VLR_BASE_ICMS_SUBS"_s) + u')', comCaixa),
        situacao(4, u"I"_s, ZeroSeNulo(u"R.VLR_ISENTAS"_s), comImpostos + comCaixa),
        situacao(5, u"N"_s, ZeroSeNulo(u"R.VLR_N_TRIB"_s), {}),
        situacao(6, u"CAN-T"_s, u"R.VLR_CANC"_s, {}),
        situacao(7, u"CAN-S"_s, u"R.VLR_CANCEL_ISSQN"_s, {}),
        situacao(8, u"DS"_s, u"R.VLR_DESC_ISSQN"_s, {}),
        situacao(9, u"DT"_s, u"R.VLR_DESC"_s, {}),
    };
    ado::Recordset rs;
    if (!SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, partes.join(u" UNION "_s) + u" ORDER BY 1, 4"_s))
        return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<double> valor = Numero(rs, u"VLR_OPERACAO"_s);
        if (valor && *valor > 0) {
            QString SituacaoTributaria = Campo(rs, u"SIT_TRIB"_s);
            // A tax row without rate is written with 0, not left to stop the run.
            NumArquivo.Registro(u"4010"_s, {SituacaoTributaria, Campo(rs, u"VLR_OPERACAO"_s),
                                            fiscal::ValorOuZero(rs, u"ALIQ"_s), fiscal::ValorOuZero(rs, u"VLR_IMPOSTO"_s)});
            int16_t AliquotaIcms = ParaInteiro(QVariant(Numero(rs, u"ALIQ"_s).value_or(0)));
            Gera4015_ReducaoZ_SituacaoTributaria(CodFilial, DataReducao, CodCaixa, SituacaoTributaria, AliquotaIcms);
        }
        DeixaEventosRodarem();
    }
}

void GLB_GERA_ARQ::Gera4015_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa,
                                                        QString& SituacaoTributaria, int16_t& AliquotaIcms)
{
    const QString sufixo = CBO_CFOP->currentText().right(3);
    const QString& s = SituacaoTributaria;
    QString detalhe = u"SUM(V_PDV_VD_IT.TOT_IT)"_s;
    QString imposto = u"0"_s;
    QString juncao, propria;
    QString dentro = u"5.102"_s, fora = u"6.102"_s;
    if (s == u"T") {
        imposto = u"SUM(V_PDV_VD_IT.TOT_IT * V_PDV_VD_IT.TX_ICMS_IT / 100.0)"_s;
        propria = u" AND V_PDV_VD_IT.CD_TRIB_FC = '000' AND V_PDV_VD_IT.TX_ICMS_IT = "_s + QString::number(AliquotaIcms);
    } else if (s == u"S") {
        // The service items' tax at their own rate, one value per CFOP half.
        imposto = u"SUM(V_PDV_VD_IT.TOT_IT * V_PDV_VD_IT.TX_ICMS_IT / 100.0)"_s;
        juncao = u" INNER JOIN EST_PROD_CPL ON EST_PROD_CPL.CD_EMP = V_PDV_VD_IT.CD_EMP"
                 " AND EST_PROD_CPL.CD_FILIAL = V_PDV_VD_IT.CD_FILIAL AND EST_PROD_CPL.CD_PROD = V_PDV_VD_IT.CD_PROD"_s;
        propria = u" AND EST_PROD_CPL.TP_PROD = 10"_s;
    } else if (s == u"F") {
        dentro = u"5."_s + sufixo;
        fora = u"6."_s + sufixo;
        propria = u" AND V_PDV_VD_IT.CD_TRIB_FC IN ('010', '060')"_s;
    } else if (s == u"I") {
        propria = u" AND V_PDV_VD_IT.CD_TRIB_FC IN ('040')"_s;
    } else if (s == u"N") {
        propria = u" AND V_PDV_VD_IT.CD_TRIB_FC IN ('041')"_s;
    } else if (s == u"CAN-T") {
    } else if (s == u"DT") {
        detalhe = u"SUM(V_PDV_VD_IT.VLR_DESC_IT)"_s;
    } else {
        return;   // "CAN-S" and "DS" have no CFOP detail
    }

    QString sql;
    if (s == u"CAN-T") {
        sql = u"SELECT '5.102' AS CFOP, SUM(VLR_CANC) AS VLR_DET, 0 AS VLR_IMPOSTO FROM PDV_MAPA_RESUMO WHERE "_s
            + fiscal::CondicaoReducao({}, u"DT_ECF"_s, CodFilial, DataReducao, CodCaixa);
    } else {
        // The client is matched within the item's company: a client code shared
        // by two companies would otherwise count the item twice.
        const QString base = u" AS CFOP, "_s + detalhe + u" AS VLR_DET, "_s + imposto
            + u" AS VLR_IMPOSTO FROM V_PDV_VD_IT LEFT JOIN RC_CLI ON RC_CLI.CD_EMP = V_PDV_VD_IT.CD_EMP"
              " AND V_PDV_VD_IT.CD_CLI = RC_CLI.CD_CLI LEFT JOIN GLB_CID ON GLB_CID.CD_CID = RC_CLI.CD_CID"_s
            + juncao + u" WHERE "_s
            + fiscal::CondicaoReducao(u"V_PDV_VD_IT."_s, u"DT_VD"_s, CodFilial, DataReducao, CodCaixa) + propria;
        const QString uf = dialeto::TextoSql(UfFilial);
        if (CHK_CONS_FINAL->isChecked()) {
            sql = u"SELECT "_s + dialeto::TextoSql(dentro) + base;
        } else {
            sql = u"SELECT "_s + dialeto::TextoSql(dentro) + base + u" AND GLB_CID.UF = "_s + uf + u" UNION SELECT "_s
                + dialeto::TextoSql(fora) + base + u" AND GLB_CID.UF <> "_s + uf + u" ORDER BY 1"_s;
        }
    }

    ado::Recordset rs;
    if (!SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, sql))
        return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<double> valor = Numero(rs, u"VLR_DET"_s);
        const std::optional<double> valorImposto = Numero(rs, u"VLR_IMPOSTO"_s);
        // nearbyint rounds a half to the even number, as the rule asks.
        if ((valor && *valor > 0) || (valorImposto && std::nearbyint(*valorImposto) != 0)) {
            QString CFOP = Campo(rs, u"CFOP"_s);
            int16_t SemMovimento = 0;
            int16_t Cancelamento = s.startsWith(u"CAN") ? -1 : 0;
            int16_t Desconto = s.startsWith(u'D') ? -1 : 0;
            AcumuladorAtual = BuscaAcumulador(CFOP, SemMovimento, Cancelamento, Desconto);
            NumArquivo.Registro(u"4015"_s, {QString::number(AcumuladorAtual), CFOP, Campo(rs, u"VLR_DET"_s),
                                            Campo(rs, u"VLR_IMPOSTO"_s)});
        }
        DeixaEventosRodarem();
    }
}

void GLB_GERA_ARQ::Gera4020_ReducaoZ_Impostos(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    CarregaAliquotasPisCofins();
    const auto imposto = [&](const QString& codigo) {
        return u"SELECT '"_s + codigo
            + u"' AS COD_IMPOSTO, SUM(I.TOT_IT) AS VLR_OPERACAO, SUM(I.TOT_IT) AS BASE_CALCULO, R.VLR_ISENTAS, R.VLR_N_TRIB"
              " FROM V_PDV_VD_IT I INNER JOIN EST_PROD P ON P.CD_EMP = I.CD_EMP AND P.CD_PROD = I.CD_PROD"
              " INNER JOIN PDV_MAPA_RESUMO R ON R.CD_EMP = I.CD_EMP AND R.CD_FILIAL = I.CD_FILIAL"
              " AND R.DT_ECF = I.DT_VD AND R.CD_CX = I.CD_CX WHERE "_s
            + fiscal::CondicaoReducao(u"I."_s, u"DT_VD"_s, CodFilial, DataReducao, CodCaixa)
            + u" AND P.PIS_COFINS = 1 GROUP BY R.VLR_ISENTAS, R.VLR_N_TRIB"_s;
    };
    const QString sql = imposto(u"4"_s) + u" UNION "_s + imposto(u"5"_s) + u" ORDER BY 1"_s;
    QString cfop = u"5.102"_s;
    int16_t SemMovimento = 0, Cancelamento = 0, Desconto = 0;
    AcumuladorAtual = BuscaAcumulador(cfop, SemMovimento, Cancelamento, Desconto);
    ado::Recordset rs;
    if (!SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, sql))
        return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<double> valor = Numero(rs, u"VLR_OPERACAO"_s);
        if (valor && *valor > 0) {
            const QString codigo = Campo(rs, u"COD_IMPOSTO"_s);
            const double aliquota = ParaDouble(QVariant(codigo)) == 4 ? AliquotaPis : AliquotaCofins;
            const double base = ParaDouble(rs.Fields(u"BASE_CALCULO"_s).Value());
            NumArquivo.Registro(u"4020"_s, {codigo, Campo(rs, u"VLR_OPERACAO"_s), Campo(rs, u"BASE_CALCULO"_s),
                                            TextoNumero(aliquota), TextoNumero(aliquota * base / 100),
                                            fiscal::ValorOuZero(rs, u"VLR_ISENTAS"_s),
                                            fiscal::ValorOuZero(rs, u"VLR_N_TRIB"_s),
                                            QString::number(AcumuladorAtual), cfop});
        }
        DeixaEventosRodarem();
    }
}

} // namespace kadrel
