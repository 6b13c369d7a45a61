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

// What a widget is to show at the next tick, and what it showed when that
// was kept: a field other code set meanwhile holds its newer value.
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

// A field other code set since it was seen is newer than what is kept for
// it: the kept value goes, and the field is seen as it is now. The pace
// follows the latest value, whoever set it.
void tomaMudancasPorFora(Guardado& g)
{
    if (QProgressBar* b = g.barra) {
        if (b->value() != g.valorVisto) {
            g.valor.reset();
            g.valorVisto = b->value();
        }
        if (b->minimum() != g.minimoVisto) {
            g.minimo.reset();
            g.minimoVisto = b->minimum();
        }
        if (b->maximum() != g.maximoVisto) {
            g.maximo.reset();
            g.maximoVisto = b->maximum();
        }
    } else if (QLabel* r = g.rotulo; r && r->text() != g.textoVisto) {
        g.texto.reset();
        g.textoVisto = r->text();
    }
}

bool vazio(const Guardado& g)
{
    return !g.valor && !g.minimo && !g.maximo && !g.texto;
}

void mostraGuardados(qint64 tiqueAtual)
{
    Estado& e = estado();
    for (Guardado& g : e.guardados)
        tomaMudancasPorFora(g);
    std::erase_if(e.guardados, [](const Guardado& g) { return vazio(g) || (!g.barra && !g.rotulo); });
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

// What is kept for a widget, brought up to what other code set on it since;
// null when nothing is.
Guardado* guardadoDe(const QObject* widget)
{
    for (Guardado& g : estado().guardados)
        if (g.barra == widget || g.rotulo == widget) {
            tomaMudancasPorFora(g);
            return &g;
        }
    return nullptr;
}

Guardado& novoGuardado(QProgressBar* barra)
{
    Guardado& g = estado().guardados.emplace_back();
    g.barra = barra;
    g.valorVisto = barra->value();
    g.minimoVisto = barra->minimum();
    g.maximoVisto = barra->maximum();
    return g;
}

// The bar's entry to keep a value in; null when the bar already shows what
// is asked (`mostra`) and nothing else is kept for it: no clock read then.
Guardado* paraGuardar(QProgressBar* barra, bool mostra)
{
    Guardado* g = guardadoDe(barra);
    if (g && !vazio(*g))
        return g;
    if (mostra)
        return nullptr;
    return g ? g : &novoGuardado(barra);
}

} // namespace

void Valor(QProgressBar* barra, int valor)
{
    if (!barra)
        return;
    Guardado* g = paraGuardar(barra, barra->value() == valor);
    if (!g)
        return;
    g->valor = valor;
    mostraNaVez(agora());
}

void Maximo(QProgressBar* barra, int maximo)
{
    if (!barra)
        return;
    Guardado* g = paraGuardar(barra, barra->maximum() == maximo);
    if (!g)
        return;
    g->maximo = maximo;
    mostraNaVez(agora());
}

void Faixa(QProgressBar* barra, int minimo, int maximo)
{
    if (!barra)
        return;
    Guardado* g = paraGuardar(barra, barra->minimum() == minimo && barra->maximum() == maximo);
    if (!g)
        return;
    g->minimo = minimo;
    g->maximo = maximo;
    mostraNaVez(agora());
}

void Texto(QLabel* rotulo, const QString& texto)
{
    if (!rotulo)
        return;
    Guardado* g = guardadoDe(rotulo);
    if (!g || !g->texto) {
        if (rotulo->text() == texto)
            return;
        if (!g) {
            g = &estado().guardados.emplace_back();
            g->rotulo = rotulo;
            g->textoVisto = rotulo->text();
        }
    }
    g->texto = texto;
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
