/*
 * Tests the PostgreSQL connection reached through the INI entry. They cover which user and
 * password open it, how the next run recovers after the server drops a session or restarts, and
 * how a session ended during COMMIT is told apart from a stopped server. The suite is instantiated
 * for PostgreSQL only. Cases that need the script's data source without a password or its pg_ctl
 * skip when the environment lacks them.
 */
#include "conexao_ini.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/execucao.h"
#include "core/trata_erro.h"
#include "platform/ado.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "support/bloqueio_externo.h"

#include <QProcess>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

// The user and password of the INI entry open the PostgreSQL connection,
// whatever the data source holds: a wrong password is refused (and never
// shown), a data source without one opens with the entry's.
TEST_P(ConexaoIniMotores, TheEntrysUserAndPasswordOpenTheDataSource)
{
    const QString senha = qEnvironmentVariable("KADREL_PG_PASSWORD");
    const QString semSenha = qEnvironmentVariable("KADREL_PG_DSN_SEM_SENHA");
    if (semSenha.isEmpty())
        GTEST_SKIP() << "scripts/pg-server's data source without a password";
    struct Caso {
        const char* nome;
        QString fonte, senha;
        bool abre;
    } casos[] = {
        {"source with password, right one", qEnvironmentVariable("KADREL_PG_DSN"), senha, true},
        {"source with password, wrong one", qEnvironmentVariable("KADREL_PG_DSN"), u"errada"_s, false},
        {"source without password, right one", semSenha, senha, true},
        {"source without password, wrong one", semSenha, u"errada"_s, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& e = EstadoDoCore();
        // Each case closes the connection and clears TipoBanco and the dialog script, so conecta
        // reads the freshly written INI again. GLB_ERR_SIST is scripted to answer CANCELAR.
        e.ConexaoBanco->Close();
        e.TipoBanco.clear();
        dialogos.Limpa();
        dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"CANCELAR"_s);
        EntradaIni entrada = entradaDoBanco();
        entrada.arquivo = c.fonte;
        entrada.senha = c.senha;
        escreveEntrada(entrada);
        const bool conectou = conecta();
        EXPECT_EQ(e.ConexaoBanco->State() == ado::adStateOpen, c.abre);
        if (c.abre) {
            EXPECT_TRUE(conectou);
            EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
            continue;
        }
        EXPECT_FALSE(conectou);
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
        ASSERT_GT(e.ConexaoBanco->Errors().Count(), 0);
        const auto& erro = e.ConexaoBanco->Errors().Item(0);
        // A refused login is recorded as SenhaRecusada in the connection's first error, and its
        // description never contains the wrong password.
        EXPECT_EQ(erro.causa, Causa::SenhaRecusada) << erro.Description.toStdString();
        EXPECT_FALSE(erro.Description.contains(u"errada"_s));
    }
}

// A run that fails on a connection the server dropped, past the data layer
// (an error it never saw): the next run finds a working connection at its
// first command, also one past the data layer, whether the server ended the
// session or restarted.
TEST_P(ConexaoIniMotores, TheRunAfterARunOnADroppedConnectionWorks)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    auto& e = EstadoDoCore();
    // Ends every other session on the current database from a second connection, keeping that
    // connection's own backend.
    const auto terminaSessao = [&] {
        ado::Conexao outra;
        outra.AbreComo(e.ConexaoBanco->abertura());
        outra.Execute(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                      " AND pid <> pg_backend_pid()"_s);
        outra.Close();
    };
    const auto reiniciaServidor = [] {
        // Restarts the server with the script's pg_ctl, prefixed by KADREL_PG_COMO. -w waits until
        // the server is up again.
        const QString comando = qEnvironmentVariable("KADREL_PG_COMO")
            + u" \"$KADREL_PG_CTL\" -D \"$KADREL_PG_DATA\" -l \"$KADREL_PG_LOG\" -m fast -w restart >/dev/null"_s;
        ASSERT_EQ(QProcess::execute(u"sh"_s, {u"-c"_s, comando}), 0);
    };
    const struct {
        const char* nome;
        std::function<void()> derruba;
    } casos[] = {{"session ended", terminaSessao}, {"server restarted", reiniciaServidor}};
    if (qEnvironmentVariable("KADREL_PG_CTL").isEmpty())
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos.Limpa();
        bool falhou = false;
        try {
            // The first run's command hits the dropped connection directly, outside the data
            // layer, and must throw.
            const ExecucaoEmCurso execucao;
            caso.derruba();
            e.ConexaoBanco->Execute(u"SELECT COUNT(*) FROM PRC_EMP"_s);
        } catch (const Erro&) {
            falhou = true;
        }
        EXPECT_TRUE(falhou);
        QVariant n;
        try {
            const ExecucaoEmCurso execucao;
            // A first command straight on the connection, as a generation's transaction is.
            e.ConexaoBanco->Execute(u"SELECT COUNT(*) FROM PRC_EMP"_s);
            n = BuscaValorCampo(u"PRC_EMP"_s, u"COUNT(*)"_s, QString());
        } catch (const Erro& erro) {
            ADD_FAILURE() << erro.descricao().toStdString();
        }
        EXPECT_FALSE(EhVazio(n) || EhNulo(n));
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_EQ(e.ConexaoBanco->State(), ado::adStateOpen);
    }
}

