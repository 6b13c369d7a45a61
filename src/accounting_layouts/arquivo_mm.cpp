// The MM layout: one fixed-column line per movement row, the debit or the
// credit block filled by the row's side, the value without sign.
#include "accounting_layouts/grade_movimento.h"

#include "platform/campo_limpo.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

class EscritorMM : public layout::EscritorGrade {
public:
    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = CampoLimpo(layout::Limpa(l[layout::coluna::Historico]).left(120));
        valor = layout::DuasDecimais(l[layout::coluna::Valor]);
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        using namespace layout::coluna;
        const QString bloco = layout::Numero(l[Reduzida], u"000000"_s) + layout::Numero(l[FilialContabil], u"00"_s)
            + (layout::Positivo(l[ValorCentro]) ? layout::Numero(l[ContaCentro], u"000000"_s) : QString(6, u' '));
        const QString vazio(14, u' ');
        const bool debito = l[Transacao] == u"D"_s;
        arquivo.Linha(layout::Esquerda(l[Data], 10) + (debito ? bloco : vazio) + (debito ? vazio : bloco)
                      + layout::Direita(valor, 15)
                      + u"     "_s + historico);
    }

    bool Bloqueia() const override { return false; }
};

} // namespace

ResultadoLayout GerarArquivoMM(const EntradaLayout& entrada)
{
    EscritorMM escritor;
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
