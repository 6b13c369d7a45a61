#include "shell/reparo_banco.h"

#include "platform/erro.h"
#include "platform/esquema.h"
#include "platform/sqlite_funcoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace kadrel {

namespace {

const QString OrigemErro = QStringLiteral("Erro banco de dados");

[[noreturn]] void falha(const QString& descricao)
{
    throw Erro(erros::BancoDados, OrigemErro, descricao);
}

// One sqlite3 handle, closed on every way out.
class Banco {
public:
    Banco(const QString& arquivo, int modo)
    {
        const QByteArray nome = QFile::encodeName(arquivo);
        // Without SQLITE_OPEN_CREATE in modo, a missing file fails here instead of being created.
        if (sqlite3_open_v2(nome.constData(), &h_, modo, nullptr) != SQLITE_OK)
            falha(QStringLiteral("Não foi possível abrir ") + arquivo + QStringLiteral(": ") + mensagem());
        // A lock held by another connection is retried for up to 2000 ms before the call fails as
        // busy.
        sqlite3_busy_timeout(h_, 2000);
        sqlite3_extended_result_codes(h_, 1);
        sqlite::RegistraFuncoes(h_);
    }
    ~Banco() { sqlite3_close_v2(h_); }
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;

    sqlite3* h() const { return h_; }
    // h_ is null only when SQLite could not even allocate a handle, so there is no error text to
    // read from it.
    QString mensagem() const { return h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QStringLiteral("sem memória"); }

    void executa(const QString& sql)
    {
        // No callback is passed, so any rows are discarded. Only the success code matters.
        if (sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            falha(mensagem());
    }

    // The rows of a one-column query, as text.
    QStringList consulta(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            falha(mensagem());
        QStringList linhas;
        int rc;
        // Only column 0 is read. A NULL value arrives as a null pointer and becomes an empty
        // string.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            linhas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The statement is finalized before the check so that a thrown error does not leave it
        // open.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            falha(mensagem());
        return linhas;
    }

private:
    sqlite3* h_ = nullptr;
};

QString literal(const QString& texto)
{
    QString t = texto;
    // Doubles each single quote and wraps the result in quotes. For example, a'b.db becomes
    // 'a''b.db'.
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void removeTemporario(const QString& temporario)
{
    // A missing work file is fine. An existing one must go, because VACUUM INTO refuses a target
    // that exists and is not empty.
    if (QFileInfo::exists(temporario) && !QFile::remove(temporario))
        falha(QStringLiteral("Não foi possível apagar ") + QDir::toNativeSeparators(temporario));
}

} // namespace

void CompactaBancoSQLite(const QString& Arquivo, const QString& Temporario)
{
    // The path is checked before any SQLite call, so a missing file reports as not found rather
    // than as an open failure.
    if (!QFileInfo(Arquivo).isFile())
        throw Erro(53, OrigemErro, QStringLiteral("Arquivo não encontrado: ") + Arquivo);
    removeTemporario(Temporario);
    try {
        // Opened without SQLITE_OPEN_CREATE: a path that is not a database
        // must fail, never become an empty one.
        Banco banco(Arquivo, SQLITE_OPEN_READWRITE);
        // A file of an earlier version is converted first, as at every opening.
        esquema::ConverteSQLiteAnterior(banco.h(), Arquivo);
        banco.executa(QStringLiteral("VACUUM INTO ") + literal(Temporario));
        {
            // This checking handle is closed at the end of its block.
            Banco copia(Temporario, SQLITE_OPEN_READONLY);
            const QStringList resultado = copia.consulta(QStringLiteral("PRAGMA integrity_check"));
            // A sound file yields exactly one row, "ok". Any other result is the list of problems
            // found.
            if (resultado != QStringList{QStringLiteral("ok")})
                falha(QStringLiteral("A cópia compactada não passou na verificação: ") + resultado.join(u"; "));
        }
        // The copy back goes through SQLite's own journal: either every page
        // of the compacted copy is in place or none is.
        Banco copia(Temporario, SQLITE_OPEN_READONLY);
        sqlite3_backup* b = sqlite3_backup_init(banco.h(), "main", copia.h(), "main");
        if (!b)
            falha(banco.mensagem());
        // A step count of -1 copies every page in one step.
        const int passo = sqlite3_backup_step(b, -1);
        // finish is always called to release the backup object, and its own code is checked as
        // well.
        const int fim = sqlite3_backup_finish(b);
        if (passo != SQLITE_DONE || fim != SQLITE_OK)
            falha(banco.mensagem());
    } catch (...) {
        // The work file is removed and the same exception is rethrown.
        QFile::remove(Temporario);
        throw;
    }
    // Whether this removal succeeds is not checked.
    QFile::remove(Temporario);
}

} // namespace kadrel
