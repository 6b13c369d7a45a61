// Records 4700 (fiscal coupons), 4710 (their items) and 4750 (their totals by
// tax situation) of the fiscal exchange file.
#include "fiscal_export/reducoes.h"
#include "fiscal_export/valores_registro.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/leituras_antecipadas.h"
#include "core/mensagens.h"
#include "fiscal_export/campos_registro.h"
#include "fiscal_export/geracao_fiscal.h"
#include "platform/dialeto.h"
#include "platform/dialeto_ordem.h"
#include "platform/texto.h"


using namespace Qt::StringLiterals;

namespace kadrel {

using fiscal::Campo;
using fiscal::ZeroSeNulo;

namespace {

bool CodigoEntre(const QVariant& codigo, std::initializer_list<QStringView> codigos)
{
    if (EhNulo(codigo) || EhVazio(codigo))
        return false;
    const QString texto = codigo.toString();
    for (QStringView c : codigos)
        if (texto == c)
            return true;
    return false;
}

// A column's position; a column the selection lacks raises error 3265, as a read by name does.
int Coluna(const ado::Recordset& rs, const QString& nome)
{
    const int i = rs.IndiceCampo(nome);
    if (i < 0)
        rs.Fields(nome);
    return i;
}

} // namespace

namespace {

// Days of the run's reductions each read of coupons, items and tax totals
// takes in one statement; 0: the reduction's own. Measured on a busy month,
// a day or a week at a time was no faster on either engine (the servers'
// time is in reading the rows, not in planning each statement) and held up
// to twice the memory.
constexpr int diasPorLeitura = 0;

// The items of the cancelled coupons are few: those of a week of the run's
// reductions in one statement. Only the cancelled coupons' numbers are asked
// for, the engine then reads their items by index.
constexpr int diasItensCancelados = 7;

// The key columns and the order of rows by reduction first, where a read spans reductions.
QString chaveDasReducoes(const fiscal::EscopoReducoes& escopo, const QString& prefixo)
{
    return escopo.periodo ? fiscal::EscopoReducoes::chave(prefixo, u"DT_VD"_s) + u", "_s : QString();
}
QString ordemDasReducoes(const fiscal::EscopoReducoes& escopo) { return escopo.periodo ? u"1, 2, 3, "_s : QString(); }

// The totals by tax code and ICMS rate of the coupons that `cupons` selects
// (a condition on V_PDV_VD_IT), by reduction (`ordem`, the reductions' order) and coupon.
QString SelecaoSituacoes(const QString& cupons, const QString& chave = {}, const QString& ordem = {})
{
    return u"SELECT "_s + chave
        + u"CD_VD, CD_TRIB_FC, TX_ICMS_IT, SUM(TOT_IT * TX_ICMS_IT / 100.0) AS VLR_ICMS,"
          " SUM(TOT_IT) AS VLR_OPERACAO FROM V_PDV_VD_IT WHERE "_s
        + cupons + u" GROUP BY "_s + (chave.isEmpty() ? QString() : fiscal::EscopoReducoes::grupo({}, u"DT_VD"_s) + u", "_s)
        // A missing code first on every engine (PostgreSQL would put it last);
        // elsewhere the order is the grouping's own, with no second sort.
        + u"CD_VD, CD_TRIB_FC, TX_ICMS_IT ORDER BY "_s + ordem + u"CD_VD, "_s
        + dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, u"CD_TRIB_FC"_s) + u", TX_ICMS_IT"_s;
}

// The coupons of the reductions in scope, ordered by coupon for a stable file.
QString SelecaoCupons(const fiscal::EscopoReducoes& escopo)
{
    return u"SELECT "_s + chaveDasReducoes(escopo, u"PDV_VD."_s)
        + u"PDV_VD.NR_ECF, RC_CLI.CGC_CPF, PDV_VD.VLR_VD AS VLR_PROD,"
          " PDV_VD.VLR_DESC_ITENS AS VLR_DESC, PDV_VD.ST_VD AS SITUACAO, PDV_VD.CD_VD FROM PDV_VD "_s
        + dialeto::JuncaoNaOrdem(EstadoDoCore().TipoBanco)
        + u" RC_CLI ON RC_CLI.CD_EMP = PDV_VD.CD_EMP AND RC_CLI.CD_CLI = PDV_VD.CD_CLI WHERE "_s
        + escopo.condicao(u"PDV_VD."_s, u"DT_VD"_s) + u" AND PDV_VD.VLR_VD > 0 ORDER BY "_s
        + ordemDasReducoes(escopo) + u"PDV_VD.CD_VD"_s;
}

// The tax totals of the coupons of the reductions in scope. The items' own
// day and till as well, as the item records take them: the server then reads
// the reductions' coupons by their index instead of every coupon of the branch.
QString SelecaoSituacoesCupons(const fiscal::EscopoReducoes& escopo)
{
    return SelecaoSituacoes(escopo.condicao({}, u"DT_VD"_s, false) + u" AND CD_VD IN (SELECT CD_VD FROM PDV_VD WHERE "_s
                                + escopo.condicao({}, u"DT_VD"_s) + u')',
                            chaveDasReducoes(escopo, {}), ordemDasReducoes(escopo));
}

QString SelecaoItensCupons(const fiscal::EscopoReducoes& escopo);
QString SelecaoItensCancelados(const fiscal::EscopoReducoes& escopo);

} // namespace

