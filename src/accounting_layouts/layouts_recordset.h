#pragma once
// The writers fed by the search's recordset (RsMovimentos): EBS, Cordilheira
// (target "Brisanel", of one branch or several), Mult and RADAR. Each writes
// the file named in `entrada.caminho`, locks the branches it exported
// (`entrada.adicionaFilial`, then `entrada.gravaBloqueio`) and shows its end
// message.
#include "accounting_layouts/escrita_layout.h"

namespace kadrel {

class ArquivoExportacao;

ResultadoLayout GerarArquivoEBS(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoCordilheira(const EntradaLayout& entrada, bool VariasFiliais);
ResultadoLayout GerarArquivoMult(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoRadar(const EntradaLayout& entrada);

// The CGC of the head office of economic group `grupo`; "" when it has none.
QString CnpjMatrizGrupo(int32_t grupo);

namespace layout {

// The first step: at the first row of the search result, or false after the no-data message.
bool TemMovimentos(const EntradaLayout& entrada);
// The file of `entrada.caminho` written by `escreve` (after the replace
// question; `mensagemFalha` when it cannot be opened), given its name (then
// `resultado.gerado`), and the exported branches locked. False, the failure
// shown, when the run ends without its end message; a failed write leaves no file.
bool EscreveMovimentos(const EntradaLayout& entrada, const QString& mensagemFalha, ResultadoLayout& resultado,
                       const std::function<void(ArquivoExportacao&, Andamento&)>& escreve);

} // namespace layout

} // namespace kadrel
