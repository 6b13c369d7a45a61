#pragma once
#include <QString>
#include <cstdint>

namespace kadrel {

class GeracaoFiscal;

// The 0120 records (commercial units) of one product of the product block:
// one per EST_PROD row of the code, with the purchase packing factor for a
// purchase row (TipoTransacao 0) and the sales one otherwise.
// The product block's selection of the period (0100), as Gera0100_Produtos runs it.
QString SelecaoProdutos(const GeracaoFiscal& Geracao);
constexpr int16_t SemTempoLimiteProdutos = 1;

void Gera0120_Unidades(GeracaoFiscal& Geracao, const QString& Unidade, int32_t CodProduto, int16_t TipoTransacao);

} // namespace kadrel