void GeracaoFiscal::antecipaCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa)
{
    LeiturasAntecipadas* a = LeiturasAntecipadas::atual();
    if (!a)
        return;
    const fiscal::EscopoReducoes escopo = fiscal::EscopoReducoes::daReducao(CodFilial, DataReducao, CodCaixa);
    a->antecipa(SelecaoCupons(escopo), EstadoDoCore().ConexaoBanco->CommandTimeout);
    // Its five small tables joined in the order written (see SelecaoItens); not
    // the cancelled items, whose coupon condition the planner must be free to place.
    AntecipaSelecaoNaOrdem(SelecaoItensCupons(escopo), -1);
    if (UfFilial == u"DF")
        AntecipaSelecao(SelecaoSituacoesCupons(escopo), -1);
    // The cancelled coupons' items and the 4015 details of its week and of the
    // next one within the run (each asked once however many of its reductions
    // come): a week is read before the loop reaches it.
    const QDate dia = ParaData(QVariant(DataReducao)).date();
    const QDate ultimo = ParaData(QVariant(p_.DataFinal)).date();
    const auto semanas = [&](int dias, const std::function<QString(const fiscal::EscopoReducoes&)>& texto) {
        for (const QDate& d : {dia, dia.addDays(dias)})
            if (escopoDaExportacao_ && d.isValid() && (d == dia || (ultimo.isValid() && d <= ultimo)))
                AntecipaSelecao(texto(escopoDaJanela(d, dias)), -1);
    };
    semanas(diasItensCancelados, SelecaoItensCancelados);
    semanas(DiasDetalhesZ, [this](const fiscal::EscopoReducoes& e) { return textoDetalhesZ(e); });
}

fiscal::EscopoReducoes GeracaoFiscal::escopoDaLeitura(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa,
                                                      int dias, QDate* inicio, QDate* fim) const
{
    // Within a run, `dias` days of its reductions (the reduction loop goes by
    // day) in windows counted from the run's first day, so that the window of
    // a day is known before the loop reaches it; alone, this reduction's.
    if (!escopoDaExportacao_ || dias <= 0)
        return fiscal::EscopoReducoes::daReducao(CodFilial, DataReducao, CodCaixa);
    return escopoDaJanela(ParaData(QVariant(DataReducao)).date(), dias, inicio, fim);
}

fiscal::EscopoReducoes GeracaoFiscal::escopoDaJanela(const QDate& dia, int dias, QDate* inicio, QDate* fim,
                                                     const fiscal::EscopoReducoes* base) const
{
    fiscal::EscopoReducoes escopo = base ? *base : *escopoDaExportacao_;
    QDate primeiro = ParaData(QVariant(p_.DataInicial)).date();
    if (!primeiro.isValid() || primeiro > dia)
        primeiro = dia;
    const QDate de = primeiro.addDays(primeiro.daysTo(dia) / dias * dias), ate = de.addDays(dias);
    escopo.inicio = FormataDataBanco(QVariant(de));
    escopo.fim = FormataDataBanco(QVariant(ate.addDays(-1)));
    if (inicio)
        *inicio = de;
    if (fim)
        *fim = ate;
    return escopo;
}

