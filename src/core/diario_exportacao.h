#pragma once
// The journal of an export run: its format, the writer a live run appends to
// (ArquivoExportacao::Diario) and the reader that reads a dead run's journal
// back (Registro). A journal is data: what is read back is checked line by
// line, and no text of it ever runs as SQL.
#include "core/arquivo_exportacao.h"
#include "core/identidade_arquivo.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace kadrel {

// One run's journal: a file of its own in the program folder, held under an
// advisory lock while the run lives (where the file system grants one), that
// names every file the run makes before it exists and gives its identity right
// after. Lines: "K pid boot start", "F final", "N kind path" (kinds: T work
// file, M mark under its own name, P mark in place, A the older file put
// aside), "I kind identity" (of the last entry of that kind), "O identity"
// (the older file the run replaces), "H kind digest" (the SHA-256, in hex, of
// the bytes the run wrote to the file of that kind, on the same write as its
// identity before the file first moves), "B database", "S key" (the session's
// lock), "C table ..." and "L table value..." (the lock's tables and rows:
// DescricaoNoDiario), "P" (the names may move now). An identity is "device inode size
// mtime ctime", then "+" while the run still writes that file or "~" when the
// run is about to rename it; after each rename a line gives the identity the
// file then has.
struct ArquivoExportacao::Diario {
    QString caminho;
    int fd = -1;

    ~Diario() { Fecha(); }

    // Made without a name (or under a name of its own no start reads as a
    // journal), locked, its first lines written, and only then named: no
    // other copy ever sees it unlocked or empty. Error 75 naming the journal
    // when it cannot be written, or its folder when its lock is refused:
    // nothing of the run exists yet.
    static std::unique_ptr<Diario> Cria(const QString& caminhoFinal);

    // Appends a line, on the disk before the step it announces.
    void Anota(const QByteArray& linha, bool comPasta = false);
    void Entra(char tipo, const QString& arquivo);
    // With `resumo`, the digest of the file's bytes goes in the same write.
    void Identifica(char tipo, const IdArquivo& id, const char* muda = "", const QByteArray& resumo = {});
    void Anterior(const IdArquivo& id, const char* muda = "");
    // What decides, after a crash, which file stands: the database, the
    // session's lock (0: none), the lock's rows; then "P", the names may move.
    void Pendente(const QString& banco, qint64 sessao, const QList<QByteArray>& bloqueios);
    void Fecha();
};

namespace arquivo_interno {

// The folder of the journals, in the program folder, and their suffix; a
// journal being made under a name has the second one until it is named.
QString PastaDiario();
inline const QString SufixoDiario = QStringLiteral(".diario");
inline const QString SufixoDiarioNovo = QStringLiteral(".diario.novo");

// Whether a file or folder is the user's (the program's user, by its
// effective id) and no one else may write it.
bool DoUsuario(const struct stat& st);
// Whether the journals' folder is the user's and only the user may write in
// it; a folder of the user's others may write (made under a loose umask) is
// closed to them first. A journal is acted on only in such a folder.
bool PastaDiarioDoUsuario();

// A file's identity as a journal writes it ("device inode size mtime ctime"),
// then `muda` ("+", "~") when given.
QByteArray TextoIdentidade(const IdArquivo& id, const char* muda = "");

// A journal's bytes, read through its descriptor: at most LimiteDiario and
// one more, so that a longer one is told by its size.
inline constexpr qsizetype LimiteDiario = 1 << 20;
QByteArray LeDiario(int fd);

// A lock row in the journal, as the layer that writes the row described it
// (LinhaDeBloqueio): "C table locked=value column:kind..." describes its
// table (kinds: n a number, d a date), then "L table value..." gives the
// row's key values in the columns' order. Tables and columns are plain
// names (letters, digits, _), the locked value letters and digits: nothing
// else is written, nor read back.
std::optional<QByteArray> DescricaoNoDiario(const LinhaDeBloqueio& linha);
std::optional<QByteArray> LinhaNoDiario(const LinhaDeBloqueio& linha);
// The table a "C" line describes, with no values; none when it does not read.
std::optional<LinhaDeBloqueio> DescricaoDoDiario(const QList<QByteArray>& campos);
// The row an "L" line gives, of the table `descricao` describes; none when it does not read.
std::optional<LinhaDeBloqueio> LinhaDoDiario(const QList<QByteArray>& campos, const LinhaDeBloqueio& descricao);
// The count of the rows of the lock: every value quoted as text, a date as
// the program writes it.
QString ConsultaBloqueio(const LinhaDeBloqueio& linha);

// A dead run's journal, read back.
struct Registro {
    struct Entrada {
        char tipo;
        QByteArray caminho;
        std::optional<IdArquivo> id;
    };
    qint64 pid = 0;
    QByteArray boot, inicio;
    QString final;
    QList<Entrada> entradas;
    std::optional<IdArquivo> anterior;
    QString banco;
    qint64 sessao = 0;
    QMap<QString, LinhaDeBloqueio> tabelas; // the lock tables the journal described
    QList<LinhaDeBloqueio> linhas;
    bool pendente = false;

    // The latest entry of that kind; none when the journal has none.
    Entrada* Ultima(char tipo);
    const Entrada* Ultima(char tipo) const;
    // A name a run makes for an entry of that kind: in the final name's folder,
    // "<final name>.<7 letters or digits>" and the kind's suffix. Nothing else
    // (another folder, "..", another shape) is ever acted on.
    bool NomeDaExecucao(char tipo, const QByteArray& caminho) const;
    // Every line reads, or the journal is no run's: none, and it is left as it is.
    static std::optional<Registro> Le(int fd);
    // Alive: its journal's lock held, or (where flock is refused) its process
    // still the one that wrote the journal.
    bool Vivo(int fd) const;
};

} // namespace arquivo_interno
} // namespace kadrel
