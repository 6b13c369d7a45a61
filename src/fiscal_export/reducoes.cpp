// Records 4000 (Z reductions), 4010 and 4015 (tax situations and their CFOP
// details) and 4020 (PIS and COFINS) of the fiscal exchange file.
#include "fiscal_export/reducoes.h"
#include "fiscal_export/valores_registro.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/leituras_antecipadas.h"
#include "fiscal_export/geracao_fiscal.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace fiscal {

QString Campo(const ado::Recordset& rs, const QString& coluna) { return rs.Fields(coluna).Texto(); }

QString ValorOuZero(const ado::Campo& campo) { return campo.SemValor() ? u"0"_s : campo.Texto(); }

QString ValorOuZero(const ado::Recordset& rs, const QString& coluna) { return ValorOuZero(rs.Fields(coluna)); }

ado::Recordset SelecionaSemPrazo(const QString& sql)
{
    ado::Recordset rs;
    SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, sql);
    return rs;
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

namespace {

// "<prefix>CD_EMP = 1 AND " for rows asked with their company (the prefix a
// table's or alias's name and its dot, or nothing).
QString empresa(const QString& prefixo, bool comEmpresa)
{
    return comEmpresa ? CondicaoEmpresa(prefixo.chopped(prefixo.isEmpty() ? 0 : 1)) + u" AND "_s : QString();
}

} // namespace

QString CondicaoReducao(const QString& prefixo, const QString& colunaData, int16_t CodFilial,
                        const QString& DataReducao, int16_t CodCaixa, bool comEmpresa)
{
    return empresa(prefixo, comEmpresa) + prefixo + u"CD_FILIAL = "_s + QString::number(CodFilial) + u" AND "_s
        + prefixo + colunaData + u" = "_s + FormataDataBanco(QVariant(DataReducao)) + u" AND "_s + prefixo
        + u"CD_CX = "_s + QString::number(CodCaixa);
}

QString EscopoReducoes::condicao(const QString& prefixo, const QString& colunaData, bool comEmpresa) const
{
    if (!periodo)
        return CondicaoReducao(prefixo, colunaData, filial, dia, caixa, comEmpresa);
    return empresa(prefixo, comEmpresa) + prefixo + u"CD_FILIAL IN "_s + filiais + u" AND "_s + prefixo + colunaData
        + u" BETWEEN "_s + inicio + u" AND "_s + fim;
}

QString EscopoReducoes::chave(const QString& prefixo, const QString& colunaData)
{
    return prefixo + u"CD_FILIAL AS R_FILIAL, "_s + prefixo + colunaData + u" AS R_DIA, "_s + prefixo
        + u"CD_CX AS R_CAIXA"_s;
}

EscopoReducoes EscopoReducoes::daReducao(int16_t filial, const QString& dia, int16_t caixa)
{
    EscopoReducoes e;
    e.filial = filial;
    e.dia = dia;
    e.caixa = caixa;
    return e;
}

QString EscopoReducoes::grupo(const QString& prefixo, const QString& colunaData)
{
    return prefixo + u"CD_FILIAL, "_s + prefixo + colunaData + u", "_s + prefixo + u"CD_CX"_s;
}

} // namespace fiscal

using fiscal::Campo;
using fiscal::Numero;
using fiscal::ZeroSeNulo;

namespace {

// Order on every column given, Nulls first on every engine.
QString ordemCompleta(const QStringList& colunas)
{
    QStringList ordem;
    for (const QString& c : colunas)
        ordem << dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, c);
    return u" ORDER BY "_s + ordem.join(u", "_s);
}

// The one reduction a scope reads; none for the run's.
fiscal::ChaveReducao chaveDe(const fiscal::EscopoReducoes& e)
{
    return e.periodo ? fiscal::ChaveReducao{} : fiscal::ChaveDe(e.filial, e.dia, e.caixa);
}

} // namespace