void GeracaoFiscal::carregaDesdeReducao(fiscal::LeituraReducoes& leitura, int16_t CodFilial, const QString& DataReducao,
                                        int16_t CodCaixa, int dias,
                                        const std::function<ado::Recordset(const fiscal::EscopoReducoes&)>& le,
                                        const QString& colunaCupom)
{
    QDate inicio, fim;
    const fiscal::EscopoReducoes escopo = escopoDaLeitura(CodFilial, DataReducao, CodCaixa, dias, &inicio, &fim);
    // The rows held before go first: they and the new ones are not held at once.
    leitura.libera();
    ado::Recordset rs = le(escopo);
    if (escopo.periodo)
        leitura.carregaJanela(std::move(rs), fiscal::SegundosDoDia(inicio), fiscal::SegundosDoDia(fim), colunaCupom);
    else
        leitura.carrega(std::move(rs), false, fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa), colunaCupom);
}

void GeracaoFiscal::Gera4700_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
{
    DefineValor(0);
    const fiscal::ChaveReducao reducao = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    if (!cuponsZ_.cobre(reducao))
        carregaDesdeReducao(cuponsZ_, CodFilial, DataReducao, CodCaixa, diasPorLeitura,
                            [](const fiscal::EscopoReducoes& escopo) {
                                // Run straight on the connection, as the suite has always read
                                // its coupons: no trace log, UltimoSql untouched.
                                const QString sql = SelecaoCupons(escopo);
                                ado::Recordset rs;
                                LeiturasAntecipadas* a = LeiturasAntecipadas::atual();
                                if (!a || !a->toma(sql, rs))
                                    rs = EstadoDoCore().ConexaoBanco->Execute(sql);
                                return rs;
                            });
    // Outside a run, what the walk read is not kept past its Z reduction.
    struct Libera {
        GeracaoFiscal& f;
        ~Libera()
        {
            f.reducaoDosCupons_.reset();
            if (!f.escopoDaExportacao_)
                for (fiscal::LeituraReducoes* l : {&f.cuponsZ_, &f.itensZ_, &f.situacoesCuponsZ_, &f.itensCanceladosZ_})
                    l->libera();
        }
    } libera{*this};
    ado::Recordset& rs = cuponsZ_.rs();
    if (rs.State() != ado::adStateOpen || !cuponsZ_.posiciona(reducao))
        return;
    DefineMaximo(int(cuponsZ_.quantas(reducao)) + 1);
    // The items and the tax totals of the reduction's coupons, read with
    // those of the days after it.
    if (UfFilial == u"DF" && !situacoesCuponsZ_.cobre(reducao))
        carregaSituacoesCupons(CodFilial, DataReducao, CodCaixa);
    if (!itensZ_.cobre(reducao))
        carregaItensCupons(CodFilial, DataReducao, CodCaixa);
    reducaoDosCupons_ = reducao;
    // The columns by position, found once for the reduction's coupons.
    const int cEcf = rs.IndiceCampo(u"NR_ECF"_s), cDocumento = rs.IndiceCampo(u"CGC_CPF"_s),
              cValor = rs.IndiceCampo(u"VLR_PROD"_s), cDesconto = rs.IndiceCampo(u"VLR_DESC"_s),
              cSituacao = rs.IndiceCampo(u"SITUACAO"_s), cCupom = rs.IndiceCampo(u"CD_VD"_s);
    // The bar moves a pixel every few coupons: it is set every 16, not at each.
    int feitos = Valor();
    for (; cuponsZ_.naReducao(reducao); rs.MoveNext()) {
        const QVariant valor = rs.Fields(cValor).Value(), desconto = rs.Fields(cDesconto).Value();
        const double liquido = ParaDouble(valor) - ParaDouble(desconto);
        int32_t CodVenda = ParaLong(rs.Fields(cCupom).Value());
        int16_t SituacaoCupom = ParaInteiro(rs.Fields(cSituacao).Value());
        QString documento;
        if (p_.ConsumidorFinal) {
            documento = u"00000000000"_s;
        } else {
            const QVariant cgc = rs.Fields(cDocumento).Value();
            if (!EhNulo(cgc))
                documento = SomenteNumeros(TextoPadrao(cgc));
        }
        NumArquivo.Registro(u"4700"_s,
                            {TextoPadrao(rs.Fields(cEcf).Value()), documento, TextoPadrao(valor),
                             TextoPadrao(desconto), TextoNumero(liquido), SituacaoCupom == 1 ? u"2"_s : u"0"_s},
                            true);
        if (UfFilial == u"DF")
            Gera4750_Situacoes_Tributarias(CodFilial, CodVenda);
        Gera4710_CuponsFiscais(CodFilial, DataReducao, CodCaixa, CodVenda, SituacaoCupom);
        if (++feitos % 16 == 0)
            DefineValor(feitos);
    }
    DefineValor(feitos);
}

