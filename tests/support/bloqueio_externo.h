#pragma once
// Faults a shop meets, made for real: another program holding a lock on the
// database, and a small file system (full or read-only) mounted for a test.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QProcess;

namespace kadrel::teste {

// Another process holding a lock while it lives: the sqlite3 shell in
// BEGIN EXCLUSIVE on a database file, or psql holding an ACCESS EXCLUSIVE lock
// on a table of the test server (KADREL_PG_* variables). disponivel() is false,
// with the reason, when the tool is missing or the lock was not taken.
class BloqueioExterno {
public:
    // `soEscrita`: BEGIN IMMEDIATE, which lets others read and holds their writes.
    static std::unique_ptr<BloqueioExterno> SQLite(const QString& arquivo, bool soEscrita = false);
    // A reader in the middle of a transaction (BEGIN; SELECT): others may
    // write, but no commit ends while it holds the file (rollback journal).
    static std::unique_ptr<BloqueioExterno> LeituraSQLite(const QString& arquivo);
    static std::unique_ptr<BloqueioExterno> PostgreSQL(const QString& tabela);
    ~BloqueioExterno();

    bool disponivel() const { return motivo_.isEmpty(); }
    const QString& motivo() const { return motivo_; }
    // Ends the other process: its lock goes with it.
    void Libera();
    // Ends it after `segundos` from another thread, should the test's own
    // thread wait without end for the lock.
    void LiberaApos(int segundos);

private:
    BloqueioExterno() = default;
    void inicia(const QString& programa, const QStringList& argumentos, const QByteArray& entrada);
    void paraVigia();
    std::unique_ptr<QProcess> processo_;
    QString motivo_;
    std::thread vigia_;
    std::mutex mutex_;
    std::condition_variable parar_;
    bool fim_ = false;
};

// Restarts the server of scripts/pg-server (pg_ctl restart, fast) and waits
// until it is back; false without KADREL_PG_CTL or when the restart failed.
bool ReiniciaPostgreSql();
// What a handler meets after a restart: the shared connection opened first
// (whatever an earlier case left), then the server restarted under it.
bool ReiniciaPostgreSqlSobConexaoAberta();

// The server of scripts/pg-server stopped (pg_ctl stop, fast) while it lives,
// started again at its end; disponivel() is false without KADREL_PG_CTL or
// when the stop failed.
class ServidorParado {
public:
    ServidorParado();
    ~ServidorParado();
    ServidorParado(const ServidorParado&) = delete;
    ServidorParado& operator=(const ServidorParado&) = delete;
    bool disponivel() const { return parado_; }

private:
    bool parado_ = false;
    QString opcoes_;
};

// A tmpfs of `kb` kilobytes mounted on a fresh folder while it lives (the
// tests run as root in CI); disponivel() is false when mounting is not allowed.
class SistemaArquivosPequeno {
public:
    explicit SistemaArquivosPequeno(int kb);
    ~SistemaArquivosPequeno();
    SistemaArquivosPequeno(const SistemaArquivosPequeno&) = delete;
    SistemaArquivosPequeno& operator=(const SistemaArquivosPequeno&) = delete;

    bool disponivel() const { return montado_; }
    const QString& pasta() const { return pasta_; }
    // Mounted again read-only: a write fails with EROFS whoever writes.
    bool SomenteLeitura();

private:
    QString pasta_;
    bool montado_ = false;
};

} // namespace kadrel::teste
