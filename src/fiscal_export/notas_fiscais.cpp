// Invoice records of the fiscal file: per inbound invoice 1000 (header), 1020
// (totals) and 1030 (items); per outbound invoice 2000, 2020 and 2030. One
// query returns one row per item with the invoice's columns repeated, in the
// order of the invoice's key; the rows of one key form one invoice.
#include "core/dados.h"
#include "core/estado.h"
#include "core/leituras_antecipadas.h"
#include "core/mensagens.h"
#include "fiscal_export/campos_registro.h"
#include "fiscal_export/valores_registro.h"
#include "fiscal_export/geracao_fiscal.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The invoice rows are read some at a time into one recordset: the positions
// of the columns the writers ask by name are found once per read, by the
// address of the name's text: the writers pass literals only.
struct ColunasDaLeitura {
    const ado::Recordset* rs = nullptr;
    int leitura = -1;
    QHash<const char*, int> indices;
};
int leituraDeNotas = 0;

QVariant valor(const ado::Recordset& rs, const char* nome)
{
    static ColunasDaLeitura colunas;
    if (colunas.rs != &rs || colunas.leitura != leituraDeNotas) {
        colunas.rs = &rs;
        colunas.leitura = leituraDeNotas;
        colunas.indices.clear();
    }
    auto it = colunas.indices.constFind(nome);
    if (it == colunas.indices.constEnd()) {
        const QString texto = QString::fromLatin1(nome);
        const int indice = rs.IndiceCampo(texto);
        if (indice < 0)
            return rs.Fields(texto).Value();   // error 3265
        it = colunas.indices.insert(nome, indice);
    }
    return rs.Fields(*it).Value();
}

// A period of invoices can take long on a big branch: the selection runs
// without the data layer's command time-out.
constexpr int16_t SemTempoLimite = -1;

// The authorisation number counts as absent when it is 0.
bool AutorizadorVazio(const QVariant& autorizador)
{
    if (EhNulo(autorizador) || EhVazio(autorizador))
        return true;
    return EhNumerico(autorizador) && ParaDouble(autorizador) == 0;
}

// The condition of the period, company and branch on a view.
QString condicaoNotas(const GeracaoFiscal& geracao, const QString& visao, const char* data)
{
    return visao + u'.' + QString::fromLatin1(data) + u" BETWEEN "_s + geracao.DataInicialSql() + u" AND "_s
        + geracao.DataFinalSql() + u" AND "_s + CondicaoEmpresa(visao) + u" AND "_s + visao + u".CD_FILIAL IN "_s
        + geracao.Parametros().Filiais;
}

// Fields 1 to 7 of an item record, alike in both directions: product,
// quantity, total, the IPI value and base when the item has IPI, "1" and the
// issue date. Column names are matched without case.
CamposRegistro InicioItem(const ado::Recordset& rs, int quantos)
{
    const QVariant percIpi = valor(rs, "PERC_IPI");
    CamposRegistro i(quantos);
    i[1] = fiscal::Texto(valor(rs, "CD_PROD"));
    i[2] = fiscal::Texto(valor(rs, "QT_IT"));
    i[3] = fiscal::Texto(valor(rs, "VLR_TOT_IT"));
    if (MaiorQueZero(percIpi)) {
        i[4] = TextoNumero(ParaDouble(valor(rs, "VLR_TOT_IT")) * ParaDouble(percIpi) / 100);
        i[5] = fiscal::Texto(valor(rs, "VLR_TOT_IT"));
    }
    i[6] = u"1"_s;
    i[7] = CampoData(valor(rs, "DT_EMI_NF"));
    return i;
}

// The invoice's whole key among the selected columns, and the order that
// keeps an invoice's items together (the caller adds the keys of the joins
// that repeat an item, for a total order).
QStringList ColunasChave(const QString& visao)
{
    return {visao + u".CD_EMP AS CHAVE_EMP"_s, visao + u".CD_FILIAL AS CHAVE_FILIAL"_s, visao + u".CD_NF AS CHAVE_NF"_s};
}
QString OrdemChave(const QString& visao)
{
    return visao + u".CD_EMP, "_s + visao + u".CD_FILIAL, "_s + visao + u".CD_NF, "_s + visao + u".NR_ITEM"_s;
}

