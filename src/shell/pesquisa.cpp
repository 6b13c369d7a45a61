/*
 * Search set-ups for cost centres, clients, revenue and expense items, and suppliers. Each follows
 * the same order: re-dimension the shared criteria and pattern arrays, fill criteria rows and
 * patterns, build a condition from the current company, store select list, table and condition
 * with `partes`, then `mostraDialogo`. The dialog reads those shared parts, so `partes` must run
 * before it. Party searches go through `criteriosComSap`, whose result also decides whether the
 * lookup join is added to the table.
 */
#include "shell/pesquisa.h"

#include "core/configuracao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "shell/estado.h"
#include "shell/glb_pesquisa.h"

#include <QApplication>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Re-dimensions both arrays, discarding what they held.
void dimensiona(int linhasCriterios, int linhasPadroes, int colunasPadroes)
{
    auto& s = estadoShell();
    // Each criteria row has three cells, which `criterios` fills with caption, searched column and
    // operator. Pattern rows get the column count given.
    s.CriteriosPesquisa = MatrizVariantes(linhasCriterios, QVariantList(3));
    s.PadroesPesquisa = MatrizVariantes(linhasPadroes, QVariantList(colunasPadroes));
}

using Criterio = std::pair<QString, QString>;   // caption, searched column

// Fills the criteria rows from the first, all searched with LIKE; a criterion
// without a caption leaves its row empty.
void criterios(const QList<Criterio>& linhas)
{
    // The row index advances for every entry, including captionless ones, so entry n always lands
    // in row n.
    int linha = 0;
    for (const auto& [titulo, coluna] : linhas) {
        if (!titulo.isEmpty())
            estadoShell().CriteriosPesquisa[linha] = {titulo, coluna, u"LIKE"_s};
        ++linha;
    }
}

void padrao(int linha, int numero, const QString& formato)
{
    // Sets cells 0 and 1 of the pattern row; any further cells and rows not passed here stay as
    // `dimensiona` left them.
    QVariantList& p = estadoShell().PadroesPesquisa[linha];
    p[0] = numero;
    p[1] = formato;
}

// The external SAP code is offered as a criterion when the company's key says
// so; a missing key reads as "" and so as 0.
bool ofereceCodigoSap()
{
    int32_t filial = 0;
    // A key that parses to any non-zero value offers the SAP criterion.
    return ValorNumerico(BuscaParametro(u"MDI_MENU"_s, u"GLB_PESQUISA_CODIGO_SAP"_s, 0, filial)) != 0;
}

// The company code as condition text, e.g. company 1 gives "1".
QString empresa() { return QString::number(EstadoDoCore().EmpresaAtual); }

// The searches of a party: the criteria rows searched with LIKE, the external
// SAP code last when the company offers it, the code shown as 0000. True when
// the SAP code is offered.
bool criteriosComSap(QList<Criterio> linhas, const Criterio& codigoSap)
{
    // One extra criteria row for the SAP code. For five client criteria that is 6 rows. When SAP
    // is not offered, the appended empty criterion leaves that last row empty.
    dimensiona(int(linhas.size()) + 1, 3, 3);
    const bool sap = ofereceCodigoSap();
    linhas.append(sap ? codigoSap : Criterio{});
    criterios(linhas);
    padrao(0, 0, u"0000"_s);
    return sap;
}

void partes(const QString& campos, const QString& tabela, const QString& condicao)
{
    auto& c = EstadoDoCore();
    c.CamposPesquisa = campos;
    c.TabelaPesquisa = tabela;
    c.CondicaoPesquisa = condicao;
}

// Reads select list, condition and table from the shared state, so `partes` must have run first.
// `modo` is passed to the dialog unchanged.
void mostraDialogo(const QString& titulo, const QString& layout, const QVariant& posicao4, int16_t modo)
{
    const auto& c = EstadoDoCore();
    GLB_PESQUISA dialogo(QApplication::activeWindow());
    dialogo.InicializaVariaveis_Pesq(titulo, layout, 0, posicao4, c.CamposPesquisa, c.CondicaoPesquisa, modo,
                                     c.TabelaPesquisa);
    // An empty result means nothing was picked; then no reconnect is tried.
    estadoShell().RetornoPesquisa = dialogo.MostraModal();
    // The user waited in the dialog and the caller reads with the choice
    // next: the connection is tried again, as before the dialog's searches.
    if (!estadoShell().RetornoPesquisa.toString().isEmpty())
        ReabreConexaoSeCaiu();
}

} // namespace