void GeracaoFiscal::carregaSituacoesCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa)
{
    carregaDesdeReducao(situacoesCuponsZ_, CodFilial, DataReducao, CodCaixa, diasPorLeitura,
                        [](const fiscal::EscopoReducoes& escopo) {
                            return fiscal::SelecionaSemPrazo(SelecaoSituacoesCupons(escopo));
                        });
}

void GeracaoFiscal::Gera4750_Situacoes_Tributarias(int16_t& CodFilial, int32_t& CodVenda)
{
    // The columns by position, not by name at every line.
    struct Colunas {
        int codigo, valor, taxa, icms;
    };
    const auto colunas = [](const ado::Recordset& rs) {
        return Colunas{Coluna(rs, u"CD_TRIB_FC"_s), Coluna(rs, u"VLR_OPERACAO"_s), Coluna(rs, u"TX_ICMS_IT"_s),
                       Coluna(rs, u"VLR_ICMS"_s)};
    };
    // The coupon's lines, while `noCupom()`.
    const auto escreve = [this](ado::Recordset& rs, const Colunas& k, const auto& noCupom) {
        const int cCodigo = k.codigo, cValor = k.valor, cTaxa = k.taxa, cIcms = k.icms;
        for (; noCupom(); rs.MoveNext()) {
            const QVariant codigo = rs.Fields(cCodigo).Value();
            const QString letra = CodigoEntre(codigo, {u"060", u"010"}) ? u"F"_s
                : CodigoEntre(codigo, {u"040"})                        ? u"I"_s
                : CodigoEntre(codigo, {u"000"})                        ? u"T"_s
                                                                       : u"N"_s;
            // An item without rate is written with 0, not left to stop the run.
            NumArquivo.Registro4750({letra, rs.Fields(cValor).Texto(), fiscal::ValorOuZero(rs.Fields(cTaxa)),
                                     fiscal::ValorOuZero(rs.Fields(cIcms))});
        }
    };
    // Within the coupon loop of a reduction of its branch, the totals read with the reduction's.
    if (reducaoDosCupons_ && reducaoDosCupons_->filial == CodFilial && situacoesCuponsZ_.cobre(*reducaoDosCupons_)) {
        if (!situacoesCuponsZ_.posicionaCupom(*reducaoDosCupons_, CodVenda))
            return;
        // Found once per load of the reduction's totals, not at every coupon.
        static std::pair<quint64, Colunas> daCarga;
        if (daCarga.first != situacoesCuponsZ_.carga())
            daCarga = {situacoesCuponsZ_.carga(), colunas(situacoesCuponsZ_.rs())};
        escreve(situacoesCuponsZ_.rs(), daCarga.second,
                [&] { return situacoesCuponsZ_.noCupom(*reducaoDosCupons_, CodVenda); });
        return;
    }
    // Elsewhere, the coupon's own totals.
    ado::Recordset rs;
    SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1,
                       SelecaoSituacoes(u"CD_FILIAL = "_s + QString::number(CodFilial) + u" AND CD_VD = "_s
                                        + QString::number(CodVenda)));
    if (rs.State() == ado::adStateOpen && !rs.Eof())
        escreve(rs, colunas(rs), [&] { return !rs.Eof(); });
}

