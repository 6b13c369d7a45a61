#include "conexao_ini.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/execucao.h"
#include "platform/ado.h"
#include "platform/valor.h"

#include <QProcess>
#include <functional>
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
    const auto terminaSessao = [&] {
        ado::Conexao outra;
        outra.AbreComo(e.ConexaoBanco->abertura());
        outra.Execute(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                      " AND pid <> pg_backend_pid()"_s);
        outra.Close();
    };
    const auto reiniciaServidor = [] {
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

} // namespace kadrel::teste

using kadrel::teste::ConexaoIniMotores;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConexaoIniMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
