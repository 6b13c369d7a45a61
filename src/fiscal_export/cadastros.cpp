// The master records of the fiscal file (0150, 0160, 0220, 0240, 0300, 0420)
// and the ledger accounts of the clients and suppliers that moved (0200).
#include "core/dados.h"
#include "core/estado.h"
#include "fiscal_export/geracao_fiscal.h"
#include "fiscal_export/valores_registro.h"
#include "platform/dialeto.h"
#include "platform/dialeto_ordem.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace kadrel {

using fiscal::Data;
using fiscal::Texto;

namespace {

// One record per row of a table read through the shared SQL parts into
// RecordsetGlobal, in `ordem` (a total order: the file is the same on every
// engine), moving the progress bar.
void escreveCadastro(GeracaoFiscal& geracao, const QString& campos, const QString& tabela, const QString& condicao,
                     const QString& ordem, const std::function<void(ado::Recordset&)>& escreve)
{
    auto& e = EstadoDoCore();
    e.CamposPesquisa = campos;
    e.TabelaPesquisa = tabela;
    e.CondicaoPesquisa = condicao;
    if (!SelecionaRegistros(e.RecordsetGlobal, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, ordem, 0, -1))
        return;
    ado::Recordset& rs = e.RecordsetGlobal;
    geracao.DefineMaximo(int(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        escreve(rs);
        geracao.DefineValor(int(rs.AbsolutePosition()));
        geracao.DeixaEventosRodarem();
    }
}

QString campo(ado::Recordset& rs, const char* nome) { return Texto(rs.Fields(QString::fromLatin1(nome)).Value()); }

// The server's current date, as the date of an account without registration date.
QString DataServidor()
{
    return dialeto::HojeNoServidor(EstadoDoCore().TipoBanco);
}

// The branches, the period's date literals and what the accounts' selection needs of the engine.
struct MovimentoDoPeriodo {
    QString filiais, inicio, fim, tipo, hoje;
};

// The reduced account codes of the participants of one kind (`cadastro`, its
// code and name columns) that moved in the period on the view `visao` (its
// partner column CD_CLI, its date column `data`), with the participant's
// name and registration date (today when it has none).
QString contasQueMoveram(const QString& cadastro, const QString& codigo, const QString& razao, const QString& visao,
                         const QString& data, const MovimentoDoPeriodo& m)
{
    const QString contas = cadastro + u"_CNT_CTB"_s;
    return u"SELECT "_s + contas + u".CD_CTB_CNT_RED, "_s + cadastro + u'.' + razao + u" AS DS_CNT, "_s
        + dialeto::SubstituiNulo(m.tipo, cadastro + u".DT_CAD"_s, m.hoje) + u" AS DT_CAD FROM "_s + contas
        + u" INNER JOIN "_s + cadastro + u" ON "_s + cadastro + u".CD_EMP = "_s + contas + u".CD_EMP AND "_s + cadastro
        + u'.' + codigo + u" = "_s + contas + u'.' + codigo + u" INNER JOIN "_s + visao + u" ON "_s + visao
        + u".CD_EMP = "_s + cadastro + u".CD_EMP AND "_s + visao + u".CD_CLI = "_s + cadastro + u'.' + codigo
        + u" WHERE "_s + CondicaoEmpresa(cadastro) + u" AND "_s + visao + u'.' + data + u" BETWEEN "_s + m.inicio
        + u" AND "_s + m.fim + u" AND "_s + visao + u".CD_FILIAL IN "_s + m.filiais;
}

} // namespace

void GeracaoFiscal::Gera0150_UnidadesdeMedida()
{
    // The units have no key: ordered on all their columns, codes first.
    const QString ordem = dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, u"CD_UN"_s) + u", "_s
        + dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, u"CD_EMP"_s) + u", "_s
        + dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, u"CD_CTR_UN"_s) + u", "_s
        + dialeto::OrdemExata(EstadoDoCore().TipoBanco, u"DS_UN"_s);
    escreveCadastro(*this, QStringLiteral("DS_UN"), QStringLiteral("EST_PROD_UN_MED"), QString(), ordem,
                    [this](ado::Recordset& rs) {
                        const QString un = campo(rs, "DS_UN");
                        NumArquivo.Registro(QStringLiteral("0150"), {un, un});
                    });
}

