#pragma once
// The writers fed by the search's recordset (RsMovimentos): EBS, Cordilheira
// (target "Brisanel", of one branch or several), Mult and RADAR. Each writes
// the file named in `entrada.caminho`, locks the branches it exported
// (`entrada.adicionaFilial`, then `entrada.gravaBloqueio`) and shows its end
// message.
#include "accounting_layouts/escrita_layout.h"

namespace kadrel {

class ArquivoExportacao;
class Erro;

ResultadoLayout GerarArquivoEBS(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoCordilheira(const EntradaLayout& entrada, bool VariasFiliais);
ResultadoLayout GerarArquivoMult(const EntradaLayout& entrada);
ResultadoLayout GerarArquivoRadar(const EntradaLayout& entrada);

// The CGC of the head office of economic group `grupo`; "" when it has none.
QString CnpjMatrizGrupo(int32_t grupo);

namespace layout {

// The first step: at the first row of the search result, or false after the no-data message.
bool TemMovimentos(const EntradaLayout& entrada);
// Opens the file (after the replace question); false, with `mensagemFalha`
// shown, when it cannot be opened, or after "Não".
bool AbreArquivo(ArquivoExportacao& arquivo, const QString& caminho, const QString& mensagemFalha);
// Gives the file its name (then `resultado.gerado`), then locks the exported
// branches; false (the failure shown) when the run ends without its end message.
bool ConcluiArquivo(ArquivoExportacao& arquivo, const EntradaLayout& entrada, Andamento& andamento,
                    ResultadoLayout& resultado);
// A failure while writing: the work file dropped, the error shown.
void FalhaEscrita(ArquivoExportacao& arquivo, Andamento& andamento, const Erro& erro);

} // namespace layout

} // namespace kadrel
