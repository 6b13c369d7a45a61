/*
 * Builds the table list and WHERE text for the branch and economic-group searches, then hands them
 * to the list and combo loaders. CarregaFiliais picks at most one primary table (order-sending
 * group, then banner, then economic group), adds a table and its join for each further filter, and
 * stores table, condition and order in the core state (TabelaPesquisa, CondicaoPesquisa,
 * OrdemPesquisa). carregaNomesFiliais reads those fields back, so they must be set before it runs.
 * CabecalhoFilial overwrites the same shared fields with its own lookup, so whatever an earlier
 * list load left there is lost.
 */
#include "shell/filiais.h"
#include "shell/numero_sql.h"

#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {


// " AND " + the column compared with one code when there is one, else with the
// list: `igual` is the column and its "=" as the statement spells it.
QString umOuLista(const QString& igual, qint64 codigo, const QString& lista)
{
    // With a code, the column is compared with that one value: igual
    // "PRC_BANDEIRA_PRC_FILIAL.CD_BANDEIRA= " and code 3 give " AND
    // PRC_BANDEIRA_PRC_FILIAL.CD_BANDEIRA= " followed by 3 as NumeroSql spells it.
    if (codigo > 0)
        return u" AND "_s + igual + NumeroSql(codigo);
    // The column name is igual cut at its "=" and trimmed, so "PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON
    // = " with list "1,4" gives " AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON IN ( 1,4)". If igual had
    // no "=", indexOf gives -1 and left(-1) keeps the whole text.
    return u" AND "_s + igual.left(igual.indexOf(u'=')).trimmed() + u" IN ( "_s + lista + u')';
}

// A character format of "&" placeholders, filled from the right; characters
// beyond the placeholders stand in front.
QString formataCaracteres(const QString& texto, const QString& padrao)
{
    // Walks the pattern from its last character to its first, prepending: each "&" takes the
    // text's next character from the end, and any other pattern character is copied as it is.
    QString saida;
    qsizetype t = texto.size();
    for (qsizetype p = padrao.size() - 1; p >= 0; --p) {
        if (padrao[p] == u'&') {
            // Once the text runs out, the remaining "&" add nothing, but literals are still
            // copied. "123" in "&&.&&&.&&&/&&&&-&&" therefore gives "../1-23".
            if (t > 0)
                saida.prepend(texto[--t]);
        } else {
            saida.prepend(padrao[p]);
        }
    }
    // Text longer than the placeholders keeps its extra leading characters unformatted in front. A
    // 15-character text in the 14-placeholder CGC pattern keeps its first character ahead of the
    // mask.
    return texto.left(t) + saida;
}

// A column of a combined text: nothing when it is Null.
QString parte(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v); }

// The table that picks the branches before the user's own: the order-sending
// group, else the banner, else the economic group.
enum class Primario { Nenhum, Envio, Bandeira, Grupo };

// The primary table's join with the branch and its codes, ended by " AND ".
QString condicaoPrimaria(Primario primario, const QString& Bandeiras, int16_t CodBandeira, int16_t CodGrupoEconomico,
                         const QString& GruposEconomicos)
{
    QString condicao;
    switch (primario) {
    case Primario::Envio:
        // Joins the branch to the order-sending table by company and branch. The CD_CTR filter on
        // that table takes the Bandeiras list, and only when that list is not blank.
        condicao = u"PRC_FILIAL.CD_EMP = PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL.CD_EMP "_s
                   u" AND PRC_FILIAL.CD_FILIAL = PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL.CD_FILIAL "_s;
        if (!Bandeiras.trimmed().isEmpty())
            condicao += u" AND PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL.CD_CTR IN ( "_s + Bandeiras + u')';
        // Every primary case ends in " AND ", so the user-branch join CarregaFiliais appends next
        // follows without a connector of its own.
        condicao += u" AND "_s;
        break;
    case Primario::Bandeira:
        condicao = u"PRC_FILIAL.CD_EMP = PRC_BANDEIRA_PRC_FILIAL.CD_EMP "_s
                   u" AND PRC_FILIAL.CD_FILIAL = PRC_BANDEIRA_PRC_FILIAL.CD_FILIAL "_s;
        condicao += umOuLista(u"PRC_BANDEIRA_PRC_FILIAL.CD_BANDEIRA= "_s, CodBandeira, Bandeiras);
        condicao += u" AND "_s;
        break;
    // Besides the branch join, ties the user in GLB_USU_FILIAL to the same user in
    // GLB_USU_PRC_GRP_ECON, so only groups linked to that user pick branches.
    case Primario::Grupo:
        condicao = u"PRC_FILIAL.CD_EMP = PRC_GRP_ECON_PRC_FILIAL.CD_EMP "_s
                   u" AND PRC_FILIAL.CD_FILIAL = PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL "_s
                   u" AND GLB_USU_FILIAL.CD_USU = GLB_USU_PRC_GRP_ECON.CD_USU"_s
                   u" AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = GLB_USU_PRC_GRP_ECON.CD_GRP_ECON"_s;
        condicao += umOuLista(u"PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = "_s, CodGrupoEconomico, GruposEconomicos);
        condicao += u" AND "_s;
        break;
    // No primary table gives an empty text, and the condition then begins with the user-branch
    // join itself.
    case Primario::Nenhum: break;
    }
    return condicao;
}

