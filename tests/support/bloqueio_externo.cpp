/*
 * Starts other processes that hold database locks, and turns PostgreSQL restarts, stops and small
 * tmpfs mounts into scoped faults for tests. Each BloqueioExterno factory feeds a script to
 * sqlite3 or psql through inicia(), which waits until the process prints the Pronto marker, so the
 * lock is held by the time the factory returns. Every failure only records motivo_. LiberaApos
 * starts a watchdog thread that kills the process after a delay unless paraVigia() sets fim_
 * first. ServidorParado and SistemaArquivosPequeno undo in their destructors what their
 * constructors did.
 */
#include "support/bloqueio_externo.h"

#include "core/estado.h"

#include "core/conexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>

namespace kadrel::teste {

namespace {
// Printed after the lock statement; seeing it in the output is the sign that the lock was taken.
const QByteArray Pronto = "kadrel-bloqueio-pronto";
}

std::unique_ptr<BloqueioExterno> BloqueioExterno::SQLite(const QString& arquivo, bool soEscrita)
{
    std::unique_ptr<BloqueioExterno> b(new BloqueioExterno);
    // With .bail on the shell exits at the first failing statement, so a failed BEGIN never prints
    // the marker and inicia() records the error text.
    b->inicia(QStringLiteral("sqlite3"), {arquivo},
              // Waits for readers under way (a run's) rather than failing at once.
              QByteArray(".bail on\n.timeout 10000\n") + (soEscrita ? "BEGIN IMMEDIATE;\n" : "BEGIN EXCLUSIVE;\n")
                  + ".print " + Pronto + "\n");
    return b;
}

std::unique_ptr<BloqueioExterno> BloqueioExterno::LeituraSQLite(const QString& arquivo)
{
    std::unique_ptr<BloqueioExterno> b(new BloqueioExterno);
    // The SELECT reads the file, which takes the shared lock that a deferred BEGIN alone does not
    // take.
    b->inicia(QStringLiteral("sqlite3"), {arquivo},
              QByteArray(".bail on\nBEGIN;\nSELECT COUNT(*) FROM sqlite_master;\n.print ") + Pronto + "\n");
    return b;
}

namespace {
bool pgCtl(const char* acao)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        return false;
    // Run through sh so the shell expands the quoted KADREL_PG_* variables; -w makes pg_ctl wait
    // until the action is complete, so success means the server is stopped or back.
    const QString comando = qEnvironmentVariable("KADREL_PG_COMO")
        + QStringLiteral(" \"$KADREL_PG_CTL\" -D \"$KADREL_PG_DATA\" -l \"$KADREL_PG_LOG\" -m fast -w ")
        + QString::fromLatin1(acao) + QStringLiteral(" >/dev/null");
    // Only exit code 0 counts; a crash or a failed start returns a negative value.
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), comando}) == 0;
}
} // namespace

bool ReiniciaPostgreSql()
{
    return pgCtl("restart");
}

bool ReiniciaPostgreSqlSobConexaoAberta()
{
    // Short-circuit: the server is restarted only when the shared connection opened first.
    return ConectaBanco(*EstadoDoCore().ConexaoBanco) && ReiniciaPostgreSql();
}

ServidorParado::ServidorParado()
{
    // The start takes the options the server runs with now (a restart's own
    // file): its port, socket folder and settings.
    QFile opcoes(qEnvironmentVariable("KADREL_PG_DATA") + QStringLiteral("/postmaster.opts"));
    // Without the options file nothing is stopped, and disponivel() stays false.
    if (!opcoes.open(QIODevice::ReadOnly))
        return;
    // Worked case: the options `prog "-D" "/d" "-p" "5433"` lose the program, then the "-D" pair,
    // leaving `-p 5433` once the quotes are stripped; pg_ctl passes -D itself.
    QStringList argumentos = QString::fromUtf8(opcoes.readAll()).trimmed().split(u' ', Qt::SkipEmptyParts);
    if (!argumentos.isEmpty())
        argumentos.removeFirst(); // the server's program
    for (qsizetype i = 0; i + 1 < argumentos.size(); ++i)
        if (argumentos[i] == QStringLiteral("\"-D\"")) {
            argumentos.remove(i, 2);
            break;
        }
    opcoes_ = argumentos.join(u' ').replace(u'"', QString());
    // Set only when the stop succeeded, so the destructor starts only a server this object
    // stopped.
    parado_ = pgCtl("stop");
}

ServidorParado::~ServidorParado()
{
    if (parado_)
        pgCtl(("-o '" + opcoes_.toUtf8() + "' start").constData());
}

