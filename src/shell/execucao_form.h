#pragma once
#include "core/execucao.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QAction;
class QWidget;

namespace kadrel {

// Lets the message loop run during a form's long work (`origem` is the form
// or one of its controls or helpers). While it runs, closing that form does
// not destroy it under the work: the close is refused, remembered and done
// again once the work has gone back to the main loop.
void DeixaEventosRodarem(QObject* origem);

// The same for a loop over many rows or cells: the message loop runs once a
// tick of the display's pace (shell/progresso.h), not at every step, so a
// long list is not slowed down by the window while the window stays
// responsive. Whether it ran.
bool DeixaEventosRodaremNaVez(QObject* origem);

class EventosDeTempoEmTempo {
public:
    explicit EventosDeTempoEmTempo(QObject* origem) : origem_(origem) {}
    // Whether the loop ran.
    bool Passo() { return DeixaEventosRodaremNaVez(origem_); }

private:
    QObject* origem_;
};

// Held by a form's command for the whole of its work, the messages after it
// included: a close that comes meanwhile (the user's, or one refused earlier
// and tried again from a message box's own loop) is refused and done once the
// command has ended, so the command never runs on a destroyed form. The
// outermost command under way tries the shared connection first
// (ReabreConexaoSeCaiu), as a run does.
class TrabalhoDoForm {
public:
    explicit TrabalhoDoForm(QObject* origem);
    ~TrabalhoDoForm();
    TrabalhoDoForm(const TrabalhoDoForm&) = delete;
    TrabalhoDoForm& operator=(const TrabalhoDoForm&) = delete;

private:
    QPointer<QObject> guarda_;
    std::optional<ComandoEmCurso> comando_;
};

// Keeps a form disabled while a command runs, so that no other command of it
// runs meanwhile, and gives the focus back where it was when the form is
// enabled again: disabling drops the focus, and a main window left without
// one hands it, once activated again, to another child form, which then comes
// to the front.
class FormDesabilitado {
public:
    explicit FormDesabilitado(QWidget* form);
    ~FormDesabilitado() { Reabilita(); }
    FormDesabilitado(const FormDesabilitado&) = delete;
    FormDesabilitado& operator=(const FormDesabilitado&) = delete;
    // Enables the form before the end of the scope (once).
    void Reabilita();

private:
    QPointer<QWidget> form_;
    QPointer<QWidget> foco_;
};

// A work that leaves the user's input waiting (the accounting export) calls
// this before it shows a box: what the user did on the main window's menus
// meanwhile (Arquivo > Sair) is carried out now, since under the box Qt
// would drop it, the main window being blocked. The rest of that input,
// which the box would drop as well, is dropped.
void EntradaRetidaAosMenus();

// An action of a window that stays usable while work holds the database
// (Arquivo > Sair): the rest of that window's menus and toolbars do nothing
// meanwhile.
void PermiteDuranteTrabalho(QAction* acao);

// True once the user has closed the form during the current work: a run that
// can stop cleanly stops.
bool FechamentoPedido(QObject* origem);

// Closes the form: its child window in the main window, or the form itself
// where it is shown apart.
void FechaForm(QWidget& form);

// Once the form is in its child window (after the current event), that window
// goes to the top left of the main window's client area.
void PoeNoCanto(QWidget& form);

// What a run throws to stop when its form was closed during it.
struct ExecucaoInterrompida {};

// While it lives the form is busy: what the user does in it (mouse buttons
// and wheel, keys, shortcuts, context menus) is dropped, not kept to be done
// once the work has ended; painting, timers and the window system's events (a
// close) still run, and so do the boxes the work shows. At its end the input
// the window system still holds for the form is read and dropped too.
class EntradaDescartada {
public:
    explicit EntradaDescartada(QWidget* form);
    ~EntradaDescartada();
    EntradaDescartada(const EntradaDescartada&) = delete;
    EntradaDescartada& operator=(const EntradaDescartada&) = delete;

private:
    QPointer<QWidget> form_;
};

} // namespace kadrel
