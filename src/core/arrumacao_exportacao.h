#pragma once
// The tidying of what runs killed outright left (ArquivoExportacao::Arruma and
// ArrumaPasta): the database's decision on a dead run's lock, then the files
// its journal names put right.
#include "core/diario_exportacao.h"

#include <QString>

namespace kadrel::arquivo_interno {

enum class Decisao { Manter, Desfazer, Adiar };

// Whether the lock's commit held: every row of the lock stands. A row that
// was already locked reads as held, and the file then agrees with it either
// way. While the dead run's session holds its lock on the server, its COMMIT
// may still land: nothing is decided until the lock can be taken.
Decisao ConsultaBanco(const Registro& r);

// Puts right, from its journal alone, what a dead run left: only a
// journalled path whose identity still matches is renamed or removed (where
// the identity leaves a doubt, only a file holding the run's bytes). False
// when the journal stays: the decision waits, or a file is left in doubt
// that no digest settles (an earlier version's journal).
bool ArrumaRegistro(const Registro& r);

// Every dead run's journal (those whose final name is in `pasta`, when given).
void ArrumaDiario(const QString& pasta);

} // namespace kadrel::arquivo_interno
