// The master records of the fiscal file (0150, 0160, 0220, 0240, 0300, 0420)
// and the ledger accounts of the clients and suppliers that moved (0200).
#include "core/dados.h"
#include "core/estado.h"
#include "fiscal_export/geracao_fiscal.h"
#include "fiscal_export/valores_registro.h"
#include "platform/dialeto.h"

#include <functional>

namespace kadrel {

using fiscal::Data;
using fiscal::Texto;

namespace {

// One record per row of a table read through the shared SQL parts into
// RecordsetGlobal, in the database's order, moving the progress bar.
void escreveCadastro(GeracaoFiscal& geracao, const QString& campos, const QString& tabela, const QString& condicao,
                     const std::function<void(ado::Recordset&)>& escreve)
{
    auto& e = EstadoDoCore();
    e.CamposPesquisa = campos;
    e.TabelaPesquisa = tabela;
    e.CondicaoPesquisa = condicao;
    if (!SelecionaRegistros(e.RecordsetGlobal, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, QString(), 0,
                            -1))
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
    switch (dialeto::FamiliaDe(EstadoDoCore().TipoBanco)) {
    case dialeto::Familia::PostgreSQL:
        return QStringLiteral("CAST(CURRENT_DATE AS TIMESTAMP)");
    case dialeto::Familia::SQLite:
        return QStringLiteral("date('now','localtime')");
    case dialeto::Familia::Oracle:
        return QStringLiteral("TRUNC(SYSDATE)");
    case dialeto::Familia::DB2:
        return QStringLiteral("TIMESTAMP(CURRENT DATE, '00:00:00')");
    case dialeto::Familia::Access:
        return QStringLiteral("Date()");
    default:
        return QStringLiteral("CONVERT(DATETIME, CONVERT(VARCHAR(8), GETDATE(), 112))");
    }
}

} // namespace

void GeracaoFiscal::Gera0150_UnidadesdeMedida()
{
    escreveCadastro(*this, QStringLiteral("DS_UN"), QStringLiteral("EST_PROD_UN_MED"), QString(), [this](ado::Recordset& rs) {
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
                    [this](ado::Recordset& rs) {
                        const qint64 tipo = ParaLong(rs.Fields(QStringLiteral("TP_PROD")).Value());
                        NumArquivo.Registro(QStringLiteral("0160"), {QString::number(tipo + 1), campo(rs, "DS_GRP")});
                    });
}

void GeracaoFiscal::Gera0220_HistoricosContabeis()
{
    escreveCadastro(*this, QStringLiteral("CD_HIST + 1 AS CD_HIST, DS_HIST"), QStringLiteral("CTB_HIST"), QString(),
                    [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0220"), {campo(rs, "CD_HIST"), campo(rs, "DS_HIST")});
                    });
}

void GeracaoFiscal::Gera0240_CentroCusto()
{
    escreveCadastro(*this, QStringLiteral("CD_CENTRO_CTB, DS_CENTRO_CTB"), QStringLiteral("CTB_CENTRO_CUSTO"), QString(),
                    [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0240"), {campo(rs, "CD_CENTRO_CTB"),
                                                                     campo(rs, "DS_CENTRO_CTB"), QStringLiteral("1")});
                    });
}

void GeracaoFiscal::Gera0300_MaquinasECF()
{
    escreveCadastro(*this, QStringLiteral("NM_TERM, NR_SERIE_IMP, MDL_IMP_FC"), QStringLiteral("PDV_CX"), CondicaoFilial(),
                    [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0300"), {campo(rs, "NR_SERIE_IMP"), campo(rs, "NM_TERM"),
                                                                     QStringLiteral("1"), campo(rs, "MDL_IMP_FC")});
                    });
}

void GeracaoFiscal::Gera0420_GrupoContabil()
{
    escreveCadastro(*this, QStringLiteral("CD_GRP, DS_GRP"), QStringLiteral("CTB_CENTRO_GRP"), QString(),
                    [this](ado::Recordset& rs) {
                        NumArquivo.Registro(QStringLiteral("0420"), {campo(rs, "CD_GRP"), campo(rs, "DS_GRP")});
                    });
}

void GeracaoFiscal::Gera0200_ContaContabil()
{
    const QString filiais = p_.Filiais;
    const QString inicio = DataInicialSql();
    const QString fim = DataFinalSql();
    const QString tipo = EstadoDoCore().TipoBanco;
    const QString hoje = DataServidor();
    // Every account row of a client or supplier that moved gives its reduced
    // code, whatever its account type; UNION drops repeated rows. Accounts,
    // clients and suppliers are the current company's.
    const auto empresa = [](const QString& tabela) { return CondicaoEmpresa(tabela) + QStringLiteral(" AND "); };
    const QString sql =
        QStringLiteral("SELECT RC_CLI_CNT_CTB.CD_CTB_CNT_RED, RC_CLI.RZ_CLI AS DS_CNT, ")
        + dialeto::SubstituiNulo(tipo, QStringLiteral("RC_CLI.DT_CAD"), hoje)
        + QStringLiteral(" AS DT_CAD FROM RC_CLI_CNT_CTB INNER JOIN RC_CLI ON RC_CLI.CD_EMP = RC_CLI_CNT_CTB.CD_EMP"
                         " AND RC_CLI.CD_CLI = RC_CLI_CNT_CTB.CD_CLI"
                         " INNER JOIN V_PDV_VD_IT ON V_PDV_VD_IT.CD_EMP = RC_CLI.CD_EMP"
                         " AND V_PDV_VD_IT.CD_CLI = RC_CLI.CD_CLI WHERE ") + empresa(QStringLiteral("RC_CLI"))
        + QStringLiteral("V_PDV_VD_IT.DT_VD BETWEEN ")
        + inicio + QStringLiteral(" AND ") + fim + QStringLiteral(" AND V_PDV_VD_IT.CD_FILIAL IN ") + filiais
        + QStringLiteral(" UNION SELECT PG_FORN_CNT_CTB.CD_CTB_CNT_RED, PG_FORN.RZ_FORN AS DS_CNT, ")
        + dialeto::SubstituiNulo(tipo, QStringLiteral("PG_FORN.DT_CAD"), hoje)
        + QStringLiteral(" AS DT_CAD FROM PG_FORN_CNT_CTB INNER JOIN PG_FORN ON PG_FORN.CD_EMP = PG_FORN_CNT_CTB.CD_EMP"
                         " AND PG_FORN.CD_FORN = PG_FORN_CNT_CTB.CD_FORN"
                         " INNER JOIN V_EST_NF_SAI ON V_EST_NF_SAI.CD_EMP = PG_FORN.CD_EMP"
                         " AND V_EST_NF_SAI.CD_CLI = PG_FORN.CD_FORN WHERE ") + empresa(QStringLiteral("PG_FORN"))
        + QStringLiteral("V_EST_NF_SAI.DT_EMI_NF BETWEEN ")
        + inicio + QStringLiteral(" AND ") + fim + QStringLiteral(" AND V_EST_NF_SAI.CD_FILIAL IN ") + filiais;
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
