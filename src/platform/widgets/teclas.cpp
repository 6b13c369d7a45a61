/*
 * Implements a form's key preview as an application-wide event filter, plus an injector of
 * synthetic key events. The filter turns each key press aimed at the form or one of its
 * descendants into a code and passes it to the handler. It then lets the original through,
 * swallows it, or sends a replacement event to the same control. Injected keys are posted to the
 * focus widget.
 */
#include "platform/widgets/teclas.h"

#include <QApplication>
#include <QKeyEvent>

namespace kadrel {

PreVisaoTeclas::PreVisaoTeclas(QWidget* formulario, Tratador tratador)
    : QObject(formulario), formulario_(formulario), tratador_(std::move(tratador))
{
    // Installed on the application, so keys reach the filter before the control sees them. The
    // object is parented to the form, and the destructor removes the filter.
    qApp->installEventFilter(this);
}

PreVisaoTeclas::~PreVisaoTeclas()
{
    // qApp is null once the application object is destroyed, as at shutdown.
    if (qApp)
        qApp->removeEventFilter(this);
}

static int codigoDoEvento(const QKeyEvent* e)
{
    // Returns -1 for keys the preview ignores: modified shortcuts, Tab, and any key without
    // exactly one printable character, such as arrows or function keys.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return teclas::Enter;
    case Qt::Key_Backspace: return teclas::Retrocesso;
    case Qt::Key_Escape: return teclas::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return -1;
    default: break;
    }
    const QString texto = e->text();
    if (texto.size() != 1 || !texto[0].isPrint())
        return -1;
    return texto[0].unicode();
}

bool PreVisaoTeclas::eventFilter(QObject* alvo, QEvent* evento)
{
    // reenviando_ lets the replacement event sent below pass without being previewed again.
    if (reenviando_ || evento->type() != QEvent::KeyPress || !formulario_)
        return false;
    auto* controle = qobject_cast<QWidget*>(alvo);
    if (!controle || (controle != formulario_ && !formulario_->isAncestorOf(controle)))
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const int original = codigoDoEvento(tecla);
    if (original < 0)
        return false;
    int codigo = original;
    tratador_(codigo, controle);
    // An unchanged code lets the original event go on with its own key and modifiers.
    if (codigo == original)
        return false;
    // Code 0 swallows the key: the event is consumed and nothing is sent.
    if (codigo != 0) {
        int chave = Qt::Key_unknown;
        const QString texto{QChar(char16_t(codigo))};
        if (codigo == teclas::Enter)
            chave = Qt::Key_Return;
        else if (codigo == teclas::Retrocesso)
            chave = Qt::Key_Backspace;
        else if (QChar(char16_t(codigo)).toUpper().unicode() < 0x80)
            chave = QChar(char16_t(codigo)).toUpper().unicode();
        QKeyEvent novo(QEvent::KeyPress, chave, tecla->modifiers(), texto, tecla->isAutoRepeat());
        reenviando_ = true;
        QCoreApplication::sendEvent(controle, &novo);
        reenviando_ = false;
    }
    return true;
}

void InjetaTecla(int codigoVirtual, bool pressiona)
{
    int chave = Qt::Key_unknown;
    QString texto;
    switch (codigoVirtual) {
    case 8: chave = Qt::Key_Backspace; texto = QStringLiteral("\b"); break;
    case 9: chave = Qt::Key_Tab; texto = QStringLiteral("\t"); break;
    case 13: chave = Qt::Key_Return; texto = QStringLiteral("\r"); break;
    case 27: chave = Qt::Key_Escape; texto = QString(QChar(27)); break;
    default:
        // Digits and upper-case letters map with a Qt key equal to the code and the lower-case
        // character as text, so 0x41 types 'a'. Any other unlisted code posts Key_unknown with no
        // text.
        if ((codigoVirtual >= 0x30 && codigoVirtual <= 0x39) || (codigoVirtual >= 0x41 && codigoVirtual <= 0x5A)) {
            chave = codigoVirtual;
            texto = QString(QChar(char16_t(codigoVirtual))).toLower();
        }
        break;
    }
    // With no focus widget the active window gets the event; with neither, nothing is posted.
    QWidget* destino = QApplication::focusWidget();
    if (!destino)
        destino = QApplication::activeWindow();
    if (!destino)
        return;
    // Posted rather than sent, so the event loop takes ownership and deletes the event.
    QCoreApplication::postEvent(destino, new QKeyEvent(pressiona ? QEvent::KeyPress : QEvent::KeyRelease,
                                                       chave, Qt::NoModifier, texto));
}

} // namespace kadrel