namespace {

// The items of coupons of the reductions `condicao` selects (on the item
// view's own branch, day and till) from the sold-item view or, `cancelado`,
// from the cancelled-item one. The item views carry their coupon's branch,
// day and till: a second join of the coupon (one row by its key) would change
// no row and cost the server's planner more.
QString SelecaoItens(bool cancelado, const QString& colunas, const QString& condicao)
{
    return u"SELECT "_s + colunas
        + u"I.CD_VD, I.NR_ITEM, I.CD_EMP, I.CD_PROD, P.PIS_COFINS, C.TP_PROD + 1 AS TP_PROD, I.TX_ICMS_IT,"
          " U.DS_UN, I.CD_TRIB_FC, I.QT_IT, I.VLR_IT, I.VLR_DESC_IT, I.TOT_IT, I.TOT_IT_BRUTO, "_s
        + (cancelado ? u"0"_s : u"I.TOT_IT * I.TX_ICMS_IT / 100.0"_s)
        + u" AS VLR_IMPOSTOS, CASE WHEN I.CD_TRIB_FC = '040' THEN I.TOT_IT ELSE 0 END AS VLR_ISENTO,"
          " CASE WHEN I.CD_TRIB_FC = '041' THEN I.TOT_IT ELSE 0 END AS VLR_N_TRIB, G.UF AS UF_CLI, I.LISTA_PROD"
          " FROM "_s
        + (cancelado ? u"V_PDV_VD_IT_CANCEL"_s : u"V_PDV_VD_IT"_s)
        // The reduction's items drive the join, whatever few products there are.
        + u" I "_s + dialeto::JuncaoNaOrdem(EstadoDoCore().TipoBanco)
        + u" EST_PROD P ON P.CD_EMP = I.CD_EMP AND P.CD_PROD = I.CD_PROD"
          " INNER JOIN EST_PROD_UN_MED U ON P.CD_EMP = U.CD_EMP AND P.CD_UN_VD = U.CD_CTR_UN"
          " INNER JOIN EST_PROD_CPL C ON C.CD_EMP = I.CD_EMP AND C.CD_FILIAL = I.CD_FILIAL AND C.CD_PROD = I.CD_PROD"
          " INNER JOIN RC_CLI ON RC_CLI.CD_EMP = I.CD_EMP AND RC_CLI.CD_CLI = I.CD_CLI"
          " LEFT JOIN GLB_CID G ON G.CD_CID = RC_CLI.CD_CID WHERE "_s
        + condicao;
}

// The units have no key: two of one code would repeat an item, in the order of their names.
QString ordemDaUnidade()
{
    return dialeto::OrdemExata(EstadoDoCore().TipoBanco, u"U.DS_UN"_s);
}

QString SelecaoItensCancelados(const fiscal::EscopoReducoes& escopo)
{
    return SelecaoItens(true, fiscal::EscopoReducoes::chave(u"I."_s, u"DT_VD"_s) + u", "_s,
                        escopo.condicao(u"I."_s, u"DT_VD"_s, false)
                            + u" AND I.CD_VD IN (SELECT CD_VD FROM PDV_VD WHERE "_s + escopo.condicao({}, u"DT_VD"_s)
                            + u" AND ST_VD <> 0)"_s)
        + u" ORDER BY 1, 2, 3, 4, 5, 6, "_s + ordemDaUnidade();
}

QString SelecaoItensCupons(const fiscal::EscopoReducoes& escopo)
{
    return SelecaoItens(false, chaveDasReducoes(escopo, u"I."_s), escopo.condicao(u"I."_s, u"DT_VD"_s, false))
        + u" ORDER BY "_s + ordemDasReducoes(escopo) + u"I.CD_VD, I.NR_ITEM, I.CD_EMP, "_s + ordemDaUnidade();
}

} // namespace

void GeracaoFiscal::carregaItensCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa)
{
    // The sold items of the reductions' valid coupons, by reduction, coupon and item.
    carregaDesdeReducao(itensZ_, CodFilial, DataReducao, CodCaixa, diasPorLeitura,
                        [](const fiscal::EscopoReducoes& escopo) {
                            const QString sql = SelecaoItensCupons(escopo);
                            const JuncoesNaOrdem ordem(sql);
                            return fiscal::SelecionaSemPrazo(sql);
                        });
}

void GeracaoFiscal::carregaItensCanceladosZ(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa)
{
    carregaDesdeReducao(itensCanceladosZ_, CodFilial, DataReducao, CodCaixa, diasItensCancelados,
                        [](const fiscal::EscopoReducoes& escopo) {
                            return fiscal::SelecionaSemPrazo(SelecaoItensCancelados(escopo));
                        });
}

