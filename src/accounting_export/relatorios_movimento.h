#pragma once
// The three check reports of the accounting-movement form. Each layout exists
// once per process; every print binds it to new rows.
#include "platform/ado.h"

namespace kadrel {

namespace relatorios {
class Relatorio;
}

// "Movimento contábil": the entries of the last movement search.
relatorios::Relatorio& EST100();
// The rows of a movement search with each entry once: consecutive rows of one
// CD_LANC give one row, the entry's debit row, carrying the entry's
// cost-centre share when one of its rows has one.
ado::Recordset LancamentosDoRelatorio(ado::Recordset rs);
// "Verificação de movimentos com saldo": CD_FILIAL, DT_MOV, DS_MOV, DEBITO, CREDITO, SALDO.
relatorios::Relatorio& EST114();
// "Conferência do lançamento de devolução de vendas": CD_EMP, CD_FILIAL, NR_NF,
// DT_ENT, DT_CONTABILIZAR, DT_DEVO, VLR_NF, VLR_LIQ_VD, OPERACAO.
relatorios::Relatorio& EST_114_01();

} // namespace kadrel