// The condition of the invoices from the key `de` to the key `ate` (branch
// and number; the company is the current one).
QString faixaNotas(const QString& visao, const QVariantList& de, const QVariantList& ate)
{
    const auto numero = [](const QVariant& v) { return QString::number(qint64(ParaDouble(v))); };
    const QString filial = visao + u".CD_FILIAL"_s, nota = visao + u".CD_NF"_s;
    if (ParaDouble(de[0]) == ParaDouble(ate[0]))
        return filial + u" = "_s + numero(de[0]) + u" AND "_s + nota + u" BETWEEN "_s + numero(de[1]) + u" AND "_s
            + numero(ate[1]);
    return u"("_s + filial + u" > "_s + numero(de[0]) + u" OR ("_s + filial + u" = "_s + numero(de[0]) + u" AND "_s
        + nota + u" >= "_s + numero(de[1]) + u")) AND ("_s + filial + u" < "_s + numero(ate[0]) + u" OR ("_s + filial
        + u" = "_s + numero(ate[0]) + u" AND "_s + nota + u" <= "_s + numero(ate[1]) + u"))"_s;
}

// Walks the invoices that the search parts (CamposPesquisa, TabelaPesquisa,
// CondicaoPesquisa on `visao`) select: `cabecalho` writes the header and
// totals from an invoice's first row, `item` each item line. An invoice is
// the rows of one key: two invoices of the same number that follow one
// another stay two. The rows are read some invoices at a time (whole
// invoices, about 500 rows), in the order of their key, so that a busy
// period is never held whole.
template <typename Cabecalho, typename Item>
void PercorreNotas(GeracaoFiscal& geracao, const QString& visao, const QString& desempate, Cabecalho cabecalho,
                   Item item)
{
    auto& core = EstadoDoCore();
    const QString tabela = core.TabelaPesquisa, campos = core.CamposPesquisa, condicao = core.CondicaoPesquisa;
    const QString ordem = OrdemChave(visao) + u", "_s + desempate;
    // The invoices' keys and how many rows each has, in the order of the rows.
    ado::Recordset linhas;
    if (!SelecionaRegistros(linhas, tabela, visao + u".CD_FILIAL, "_s + visao + u".CD_NF"_s, condicao, ordem, 0,
                            SemTempoLimite))
        return;
    struct Nota {
        QVariantList chave;
        int linhas = 0;
    };
    QList<Nota> notas;
    for (; !linhas.Eof(); linhas.MoveNext()) {
        const QVariantList chave = {linhas.Fields(0).Value(), linhas.Fields(1).Value()};
        if (notas.isEmpty() || notas.constLast().chave != chave)
            notas.append({chave, 0});
        ++notas.last().linhas;
    }
    geracao.DefineMaximo(int(linhas.RecordCount()));
    linhas = ado::Recordset();
    int lidas = 0;   // rows of the reads before the current one
    // The reads: whole invoices of about 500 rows each.
    constexpr int linhasPorLeitura = 500;
    QStringList faixas;
    for (qsizetype primeira = 0; primeira < notas.size();) {
        qsizetype ultima = primeira;
        int quantas = notas[primeira].linhas;
        while (ultima + 1 < notas.size() && quantas + notas[ultima + 1].linhas <= linhasPorLeitura)
            quantas += notas[++ultima].linhas;
        faixas << condicao + u" AND "_s + faixaNotas(visao, notas[primeira].chave, notas[ultima].chave);
        primeira = ultima + 1;
    }
    // Where the run reads ahead, the next four reads (one per reading connection)
    // are read while one is written: a read takes longer than writing its rows.
    constexpr qsizetype leiturasAdiante = 4;
    qsizetype antecipadas = 0;
    for (qsizetype k = 0; k < faixas.size(); ++k) {
        if (LeiturasAntecipadas::atual())
            for (; antecipadas < faixas.size() && antecipadas <= k + leiturasAdiante; ++antecipadas)
                AntecipaSelecao(tabela, campos, faixas[antecipadas], ordem, SemTempoLimite);
        ++leituraDeNotas;
        if (!SelecionaRegistros(core.RecordsetGlobal, tabela, campos, faixas[k], ordem, 0, SemTempoLimite))
            return;
        ado::Recordset& rs = core.RecordsetGlobal;
        const auto chave = [&rs] {
            return fiscal::Texto(valor(rs, "CHAVE_EMP")) + u'|' + fiscal::Texto(valor(rs, "CHAVE_FILIAL")) + u'|'
                + fiscal::Texto(valor(rs, "CHAVE_NF"));
        };
        while (!rs.Eof()) {
            QString cfop = fiscal::Texto(valor(rs, "CD_NT_OP_FC"));
            int16_t semMovimento = 0, cancelamento = 0, desconto = 0;
            geracao.AcumuladorAtual = geracao.BuscaAcumulador(cfop, semMovimento, cancelamento, desconto);
            cabecalho(rs);
            const QString nota = chave();
            while (!rs.Eof() && chave() == nota) {
                item(rs);
                geracao.DefineValor(std::min(geracao.Maximo(), lidas + int(rs.AbsolutePosition())));
                geracao.DeixaEventosRodarem();
                rs.MoveNext();
            }
        }
        lidas += int(rs.RecordCount());
    }
    core.RecordsetGlobal = ado::Recordset();
}

