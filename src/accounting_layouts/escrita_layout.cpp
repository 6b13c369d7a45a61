#include "accounting_layouts/escrita_layout.h"
#include "accounting_layouts/layouts_recordset.h"

#include "accounting_export/arquivos_movimento.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "core/arquivo_exportacao.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace kadrel::layout {

namespace {
const QString PadraoDuasDecimais = u"#,####0.00;#,####0.00"_s;
const QString Quebra = u"\r\n"_s;
constexpr qsizetype TamanhoBloco = 1 << 16;
} // namespace

namespace {
bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The parts of a cell in the plain forms the grid writes ("-1.234,56", "12",
// "0,5"): its sign, its whole digits (without the points that group them in
// threes) and its decimals; none for any other text. The one scan of a money
// cell: the number and the money texts are both made from it.
struct PartesValor {
    bool negativo = false;
    QString inteiro, decimais;
};
std::optional<PartesValor> partesSimples(const QString& celula)
{
    const qsizetype n = celula.size();
    qsizetype i = 0;
    PartesValor p;
    if (i < n && celula[i] == u'-') {
        p.negativo = true;
        ++i;
    }
    p.inteiro.reserve(n - i);
    // The whole part: groups of three after the first when points part them.
    int grupos = 0, tamanho = 0;
    for (; i < n; ++i) {
        if (digito(celula[i])) {
            p.inteiro += celula[i];
            ++tamanho;
        } else if (celula[i] == u'.') {
            if ((grupos == 0 ? (tamanho < 1 || tamanho > 3) : tamanho != 3))
                return std::nullopt;
            ++grupos;
            tamanho = 0;
        } else {
            break;
        }
    }
    if (tamanho == 0 || (grupos > 0 && tamanho != 3))
        return std::nullopt;
    if (i < n && celula[i] == u',') {
        const qsizetype inicio = ++i;
        while (i < n && digito(celula[i]))
            ++i;
        if (i == inicio)
            return std::nullopt;
        p.decimais = celula.mid(inicio, i - inicio);
    }
    if (i != n)
        return std::nullopt;
    return p;
}

// The number of a cell in the grid's plain forms, read without the general
// reader (the same double); none for any other text.
std::optional<double> numeroSimples(const QString& celula)
{
    const auto p = partesSimples(celula);
    if (!p)
        return std::nullopt;
    QByteArray c;
    c.reserve(p->inteiro.size() + p->decimais.size() + 2);
    if (p->negativo)
        c += '-';
    c += p->inteiro.toLatin1();
    if (!p->decimais.isEmpty())
        c += '.' + p->decimais.toLatin1();
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;
}

// An empty cell (a Null of the search) counts as 0.
double numeroCelula(const QString& celula)
{
    if (const auto v = numeroSimples(celula))
        return *v;
    return celula.trimmed().isEmpty() ? 0.0 : ParaDouble(celula);
}

// The parts of a money cell as the grid writes it ("-1.234,50"): its whole
// digits with no leading zero but a lone one, at most two decimals; none for
// any other text, a zero, or one too long to be read exactly.
std::optional<PartesValor> valorSimples(const QString& celula)
{
    auto p = partesSimples(celula);
    if (!p)
        return std::nullopt;
    if (p->inteiro.size() > 13 || p->decimais.size() > 2 || (p->inteiro.size() > 1 && p->inteiro.startsWith(u'0')))
        return std::nullopt;
    const auto zero = [](const QString& x) {
        return std::all_of(x.begin(), x.end(), [](QChar c) { return c == u'0'; });
    };
    if (zero(p->inteiro) && zero(p->decimais))
        return std::nullopt;
    return p;
}

// A cell of digits alone as a whole number; none for any other text.
std::optional<qint64> inteiroSimples(const QString& celula)
{
    if (celula.isEmpty() || celula.size() > 15)
        return std::nullopt;
    qint64 v = 0;
    for (const QChar c : celula) {
        if (!digito(c))
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// A pattern of zeros alone ("0000").
bool soZeros(const QString& padrao)
{
    return !padrao.isEmpty() && std::all_of(padrao.begin(), padrao.end(), [](QChar c) { return c == u'0'; });
}
} // namespace

QString NumeroSimples(const QString& celula)
{
    // A money cell: its digits as the default text of its number writes them
    // (no grouping, no zeros after the last decimal).
    if (const auto p = valorSimples(celula)) {
        QString decimais = p->decimais;
        while (decimais.endsWith(u'0'))
            decimais.chop(1);
        return (p->negativo ? u"-"_s : QString()) + p->inteiro + (decimais.isEmpty() ? QString() : u',' + decimais);
    }
    return TextoPadrao(numeroCelula(celula));
}

QString DuasDecimais(double valor) { return Formata(valor, PadraoDuasDecimais).remove(u'.'); }

QString DuasDecimais(const QString& celula)
{
    // A money cell: its digits with two decimals, without sign or grouping, as the pattern writes them.
    if (const auto p = valorSimples(celula))
        return p->inteiro + u',' + p->decimais.leftJustified(2, u'0');
    return DuasDecimais(numeroCelula(celula));
}

QString PontoFixo(const QString& celula) { return TextoFixo(numeroCelula(celula)); }

QString Numero(const QString& celula, const QString& padrao)
{
    // A cell of digits in a pattern of zeros: the digits, padded on the left.
    if (soZeros(padrao))
        if (const auto v = inteiroSimples(celula))
            return QString::number(*v).rightJustified(padrao.size(), u'0');
    return celula.trimmed().isEmpty() ? Formata(0, padrao) : Formata(celula, padrao);
}

QString Zeros(const QString& celula, const QString& padrao)
{
    if (soZeros(padrao))
        if (const auto v = inteiroSimples(celula))
            return QString::number(*v).rightJustified(padrao.size(), u'0');
    return Formata(celula, padrao);
}

// An empty cell (most of the optional columns) is no number: answered without the parse.
bool Positivo(const QString& celula)
{
    // A money cell that is no zero: positive unless signed.
    if (const auto p = valorSimples(celula))
        return !p->negativo;
    return !celula.isEmpty() && EhNumerico(celula) && ParaDouble(celula) > 0;
}

QString Data(const QString& celula, const QString& padrao)
{
    // A cell as the grid writes a date ("05/03/2025") in the two patterns the
    // layouts use, without the general date reader.
    if (celula.size() == 10 && celula[2] == u'/' && celula[5] == u'/') {
        bool ok = true;
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
            ok = ok && digito(celula[i]);
        if (ok && QDate(celula.mid(6, 4).toInt(), celula.mid(3, 2).toInt(), celula.left(2).toInt()).isValid()) {
            if (padrao == u"dd/mm/yyyy"_s)
                return celula;
            if (padrao == u"yyyymmdd"_s)
                return celula.mid(6, 4) + celula.mid(3, 2) + celula.left(2);
        }
    }
    return Formata(celula, padrao);
}

// The three fit the text as the file holds it (ComoWindows1252): widths count its bytes.
QString Esquerda(const QString& texto, int largura)
{
    const QString t = ComoWindows1252(texto);
    return t.size() >= largura ? t : t + QString(largura - t.size(), u' ');
}

QString Direita(const QString& texto, int largura)
{
    const QString t = ComoWindows1252(texto);
    return t.size() >= largura ? t : QString(largura - t.size(), u' ') + t;
}

QString Corta(const QString& texto, int largura)
{
    return Esquerda(ComoWindows1252(texto).left(largura), largura);
}

QString Limpa(const QString& texto) { return CTB_EXP_LANCTO_CONT::RetiraCaracteresEspeciaisContabil(texto); }

bool AvisaContaZerada(int16_t filial, const QString& historico, const QString& valor)
{
    MsgAdvertencia(u"Existem contas reduzidas com código zero!"_s + Quebra + Quebra + u"Favor Verificar !"_s + Quebra
                   + Quebra + u"Filial.: "_s + Formata(filial, u"000"_s) + Quebra + Quebra + Quebra + Quebra
                   + NomeComCodigos(historico)
                   + Quebra + Quebra + u"Valor: "_s + Formata(valor, u"###,###,##0.00"_s));
    return MsgPergunta(u"Deseja continuar informando sobre contas zeradas?"_s, 0) != 7;
}

void MensagemFinalBloqueio(bool inconsistente, const QString& caminho)
{
    if (inconsistente)
        MsgAdvertencia(MensagemComArquivo(u"O Arquivo foi gerado mas existem inconsistências no mesmo! Favor verificar!"_s
                                              + Quebra + u"Movimento bloqueado para Filial(is) e Data(s) Exportadas."_s,
                                          caminho));
    else
        MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s + Quebra
                                             + u"Movimento Contábil bloqueado para Filial(is) e Data(s) Exportadas."_s,
                                         caminho));
}

struct ArquivoLayout::Interno {
    ArquivoExportacao arquivo;
    QString bloco;
};

ArquivoLayout::ArquivoLayout() : d_(std::make_unique<Interno>()) {}
ArquivoLayout::~ArquivoLayout() = default;

bool ArquivoLayout::Abre(const QString& caminho)
{
    if (!AbreArquivo(d_->arquivo, caminho, true, u"Erro ao abrir o arquivo para exportação."_s))
        return false;
    d_->bloco.reserve(TamanhoBloco + 512);
    return true;
}

void ArquivoLayout::Linha(const QString& texto)
{
    d_->bloco += CampoLimpo(texto);
    d_->bloco += Quebra;
    ++linhas_;
    if (d_->bloco.size() >= TamanhoBloco) {
        d_->arquivo.Escreve(CodificaWindows1252(d_->bloco));
        d_->bloco.clear();
    }
}

bool ArquivoLayout::Conclui(const std::function<void(ArquivoExportacao&)>& bloqueio)
{
    if (!d_->bloco.isEmpty())
        d_->arquivo.Escreve(CodificaWindows1252(d_->bloco));
    d_->bloco.clear();
    return ConcluiComBloqueio(d_->arquivo, bloqueio);
}

void ArquivoLayout::Descarta()
{
    d_->bloco.clear();
    d_->arquivo.Descarta();
}

const QString& ArquivoLayout::Caminho() const { return d_->arquivo.CaminhoFinal(); }

void Andamento::Progresso(int valor, int maximo)
{
    if (maximo >= 0)
        maximo_ = maximo;
    valor_ = valor;
    if (informa_)
        informa_(valor, maximo);
}

void Andamento::Avanca()
{
    if (valor_ >= maximo_)
        return;
    ++valor_;
    // The bar moves in steps of about one per cent: a bar told of every row
    // measured its text each time.
    if (informa_ && (valor_ % std::max(1, maximo_ / 100) == 0 || valor_ == maximo_))
        informa_(valor_, -1);
}

void MostraErro()
{
    // A value that does not fit its field is no failure of the program: its own message.
    try {
        throw;
    } catch (const NaoCabe& recusa) {
        RecusaNaoCabe(recusa);
        return;
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
    }
    TrataErro(ErroAtual(), {});
}

NaoCabe::NaoCabe(const QString& mensagem) : Erro(erros::Estouro, u"Kadrel"_s, mensagem) {}

QString MensagemNaoCabe(const QString& oQue, int largura, const QString& onde, const QString& conselho)
{
    return oQue + u" não cabe nas "_s + QString::number(largura) + u" posições "_s + onde + u"."_s + Quebra + conselho;
}

void RecusaNaoCabe(const NaoCabe& recusa)
{
    MsgInconsistencia(recusa.descricao());
}

void ConfereCampo(const QString& texto, const CampoFixo& campo, const QString& registro, qint64 linha,
                  const QString& destino, const QString& mostrado)
{
    if (BytesWindows1252(texto) <= campo.largura)
        return;
    // A control or invisible character of the value as its code: a line break would split the message.
    QString oQue = campo.nome + u' ' + NomeComCodigos(mostrado.isEmpty() ? texto.trimmed() : mostrado);
    oQue[0] = oQue[0].toUpper();
    throw NaoCabe(MensagemNaoCabe(oQue, campo.largura,
                                  u"(colunas "_s + QString::number(campo.coluna) + u" a "_s
                                      + QString::number(campo.coluna + campo.largura - 1) + u") do "_s + registro
                                      + u" da linha "_s + QString::number(linha) + u" do arquivo "_s + destino,
                                  campo.conselho));
}

bool ConcluiComBloqueio(ArquivoExportacao& arquivo, const std::function<void(ArquivoExportacao&)>& bloqueio)
{
    if (!bloqueio)
        return arquivo.Conclui();
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    // A closed connection has no transaction to hold: the lock's own write reports it.
    const bool propria = conexao.State() == ado::adStateOpen && conexao.NivelTransacao() == 0;
    const auto desfaz = [&] {
        if (propria && conexao.NivelTransacao() > 0)
            PassaPorCima([&] { conexao.RollbackTrans(); });
    };
    try {
        // Any question about the final name comes before the transaction: while
        // a box waits, the lock's transaction would hold every other writer.
        // A name taken again after the answer undoes the transaction and asks again.
        // The session's own lock, before BEGIN: while the server holds it the
        // COMMIT may still land, and a crash's tidying waits for it.
        arquivo.TrancaSessao();
        for (;;) {
            if (!arquivo.PerguntaAntes())
                return false;
            ArquivoExportacao::PontoDeParada("antes-begin");
            if (propria)
                conexao.BeginTrans();
            bloqueio(arquivo);
            ArquivoExportacao::PontoDeParada("depois-linhas");
            const auto fim = arquivo.ConcluiSemPerguntar([&] {
                if (propria)
                    conexao.CommitTrans();
            });
            if (fim == ArquivoExportacao::Fim::Concluido)
                return true;
            desfaz();
        }
    } catch (...) {
        // Rolled back first: where the data source leaves a refused statement's
        // transaction aborted, the session lock's release would be refused in it
        // and the lock kept for the rest of the session.
        desfaz();
        arquivo.Descarta();
        throw;
    }
}

bool TemMovimentos(const EntradaLayout& entrada)
{
    ado::Recordset* rs = entrada.movimentos;
    if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() <= 0) {
        MsgInformacao(u"Não há dados para geração de arquivo, neste movimento."_s);
        return false;
    }
    rs->MoveFirst();
    return true;
}