// Fills the list with the branches the search parts pick, by their list name
// or by code and CGC, and selects the first.
void carregaNomesFiliais(ListaItens& Lista, int16_t MarcaItens, int16_t ExibeCodigoCgc)
{
    // Reads TabelaPesquisa and CondicaoPesquisa from the core state, which the caller has just
    // set. The SQL pieces are built for the dialect of TipoBanco.
    auto& c = EstadoDoCore();
    // Option 1 shows "(code / CGC)", the code left-padded with '0' to four digits, for example
    // "(0012 / " and then the CGC. This branch passes no order, unlike the name branch, which
    // orders by OrdemPesquisa.
    if (ExibeCodigoCgc == 1) {
        const QString codigo = dialeto::PreencheEsquerda(
            c.TipoBanco, dialeto::NumeroComoTexto(c.TipoBanco, u"PRC_FILIAL.CD_FILIAL"_s), u'0', 4);
        const QString texto = dialeto::SubstituiNulo(
            c.TipoBanco, u'(' + dialeto::Concatena(c.TipoBanco, {codigo, u" ' / ' "_s, u" PRC_FILIAL.CGC"_s}) + u')',
            u"NM_FANT"_s);
        CarregaLista(Lista, c.TabelaPesquisa, texto + u" NM_FANT"_s, u"PRC_FILIAL.CD_FILIAL "_s, c.CondicaoPesquisa,
                     QString(), MarcaItens, 0, 0);
    } else {
        // For the TextoOriginal dialect the ISNULL expression is written literally; otherwise
        // dialeto builds the list-name-or-trade-name expression.
        const QString texto = dialeto::TextoOriginal(c.TipoBanco)
            ? u"ISNULL (PRC_FILIAL.NM_FILIAL_LISTA, PRC_FILIAL.NM_FANT)"_s
            : dialeto::SubstituiNulo(c.TipoBanco, u"PRC_FILIAL.NM_FILIAL_LISTA"_s, u"PRC_FILIAL.NM_FANT"_s, u", "_s);
        CarregaLista(Lista, c.TabelaPesquisa, texto + u" NM_FANT"_s,
                     u"PRC_FILIAL.CD_FILIAL , PRC_FILIAL.ORDEM_LST_FILIAL "_s, c.CondicaoPesquisa, c.OrdemPesquisa,
                     MarcaItens, 0, 0);
    }
    // When the list has items, the first is selected even if another item was already current.
    if (Lista.ListCount() > 0 && Lista.ListIndex() != 0)
        Lista.SetListIndex(0);
}

} // namespace

