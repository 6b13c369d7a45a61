// The MM layout: one fixed-column line per movement row, the debit or the
// credit block filled by the row's side, the value without sign.
#include "accounting_layouts/grade_movimento.h"

#include "accounting_layouts/escrita_layout.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

class EscritorMM : public layout::EscritorGrade {
public:
    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = CampoWindows1252(CortaWindows1252(layout::Limpa(l[layout::coluna::Historico]), 120));
        valor = layout::DuasDecimais(l[layout::coluna::Valor]);
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        using namespace layout::coluna;
        const bool debito = l[Transacao] == u"D"_s;
        // Each field is refused when wider than its columns: a longer one would move the rest of the line.
        const int inicio = debito ? 11 : 25;
        const auto cabe = [&](const QString& texto, layout::CampoFixo campo) {
            campo.coluna += inicio;
            layout::ConfereCampo(texto, campo, u"registro de movimento"_s, arquivo.Linhas() + 1, u"MM"_s);
            // A shorter code (a text that is no number) is padded: the block keeps its 14 columns.
            return layout::Esquerda(texto, campo.largura);
        };
        // The fields' names as literals: nothing is built per row for a message seldom shown.
        const QString bloco = cabe(layout::Numero(l[Reduzida], u"000000"_s),
                                   {debito ? u"a conta reduzida de débito"_s : u"a conta reduzida de crédito"_s, 0, 6,
                                    u"Cadastre as contas do movimento com contas reduzidas de até 6 dígitos."_s})
            + cabe(layout::Numero(l[FilialContabil], u"00"_s),
                   {debito ? u"o código contábil da filial de débito"_s
                           : u"o código contábil da filial de crédito"_s,
                    6, 2, u"Cadastre para as filiais códigos contábeis de até 2 dígitos."_s})
            + (layout::Positivo(l[ValorCentro])
                   ? cabe(layout::Numero(l[ContaCentro], u"000000"_s),
                          {debito ? u"o centro de custo de débito"_s : u"o centro de custo de crédito"_s, 8, 6,
                           u"Confira a conta de centro de custo dos lançamentos."_s})
                   : QString(6, u' '));
        const QString vazio(14, u' ');
        layout::ConfereCampo(valor, {u"o valor"_s, 39, 15, u"Confira o valor do lançamento."_s},
                             u"registro de movimento"_s, arquivo.Linhas() + 1, u"MM"_s);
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
