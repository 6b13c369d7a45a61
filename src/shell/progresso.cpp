#include "shell/progresso.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace kadrel::progresso {

namespace {

// What a widget is to show at the next tick, and what it showed when the
// first of it was kept: a widget set meanwhile by other code keeps that.
struct Guardado {
    QPointer<QProgressBar> barra;
    QPointer<QLabel> rotulo;
    std::optional<int> valor, minimo, maximo;
    std::optional<QString> texto;
    int valorVisto = 0, minimoVisto = 0, maximoVisto = 0;
    QString textoVisto;
};

struct Estado {
    std::function<qint64()> relogio;
    qint64 tiqueMostra = -1;
    qint64 tiqueVez = -1;
    qint64 tiqueSincronia = -1;
    // Something was handed to a widget since the loop's last turn.
    bool mostradoDesdeVez = false;
    std::vector<Guardado> guardados;
    QPointer<QTimer> temporizador;
    Contagem contagem;
};

Estado& estado()
{
    static Estado e;
    return e;
}

qint64 agora()
{
    const Estado& e = estado();
    if (e.relogio)
        return e.relogio();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 tique(qint64 ms)
{
    return ms / Intervalo;
}

bool mudouPorFora(const Guardado& g)
{
    if (g.barra)
        return g.barra->value() != g.valorVisto || g.barra->minimum() != g.minimoVisto
            || g.barra->maximum() != g.maximoVisto;
    return g.rotulo && g.rotulo->text() != g.textoVisto;
}

void mostraGuardados(qint64 tiqueAtual)
{
    Estado& e = estado();
    // Only a show takes the tick: the first value after a quiet spell is shown at once.
    if (e.guardados.empty())
        return;
    e.tiqueMostra = tiqueAtual;
    // Taken out first: a repaint may run code that keeps something again.
    std::vector<Guardado> guardados;
    guardados.swap(e.guardados);
    ++e.contagem.mostras;
    e.mostradoDesdeVez = true;
    for (const Guardado& g : guardados) {
        if (mudouPorFora(g))
            continue;
        if (QProgressBar* b = g.barra) {
            if (g.minimo || g.maximo) {
                b->setRange(g.minimo.value_or(b->minimum()), g.maximo.value_or(b->maximum()));
                ++e.contagem.valores;
            }
            if (g.valor) {
                b->setValue(*g.valor);
                ++e.contagem.valores;
            }
        } else if (QLabel* r = g.rotulo; r && g.texto) {
            r->setText(*g.texto);
            ++e.contagem.textos;
        }
    }
}

// Shows what is kept once a tick has come since it was last shown; else
// what is kept waits for the tick (a timer, for a loop that runs meanwhile).
void mostraNaVez(qint64 ms)
{
    Estado& e = estado();
    const qint64 t = tique(ms);
    if (t != e.tiqueMostra) {
        mostraGuardados(t);
        return;
    }
    if (e.guardados.empty() || !QCoreApplication::instance())
        return;
    if (!e.temporizador) {
        e.temporizador = new QTimer(QCoreApplication::instance());
        e.temporizador->setSingleShot(true);
        QObject::connect(e.temporizador, &QTimer::timeout, [] { mostraNaVez(agora()); });
    }
    if (!e.temporizador->isActive())
        e.temporizador->start(int(Intervalo - ms % Intervalo));
}

Guardado& guardadoDe(QProgressBar* barra)
{
    std::vector<Guardado>& gs = estado().guardados;
    for (Guardado& g : gs)
        if (g.barra == barra)
            return g;
    Guardado& g = gs.emplace_back();
    g.barra = barra;
    g.valorVisto = barra->value();
    g.minimoVisto = barra->minimum();
    g.maximoVisto = barra->maximum();
    return g;
}

bool guardado(QObject* widget)
{
    for (const Guardado& g : estado().guardados)
        if (g.barra == widget || g.rotulo == widget)
            return true;
    return false;
}

} // namespace

void Valor(QProgressBar* barra, int valor)
{
    if (!barra)
        return;
    // Nothing to show: no clock read either.
    if (barra->value() == valor && !guardado(barra))
        return;
    guardadoDe(barra).valor = valor;
    mostraNaVez(agora());
}

void Maximo(QProgressBar* barra, int maximo)
{
    if (!barra)
        return;
    if (barra->maximum() == maximo && !guardado(barra))
        return;
    guardadoDe(barra).maximo = maximo;
    mostraNaVez(agora());
}

void Faixa(QProgressBar* barra, int minimo, int maximo)
{
    if (!barra)
        return;
    if (barra->minimum() == minimo && barra->maximum() == maximo && !guardado(barra))
        return;
    Guardado& g = guardadoDe(barra);
    g.minimo = minimo;
    g.maximo = maximo;
    mostraNaVez(agora());
}

void Texto(QLabel* rotulo, const QString& texto)
{
    if (!rotulo)
        return;
    std::vector<Guardado>& gs = estado().guardados;
    auto it = std::find_if(gs.begin(), gs.end(), [&](const Guardado& g) { return g.rotulo == rotulo; });
    if (it == gs.end()) {
        if (rotulo->text() == texto)
            return;
        Guardado& g = gs.emplace_back();
        g.rotulo = rotulo;
        g.textoVisto = rotulo->text();
        it = gs.end() - 1;
    }
    it->texto = texto;
    mostraNaVez(agora());
}

void Mostra()
{
    mostraGuardados(tique(agora()));
}

bool Vez()
{
    Estado& e = estado();
    const qint64 ms = agora();
    const qint64 t = tique(ms);
    // A step just shown gets its turn too: a close the user makes on it is
    // seen at once (at most one more turn a tick).
    if (t == e.tiqueVez && !e.mostradoDesdeVez)
        return false;
    e.tiqueVez = t;
    mostraNaVez(ms);
    e.mostradoDesdeVez = false;
    return true;
}

bool SincroniaDevida()
{
    Estado& e = estado();
    const qint64 ms = agora();
    const qint64 t = tique(ms);
    if (t == e.tiqueSincronia)
        return false;
    e.tiqueSincronia = t;
    mostraNaVez(ms);
    ++e.contagem.sincronias;
    return true;
}

void DefineRelogio(std::function<qint64()> relogio)
{
    Estado& e = estado();
    e.relogio = std::move(relogio);
    // A new clock starts a new count of ticks.
    e.tiqueMostra = e.tiqueVez = e.tiqueSincronia = -1;
}

Contagem Contado()
{
    return estado().contagem;
}

} // namespace kadrel::progresso
