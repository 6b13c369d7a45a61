#include "platform/dialogos.h"

namespace kadrel {

namespace {
Dialogos* instalado = nullptr;
Dialogos* doPrograma = nullptr;

// Without a screen there is no one to ask: the default answers.
class DialogosSemTela : public Dialogos {
public:
    int Mensagem(const CaixaMensagem& caixa) override { return caixa.respostaPadrao(); }
    QVariant Modal(const QString&, const std::function<QVariant()>& mostra, const QVariant&) override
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

int DialogosRoteirizados::Mensagem(const CaixaMensagem& caixa)
{
    caixas_.append(caixa);
    if (aoMostrarCaixa_)
        aoMostrarCaixa_(caixa);
    return respostas_.isEmpty() ? caixa.respostaPadrao() : respostas_.takeFirst();
}

QVariant DialogosRoteirizados::Modal(const QString& nomeForm, const std::function<QVariant()>&,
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
