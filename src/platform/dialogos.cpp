#include "platform/dialogos.h"
#include "platform/ado.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
Dialogos* instalado = nullptr;
Dialogos* doPrograma = nullptr;
AvisoDialogoEmTransacao avisoEmTransacao;
// The boxes and forms being shown, outermost first. A wrapper that passes the
// same box or form on (the same object) is not checked again; any other one
// shown meanwhile, from a modal form's loop or a box's, is.
thread_local std::vector<const void*> mostrando;
// Nothing the warning itself shows is checked.
thread_local bool avisando = false;

void confereTransacao(const void* objeto, const QString& descricao)
{
    if (avisando || !avisoEmTransacao || ado::ConexoesEmTransacao() == 0
        || std::find(mostrando.begin(), mostrando.end(), objeto) != mostrando.end())
        return;
    avisando = true;
    const auto fim = qScopeGuard([] { avisando = false; });
    avisoEmTransacao(descricao);
}

struct Mostrando {
    explicit Mostrando(const void* objeto) { mostrando.push_back(objeto); }
    ~Mostrando() { mostrando.pop_back(); }
    Mostrando(const Mostrando&) = delete;
    Mostrando& operator=(const Mostrando&) = delete;
};

// Without a screen there is no one to ask: the default answers.
class DialogosSemTela : public Dialogos {
public:
protected:
    int mostraMensagem(const CaixaMensagem& caixa) override { return caixa.respostaPadrao(); }
    QVariant mostraModal(const QString&, const std::function<QVariant()>& mostra, const QVariant&) override
    {
        return mostra();
    }
};
} // namespace

QList<int> RespostasDe(Botoes botoes)
{
    using namespace respostas;
    switch (botoes) {
    case Botoes::OK: return {OK};
    case Botoes::OKCancelar: return {OK, Cancelar};
    case Botoes::AbortarRepetirIgnorar: return {Abortar, Repetir, Ignorar};
    case Botoes::SimNaoCancelar: return {Sim, Nao, Cancelar};
    case Botoes::SimNao: return {Sim, Nao};
    case Botoes::RepetirCancelar: return {Repetir, Cancelar};
    }
    return {OK};
}

QStringList LinhasDoTexto(const QString& texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        switch (texto[i].unicode()) {
        case u'\n':
        case 0x0B:
        case 0x0C:
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            linhas << texto.sliced(inicio, i - inicio);
            // CR LF is one break.
            if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
                ++i;
            inicio = i + 1;
            break;
        default: break;
        }
    }
    linhas << texto.sliced(inicio);
    return linhas;
}

QString TextoQueCabe(const QString& texto, int colunas, int linhas)
{
    colunas = std::max(colunas, 10);
    linhas = std::max(linhas, 2);
    // Each line with a zero-width space (a break opportunity that shows nothing) inside each word longer
    // than a line, and the lines it takes once wrapped.
    const auto quebra = [colunas](const QString& linha) {
        QString r;
        r.reserve(linha.size() + linha.size() / colunas);
        qsizetype palavra = 0;
        for (QChar c : linha) {
            palavra = c.isSpace() || c.unicode() == 0x200B ? 0 : palavra + 1;
            if (palavra > colunas && !c.isLowSurrogate() && !c.isMark()) {
                r += QChar(0x200B);
                palavra = 1;
            }
            r += c;
        }
        return r;
    };
    const QStringList todas = LinhasDoTexto(texto);
    QStringList mostradas;
    bool cortado = false;
    int usadas = 0;
    qsizetype i = 0;
    for (; i < todas.size(); ++i) {
        const int ocupa = int(std::max<qsizetype>(1, (todas[i].size() + colunas - 1) / colunas));
        if (usadas + ocupa > linhas - (i + 1 == todas.size() ? 0 : 1)) {
            cortado = true;
            // The line that does not fit shows its start in the room left, one line kept for the count.
            if (const int sobra = linhas - 1 - usadas; sobra > 0) {
                // Never between the halves of a surrogate pair.
                qsizetype fim = qsizetype(colunas) * sobra - 1;
                if (todas[i][fim - 1].isHighSurrogate())
                    --fim;
                mostradas << quebra(todas[i++].left(fim)) + u'…';
            }
            break;
        }
        usadas += ocupa;
        mostradas << quebra(todas[i]);
    }
    if (const qsizetype resto = todas.size() - i; resto > 0)
        mostradas << (resto == 1 ? u"… e mais 1 linha."_s : u"… e mais %1 linhas."_s.arg(resto));
    // A text that fits keeps its own breaks (the space test of `quebra` takes each as a word's end).
    if (!cortado) {
        const QString r = quebra(texto);
        return r == texto ? texto : r;
    }
    return mostradas.join(u'\n');
}

int CaixaMensagem::respostaPadrao() const
{
    const QList<int> r = RespostasDe(botoes);
    return r.value(botaoPadrao - 1, r.first());
}

int Dialogos::Mensagem(const CaixaMensagem& caixa)
{
    confereTransacao(&caixa, caixa.texto);
    const Mostrando mostrada(&caixa);
    return mostraMensagem(caixa);
}

QVariant Dialogos::Modal(const QString& nomeForm, const std::function<QVariant()>& mostra, const QVariant& padrao)
{
    confereTransacao(&mostra, nomeForm);
    const Mostrando mostrado(&mostra);
    return mostraModal(nomeForm, mostra, padrao);
}

AvisoDialogoEmTransacao InstalaAvisoDialogoEmTransacao(AvisoDialogoEmTransacao aviso)
{
    return std::exchange(avisoEmTransacao, std::move(aviso));
}

Dialogos& DialogosAtuais()
{
    static DialogosSemTela semTela;
    if (instalado)
        return *instalado;
    return doPrograma ? *doPrograma : semTela;
}

void InstalaDialogos(Dialogos* d)
{
    instalado = d;
}

void InstalaDialogosDoPrograma(Dialogos* d)
{
    doPrograma = d;
}

DialogosRoteirizados::DialogosRoteirizados()
    : anterior_(instalado)
{
    InstalaDialogos(this);
}

DialogosRoteirizados::~DialogosRoteirizados()
{
    InstalaDialogos(anterior_);
}

QStringList DialogosRoteirizados::Textos() const
{
    QStringList t;
    for (const CaixaMensagem& c : caixas_)
        t << c.texto;
    return t;
}

void DialogosRoteirizados::Limpa()
{
    respostas_.clear();
    modais_.clear();
    caixas_.clear();
    formsMostrados_.clear();
}

int DialogosRoteirizados::mostraMensagem(const CaixaMensagem& caixa)
{
    caixas_.append(caixa);
    if (aoMostrarCaixa_)
        aoMostrarCaixa_(caixa);
    return respostas_.isEmpty() ? caixa.respostaPadrao() : respostas_.takeFirst();
}

QVariant DialogosRoteirizados::mostraModal(const QString& nomeForm, const std::function<QVariant()>&,
                                           const QVariant& padrao)
{
    formsMostrados_.append(nomeForm);
    if (aoMostrar_)
        aoMostrar_(nomeForm);
    auto fila = modais_.find(nomeForm);
    if (fila == modais_.end() || fila->isEmpty())
        return padrao;
    return fila->takeFirst();
}

} // namespace kadrel