QString GeracaoFiscal::textoReducoes() const
{
    // Ordered by day and till, then the rest of the key, so that the file reads
    // the same on every engine.
    return u"SELECT PDV_MAPA_RESUMO.CD_FILIAL, PDV_MAPA_RESUMO.DT_ECF, PDV_MAPA_RESUMO.CD_CX, PDV_MAPA_RESUMO.CD_CTR,"
        " PDV_MAPA_RESUMO.CONT_REINICIO, PDV_MAPA_RESUMO.CONT_RED_Z, PDV_MAPA_RESUMO.CONT_ORD_OP_INI,"
        " PDV_MAPA_RESUMO.CONT_ORD_OP_FIN, PDV_MAPA_RESUMO.VLR_GT_INI, PDV_MAPA_RESUMO.VLR_GT_FIN, PDV_CX.NR_SERIE_IMP"
        " FROM PDV_MAPA_RESUMO INNER JOIN PDV_CX ON PDV_CX.CD_EMP = PDV_MAPA_RESUMO.CD_EMP"
        " AND PDV_CX.CD_FILIAL = PDV_MAPA_RESUMO.CD_FILIAL AND PDV_CX.CD_CX = PDV_MAPA_RESUMO.CD_CX"
        " WHERE PDV_MAPA_RESUMO.DT_ECF BETWEEN "_s + DataInicialSql() + u" AND "_s + DataFinalSql()
        + u" AND PDV_MAPA_RESUMO."_s + CondicaoFilial() + u" AND PDV_MAPA_RESUMO.VLR_CONTAB > 0"
        " ORDER BY PDV_MAPA_RESUMO.DT_ECF, PDV_MAPA_RESUMO.CD_CX, PDV_MAPA_RESUMO.CD_CTR, PDV_MAPA_RESUMO.CD_FILIAL,"
        " PDV_MAPA_RESUMO.CD_EMP"_s;
}

fiscal::EscopoReducoes GeracaoFiscal::periodoDaExportacao() const
{
    fiscal::EscopoReducoes periodo;
    periodo.periodo = true;
    periodo.filiais = p_.Filiais;
    periodo.inicio = DataInicialSql();
    periodo.fim = DataFinalSql();
    return periodo;
}

void GeracaoFiscal::antecipaReducoes()
{
    // What the run reads of all its reductions at once (the longest first), the
    // reductions and the first week's 4015 details, read while the run writes
    // the records before them.
    const fiscal::EscopoReducoes periodo = periodoDaExportacao();
    QStringList textos = {textoImpostosZ(periodo), textoCanceladosZ(periodo), textoSituacoesZ(periodo),
                          textoReducoes()};
    // The 4015 details go by weeks of the run: the first one here.
    if (const QDate inicio = ParaData(QVariant(p_.DataInicial)).date(); inicio.isValid())
        textos.prepend(textoDetalhesZ(escopoDaJanela(inicio, DiasDetalhesZ, nullptr, nullptr, &periodo)));
    for (const QString& sql : textos)
        AntecipaSelecao(sql, -1);
}

