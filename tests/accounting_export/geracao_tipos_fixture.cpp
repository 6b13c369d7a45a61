// The stand-ins of the server's generation and of the simplified layout's
// procedure, kind by kind, on every engine: every kind the demo generates,
// the branches' accounting codes and the cost centres of apportioned lines.
#include "form_contabil.h"

#include "core/estado.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContabil;

namespace {

// Branch 1 and 2 with accounting codes 11 and 12, the accounts of the
// configuration, and in June 2024 a till expense, a store-credit instalment
// paid at the till and one at the bank, a paid payable with interest spread
// over two cost centres, and a bank expense (one cost centre) and revenue.
const QStringList Movimento = {
    u"UPDATE PRC_FILIAL SET CD_FILIAL_CONTAB = 10 + CD_FILIAL WHERE CD_FILIAL IN (1, 2)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, NR_CNT, CD_CNT_CTB_RED) VALUES (1, 301, '3301', 3301),"
    " (1, 302, '3302', 3302), (1, 303, '3303', 3303), (1, 401, '4401', 4401)"_s,
    u"INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES (1, 5, '1.1.03', 1305)"_s,
    u"INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
    " (1, 1, 0, '1.1.01.001', 1001), (1, 2, 0, '1.1.01.002', 1002)"_s,
    u"INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
    " (1, 10, 0, '1.1.02.010', 1210)"_s,
    u"INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
    " (1, 20, 0, '2.1.01.020', 2120)"_s,
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO)"
    " VALUES (1, 1, 901, '9.1.01', 'ADMINISTRATIVO', 0), (1, 2, 902, '9.1.02', 'LOJA UM', 1),"
    " (1, 3, 903, '9.1.03', 'LOJA DOIS', 1)"_s,
    u"INSERT INTO PDV_CX_DESP (CD_EMP, CD_FILIAL, CD_DESP, DT_DESP, CD_DESP_REC, VLR_DESP, HIST) VALUES"
    " (1, 1, 1, '2024-06-03', 301, 12.50, 'LIMPEZA')"_s,
    u"INSERT INTO RC_DP (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_CLI, TP_RECEB, CD_CNT, VLR_PARC, DT_RECEB) VALUES"
    " (1, 2, 7, 2024, 1, 10, 0, NULL, 40.00, '2024-06-04'), (1, 1, 8, 2024, 1, 10, 1, 5, 60.00, '2024-06-05')"_s,
    u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, CD_DESP_REC, CD_CNT, VLR_PARC, VLR_JUROS,"
    " DT_VENCTO, DT_PGTO, NR_DOC) VALUES (1, 1, 9, 2024, 1, 20, 303, 5, 100.00, 2.00, '2024-06-06', '2024-06-06', 'NF9')"_s,
    u"INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT) VALUES"
    " (1, 1, 9, 2024, 303, 1, 30.00), (1, 1, 9, 2024, 303, 2, 70.00)"_s,
    u"INSERT INTO BC_LANC (CD_EMP, CD_BC_LANC, CD_FILIAL, CD_CNT, CD_BC, DT_LANC, TP_LANC, CD_DESP_REC, VLR_LANC, NR_DOC,"
    " HIST) VALUES (1, 50, 2, 5, 104, '2024-06-07', 'D', 302, 20.00, NULL, 'TARIFA'),"
    " (1, 51, 1, 5, 104, '2024-06-07', 'C', 401, 3.00, 'APL', 'RENDIMENTO')"_s,
    u"INSERT INTO BC_LANC_DESP_RAT (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB, VLR_DESP) VALUES (1, 50, 302, 3, 20.00)"_s,
};

// A value as the comparison reads it on every engine: "-" for null, money
// with two decimals, whole numbers without any.
QString Texto(const QVariant& v, bool dinheiro = false)
{
    if (EhNulo(v) || EhVazio(v))
        return u"-"_s;
    if (dinheiro)
        return QString::number(ParaDouble(v), 'f', 2);
    bool inteiro = false;
    const qlonglong n = v.toString().toLongLong(&inteiro);
    return inteiro ? QString::number(n) : v.toString();
}

QVariantList Argumentos(std::initializer_list<QVariant> a) { return QVariantList(a); }

} // namespace

