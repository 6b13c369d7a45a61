#include "core/leituras_antecipadas.h"
#include "core/fim_programa.h"

#include <chrono>

#include <QHash>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace kadrel {

namespace {

LeiturasAntecipadas* emVigor = nullptr;

struct Leitura {
    enum Fase { NaFila, Lendo, Pronta, Falhou };
    QString sql;
    int tempoLimite = 0;
    QStringList antes, depois;
    Fase fase = NaFila;
    ado::Recordset rs;
};

} // namespace

struct LeiturasAntecipadas::Estado {
    ado::Conexao::Abertura abertura;
    std::mutex m;
    std::condition_variable haTrabalho, haResultado;
    std::deque<std::shared_ptr<Leitura>> fila;
    QHash<QString, std::shared_ptr<Leitura>> porTexto;
    QSet<QString> pedidas;   // every text asked for: one read each, taken or not
    bool fim = false;
    int conexoes = 0;
    int tomadas = 0;
    std::vector<std::thread> leitores;

    void le()
    {
        ado::Conexao c;
        bool aberta = false;
        for (;;) {
            std::shared_ptr<Leitura> l;
            {
                std::unique_lock trava(m);
                haTrabalho.wait(trava, [this] { return fim || !fila.empty(); });
                if (fim)
                    break;
                l = std::move(fila.front());
                fila.pop_front();
                l->fase = Leitura::Lendo;
            }
            ado::Recordset rs;
            if (!aberta) {
                // No second try at each read (a login can take its whole time-out to
                // fail): the run reads the rest itself or on the other connections.
                aberta = PassaPorCima([&] { c.AbreComo(abertura); });
                if (!aberta) {
                    {
                        std::lock_guard trava(m);
                        l->fase = Leitura::Falhou;
                    }
                    haResultado.notify_all();
                    break;
                }
            }
            // A failed read: the run reads it again itself and reports what fails.
            bool lida = PassaPorCima([&] {
                c.CommandTimeout = l->tempoLimite;
                for (const QString& s : l->antes)
                    c.Execute(s, nullptr, ado::adExecuteNoRecords);
                rs = c.Execute(l->sql);
            });
            // Put back whether the read went well or not: the next reads here go without them.
            if (!PassaPorCima([&] {
                    for (const QString& s : l->depois)
                        c.Execute(s, nullptr, ado::adExecuteNoRecords);
                }))
                lida = false;
            {
                std::lock_guard trava(m);
                l->rs = std::move(rs);
                l->fase = lida ? Leitura::Pronta : Leitura::Falhou;
            }
            haResultado.notify_all();
        }
        if (aberta)
            PassaPorCima([&] { c.Close(); });
    }
};

LeiturasAntecipadas::LeiturasAntecipadas(ado::Conexao& principal, int conexoes) : d_(std::make_shared<Estado>())
{
    if (emVigor || conexoes <= 0 || principal.State() != ado::adStateOpen || principal.NivelTransacao() > 0
        || principal.AoExecutar)
        return;
    d_->abertura = principal.abertura();
    d_->conexoes = conexoes;
    emVigor = this;
}

LeiturasAntecipadas::~LeiturasAntecipadas()
{
    {
        std::lock_guard trava(d_->m);
        d_->fim = true;
        d_->fila.clear();
    }
    d_->haTrabalho.notify_all();
    for (std::thread& t : d_->leitores)
        t.join();
    if (emVigor == this)
        emVigor = nullptr;
}

LeiturasAntecipadas* LeiturasAntecipadas::atual() { return emVigor; }

bool LeiturasAntecipadas::ativa() const { return emVigor == this; }

void LeiturasAntecipadas::antecipa(const QString& sql, int tempoLimite, const QStringList& antes,
                                   const QStringList& depois)
{
    if (!ativa())
        return;
    {
        std::lock_guard trava(d_->m);
        if (d_->pedidas.contains(sql))
            return;
        d_->pedidas.insert(sql);
        auto l = std::make_shared<Leitura>();
        l->sql = sql;
        l->tempoLimite = tempoLimite;
        l->antes = antes;
        l->depois = depois;
        d_->porTexto.insert(sql, l);
        d_->fila.push_back(std::move(l));
    }
    // The connections open as the reads come, at most one per read queued.
    if (int(d_->leitores.size()) < d_->conexoes)
        d_->leitores.emplace_back([d = d_.get()] { d->le(); });
    d_->haTrabalho.notify_one();
}

bool LeiturasAntecipadas::emLeitura(const QString& sql) const
{
    std::lock_guard trava(d_->m);
    const auto l = d_->porTexto.value(sql);
    return l && (l->fase == Leitura::Lendo || l->fase == Leitura::Pronta);
}

bool LeiturasAntecipadas::toma(const QString& sql, ado::Recordset& rs)
{
    std::unique_lock trava(d_->m);
    const auto l = d_->porTexto.take(sql);
    if (!l)
        return false;
    if (l->fase == Leitura::NaFila) {
        // Not started: the run reads it now, sooner than waiting its turn.
        std::erase(d_->fila, l);
        return false;
    }
    // A read held by another program's lock waits up to its time-out: the
    // windows repaint while the run waits for it.
    const auto lida = [&] { return l->fase == Leitura::Pronta || l->fase == Leitura::Falhou; };
    while (!d_->haResultado.wait_for(trava, std::chrono::milliseconds(50), lida)) {
        trava.unlock();
        ado::PintaDuranteEspera();
        trava.lock();
    }
    if (l->fase == Leitura::Falhou)
        return false;
    rs = std::move(l->rs);
    ++d_->tomadas;
    return true;
}

int LeiturasAntecipadas::tomadas() const
{
    std::lock_guard trava(d_->m);
    return d_->tomadas;
}

int LeiturasAntecipadas::naFila() const
{
    std::lock_guard trava(d_->m);
    return int(d_->fila.size());
}

} // namespace kadrel
