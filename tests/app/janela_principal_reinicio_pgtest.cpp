// The main window's menus and toolbar buttons on the PostgreSQL demo company,
// each right after a server restart: the form's load or member runs on the
// connection opened again, with no error dialog, and reads or saves what it
// should; with the server stopped, one message and nothing run.
#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"
#include "shell/estado.h"
#include "shell/execucao_form.h"
#include "shell/mdi_menu.h"
#include "suite_components/glb_comum.h"
#include "janela_demo_pg.h"
#include "support/erros_capturados.h"
#include "support/banco_teste.h"
#include "support/bloqueio_externo.h"
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

qint64 bancos(const QString& condicao)
{
    // The condition is appended after "AND" as raw SQL, so a caller that wants every bank of
    // company 1 passes "1 = 1".
    return ParaInteiro(BuscaValorCampo(u"BC_BANCO"_s, u"COUNT(*)"_s, u"CD_EMP = 1 AND "_s + condicao));
}

using teste::JanelaDemoPg;

// Opens the three forms, then runs each case in turn: prepare, restart the server under the open
// connection, press the button, and check for no error form, the exact message boxes, the saved or
// read result, and no open transaction. It then stops the server and checks that one clear is
// reported once.
TEST_F(JanelaDemoPg, EveryToolbarButtonThatReadsOrSavesRightAfterAServerRestartWorks)
{
    janela->findChild<QAction*>(u"Mnu_Confg"_s)->trigger();
    janela->findChild<QAction*>(u"MNU_CTB_MOV"_s)->trigger();
    // GLB_COMUM has no menu item here, so it is opened by the name the fixture registered.
    janela->mostraFormulario(u"GLB_COMUM"_s);
    auto* conf = qobject_cast<CTB_CONF*>(janela->formularioAberto(u"CTB_CONF"_s));
    auto* movimento = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAberto(u"CTB_EXP_LANCTO_CONT"_s));
    auto* cadastro = qobject_cast<GLB_COMUM*>(janela->formularioAberto(u"GLB_COMUM"_s));
    ASSERT_TRUE(conf && movimento && cadastro) << dialogos.Textos().join(u" | "_s).toStdString();
    // Opening the forms must not bring up any form, such as the error dialog.
    ASSERT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.FormsMostrados().join(u" | "_s).toStdString();

    const auto ativa = [&](QWidget* form) {
        // The form's parent is its MDI subwindow. Activating that subwindow is what makes the
        // toolbar act on this form.
        janela->areaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        ASSERT_EQ(janela->formularioAtivo(), form);
    };
    // The button as the user clicks it: only when the form's state enables it.
    const auto clica = [&](int posicao) {
        QAction* botao = janela->botaoToolbar1(posicao);
        // Asserting that the button is enabled keeps the test from pressing a button the user
        // could not press.
        ASSERT_TRUE(botao->isEnabled()) << posicao;
        botao->trigger();
    };
    // The save case creates this bank and the delete case removes it, so the order of the cases
    // matters.
    const auto novoBanco = u"NM_BANCO = 'BANCO NOVO'"_s;
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
        QStringList caixas;
    } casos[] = {
        {"register's clear",
         [&] {
             ativa(cadastro);
             // Including: the clear button is on.
             clica(1);
             // The grid is cut down to its header row, so the check shows that the clear reloaded
             // it. With three banks, for example, Rows() must return 4.
             cadastro->MSHFlexGridRegistros->SetRows(1);
         },
         [&] {
             dialogos.Responde(respostas::Sim);
             clica(3);
         },
         [&] {
             EXPECT_EQ(cadastro->EstadoTela, 1);
             EXPECT_EQ(cadastro->MSHFlexGridRegistros->Rows() - 1, bancos(u"1 = 1"_s));
         },
         {u"Deseja Cancelar a digitação atual?"_s}},
        {"register's save",
         [&] {
             ativa(cadastro);
             clica(1);
             cadastro->TXT_DS->setText(u"BANCO NOVO"_s);
         },
         [&] {
             dialogos.Responde(respostas::Sim);
             clica(1);
         },
         [&] { EXPECT_EQ(bancos(novoBanco), 1); },
         {u"Deseja salvar o registro atual?"_s}},
        {"register's delete",
         [&] {
             ativa(cadastro);
             // The bank made by the save case is looked up by name and loaded by its code, so the
             // delete acts on that bank.
             cadastro->MSK_CD->setText(BuscaValorCampo(u"BC_BANCO"_s, u"CD_BANCO"_s, novoBanco).toString());
             cadastro->BuscaCodigo();
         },
         [&] {
             dialogos.Responde(respostas::Sim);
             clica(5);
         },
         [&] { EXPECT_EQ(bancos(novoBanco), 0); },
         {u"Confirma exclusão do banco?"_s}},
        {"register's search",
         [&] { ativa(cadastro); },
         [&] { clica(7); },
         [] {},
         {u"O Formulário Cadastro Bancos, já possui pesquisa interna na parte inferior do formulário, para alteração"
          u" clique duplo na linha correspondente a qual deseja alterar."_s}},
        {"configuration's clear",
         [&] {
             // The toolbar as the register left it, including: the
             // configuration does not set it.
             ativa(cadastro);
             clica(1);
             ativa(conf);
             // The combo is emptied so that a filled combo afterwards proves the clear read the
             // branches again.
             conf->CBO_FILIAL->clear();
         },
         [&] {
             dialogos.Responde(respostas::Sim);
             clica(3);
         },
         [&] { EXPECT_GT(conf->CBO_FILIAL->ListCount(), 0); },
         {u"Deseja Cancelar a digitação atual?"_s}},
        {"accounting movement's clear",
         [&] {
             // As a generation leaves it: the clear button on.
             movimento->EstadoTela = 6;
             ativa(movimento);
             movimento->CHK_CNT_REDUZIDA->setChecked(true);
             // The list is emptied for the same reason: only a fresh read can refill it.
             movimento->LstMovimento->Clear();
         },
         [&] {
             dialogos.Responde(respostas::Sim);
             clica(3);
         },
         [&] {
             // The setting read back.
             EXPECT_TRUE(movimento->CHK_CNT_REDUZIDA->isChecked());
             EXPECT_GT(movimento->LstMovimento->ListCount(), 0);
         },
         {u"Deseja Cancelar a digitação atual?"_s}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // The restart falls between the preparation and the button, so the button's first
        // statement runs on a connection whose server session is gone.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        // The boxes from the preparation are cleared, leaving only those the button itself shows.
        dialogos.Limpa();
        caso.faz();
        EXPECT_EQ(dialogos.FormsMostrados().size(), 0) << dialogos.Textos().join(u" | "_s).toStdString();
        // The list must match exactly, so any connection message beyond the confirmation fails the
        // case.
        EXPECT_EQ(dialogos.Textos(), caso.caixas);
        caso.confere();
        // After the reconnection, no transaction may be left open by the action.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }

    // The server stopped: a clear that reads several times is told once, in
    // the user's words.
    teste::ErrosCapturados erros;
    {
        // The server stays down until this block ends.
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        for (QWidget* form : std::initializer_list<QWidget*>{cadastro, conf}) {
            SCOPED_TRACE(form->objectName().toStdString());
            ativa(cadastro);
            // Each round first includes in the register to turn the clear button on, then moves to
            // the form under test.
            clica(1);
            ativa(form);
            dialogos.Limpa();
            erros.clear();
            dialogos.Responde(respostas::Sim);
            clica(3);
            // A clear that reads several times must still produce exactly one captured error.
            ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            EXPECT_EQ(erros[0].titulo, u"Erro banco de dados"_s);
            EXPECT_EQ(dialogos.Textos(), QStringList{u"Deseja Cancelar a digitação atual?"_s});
        }
    }
}

// Each menu item makes its form right after a restart: the form's load reads
// on the connection opened again. With the server stopped: one message, and
// no form made.
TEST_F(JanelaDemoPg, EveryMenuItemMakesItsFormRightAfterAServerRestart)
{
    const auto abre = [&](const char* acao) { janela->findChild<QAction*>(QString::fromUtf8(acao))->trigger(); };
    const struct {
        const char* acao;
        const char* form;
    } itens[] = {{"MNU_CTB_MOV", "CTB_EXP_LANCTO_CONT"},
                 {"Mnu_Confg", "CTB_CONF"},
                 {"MNU_CTB_MOV_FISCAL", "GLB_GERA_ARQ"}};
    for (const auto& item : itens) {
        SCOPED_TRACE(item.acao);
        // Each item gets its own restart, so the form's load is the first use of the reopened
        // connection.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        dialogos.Limpa();
        abre(item.acao);
        EXPECT_EQ(dialogos.FormsMostrados().size(), 0) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_EQ(dialogos.Textos(), QStringList());
        ASSERT_NE(janela->formularioAberto(QString::fromUtf8(item.form)), nullptr);
    }
    auto* conf = qobject_cast<CTB_CONF*>(janela->formularioAberto(u"CTB_CONF"_s));
    ASSERT_TRUE(conf);
    // A filled branch combo proves the configuration's load really read from the database.
    EXPECT_GT(conf->CBO_FILIAL->ListCount(), 0);

    FechaForm(*janela->formularioAberto(u"GLB_GERA_ARQ"_s));
    // Closing only schedules the deletion. Flushing DeferredDelete removes the form now, so the
    // next menu click must make a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(janela->formularioAberto(u"GLB_GERA_ARQ"_s), nullptr);
    // The capture is created before the server stops, so the error from the menu click is
    // recorded.
    teste::ErrosCapturados erros;
    {
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        dialogos.Limpa();
        abre("MNU_CTB_MOV_FISCAL");
        ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
            << erros[0].explicacao.toStdString();
        EXPECT_EQ(dialogos.Textos(), QStringList());
        EXPECT_EQ(janela->formularioAberto(u"GLB_GERA_ARQ"_s), nullptr);
        // A form already made is shown: it needs no server.
        abre("Mnu_Confg");
        // The count rises to two, yet the configuration form made earlier still becomes the active
        // form.
        EXPECT_EQ(erros.size(), 2);
        EXPECT_EQ(janela->formularioAtivo(), conf);
    }
    // The server back: the menu makes it.
    erros.clear();
    abre("MNU_CTB_MOV_FISCAL");
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_NE(janela->formularioAberto(u"GLB_GERA_ARQ"_s), nullptr);
}

} // namespace
