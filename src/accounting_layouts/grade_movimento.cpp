/*
 * Writes the grid's movement rows into a layout file through an EscritorGrade: the header, each
 * row's records, then the trailer. EscreveGrade opens the file and walks the rows inside
 * PassaPorCima. A NaoCabe refusal discards the file and marks the result refused. Otherwise the
 * file is concluded and a success or lock message follows.
 */
#include "accounting_layouts/grade_movimento.h"

#include "core/arquivo_exportacao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/texto.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kadrel::layout {

int16_t LinhaGrade::Filial() const
{
    const QString celula = (*this)[coluna::Filial];
    // A branch code of digits alone (every row's) is read without Val's general reader.
    if (!celula.isEmpty() && celula.size() <= 9
        && std::all_of(celula.begin(), celula.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return ParaInteiro(double(celula.toLongLong()));
    // Any other text, such as one with spaces or a sign, goes through ValorNumerico.
    return ParaInteiro(ValorNumerico(celula));
}

namespace {

// The header, the movement rows' records and the trailer into the work file.
void escreveLinhas(const EntradaLayout& entrada, EscritorGrade& escritor, ArquivoLayout& arquivo, Andamento& andamento,
                   ResultadoLayout& resultado)
{
    escritor.Cabecalho(arquivo);
    const LinhasLayout& linhas = *entrada.linhas;
    andamento.Progresso(0, linhas.Quantidade());
    bool avisa = true;
    for (int i = 0; i < linhas.Quantidade(); ++i) {
        const LinhaGrade linha{linhas, i};
        // A row without a branch gives no date, no branch, no record and no progress step.
        if (linha[coluna::Filial].isEmpty())
            continue;
        if (escritor.ExportaData() && entrada.adicionaData && !linha[coluna::Data].isEmpty())
            entrada.adicionaData(Data(linha[coluna::Data], u"dd/mm/yyyy"_s));
        if (entrada.adicionaFilial)
            entrada.adicionaFilial(linha.Filial());
        QString historico, valor;
        escritor.Prepara(linha, historico, valor);
        if (escritor.SemConta(linha)) {
            if (escritor.Bloqueia())
                resultado.inconsistente = true;
            // Once AvisaContaZerada returns false, no further warnings appear in this run, though
            // inconsistencies are still recorded.
            if (avisa && !entrada.semMensagens)
                avisa = AvisaContaZerada(linha.Filial(), historico, valor);
        }
        escritor.Registros(linha, historico, valor, arquivo);
        andamento.Avanca();
    }
    andamento.Fim();
    escritor.Rodape(arquivo);
}

} // namespace

ResultadoLayout EscreveGrade(const EntradaLayout& entrada, EscritorGrade& escritor)
{
    ResultadoLayout resultado;
    ArquivoLayout arquivo;
    if (!arquivo.Abre(entrada.caminho))
        return resultado;
    Andamento andamento(entrada.progresso);
    PassaPorCima(
        [&] {
            try {
                escreveLinhas(entrada, escritor, arquivo, andamento, resultado);
            } catch (const NaoCabe& recusa) {
                // Nothing of the run stays: no file, no lock.
                arquivo.Descarta();
                andamento.Progresso(0);
                resultado.recusado = true;
                RecusaNaoCabe(recusa);
                return;
            }
            // Only a locking writer passes gravaBloqueio, so the other writers conclude the file
            // without writing any lock.
            const bool concluido = arquivo.Conclui(escritor.Bloqueia() ? entrada.gravaBloqueio
                                                                       : std::function<void(ArquivoExportacao&)>());
            andamento.Progresso(0);
            // "Não" to a file that took the name meanwhile: no file of this run, nothing locked.
            if (!concluido)
                return;
            // The writer's messages follow only once the file has been concluded.
            resultado.gerado = true;
            if (!escritor.Bloqueia()) {
                MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.Caminho()));
                return;
            }
            MensagemFinalBloqueio(resultado.inconsistente, arquivo.Caminho());
        },
        [&] {
            // Any other failure resets the bar and shows the error, leaving gerado false.
            andamento.Progresso(0);
            MostraErro();
        });
    return resultado;
}

} // namespace kadrel::layout