void GeracaoFiscal::Gera4000_Reducoes()
{
    auto& e = EstadoDoCore();
    if (!SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, -1, textoReducoes()))
        return;
    // The loop walks its own view of the rows: the rate loader reads into
    // RecordsetGlobal, which would end the loop.
    ado::Recordset rs = e.RecordsetGlobal;
    if (rs.Eof())
        return;

    // The cancelled items, tax situations, their details and the PIS/COFINS
    // totals of every reduction of the run, one statement each, found by
    // reduction as the loop reaches it; held only while the loop runs.
    struct Libera {
        GeracaoFiscal& f;
        ~Libera()
        {
            for (fiscal::LeituraReducoes* l :
                 {&f.canceladosZ_, &f.situacoesZ_, &f.detalhesZ_, &f.impostosZ_, &f.itensCanceladosZ_, &f.cuponsZ_,
                  &f.itensZ_, &f.situacoesCuponsZ_})
                l->libera();
            f.escopoDaExportacao_.reset();
        }
    } libera{*this};
    const fiscal::EscopoReducoes periodo = periodoDaExportacao();
    CarregaAliquotasPisCofins();
    carregaCanceladosZ(periodo);
    carregaSituacoesZ(periodo);
    carregaImpostosZ(periodo);
    escopoDaExportacao_ = periodo;

    // The coupons, items and tax totals of the next reductions are read while
    // those of this one are written, a few reductions ahead (no more held at once).
    struct Reducao {
        int16_t filial, caixa;
        QString dia;
    };
    std::vector<Reducao> reducoes;
    if (LeiturasAntecipadas::atual()) {
        for (; !rs.Eof(); rs.MoveNext())
            reducoes.push_back({ParaInteiro(rs.Fields(u"CD_FILIAL"_s).Value()),
                                ParaInteiro(rs.Fields(u"CD_CX"_s).Value()), Campo(rs, u"DT_ECF"_s)});
        rs.MoveFirst();
    }
    constexpr size_t reducoesAdiante = 2;
    size_t antecipadas = 0;
    for (size_t atual = 0; !rs.Eof(); rs.MoveNext(), ++atual) {
        for (; antecipadas < reducoes.size() && antecipadas <= atual + reducoesAdiante; ++antecipadas)
            antecipaCupons(reducoes[antecipadas].filial, reducoes[antecipadas].dia, reducoes[antecipadas].caixa);
        QString DataReducao = Campo(rs, u"DT_ECF"_s);
        Informa(u"Exportando Reduções Z - Filial "_s + Formata(rs.Fields(u"CD_FILIAL"_s).Value(), u"0000"_s)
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

QString GeracaoFiscal::textoCanceladosZ(const fiscal::EscopoReducoes& escopo) const
{
    // Counted per row of the current company: summing the company code counted
    // each row of company 2 twice and took in other companies' rows.
    return u"SELECT "_s + fiscal::EscopoReducoes::chave({}, u"DT_VD"_s)
        + u", COUNT(*) AS QTDE_CANCEL FROM V_PDV_VD_IT_CANCEL WHERE "_s + escopo.condicao({}, u"DT_VD"_s)
        + u" GROUP BY "_s + fiscal::EscopoReducoes::grupo({}, u"DT_VD"_s) + u" ORDER BY 1, 2, 3"_s;
}

void GeracaoFiscal::carregaCanceladosZ(const fiscal::EscopoReducoes& escopo)
{
    canceladosZ_.carrega(fiscal::SelecionaSemPrazo(textoCanceladosZ(escopo)), escopo.periodo, chaveDe(escopo));
}

int16_t BuscaCancelmentos(GeracaoFiscal& geracao, int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    // Within a run, the counts the run read for all its reductions.
    const fiscal::ChaveReducao chave = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    if (geracao.canceladosZ_.cobre(chave)) {
        if (!geracao.canceladosZ_.posiciona(chave))
            return 0;
        const QVariant quantidade = geracao.canceladosZ_.rs().Fields(u"QTDE_CANCEL"_s).Value();
        return EhNulo(quantidade) ? int16_t(0) : ParaInteiro(quantidade);
    }
    auto& e = EstadoDoCore();
    e.CamposPesquisa = u"COUNT(*) AS QTDE_CANCEL"_s;
    e.TabelaPesquisa = u"V_PDV_VD_IT_CANCEL"_s;
    e.CondicaoPesquisa = fiscal::CondicaoReducao({}, u"DT_VD"_s, CodFilial, DataReducao, CodCaixa);
    if (!SelecionaRegistros(e.RecordsetAuxiliar, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa))
        return 0;
    const QVariant quantidade = e.RecordsetAuxiliar.Fields(u"QTDE_CANCEL"_s).Value();
    return EhNulo(quantidade) ? int16_t(0) : ParaInteiro(quantidade);
}

QString GeracaoFiscal::textoSituacoesZ(const fiscal::EscopoReducoes& escopo) const
{
    const QString chave = fiscal::EscopoReducoes::chave(u"R."_s, u"DT_ECF"_s) + u", "_s;
    const QString grupo = u" GROUP BY "_s + fiscal::EscopoReducoes::grupo(u"R."_s, u"DT_ECF"_s);
    const QString onde = u" WHERE "_s + escopo.condicao(u"R."_s, u"DT_ECF"_s);
    const QString reducao = u" FROM PDV_MAPA_RESUMO R"_s;
    const QString comImpostos = u" INNER JOIN PDV_MAPA_RESUMO_CPL C ON C.CD_EMP = R.CD_EMP AND C.CD_FILIAL = R.CD_FILIAL"
                                " AND C.CD_CTR = R.CD_CTR"_s;
    const QString comCaixa =
        u" INNER JOIN PDV_CX X ON X.CD_EMP = R.CD_EMP AND X.CD_FILIAL = R.CD_FILIAL AND X.CD_CX = R.CD_CX"_s;
    // One select per situation; ORDEM keeps them in the file's order.
    const auto situacao = [&](int ordem, const QString& codigo, const QString& valor, const QString& juncao,
                              bool soma = false) {
        return u"SELECT "_s + chave + QString::number(ordem) + u" AS ORDEM, '"_s + codigo + u"' AS SIT_TRIB, "_s
            + valor + u" AS VLR_OPERACAO, 0 AS ALIQ, 0 AS VLR_IMPOSTO"_s + reducao + juncao + onde
            + (soma ? grupo : QString());
    };
    // The ISS value is the Z reduction's, once, however many tax rows it has.
    const QStringList partes = {
        u"SELECT "_s + chave + u"1 AS ORDEM, 'T' AS SIT_TRIB, SUM("_s + ZeroSeNulo(u"C.BASE_CALC"_s)
            + u") AS VLR_OPERACAO, C.TX_ICMS AS ALIQ, C.BASE_CALC * C.TX_ICMS / 100.0 AS VLR_IMPOSTO"_s + reducao
            + comImpostos + comCaixa + onde + u" AND C.TIPO_IMPOSTO = 0"_s + grupo + u", C.TX_ICMS, C.BASE_CALC"_s,
        u"SELECT "_s + chave + u"2 AS ORDEM, 'S' AS SIT_TRIB, "_s + ZeroSeNulo(u"R.VLR_ISSQN"_s)
            + u" AS VLR_OPERACAO, 0 AS ALIQ, "_s + ZeroSeNulo(u"R.VLR_ISSQN"_s) + u" AS VLR_IMPOSTO"_s + reducao
            + comImpostos + comCaixa + onde,
        situacao(3, u"F"_s, u"SUM("_s + ZeroSeNulo(u"R.VLR_BASE_ICMS_SUBS"_s) + u')', comCaixa, true),
        situacao(4, u"I"_s, ZeroSeNulo(u"R.VLR_ISENTAS"_s), comImpostos + comCaixa),
        situacao(5, u"N"_s, ZeroSeNulo(u"R.VLR_N_TRIB"_s), {}),
        situacao(6, u"CAN-T"_s, u"R.VLR_CANC"_s, {}),
        situacao(7, u"CAN-S"_s, u"R.VLR_CANCEL_ISSQN"_s, {}),
        situacao(8, u"DS"_s, u"R.VLR_DESC_ISSQN"_s, {}),
        situacao(9, u"DT"_s, u"R.VLR_DESC"_s, {}),
    };
    return partes.join(u" UNION "_s) + ordemCompleta({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"7"_s, u"6"_s, u"8"_s});
}

void GeracaoFiscal::carregaSituacoesZ(const fiscal::EscopoReducoes& escopo)
{
    situacoesZ_.carrega(fiscal::SelecionaSemPrazo(textoSituacoesZ(escopo)), escopo.periodo, chaveDe(escopo));
}

void GeracaoFiscal::Gera4010_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    const fiscal::ChaveReducao chave = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    const fiscal::UsoDaLeitura uso(situacoesZ_, chave);
    if (uso.avulsa())
        carregaSituacoesZ(fiscal::EscopoReducoes::daReducao(CodFilial, DataReducao, CodCaixa));
    if (!situacoesZ_.posiciona(chave))
        return;
    for (ado::Recordset& rs = situacoesZ_.rs(); situacoesZ_.naReducao(chave); rs.MoveNext()) {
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

QString GeracaoFiscal::textoDetalhesZ(const fiscal::EscopoReducoes& escopo) const
{
    // Every detail of every situation by reduction and CFOP half (1 the
    // branch's state, 2 another one; with the final consumer ticked every
    // item is in half 1, clients without a city too): the "T" details by rate
    // in rows of their own, the other situations side by side in one row per
    // half (SIT_TRIB "*"), the cancellations from the reductions.
    const QString v = u"V_PDV_VD_IT."_s;
    const QString chave = fiscal::EscopoReducoes::chave(v, u"DT_VD"_s) + u", "_s;
    QString metade = u"1"_s, soComEstado;
    QString grupo = u" GROUP BY "_s + fiscal::EscopoReducoes::grupo(v, u"DT_VD"_s);
    if (!p_.ConsumidorFinal) {
        const QString uf = dialeto::TextoSql(UfFilial);
        metade = u"CASE WHEN GLB_CID.UF = "_s + uf + u" THEN 1 WHEN GLB_CID.UF <> "_s + uf + u" THEN 2 END"_s;
        soComEstado = u" AND GLB_CID.UF IS NOT NULL"_s;
        grupo += u", "_s + metade;
    }
    const QString itens = u" FROM V_PDV_VD_IT LEFT JOIN RC_CLI ON RC_CLI.CD_EMP = V_PDV_VD_IT.CD_EMP"
                          " AND V_PDV_VD_IT.CD_CLI = RC_CLI.CD_CLI LEFT JOIN GLB_CID ON GLB_CID.CD_CID = RC_CLI.CD_CID"_s;
    const QString onde = u" WHERE "_s + escopo.condicao(v, u"DT_VD"_s) + soComEstado;
    const auto soma = [](const QString& condicao, const QString& valor) {
        return u"SUM(CASE WHEN "_s + condicao + u" THEN "_s + valor + u" END)"_s;
    };
    const QString total = u"V_PDV_VD_IT.TOT_IT"_s;
    const QString icms = u"V_PDV_VD_IT.TOT_IT * V_PDV_VD_IT.TX_ICMS_IT / 100.0"_s;
    const QString servico = u"EST_PROD_CPL.TP_PROD = 10"_s;
    const QString nenhum = u", NULL AS VLR_F, NULL AS VLR_I, NULL AS VLR_N, NULL AS VLR_S, NULL AS IMP_S, NULL AS VLR_DT"_s;
    const QStringList partes = {
        u"SELECT "_s + chave + u"'T' AS SIT_TRIB, V_PDV_VD_IT.TX_ICMS_IT AS ALIQ, "_s + metade
            + u" AS METADE, SUM("_s + total + u") AS VLR_DET, SUM("_s + icms + u") AS VLR_IMPOSTO"_s + nenhum + itens
            + onde + u" AND V_PDV_VD_IT.CD_TRIB_FC = '000'"_s + grupo + u", V_PDV_VD_IT.TX_ICMS_IT"_s,
        // The service items' tax at their own rate, one value per CFOP half.
        u"SELECT "_s + chave + u"'*' AS SIT_TRIB, 0 AS ALIQ, "_s + metade + u" AS METADE, NULL AS VLR_DET,"
            " NULL AS VLR_IMPOSTO, "_s
            + soma(u"V_PDV_VD_IT.CD_TRIB_FC IN ('010', '060')"_s, total) + u" AS VLR_F, "_s
            + soma(u"V_PDV_VD_IT.CD_TRIB_FC IN ('040')"_s, total) + u" AS VLR_I, "_s
            + soma(u"V_PDV_VD_IT.CD_TRIB_FC IN ('041')"_s, total) + u" AS VLR_N, "_s + soma(servico, total)
            + u" AS VLR_S, "_s + soma(servico, icms) + u" AS IMP_S, SUM(V_PDV_VD_IT.VLR_DESC_IT) AS VLR_DT"_s + itens
            + u" LEFT JOIN EST_PROD_CPL ON EST_PROD_CPL.CD_EMP = V_PDV_VD_IT.CD_EMP"
              " AND EST_PROD_CPL.CD_FILIAL = V_PDV_VD_IT.CD_FILIAL AND EST_PROD_CPL.CD_PROD = V_PDV_VD_IT.CD_PROD"_s
            + onde + grupo,
        u"SELECT "_s + fiscal::EscopoReducoes::chave({}, u"DT_ECF"_s)
            + u", 'CAN-T' AS SIT_TRIB, 0 AS ALIQ, 1 AS METADE, SUM(VLR_CANC) AS VLR_DET, 0 AS VLR_IMPOSTO"_s + nenhum
            + u" FROM PDV_MAPA_RESUMO WHERE "_s + escopo.condicao({}, u"DT_ECF"_s) + u" GROUP BY "_s
            + fiscal::EscopoReducoes::grupo({}, u"DT_ECF"_s),
    };
    return partes.join(u" UNION ALL "_s) + ordemCompleta({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
}

void GeracaoFiscal::carregaDetalhesZ(const fiscal::EscopoReducoes& escopo)
{
    detalhesZ_.carrega(fiscal::SelecionaSemPrazo(textoDetalhesZ(escopo)), escopo.periodo, chaveDe(escopo));
}

void GeracaoFiscal::Gera4015_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa,
                                                         QString& SituacaoTributaria, int16_t& AliquotaIcms)
{
    const QString& s = SituacaoTributaria;
    QString dentro = u"5.102"_s, fora = u"6.102"_s;
    // The row kind and the columns of the situation's detail and tax values.
    QString linha = u"*"_s, detalhe, imposto;
    if (s == u"T" || s == u"CAN-T") {
        linha = s;
        detalhe = u"VLR_DET"_s;
        imposto = u"VLR_IMPOSTO"_s;
    } else if (s == u"S") {
        detalhe = u"VLR_S"_s;
        imposto = u"IMP_S"_s;
    } else if (s == u"F") {
        const QString sufixo = p_.CfopSubstituicao.right(3);
        dentro = u"5."_s + sufixo;
        fora = u"6."_s + sufixo;
        detalhe = u"VLR_F"_s;
    } else if (s == u"I") {
        detalhe = u"VLR_I"_s;
    } else if (s == u"N") {
        detalhe = u"VLR_N"_s;
    } else if (s == u"DT") {
        detalhe = u"VLR_DT"_s;
    } else {
        return;   // "CAN-S" and "DS" have no CFOP detail
    }
    const fiscal::ChaveReducao chave = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    // Within the run's loop, a week of its reductions at a time; alone, this reduction's.
    if (escopoDaExportacao_ && !detalhesZ_.cobre(chave))
        carregaDesdeReducao(
            detalhesZ_, CodFilial, DataReducao, CodCaixa, DiasDetalhesZ,
            [this](const fiscal::EscopoReducoes& escopo) { return fiscal::SelecionaSemPrazo(textoDetalhesZ(escopo)); },
            {});
    const fiscal::UsoDaLeitura uso(detalhesZ_, chave);
    if (uso.avulsa())
        carregaDetalhesZ(fiscal::EscopoReducoes::daReducao(CodFilial, DataReducao, CodCaixa));
    if (!detalhesZ_.posiciona(chave))
        return;
    ado::Recordset& rs = detalhesZ_.rs();
    const int colunaLinha = rs.IndiceCampo(u"SIT_TRIB"_s);
    for (; detalhesZ_.naReducao(chave); rs.MoveNext()) {
        if (rs.Fields(colunaLinha).Value().toString() != linha)
            continue;
        // "T" details of the 4010's own whole rate only.
        if (s == u"T" && Numero(rs, u"ALIQ"_s) != std::optional<double>(AliquotaIcms))
            continue;
        const std::optional<double> valor = Numero(rs, detalhe);
        // The situations without tax value write 0.
        const std::optional<double> valorImposto = imposto.isEmpty() ? std::optional<double>(0) : Numero(rs, imposto);
        // nearbyint rounds a half to the even number, as the rule asks.
        if ((valor && *valor > 0) || (valorImposto && std::nearbyint(*valorImposto) != 0)) {
            QString CFOP = Numero(rs, u"METADE"_s).value_or(0) == 1 ? dentro : fora;
            int16_t SemMovimento = 0;
            int16_t Cancelamento = s.startsWith(u"CAN") ? -1 : 0;
            int16_t Desconto = s.startsWith(u'D') ? -1 : 0;
            AcumuladorAtual = BuscaAcumulador(CFOP, SemMovimento, Cancelamento, Desconto);
            NumArquivo.Registro(u"4015"_s, {QString::number(AcumuladorAtual), CFOP, Campo(rs, detalhe),
                                            imposto.isEmpty() ? u"0"_s : Campo(rs, imposto)});
        }
        DeixaEventosRodarem();
    }
}

QString GeracaoFiscal::textoImpostosZ(const fiscal::EscopoReducoes& escopo) const
{
    // One select for both taxes: the PIS and the COFINS lines carry the same sums.
    return u"SELECT "_s + fiscal::EscopoReducoes::chave(u"I."_s, u"DT_VD"_s)
        + u", SUM(I.TOT_IT) AS VLR_OPERACAO, SUM(I.TOT_IT) AS BASE_CALCULO, R.VLR_ISENTAS, R.VLR_N_TRIB"
          " FROM V_PDV_VD_IT I INNER JOIN EST_PROD P ON P.CD_EMP = I.CD_EMP AND P.CD_PROD = I.CD_PROD"
          " INNER JOIN PDV_MAPA_RESUMO R ON R.CD_EMP = I.CD_EMP AND R.CD_FILIAL = I.CD_FILIAL"
          " AND R.DT_ECF = I.DT_VD AND R.CD_CX = I.CD_CX WHERE "_s
        + escopo.condicao(u"I."_s, u"DT_VD"_s) + u" AND P.PIS_COFINS = 1 GROUP BY "_s
        + fiscal::EscopoReducoes::grupo(u"I."_s, u"DT_VD"_s) + u", R.VLR_ISENTAS, R.VLR_N_TRIB"_s
        + ordemCompleta({u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"7"_s});
}

void GeracaoFiscal::carregaImpostosZ(const fiscal::EscopoReducoes& escopo)
{
    impostosZ_.carrega(fiscal::SelecionaSemPrazo(textoImpostosZ(escopo)), escopo.periodo, chaveDe(escopo));
}

void GeracaoFiscal::Gera4020_ReducaoZ_Impostos(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    const fiscal::ChaveReducao chave = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    // Within a run the rates were read once with its totals (they do not change during it).
    const fiscal::UsoDaLeitura uso(impostosZ_, chave);
    if (uso.avulsa()) {
        CarregaAliquotasPisCofins();
        carregaImpostosZ(fiscal::EscopoReducoes::daReducao(CodFilial, DataReducao, CodCaixa));
    }
    QString cfop = u"5.102"_s;
    int16_t SemMovimento = 0, Cancelamento = 0, Desconto = 0;
    AcumuladorAtual = BuscaAcumulador(cfop, SemMovimento, Cancelamento, Desconto);
    ado::Recordset& rs = impostosZ_.rs();
    // PIS (4) lines first, then COFINS (5).
    for (const QString& codigo : {u"4"_s, u"5"_s}) {
        if (!impostosZ_.posiciona(chave))
            return;
        const double aliquota = codigo == u"4" ? AliquotaPis : AliquotaCofins;
        for (; impostosZ_.naReducao(chave); rs.MoveNext()) {
            const std::optional<double> valor = Numero(rs, u"VLR_OPERACAO"_s);
            if (valor && *valor > 0) {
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
}

} // namespace kadrel
