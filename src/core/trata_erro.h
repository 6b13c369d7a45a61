#pragma once
#include "core/fim_programa.h"
#include "platform/erro.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace kadrel {

// The one error handler: shows the error dialog GLB_ERR_SIST for the error
// being handled with the buttons the caller offers, optionally rolling back
// the shared connection's transaction first. True for Repetir and Par.Conexão
// (then *SolicitaConexao = -1), false for Cancelar, the close box and error
// 438 (no dialog). Abortar ends the program.
bool TrataErro(const Erro& erro, int16_t OfereceCancelar, int16_t OfereceRepetir,
               int16_t DesfazTransacao, int16_t* SolicitaConexao, int16_t OfereceConexao,
               const QString& NomeTela);

// The same with named options; the defaults offer Cancelar alone.
struct OpcoesErro {
    bool cancelar = true;
    bool repetir = false;
    bool desfazTransacao = false;  // roll the shared connection's transaction back first
    bool conexao = false;          // offer Par.Conexão
    int16_t* solicitaConexao = nullptr;
    QString tela = {};             // the form or procedure named in the dialog (= {}: no warning when left out)
};
bool TrataErro(const Erro& erro, const OpcoesErro& opcoes);

// What stands in the way of an error whose cause is known, and what to do
// about it (the error dialog's headline, in Portuguese); empty otherwise.
QString MotivoDoErro(const Erro& erro);

// What the error dialog shows and which answers it offers; TrataErro fills it.
struct TelaErro {
    QString tela;       // the form or procedure, over the explanation
    QString titulo;     // the error's source
    QString explicacao; // ExplicacaoErro
    QString detalhes;   // number and description, passwords hidden
    bool cancelar = false;
    bool repetir = false;
    bool conexao = false;
    bool dadosUsuario = false; // error 9999: details open, no Abortar
};

// The name the error dialog is shown (and answered by tests) by.
inline constexpr char NomeDialogoErro[] = "GLB_ERR_SIST";

// The error dialog is a form: the program installs it through this hook. It
// shows the dialog modally through DialogosAtuais().Modal under
// NomeDialogoErro and returns the answer: "REPETIR", "CANCELAR", "CONEXAO" or
// "ABORTAR". Without it, the modal form's answer by name alone ("CANCELAR"
// when none is queued).
void DefineDialogoErro(std::function<QString(const TelaErro&)> mostra);

// The explanation the error dialog shows for an error number; for an error,
// its cause's when the error knows it, else its number's.
QString ExplicacaoErro(int numero);
QString ExplicacaoErro(const Erro& erro);

// For a catch-all: turns the current exception (std::current_exception) into
// the runtime error the handler shows.
Erro ErroAtual();

// The error boundary of event handlers (slots, connected lambdas, event
// filters): the end of the program passes through, any other failure is shown
// by TrataErro. True when the body ran through; false after a failure was
// shown (the caller then puts back what the body left half done).
template <typename F>
bool LimiteDeErro(F&& corpo, const OpcoesErro& opcoes = {})
{
    return PassaPorCima(std::forward<F>(corpo), [&] { TrataErro(ErroAtual(), opcoes); });
}

// What a form connects to a signal, installs as a widget's callback or runs
// from a timer: `corpo`, called with as many of the signal's arguments as it
// takes, inside LimiteDeErro. No exception then reaches Qt, whose frames
// have no clean-up for it: a button whose handler threw would stay pressed,
// a check box never repaint, the next click go to the wrong widget.
template <typename F>
class ManipuladorNoLimite {
public:
    ManipuladorNoLimite(F corpo, OpcoesErro opcoes) : corpo_(std::move(corpo)), opcoes_(std::move(opcoes)) {}

    template <typename... A>
        requires std::is_invocable_v<const F&, A...>
    void operator()(A&&... argumentos) const
    {
        LimiteDeErro([&] { std::invoke(corpo_, std::forward<A>(argumentos)...); }, opcoes_);
    }

private:
    F corpo_;
    OpcoesErro opcoes_;
};

template <typename F>
ManipuladorNoLimite<std::decay_t<F>> NoLimiteDeErro(F&& corpo, OpcoesErro opcoes = {})
{
    return {std::forward<F>(corpo), std::move(opcoes)};
}

// QObject::connect for a form's handler: `corpo` runs in NoLimiteDeErro.
template <typename Emissor, typename Sinal, typename F>
QMetaObject::Connection Conecta(const Emissor* emissor, Sinal sinal, const QObject* contexto, F&& corpo,
                                Qt::ConnectionType tipo = Qt::AutoConnection)
{
    return QObject::connect(emissor, sinal, contexto, NoLimiteDeErro(std::forward<F>(corpo)), tipo);
}

} // namespace kadrel
