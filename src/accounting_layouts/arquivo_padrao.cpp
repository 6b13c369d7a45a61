// The pipe-delimited layout of the suite: an "|L|" line per movement row and a
// "|C|" line after a row that carries a cost-centre value.
#include "accounting_layouts/grade_movimento.h"

#include "platform/campo_limpo.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Writes one "|L|" line per row and, after it, a "|C|" line when the row carries a positive
// cost-centre value, so each "|C|" follows the entry it belongs to.
class EscritorPadrao : public layout::EscritorGrade {
public:
    // The flag decides, for every row, whether the "|L|" line carries the reduced account or the
    // full one.
    explicit EscritorPadrao(bool contaReduzida) : reduzida_(contaReduzida) {}

    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        // The history is cut to 100 before Limpa, then passed through the field's conversion with
        // the delimiter.
        historico = campo(layout::Limpa(CortaWindows1252(l[layout::coluna::Historico], 100)));
        valor = layout::NumeroSimples(l[layout::coluna::Valor]);
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        using namespace layout::coluna;
        arquivo.Linha(u"|L|"_s + campo(l[Transacao]) + u'|' + layout::Zeros(l[Filial], u"0000"_s) + u'|'
                      + layout::Data(l[Data], u"yyyymmdd"_s) + u'|' + campo(reduzida_ ? l[Reduzida] : l[Conta]) + u'|'
                      + valor + u'|' + historico + u'|');
        // A row with no positive cost-centre value gets no "|C|" line.
        if (layout::Positivo(l[ValorCentro]))
            arquivo.Linha(u"|C|"_s + campo(l[CodConta]) + u'|' + campo(l[DescricaoCentro]) + u'|'
                          + layout::NumeroSimples(l[ValorCentro]) + u'|');
    }

private:
    // Every text field goes through CampoWindows1252 with "|", the delimiter of the lines.
    static QString campo(const QString& texto) { return CampoWindows1252(texto, u"|"); }
    bool reduzida_;
};

} // namespace

ResultadoLayout GerarArquivoPadrao(const EntradaLayout& entrada)
{
    EscritorPadrao escritor(entrada.contaReduzida);
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
