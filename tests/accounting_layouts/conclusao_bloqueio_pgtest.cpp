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

// The lock row of branch 1 of company 1 at 2024-01-31, as a run writes it.
QString linhaDeBloqueio()
{
    return u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, "_s
        + FormataDataBanco(QVariant(QDate(2024, 1, 31))) + u", 'N')"_s;
}

// The advisory locks the session `pid` holds, counted on another connection.
qint64 travasDa(ado::Conexao& outra, const QString& pid)
{
    ado::Recordset rs = outra.Execute(u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = "_s + pid);
    return rs.Fields(0).Value().toLongLong();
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
    const auto travas = [&] { return travasDa(*outra, pid); };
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
                executa({linhaDeBloqueio()});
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

namespace kadrel::teste {

// A data source set not to roll a refused statement back on its own (psqlODBC's
// Protocol=7.4-0) leaves the transaction aborted: every later statement in it
// is refused. A run whose lock rows meet such a refusal still gives the
// session's lock back, and the next run of the same session takes one and
// gives it back as well. Counted from another session.
TEST_P(ConclusaoBloqueio, ARefusalThatAbortsTheTransactionLeavesNoSessionLock)
{
    abreSessao();
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    // The test server's data source again, under a name of its own, with the protocol set.
    QTemporaryDir odbc;
    QFile ini(qEnvironmentVariable("ODBCINI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << qPrintable(ini.fileName());
    const QByteArray fontes = ini.readAll() + "\n[kadrel_pg_protocolo_740]\nDriver=PostgreSQL Unicode\nServername="
        + qgetenv("KADREL_PG_HOST") + "\nPort=" + qgetenv("KADREL_PG_PORT")
        + "\nDatabase=" + qgetenv("KADREL_PG_DATABASE") + "\nUsername=" + qgetenv("KADREL_PG_USER")
        + "\nPassword=" + qgetenv("KADREL_PG_PASSWORD") + "\nProtocol=7.4-0\n";
    const QString outroIni = odbc.filePath(u"odbc.ini"_s);
    {
        QFile f(outroIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fontes);
    }
    const QByteArray iniAntes = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(outroIni));
    auto& estado = EstadoDoCore();
    estado.ConexaoBanco->Close();
    estado.ConexaoBanco = std::make_unique<ado::Conexao>();
    estado.ConexaoBanco->CursorLocation = ado::adUseClient;
    estado.ConexaoBanco->Open(u"Provider=MSDASQL.1;Persist Security Info=False;User ID="_s
                              + qEnvironmentVariable("KADREL_PG_USER") + u";Data Source=kadrel_pg_protocolo_740"_s);
    qputenv("ODBCINI", iniAntes);
    ado::Conexao& conexao = *estado.ConexaoBanco;

    // The data source does leave the transaction aborted after a refusal.
    conexao.BeginTrans();
    EXPECT_THROW(conexao.Execute(u"INSERT INTO KADREL_NAO_HA (ID) VALUES (1)"_s, nullptr, ado::adExecuteNoRecords),
                 Erro);
    EXPECT_THROW(valor(u"SELECT 1"_s), Erro);
    conexao.RollbackTrans();

    const QString pid = valor(u"SELECT pg_backend_pid()"_s).toString();
    const std::unique_ptr<ado::Conexao> outra = banco().abre();
    const auto travas = [&] { return travasDa(*outra, pid); };
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    // The run refused, then the same session's next run, stored.
    for (const bool recusa : {true, false}) {
        SCOPED_TRACE(recusa ? "refused" : "the next run");
        ArquivoExportacao arquivo;
        arquivo.Abre(caminho);
        arquivo.Escreve(QByteArray("novo"));
        qint64 naTransacao = -1;
        bool concluido = false, falhou = false;
        try {
            concluido = layout::ConcluiComBloqueio(arquivo, [&](ArquivoExportacao& a) {
                a.AnotaBloqueio(layout::BloqueioDaFilial(1, 1, QDate(2024, 1, 31)));
                naTransacao = travas();
                executa({linhaDeBloqueio()});
                if (recusa)
                    conexao.Execute(u"INSERT INTO KADREL_NAO_HA (ID) VALUES (1)"_s, nullptr, ado::adExecuteNoRecords);
            });
        } catch (const Erro&) {
            falhou = true;
        }
        EXPECT_EQ(falhou, recusa);
        EXPECT_EQ(concluido, !recusa);
        // One lock while the rows are written: none left over from the refused run.
        EXPECT_EQ(naTransacao, 1);
        EXPECT_EQ(conexao.NivelTransacao(), 0);
        EXPECT_EQ(travas(), 0);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), recusa ? 0 : 1);
        EXPECT_EQ(le(caminho), recusa ? QByteArray("<ausente>") : QByteArray("novo"));
    }
    outra->Close();
}

} // namespace kadrel::teste