// The search parts of the inbound invoices: their columns and joins (the
// condition is the run's).
void selecaoEntradas(const QString& v)
{
    auto& core = EstadoDoCore();
    const QString& tipo = core.TipoBanco;
    QStringList campos;
    for (const char* c : {"CGC_CPF", "CD_NF_SERIE", "SERIE", "DT_ENT", "DT_EMI_NF", "VLR_NF", "VLR_FRETE",
                          "VLR_TOT_PROD", "VLR_BASE_ICMS_SUBS", "ALIQ_ICMS", "VLR_ICMS", "CD_PROD", "VLR_OUTROS",
                          "VLR_TOT_IT", "VLR_BASE_ICMS", "Qt_It", "Perc_Ipi", "Cd_Trib_Fc", "Vlr_It", "Vlr_Desc_It",
                          "VLR_BASE_ICMS_IT", "Vlr_Icms_It", "VLR_BASE_SUBS_IT", "VLR_ICMS_SUBS_IT", "VLR_PIS",
                          "VLR_BASE_PIS", "VLR_BASE_COFINS", "VLR_COFINS", "PERC_ALIQ_PIS", "PERC_ALIQ_COFINS", "UN",
                          "VLR_PRC_CUSTO", "LISTA_PROD", "OBS1", "OBS2", "OBS3", "OBS4", "OBS5", "OBS6", "OBS7"})
        campos << v + u'.' + QString::fromLatin1(c);
    campos << ColunasChave(v) << v + u".CFOP AS CD_NT_OP_FC"_s << v + u".NR_NF AS NF_NF"_s << v + u".VRL_ISENTAS AS VLR_ISENTO"_s
           << u"CASE WHEN "_s + v + u".INSC_EST = 'ISENTO' THEN '' ELSE "_s + v + u".INSC_EST END AS INSC_EST"_s
           << u"PG_FORN.INSC_MUNI"_s << u"GLB_MUNICIPIO.COD_MUNICIPIO_SINTEGRA"_s
           << dialeto::SubstituiNulo(tipo, u"V_EST_NF_ENT_NFE.NR_AUTORIZADOR"_s, u"'0'"_s) + u" AS NR_AUTORIZADOR"_s
           << u"EST_NF_ENT_EF_NF_CTR_NF.CD_EMP AS TP_EMIS"_s << u"EST_NF_ENT_IT_EST_PROD_CPL_LOTE.QTDE_PROD"_s
           << u"EST_PROD_CPL_LOTE.DT_VALID"_s
           << dialeto::SubstituiNulo(tipo, u"EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_LOTE"_s, u"0"_s) + u" AS CD_LOTE"_s
           << dialeto::SubstituiNulo(tipo, u"EST_PROD_CPL_LOTE.DT_FABR"_s, u"'2000-01-01'"_s) + u" AS DT_FABR"_s
           << dialeto::SubstituiNulo(tipo, u"EST_PROD_PRECO.VLR_OFERTA"_s, u"0"_s) + u" AS PRECO_MAX_CONSUMIDOR"_s;
    core.CamposPesquisa = campos.join(u", "_s);
    core.TabelaPesquisa =
        u"V_EST_NF_ENT INNER JOIN PG_FORN ON PG_FORN.CD_EMP = V_EST_NF_ENT.CD_EMP AND V_EST_NF_ENT.CD_FORN = PG_FORN.CD_FORN"
        u" INNER JOIN GLB_CID ON V_EST_NF_ENT.CD_CID = GLB_CID.CD_CID"
        u" INNER JOIN GLB_CID_GLB_MUNICIPIO ON GLB_CID.CD_CID = GLB_CID_GLB_MUNICIPIO.CD_CID"
        u" INNER JOIN GLB_MUNICIPIO ON GLB_MUNICIPIO.CD_MUNICIPIO = GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"
        u" INNER JOIN GLB_PAIS ON GLB_CID.CD_PAIS = GLB_PAIS.CD_PAIS"
        u" INNER JOIN est_nf_serie ON est_nf_serie.CD_NF_SERIE = V_EST_NF_ENT.CD_NF_SERIE"
        u" LEFT JOIN EST_PROD_PRECO ON EST_PROD_PRECO.CD_EMP = V_EST_NF_ENT.CD_EMP"
        u" AND EST_PROD_PRECO.CD_FILIAL = V_EST_NF_ENT.CD_FILIAL AND EST_PROD_PRECO.CD_PROD = V_EST_NF_ENT.CD_PROD"
        u" LEFT JOIN V_EST_NF_ENT_NFE ON V_EST_NF_ENT_NFE.CD_EMP = V_EST_NF_ENT.CD_EMP"
        u" AND V_EST_NF_ENT_NFE.CD_FILIAL = V_EST_NF_ENT.CD_FILIAL AND V_EST_NF_ENT_NFE.Cd_Nf = V_EST_NF_ENT.Cd_Nf"
        u" LEFT JOIN EST_NF_ENT_EF_NF_CTR_NF ON EST_NF_ENT_EF_NF_CTR_NF.Cd_Emp = V_EST_NF_ENT.Cd_Emp"
        u" AND EST_NF_ENT_EF_NF_CTR_NF.CD_FILIAL = V_EST_NF_ENT.CD_FILIAL AND EST_NF_ENT_EF_NF_CTR_NF.CD_NF_ENT = V_EST_NF_ENT.CD_NF"
        u" LEFT JOIN EST_NF_ENT_IT_EST_PROD_CPL_LOTE ON EST_NF_ENT_IT_EST_PROD_CPL_LOTE.Cd_Emp = V_EST_NF_ENT.Cd_Emp"
        u" AND EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_FILIAL = V_EST_NF_ENT.CD_FILIAL"
        u" AND EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_NF = V_EST_NF_ENT.CD_NF"
        u" AND EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_PROD = V_EST_NF_ENT.CD_PROD"
        u" LEFT JOIN EST_PROD_CPL_LOTE ON EST_PROD_CPL_LOTE.Cd_Emp = EST_NF_ENT_IT_EST_PROD_CPL_LOTE.Cd_Emp"
        u" AND EST_PROD_CPL_LOTE.CD_FILIAL = EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_FILIAL"
        u" AND EST_PROD_CPL_LOTE.CD_LOTE = EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_LOTE"_s;
}

