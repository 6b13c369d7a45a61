#include "shell/execucao_form.h"
#include "core/execucao.h"
#include "platform/ado.h"
#include "shell/progresso.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace kadrel {

namespace {

const char* const NomeGuarda = "kadrel_guarda_fechamento";

// The form of a control: the widget in an MDI child window, or the top-level one.
QWidget* formDe(QObject* origem)
{
    QObject* o = origem;
    while (o && !o->isWidgetType())
        o = o->parent();
    auto* w = static_cast<QWidget*>(o);
    while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

class Guarda : public QObject {
public:
    explicit Guarda(QWidget* form) : QObject(form), form_(form) { setObjectName(QLatin1String(NomeGuarda)); }

    int execucoes = 0;
    bool pedido = false;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (alvo != form_ || evento->type() != QEvent::Close)
            return false;
        // A statement waiting for another program's lock lets the windows
        // repaint: the form it runs for stays until it ends.
        if (execucoes == 0 && !ado::EsperandoBloqueio()) {
            pedido = false;
            return false;
        }
        evento->ignore();
        pedido = true;
        // Tried again until the work has ended.
        QTimer::singleShot(50, form_, [f = QPointer<QWidget>(form_)] {
            if (f)
                FechaForm(*f);
        });
        return true;
    }

private:
    QWidget* form_;
};

Guarda* guardaDe(QWidget* form, bool cria)
{
    auto* g = form->findChild<Guarda*>(QLatin1String(NomeGuarda), Qt::FindDirectChildrenOnly);
    if (!g && cria) {
        g = new Guarda(form);
        form->installEventFilter(g);
    }
    return g;
}

// The close guard alone: what the message loop of a long work holds.
class GuardaFechamento {
public:
    explicit GuardaFechamento(QObject* origem)
    {
        if (QWidget* form = formDe(origem)) {
            Guarda* g = guardaDe(form, true);
            ++g->execucoes;
            guarda_ = g;
        }
    }
    ~GuardaFechamento()
    {
        if (auto* g = guarda_.data())
            --g->execucoes;
    }
    GuardaFechamento(const GuardaFechamento&) = delete;
    GuardaFechamento& operator=(const GuardaFechamento&) = delete;

private:
    QPointer<Guarda> guarda_;
};

// Commands under way, the nested ones included.
int trabalhosEmCurso = 0;

} // namespace

TrabalhoDoForm::TrabalhoDoForm(QObject* origem)
{
    if (QWidget* form = formDe(origem)) {
        Guarda* g = guardaDe(form, true);
        ++g->execucoes;
        guarda_ = g;
    }
    // A command starts as a run does: a connection the server dropped since
    // the last command is opened again before the command's first read.
    try {
        comando_.emplace();
    } catch (...) {
        if (auto* g = static_cast<Guarda*>(guarda_.data()))
            --g->execucoes;
        throw;
    }
    ++trabalhosEmCurso;
}

TrabalhoDoForm::~TrabalhoDoForm()
{
    // The run's last values, kept for the pace, are on its form when the
    // outermost command ends.
    if (--trabalhosEmCurso == 0)
        progresso::Mostra();
    comando_.reset();
    if (auto* g = static_cast<Guarda*>(guarda_.data()))
        --g->execucoes;
}

void DeixaEventosRodarem(QObject* origem)
{
    const GuardaFechamento guarda(origem);
    // The window system gets what the window painted (the bar the user reads)
    // and hands over what it holds; an event it sent (the main window's close)
    // is read in one pass of the loop and delivered in a later one. So a stop
    // check after this sees a close the user made on the step shown. The
    // round trip goes at the display's pace: a work that lets the loop run
    // more often does not wait on the display each time.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && progresso::SincroniaDevida())
        QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool DeixaEventosRodaremNaVez(QObject* origem)
{
    if (!progresso::Vez())
        return false;
    DeixaEventosRodarem(origem);
    return true;
}

namespace {

bool entradaDoUsuario(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

} // namespace

void EntradaRetidaAosMenus()
{
    // Lets through what the windows receive (their widgets pick the target)
    // and, of what reaches a widget, only the input of menus.
    class SoMenus : public QObject {
    protected:
        bool eventFilter(QObject* alvo, QEvent* evento) override
        {
            return entradaDoUsuario(evento->type()) && alvo->isWidgetType() && !qobject_cast<QMenuBar*>(alvo)
                && !qobject_cast<QMenu*>(alvo);
        }
    };
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    SoMenus filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
    // The window system's source of the glib loop runs only when woken: held
    // input, with nothing new since, would otherwise wait for the next event.
    if (QAbstractEventDispatcher* despachante = QAbstractEventDispatcher::instance())
        despachante->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filtro);
}

bool FechamentoPedido(QObject* origem)
{
    QWidget* form = formDe(origem);
    Guarda* g = form ? guardaDe(form, false) : nullptr;
    return g && g->pedido;
}

void FechaForm(QWidget& form)
{
    if (auto* janela = qobject_cast<QMdiSubWindow*>(form.parentWidget()))
        janela->close();
    else
        form.close();
}

void PoeNoCanto(QWidget& form)
{
    QTimer::singleShot(0, &form, [f = &form] {
        if (auto* janela = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            janela->move(0, 0);
    });
}

FormDesabilitado::FormDesabilitado(QWidget* form) : form_(form)
{
    // The window's own focus widget: just after a message box the window may
    // not be active again yet, and the application then has no focus widget.
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !form->isAncestorOf(foco))
        foco = form->window()->focusWidget();
    if (foco && (foco == form || form->isAncestorOf(foco)))
        foco_ = foco;
    form->setEnabled(false);
}

void FormDesabilitado::Reabilita()
{
    if (!form_)
        return;
    form_->setEnabled(true);
    form_ = nullptr;
    if (foco_ && foco_->isEnabled() && foco_->isVisible())
        foco_->setFocus(Qt::OtherFocusReason);
}

namespace {


// Drops the user's input to the busy forms and their controls. A box a work
// shows is a window of its own, outside the form: its input passes.
class FiltroEntrada : public QObject {
public:
    QList<QPointer<QWidget>> formas;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (!alvo->isWidgetType() || !entradaDoUsuario(evento->type()))
            return false;
        auto* w = static_cast<QWidget*>(alvo);
        for (const QPointer<QWidget>& f : std::as_const(formas))
            if (f && (f == w || f->isAncestorOf(w)))
                return true;
        return false;
    }
};

FiltroEntrada* filtroEntrada = nullptr;

} // namespace

EntradaDescartada::EntradaDescartada(QWidget* form) : form_(form)
{
    if (!form || !QCoreApplication::instance())
        return;
    if (!filtroEntrada) {
        filtroEntrada = new FiltroEntrada;
        QCoreApplication::instance()->installEventFilter(filtroEntrada);
    }
    filtroEntrada->formas.append(form_);
}

EntradaDescartada::~EntradaDescartada()
{
    if (!filtroEntrada)
        return;
    // What the user did while the work ran and the window system still
    // holds (an event pass that leaves input waiting) comes now, and goes.
    if (form_ && std::uncaught_exceptions() == 0)
        DeixaEventosRodarem(form_);
    filtroEntrada->formas.removeOne(form_);
    filtroEntrada->formas.removeAll(QPointer<QWidget>());
    if (filtroEntrada->formas.isEmpty()) {
        delete filtroEntrada;
        filtroEntrada = nullptr;
    }
}

} // namespace kadrel
