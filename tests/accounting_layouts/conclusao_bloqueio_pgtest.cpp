#include "conclusao_bloqueio.h"

#include "accounting_layouts/escrita_layout.h"
#include "core/arquivo_exportacao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "platform/dialogos.h"

#include <QDate>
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
QByteArray le(const QString& caminho) { return PastasTemporarias::LeOuAusente(caminho); }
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

namespace kadrel::teste {

// The session's own lock, taken before BEGIN, is given back on every way a
// run ends: a stored file, "Não" to a file that took the name (before the
// transaction or under it), a statement the database refused inside the
// transaction, the program's own error there, and a COMMIT refused by a
// deferred rule. Counted from another session: the program's advisory locks,
// one while the rows are written, none once the run has ended.
TEST_P(ConclusaoBloqueio, EveryWayOutGivesTheSessionLockBack)
{
    abreSessao();
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s,
             u"CREATE FUNCTION kadrel_recusa_commit() RETURNS trigger LANGUAGE plpgsql AS "
             u"$$ BEGIN RAISE EXCEPTION 'recusado no commit'; END $$"_s});
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    const QString pid = valor(u"SELECT pg_backend_pid()"_s).toString();
    const std::unique_ptr<ado::Conexao> outra = banco().abre();
    const auto travas = [&] {
        ado::Recordset rs = outra->Execute(u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = "_s
                                           + pid);
        return rs.Fields(0).Value().toLongLong();
    };
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    enum class Saida { Gravado, NaoAntes, NaoSobATranca, ComandoRecusado, ErroDoPrograma, CommitRecusado };
    const struct {
        const char* nome;
        Saida saida;
    } casos[] = {
        {"stored", Saida::Gravado},
        {"\"Não\" to a file there before the transaction", Saida::NaoAntes},
        {"\"Não\" to a file made under the transaction", Saida::NaoSobATranca},
        {"a statement refused in the transaction", Saida::ComandoRecusado},
        {"the program's own error in the transaction", Saida::ErroDoPrograma},
        {"a refused COMMIT", Saida::CommitRecusado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.Limpa();
        QFile::remove(caminho);
        if (c.saida == Saida::CommitRecusado)
            executa({u"CREATE CONSTRAINT TRIGGER kadrel_recusa_commit AFTER INSERT ON CTB_CONTROLE_EXPORTACAO "
                     u"DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kadrel_recusa_commit()"_s});
        ArquivoExportacao arquivo;
        arquivo.Abre(caminho);
        arquivo.Escreve(QByteArray("novo"));
        if (c.saida == Saida::NaoAntes) {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        dialogos.Responde(respostas::Nao);
        qint64 naTransacao = -1;
        bool concluido = false, falhou = false;
        try {
            concluido = layout::ConcluiComBloqueio(arquivo, [&](ArquivoExportacao& a) {
                a.AnotaBloqueio(layout::BloqueioDaFilial(1, 1, QDate(2024, 1, 31)));
                naTransacao = travas();
                executa(
                    {u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, "_s
                     + FormataDataBanco(QVariant(QDate(2024, 1, 31))) + u", 'N')"_s});
                switch (c.saida) {
                case Saida::NaoSobATranca: {
                    QFile f(caminho);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("antigo");
                    break;
                }
                case Saida::ComandoRecusado:
                    conexao.Execute(u"INSERT INTO KADREL_NAO_HA (ID) VALUES (1)"_s, nullptr, ado::adExecuteNoRecords);
                    break;
                case Saida::ErroDoPrograma: throw Erro(erros::BancoDados, u"Teste"_s, u"erro do programa"_s);
                case Saida::Gravado:
                case Saida::NaoAntes:
                case Saida::CommitRecusado: break;
                }
            });
        } catch (const Erro&) {
            falhou = true;
        }
        const bool erro = c.saida == Saida::ComandoRecusado || c.saida == Saida::ErroDoPrograma
            || c.saida == Saida::CommitRecusado;
        EXPECT_EQ(falhou, erro);
        EXPECT_EQ(concluido, c.saida == Saida::Gravado);
        // The lock was held while the rows were written (not asked at all where the answer came first).
        EXPECT_EQ(naTransacao, c.saida == Saida::NaoAntes ? -1 : 1);
        EXPECT_EQ(conexao.NivelTransacao(), 0);
        EXPECT_EQ(travas(), 0);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), c.saida == Saida::Gravado ? 1 : 0);
        QFile f(caminho);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>"),
                  c.saida == Saida::Gravado                                           ? QByteArray("novo")
                      : c.saida == Saida::NaoAntes || c.saida == Saida::NaoSobATranca ? QByteArray("antigo")
                                                                                      : QByteArray("<ausente>"));
        if (c.saida == Saida::CommitRecusado)
            executa({u"DROP TRIGGER kadrel_recusa_commit ON CTB_CONTROLE_EXPORTACAO"_s});
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    }
    outra->Close();
}

} // namespace kadrel::teste
