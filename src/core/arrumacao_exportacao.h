#pragma once
// The tidying of what runs killed outright left (ArquivoExportacao::Arruma and
// ArrumaPasta): the database's decision on a dead run's lock, then the files
// its journal names put right.
#include "core/aviso_diarios.h"
#include "core/diario_exportacao.h"

#include <QString>
#include <chrono>
#include <optional>

namespace kadrel::arquivo_interno {

// Guardar: never decided here (another database, a journal an earlier
// version wrote without what decides, another user's), kept and told.
enum class Decisao { Manter, Desfazer, Adiar, Guardar };

// One tidying: its statements' wait, the database's identity (asked once),
// and the journals it keeps.
struct Arrumacao {
    // A start's: the end of its one short wait, shared by every statement
    // and by the reading of files in doubt; none (an export's own tidying):
    // the run's usual wait, and files read whole.
    std::optional<std::chrono::steady_clock::time_point> fim;
    // A statement failed (another program's lock, a database out of reach):
    // nothing more is asked.
    bool parada = false;
    std::optional<QString> banco;
    QList<DiarioGuardado> guardados;
    // The bytes read back to tell a file in doubt by its digest.
    qint64 lidos = 0;
    // The wait cut the reading of a file in doubt.
    bool cortada = false;
    // The journals a start leaves to later: each passed over by the next
    // starts while it is unchanged (DeixaDiarios), read again by an export
    // into its folder.
    struct Deixado {
        QString diario;
        IdArquivo id;
        QString banco; // the database asked about, when the decision asked it
    };
    QList<Deixado> deixados;
    // What the journal at hand had done to its files, for the box when it is kept.
    QList<DiarioGuardado::Arquivo> feitos;

    QString Banco();
    // A statement's time-out: the connection's own (`proprio`) cut to what
    // is left of the wait; none when no time is left.
    std::optional<int> Tempo(int proprio) const;
    // Before a block of a file in doubt is read: counted, or false once the wait is spent.
    bool Le(qsizetype bloco);
};

// Whether the lock's commit held: every row of the lock stands. A row that
// was already locked reads as held, and the file then agrees with it either
// way. While the dead run's session holds its lock on the server, its COMMIT
// may still land: nothing is decided until the lock can be taken.
Decisao ConsultaBanco(const Registro& r, Arrumacao& a);

// Puts right, from its journal alone, what a dead run left: only a
// journalled path whose identity still matches is renamed or removed (where
// the identity leaves a doubt, only a file holding the run's bytes). The
// decision, when it waits or keeps the journal (nothing is done then; a file
// left in doubt that no digest settles, an earlier version's journal, keeps
// it: Guardar). A file in doubt not read within the wait leaves the run for
// later (Adiar), untouched.
Decisao ArrumaRegistro(const Registro& r, Arrumacao& a);

// Every dead run's journal (those whose final name is in `pasta`, when given).
// A start (no `pasta`) also removes what a run that never began left in the
// journals' folder: an empty journal, or one never named, that nobody holds.
// A start passes over, unopened, a journal it left before (kept and told, or
// its file in doubt not read within the wait: the first such of a start) while
// the journal is unchanged and, when that decision asked the database, on the
// same database.
void ArrumaDiario(const QString& pasta, Arrumacao& a);

// Remembers the journals `a` leaves to later, for the next starts to pass
// over: a mark per journal under "deixados" in the journals' folder, named
// for the journal and the database, holding the journal's identity, its
// modification time the journal's change time (set last, so that a mark cut
// short matches nothing). Read back from one listing and metadata alone.
void DeixaDiarios(const Arrumacao& a);

// The journals the tidying has opened in this process (a start's work, counted).
qint64 DiariosAbertos();

} // namespace kadrel::arquivo_interno