void CarregaFiliais(ListaItens& Lista, int16_t CodGrupoEconomico, int16_t MarcaItens, const QString& CondicaoExtra,
                    int16_t SemOperadorLog, int16_t TodasFiliais, int16_t SomenteEspecieUm,
                    const QString& GruposEconomicos, int16_t PoloTelevendas, const QString& RegioesFiscais,
                    int16_t CodBandeira, const QString& Bandeiras, int16_t CodFilialDeposito,
                    int16_t CodControleDeposito, const QString& GrupoEnvioPedido, int16_t ExibeCodigoCgc,
                    const QString& GruposPreco, const QString& RegioesFilial, int16_t AnaliseDre,
                    int16_t IncluiInativas)
{
    auto& c = EstadoDoCore();
    // The list is emptied first, so a failed load leaves it empty rather than stale.
    Lista.Clear();

    QString tabela;
    QString condicao;
    // Every branch: only PRC_FILIAL with no condition. The company, user, active-status and all
    // other filters are skipped; only SomenteEspecieUm still applies.
    if (TodasFiliais != 0) {
        tabela = u"PRC_FILIAL"_s;
    } else {
        // Only one primary table is joined, chosen in this order. For example, CodBandeira 2
        // together with CodGrupoEconomico 5 selects Bandeira, and the group filter is then not
        // applied.
        Primario primario = Primario::Nenhum;
        if (!GrupoEnvioPedido.trimmed().isEmpty())
            primario = Primario::Envio;
        else if (CodBandeira > 0 || !Bandeiras.trimmed().isEmpty())
            primario = Primario::Bandeira;
        else if (CodGrupoEconomico > 0 || !GruposEconomicos.trimmed().isEmpty())
            primario = Primario::Grupo;
        // Only -1 turns the telesales-hub filter on; 1 does not. SemOperadorLog below follows the
        // same rule.
        const bool polo = PoloTelevendas == -1;
        const bool deposito = CodFilialDeposito > 0 || CodControleDeposito > 0;

        // The tables form a comma-separated join. Each table added here gets its matching join in
        // the condition further down, so the two lists must be changed together.
        QStringList tabelas{u"GLB_USU_FILIAL"_s, u"PRC_FILIAL"_s};
        switch (primario) {
        case Primario::Envio: tabelas << u"PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL"_s; break;
        case Primario::Bandeira: tabelas << u"PRC_BANDEIRA_PRC_FILIAL"_s; break;
        case Primario::Grupo: tabelas << u"PRC_GRP_ECON_PRC_FILIAL"_s << u"GLB_USU_PRC_GRP_ECON"_s; break;
        case Primario::Nenhum: break;
        }
        if (polo)
            tabelas << u"TELE_PRC_FILIAL"_s;
        if (!RegioesFiscais.isEmpty())
            tabelas << u"PRC_REGIAO_FISCAL_PRC_FILIAL"_s;
        if (!RegioesFilial.isEmpty())
            tabelas << u"PRC_REGIAO_FILIAL_PRC_FILIAL"_s;
        if (deposito)
            tabelas << u"V_PRC_FILIAL_DEPOSITO"_s;
        if (!GruposPreco.isEmpty())
            tabelas << u"EST_PRECIFICACAO_GRP_PRECO_FILIAL"_s;
        tabela = tabelas.join(u',');

        // The primary join comes first because it ends in " AND " (or is empty), and the
        // user-branch join continues it.
        condicao = condicaoPrimaria(primario, Bandeiras, CodBandeira, CodGrupoEconomico, GruposEconomicos);
        // The user-branch link restricts the branches to the current company and the current user.
        condicao += u" GLB_USU_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"_s
                    u" GLB_USU_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND"_s
                    u" GLB_USU_FILIAL.CD_EMP ="_s
            + NumeroSql(c.EmpresaAtual) + u" AND GLB_USU_FILIAL.CD_USU ="_s + NumeroSql(c.UsuarioAtual);
        // Active branches only (STS_FILIAL=0) unless IncluiInativas is non-zero.
        if (IncluiInativas == 0)
            condicao += u" AND PRC_FILIAL.STS_FILIAL=0"_s;
        // A table of branch settings joined to the branch.
        auto ligada = [](const QString& t) {
            return u" AND "_s + t + u".CD_EMP = PRC_FILIAL.CD_EMP AND "_s + t + u".CD_FILIAL = PRC_FILIAL.CD_FILIAL"_s;
        };
        if (polo)
            condicao += ligada(u"TELE_PRC_FILIAL"_s) + u" AND TELE_PRC_FILIAL.FILIAL_POLO=1"_s;
        if (!RegioesFiscais.isEmpty())
            condicao += ligada(u"PRC_REGIAO_FISCAL_PRC_FILIAL"_s)
                + u" AND PRC_REGIAO_FISCAL_PRC_FILIAL.CD_REGIAO_FISCAL IN ("_s + RegioesFiscais + u')';
        if (!RegioesFilial.isEmpty())
            condicao += ligada(u"PRC_REGIAO_FILIAL_PRC_FILIAL"_s)
                + u" AND PRC_REGIAO_FILIAL_PRC_FILIAL.CD_REGIAO_FILIAL IN ("_s + RegioesFilial + u')';
        if (SemOperadorLog == -1)
            condicao += u" AND PRC_FILIAL.FLAG_OPERADOR_LOG=0"_s;
        // Appended once for each of CodFilialDeposito and CodControleDeposito. When both are
        // given, the join text appears twice, while V_PRC_FILIAL_DEPOSITO is listed once among the
        // tables.
        const QString juncaoDeposito = u" AND PRC_FILIAL.CD_EMP = V_PRC_FILIAL_DEPOSITO.CD_EMP AND"_s
                                       u" PRC_FILIAL.CD_FILIAL = V_PRC_FILIAL_DEPOSITO.CD_FILIAL"_s;
        if (CodFilialDeposito > 0)
            condicao += juncaoDeposito + u" AND CD_FILIAL_DEPO = "_s + NumeroSql(CodFilialDeposito);
        if (!GruposPreco.isEmpty())
            condicao += ligada(u"EST_PRECIFICACAO_GRP_PRECO_FILIAL"_s)
                + u" AND EST_PRECIFICACAO_GRP_PRECO_FILIAL.CD_GRUPO IN ("_s + GruposPreco + u')';
        if (CodControleDeposito > 0)
            condicao += juncaoDeposito + u" AND CD_CTR_DEPO = "_s + NumeroSql(CodControleDeposito);
        if (AnaliseDre == 1)
            condicao += u" AND PRC_FILIAL.FLAG_ANALISE_DRE = 1"_s;
        // The extra condition follows after a single space, so it must start with its own AND or
        // OR.
        if (!CondicaoExtra.trimmed().isEmpty())
            condicao += u' ' + CondicaoExtra;
    }
    // Applies in both branches. " AND " is added only when a condition already exists: with
    // TodasFiliais the result is just " PRC_FILIAL.ESPECIE_FILIAL = 1".
    if (SomenteEspecieUm != 0)
        condicao += (condicao.trimmed().isEmpty() ? QString() : u" AND "_s) + u" PRC_FILIAL.ESPECIE_FILIAL = 1"_s;

    // Stored in the shared state, which carregaNomesFiliais and any later search on the same state
    // read.
    c.TabelaPesquisa = tabela;
    c.CondicaoPesquisa = condicao;
    c.OrdemPesquisa = u" PRC_FILIAL.ORDEM_LST_FILIAL"_s;
    carregaNomesFiliais(Lista, MarcaItens, ExibeCodigoCgc);
}

