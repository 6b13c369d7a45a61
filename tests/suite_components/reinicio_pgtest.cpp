// Every handler of the register and of the mail forms that reads or saves
// works at the first try right after a server restart.
#include "cadastro_motores.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/trata_erro.h"
#include "shell/erro_sistema.h"
#include "platform/dialogos.h"
#include "platform/envio_email.h"
#include "platform/widgets/grade_flex.h"
#include "suite_components/glb_email.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::CadastroMotores;

namespace {

// Register descriptions passed whole to abre: one for the banks' table, one for the departments'
// table.
const QString Bancos = u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO, ,0,-1"_s;
const QString Departamentos =
    u"departamento,Departamentos,o,EST_PROD_DEPARTAMENTO_ECOMMERCE,CD_DPTO,####,DS_DPTO,,1,0"_s;

int linhaDe(const GLB_COMUM& form, const QString& codigo)
{
    const GradeFlex& g = *form.MSHFlexGridRegistros;
    for (int l = 1; l < g.Rows(); ++l)
        if (g.TextMatrix(l, 0) == codigo)
            return l;
    return -1;
}

// As the main window's tool bar runs the active form's action.
void barra(GLB_COMUM& form, const char* acao)
{
    // The slot is looked up by name, so acao must be a slot or Q_INVOKABLE of GLB_COMUM. The
    // direct connection runs it before barra returns.
    LimiteDeErro([&] { QMetaObject::invokeMethod(&form, acao, Qt::DirectConnection); }, {.repetir = true});
}

void saiDoCodigo(GLB_COMUM& form)
{
    // The focus loss is sent to the code box, so its leave handler runs as if the user had tabbed
    // away.
    QFocusEvent saiu(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.MSK_CD, &saiu);
}

// The server restarted before each handler (the code's exit, a row's double
// click or Space, the tool bar's actions, the mail's tick box, the sender's
// turn): no error dialog nor box but the form's own question, and the rows
// shown or saved.
TEST_P(CadastroMotores, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    // Without the variable that controls the server, the restart cannot happen.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO, STS_BANCO) VALUES (1, 12, 'ITAU', 1),"
             " (1, 3, 'BRADESCO', 0)"_s,
             u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'FLAG_IMPRIMIR_NF_BOLETO', '1'),"
             " (1, 'SERVIDOR_SMTP_ZELT', '127.0.0.1:1')"_s,
             u"INSERT INTO EST_PROD_DEPARTAMENTO_ECOMMERCE VALUES (4, 'MODA')"_s,
             u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, STS_MSG) VALUES (1, 3, 120, 0)"_s,
             // A user of a group with every right: the mail's check reads it.
             u"INSERT INTO GLB_GRP_USU VALUES (12, 'Gerência', 1, 0)"_s,
             u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (7, 'Carla')"_s,
             u"INSERT INTO GLB_USU_GRP VALUES (7, 12)"_s});
    conectaPeloIni();
    // The form is opened once before the loop. The first row reopens it after the restart.
    std::unique_ptr<GLB_COMUM> form = abre(Bancos);
    std::unique_ptr<GLB_COMUM> departamentos;
    std::unique_ptr<GLB_EMAIL> email;
    GLB_EMAIL_ENVIAR envio;
    // The timer is stopped so the send only runs when a row calls Timer1_Timer itself.
    envio.Timer1->stop();
    const auto carregado = [&](const QString& descricao) {
        EXPECT_EQ(form->TXT_DS->text(), descricao);
        // After the code's exit, a double click or Space, a loaded record leaves EstadoTela at 4.
        EXPECT_EQ(form->EstadoTela, 4);
    };
    const QString salvar = u"Deseja salvar o registro atual?"_s;
    // prepara runs before the restart, inside a command. faz runs right after the restart. confere
    // checks the outcome. caixas is the exact list of boxes expected: it defaults to empty,
    // meaning none, and std::nullopt leaves the check to confere.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
        // The form's own boxes; none given: the row checks them itself.
        std::optional<QStringList> caixas = QStringList();
    } casos[] = {
        {"register's open", [] {}, [&] { form = abre(Bancos); },
         [&] {
             EXPECT_EQ(linhasGrade(*form), (QStringList{u"Código|Descrição"_s, u"0003|BRADESCO"_s, u"0012|ITAU"_s}));
             EXPECT_FALSE(form->txtQtdNfImpressaoBoleto->isHidden());
         }},
        {"code's exit", [&] { form->MSK_CD->setText(u"12"_s); }, [&] { saiDoCodigo(*form); },
         [&] {
             carregado(u"ITAU"_s);
             EXPECT_EQ(form->CboStsBanco->currentIndex(), 1);
         }},
        {"row's double click", [&] { form->Limpar(); },
         [&] { emit form->MSHFlexGridRegistros->cellDoubleClicked(linhaDe(*form, u"0003"_s), 1); },
         [&] { carregado(u"BRADESCO"_s); }},
        {"Space on a row",
         [&] {
             form->Limpar();
             form->MSHFlexGridRegistros->setCurrentCell(linhaDe(*form, u"0012"_s), 1);
         },
         [&] {
             QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
             QApplication::sendEvent(form->MSHFlexGridRegistros, &espaco);
         },
         [&] { carregado(u"ITAU"_s); }},
        {"Limpar", [&] { executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 20, 'CAIXA')"_s}); },
         [&] { barra(*form, "Limpar"); },
         [&] {
             EXPECT_NE(linhaDe(*form, u"0020"_s), -1);
             EXPECT_EQ(form->EstadoTela, 1);
         }},
        {"save",
         [&] {
             digitaCodigo(*form, u"12"_s);
             form->TXT_DS->setText(u"Itaú Unibanco"_s);
         },
         [&] { barra(*form, "Acao_momento"); },
         [&] {
             EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_EMP = 1 AND CD_BANCO = 12"_s).toString(),
                       u"ITAÚ UNIBANCO"_s);
             EXPECT_EQ(form->EstadoTela, 1);
         },
         QStringList{salvar}},
        {"new record's save",
         [&] {
             form->Acao_momento();
             form->TXT_DS->setText(u"Safra"_s);
         },
         [&] { barra(*form, "Acao_momento"); },
         [&] {
             EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_EMP = 1 AND CD_BANCO = 21"_s).toString(),
                       u"SAFRA"_s);
             EXPECT_NE(linhaDe(*form, u"0021"_s), -1);
         },
         QStringList{salvar}},
        {"delete refused",
         [&] {
             // Bank 30 is inserted before the restart, so its presence in the grid shows the grid
             // was reloaded even though the deletion was refused.
             digitaCodigo(*form, u"3"_s);
             executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 30, 'INTER')"_s});
         },
         [&] {
             dialogos.Responde(respostas::Nao);
             barra(*form, "Excluir");
         },
         [&] {
             EXPECT_NE(linhaDe(*form, u"0030"_s), -1);
             EXPECT_EQ(conta(u"BC_BANCO"_s, u"CD_BANCO = 3"_s), 1);
             EXPECT_EQ(form->EstadoTela, 1);
         },
         QStringList{u"Confirma exclusão do banco?"_s}},
        {"delete", [&] { digitaCodigo(*form, u"3"_s); }, [&] { barra(*form, "Excluir"); },
         [&] {
             EXPECT_EQ(conta(u"BC_BANCO"_s, u"CD_BANCO = 3"_s), 0);
             EXPECT_EQ(linhaDe(*form, u"0003"_s), -1);
         },
         QStringList{u"Confirma exclusão do banco?"_s}},
        {"save checking the description",
         [&] {
             departamentos = abre(Departamentos);
             departamentos->Acao_momento();
             departamentos->TXT_DS->setText(u"Moda"_s);
         },
         [&] { barra(*departamentos, "Acao_momento"); },
         [&] {
             EXPECT_EQ(conta(u"EST_PROD_DEPARTAMENTO_ECOMMERCE"_s), 1);
             EXPECT_EQ(departamentos->EstadoTela, 2);
         },
         QStringList{u"Descrição já existente no cadastro de código: 4."_s}},
        {"mail's tick box",
         [&] {
             // User 7 belongs to group 12, so the tick reads the group's rights from the database
             // after the restart. Its confere puts user 1 back.
             EstadoDoCore().UsuarioAtual = 7;
             email = std::make_unique<GLB_EMAIL>();
             email->Carrega();
             email->LBL_FILIAL_ORIG->setText(u"3"_s);
             email->LBL_NR_CTR->setText(u"120"_s);
             email->show();
         },
         [&] { email->CHK_EMAIL->setChecked(true); },
         [&] {
             EXPECT_EQ(conta(u"GLB_EMAIL"_s, u"CD_CTR = 120 AND STS_MSG = 1"_s), 1);
             EXPECT_FALSE(email->isVisible());
             EstadoDoCore().UsuarioAtual = 1;
         }},
        {"sender's server",
         [&] {
             // A host of a single space makes the send fall back to the company's configured
             // server when the timer's turn runs. Stopping the timer keeps that turn for after the
             // restart.
             envio.EnviarEmail(u" "_s, {}, {}, u"loja@kadrel.com.br"_s, u"compras@kadrel.com.br"_s, u"Teste"_s,
                               u"Texto"_s, {});
             envio.Timer1->stop();
         },
         [&] { envio.Timer1_Timer(); },
         [&] {
             // The company's server was read: the test's one is no mail server.
             EXPECT_EQ(envio.ComponenteEmail->SMTPHost, u"127.0.0.1:1"_s);
             // The single box is the send's failure against port 1. No database error is shown
             // alongside it.
             ASSERT_EQ(textos().size(), 1);
             EXPECT_TRUE(textos()[0].startsWith(u"Falha no envio de email"_s)) << textos()[0].toStdString();
         },
         std::nullopt},
    };
    // The rows share one form, viewer and sender, so each row's state is the setting for the next
    // one. Their order matters.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        {
            // A command, so that a row before it that failed on the connection leaves none behind.
            const ComandoEmCurso comando;
            caso.prepara();
        }
        // The restart happens while the program's connection is still open, so the handler's first
        // statement meets a dropped connection.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        dialogos.Limpa();
        caso.faz();
        // No form may be shown, which includes any error dialog. The recorded box texts are
        // printed if one appears.
        EXPECT_EQ(dialogos.FormsMostrados().size(), 0) << textos().join(u" | "_s).toStdString();
        if (caso.caixas) {
            EXPECT_EQ(textos(), *caso.caixas) << textos().join(u" | "_s).toStdString();
        }
        caso.confere();
        // Every handler must leave no transaction open, whether it succeeded or failed.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// With the server stopped, a handler that reads or saves tells it once, in the