// Record 1000, the inbound invoice's header, from its first row.
CamposRegistro cabecalhoEntrada(const GeracaoFiscal& geracao, const ado::Recordset& rs, int16_t cst)
{
    QString observacao;
    static const char* const observacoes[] = {"OBS1", "OBS2", "OBS3", "OBS4", "OBS5", "OBS6", "OBS7"};
    for (int i = 1; i <= 7; ++i) {
        observacao += fiscal::TextoOuVazio(valor(rs, observacoes[i - 1]));
        if (i < 7)
            observacao += u' ';
    }
    const QVariant autorizador = valor(rs, "NR_AUTORIZADOR");
    const QVariant emissao = valor(rs, "TP_EMIS");

    CamposRegistro n(80);
    n[1] = fiscal::Texto(valor(rs, "CD_NF_SERIE"));
    n[2] = SomenteNumeros(fiscal::Texto(valor(rs, "CGC_CPF")));
    n[4] = QString::number(geracao.AcumuladorAtual);
    n[5] = fiscal::Texto(valor(rs, "CD_NT_OP_FC"));
    n[7] = fiscal::Texto(valor(rs, "NF_NF"));
    n[8] = SomenteNumeros(fiscal::Texto(valor(rs, "SERIE")));
    n[9] = n[7];
    n[10] = CampoData(valor(rs, "DT_ENT"));
    n[11] = CampoData(valor(rs, "DT_EMI_NF"));
    n[12] = fiscal::Texto(valor(rs, "VLR_NF"));
    n[14] = observacao;
    n[15] = MaiorQueZero(valor(rs, "VLR_FRETE")) ? u"F"_s : u"C"_s;
    n[16] = !EhNulo(emissao) && ParaDouble(emissao) == 1 ? u"P"_s : u"T"_s;
    n[25] = fiscal::Texto(valor(rs, "VLR_FRETE"));
    n[28] = fiscal::Texto(valor(rs, "VLR_PIS"));
    n[30] = fiscal::Texto(valor(rs, "VLR_COFINS"));
    n[33] = MaiorQueZero(valor(rs, "VLR_BASE_ICMS_SUBS")) ? u"1"_s : u"0"_s;
    n[38] = fiscal::Texto(valor(rs, "VLR_TOT_PROD"));
    n[39] = fiscal::Texto(valor(rs, "COD_MUNICIPIO_SINTEGRA"));
    n[42] = u"1"_s;
    n[43] = fiscal::Texto(valor(rs, "INSC_EST"));
    n[44] = fiscal::TextoOuVazio(valor(rs, "INSC_MUNI"));
    if (!AutorizadorVazio(autorizador)) {
        n[53] = fiscal::Texto(autorizador);
        n[78] = SomenteNumeros(n[53]);
    }
    n[72] = QString::number(cst);
    n[76] = TextoNumero(geracao.AliquotaPis);
    n[77] = TextoNumero(geracao.AliquotaCofins);
    return n;
}