namespace {

// The columns by position and what is the same for every item of the run,
// found once per load of rows rather than at every coupon.
struct ItensDaCarga {
    quint64 carga = 0;
    int cProd, cQt, cUn, cVlrIt, cBruto, cDesc, cTot, cTrib, cTx, cImpostos, cIsento, cNaoTrib, cUf, cLista, cPisCofins,
        cTipo;
    bool consumidorFinal, unidadeFixa;
    QString aliquotaPis, aliquotaCofins, naturezas[3], cfopSubstituicao[2];
};

const ItensDaCarga& itensDaCarga(const GeracaoFiscal& geracao, const ado::Recordset& rs, quint64 carga, bool cancelado)
{
    static ItensDaCarga daCarga[2];
    ItensDaCarga& k = daCarga[cancelado ? 1 : 0];
    if (k.carga == carga)
        return k;
    const auto coluna = [&rs](const QString& nome) { return Coluna(rs, nome); };
    const ParametrosGeracao& p = geracao.Parametros();
    const QString sufixo = p.CfopSubstituicao.right(3);
    const auto natureza = [&geracao](int lista) { return CampoNaturezaReceita(geracao.NaturezaReceita[lista][1]); };
    k = {carga,
         coluna(u"CD_PROD"_s),
         coluna(u"QT_IT"_s),
         coluna(u"DS_UN"_s),
         coluna(u"VLR_IT"_s),
         coluna(u"TOT_IT_BRUTO"_s),
         coluna(u"VLR_DESC_IT"_s),
         coluna(u"TOT_IT"_s),
         coluna(u"CD_TRIB_FC"_s),
         coluna(u"TX_ICMS_IT"_s),
         coluna(u"VLR_IMPOSTOS"_s),
         coluna(u"VLR_ISENTO"_s),
         coluna(u"VLR_N_TRIB"_s),
         coluna(u"UF_CLI"_s),
         coluna(u"LISTA_PROD"_s),
         coluna(u"PIS_COFINS"_s),
         coluna(u"TP_PROD"_s),
         p.ConsumidorFinal,
         p.UnidadeFixa,
         TextoNumero(geracao.AliquotaPis),
         TextoNumero(geracao.AliquotaCofins),
         {natureza(0), natureza(1), natureza(2)},
         {u"6."_s + sufixo, u"5."_s + sufixo}};
    return k;
}

} // namespace

fiscal::LeituraReducoes* GeracaoFiscal::itensDoCupom(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa,
                                                     int32_t CodVenda, bool cancelado)
{
    const fiscal::ChaveReducao reducao = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    fiscal::LeituraReducoes& leitura = cancelado ? itensCanceladosZ_ : itensZ_;
    if (!leitura.cobre(reducao)) {
        if (cancelado)
            carregaItensCanceladosZ(CodFilial, DataReducao, CodCaixa);
        else
            carregaItensCupons(CodFilial, DataReducao, CodCaixa);
    }
    return leitura.posicionaCupom(reducao, CodVenda) ? &leitura : nullptr;
}