// A session the server ends during its COMMIT (another session's
// pg_terminate_backend while a deferred check sleeps) is told as a connection
// the server ended, the server still up; a server gone down under an open
// transaction is told as a server that does not answer. Either way nothing is
// stored.
TEST_P(ConexaoIniMotores, ASessionEndedByTheServerIsToldFromAServerDown)
{
    if (GetParam() != MotorTeste::PostgreSQL)
        GTEST_SKIP() << "a server session to end";
    if (qEnvironmentVariable("KADREL_PG_CTL").isEmpty())
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    auto& e = EstadoDoCore();
    executaNoBanco(u"CREATE TABLE T_ENCERRA (ID INTEGER NOT NULL PRIMARY KEY)"_s);
    // A deferred constraint trigger sleeps 30 seconds inside COMMIT. That gives the other session
    // time to see this one waiting on PgSleep and end it mid-COMMIT.
    executaNoBanco(u"CREATE FUNCTION kadrel_commit_lento() RETURNS trigger LANGUAGE plpgsql AS "
                   u"$$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$"_s);
    executaNoBanco(u"CREATE CONSTRAINT TRIGGER kadrel_commit_lento AFTER INSERT ON T_ENCERRA "
                   u"DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kadrel_commit_lento()"_s);
    const auto valor = [&](const QString& sql) {
        ado::Recordset r = e.ConexaoBanco->Execute(sql);
        return r.Eof() ? QVariant() : r.Fields(0).Value();
    };
    const struct {
        const char* nome;
        bool servidorPara;
        Causa causa;
        QString explicacao;
    } casos[] = {
        {"session ended during the COMMIT", false, Causa::ConexaoEncerrada,
         u"A conexão com o servidor de banco de dados foi encerrada pelo servidor.\r\nO servidor continua ligado: "
         u"tente novamente, o programa abre uma nova conexão."_s},
        {"server stopped before the COMMIT", true, Causa::ServidorInacessivel,
         u"Servidor de banco de dados não responde.\r\nVerifique a rede e se o servidor está ligado."_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (e.ConexaoBanco->State() != ado::adStateOpen) {
            ASSERT_TRUE(conecta());
        }
        const QString pid = TextoPadrao(valor(u"SELECT pg_backend_pid()"_s));
        const ado::Conexao::Abertura abertura = e.ConexaoBanco->abertura();
        e.ConexaoBanco->BeginTrans();
        e.ConexaoBanco->Execute(u"INSERT INTO T_ENCERRA (ID) VALUES (1)"_s, nullptr, ado::adExecuteNoRecords);
        std::optional<ServidorParado> parado;
        std::atomic<bool> encerrou{false};
        std::thread outraSessao;
        if (c.servidorPara) {
            parado.emplace();
            ASSERT_TRUE(parado->disponivel());
        } else {
            // Another session ends this one once its COMMIT sleeps in the check.
            outraSessao = std::thread([&] {
                ado::Conexao outra;
                outra.AbreComo(abertura);
                // Polls up to 400 times, 50 ms apart, for about 20 seconds in all. Once this
                // session waits on PgSleep, it terminates it and stops.
                for (int i = 0; i < 400 && !encerrou; ++i) {
                    ado::Recordset r = outra.Execute(
                        u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' AND pid = "_s + pid);
                    if (r.Fields(0).Value().toLongLong() > 0) {
                        outra.Execute(u"SELECT pg_terminate_backend("_s + pid + u')');
                        encerrou = true;
                    } else {
                        QThread::msleep(50);
                    }
                }
                outra.Close();
            });
        }
        std::optional<Erro> falha;
        try {
            e.ConexaoBanco->CommitTrans();
        } catch (const Erro& erro) {
            falha = erro;
        }
        // The thread is joined before the checks, so encerrou holds its final value.
        if (outraSessao.joinable())
            outraSessao.join();
        // Resetting parado ends the stopped-server state once the COMMIT has failed.
        parado.reset();
        EXPECT_EQ(encerrou.load(), !c.servidorPara);
        ASSERT_TRUE(falha.has_value());
        EXPECT_EQ(falha->causa(), c.causa) << falha->descricao().toStdString();
        EXPECT_EQ(ExplicacaoErro(*falha), c.explicacao + u"\r\nClique no botão Detalhes para maiores informações."_s)
            << falha->descricao().toStdString();
        // The failed COMMIT leaves no transaction open, and a separate connection counts no rows
        // in T_ENCERRA.
        EXPECT_EQ(e.ConexaoBanco->NivelTransacao(), 0);
        // Nothing was stored.
        ado::Conexao outra;
        outra.AbreComo(abertura);
        EXPECT_EQ(outra.Execute(u"SELECT COUNT(*) FROM T_ENCERRA"_s).Fields(0).Value().toLongLong(), 0);
        outra.Close();
        // Closed so that the next case reconnects at its top.
        e.ConexaoBanco->Close();
    }
}

} // namespace kadrel::teste

using kadrel::teste::ConexaoIniMotores;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConexaoIniMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
