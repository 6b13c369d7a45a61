#include "accounting_layouts/grade_movimento.h"

#include "core/arquivo_exportacao.h"
#include "core/mensagens.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel::layout {

int16_t LinhaGrade::Filial() const { return ParaInteiro(ValorNumerico((*this)[coluna::Filial])); }

ResultadoLayout EscreveGrade(const EntradaLayout& entrada, EscritorGrade& escritor)
{
    ResultadoLayout resultado;
    ArquivoLayout arquivo;
    if (!arquivo.Abre(entrada.caminho))
        return resultado;
    try {
        const GradeFlex& grade = *entrada.grade;
        escritor.Cabecalho(arquivo);
        Progresso(entrada.progresso, 0, grade.Rows() - 1);
        bool avisa = true;
        for (int i = 1; i < grade.Rows(); ++i) {
            const LinhaGrade linha{grade, i};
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
                if (avisa && !entrada.semMensagens)
                    avisa = AvisaContaZerada(linha.Filial(), historico, valor);
            }
            escritor.Registros(linha, historico, valor, arquivo);
            Avanca(entrada.progresso);
        }
        escritor.Rodape(arquivo);
        const bool concluido = arquivo.Conclui();
        Progresso(entrada.progresso, 0);
        // "Não" to a file that took the name meanwhile: no file of this run, nothing locked.
        if (!concluido)
            return resultado;
        resultado.gerado = true;
        if (!escritor.Bloqueia()) {
            MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.Caminho()));
            return resultado;
        }
        if (entrada.gravaBloqueio)
            entrada.gravaBloqueio();
        MensagemFinalBloqueio(resultado.inconsistente, arquivo.Caminho());
    } catch (...) {
        Progresso(entrada.progresso, 0);
        MostraErro();
    }
    return resultado;
}

} // namespace kadrel::layout