void GeracaoFiscal::Gera4710_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa,
                                           int32_t& CodVenda, int16_t& SituacaoCupom)
{
    // A valid coupon's sold items, or all the items of a cancelled one.
    const bool cancelado = SituacaoCupom != 0;
    const fiscal::ChaveReducao reducao = fiscal::ChaveDe(CodFilial, DataReducao, CodCaixa);
    fiscal::LeituraReducoes* lidos = itensDoCupom(CodFilial, DataReducao, CodCaixa, CodVenda, cancelado);
    if (!lidos)
        return;
    fiscal::LeituraReducoes& leitura = *lidos;
    ado::Recordset& rs = leitura.rs();
    const auto noCupom = [&] { return leitura.noCupom(reducao, CodVenda); };

    const ItensDaCarga& k = itensDaCarga(*this, rs, leitura.carga(), cancelado);
    const int cProd = k.cProd, cQt = k.cQt, cUn = k.cUn, cVlrIt = k.cVlrIt, cBruto = k.cBruto, cDesc = k.cDesc,
              cTot = k.cTot, cTrib = k.cTrib, cTx = k.cTx, cImpostos = k.cImpostos, cIsento = k.cIsento,
              cNaoTrib = k.cNaoTrib, cUf = k.cUf, cLista = k.cLista, cPisCofins = k.cPisCofins, cTipo = k.cTipo;
    const auto texto = [&rs](int c) { return rs.Fields(c).Texto(); };
    const auto valorOuZero = [&rs](int c) { return fiscal::ValorOuZero(rs.Fields(c)); };
    const auto preenchido = [](const QVariant& v) { return !EhNulo(v) && !EhVazio(v); };
    const auto numeroOuZero = [&rs](int c) {
        const ado::Campo campo = rs.Fields(c);
        return campo.SemValor() ? 0.0 : campo.ParaDouble();
    };

    const bool consumidorFinal = k.consumidorFinal;
    const bool unidadeFixa = k.unidadeFixa;
    const QString& aliquotaPis = k.aliquotaPis;
    const QString& aliquotaCofins = k.aliquotaCofins;
    const QString(&naturezas)[3] = k.naturezas;
    const QString(&cfopSubstituicao)[2] = k.cfopSubstituicao;
    QStringList r(37);
    for (; noCupom(); rs.MoveNext()) {
        // The item's own list only: an item without one writes 0, never the
        // previous item's nature.
        const int lista = ListaProduto(rs.Fields(cLista).Value());
        const QString natureza = lista >= 0 ? naturezas[lista] : u"0"_s;

        const QVariant codigo = rs.Fields(cTrib).Value();
        const bool tributado = CodigoEntre(codigo, {u"000", u"020"});
        const bool substituicao = CodigoEntre(codigo, {u"010", u"060"});
        QString situacao;
        if (cancelado)
            situacao = tributado ? u"Can-T"_s : u"N"_s;
        else
            situacao = tributado ? u"T"_s
                : substituicao   ? u"F"_s
                : CodigoEntre(codigo, {u"040"}) ? u"I"_s
                                                : u"N"_s;
        const QVariant ufCliente = rs.Fields(cUf).Value();
        const bool noEstado = consumidorFinal || (preenchido(ufCliente) && ufCliente.toString() == UfFilial);
        const QString cfop = substituicao ? cfopSubstituicao[noEstado] : (noEstado ? u"5.102"_s : u"6.102"_s);

        const ado::Campo total = rs.Fields(cTot);
        const double totIt = total.ParaDouble();
        const double txIcms = numeroOuZero(cTx);
        const bool comPisCofins = numeroOuZero(cPisCofins) == 1;
        const bool tipo9 = numeroOuZero(cTipo) == 10;

        const QString textoTotal = total.Texto();
        const QString quantidade = texto(cQt);
        const QString valorItem = texto(cVlrIt);
        // One list serves the coupon's items: every field but those no item
        // has (21, 24, 26 to 28, 36) is set at every item.
        r[0] = texto(cProd);
        r[1] = quantidade;
        r[2] = cancelado ? quantidade : QString();
        r[3] = unidadeFixa ? u"UN"_s : texto(cUn);
        r[4] = valorItem;
        r[5] = texto(cBruto);
        r[6] = texto(cDesc);
        r[7] = cancelado ? textoTotal : QString();
        r[8] = textoTotal;
        r[9] = situacao;
        r[10] = cfop;
        // A Null code is written empty (its situation is "N").
        r[11] = fiscal::TextoOuVazio(codigo);
        r[12] = txIcms > 0 ? textoTotal : QString();
        // An item without rate: rate and tax 0, the run goes on.
        r[13] = valorOuZero(cTx);
        r[14] = valorOuZero(cImpostos);
        if (comPisCofins) {
            const QString pis = TextoNumero(AliquotaPis * totIt / 100);
            const QString cofins = TextoNumero(AliquotaCofins * totIt / 100);
            r[15] = r[18] = textoTotal;
            r[16] = aliquotaPis;
            r[17] = r[31] = pis;
            r[19] = aliquotaCofins;
            r[20] = r[34] = cofins;
            r[29] = r[32] = quantidade;
            r[30] = r[33] = valorItem;
        } else {
            for (int i : {15, 16, 17, 18, 19, 20, 29, 30, 31, 32, 33, 34})
                r[i] = QString();
        }
        r[22] = texto(cIsento);
        r[23] = texto(cNaoTrib);
        r[25] = tipo9 ? TextoNumero(txIcms * totIt / 100) : QString();
        r[35] = natureza;
        NumArquivo.Registro(u"4710"_s, r);
        DeixaEventosRodarem();
    }
}