bool EscreveMovimentos(const EntradaLayout& entrada, const QString& mensagemFalha, ResultadoLayout& resultado,
                       const std::function<void(ArquivoExportacao&, Andamento&)>& escreve)
{
    const QString& caminho = entrada.caminho;
    ArquivoExportacao arquivo;
    if (!AbreArquivo(arquivo, caminho, !caminho.isEmpty(), mensagemFalha))
        return false;
    Andamento andamento(entrada.progresso);
    try {
        escreve(arquivo, andamento);
        andamento.Fim();
    } catch (const NaoCabe& recusa) {
        // Nothing of the run stays: no file, no lock.
        arquivo.Descarta();
        andamento.Progresso(0);
        resultado.recusado = true;
        RecusaNaoCabe(recusa);
        return false;
    } catch (const Erro& e) {
        // The work file dropped, the error shown.
        arquivo.Descarta();
        andamento.Progresso(0);
        TrataErro(e, {});
        return false;
    }
    const bool escrito = PassaPorCima([&] { resultado.gerado = ConcluiComBloqueio(arquivo, entrada.gravaBloqueio); },
                                      [&] {
                                          andamento.Progresso(0);
                                          MostraErro();
                                      });
    if (!escrito)
        return false;
    andamento.Progresso(0);
    // "Não" to a file that took the name meanwhile: no file of this run, nothing locked.
    return resultado.gerado;
}

LinhaDeBloqueio BloqueioDaFilial(qlonglong empresa, qlonglong filial, const QDate& fim)
{
    using Tipo = LinhaDeBloqueio::Tipo;
    return {u"CTB_CONTROLE_EXPORTACAO"_s,
            {{u"CD_EMP"_s, Tipo::Numero, empresa},
             {u"CD_FILIAL"_s, Tipo::Numero, filial},
             {u"DT_EXPORT"_s, Tipo::Data, fim}},
            u"LIBERADO"_s,
            u"N"_s};
}

} // namespace kadrel::layout
