#include "accounting_export/movimento_contabil.h"

#include "core/datas_sql.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/procedimentos.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include "accounting_export/ctb_exp_lancto_cont.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString NomeProcedimento = u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s;

AvancoGeracao& avancoAtual()
{
    static AvancoGeracao a;
    return a;
}

void avanca(int feitos, int total)
{
    if (const AvancoGeracao& a = avancoAtual())
        a(feitos, total);
}

struct Conta {
    QVariant conta, reduzida;
};

// A value of the configuration as a literal; a missing one as a typed null, so
// that PostgreSQL gives the derived table's column its type.
QString Texto(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v) ? u"CAST(NULL AS VARCHAR(50))"_s : dialeto::TextoSql(v.toString());
}

QString Numero(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v) ? u"CAST(NULL AS INTEGER)"_s : QString::number(v.toLongLong());
}

QString Data(const QDate& d)
{
    return FormataDataBanco(QVariant(d));
}

// The columns every source's select gives for one entry, in this order: its
// branch, day, kind, batch kind, the credit and debit operations and
// accounts, history, value, the procedures of the debit and the credit line,
// document, year, origin, expense or revenue code, title, bank entry, bank,
// whether it is apportioned and its largest share (description, account,
// value, reduced code); then its order keys K1...
const char* const ColunasEntrada =
    "FILIAL, DIA, MOV, TIPO, OPC, OPD, CNT_C, RED_C, CNT_D, RED_D, HIST, VLR, PROC_D, PROC_C, NR_DOC, ANO, ORIG,"
    " COD_CONTA, NR_DP, CD_BC_LANC, CD_BC, RAT, DS_CC, CNT_CC, VLR_CC, RED_CC";

const QString SemRateio = u"0 AS RAT, CAST(NULL AS VARCHAR(60)) AS DS_CC, CAST(NULL AS VARCHAR(50)) AS CNT_CC,"
                          " CAST(NULL AS NUMERIC(15,2)) AS VLR_CC, CAST(NULL AS INTEGER) AS RED_CC"_s;

// The generation as a few statements over the sources (one per movement
// kind and source, and one per table of cost-centre shares), each entry a
// debit and a credit line under one code.
struct Geracao {
    ado::Conexao& c;
    qlonglong empresa;
    QString filiais;
    QDate inicio, fim;
    QString geracao;
    qlonglong ultimo = 0; // the last code written