void Gera4750_Situacoes_Tributarias_ant(GeracaoFiscal& geracao, int16_t& CodFilial, QString& DataReducao,
                                        int16_t& CodCaixa)
{
    const QString reducao = u" WHERE "_s + fiscal::CondicaoReducao(u"R."_s, u"DT_ECF"_s, CodFilial, DataReducao, CodCaixa);
    const QString itens =
        u" FROM PDV_VD_IT IT INNER JOIN PDV_VD VD ON VD.CD_VD = IT.CD_VD AND VD.CD_FILIAL = IT.CD_FILIAL"
        " AND VD.CD_EMP = IT.CD_EMP WHERE "_s
        + fiscal::CondicaoReducao(u"VD."_s, u"DT_VD"_s, CodFilial, DataReducao, CodCaixa) + u" AND IT.ST_IT = 2"_s;
    const QString comImpostos = u" FROM PDV_MAPA_RESUMO R INNER JOIN PDV_MAPA_RESUMO_CPL C ON C.CD_EMP = R.CD_EMP"
                                " AND C.CD_FILIAL = R.CD_FILIAL AND C.CD_CTR = R.CD_CTR"_s;
    const QString soReducao = u" FROM PDV_MAPA_RESUMO R"_s;
    // ORDEM keeps the situations in this order on every engine.
    const auto soma = [&](int ordem, const QString& sit, const QString& coluna, const QString& origem) {
        return u"SELECT "_s + QString::number(ordem) + u" AS ORDEM, '"_s + sit + u"' AS SIT_TRIB, 0 AS ALIQ_ICMS, SUM("_s
            + ZeroSeNulo(coluna) + u") AS VLR_OPERACAO, 0 AS VLR_ICMS"_s + origem + reducao;
    };
    const auto cancelados = [&](int ordem, const QString& sit, const QString& codigo) {
        return u"SELECT "_s + QString::number(ordem) + u" AS ORDEM, '"_s + sit
            + u"' AS SIT_TRIB, 0 AS ALIQ_ICMS, SUM(IT.VLR_IT * IT.QT_IT) AS VLR_OPERACAO, 0 AS VLR_ICMS"_s + itens
            + u" AND IT.CD_TRIB_FC = '"_s + codigo + u'\'';
    };
    const QStringList partes = {
        u"SELECT 1 AS ORDEM, 'T' AS SIT_TRIB, C.TX_ICMS AS ALIQ_ICMS, SUM("_s + ZeroSeNulo(u"C.BASE_CALC"_s)
            + u") AS VLR_OPERACAO, C.BASE_CALC * C.TX_ICMS / 100.0 AS VLR_ICMS"_s + comImpostos + reducao
            + u" AND C.TIPO_IMPOSTO = 0 GROUP BY C.TX_ICMS, C.BASE_CALC"_s,
        cancelados(2, u"CAN-T"_s, u"000"_s),
        soma(3, u"F"_s, u"R.VLR_BASE_ICMS_SUBS"_s, soReducao),
        soma(4, u"AS"_s, u"R.VLR_ISSQN"_s, soReducao),
        soma(5, u"DS"_s, u"R.VLR_DESC_ISSQN"_s, comImpostos),
        soma(6, u"Can-S"_s, u"R.VLR_CANCEL_ISSQN"_s, comImpostos),
        cancelados(7, u"CAN-O"_s, u"041"_s),
        soma(8, u"I"_s, u"R.VLR_ISENTAS"_s, comImpostos),
        soma(9, u"N"_s, u"R.VLR_N_TRIB"_s, comImpostos),
    };
    ado::Recordset rs;
    // Rates of one situation repeat (one row per rate and base): ordered on
    // every column (the situation's code follows from ORDEM).
    const QString& tipo = EstadoDoCore().TipoBanco;
    const QString ordem = u" ORDER BY 1, "_s + dialeto::NulosPrimeiro(tipo, u"3"_s) + u", "_s
        + dialeto::NulosPrimeiro(tipo, u"4"_s) + u", "_s + dialeto::NulosPrimeiro(tipo, u"5"_s);
    if (!SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, partes.join(u" UNION "_s) + ordem))
        return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<double> valor = fiscal::Numero(rs, u"VLR_OPERACAO"_s);
        if (valor && *valor > 0)
            geracao.NumArquivo.Registro4750({Campo(rs, u"SIT_TRIB"_s), Campo(rs, u"VLR_OPERACAO"_s),
                                             Campo(rs, u"ALIQ_ICMS"_s), Campo(rs, u"VLR_ICMS"_s)});
    }
}

} // namespace kadrel
