// The FORTES layout: header, per movement row an entry record and up to four
// history records (the history in pieces of 40), and a trailer with the line
// count and the total of the credit entries written.
#include "accounting_layouts/grade_movimento.h"

#include "core/mensagens.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

constexpr int Pedaco = 40;
const QString ConfiraValor = u"Confira o valor do lançamento."_s;

class EscritorFortes : public layout::EscritorGrade {
public:
    explicit EscritorFortes(const EntradaLayout& entrada) : entrada_(entrada) {}

    void Cabecalho(layout::ArquivoLayout& arquivo) override
    {
        const QString inicio = entrada_.inicio.toString(u"yyyyMMdd"_s);
        const QString fim = entrada_.fim.toString(u"yyyyMMdd"_s);
        const QString empresa = Formata(SemBrancos(CampoLimpo(entrada_.empresa)), u"0000"_s);
        confere(empresa,
                {u"o código da empresa"_s, 23, 4, u"Informe o código da empresa no AC contábil com até 4 dígitos."_s},
                u"registro de cabeçalho"_s, arquivo);
        arquivo.Linha(u"05AC        KADREL    "_s + layout::Esquerda(empresa, 4) + inicio + fim + u" MOVIMENTO "_s
                      + inicio + u" a "_s + fim);
    }

    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = CampoWindows1252(layout::Limpa(CortaWindows1252(l[layout::coluna::Historico], Pedaco)));
        valor = layout::PontoFixo(l[layout::coluna::Valor]);
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        using namespace layout::coluna;
        // Bank records go to the bank-account rows: the search marks them in
        // ORIG_CONTA; an account-code column reading "CNT BANC" counts too.
        if (l[OrigemConta] == u"CNT BANC"_s || l[CodConta] == u"CNT BANC"_s) {
            confere(valor, {u"o valor"_s, 44, 15, ConfiraValor}, u"registro de banco"_s, arquivo);
            arquivo.Linha(u"10040"_s + layout::Esquerda(layout::Data(l[Data], u"yyyymmdd"_s), 8) + QString(30, u' ')
                          + layout::Direita(valor, 15) + QString(10, u' ') + CampoWindows1252(l[Movimento]));
            ++registros_;
        }
        const bool debito = l[Transacao] == u"D"_s;
        if (!debito && !l[Valor].trimmed().isEmpty())
            creditos_ += qRound64(ParaDouble(l[Valor]) * 100);
        const QString filial = layout::Zeros(l[Filial], u"0000"_s);
        confere(filial, {u"o código da filial"_s, 32, 4, u"Exporte sem as filiais de código acima de 9999."_s},
                u"registro de lançamento"_s, arquivo);
        // An account cut to its columns would name another one: refused.
        const QString conta = CampoWindows1252(l[Conta]);
        confere(conta, {u"a conta"_s, 17, 15, u"Cadastre as contas do movimento com códigos de até 15 caracteres."_s},
                u"registro de lançamento"_s, arquivo);
        confere(valor, {u"o valor"_s, 101, 15, ConfiraValor}, u"registro de lançamento"_s, arquivo);
        arquivo.Linha((debito ? u"10050D0"_s : u"10050C0"_s) + QString(9, u' ') + layout::Esquerda(conta, 15) + filial
                      + u"001"_s + QString(12, u' ') + QString(10, u' ') + layout::Esquerda(historico, Pedaco)
                      + layout::Direita(valor, 15));
        ++registros_;
        // The pieces are of 40 bytes of the file each: a character outside the basic plane is one.
        // Composed as the cuts give them back, so that each cut's size is what it takes of the rest.
        QString resto = Composto(l[Historico]);
        resto.remove(0, CortaWindows1252(resto, Pedaco).size());
        for (int p = 1; p < 5; ++p) {
            const QString corte = CortaWindows1252(resto, Pedaco);
            resto.remove(0, corte.size());
            const QString pedaco = CampoWindows1252(layout::Limpa(corte));
            if (SemBrancos(pedaco).isEmpty())
                continue;
            arquivo.Linha(u"10051"_s + pedaco);
            ++registros_;
        }
    }

    void Rodape(layout::ArquivoLayout& arquivo) override
    {
        // The count fills nine columns, so the total starts at the same column whatever its length.
        // The total is of the credit entries this file holds, in whole cents.
        const QString linhas = QString::number(registros_ + 2), total = TextoFixo(double(creditos_) / 100);
        confere(linhas, {u"o número de linhas"_s, 2, 9, u"Gere o arquivo de um período menor."_s}, u"registro final"_s,
                arquivo);
        confere(total, {u"o total dos créditos"_s, 11, 15, u"Gere o arquivo de um período menor."_s},
                u"registro final"_s, arquivo);
        arquivo.Linha(u"9"_s + layout::Esquerda(linhas, 9) + layout::Direita(total, 15));
    }

private:
    // A field wider than its columns would move the rest of the line: the run is refused.
    static void confere(const QString& texto, const layout::CampoFixo& campo, const QString& registro,
                        const layout::ArquivoLayout& arquivo)
    {
        layout::ConfereCampo(texto, campo, registro, arquivo.Linhas() + 1, u"FORTES"_s);
    }

    const EntradaLayout& entrada_;
    qint64 creditos_ = 0;
    qint64 registros_ = 0;
};

} // namespace

ResultadoLayout GerarArquivoFortes(const EntradaLayout& entrada)
{
    if (!EhNumerico(entrada.totalCreditos)) {
        MsgInconsistencia(u"O total de créditos do movimento não foi encontrado."_s + u"\r\n"_s
                          + u"Faça a pesquisa do movimento antes de gerar o arquivo."_s);
        return {};
    }
    EscritorFortes escritor(entrada);
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
