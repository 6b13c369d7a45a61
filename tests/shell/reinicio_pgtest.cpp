// Every handler of the shell's own forms that reads or saves works at the
// first try right after a server restart, and a stopped server is told once.
#include "sessao_fixture.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/trata_erro.h"
#include "platform/texto.h"
#include "shell/autorizacao.h"
#include "shell/erro_sistema.h"
#include "shell/estado.h"
#include "shell/glb_imp_ctb.h"
#include "shell/glb_pesquisa.h"
#include "shell/mdi_menu.h"
#include "shell/pesquisa.h"
#include "shell/usuario.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"
#include "support/filhos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::Filho;
using kadrel::teste::FormAberto;

namespace kadrel::teste {

// A session fixture seeding the PostgreSQL test database with one city, two suppliers of company
// 1, two groups and two users: 5 without a password, 7 with one. It then connects through the ini
// file. Its tests are skipped when KADREL_PG_CTL is unset, and every registered form is dropped at
// teardown.
class ReinicioShell : public TesteSessao {
protected:
    void SetUp() override
    {
        TesteSessao::SetUp();
        // When the base setup skipped, no database is there to seed.
        if (IsSkipped())
            return;
        if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
            GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
        // User 7's password is stored as CodificaTexto of SEGREDO with single quotes doubled, so
        // the encoded text stays inside the SQL literal; autoriza types the plain SEGREDO.
        executa({
            u"INSERT INTO GLB_CID (CD_CID, DS_CID) VALUES (1, 'Campinas')"_s,
            u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN)"
            " VALUES (1, 1, 'ACME DISTRIBUIDORA', 'Acme', '12.345.678/0001-90', 1, 0),"
            " (1, 2, 'BRAVO ALIMENTOS', 'Bravo', '98.765.432/0001-10', 1, 0)"_s,
            u"INSERT INTO GLB_GRP_USU VALUES (10, 'Caixa', 0, 0), (12, 'Gerência', 1, 0)"_s,
            u"INSERT INTO GLB_USU (CD_USU, NM_USU, SENHA) VALUES (5, 'Ana', NULL), (7, 'Carla', '"_s
                + QString(CodificaTexto(u"SEGREDO"_s)).replace(u"'"_s, u"''"_s) + u"')"_s,
            u"INSERT INTO GLB_USU_GRP VALUES (5, 10), (7, 12)"_s,
        });
        // The shell's connection is opened only once the rows are in place.
        conectaPeloIni();
    }
    void TearDown() override
    {
        // Clears CTB_CONF's factory, registered by a test, so a later test's launcher does not
        // find it.
        MDI_MENU::limpaRegistroFormularios();
        TesteSessao::TearDown();
    }
};

// The suite runs on PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ReinicioShell, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);

} // namespace kadrel::teste

using kadrel::teste::ReinicioShell;