void CarregaFiliaisUsuario(DataCombo& Combo, int16_t FilialMatriz, int16_t OperadorLog, int16_t SomenteEspecieUm,
                           int16_t FilialMatrizGrupo, int16_t AplicaFiltros, const QString& CondicaoExtra, int16_t,
                           int16_t TodasFiliais)
{
    auto& c = EstadoDoCore();
    QString tabela;
    QString condicao;
    // Every branch under alias F with no condition, so the filters below form the whole WHERE
    // text.
    if (TodasFiliais != 0) {
        tabela = u" PRC_FILIAL F "_s;
    } else {
        // The user's branches are joined to their economic groups on CD_FILIAL alone, and then to
        // the groups linked to users.
        tabela = u"GLB_USU_FILIAL u "_s
                 u" INNER JOIN PRC_FILIAL f ON "_s
                 u"  U.CD_EMP = F.CD_EMP AND "_s
                 u"  U.CD_FILIAL = F.CD_FILIAL "_s
                 u" INNER JOIN PRC_GRP_ECON_PRC_FILIAL e ON"_s
                 u" F.CD_FILIAL = E.CD_FILIAL"_s
                 u" INNER JOIN GLB_USU_PRC_GRP_ECON  ge ON"_s
                 u" E.CD_GRP_ECON = GE.CD_GRP_ECON"_s;
        // Requiring U.CD_USU = GE.CD_USU keeps only branches in a group linked to the same user,
        // within the current company, and active only.
        condicao = u"  U.CD_USU = GE.CD_USU"_s + u" AND U.CD_EMP ="_s + NumeroSql(c.EmpresaAtual) + u" AND U.CD_USU ="_s
            + NumeroSql(c.UsuarioAtual) + u" AND F.STS_FILIAL=0"_s;
    }
    // Adds " AND " only when the condition already has text, so the TodasFiliais case starts
    // without a connector.
    auto acrescenta = [&condicao](const QString& parte) {
        condicao += (condicao.isEmpty() ? QString() : u" AND "_s) + parte;
    };
    // SomenteEspecieUm wins over the rest. With AplicaFiltros -1, each filter is added unless its
    // argument is -1: the defaults (0, 0, 0) give F.FILIAL_MTZ = 0, F.FLAG_OPERADOR_LOG =1 and
    // F.FILIAL_MTZ_GRP_ECON = 0. Otherwise species 0 and 1 are kept.
    if (SomenteEspecieUm != 0) {
        acrescenta(u"ESPECIE_FILIAL = 1"_s);
    } else if (AplicaFiltros == -1) {
        if (FilialMatriz != -1)
            acrescenta(u"F.FILIAL_MTZ ="_s + NumeroSql(FilialMatriz));
        if (OperadorLog != -1)
            acrescenta(u"F.FLAG_OPERADOR_LOG =1"_s);
        if (FilialMatrizGrupo != -1)
            acrescenta(u"F.FILIAL_MTZ_GRP_ECON ="_s + NumeroSql(FilialMatrizGrupo));
    } else {
        acrescenta(u"ESPECIE_FILIAL IN( 0,1 )"_s);
    }
    // Appended after two spaces with no connector, so the extra condition must start with its own
    // AND or OR.
    if (!CondicaoExtra.isEmpty())
        condicao += u"  "_s + CondicaoExtra;

    // Only OrdemPesquisa is written to the shared state here; TabelaPesquisa and CondicaoPesquisa
    // keep their earlier values.
    c.OrdemPesquisa = u" F.ORDEM_LST_FILIAL"_s;
    CarregaDataCombo(Combo, tabela, u"F.NM_FILIAL_LISTA NM_FANT, F.CD_FILIAL"_s, condicao, c.OrdemPesquisa, 0);
}

