#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class QLabel;
class QProgressBar;

// What a long work shows while it runs (its bars and labels), and the window
// system's round trips, go at one pace: a tick every tenth of a second. A bar
// repaints at once whenever what it draws changes, and on a display server
// each repaint is sent there and then, which costs far more than a row: so a
// value a run gives is kept and handed to its widget at the next tick, never
// row by row. What is still kept is shown when the message loop runs past its
// tick, at the end of the outermost command, and by Mostra. A widget a run
// paces is set through here from the run's start to its end; where other code
// still sets it directly, that set replaces what is kept, and a value given
// after it is shown.
namespace kadrel::progresso {

// Milliseconds between two ticks.
inline constexpr qint64 Intervalo = 100;

// The bar's value, maximum (and minimum) and the label's text, shown at the pace.
void Valor(QProgressBar* barra, int valor);
void Maximo(QProgressBar* barra, int maximo);
void Faixa(QProgressBar* barra, int minimo, int maximo);
void Texto(QLabel* rotulo, const QString& texto);

// Shows what is kept now (the end of a run, before a long step with no loop).
void Mostra();

// Whether a tick has come since the last time this answered true, or
// something was shown since: a loop over rows lets the message loop run only
// then (at most twice a tick). What is kept is shown.
bool Vez();

// Whether a tick has come since the last round trip to the window system,
// which the caller then makes; what is kept is shown first.
bool SincroniaDevida();

// The clock the pace reads, in milliseconds; empty for the steady clock. A
// test drives its own.
void DefineRelogio(std::function<qint64()> relogio);

// What reached the widgets and the window system, for tests.
struct Contagem {
    qint64 valores = 0;    // a bar's value, maximum or minimum handed over
    qint64 textos = 0;     // a label's text handed over
    qint64 mostras = 0;    // times what was kept was shown
    qint64 sincronias = 0; // round trips allowed
};
Contagem Contado();

} // namespace kadrel::progresso