// user's words, whatever else it reads after; the form's own questions aside.
TEST_P(CadastroMotores, EveryHandlerWithTheServerStoppedTellsItOnce)
{
    // Without the variable that controls the server, it cannot be stopped.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 12, 'ITAU')"_s,
             u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'FLAG_IMPRIMIR_NF_BOLETO', '1')"_s,
             u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, STS_MSG) VALUES (1, 3, 120, 0)"_s,
             u"INSERT INTO GLB_GRP_USU VALUES (12, 'Gerência', 1, 0)"_s,
             u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (7, 'Carla')"_s,
             u"INSERT INTO GLB_USU_GRP VALUES (7, 12)"_s});
    conectaPeloIni();
    std::unique_ptr<GLB_COMUM> form = abre(Bancos);
    // A typed code and an edited description, so that saving and deleting have a record to act on.
    digitaCodigo(*form, u"12"_s);
    form->TXT_DS->setText(u"Itaú Unibanco"_s);
    auto email = std::make_unique<GLB_EMAIL>();
    email->Carrega();
    email->LBL_FILIAL_ORIG->setText(u"3"_s);
    email->LBL_NR_CTR->setText(u"120"_s);
    email->show();
    GLB_EMAIL_ENVIAR envio;
    // The sender is prepared with a blank host and its timer is stopped, so its turn only runs in
    // the last row.
    envio.EnviarEmail(u" "_s, {}, {}, u"loja@kadrel.com.br"_s, u"compras@kadrel.com.br"_s, u"Teste"_s, u"Texto"_s, {});
    envio.Timer1->stop();
    // The box ticked by the user, as the given user; left unticked for the next row.
    const auto marcaEmail = [&](int usuario) {
        EstadoDoCore().UsuarioAtual = usuario;
        email->CHK_EMAIL->setChecked(true);
        EstadoDoCore().UsuarioAtual = 1;
        // Signals are blocked so that unticking runs no handler, and therefore no second database
        // access, before the next row.
        const QSignalBlocker bloqueio(email->CHK_EMAIL);
        email->CHK_EMAIL->setChecked(false);
    };
    // Captures every error dialog raised while the server is stopped. It is cleared for each row.
    teste::ErrosCapturados erros;
    const struct {
        const char* nome;
        std::function<void()> faz;
        QStringList caixas; // the form's own boxes
    } casos[] = {
        {"register's open", [&] { abre(Bancos); }, {}},
        {"code's exit", [&] { saiDoCodigo(*form); }, {}},
        {"save",
         [&] {
             dialogos.Responde(respostas::Sim);
             barra(*form, "Acao_momento");
         },
         {u"Deseja salvar o registro atual?"_s}},
        {"delete",
         [&] {
             dialogos.Responde(respostas::Sim);
             barra(*form, "Excluir");
         },
         {u"Confirma exclusão do banco?"_s}},
        {"Limpar", [&] { barra(*form, "Limpar"); }, {}},
        // MASTER, the user the program runs as, whose right is read from no table; and a group's user.
        {"mail's tick box as MASTER", [&] { marcaEmail(1); }, {}},
        {"mail's tick box as a group's user", [&] { marcaEmail(7); }, {}},
        // The sender then tells that it has no server to send to.
        {"sender's server",
         [&] { envio.Timer1_Timer(); },
         {u"Falha no envio de email: \nServidor de email não informado."_s}},
    };
    {
        // The rows run only while parado exists. After the block, the connection is re-established
        // explicitly.
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        for (const auto& caso : casos) {
            SCOPED_TRACE(caso.nome);
            dialogos.Limpa();
            erros.clear();
            caso.faz();
            QStringList explicacoes;
            for (const TelaErro& t : erros)
                explicacoes << t.explicacao + u" ["_s + t.titulo + u": "_s + t.detalhes + u"]"_s;
            // Exactly one error per handler: reads made after the first failure must not report
            // again.
            ASSERT_EQ(erros.size(), 1) << explicacoes.join(u" | "_s).toStdString() << " / "
                                       << textos().join(u" | "_s).toStdString();
            // The error must use the user-facing wording for an unreachable database server,
            // whatever the handler was doing.
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            EXPECT_EQ(textos(), caso.caixas) << textos().join(u" | "_s).toStdString();
            EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
        }
    }
    // The server back: nothing was stored, and the viewer is still open.
    ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
    EXPECT_EQ(conta(u"BC_BANCO"_s, u"NM_BANCO = 'ITAU'"_s), 1);
    EXPECT_EQ(conta(u"GLB_EMAIL"_s, u"STS_MSG = 1"_s), 0);
    EXPECT_TRUE(email->isVisible());
}

} // namespace
