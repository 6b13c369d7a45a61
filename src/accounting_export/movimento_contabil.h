#pragma once
// Stand-in of the server's accounting-movement generation,
// P_EXP_CTB_EXP_MOV_PROC_ALL (company; branch codes "1,2,3"; first day; last
// day). It replaces the company's CTB_EXP_MOV lines of those branches and days
// (and their cost-centre rows) by one entry, a debit and a credit line that
// share its code CD_LANC (a payment with a discount has two credit lines),
// for each of:
//  - kind 2 "V": the day's sales of each branch, the coupons of PDV_VD with
//    ST_VD 0 summed, on the accounts of the sales nature (CD_MOV_OP 1);
//  - kind 8 "X": each till expense of PDV_CX_DESP (expense item / branch cash
//    account of PRC_FILIAL_CNT_CTB type 0);
//  - kind 3 "X" and kind 18 "V": client instalments of RC_DP received at the
//    till (cash / client) or at the bank (bank account / client);
//  - kind 16 "V": payables of PG_CRED paid, as the Prosoft payment records
//    read them: the payment "PAGTO FORNECEDOR" (the supplier's debit of the
//    instalment, the bank's credit of it less its discount, origin 'CNT BANC',
//    and a second credit line "DESCONTOS OBTIDOS" of the discount), its other
//    expenses "DESPESAS BANCARIAS" and its interest "JUROS S/ DUPL." (each a
//    debit / bank account pair, the interest's credit line from
//    "P_EXP_CTB_MOV_PG_CRED_JUROS"); a title spread over cost centres in
//    PG_DESP_RAT_PG_CRED marks the payment's debit line apportioned and gives
//    it its CTB_EXP_MOV_CENTRO_CUSTO rows;
//  - kinds 20 and 21 "V": bank entries of BC_LANC, expenses with the shares of
//    BC_LANC_DESP_RAT.
// Every line carries its branch's accounting code (PRC_FILIAL.CD_FILIAL_CONTAB);
// an apportioned line also the description, account, value and reduced code of
// its largest share.
// Titles are written as the year's last two digits and the number in six
// digits. Accounts missing in the configuration are left empty. A branch list
// that is not plain codes raises error 5.
// It runs as one transaction of a few statements: one INSERT ... SELECT per
// movement kind and source (the entries numbered in the order of their
// source's key) and one per table of cost-centre shares, never a statement
// per line.
#include "platform/ado.h"

#include <QVariantList>

#include <functional>

namespace kadrel {

ado::Recordset GeraMovimentoContabil(ado::Conexao& conexao, QVariantList& argumentos);

// Steps done and steps in all, after each step of the generation.
using AvancoGeracao = std::function<void(int feitos, int total)>;

// While it lives, the generation reports its steps to `avanco` (the form's bar,
// and the window's answer to a close); an exception thrown there stops the
// generation, whose transaction then leaves the movement as it was.
class AcompanhaGeracao {
public:
    explicit AcompanhaGeracao(AvancoGeracao avanco);
    ~AcompanhaGeracao();
    AcompanhaGeracao(const AcompanhaGeracao&) = delete;
    AcompanhaGeracao& operator=(const AcompanhaGeracao&) = delete;

private:
    AvancoGeracao anterior_;
};

// Stand-in of P_GERA_MOV_VENDAS_MORVANE (branch; first day; last day; kind):
// the credit lines of CTB_EXP_MOV of that branch and kind in the period (not
// "N", not zero), in date and line order, one row each: the date, the reduced
// debit and credit accounts, the value, the kind as history code, the history
// as complement, "S" on the first row of each day ("N" on the others), the
// branch's accounting code (0 when none), the reduced cost centre of the pair's
// debit line (else of the credit line) as debit cost centre and 0 as credit
// cost centre.
ado::Recordset GeraMovimentoVendasMorvane(ado::Conexao& conexao, QVariantList& argumentos);

// Registers the stand-ins in the procedure registry (idempotent).
void RegistraMovimentoContabil();

} // namespace kadrel