// Record 1020, the inbound invoice's totals.
CamposRegistro totaisEntrada(const GeracaoFiscal& geracao, const ado::Recordset& rs)
{
    const QVariant percIpi = valor(rs, "Perc_Ipi");
    CamposRegistro t(13);
    t[3] = fiscal::Texto(valor(rs, "VLR_BASE_ICMS"));
    t[4] = fiscal::Texto(valor(rs, "ALIQ_ICMS"));
    t[5] = fiscal::Texto(valor(rs, "VLR_ICMS"));
    t[6] = fiscal::Texto(valor(rs, "VLR_ISENTO"));
    t[7] = fiscal::Texto(valor(rs, "VLR_OUTROS"));
    if (MaiorQueZero(percIpi))
        t[8] = TextoNumero(ParaDouble(valor(rs, "VLR_TOT_IT")) * ParaDouble(percIpi) / 100);
    t[9] = fiscal::Texto(valor(rs, "VLR_BASE_ICMS_SUBS"));
    t[10] = fiscal::Texto(valor(rs, "VLR_TOT_PROD"));
    const QVariant tributacao = valor(rs, "Cd_Trib_Fc");
    if (geracao.UfFilial == u"GO" && !EhNulo(tributacao) && tributacao.toString() == u"020") {
        const double total = ParaDouble(valor(rs, "VLR_NF"));
        const double base = ParaDouble(valor(rs, "VLR_BASE_ICMS"));
        const double aliquota = ParaDouble(valor(rs, "ALIQ_ICMS"));
        t[12] = TextoNumero(total - base);
        t[13] = TextoNumero(total * aliquota / 100 - aliquota * base / 100);
    }
    return t;
}

