#pragma once
// Numeric text boxes of the configuration form: the text is selected on
// entry, keys are checked by ValidaTeclaNumerica and a routine runs when the
// box loses the focus.
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "core/trata_erro.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace kadrel {

class CaixaNumerica : public QObject {
public:
    // `soDigitos` is ValidaTeclaNumerica's digits-only flag; `aoSair` may be empty.
    CaixaNumerica(QLineEdit* caixa, int soDigitos, std::function<void()> aoSair)
        : QObject(caixa), soDigitos_(soDigitos), aoSair_(std::move(aoSair))
    {
        SelecionaAoEntrar(caixa);
        caixa->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // No exception of ours leaves an event handler (core/trata_erro.h).
        bool resultado = false;
        LimiteDeErro([&] {
            resultado = [&]() -> bool {
                // Only QWidget's part: a box being destroyed still sends its FocusOut from ~QWidget.
                auto* caixa = static_cast<QWidget*>(o);
                if (e->type() == QEvent::FocusOut) {
                    // Another window taking the focus (a message box) is no exit from
                    // the box; nor is the form going away.
                    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
                    if (aoSair_ && !caixa->window()->property(Desmontando).toBool()
                        && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
                        // The exit looks the code up: a command, the connection tried first.
                        const TrabalhoDoForm trabalho(caixa);
                        aoSair_();
                    }
                } else if (e->type() == QEvent::KeyPress) {
                    auto* k = static_cast<QKeyEvent*>(e);
                    if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                        int codigo = k->text().at(0).unicode();
                        ValidaTeclaNumerica(codigo, soDigitos_);
                        if (codigo == 0)
                            return true;
                    }
                }
                return false;
            }();
        });
        return resultado;
    }

    // Set on a form that is being destroyed: its exit routines no longer run.
    static constexpr const char* Desmontando = "kadrelDesmontando";

private:
    int soDigitos_;
    std::function<void()> aoSair_;
};

// Runs `reacao` on every event of one type that reaches `alvo`.
class ReacaoEvento : public QObject {
public:
    ReacaoEvento(QObject* alvo, QEvent::Type tipo, std::function<void()> reacao)
        : QObject(alvo), tipo_(tipo), reacao_(std::move(reacao))
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // No exception of ours leaves an event handler (core/trata_erro.h).
        bool resultado = false;
        LimiteDeErro([&] {
            resultado = [&]() -> bool {
                if (e->type() == tipo_)
                    reacao_();
                return false;
            }();
        });
        return resultado;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> reacao_;
};

} // namespace kadrel