void CarregaGruposEconomicos(ListaItens& Lista, int32_t CodUsuario, int16_t MarcaItens, const QString& CondicaoExtra,
                             int16_t TodosGrupos)
{
    auto& c = EstadoDoCore();
    Lista.Clear();
    // All active groups: CodUsuario and CondicaoExtra are not used in this case.
    if (TodosGrupos != 0) {
        c.TabelaPesquisa = u" PRC_GRP_ECON "_s;
        c.CondicaoPesquisa = u" PRC_GRP_ECON.STS_GRP_ECON = 0"_s;
    } else {
        c.TabelaPesquisa = u"PRC_GRP_ECON,GLB_USU_PRC_GRP_ECON "_s;
        c.CondicaoPesquisa = u"GLB_USU_PRC_GRP_ECON.CD_GRP_ECON = PRC_GRP_ECON.CD_GRP_ECON "_s
                             u" AND GLB_USU_PRC_GRP_ECON.CD_USU = "_s
            + NumeroSql(CodUsuario) + u" AND PRC_GRP_ECON.STS_GRP_ECON = 0"_s;
        if (!CondicaoExtra.trimmed().isEmpty())
            c.CondicaoPesquisa += u' ' + CondicaoExtra;
    }
    // Ordered by group name in both cases.
    c.OrdemPesquisa = u" NM_GRP_ECON"_s;
    CarregaLista(Lista, c.TabelaPesquisa, u"NM_GRP_ECON"_s, u"PRC_GRP_ECON.CD_GRP_ECON"_s, c.CondicaoPesquisa,
                 c.OrdemPesquisa, MarcaItens, 0, 0);
}

bool UsuarioAutorizadoFilial(int32_t CodUsuario, int32_t CodFilial)
{
    const auto& c = EstadoDoCore();
    ado::Recordset rs;
    // CodFilial 0 checks the user against FilialAtual. A successful select of the user-branch row
    // gives true at once.
    if (SelecionaRegistros(rs, u"GLB_USU_FILIAL"_s, u"CD_FILIAL"_s,
                           u" CD_EMP ="_s + NumeroSql(c.EmpresaAtual) + u" AND CD_FILIAL ="_s
                               + NumeroSql(CodFilial == 0 ? c.FilialAtual : CodFilial) + u" AND CD_USU ="_s
                               + NumeroSql(CodUsuario)))
        return true;
    // The message depends on the argument: with CodFilial 0 the refusal concerns entering the
    // current branch, otherwise posting to the branch asked for.
    MsgInconsistencia(CodFilial != 0 ? u"Usuário não autorizado a efetuar lançamentos na filial solicitada!"_s
                                     : u"Usuário não autorizado a entrar na filial solicitada!"_s);
    return false;
}