// Record 1030, one item of an inbound invoice.
CamposRegistro itemEntrada(const ado::Recordset& rs, bool unidadeFixa)
{
    const QVariant lote = valor(rs, "CD_LOTE");
    CamposRegistro i = InicioItem(rs, 66);
    i[9] = fiscal::Texto(valor(rs, "Cd_Trib_Fc"));
    i[10] = TextoNumero(ParaDouble(valor(rs, "Qt_It")) * ParaDouble(valor(rs, "Vlr_It")));
    i[11] = fiscal::Texto(valor(rs, "Vlr_Desc_It"));
    i[12] = fiscal::Texto(valor(rs, "VLR_BASE_ICMS_IT"));
    i[13] = fiscal::Texto(valor(rs, "VLR_BASE_SUBS_IT"));
    i[14] = fiscal::Texto(valor(rs, "ALIQ_ICMS"));
    i[21] = fiscal::Texto(valor(rs, "Vlr_Icms_It"));
    i[22] = fiscal::Texto(valor(rs, "VLR_ICMS_SUBS_IT"));
    i[26] = fiscal::Texto(valor(rs, "Vlr_It"));
    i[33] = fiscal::Texto(valor(rs, "CD_NT_OP_FC"));
    i[35] = fiscal::Texto(valor(rs, "PERC_ALIQ_PIS"));
    i[36] = fiscal::Texto(valor(rs, "VLR_PIS"));
    i[37] = fiscal::Texto(valor(rs, "PERC_ALIQ_COFINS"));
    i[38] = fiscal::Texto(valor(rs, "VLR_COFINS"));
    i[39] = fiscal::Texto(valor(rs, "VLR_PRC_CUSTO"));
    i[41] = fiscal::Texto(valor(rs, "VLR_BASE_PIS"));
    i[43] = fiscal::Texto(valor(rs, "VLR_BASE_COFINS"));
    if (MaiorQueZero(lote)) {
        i[46] = fiscal::Texto(lote);
        i[47] = fiscal::Texto(valor(rs, "QTDE_PROD"));
        i[48] = CampoData(valor(rs, "DT_VALID"));
        i[49] = CampoData(valor(rs, "DT_FABR"));
    } else {
        i[49] = u"01/01/2000"_s;
    }
    i[51] = fiscal::Texto(valor(rs, "PRECO_MAX_CONSUMIDOR"));
    i[55] = u"S"_s;
    i[56] = unidadeFixa ? u"UN"_s : fiscal::Texto(valor(rs, "UN"));
    i[59] = fiscal::Texto(valor(rs, "Vlr_It"));
    return i;
}

} // namespace

void GeracaoFiscal::Gera1000_NotasFiscais_Entradas()
{
    const QString v = u"V_EST_NF_ENT"_s;
    selecaoEntradas(v);
    EstadoDoCore().CondicaoPesquisa = condicaoNotas(*this, v, "DT_ENT");
    Informa(u"Exportando notas fiscais..."_s);

    const bool unidadeFixa = p_.UnidadeFixa;
    int16_t cst = 0; // kept from the previous invoice when a row has no product list
    auto cabecalho = [&](const ado::Recordset& rs) {
        if (const int lista = ListaProduto(valor(rs, "LISTA_PROD")); lista >= 0)
            cst = CstPisCofins[lista][0];
        NumArquivo.Registro(u"1000"_s, cabecalhoEntrada(*this, rs, cst).lista());
        NumArquivo.Registro(u"1020"_s, totaisEntrada(*this, rs).lista());
    };
    auto item = [&](const ado::Recordset& rs) { NumArquivo.Registro(u"1030"_s, itemEntrada(rs, unidadeFixa).lista()); };
    // A city of several municipalities and a product of several batches repeat an item.
    PercorreNotas(*this, v, u"GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO, EST_NF_ENT_IT_EST_PROD_CPL_LOTE.CD_LOTE"_s, cabecalho,
                  item);
}