namespace {

// Reads column 0 of every grid row; with the seeded suppliers a search lists 0001 and 0002.
QStringList codigos(const GLB_PESQUISA& d)
{
    const auto* grade = d.findChild<QTableWidget*>(u"GRD_PESQUISA"_s);
    QStringList t;
    for (int r = 0; r < grade->rowCount(); ++r)
        t << grade->item(r, 0)->text();
    return t;
}

// The supervisor's code and password typed, and Autorizar clicked.
void autoriza(DialogoAutorizacao& d)
{
    Filho<QLineEdit>(&d, "TXT_CD_USU")->setText(u"7"_s);
    Filho<QLineEdit>(&d, "TXT_SENHA")->setText(u"SEGREDO"_s);
    Filho<QPushButton>(&d, "CMD_AUTORIZAR")->click();
}

// The server restarted before each handler (a search, the supervisor's
// authorization, a form opened from the launcher), on its own or inside the
// command of the form that showed the dialog: no error dialog, rows shown.
TEST_P(ReinicioShell, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    // One code per seeded supplier of company 1, in the order the grid lists them.
    const QStringList fornecedores{u"0001"_s, u"0002"_s};
    // A supplier search set up as a form sets it up, its dialog built apart.
    std::unique_ptr<GLB_PESQUISA> pesquisa;
    // PesquisaFornecedor leaves the search's fields, condition and table in the core state; they
    // are passed to a dialog built here, so it can be clicked without being shown modally.
    const auto preparaPesquisa = [&] {
        PesquisaFornecedor(0, 0, QString());
        const auto& c = EstadoDoCore();
        pesquisa = std::make_unique<GLB_PESQUISA>();
        pesquisa->InicializaVariaveis_Pesq(u"Consulta Fornecedores"_s, u">Código(8),<Nome(35)"_s, 0, QString(),
                                           c.CamposPesquisa, c.CondicaoPesquisa, 0, c.TabelaPesquisa);
    };
    std::unique_ptr<GLB_AUTORIZA_PROCD> autorizacao;
    QStringList lidos;
    int16_t resposta = 99;
    // The launcher's form: its load reads on the shared connection.
    std::unique_ptr<GLB_IMP_CTB> lancador;
    QVariant lidoNaCarga;
    // The factory runs when the launcher opens CTB_CONF. Its count of company 1's suppliers goes
    // through the shared connection right after the restart, and 2 is expected.
    MDI_MENU::registraFormulario(u"CTB_CONF"_s, [&]() -> QWidget* {
        lidoNaCarga = BuscaValorCampo(u"PG_FORN"_s, u"COUNT(*)"_s, u"CD_EMP = 1"_s);
        auto* form = new QWidget;
        form->setObjectName(u"CTB_CONF"_s);
        return form;
    });

    // prepara runs before the restart and faz after it, confere checks the outcome, and forms
    // lists the forms expected to be shown while faz runs.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
        QStringList forms{};
    } casos[] = {
        {"search's button", preparaPesquisa, [&] { Filho<QPushButton>(pesquisa.get(), "CMD_PESQUISAR")->click(); },
         [&] { EXPECT_EQ(codigos(*pesquisa), fornecedores); }},
        {"search's Enter", preparaPesquisa,
         [&] { emit Filho<QLineEdit>(pesquisa.get(), "TXT_PESQUISA")->returnPressed(); },
         [&] { EXPECT_EQ(codigos(*pesquisa), fornecedores); }},
        {"search shown by a form's command, the server restarted while it waits",
         [&] {
             // The dialog found is the one the search shows.
             pesquisa.reset();
             // Emptied so rows read by an earlier case cannot satisfy this case's check.
             lidos.clear();
         },
         [&] {
             // Runs while the modal search waits: it restarts the server a second time, then
             // searches and reads the grid before the dialog closes.
             dialogos.AoMostrarModal([&](const QString& nome) {
                 if (nome != u"GLB_PESQUISA"_s)
                     return;
                 auto* d = qobject_cast<GLB_PESQUISA*>(FormAberto(nome));
                 ASSERT_TRUE(d);
                 ASSERT_TRUE(teste::ReiniciaPostgreSql());
                 Filho<QPushButton>(d, "CMD_PESQUISAR")->click();
                 lidos = codigos(*d);
             });
             // The form's handler (CTB_CONF's supplier search) is the command.
             const ComandoEmCurso comando;
             PesquisaFornecedor(0, 0, QString());
         },
         [&] { EXPECT_EQ(lidos, fornecedores); },
         {u"GLB_PESQUISA"_s}},
        {"supervisor's authorization",
         [&] {
             autorizacao = std::make_unique<GLB_AUTORIZA_PROCD>();
             autorizacao->IniciaVariaveis(47, u"Teste"_s, 0, u"CTB_CONF"_s, 0, 0, 7);
         },
         [&] { autoriza(*autorizacao); },
         [&] {
             // -1 is what the granted authorization leaves in the shell state, along with the
             // dialog accepted.
             EXPECT_EQ(estadoShell().AutorizacaoProcedimento, -1);
             EXPECT_EQ(autorizacao->result(), QDialog::Accepted);
         }},
        {"authorization asked in a form's command, the server restarted while it waits",
         [&] {
             autorizacao.reset();
             resposta = 99;
             // As user 5 the permission check is expected to show the supervisor's dialog; confere
             // sets the user back.
             EstadoDoCore().UsuarioAtual = 5;
         },
         [&] {
             dialogos.AoMostrarModal([&](const QString& nome) {
                 if (nome != u"GLB_AUTORIZA_PROCD"_s)
                     return;
                 auto* d = qobject_cast<DialogoAutorizacao*>(FormAberto(nome));
                 ASSERT_TRUE(d);
                 ASSERT_TRUE(teste::ReiniciaPostgreSql());
                 autoriza(*d);
                 resposta = estadoShell().AutorizacaoProcedimento;
             });
             const ComandoEmCurso comando;
             VerificaPermissao(5, acoes::OutroProcedimento, u"CTB_CONF"_s, 47, u"Teste"_s, 1, 1);
         },
         [&] {
             EXPECT_EQ(resposta, -1);
             // User 1 again, so later cases do not run as user 5.
             EstadoDoCore().UsuarioAtual = 1;
         },
         {u"GLB_AUTORIZA_PROCD"_s}},
        {"form opened from the launcher",
         [&] {
             lancador = std::make_unique<GLB_IMP_CTB>();
             // Loaded before the restart; the value read at load is then emptied so only the read
             // done on the click counts.
             lancador->Carrega();
             lidoNaCarga = QVariant();
         },
         [&] { lancador->CmdConf->click(); },
         [&] { EXPECT_EQ(ParaInteiro(lidoNaCarga), 2); },
         {u"CTB_CONF"_s}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // The server restarts under the open connection, so the handler's first statement meets a
        // dropped session.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        dialogos.Limpa();
        caso.faz();
        // Removes the hook so it cannot fire in a later case.
        dialogos.AoMostrarModal({});
        EXPECT_EQ(dialogos.FormsMostrados(), caso.forms) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        caso.confere();
        // Level 0 shows the handler left no transaction open after the restart.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server stopped: the supervisor's Autorizar and a search say so once, in
// the user's words, and nothing else.
TEST_P(ReinicioShell, AStoppedServerIsToldOnceByTheDialogsThatRead)
{
    // Collects each error reported; each case must yield exactly one.
    teste::ErrosCapturados erros;
    GLB_AUTORIZA_PROCD autorizacao;
    autorizacao.IniciaVariaveis(47, u"Teste"_s, 0, u"CTB_CONF"_s, 0, 0, 7);
    PesquisaFornecedor(0, 0, QString());
    const auto& c = EstadoDoCore();
    GLB_PESQUISA pesquisa;
    pesquisa.InicializaVariaveis_Pesq(u"Consulta Fornecedores"_s, u">Código(8),<Nome(35)"_s, 0, QString(),
                                      c.CamposPesquisa, c.CondicaoPesquisa, 0, c.TabelaPesquisa);
    // The server stays stopped for this scope; disponivel is false when it could not be stopped.
    teste::ServidorParado parado;
    ASSERT_TRUE(parado.disponivel());
    const struct {
        const char* nome;
        std::function<void()> faz;
    } casos[] = {
        {"supervisor's authorization", [&] { autoriza(autorizacao); }},
        {"search", [&] { Filho<QPushButton>(&pesquisa, "CMD_PESQUISAR")->click(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos.Limpa();
        erros.clear();
        caso.faz();
        ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
            << erros[0].explicacao.toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
    }
    // With the server stopped, the authorization was never accepted.
    EXPECT_NE(autorizacao.result(), QDialog::Accepted);
}

} // namespace
