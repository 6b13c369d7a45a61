#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace kadrel {

// Key codes of a key press as the forms handle them: the typed character's
// code (its ANSI code for every Latin-1 character; the Unicode value
// otherwise), Enter 13, backspace 8, Escape 27. A handler may change the code,
// or set it to 0 to swallow the key.
namespace teclas {
constexpr int Retrocesso = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
}

// Key preview of a form: every character key typed in the form or in any of
// its controls passes first through the handler, which may change or swallow
// it. Keys with Ctrl or Alt (shortcuts such as copy and paste) pass untouched.
class PreVisaoTeclas : public QObject {
    Q_OBJECT
public:
    using Tratador = std::function<void(int& codigoTecla, QWidget* controle)>;

    PreVisaoTeclas(QWidget* formulario, Tratador tratador);
    ~PreVisaoTeclas() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QPointer<QWidget> formulario_;
    Tratador tratador_;
    bool reenviando_ = false;
};

// Injects one keyboard event for a virtual key (9 Tab, 13 Enter, 8 backspace,
// 27 Escape, 0x30-0x39 digits, 0x41-0x5A letters) into the widget that has the
// focus, as if typed: a key-down when `pressiona` is true, else a key-up. It
// is delivered from the event loop, after the current handler returns.
void InjetaTecla(int codigoVirtual, bool pressiona);

} // namespace kadrel