void GeracaoFiscal::Gera2000_NotasFiscais_Saidas()
{
    auto& core = EstadoDoCore();
    const QString& tipo = core.TipoBanco;
    const QString v = u"V_EST_NF_SAI"_s;
    QStringList campos;
    for (const char* c : {"CGC_CPF", "CD_NF_SERIE", "UF", "CD_NT_OP_FC", "NF_NF", "SERIE", "DT_CAD", "DT_EMI_NF",
                          "VLR_NF", "VLR_FRETE", "VLR_TOT_PROD", "VLR_ICMS_SUBS", "SUBS_TRIB", "INSC_MUNI", "ALIQ_ICMS",
                          "VLR_ICMS", "VLR_ISENTO", "CD_PROD", "VLR_OUTROS", "VLR_TOT_IT", "VLR_BASE_ICMS", "QT_IT",
                          "PERC_IPI", "CD_TRIB_FC", "VLR_IT", "VLR_DESC_IT", "VLR_BASE_ICMS_IT", "VLR_BASE_SUBS",
                          "VLR_ICMS_IT", "LISTA_PROD"})
        campos << v + u'.' + QString::fromLatin1(c);
    // Observation lines left blank count as empty text, so that an invoice with
    // fewer than four lines does not lose the whole observation.
    QStringList observacoes;
    for (int i = 1; i <= 4; ++i)
        observacoes << dialeto::SubstituiNulo(tipo, v + u".OBS"_s + QString::number(i), u"''"_s);
    campos << ColunasChave(v) << u"GLB_MUNICIPIO.COD_MUNICIPIO_SINTEGRA"_s
           << u"CASE WHEN "_s + v + u".INSC_EST = 'ISENTO' THEN '' ELSE "_s + v + u".INSC_EST END AS INSC_EST"_s
           << dialeto::SubstituiNulo(tipo, u"EST_NF_SAI_NFE.NR_AUTORIZADOR"_s, u"'0'"_s) + u" AS NR_AUTORIZADOR"_s
           << u'(' + dialeto::Concatena(tipo, observacoes, u" + ' ' + "_s) + u") AS OBS"_s
           // Whether a coupon is linked, asked once per item: a join would repeat
           // every item once per linked coupon.
           << dialeto::SubstituiNulo(tipo,
                                     u"(SELECT MAX(PDV_VD_EST_NF_SAI.CD_EMP) FROM PDV_VD_EST_NF_SAI"
                                     " WHERE PDV_VD_EST_NF_SAI.CD_EMP = V_EST_NF_SAI.CD_EMP"
                                     " AND PDV_VD_EST_NF_SAI.CD_FILIAL = V_EST_NF_SAI.CD_FILIAL"
                                     " AND PDV_VD_EST_NF_SAI.CD_NF = V_EST_NF_SAI.CD_NF)"_s,
                                     u"0"_s)
                  + u" AS NOTA_CUPOM"_s;
    core.CamposPesquisa = campos.join(u", "_s);
    core.TabelaPesquisa =
        u"V_EST_NF_SAI INNER JOIN RC_CLI ON RC_CLI.CD_EMP = V_EST_NF_SAI.CD_EMP AND V_EST_NF_SAI.CD_CLI = RC_CLI.CD_CLI"
        u" LEFT JOIN GLB_CID ON V_EST_NF_SAI.CD_CID = GLB_CID.CD_CID"
        u" INNER JOIN GLB_CID_GLB_MUNICIPIO ON GLB_CID.CD_CID = GLB_CID_GLB_MUNICIPIO.CD_CID"
        u" INNER JOIN GLB_MUNICIPIO ON GLB_MUNICIPIO.CD_MUNICIPIO = GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"
        u" INNER JOIN GLB_PAIS ON GLB_CID.CD_PAIS = GLB_PAIS.CD_PAIS"
        u" INNER JOIN EST_NF_SERIE ON EST_NF_SERIE.CD_NF_SERIE = V_EST_NF_SAI.CD_NF_SERIE"
        u" LEFT JOIN EST_NF_SAI_NFE ON EST_NF_SAI_NFE.CD_FILIAL = V_EST_NF_SAI.CD_FILIAL"
        u" AND EST_NF_SAI_NFE.CD_NF = V_EST_NF_SAI.CD_NF"_s;
    core.CondicaoPesquisa = condicaoNotas(*this, v, "DT_EMI_NF");
    Informa(u"Exportando notas fiscais..."_s);

    // Kept from the previous invoice when a row has no product list.
    int16_t cst = 0;
    QString natureza = u"0"_s;
    auto cabecalho = [&](const ado::Recordset& rs) {
        if (const int lista = ListaProduto(valor(rs, "LISTA_PROD")); lista >= 0) {
            cst = CstPisCofins[lista][1];
            natureza = CampoNaturezaReceita(NaturezaReceita[lista][1]);
        }
        const QVariant autorizador = valor(rs, "NR_AUTORIZADOR");

        CamposRegistro n(57);
        n[1] = fiscal::Texto(valor(rs, "CD_NF_SERIE"));
        n[2] = SomenteNumeros(fiscal::Texto(valor(rs, "CGC_CPF")));
        n[3] = QString::number(AcumuladorAtual);
        n[4] = fiscal::Texto(valor(rs, "CD_NT_OP_FC"));
        n[6] = fiscal::Texto(valor(rs, "UF"));
        n[8] = fiscal::Texto(valor(rs, "NF_NF"));
        n[9] = SomenteNumeros(fiscal::Texto(valor(rs, "SERIE")));
        n[10] = n[8];
        n[11] = CampoData(valor(rs, "DT_EMI_NF"));
        n[12] = CampoData(valor(rs, "DT_CAD"));
        n[13] = fiscal::Texto(valor(rs, "VLR_NF"));
        n[15] = fiscal::Texto(valor(rs, "OBS"));
        n[16] = fiscal::Texto(valor(rs, "COD_MUNICIPIO_SINTEGRA"));
        n[17] = MaiorQueZero(valor(rs, "VLR_FRETE")) ? u"F"_s : u"C"_s;
        n[27] = fiscal::Texto(valor(rs, "VLR_FRETE"));
        n[30] = fiscal::Texto(valor(rs, "VLR_TOT_PROD"));
        n[31] = fiscal::Texto(valor(rs, "SUBS_TRIB"));
        n[39] = u"1"_s;
        n[42] = fiscal::Texto(valor(rs, "INSC_EST"));
        // Most clients have no municipal registration: blank rather than a stop.
        n[43] = fiscal::TextoOuVazio(valor(rs, "INSC_MUNI"));
        if (!AutorizadorVazio(autorizador))
            n[44] = fiscal::Texto(autorizador);
        n[51] = QString::number(cst);
        n[52] = natureza;
        n[55] = TextoNumero(AliquotaPis);
        n[56] = TextoNumero(AliquotaCofins);
        NumArquivo.Registro(u"2000"_s, n.lista());

        // An invoice that covers a coupon carries no ICMS of its own: the coupon did.
        const QVariant cupom = valor(rs, "NOTA_CUPOM");
        const bool semCupom = EhNulo(cupom) || ParaDouble(cupom) == 0;
        CamposRegistro t(10);
        t[2] = semCupom ? fiscal::Texto(valor(rs, "VLR_BASE_ICMS")) : u"0,00"_s;
        t[3] = semCupom ? fiscal::Texto(valor(rs, "ALIQ_ICMS")) : u"0,00"_s;
        t[4] = semCupom ? fiscal::Texto(valor(rs, "VLR_ICMS")) : u"0,00"_s;
        t[5] = fiscal::Texto(valor(rs, "VLR_ISENTO"));
        t[6] = fiscal::Texto(valor(rs, "VLR_OUTROS"));
        t[7] = fiscal::Texto(valor(rs, "VLR_NF"));
        NumArquivo.Registro(u"2020"_s, t.lista());
    };

    auto item = [&](const ado::Recordset& rs) {
        CamposRegistro i = InicioItem(rs, 68);
        i[8] = fiscal::Texto(valor(rs, "CD_TRIB_FC"));
        i[9] = TextoNumero(ParaDouble(valor(rs, "QT_IT")) * ParaDouble(valor(rs, "VLR_IT")));
        i[10] = fiscal::Texto(valor(rs, "VLR_DESC_IT"));
        i[11] = fiscal::Texto(valor(rs, "VLR_BASE_ICMS_IT"));
        i[12] = fiscal::Texto(valor(rs, "VLR_BASE_SUBS"));
        i[13] = fiscal::Texto(valor(rs, "ALIQ_ICMS"));
        i[22] = fiscal::Texto(valor(rs, "VLR_ICMS_IT"));
        i[23] = fiscal::Texto(valor(rs, "VLR_ICMS_SUBS"));
        i[26] = fiscal::Texto(valor(rs, "VLR_IT"));
        NumArquivo.Registro(u"2030"_s, i.lista());
    };

    // A city of several municipalities repeats an item.
    PercorreNotas(*this, v, u"GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"_s, cabecalho, item);
}

} // namespace kadrel