void PesquisaCentroCusto(int16_t ModoPesquisa)
{
    // Three criteria rows, but only the first gets a caption, so rows 1 and 2 stay empty. Only
    // pattern row 0 is filled.
    dimensiona(3, 3, 3);
    criterios({{u"Descrição do Centro"_s, u"DS_CENTRO_CTB"_s}});
    padrao(0, 0, u"0000"_s);
    // For company 1 with mode 1 this gives "CD_EMP=1 AND CNT_LANCTO=1". Any other mode leaves out
    // the entry filter.
    QString condicao = u"CD_EMP="_s + empresa();
    if (ModoPesquisa == 1)
        condicao += u" AND CNT_LANCTO=1"_s;
    partes(u"CD_CENTRO_CTB,CD_CENTRO_CTB_REDU,CNT_CENTRO_CTB, DS_CENTRO_CTB"_s, u"CTB_CENTRO_CUSTO"_s, condicao);
    // The layout lists one caption per select column in the same order: four here for the four
    // selected columns.
    mostraDialogo(u"Consulta do Centro de Custo"_s, u">Código(6),>Reduzido(4),<Número conta(20),< Descrição(45)"_s,
                  QString(), ModoPesquisa);
}

void PesquisaCliente(int16_t ModoPesquisa, int16_t SemAdministradoraCartao, const QString& OrigemConsulta)
{
    // Five criteria plus the SAP slot make six criteria rows.
    const bool sap = criteriosComSap({{u"Nome razão social"_s, u"RZ_CLI"_s},
                                      {u"Nome fantasia"_s, u"NM_FANT"_s},
                                      {u"CGC/CPF "_s, u"CGC_CPF"_s},
                                      {u"Nr. Cartão"_s, u"V_RC_CLI_FIDELI_CARTAO.NR_CARTAO"_s},
                                      {u"Código do Cliente"_s, u"RC_CLI.CD_CLI"_s}},
                                     {u"Cód. Cliente SAP"_s, u"D_P.FK_REG"_s});

    // The card of the client's agreement link, else the client's own card.
    const QString& tipo = EstadoDoCore().TipoBanco;
    // The null-substitute turns a missing agreement card into '', so the CASE picks the agreement
    // card only when one is linked; otherwise it picks the client's card (or '').
    const QString campos = u"RC_CLI.CD_CLI, RC_CLI.RZ_CLI, CASE WHEN "_s
        + dialeto::SubstituiNulo(tipo, u"RC_CLI_FIDELI_CARTAO_CONV.NR_CARTAO"_s, u"''"_s, u", "_s)
        + u"<>'' THEN RC_CLI_FIDELI_CARTAO_CONV.NR_CARTAO ELSE "_s
        + dialeto::SubstituiNulo(tipo, u"V_RC_CLI_FIDELI_CARTAO.NR_CARTAO"_s, u"''"_s, u", "_s)
        + u" END AS NR_CARTAO, RC_CLI_CONV.CD_CONV, RC_CLI_CONV.DS_CONV, RC_CLI.CGC_CPF, GLB_CID.DS_CID"_s;
    QString tabela = u"RC_CLI LEFT JOIN GLB_CID ON RC_CLI.CD_CID = GLB_CID.CD_CID"_s
                     u" LEFT OUTER JOIN (RC_CLI_CONV INNER JOIN RC_CLI_CONV_RC_CLI"_s
                     u" ON RC_CLI_CONV.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP AND RC_CLI_CONV.CD_CONV = RC_CLI_CONV_RC_CLI.CD_CONV)"_s
                     u" ON RC_CLI.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP AND RC_CLI.CD_CLI = RC_CLI_CONV_RC_CLI.CD_CLI"_s
                     u" LEFT OUTER JOIN RC_CLI_FIDELI_CARTAO_CONV"_s
                     u" ON RC_CLI_FIDELI_CARTAO_CONV.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP"_s
                     u" AND RC_CLI_FIDELI_CARTAO_CONV.CD_CLI = RC_CLI_CONV_RC_CLI.CD_CLI"_s
                     u" AND RC_CLI_FIDELI_CARTAO_CONV.CD_CONV = RC_CLI_CONV_RC_CLI.CD_CONV"_s
                     u" LEFT OUTER JOIN V_RC_CLI_FIDELI_CARTAO"_s
                     u" ON RC_CLI.CD_CLI = V_RC_CLI_FIDELI_CARTAO.CD_CLI AND RC_CLI.CD_EMP = V_RC_CLI_FIDELI_CARTAO.CD_EMP"_s;
    // The SAP criterion searches D_P.FK_REG, which exists only through this join. Both follow the
    // same `sap` flag from `criteriosComSap`.
    if (sap)
        tabela += u" LEFT JOIN GLB_DEPARA d_p ON RC_CLI.CD_CLI = d_p.PK_REG AND d_p.TP_REG = 'SAP_CLI'"_s;
    // The condition starts with a blank before the company filter.
    QString condicao = u" "_s + CondicaoEmpresa(u"RC_CLI"_s);
    // Only the exact value 1 adds the NOT EXISTS filter; any other value lists all clients.
    if (SemAdministradoraCartao == 1)
        condicao += u" AND NOT EXISTS(SELECT CD_EMP FROM RC_ADM_CARTAO_RC_CLI WHERE RC_CLI.CD_EMP = "_s
                    u"RC_ADM_CARTAO_RC_CLI.CD_EMP AND RC_CLI.CD_CLI = RC_ADM_CARTAO_RC_CLI.CD_CLI)"_s;
    partes(campos, tabela, condicao);

    // Exact, case-sensitive match on the origin name.
    const bool conveniados = OrigemConsulta == u"RC_CLI_CONV_SIMP"_s;
    // Seven captions for the seven selected columns. The fourth argument is an empty string for
    // the agreement search and 3 otherwise.
    mostraDialogo(conveniados ? u"Consulta de clientes conveniados"_s : u"Consulta de clientes"_s,
                  u"> Código(10),< Nome(31),<Nr. Cartão(22),<Cód. Conv(10),<Convênio(40),<CGC/CPF(18),<Cidade(20)"_s,
                  conveniados ? QVariant(QString()) : QVariant(3), ModoPesquisa);
}

