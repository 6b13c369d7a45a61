#pragma once
// The writers fed by the general-movement grid Flex_Mov_Geral: the pipe layout
// (targets "KADREL", "Config" and any unknown one), MM, FORTES and ALTERDATA.
// Each writes the file named in `entrada.caminho`, adds the exported dates and
// branches to the form's lists, and shows its end message; the pipe, FORTES and
// ALTERDATA writers lock the exported branches before it.
#include "accounting_layouts/escrita_layout.h"

namespace kadrel {

ResultadoLayout GerarArquivoPadrao(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoMM(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoFortes(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoAlterdata(const EntradaLayout& entrada);

namespace layout {
// Columns of Flex_Mov_Geral that these writers read.
namespace coluna {
constexpr int Filial = 0, Transacao = 1, Data = 3, Conta = 4, Reduzida = 5, Historico = 6, Valor = 7,
              Lancamento = 8, Movimento = 9, CodConta = 11, ContaCentro = 12, DescricaoCentro = 13,
              ValorCentro = 14, FilialContabil = 15, Documento = 19, Controle = 21, Ano = 22, LancamentoBanco = 23,
              Rateio = 24, CentroReduzido = 26, CodMovimento = 27, CodInterno = 28, Parcelado = 30,
              OrigemConta = 33;   // hidden: ORIG_CONTA
}
} // namespace layout

} // namespace kadrel
