#pragma once
// What the export's work file, its journal, the tidying of dead runs and the
// session's lock share; no header outside src/core/*exportacao* includes it.
#include "core/identidade_arquivo.h"
#include "platform/erro.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace kadrel::arquivo_interno {

// The names a run's files take beside the final one: its work file (after an
// exchange of names, the older file waiting for the confirmation), the older
// file put aside where names cannot be exchanged, and the mark that says a
// confirmation is pending (it holds the new file's inode number).
inline const QString SufixoTrabalho = QStringLiteral(".parcial");
inline const QString SufixoAnterior = QStringLiteral(".ant");
inline const QString SufixoPendente = QStringLiteral(".pend");

// Error 75 naming `nome` with the cause given.
[[noreturn]] void FalhaArquivo(const QString& caminho, const QString& motivo, Causa causa, const QString& nome);
// `numeroErrno`: errno right after the failing call (0 when it did not touch the disk).
[[noreturn]] void FalhaArquivo(const QString& caminho, const QString& motivo, int numeroErrno = 0);

// Error 75 of the journals' folder: a full disk or a folder that cannot be
// written names that folder and the system's reason.
[[noreturn]] void FalhaDiario(const QString& caminho, int numeroErrno);

QString MotivoSistema(int erro);

// The nearest path at or above `pasta` that exists and is not a folder; empty when none.
QString ArquivoNoCaminho(const QString& pasta);

// Where flock is refused outright (NFS without its lock daemon, some FUSE
// mounts) a run goes on without it: only another holder's lock counts.
bool TrancaRecusada(int fd);

// A file made in `pasta` without a name (O_TMPFILE): a run killed before it
// names the file leaves nothing. -1 with errno; EOPNOTSUPP, EISDIR or EINVAL
// (SemNomeRecusado) when the file system cannot, and the file is then made
// under a name.
int CriaSemNome(const QString& pasta, int modo, unsigned permissoes = 0666);
bool SemNomeRecusado(int numero);

// Gives a file made without a name (or through its descriptor, any file) the
// name `para`, never replacing one (false with errno EEXIST when it is taken).
bool Nomeia(int fd, const QByteArray& para);

// Gives a file the name `para` only when no file holds it, in one step, so
// nothing that appears there meanwhile is replaced; where the file system
// lacks that rename, a hard link then the old name's removal does the same.
// Where it has no links either (FAT, exFAT) the name is taken when it is seen
// free: a file another program makes under it between the look and the rename
// is replaced. False with errno EEXIST when the name is taken.
bool RenomeiaSemSubstituir(const QByteArray& de, const QByteArray& para);

// Writes all of `bytes` at the descriptor's offset: a write the disk cuts
// short is tried again for the rest, so that the system's reason (ENOSPC) is
// what a failure reports. 0, or errno.
int EscreveTudo(int fd, QByteArrayView bytes);

// Whether the file open at `fd` is still the one under `caminho` (a link
// followed): the look before a run acts on, or removes, a file it made under a name.
bool AindaNoNome(int fd, const QByteArray& caminho);

// A file no other copy ever sees before it is ready: made without a name in
// `pasta` (where the file system cannot, under `provisorio`, a name of its own
// made anew, O_EXCL), locked (`tranca`), readied by `prepara`, and only then
// given the name `nome`, never replacing one. `provisorio` equal to `nome`: the
// file is made under its own name, the look that it is still there comes
// before its lock. `semNome` is false once the file system was seen to refuse
// files without a name (kept for the next try).
struct NovoArquivo {
    QString pasta{};
    QByteArray nome{};
    QByteArray provisorio{};
    int modo = 0;
    unsigned permissoes = 0666;
    bool tranca = true;
    bool semNome = true;
    const char* parada = ""; // the crash tests' step right after the file is made
    // Before a file is made under a name (journals that name); may throw.
    std::function<void()> antesDoNome{};
    // Once locked: its bytes, the journal's lines; 0 or errno; may throw.
    std::function<int(int fd)> prepara{};
};
// The descriptor of the named file; -1 with errno: EEXIST when a name is
// taken (or, made under its own name, when a new name is needed), EWOULDBLOCK
// when its lock is held elsewhere, or the failing step's.
// A failure or a throw leaves nothing: the provisional name goes while it is still the file's.
int CriaInteiro(NovoArquivo& novo);

// A folder's entries on the disk; a file system that cannot sync a folder (EINVAL) has nothing to do.
bool SincronizaPasta(const QString& pasta);

} // namespace kadrel::arquivo_interno