void GeracaoFiscal::Gera0160_GrupoProdutos()
{
    escreveCadastro(*this,
                    QStringLiteral("DISTINCT TP_PROD, CASE TP_PROD WHEN 6 THEN 'IMOBILIZADO' WHEN 7 THEN 'CONSUMO'"
                                   " WHEN 8 THEN 'BRINDES' WHEN 9 THEN 'KIT EMPRESA' WHEN 10 THEN 'SERVIÇOS'"
                                   " WHEN 11 THEN 'PRODUTOS MANIPULADOS' ELSE 'PRODUTOS PARA REVENDA' END AS DS_GRP"),
                    QStringLiteral("EST_PROD_CPL"), CondicaoFilial() + QStringLiteral(" AND STS_PROD = 0"),
                    // The group's name follows from its type.
                    dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, u"TP_PROD"_s), [this](ado::Recordset& rs) {
                        const qint64 tipo = ParaLong(rs.Fields(QStringLiteral("TP_PROD")).Value());
                        NumArquivo.Registro(QStringLiteral("0160"), {QString::number(tipo + 1), campo(rs, "DS_GRP")});
                    });
}

void GeracaoFiscal::Gera0220_HistoricosContabeis()
{
    escreveCadastro(*this, QStringLiteral("CD_HIST + 1 AS CD_HIST, DS_HIST"), QStringLiteral("CTB_HIST"), QString(),
                    u"CD_HIST"_s, [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0220"), {campo(rs, "CD_HIST"), campo(rs, "DS_HIST")});
                    });
}

void GeracaoFiscal::Gera0240_CentroCusto()
{
    escreveCadastro(*this, QStringLiteral("CD_CENTRO_CTB, DS_CENTRO_CTB"), QStringLiteral("CTB_CENTRO_CUSTO"),
                    QString(), u"CD_EMP, CD_CENTRO_CTB"_s, [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0240"), {campo(rs, "CD_CENTRO_CTB"),
                                                                     campo(rs, "DS_CENTRO_CTB"), QStringLiteral("1")});
                    });
}

void GeracaoFiscal::Gera0300_MaquinasECF()
{
    escreveCadastro(*this, QStringLiteral("NM_TERM, NR_SERIE_IMP, MDL_IMP_FC"), QStringLiteral("PDV_CX"),
                    CondicaoFilial(), u"CD_EMP, CD_FILIAL, CD_CX"_s, [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0300"), {campo(rs, "NR_SERIE_IMP"), campo(rs, "NM_TERM"),
                                                                     QStringLiteral("1"), campo(rs, "MDL_IMP_FC")});
                    });
}

void GeracaoFiscal::Gera0420_GrupoContabil()
{
    escreveCadastro(*this, QStringLiteral("CD_GRP, DS_GRP"), QStringLiteral("CTB_CENTRO_GRP"), QString(), u"CD_GRP"_s,
                    [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0420"), {campo(rs, "CD_GRP"), campo(rs, "DS_GRP")});
                    });
}

void GeracaoFiscal::Gera0200_ContaContabil()
{
    const MovimentoDoPeriodo periodo{p_.Filiais, DataInicialSql(), DataFinalSql(), EstadoDoCore().TipoBanco,
                                     DataServidor()};
    // Every account row of a client or supplier that moved gives its reduced
    // code, whatever its account type; UNION drops repeated rows. Accounts,
    // clients and suppliers are the current company's. The rows have no key:
    // ordered on every column, the name by its characters' codes (a union
    // orders by its columns only, hence the outer select).
    const QString sql = u"SELECT CD_CTB_CNT_RED, DS_CNT, DT_CAD FROM ("_s
        + contasQueMoveram(u"RC_CLI"_s, u"CD_CLI"_s, u"RZ_CLI"_s, u"V_PDV_VD_IT"_s, u"DT_VD"_s, periodo) + u" UNION "_s
        + contasQueMoveram(u"PG_FORN"_s, u"CD_FORN"_s, u"RZ_FORN"_s, u"V_EST_NF_SAI"_s, u"DT_EMI_NF"_s, periodo)
        + u") CONTAS ORDER BY "_s + dialeto::NulosPrimeiro(periodo.tipo, u"CD_CTB_CNT_RED"_s) + u", "_s
        + dialeto::OrdemExata(periodo.tipo, u"DS_CNT"_s) + u", "_s + dialeto::NulosPrimeiro(periodo.tipo, u"DT_CAD"_s);
    auto& e = EstadoDoCore();
    if (!SelecionaRegistros(e.RecordsetGlobal, QString(), QString(), QString(), QString(), 0, -1, sql))
        return;
    ado::Recordset& rs = e.RecordsetGlobal;
    DefineMaximo(int(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        NumArquivo.Registro(QStringLiteral("0200"),
                            {campo(rs, "CD_CTB_CNT_RED"), QString(), QString(), campo(rs, "DS_CNT"),
                             Data(rs.Fields(QStringLiteral("DT_CAD")).Value()), QString(), QString(), QString(),
                             QString(), QString(), QString()});
        DefineValor(int(rs.AbsolutePosition()));
        DeixaEventosRodarem();
    }
}

} // namespace kadrel
