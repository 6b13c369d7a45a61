#include "conclusao_bloqueio.h"

#include "core/arquivo_exportacao.h"
#include "core/estado.h"
#include "platform/dialogos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;

using kadrel::teste::ConclusaoBloqueio;
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConclusaoBloqueio, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);

namespace kadrel::teste {

namespace {
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
} // namespace

// A run killed while its COMMIT runs on the server (a deferred trigger that
// sleeps): a tidying at once leaves its files and journal as they are, since
// the COMMIT may still land; once it has landed, the next tidying keeps the
// new file. The journal names the database as the server does.
TEST_P(ConclusaoBloqueio, ACommitStillRunningOnTheServerIsLeftUntilItEnds)
{
    abreSessao();
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s,
             u"CREATE FUNCTION kadrel_commit_lento() RETURNS trigger LANGUAGE plpgsql AS "
             u"$$ BEGIN PERFORM pg_sleep(4); RETURN NULL; END $$"_s,
             u"CREATE CONSTRAINT TRIGGER kadrel_commit_lento AFTER INSERT OR UPDATE ON CTB_CONTROLE_EXPORTACAO "
             u"DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kadrel_commit_lento()"_s});
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    QProcess filho;
    iniciaFilho(filho, caminho, {});
    ASSERT_TRUE(filho.waitForStarted());
    // The child's COMMIT is in the trigger's sleep: kill -9 it there.
    const auto dormindo = [&] {
        return valor(u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'"_s).toLongLong();
    };
    for (int i = 0; i < 600 && dormindo() == 0 && filho.state() == QProcess::Running; ++i)
        QThread::msleep(50);
    ASSERT_EQ(dormindo(), 1) << filho.readAll().toStdString();
    filho.kill();
    ASSERT_TRUE(filho.waitForFinished(10000));

    const auto arquivos = [&] { return QDir(exportacao.path()).entryList(QDir::Files | QDir::Hidden); };
    const QStringList antes = arquivos();
    ASSERT_EQ(diarios().size(), 1);
    const QString diario = QDir(QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s)).filePath(diarios()[0]);
    const QByteArray texto = le(diario);
    // The database as its server names it, and the run's session lock.
    EXPECT_TRUE(texto.contains(
        QByteArray("servidor%3D" + valor(u"SELECT current_database()"_s).toString().toUtf8() + "%2F"
                   + valor(u"SELECT system_identifier::text FROM pg_control_system()"_s).toString().toUtf8())))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("\nS ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\nL CTB_CONTROLE_EXPORTACAO 1 1 2024-01-31\n")) << texto.toStdString();

    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivos(), antes);
    EXPECT_EQ(le(caminho), QByteArray("novo"));
    EXPECT_EQ(diarios().size(), 1);

    // The COMMIT lands; the dead session ends; the entry is settled.
    for (int i = 0; i < 600 && !diarios().isEmpty(); ++i) {
        QThread::msleep(50);
        ArquivoExportacao::Arruma();
    }
    EXPECT_EQ(diarios(), QStringList());
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N'"_s), 1);
    EXPECT_EQ(le(caminho), QByteArray("novo"));
    EXPECT_EQ(arquivos(), QStringList{u"Mov.txt"_s});
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    executa(
        {u"DROP TRIGGER kadrel_commit_lento ON CTB_CONTROLE_EXPORTACAO"_s, u"DROP FUNCTION kadrel_commit_lento()"_s});
}

} // namespace kadrel::teste