int32_t BuscaFilialMatriz()
{
    ado::Recordset rs;
    // -1 when the select fails. When several branches are marked as head office, the first row
    // read is the one returned.
    if (!SelecionaRegistros(rs, u"PRC_FILIAL"_s, u"CD_FILIAL"_s,
                            u"CD_EMP="_s + NumeroSql(EstadoDoCore().EmpresaAtual) + u" AND FILIAL_MTZ =1 "_s))
        return -1;
    return ParaLong(rs.Fields(0).Value());
}

QString CabecalhoFilial(uint8_t TipoCabecalho, int32_t CodFilial, const QString& CgcFilial)
{
    // Overwrites CamposPesquisa, TabelaPesquisa and CondicaoPesquisa in the shared state,
    // replacing whatever a list load left there.
    auto& c = EstadoDoCore();
    c.CamposPesquisa = u"PRC_FILIAL.RZ_FILIAL,"_s u" PRC_FILIAL.NM_FANT,  "_s u" PRC_FILIAL.TEL,"_s
                       u" PRC_FILIAL.CD_FILIAL,"_s u" PRC_FILIAL.END_FILILAL,"_s u" PRC_FILIAL.CGC"_s;
    c.TabelaPesquisa = u"PRC_FILIAL"_s;
    c.CondicaoPesquisa = u"PRC_FILIAL.CD_EMP="_s + NumeroSql(c.EmpresaAtual);
    // A non-blank CGC replaces the code: the branch is found by CGC prefix, quoted by TextoSql
    // with '%' appended, and the first row read is used.
    if (CgcFilial.trimmed().isEmpty())
        c.CondicaoPesquisa += u" AND PRC_FILIAL.CD_FILIAL="_s + NumeroSql(CodFilial == 0 ? c.FilialAtual : CodFilial);
    else
        c.CondicaoPesquisa += u" AND PRC_FILIAL.CGC LIKE "_s + dialeto::TextoSql(CgcFilial + u'%');

    ado::Recordset rs;
    // No row, or a failed select, gives an empty text.
    if (!SelecionaRegistros(rs, c.TabelaPesquisa, c.CamposPesquisa, c.CondicaoPesquisa))
        return {};
    auto campo = [&rs](const char16_t* nome) { return rs.Fields(QString::fromUtf16(nome)).Value(); };
    // The kinds shown here are 0 company name and phone, 3 company name, 5 code as "000" and
    // company name, 7 trade name and address, 8 trade name and masked CGC, 9 company name and CGC,
    // and 10 CGC. Any other kind, 1 included, gives the trade name.
    switch (TipoCabecalho) {
    case 0: return parte(campo(u"RZ_FILIAL")) + u" - FONE: "_s + parte(campo(u"TEL"));
    case 3: return TextoPadrao(campo(u"RZ_FILIAL"));
    case 5: return parte(Formata(campo(u"CD_FILIAL"), u"000"_s)) + u" - "_s + parte(campo(u"RZ_FILIAL"));
    case 7: return parte(campo(u"NM_FANT")) + u" - "_s + parte(campo(u"END_FILILAL"));
    case 8: {
        // A 14-digit CGC "12345678000190" masks as "12.345.678/0001-90". A blank CGC leaves the
        // text ending in " - ".
        const QVariant cgc = campo(u"CGC");
        return parte(campo(u"NM_FANT")) + u" - "_s
            + (parte(cgc).isEmpty() ? QString() : formataCaracteres(parte(cgc), u"&&.&&&.&&&/&&&&-&&"_s));
    }
    case 9: return parte(campo(u"RZ_FILIAL")) + u" - "_s + parte(campo(u"CGC"));
    case 10: return TextoPadrao(campo(u"CGC"));
    default: return TextoPadrao(campo(u"NM_FANT"));
    }
}

} // namespace kadrel