    dialeto::Motor motor() const { return c.motor().value_or(dialeto::Motor::Outro); }
    QString emp() const { return QString::number(empresa); }
    QString dia(const QString& coluna) const { return dialeto::DiaDe(motor(), coluna); }
    QString ano(const QString& data) const { return dialeto::AnoDe(motor(), data); }
    QString formata(const QString& data, bool barras) const { return dialeto::DataComoTexto(motor(), data, barras); }
    static QString texto(const QString& numero) { return u"CAST("_s + numero + u" AS VARCHAR(20))"_s; }
    // Exactly "D", as the server compares a code of one letter.
    QString despesaBancaria(const QString& coluna) const { return dialeto::IgualExato(motor(), coluna, u"'D'"_s); }
    QString escopo(const QString& data) const
    {
        return u" WHERE S.CD_EMP = "_s + emp() + u" AND S.CD_FILIAL IN ("_s + filiais + u") AND S."_s + data
            + u" BETWEEN "_s + Data(inicio) + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1);
    }
    // The first row of a table of accounts per key (its CD_CTB_CNT and
    // CD_CTB_CNT_RED), as the server's look-up takes it; of rows alike in
    // `ordem`, the lowest reduced account, then full account, on every engine
    // (the tables have no key).
    QString primeiraConta(const QString& tabela, const QString& chave, const QString& condicao,
                          const QString& ordem) const
    {
        return u"(SELECT CHAVE, CD_CTB_CNT, CD_CTB_CNT_RED FROM (SELECT "_s + chave
            + u" AS CHAVE, CD_CTB_CNT, CD_CTB_CNT_RED, ROW_NUMBER() OVER (PARTITION BY "_s + chave + u" ORDER BY "_s
            + ordem
            + u", CASE WHEN CD_CTB_CNT_RED IS NULL THEN 1 ELSE 0 END, CD_CTB_CNT_RED,"
              " CASE WHEN CD_CTB_CNT IS NULL THEN 1 ELSE 0 END, CD_CTB_CNT) AS N FROM "_s
            + tabela + u" WHERE CD_EMP = "_s + emp() + condicao + u") Q WHERE N = 1)"_s;
    }
    QString caixa() const
    {
        return primeiraConta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL"_s, u" AND TP_CNT_CTB = 0"_s, u"CD_FILIAL"_s);
    }
    // The branch's account of a type (16 interest paid, 17 discounts obtained,
    // 27 bank charges of payments).
    QString contaFilial(int tipo) const
    {
        return primeiraConta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL"_s, u" AND TP_CNT_CTB = "_s + QString::number(tipo),
                             u"CD_FILIAL"_s);
    }
    QString terceiro(const QString& tabela, const QString& chave) const
    {
        return primeiraConta(tabela, chave, QString(), u"TP_CNT_CTB"_s);
    }
    // The largest share (the lowest centre of equal ones) of each key.
    QString maiorRateio(const QString& tabela, const QString& chaves, const QString& valor) const
    {
        return u"(SELECT "_s + chaves + u", CD_CENTRO_CTB, VLR FROM (SELECT "_s + chaves
            + u", CD_CENTRO_CTB, COALESCE("_s + valor + u", 0) AS VLR, ROW_NUMBER() OVER (PARTITION BY "_s + chaves
            + u" ORDER BY COALESCE("_s + valor + u", 0) DESC, CD_CENTRO_CTB) AS N FROM "_s + tabela
            + u" WHERE CD_EMP = "_s + emp() + u") Q WHERE N = 1)"_s;
    }
    QString comRateio(const QString& m) const
    {
        return u"CASE WHEN "_s + m
            + u".CD_CENTRO_CTB IS NULL THEN 0 ELSE 1 END AS RAT, CC.DS_CENTRO_CTB AS DS_CC,"
              " CC.CNT_CENTRO_CTB AS CNT_CC, ROUND("_s
            + m + u".VLR, 2) AS VLR_CC, CC.CD_CENTRO_CTB_REDU AS RED_CC"_s;
    }
    QString centro(const QString& m) const
    {
        return u" LEFT JOIN CTB_CENTRO_CUSTO CC ON CC.CD_EMP = "_s + emp() + u" AND CC.CD_CENTRO_CTB = "_s + m
            + u".CD_CENTRO_CTB"_s;
    }

    qlonglong maiorCodigo()
    {
        ado::Recordset r = c.Execute(u"SELECT MAX(CD_LANC) FROM CTB_EXP_MOV"_s);
        return r.Eof() || EhNulo(r.Fields(0).Value()) ? 0 : r.Fields(0).Value().toLongLong();
    }

    // The entries a select gives, a debit line and then a credit line each,
    // under codes after the last one in the order of `ordem` (its keys). With
    // `segundoCredito` the select also gives ORIG_C (the credit line's origin)
    // and a second credit line (VLR_C2, CNT_C2, RED_C2, OPC_C2, HIST_C2,
    // ORIG_C2), written when VLR_C2 is there and taken off the first credit.
    void Entradas(const QString& selecao, const QString& ordem, bool segundoCredito = false)
    {
        QString movimentos = u"CASE E.MOV"_s;
        for (const QVariantList& m : MovimentosPadrao())
            movimentos += u" WHEN "_s + QString::number(m.value(1).toInt()) + u" THEN "_s
                + dialeto::TextoSql(m.value(0).toString());
        movimentos += u" END"_s;
        const auto doDebito = [](const QString& coluna) {
            return u"CASE WHEN L.TP = 'D' THEN E."_s + coluna + u" END"_s;
        };
        // A column of the line: the second credit's own, else the entry's.
        const auto daLinha = [&](const QString& coluna, const QString& segunda) {
            return segundoCredito ? u"CASE WHEN L.N = 1 THEN E."_s + segunda + u" ELSE E."_s + coluna + u" END"_s
                                  : u"E."_s + coluna;
        };
        const QString valor = segundoCredito ? u"CASE WHEN L.N = 1 THEN E.VLR_C2 WHEN L.TP = 'C'"
                                               " THEN E.VLR - COALESCE(E.VLR_C2, 0) ELSE E.VLR END"_s
                                             : u"E.VLR"_s;
        const QString origem = segundoCredito
            ? u"CASE WHEN L.N = 1 THEN E.ORIG_C2 WHEN L.TP = 'C' THEN E.ORIG_C ELSE E.ORIG END"_s
            : u"E.ORIG"_s;
        const QString linhas = segundoCredito
            ? u"(SELECT 'D' AS TP, 0 AS N UNION ALL SELECT 'C' AS TP, 0 AS N UNION ALL SELECT 'C' AS TP, 1 AS N) L"_s
            : u"(SELECT 'D' AS TP, 0 AS N UNION ALL SELECT 'C' AS TP, 0 AS N) L"_s;
        c.Execute(
            u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
            " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED,"
            " CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, RATEIO_CENTRO_CUSTO, NM_PROCEDURE, NR_DOC, ANO,"
            " DT_GERACAO, DT_CONTABILIZAR, ORIG_CONTA, COD_CONTA, NR_DP, CD_BC_LANC, CD_BC, DS_CENTRO_CUSTO,"
            " CNT_CENTRO_CUSTO, VLR_CENTRO_CUSTO, CD_CENTRO_CTB_REDU) SELECT E.LANC, "_s
                + emp() + u", E.FILIAL, E.FILIAL, F.CD_FILIAL_CONTAB, E.DIA, E.MOV, "_s + movimentos + u", "_s
                + daLinha(u"OPC"_s, u"OPC_C2"_s) + u", E.OPD, L.TP, E.TIPO, "_s + daLinha(u"CNT_C"_s, u"CNT_C2"_s)
                + u", "_s + daLinha(u"RED_C"_s, u"RED_C2"_s) + u", E.CNT_D, E.RED_D, "_s
                + daLinha(u"HIST"_s, u"HIST_C2"_s) + u", "_s + valor
                + u", CASE WHEN L.TP = 'D' THEN E.RAT ELSE 0 END, CASE WHEN L.TP = 'C' THEN E.PROC_C ELSE E.PROC_D END,"
                  " E.NR_DOC, E.ANO, "_s
                + geracao + u", E.DIA, "_s + origem + u", E.COD_CONTA, E.NR_DP, E.CD_BC_LANC, E.CD_BC, "_s
                + doDebito(u"DS_CC"_s) + u", "_s + doDebito(u"CNT_CC"_s) + u", "_s + doDebito(u"VLR_CC"_s) + u", "_s
                + doDebito(u"RED_CC"_s) + u" FROM (SELECT "_s + QString::number(ultimo)
                + u" + ROW_NUMBER() OVER (ORDER BY "_s + ordem + u") AS LANC, X.* FROM ("_s + selecao
                + u") X) E CROSS JOIN "_s + linhas + u" LEFT JOIN PRC_FILIAL F ON F.CD_EMP = "_s + emp()
                + u" AND F.CD_FILIAL = E.FILIAL WHERE L.N = 0"_s
                + (segundoCredito ? u" OR E.VLR_C2 IS NOT NULL"_s : QString()) + u" ORDER BY E.LANC, L.TP DESC, L.N"_s,
            nullptr, ado::adExecuteNoRecords);
        ultimo = maiorCodigo();
    }

    // The shares of the apportioned entries written since `antes`.
    void Rateios(qlonglong antes, const QString& tabela, const QString& juncao, const QString& valor)
    {
        c.Execute(u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB, VLR_CENTRO_CUSTO)"
                  " SELECT M.CD_LANC, R.CD_CENTRO_CTB, ROUND(COALESCE(R."_s
                      + valor + u", 0), 2) FROM CTB_EXP_MOV M INNER JOIN "_s + tabela
                      + u" R ON R.CD_EMP = M.CD_EMP AND "_s + juncao + u" WHERE M.CD_LANC > "_s + QString::number(antes)
                      + u" AND M.CD_LANC <= "_s + QString::number(ultimo)
                      + u" AND M.TP_TRANSA = 'D' AND M.RATEIO_CENTRO_CUSTO = 1 ORDER BY M.CD_LANC, R.CD_CENTRO_CTB"_s,
                  nullptr, ado::adExecuteNoRecords);
    }

    // Kind 2: each branch's day of coupons (not cancelled), summed, on the
    // accounts of the sales nature.
    void Vendas(const Conta& debito, const Conta& credito)
    {
        const QString d = dia(u"S.DT_VD"_s);
        Entradas(u"SELECT S.CD_FILIAL AS FILIAL, "_s + d
                     + u" AS DIA, 2 AS MOV, 'V' AS TIPO, 'RECEITA DE VENDAS' AS OPC,"
                       " 'CAIXA' AS OPD, "_s
                     + Texto(credito.conta) + u" AS CNT_C, "_s + Numero(credito.reduzida) + u" AS RED_C, "_s
                     + Texto(debito.conta) + u" AS CNT_D, "_s + Numero(debito.reduzida)
                     + u" AS RED_D, 'VENDAS DO DIA ' || "_s + formata(d, true)
                     + u" AS HIST, ROUND(SUM(S.VLR_VD), 2) AS VLR, "_s + dialeto::TextoSql(NomeProcedimento)
                     + u" AS PROC_D, "_s + dialeto::TextoSql(NomeProcedimento) + u" AS PROC_C, "_s + formata(d, false)
                     + u" AS NR_DOC, "_s + ano(d)
                     + u" AS ANO, '' AS ORIG, CAST(NULL AS INTEGER) AS COD_CONTA, CAST(NULL AS BIGINT) AS NR_DP,"
                       " CAST(NULL AS INTEGER) AS CD_BC_LANC, CAST(NULL AS INTEGER) AS CD_BC, "_s
                     + SemRateio + u", S.CD_FILIAL AS K1, "_s + d + u" AS K2 FROM PDV_VD S"_s + escopo(u"DT_VD"_s)
                     + u" AND COALESCE(S.ST_VD, 0) = 0 GROUP BY S.CD_FILIAL, "_s + d + u" HAVING COUNT(S.VLR_VD) > 0"_s,
                 u"X.K1, X.K2"_s);
    }

    // Kind 8: the till's expenses, paired "X" lines (expense item / branch cash).
    void Despesas()
    {
        const QString d = dia(u"S.DT_DESP"_s);
        Entradas(
            u"SELECT S.CD_FILIAL AS FILIAL, "_s + d
                + u" AS DIA, 8 AS MOV, 'X' AS TIPO, 'CAIXA' AS OPC, 'DESPESAS DO CAIXA' AS OPD,"
                  " CX.CD_CTB_CNT AS CNT_C, CX.CD_CTB_CNT_RED AS RED_C, DR.NR_CNT AS CNT_D, DR.CD_CNT_CTB_RED AS RED_D,"
                  " COALESCE(S.HIST, '') AS HIST, ROUND(COALESCE(S.VLR_DESP, 0), 2) AS VLR,"
                  " 'P_EXP_CTB_MOV_CX_DESP' AS PROC_D, 'P_EXP_CTB_MOV_CX_DESP' AS PROC_C, '' AS NR_DOC, "_s
                + ano(d)
                + u" AS ANO, 'DESPESA' AS ORIG, S.CD_DESP_REC AS COD_CONTA, CAST(NULL AS BIGINT) AS NR_DP,"
                  " CAST(NULL AS INTEGER) AS CD_BC_LANC, CAST(NULL AS INTEGER) AS CD_BC, "_s
                + SemRateio
                + u", S.CD_FILIAL AS K1, S.DT_DESP AS K2, S.CD_DESP AS K3 FROM PDV_CX_DESP S"
                  " LEFT JOIN GLB_DESP_REC DR ON DR.CD_EMP = S.CD_EMP AND DR.CD_DESP_REC = S.CD_DESP_REC"
                  " LEFT JOIN "_s
                + caixa() + u" CX ON CX.CHAVE = S.CD_FILIAL"_s + escopo(u"DT_DESP"_s),
            u"X.K1, X.K2, X.K3"_s);
    }

    // Kind 3 (store credit paid at the till, paired "X" lines: cash / client)
    // and kind 18 (duplicates paid at the bank: bank account / client).
    void Recebimentos()
    {
        const QString d = dia(u"S.DT_RECEB"_s);
        const QString banco = u"COALESCE(S.TP_RECEB, 0) = 1"_s;
        const auto lado = [&](const QString& noBanco, const QString& noCaixa) {
            return u"CASE WHEN "_s + banco + u" THEN "_s + noBanco + u" ELSE "_s + noCaixa + u" END"_s;
        };
        Entradas(
            u"SELECT S.CD_FILIAL AS FILIAL, "_s + d + u" AS DIA, "_s + lado(u"18"_s, u"3"_s) + u" AS MOV, "_s
                + lado(u"'V'"_s, u"'X'"_s) + u" AS TIPO, 'CLIENTES' AS OPC, "_s + lado(u"'BANCOS'"_s, u"'CAIXA'"_s)
                + u" AS OPD, T.CD_CTB_CNT AS CNT_C, T.CD_CTB_CNT_RED AS RED_C, "_s
                + lado(u"B.CD_CTB_CNT"_s, u"CX.CD_CTB_CNT"_s) + u" AS CNT_D, "_s
                + lado(u"B.CD_CTB_CNT_RED"_s, u"CX.CD_CTB_CNT_RED"_s) + u" AS RED_D, 'RECEBIMENTO TITULO ' || "_s
                + texto(u"S.NR_DP"_s) + u" || '/' || "_s + texto(u"S.NR_PARC"_s)
                + u" AS HIST, ROUND(COALESCE(S.VLR_PARC, 0), 2) AS VLR, "_s
                + lado(u"'P_EXP_CTB_MOV_RC_DP'"_s, u"'P_EXP_CTB_MOV_RC_CREDIARIO'"_s) + u" AS PROC_D, "_s
                + lado(u"'P_EXP_CTB_MOV_RC_DP'"_s, u"'P_EXP_CTB_MOV_RC_CREDIARIO'"_s)
                + u" AS PROC_C, '' AS NR_DOC, S.ANO AS ANO, 'CLIENTE' AS ORIG, CAST(NULL AS INTEGER) AS COD_CONTA,"
                  " (S.ANO % 100) * 1000000 + S.NR_DP AS NR_DP, CAST(NULL AS INTEGER) AS CD_BC_LANC,"
                  " CAST(NULL AS INTEGER) AS CD_BC, "_s
                + SemRateio
                + u", S.CD_FILIAL AS K1, S.DT_RECEB AS K2, S.ANO AS K3, S.NR_DP AS K4, S.NR_PARC AS K5 FROM RC_DP S"
                  " LEFT JOIN BC_CONTAS B ON B.CD_EMP = S.CD_EMP AND B.CD_CNT = S.CD_CNT LEFT JOIN "_s
                + caixa() + u" CX ON CX.CHAVE = S.CD_FILIAL LEFT JOIN "_s + terceiro(u"RC_CLI_CNT_CTB"_s, u"CD_CLI"_s)
                + u" T ON T.CHAVE = S.CD_CLI"_s + escopo(u"DT_RECEB"_s),
            u"X.K1, X.K2, X.K3, X.K4, X.K5"_s);
    }

    // Kind 16: per payable paid, the entries its Prosoft records pair up (per
    // title: the bank's credit lines first, then the supplier's debit line, then
    // the rest in code order): the payment (supplier's debit of the instalment,
    // bank's credit of it less the discount, and the discount obtained as a
    // second credit line), then its other expenses as bank charges, then its
    // interest (the credit line from another procedure). The discount,
    // interest and charges accounts are the branch's of types 17, 16 and 27
    // (the interest's else the title's expense item); a title spread over cost
    // centres gets its shares on the payment.
    void Pagamentos()
    {
        const qlonglong antes = ultimo;
        const QString d = dia(u"S.DT_PGTO"_s);
        const QString titulo = texto(u"S.NR_DP"_s) + u" || '/' || "_s + texto(u"S.NR_PARC"_s);
        const QString semSegundo = u"CAST(NULL AS NUMERIC(15,2)) AS VLR_C2, CAST(NULL AS VARCHAR(50)) AS CNT_C2,"
                                   " CAST(NULL AS INTEGER) AS RED_C2, CAST(NULL AS VARCHAR(60)) AS OPC_C2,"
                                   " CAST(NULL AS VARCHAR(100)) AS HIST_C2, CAST(NULL AS VARCHAR(30)) AS ORIG_C2"_s;
        enum Parte { Pagamento, Despesas, Juros };
        const auto parte = [&](Parte p) {
            const QString valor = p == Pagamento ? u"S.VLR_PARC"_s
                : p == Despesas                  ? u"S.VLR_DESP_OUTR"_s
                                                 : u"S.VLR_JUROS"_s;
            const QString debito = p == Pagamento ? u"T"_s : p == Despesas ? u"TX"_s : u"JR"_s;
            // Without an interest account of its branch, the interest goes on the title's expense item.
            const QString contaDebito = p == Juros
                ? u"COALESCE(JR.CD_CTB_CNT, DR.NR_CNT) AS CNT_D,"
                  " COALESCE(JR.CD_CTB_CNT_RED, DR.CD_CNT_CTB_RED) AS RED_D, "_s
                : debito + u".CD_CTB_CNT AS CNT_D, "_s + debito + u".CD_CTB_CNT_RED AS RED_D, "_s;
            QString r = u"SELECT S.CD_FILIAL AS FILIAL, "_s + d
                + u" AS DIA, 16 AS MOV, 'V' AS TIPO, 'BANCOS' AS OPC, "_s
                + (p == Pagamento      ? u"'FORNECEDORES'"_s
                       : p == Despesas ? u"'DESPESAS BANCARIAS'"_s
                                       : u"'JUROS PAGOS'"_s)
                + u" AS OPD, B.CD_CTB_CNT AS CNT_C, B.CD_CTB_CNT_RED AS RED_C, "_s + contaDebito
                + (p == Pagamento      ? u"'PAGTO FORNECEDOR TITULO '"_s
                       : p == Despesas ? u"'DESPESAS BANCARIAS TITULO '"_s
                                       : u"'JUROS S/ DUPL. TITULO '"_s)
                + u" || "_s + titulo + u" AS HIST, ROUND(COALESCE("_s + valor
                + u", 0), 2) AS VLR, 'P_EXP_CTB_MOV_PG_CRED' AS PROC_D, "_s
                + (p == Juros ? u"'P_EXP_CTB_MOV_PG_CRED_JUROS'"_s : u"'P_EXP_CTB_MOV_PG_CRED'"_s)
                + u" AS PROC_C, COALESCE(S.NR_DOC, '') AS NR_DOC, S.ANO AS ANO, "_s
                + (p == Pagamento      ? u"'FORNECEDOR'"_s
                       : p == Despesas ? u"'DESPESAS BANCARIAS'"_s
                                       : u"'JUROS'"_s)
                + u" AS ORIG, 'CNT BANC' AS ORIG_C, S.CD_DESP_REC AS COD_CONTA, (S.ANO % 100) * 1000000 + S.NR_DP AS NR_DP,"
                  " CAST(NULL AS INTEGER) AS CD_BC_LANC, CAST(NULL AS INTEGER) AS CD_BC, "_s
                + (p == Pagamento ? comRateio(u"MR"_s) : SemRateio) + u", "_s
                + (p == Pagamento
                       ? u"CASE WHEN COALESCE(S.VLR_DESC, 0) >= 0.005 THEN ROUND(S.VLR_DESC, 2) END AS VLR_C2,"
                         " DS.CD_CTB_CNT AS CNT_C2, DS.CD_CTB_CNT_RED AS RED_C2,"
                         " 'DESCONTOS OBTIDOS' AS OPC_C2, 'DESCONTOS OBTIDOS TITULO ' || "_s
                           + titulo + u" AS HIST_C2, 'DESCONTOS' AS ORIG_C2"_s
                       : semSegundo)
                + u", S.CD_FILIAL AS K1, S.DT_PGTO AS K2, S.ANO AS K3, S.NR_DP AS K4, S.NR_PARC AS K5, "_s
                + QString::number(int(p))
                + u" AS K6 FROM PG_CRED S LEFT JOIN BC_CONTAS B ON B.CD_EMP = S.CD_EMP AND B.CD_CNT = S.CD_CNT"_s;
            switch (p) {
            case Pagamento:
                r += u" LEFT JOIN "_s + terceiro(u"PG_FORN_CNT_CTB"_s, u"CD_FORN"_s)
                    + u" T ON T.CHAVE = S.CD_FORN LEFT JOIN "_s + contaFilial(17)
                    + u" DS ON DS.CHAVE = S.CD_FILIAL LEFT JOIN "_s
                    + maiorRateio(u"PG_DESP_RAT_PG_CRED"_s, u"CD_FILIAL, NR_DP, ANO"_s, u"VLR_RAT"_s)
                    + u" MR ON MR.CD_FILIAL = S.CD_FILIAL AND MR.NR_DP = S.NR_DP AND MR.ANO = S.ANO"_s + centro(u"MR"_s)
                    + escopo(u"DT_PGTO"_s);
                break;
            case Despesas:
                r += u" LEFT JOIN "_s + contaFilial(27) + u" TX ON TX.CHAVE = S.CD_FILIAL"_s + escopo(u"DT_PGTO"_s)
                    + u" AND COALESCE(S.VLR_DESP_OUTR, 0) >= 0.005"_s;
                break;
            case Juros:
                r += u" LEFT JOIN "_s + contaFilial(16)
                    + u" JR ON JR.CHAVE = S.CD_FILIAL LEFT JOIN GLB_DESP_REC DR ON DR.CD_EMP = S.CD_EMP"
                      " AND DR.CD_DESP_REC = S.CD_DESP_REC"_s
                    + escopo(u"DT_PGTO"_s) + u" AND COALESCE(S.VLR_JUROS, 0) >= 0.005"_s;
                break;
            }
            return r;
        };
        Entradas(parte(Pagamento) + u" UNION ALL "_s + parte(Despesas) + u" UNION ALL "_s + parte(Juros),
                 u"X.K1, X.K2, X.K3, X.K4, X.K5, X.K6"_s, true);
        avanca(5, Passos);
        Rateios(antes, u"PG_DESP_RAT_PG_CRED"_s,
                u"R.CD_FILIAL = M.CD_FILIAL AND R.ANO = M.ANO AND R.NR_DP = M.NR_DP - (M.ANO % 100) * 1000000"_s,
                u"VLR_RAT"_s);
    }

    // Kinds 20 and 21: the bank accounts' expenses (expense item / bank
    // account, with their shares) and revenues (bank account / revenue item).
    void Bancos()
    {
        const qlonglong antes = ultimo;
        const QString d = dia(u"S.DT_LANC"_s);
        const QString despesa = despesaBancaria(u"S.TP_LANC"_s);
        const auto lado = [&](const QString& naDespesa, const QString& naReceita) {
            return u"CASE WHEN "_s + despesa + u" THEN "_s + naDespesa + u" ELSE "_s + naReceita + u" END"_s;
        };
        Entradas(
            u"SELECT S.CD_FILIAL AS FILIAL, "_s + d + u" AS DIA, "_s + lado(u"20"_s, u"21"_s)
                + u" AS MOV, 'V' AS TIPO, "_s + lado(u"'BANCOS'"_s, u"'RECEITAS BANCARIAS'"_s) + u" AS OPC, "_s
                + lado(u"'DESPESAS BANCARIAS'"_s, u"'BANCOS'"_s) + u" AS OPD, "_s
                + lado(u"B.CD_CTB_CNT"_s, u"DR.NR_CNT"_s) + u" AS CNT_C, "_s
                + lado(u"B.CD_CTB_CNT_RED"_s, u"DR.CD_CNT_CTB_RED"_s) + u" AS RED_C, "_s
                + lado(u"DR.NR_CNT"_s, u"B.CD_CTB_CNT"_s) + u" AS CNT_D, "_s
                + lado(u"DR.CD_CNT_CTB_RED"_s, u"B.CD_CTB_CNT_RED"_s)
                + u" AS RED_D, COALESCE(S.HIST, '') AS HIST, ROUND(COALESCE(S.VLR_LANC, 0), 2) AS VLR,"
                  " 'P_EXP_CTB_MOV_BC_LANC' AS PROC_D, 'P_EXP_CTB_MOV_BC_LANC' AS PROC_C,"
                  " COALESCE(S.NR_DOC, '') AS NR_DOC, "_s
                + ano(d)
                + u" AS ANO, 'BANCO' AS ORIG, S.CD_DESP_REC AS COD_CONTA, CAST(NULL AS BIGINT) AS NR_DP,"
                  " S.CD_BC_LANC AS CD_BC_LANC, S.CD_BC AS CD_BC, "_s
                + comRateio(u"MR"_s)
                + u", S.CD_FILIAL AS K1, S.DT_LANC AS K2, S.CD_BC_LANC AS K3 FROM BC_LANC S"
                  " LEFT JOIN BC_CONTAS B ON B.CD_EMP = S.CD_EMP AND B.CD_CNT = S.CD_CNT"
                  " LEFT JOIN GLB_DESP_REC DR ON DR.CD_EMP = S.CD_EMP AND DR.CD_DESP_REC = S.CD_DESP_REC LEFT JOIN "_s
                + maiorRateio(u"BC_LANC_DESP_RAT"_s, u"CD_BC_LANC"_s, u"VLR_DESP"_s)
                + u" MR ON MR.CD_BC_LANC = S.CD_BC_LANC AND "_s + despesa + centro(u"MR"_s) + escopo(u"DT_LANC"_s),
            u"X.K1, X.K2, X.K3"_s);
        avanca(7, Passos);
        Rateios(antes, u"BC_LANC_DESP_RAT"_s, u"R.CD_BC_LANC = M.CD_BC_LANC"_s, u"VLR_DESP"_s);
    }

    static constexpr int Passos = 8;
};

} // namespace