// Each line: kind, side, batch kind, branch, accounting branch, day, debit
// account and reduced, credit account and reduced, value, apportioned,
// cost-centre description, account, value and reduced code, procedure.
TEST_P(TesteContabil, StandInWritesEveryKindOfTheDemo)
{
    executa(Movimento);
    QVariantList argumentos = Argumentos({1, u"1,2"_s, QDate(2024, 6, 1), QDate(2024, 6, 30)});
    GeraMovimentoContabil(*EstadoDoCore().ConexaoBanco, argumentos);
    const QStringList esperadas = {
        u"2|D|V|1|11|03|1.1.01|1101|4.1.01|4101|15.35|0|-|-|-|-|P_EXP_CTB_EXP_MOV_PROC_ALL"_s,
        u"2|C|V|1|11|03|1.1.01|1101|4.1.01|4101|15.35|0|-|-|-|-|P_EXP_CTB_EXP_MOV_PROC_ALL"_s,
        u"2|D|V|2|12|04|1.1.01|1101|4.1.01|4101|7.00|0|-|-|-|-|P_EXP_CTB_EXP_MOV_PROC_ALL"_s,
        u"2|C|V|2|12|04|1.1.01|1101|4.1.01|4101|7.00|0|-|-|-|-|P_EXP_CTB_EXP_MOV_PROC_ALL"_s,
        u"8|D|X|1|11|03|3301|3301|1.1.01.001|1001|12.50|0|-|-|-|-|P_EXP_CTB_MOV_CX_DESP"_s,
        u"8|C|X|1|11|03|3301|3301|1.1.01.001|1001|12.50|0|-|-|-|-|P_EXP_CTB_MOV_CX_DESP"_s,
        u"18|D|V|1|11|05|1.1.03|1305|1.1.02.010|1210|60.00|0|-|-|-|-|P_EXP_CTB_MOV_RC_DP"_s,
        u"18|C|V|1|11|05|1.1.03|1305|1.1.02.010|1210|60.00|0|-|-|-|-|P_EXP_CTB_MOV_RC_DP"_s,
        u"3|D|X|2|12|04|1.1.01.002|1002|1.1.02.010|1210|40.00|0|-|-|-|-|P_EXP_CTB_MOV_RC_CREDIARIO"_s,
        u"3|C|X|2|12|04|1.1.01.002|1002|1.1.02.010|1210|40.00|0|-|-|-|-|P_EXP_CTB_MOV_RC_CREDIARIO"_s,
        // The payable's debit line names its largest share, 70.00 of centre 2.
        u"16|D|V|1|11|06|2.1.01.020|2120|1.1.03|1305|100.00|1|LOJA UM|9.1.02|70.00|902|P_EXP_CTB_MOV_PG_CRED"_s,
        u"16|C|V|1|11|06|2.1.01.020|2120|1.1.03|1305|100.00|0|-|-|-|-|P_EXP_CTB_MOV_PG_CRED"_s,
        u"16|D|V|1|11|06|3303|3303|1.1.03|1305|2.00|0|-|-|-|-|P_EXP_CTB_MOV_PG_CRED"_s,
        u"16|C|V|1|11|06|3303|3303|1.1.03|1305|2.00|0|-|-|-|-|P_EXP_CTB_MOV_PG_CRED_JUROS"_s,
        u"21|D|V|1|11|07|1.1.03|1305|4401|4401|3.00|0|-|-|-|-|P_EXP_CTB_MOV_BC_LANC"_s,
        u"21|C|V|1|11|07|1.1.03|1305|4401|4401|3.00|0|-|-|-|-|P_EXP_CTB_MOV_BC_LANC"_s,
        u"20|D|V|2|12|07|3302|3302|1.1.03|1305|20.00|1|LOJA DOIS|9.1.03|20.00|903|P_EXP_CTB_MOV_BC_LANC"_s,
        u"20|C|V|2|12|07|3302|3302|1.1.03|1305|20.00|0|-|-|-|-|P_EXP_CTB_MOV_BC_LANC"_s,
    };
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT CD_MOVIMENTO, TP_TRANSA, TIPO_LANCTO, CD_FILIAL, CD_FILIAL_CONTAB, DT_MOV, CD_CNT_DEBITO,"
        " CD_CNT_RED_DEBITO, CD_CNT, CD_CNT_RED, VLR_LANC, RATEIO_CENTRO_CUSTO, DS_CENTRO_CUSTO, CNT_CENTRO_CUSTO,"
        " VLR_CENTRO_CUSTO, CD_CENTRO_CTB_REDU, NM_PROCEDURE FROM CTB_EXP_MOV ORDER BY CD_LANC, ID_MOV"_s);
    QStringList lidas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList campos;
        for (int c = 0; c < rs.FieldCount(); ++c)
            campos << (c == 5 ? ParaData(rs.Fields(c).Value()).toString(u"dd"_s)
                              : Texto(rs.Fields(c).Value(), c == 10 || c == 14));
        lidas << campos.join(u'|');
    }
    EXPECT_EQ(lidas, esperadas);
    // Each entry is one code: its debit line, then its credit line, one value.
    rs = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT CD_LANC, COUNT(*), SUM(CASE WHEN TP_TRANSA = 'D' THEN 1 ELSE 0 END), MIN(VLR_LANC), MAX(VLR_LANC),"
        " MIN(CASE WHEN TP_TRANSA = 'D' THEN ID_MOV END), MAX(CASE WHEN TP_TRANSA = 'C' THEN ID_MOV END)"
        " FROM CTB_EXP_MOV GROUP BY CD_LANC ORDER BY CD_LANC"_s);
    int entradas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++entradas) {
        SCOPED_TRACE(rs.Fields(0).Value().toString().toStdString());
        EXPECT_EQ(rs.Fields(1).Value().toInt(), 2);
        EXPECT_EQ(rs.Fields(2).Value().toInt(), 1);
        EXPECT_EQ(Texto(rs.Fields(3).Value(), true), Texto(rs.Fields(4).Value(), true));
        EXPECT_LT(rs.Fields(5).Value().toLongLong(), rs.Fields(6).Value().toLongLong());
    }
    EXPECT_EQ(entradas, esperadas.size() / 2);
    // Every share stays in the line's cost-centre rows.
    EXPECT_EQ(conta(u"CTB_EXP_MOV_CENTRO_CUSTO"_s), 3);
    EXPECT_EQ(conta(u"CTB_EXP_MOV_CENTRO_CUSTO"_s,
                    u"CD_LANC IN (SELECT CD_LANC FROM CTB_EXP_MOV WHERE CD_MOVIMENTO = 16 AND RATEIO_CENTRO_CUSTO = 1)"_s),
              2);
}

