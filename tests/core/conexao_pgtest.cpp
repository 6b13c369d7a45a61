#include "conexao_ini.h"

#include "core/conexao.h"
#include "platform/ado.h"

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

} // namespace kadrel::teste

using kadrel::teste::ConexaoIniMotores;

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConexaoIniMotores, ::testing::Values(kadrel::teste::MotorTeste::PostgreSQL),
                         kadrel::teste::NomeMotor);
