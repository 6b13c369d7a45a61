#pragma once
#include "platform/ado.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kadrel {

// Selections a long run will ask for later, read ahead on connections of
// their own while the run goes on writing what it read before. Only reads:
// the run takes each one's rows by the statement's text (SelecionaRegistros
// looks here first) or, where a read was not asked for, had not started or
// failed, runs the statement itself as always, its errors included.
//
// Made and used in the thread of the shared connection; one in force at a
// time. It reads nothing where the connection cannot be shared: not open,
// inside a transaction (the others would not see its changes), or with a
// hook that must see every statement.
class LeiturasAntecipadas {
public:
    LeiturasAntecipadas(ado::Conexao& principal, int conexoes);
    ~LeiturasAntecipadas();   // waits for the reads under way, drops the rest
    LeiturasAntecipadas(const LeiturasAntecipadas&) = delete;
    LeiturasAntecipadas& operator=(const LeiturasAntecipadas&) = delete;

    static LeiturasAntecipadas* atual();
    bool ativa() const;

    // Queues a select, once however often it is asked; `antes` and `depois`
    // run on the same connection around it (session settings the read needs,
    // put back after it).
    void antecipa(const QString& sql, int tempoLimite, const QStringList& antes = {},
                  const QStringList& depois = {});
    // The read is under way or done (taking it will not run it here).
    bool emLeitura(const QString& sql) const;
    // The rows of a queued read, waiting while it is read; false when it was
    // not asked for, had not started (it is taken back) or failed.
    bool toma(const QString& sql, ado::Recordset& rs);
    // The reads whose rows were taken so far; those not started yet.
    int tomadas() const;
    int naFila() const;

    struct Estado;

private:
    std::shared_ptr<Estado> d_;
};

} // namespace kadrel