ado::Recordset GeraMovimentoContabil(ado::Conexao& conexao, QVariantList& argumentos)
{
    const qlonglong empresa = argumentos.value(0).toLongLong();
    const QString filiais = argumentos.value(1).toString().remove(u' ');
    static const QRegularExpression codigos(u"^\\d+(,\\d+)*$"_s);
    if (!codigos.match(filiais).hasMatch())
        throw Erro(erros::ArgumentoInvalido, NomeProcedimento, u"Lista de filiais inválida: "_s + filiais);
    const QDate inicio = ParaData(argumentos.value(2)).date();
    const QDate fim = ParaData(argumentos.value(3)).date();

    const QString escopo = u"CD_EMP = "_s + QString::number(empresa) + u" AND CD_FILIAL_EXPORT IN ("_s + filiais
        + u") AND DT_MOV BETWEEN "_s + FormataDataBanco(QVariant(inicio)) + u" AND "_s
        + FormataDataBanco(QVariant(fim));
    ado::NaTransacao(conexao, [&] {
        conexao.Execute(u"DELETE FROM CTB_EXP_MOV_CENTRO_CUSTO WHERE CD_LANC IN (SELECT CD_LANC FROM CTB_EXP_MOV WHERE "_s
                            + escopo + u")"_s,
                        nullptr, ado::adExecuteNoRecords);
        conexao.Execute(u"DELETE FROM CTB_EXP_MOV WHERE "_s + escopo, nullptr, ado::adExecuteNoRecords);

        Conta debito, credito;
        ado::Recordset contas = conexao.Execute(
            u"SELECT CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB, CD_CTB_CNT_CRED, CD_CTB_CNT_RED_CRED FROM GLB_MOV_OP_CNT_CTB"
            " WHERE CD_MOV_OP = 1 ORDER BY TIPO_CONTA"_s);
        if (!contas.Eof()) {
            debito = {contas.Fields(0).Value(), contas.Fields(1).Value()};
            credito = {contas.Fields(2).Value(), contas.Fields(3).Value()};
        }
        Geracao g{conexao, empresa, filiais, inicio, fim, FormataDataBanco()};
        g.ultimo = g.maiorCodigo();
        avanca(1, Geracao::Passos);
        g.Vendas(debito, credito);
        avanca(2, Geracao::Passos);
        g.Despesas();
        avanca(3, Geracao::Passos);
        g.Recebimentos();
        avanca(4, Geracao::Passos);
        g.Pagamentos();
        avanca(6, Geracao::Passos);
        g.Bancos();
        avanca(8, Geracao::Passos);
    });
    // The period's lines were rewritten: without figures that count them the
    // planner walks the month's lines by the wrong index (a server updates its
    // own; SQLite keeps none until asked, PostgreSQL's autovacuum may come much
    // later). The lines' figures are those of the columns the month's readers
    // select and join them by (all of them took PostgreSQL seven times as long).
    // The generation is committed: a failure here leaves the old figures.
    const dialeto::Motor motor = conexao.motor().value_or(dialeto::Motor::Outro);
    const QStringList chaves = {u"CD_EMP"_s,      u"CD_FILIAL"_s,    u"CD_FILIAL_EXPORT"_s,
                                u"DT_MOV"_s,      u"CD_MOVIMENTO"_s, u"TP_TRANSA"_s,
                                u"TIPO_LANCTO"_s, u"CD_LANC"_s,      u"COD_INTERNO"_s,
                                u"CD_BC_LANC"_s,  u"CD_BC"_s,        u"NR_DP"_s,
                                u"ANO"_s,         u"VLR_LANC"_s,     u"RATEIO_CENTRO_CUSTO"_s};
    for (const QString& sql : {dialeto::AtualizaEstatisticas(motor, u"CTB_EXP_MOV"_s, chaves),
                               dialeto::AtualizaEstatisticas(motor, u"CTB_EXP_MOV_CENTRO_CUSTO"_s)})
        if (!sql.isEmpty())
            try {
                conexao.Execute(sql, nullptr, ado::adExecuteNoRecords);
            } catch (const Erro&) {
            }
    return ado::Recordset();
}

