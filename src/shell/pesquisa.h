#pragma once
#include <QString>
#include <cstdint>

// Set-ups of the search dialog, one per kind of record of the current company.
// Each fills CriteriosPesquisa and PadroesPesquisa, leaves its own select
// list, table and condition in CamposPesquisa, TabelaPesquisa and
// CondicaoPesquisa, shows the dialog modally and returns when it closes, with
// the picked code (or Empty) in RetornoPesquisa. Flags act on their exact
// values, as given with each.
namespace kadrel {

// Cost centres; ModoPesquisa 1: only centres that take entries (CNT_LANCTO 1).
void PesquisaCentroCusto(int16_t ModoPesquisa);

// Clients; SemAdministradoraCartao 1: only clients without a card-administrator
// link; OrigemConsulta "RC_CLI_CONV_SIMP": the agreement clients' search.
void PesquisaCliente(int16_t ModoPesquisa, int16_t SemAdministradoraCartao, const QString& OrigemConsulta);

// Expense or revenue items; TipoDespesaReceita 1 revenues, 2 both, any other
// value expenses.
void PesquisaDespesaReceita(int16_t ModoPesquisa, int16_t TipoDespesaReceita);

// Suppliers; IncluiInativos 0: active ones only. CondicaoExtra is appended to
// the condition as it stands, so it begins with its own joining keyword.
void PesquisaFornecedor(int16_t ModoPesquisa, int16_t IncluiInativos, const QString& CondicaoExtra);

} // namespace kadrel