void PesquisaDespesaReceita(int16_t ModoPesquisa, int16_t TipoDespesaReceita)
{
    // Three criteria rows, two pattern rows of two cells; row 1 gets the number 4 and "standard".
    dimensiona(3, 2, 2);
    criterios({{u"Descrição"_s, u"GLB_DESP_REC.DS_DESP_REC"_s},
               {u"Código contabil"_s, u"GLB_DESP_REC.Nr_Cnt"_s},
               {u"Histórico"_s, u"GLB_DESP_REC.DS_HIST"_s}});
    padrao(0, 0, u"0000"_s);
    padrao(1, 4, u"standard"_s);

    // For company 1: "GLB_DESP_REC.CD_EMP =1 AND GLB_DESP_REC.STS_CNT=0 AND
    // GLB_DESP_REC.LIB_BC='S' AND GLB_DESP_REC.TP=1".
    QString condicao = u"GLB_DESP_REC.CD_EMP ="_s + empresa() + u" AND GLB_DESP_REC.STS_CNT=0"_s
        + u" AND GLB_DESP_REC.LIB_BC='S'"_s + u" AND GLB_DESP_REC.TP=1"_s;
    QString titulo;
    // 1 filters revenues, any value but 1 or 2 filters expenses. With 2 no type filter is added
    // and the title stays empty.
    if (TipoDespesaReceita == 1) {
        condicao += u" AND TP_DESP_REC = 1"_s;
        titulo = u"Consulta receita"_s;
    } else if (TipoDespesaReceita != 2) {
        condicao += u" AND TP_DESP_REC = 0"_s;
        titulo = u"Consulta despesa"_s;
    }
    partes(u"GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.NR_CNT, GLB_DESP_REC.DS_HIST"_s, u"GLB_DESP_REC"_s, condicao);
    mostraDialogo(titulo, u">Código(8),<Nº Conta(14),<Histórico(60)"_s, QString(), ModoPesquisa);
}

void PesquisaFornecedor(int16_t ModoPesquisa, int16_t IncluiInativos, const QString& CondicaoExtra)
{
    const bool sap = criteriosComSap(
        {{u"Nome Razão Social"_s, u"RZ_FORN"_s}, {u"Nome Fantasia"_s, u"NM_FANT"_s}, {u"CGC/CPF "_s, u"CGC_CPF"_s}},
        {u"Cód. Forn. SAP"_s, u"D_P.FK_REG"_s});

    // Inner join, so a supplier without a matching city row is not listed.
    QString tabela = u"GLB_CID"_s + u" INNER JOIN PG_FORN ON"_s + u" GLB_CID.CD_CID = PG_FORN.CD_CID "_s;
    if (sap)
        tabela += u" LEFT JOIN GLB_DEPARA d_p ON"_s + u" PG_FORN.CD_FORN = d_p.PK_REG"_s
            + u" AND d_p.TP_REG = 'SAP_FOR'"_s;
    QString condicao = u"PG_FORN.CD_EMP="_s + empresa();
    // Only 0 restricts to active suppliers, counting a null status as active; any other value
    // keeps inactive ones.
    if (IncluiInativos == 0)
        condicao += u" AND (PG_FORN.STS_FORN = 0"_s + u" OR PG_FORN.STS_FORN IS NULL)"_s;
    // Appended with no separator, so an extra condition " AND X" yields "...STS_FORN IS NULL) AND
    // X".
    condicao += CondicaoExtra;
    partes(u"PG_FORN.CD_FORN,PG_FORN.RZ_FORN,PG_FORN.CGC_CPF,PG_FORN.NM_FANT,GLB_CID.DS_CID,"_s
           u"CASE WHEN PG_FORN.STS_FORN =0 THEN 'ATIVO' ELSE 'INATIVO' END AS STS_FORN"_s,
           tabela, condicao);
    // The mode passed on is 0 only for 0; any other value, e.g. 2, becomes 1.
    mostraDialogo(u"Consulta Fornecedores"_s, u"> Código(8),< Nome(35),<CGC/CPF(18),< Fantasia(35),Cidade(20),Status(10)"_s,
                  QString(), int16_t(ModoPesquisa == 0 ? 0 : 1));
}

} // namespace kadrel