std::unique_ptr<BloqueioExterno> BloqueioExterno::PostgreSQL(const QString& tabela)
{
    std::unique_ptr<BloqueioExterno> b(new BloqueioExterno);
    // No process is started: the object comes back with the reason and a null processo_.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_PORT")) {
        b->motivo_ = QStringLiteral("no PostgreSQL test server");
        return b;
    }
    // The child psql inherits this process's environment, and psql takes its password from
    // PGPASSWORD.
    qputenv("PGPASSWORD", qgetenv("KADREL_PG_PASSWORD"));
    b->inicia(QStringLiteral("psql"),
              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), qEnvironmentVariable("KADREL_PG_HOST"),
               QStringLiteral("-p"), qEnvironmentVariable("KADREL_PG_PORT"), QStringLiteral("-U"),
               qEnvironmentVariable("KADREL_PG_USER"), QStringLiteral("-d"), qEnvironmentVariable("KADREL_PG_DATABASE")},
              "BEGIN;\nLOCK TABLE " + tabela.toUtf8() + " IN ACCESS EXCLUSIVE MODE;\n\\echo " + Pronto + "\n");
    return b;
}

void BloqueioExterno::inicia(const QString& programa, const QStringList& argumentos, const QByteArray& entrada)
{
    // processo_ stays null here, so Libera() and LiberaApos() do nothing afterwards.
    if (QStandardPaths::findExecutable(programa).isEmpty()) {
        motivo_ = programa + QStringLiteral(" is not installed");
        return;
    }
    processo_ = std::make_unique<QProcess>();
    // Merged channels put the tool's error messages in the same output as the marker, so they
    // reach motivo_.
    processo_->setProcessChannelMode(QProcess::MergedChannels);
    processo_->start(programa, argumentos);
    if (!processo_->waitForStarted(5000)) {
        motivo_ = programa + QStringLiteral(" did not start");
        return;
    }
    processo_->write(entrada);
    QByteArray saida;
    // Output arrives in pieces and is accumulated, so a marker split across two reads is still
    // found; each wait allows 10 s.
    while (!saida.contains(Pronto)) {
        if (!processo_->waitForReadyRead(10000)) {
            motivo_ = programa + QStringLiteral(" took no lock: ") + QString::fromUtf8(saida);
            return;
        }
        saida += processo_->readAll();
    }
}

void BloqueioExterno::LiberaApos(int segundos)
{
    if (!processo_ || vigia_.joinable())
        return;
    // The pid is captured now, so the thread never touches processo_, which Libera() resets.
    const qint64 pid = processo_->processId();
    vigia_ = std::thread([this, pid, segundos] {
        std::unique_lock trava(mutex_);
        // wait_for with a predicate returns false only when the time ran out without fim_, and
        // only then is the process killed.
        if (!parar_.wait_for(trava, std::chrono::seconds(segundos), [this] { return fim_; }))
            ::kill(pid_t(pid), SIGKILL);
    });
}

void BloqueioExterno::paraVigia()
{
    if (!vigia_.joinable())
        return;
    {
        // Setting fim_ under the mutex keeps the waiting thread from missing it between its check
        // and its wait.
        std::lock_guard trava(mutex_);
        fim_ = true;
    }
    parar_.notify_all();
    vigia_.join();
}

void BloqueioExterno::Libera()
{
    // The thread captures this, so it is joined before the process is dropped and before
    // destruction completes.
    paraVigia();
    if (!processo_)
        return;
    processo_->kill();
    processo_->waitForFinished(5000);
    processo_.reset();
}

BloqueioExterno::~BloqueioExterno()
{
    Libera();
}

SistemaArquivosPequeno::SistemaArquivosPequeno(int kb)
{
    // Name from pid and size, e.g. kadrel-fs-1234-64 for 64 kB, so runs and sizes do not share a
    // folder.
    pasta_ = QDir::temp().filePath(QStringLiteral("kadrel-fs-%1-%2").arg(QCoreApplication::applicationPid()).arg(kb));
    QDir().mkpath(pasta_);
    const QByteArray opcoes = "size=" + QByteArray::number(kb) + "k";
    // Mounting needs privileges; on failure montado_ stays false and the folder stays an ordinary
    // empty directory.
    montado_ = mount("tmpfs", QFile::encodeName(pasta_).constData(), "tmpfs", 0, opcoes.constData()) == 0;
}

bool SistemaArquivosPequeno::SomenteLeitura()
{
    return montado_
        && mount("tmpfs", QFile::encodeName(pasta_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

SistemaArquivosPequeno::~SistemaArquivosPequeno()
{
    // MNT_DETACH unmounts even when files are still open, leaving an empty mount point for rmdir.
    if (montado_)
        umount2(QFile::encodeName(pasta_).constData(), MNT_DETACH);
    QDir().rmdir(pasta_);
}

} // namespace kadrel::teste
