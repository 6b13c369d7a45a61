#include "platform/dialogos.h"
#include "platform/ado.h"

#include <utility>

namespace kadrel {

namespace {
Dialogos* instalado = nullptr;
Dialogos* doPrograma = nullptr;
AvisoDialogoEmTransacao avisoEmTransacao;
// Boxes inside a box (an implementation that passes the call on to the one it
// replaced, a box the warning itself shows) are checked once, at the outside.
thread_local int profundidade = 0;

void confereTransacao(const QString& descricao)
{
    if (profundidade > 1 || !avisoEmTransacao || ado::ConexoesEmTransacao() == 0)
        return;
    avisoEmTransacao(descricao);
}

struct Nivel {
    Nivel() { ++profundidade; }
    ~Nivel() { --profundidade; }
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

int CaixaMensagem::respostaPadrao() const
{
    const QList<int> r = RespostasDe(botoes);
    return r.value(botaoPadrao - 1, r.first());
}

int Dialogos::Mensagem(const CaixaMensagem& caixa)
{
    const Nivel nivel;
    confereTransacao(caixa.texto);
    return mostraMensagem(caixa);
}

QVariant Dialogos::Modal(const QString& nomeForm, const std::function<QVariant()>& mostra, const QVariant& padrao)
{
    const Nivel nivel;
    confereTransacao(nomeForm);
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
