#pragma once
// Stand-in of the server's accounting-movement generation,
// P_EXP_CTB_EXP_MOV_PROC_ALL (company; branch codes "1,2,3"; first day; last
// day). It replaces the company's CTB_EXP_MOV lines of those branches and days
// (and their cost-centre rows) by the day's sales of each branch: the
// coupons of PDV_VD with ST_VD 0, summed per branch and day into one debit and
// one credit line of kind 2 "MOVIMENTO DE VENDAS". The accounts are those of
// the sales nature (CD_MOV_OP 1) in GLB_MOV_OP_CNT_CTB when it has them, else
// left empty. A branch list that is not plain codes raises error 5.
#include "platform/ado.h"

#include <QVariantList>

namespace kadrel {

ado::Recordset GeraMovimentoContabil(ado::Conexao& conexao, QVariantList& argumentos);

// Registers the stand-in in the procedure registry (idempotent).
void RegistraMovimentoContabil();

} // namespace kadrel