AcompanhaGeracao::AcompanhaGeracao(AvancoGeracao avanco) : anterior_(std::exchange(avancoAtual(), std::move(avanco))) {}

AcompanhaGeracao::~AcompanhaGeracao()
{
    avancoAtual() = std::move(anterior_);
}

void RegistraMovimentoContabil()
{
    procedimentos::Registra(NomeProcedimento, GeraMovimentoContabil);
    procedimentos::Registra(u"P_GERA_MOV_VENDAS_MORVANE"_s, GeraMovimentoVendasMorvane);
}

} // namespace kadrel

namespace kadrel {

ado::Recordset GeraMovimentoVendasMorvane(ado::Conexao& conexao, QVariantList& argumentos)
{
    const qlonglong filial = argumentos.value(0).toLongLong();
    const QDate inicio = ParaData(argumentos.value(1)).date();
    const QDate fim = ParaData(argumentos.value(2)).date();
    const qlonglong movimento = argumentos.value(3).toLongLong();
    // The pair's debit line is the other line of its entry. The lines in the
    // order the generation wrote them (a payment's credit before its discount),
    // so that the day's first one, which starts the batch, is always the same.
    ado::Recordset r = conexao.Execute(
        u"SELECT C.DT_MOV, COALESCE(C.CD_CNT_RED_DEBITO, 0), COALESCE(C.CD_CNT_RED, 0), C.VLR_LANC, C.CD_MOVIMENTO,"
        " COALESCE(C.HIST, ''), COALESCE(C.CD_FILIAL_CONTAB, 0),"
        " COALESCE(D.CD_CENTRO_CTB_REDU, C.CD_CENTRO_CTB_REDU, 0)"
        " FROM CTB_EXP_MOV C LEFT JOIN CTB_EXP_MOV D ON D.CD_LANC = C.CD_LANC AND D.TP_TRANSA = 'D'"
        " AND D.CD_FILIAL_EXPORT = C.CD_FILIAL_EXPORT AND D.CD_MOVIMENTO = C.CD_MOVIMENTO AND D.DT_MOV = C.DT_MOV"
        " WHERE C.CD_FILIAL_EXPORT = "_s
        + QString::number(filial) + u" AND C.CD_MOVIMENTO = "_s + QString::number(movimento)
        + u" AND C.TP_TRANSA = 'C' AND COALESCE(C.TIPO_LANCTO, '') <> 'N' AND COALESCE(C.VLR_LANC, 0) <> 0"
          " AND C.DT_MOV BETWEEN "_s
        + FormataDataBanco(QVariant(inicio)) + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1)
        + u" ORDER BY C.DT_MOV, C.CD_LANC, C.ID_MOV"_s);
    QList<QVariantList> linhas;
    QDate anterior;
    for (; !r.Eof(); r.MoveNext()) {
        const QDate dia = ParaData(r.Fields(0).Value()).date();
        linhas.append({dia, r.Fields(1).Value().toLongLong(), r.Fields(2).Value().toLongLong(), r.Fields(3).Value(),
                       r.Fields(4).Value().toLongLong(), r.Fields(5).Value().toString(),
                       dia != anterior ? u"S"_s : u"N"_s, r.Fields(6).Value().toLongLong(),
                       r.Fields(7).Value().toLongLong(), 0});
        anterior = dia;
    }
    std::vector<ado::Coluna> colunas;
    for (const char* nome : {"Dt_Mov", "COD_CONTA_DEBITO", "COD_CONTA_CREDITO", "Valor", "COD_HISTORICO",
                             "COMPLEMENTO_HISTORICO", "INICIA_LOTE", "CODIGO_FILIAL", "CENTRO_DE_CUSTO_DEBITO",
                             "CENTRO_DE_CUSTO_CREDITO"})
        colunas.push_back({QString::fromLatin1(nome)});
    return ado::Recordset::DeLinhas(std::move(colunas), linhas);
}

} // namespace kadrel
