#include "shell/execucao_form.h"
#include "core/execucao.h"
#include "platform/ado.h"
#include "shell/progresso.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <optional>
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
    QWidget* form = formDe(origem);
    // Refused (another work holds the database) before it marks the form.
    RecusaSeRetido(form);
    if (form) {
        Guarda* g = guardaDe(form, true);
        ++g->execucoes;
        guarda_ = g;
    }
    // A command starts as a run does: a connection the server dropped since
    // the last command is opened again before the command's first read.
    try {
        comando_.emplace(form);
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

namespace {
// How many DeixaEventosRodarem are under way: a command that starts in one
// came from the messages a work let run, not from the work itself.
int passagensDeEventos = 0;
} // namespace

void DeixaEventosRodarem(QObject* origem)
{
    const GuardaFechamento guarda(origem);
    const struct Passagem {
        Passagem() { ++passagensDeEventos; }
        ~Passagem() { --passagensDeEventos; }
    } passagem;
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

namespace {

const char* const NomePermitida = "kadrel_permitida_em_trabalho";

bool permitida(const QAction* acao)
{
    return acao && acao->property(NomePermitida).toBool();
}

// While work holds the database: the windows shown when it began, the form of
// the command that holds it (which behaves as before: its own input is its
// command's to drop), and the pointers put on the other windows.
class Retencao : public QObject {
public:
    explicit Retencao(QWidget* dono) : dono_(dono), passagens_(passagensDeEventos)
    {
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (janela->isVisible() && !qobject_cast<QMenu*>(janela))
                janelas_.append(janela);
        for (const QPointer<QWidget>& janela : std::as_const(janelas_))
            marcaOcupada(janela);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Retencao() override
    {
        for (auto& [w, anterior] : ponteiros_) {
            if (!w)
                continue;
            if (anterior)
                w->setCursor(*anterior);
            else
                w->unsetCursor();
        }
    }

    // A command from `origem` is the work's own: its form's when the work
    // itself calls it (not from the messages it lets run), or one of a window
    // the work opened (its boxes, a search).
    bool doTrabalho(QObject* origem) const
    {
        QWidget* form = formDe(origem);
        if (!form)
            return true;
        // Work begun outside any command (no form known): what it calls itself.
        if (!dono_ || daDona(form))
            return passagensDeEventos == passagens_ || (!dono_ && !anterior(form->window()));
        return !anterior(form->window());
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (!entradaDoUsuario(evento->type()))
            return false;
        QObject* o = alvo;
        while (o && !o->isWidgetType())
            o = o->parent();
        if (!o)
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (daDona(w))
            return false;
        if (auto* menu = qobject_cast<QMenu*>(w->window())) {
            QWidget* de = menu->parentWidget();
            if (!de || daDona(de) || !anterior(de->window()))
                return false;
            return !escolhePermitida(menu, alvo, evento);
        }
        if (!anterior(w->window()))
            return false;
        // The menu bar only opens the menus; of their actions Arquivo > Sair alone acts.
        if (qobject_cast<QMenuBar*>(w))
            return false;
        return !permitida(qobject_cast<QAction*>(alvo));
    }

private:
    bool daDona(const QWidget* w) const
    {
        if (!dono_ || !w)
            return false;
        const QWidget* raiz = dono_;
        if (auto* janela = qobject_cast<QMdiSubWindow*>(dono_->parentWidget()))
            raiz = janela;
        return w == raiz || raiz->isAncestorOf(w);
    }

    bool anterior(const QWidget* janela) const
    {
        return std::ranges::any_of(janelas_, [&](const QPointer<QWidget>& j) { return j == janela; });
    }

    // What chooses an item of a menu of another window: only an action allowed during work.
    static bool escolhePermitida(QMenu* menu, QObject* alvo, QEvent* evento)
    {
        switch (evento->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            QAction* acao = menu->actionAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
            return !acao || acao->menu() || acao->isSeparator() || permitida(acao);
        }
        case QEvent::KeyPress: {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            switch (tecla->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                return !menu->activeAction() || menu->activeAction()->menu() || permitida(menu->activeAction());
            default: break;
            }
            if (tecla->text().trimmed().isEmpty())
                return true;
            // A letter chooses the item it underlines.
            const QKeySequence sequencia(tecla->key());
            for (QAction* acao : menu->actions())
                if (QKeySequence::mnemonic(acao->text()).matches(sequencia) != QKeySequence::NoMatch
                    && !permitida(acao))
                    return false;
            return true;
        }
        case QEvent::Shortcut: return permitida(qobject_cast<QAction*>(alvo));
        default: return true;
        }
    }

    // The busy pointer over a window; over the window that holds the form
    // itself, over its menus, bars and other child windows.
    void marcaOcupada(QWidget* janela)
    {
        if (!dono_ || (janela != dono_ && !janela->isAncestorOf(dono_))) {
            ponteiro(janela);
            return;
        }
        if (janela == dono_)
            return;
        for (QMenuBar* barra : janela->findChildren<QMenuBar*>())
            ponteiro(barra);
        for (QToolBar* barra : janela->findChildren<QToolBar*>())
            ponteiro(barra);
        for (QMdiSubWindow* filha : janela->findChildren<QMdiSubWindow*>())
            if (!daDona(filha))
                ponteiro(filha);
    }

    void ponteiro(QWidget* w)
    {
        std::optional<QCursor> anterior;
        if (w->testAttribute(Qt::WA_SetCursor))
            anterior = w->cursor();
        ponteiros_.append({w, anterior});
        w->setCursor(Qt::WaitCursor);
    }

    QPointer<QWidget> dono_;
    int passagens_;
    QList<QPointer<QWidget>> janelas_;
    QList<std::pair<QPointer<QWidget>, std::optional<QCursor>>> ponteiros_;
};

Retencao* retencaoAtiva = nullptr;

[[maybe_unused]] const bool retencaoInstalada = [] {
    InstalaRetencaoDoBanco({
        .inicio =
            [](QObject* dono) {
                if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                    return;
                delete std::exchange(retencaoAtiva, nullptr);
                retencaoAtiva = new Retencao(formDe(dono));
            },
        .fim = [] { delete std::exchange(retencaoAtiva, nullptr); },
        .doTrabalho = [](QObject* origem) { return !retencaoAtiva || retencaoAtiva->doTrabalho(origem); },
    });
    return true;
}();

} // namespace

void PermiteDuranteTrabalho(QAction* acao)
{
    acao->setProperty(NomePermitida, true);
}

} // namespace kadrel