// The simplified layout's procedure: the branch's accounting code and the
// debit line's reduced cost centre.
TEST_P(TesteContabil, SimplifiedStandInReadsAccountingBranchAndCostCentre)
{
    executa(Movimento);
    QVariantList argumentos = Argumentos({1, u"1,2"_s, QDate(2024, 6, 1), QDate(2024, 6, 30)});
    GeraMovimentoContabil(*EstadoDoCore().ConexaoBanco, argumentos);
    struct Caso {
        int filial, movimento;
        QStringList linhas;
    } casos[] = {
        {1, 16, {u"06/06/2024|2120|1305|100.00|16|PAGTO FORNECEDOR TITULO 9/1|S|11|902|0"_s,
                 u"06/06/2024|3303|1305|2.00|16|JUROS S/ DUPL. TITULO 9/1|N|11|0|0"_s}},
        {2, 20, {u"07/06/2024|3302|1305|20.00|20|TARIFA|S|12|903|0"_s}},
        {2, 2, {u"04/06/2024|1101|4101|7.00|2|VENDAS DO DIA 04/06/2024|S|12|0|0"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.movimento);
        QVariantList a = Argumentos({c.filial, QDate(2024, 6, 1), QDate(2024, 6, 30), c.movimento});
        ado::Recordset rs = GeraMovimentoVendasMorvane(*EstadoDoCore().ConexaoBanco, a);
        QStringList lidas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos{ParaData(rs.Fields(0).Value()).toString(u"dd/MM/yyyy"_s)};
            for (int i = 1; i < rs.FieldCount(); ++i)
                campos << Texto(rs.Fields(i).Value(), i == 3);
            lidas << campos.join(u'|');
        }
        EXPECT_EQ(lidas, c.linhas);
    }
}
