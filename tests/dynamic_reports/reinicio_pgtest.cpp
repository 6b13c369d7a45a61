// Every handler of the dynamic-report viewer that reads or saves works at the
// first try right after a server restart.
#include "visor_motores.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/cubo/cubo.h"
#include "platform/dialogos.h"
#include "platform/widgets/grade_flex.h"
#include "shell/erro_sistema.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"
#include "support/menu_contexto_teste.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <functional>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::VisorMotores;

namespace {

// The server restarted before each handler (a tool-bar button, the list's
// double-click, its context menu): no error dialog, and the scenario listed,
// loaded, saved or deleted.
TEST_P(VisorMotores, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    // The test restarts and stops the PostgreSQL server, so it is skipped unless KADREL_PG_CTL is
    // set.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    const QString tela = u"PDV_RESUMO_FILIAL"_s;
    std::string emLinhas;
    QByteArray layout;
    {
        // A separate viewer, destroyed at the end of the block, gives the grid expected with
        // Produto on the rows and the layout bytes stored as the scenario EM LINHAS.
        auto outra = abre();
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = grade(*outra);
        layout = outra->ContourCubeX1->cubo().BytesLayout();
    }
    conectaPeloIni();
    // The viewer under test is opened only after conectaPeloIni, so its handlers use that
    // connection.
    auto janela = abre();
    GradeFlex& lista = *janela->Grid_Cenarios;
    // Scans the list below its fixed rows for a first cell equal to the name; -1 means absent,
    // which the delete case checks.
    const auto linhaDe = [&](const QString& nome) {
        for (int l = lista.FixedRows(); l < lista.Rows(); ++l)
            if (lista.TextMatrix(l, 0) == nome)
                return l;
        return -1;
    };
    // Counts the scenario table's rows with this name.
    const auto cenarios = [&](const QString& nome) {
        return conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"NM_CENARIO = '"_s + nome + u"'"_s);
    };
    // The cases run in order and build on each other: the save creates NOVO, the list then shows
    // NOVO and EM LINHAS, and the delete removes NOVO. prepara runs before the restart, so only
    // faz is the first call after it.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
    } casos[] = {
        {"scenario's save", [] {},
         [&] {
             // The box gets "novo", and the check counts "NOVO", so the stored name is expected in
             // upper case.
             dialogos.RespondeModal(u"InputBox"_s, u"novo"_s);
             clica(*janela, u"cmd_salva_cenario"_s);
         },
         [&] { EXPECT_EQ(cenarios(u"NOVO"_s), 1); }},
        {"scenarios' list", [&] { gravaCenario(tela, u"EM LINHAS"_s, 2, layout); },
         [&] { clica(*janela, u"cmd_abre_cenario"_s); }, [&] { EXPECT_EQ(linhasCenarios(*janela).size(), 2); }},
        {"scenario's load", [&] { lista.setCurrentCell(linhaDe(u"EM LINHAS"_s), 0); },
         [&] { emit lista.cellDoubleClicked(linhaDe(u"EM LINHAS"_s), 0); },
         [&] {
             EXPECT_EQ(janela->CenarioAtual, u"EM LINHAS"_s);
             EXPECT_EQ(grade(*janela), emLinhas);
         }},
        {"scenario's delete in the menu", [&] { clica(*janela, u"cmd_abre_cenario"_s); },
         [&] {
             // The menu item with this text is chosen when the right-click shows the menu;
             // Escolheu tells whether it was found.
             const teste::EscolhaNoMenu menu(u"Apagar cenário: NOVO"_s);
             teste::ClicaComDireito(lista, linhaDe(u"NOVO"_s), 0);
             EXPECT_TRUE(menu.Escolheu());
         },
         [&] {
             EXPECT_EQ(cenarios(u"NOVO"_s), 0);
             EXPECT_EQ(linhaDe(u"NOVO"_s), -1);
             EXPECT_NE(linhaDe(u"EM LINHAS"_s), -1);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // Restarts the server while the connection stays open; a failed restart stops the loop.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        // Clears what the prepara step showed, so only the handler's dialogs are checked.
        dialogos.Limpa();
        caso.faz();
        // The name's box aside, no form: no error dialog.
        EXPECT_EQ(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s), 0) << textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" | "_s).toStdString();
        caso.confere();
        // Level 0 means the handler left no transaction open after the restart.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server stopped: each scenario command is told once that the server
// does not answer, and the list and the table stay as they were.
TEST_P(VisorMotores, ScenarioCommandsWithTheServerStoppedAreToldOnce)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    QByteArray layout;
    {
        auto outra = abre();
        layout = outra->ContourCubeX1->cubo().BytesLayout();
    }
    // Scenario MEU of user 1 is stored before the viewer opens, so every case starts with one row
    // in the list.
    gravaCenario(u"PDV_RESUMO_FILIAL"_s, u"MEU"_s, 1, layout);
    conectaPeloIni();
    auto janela = abre();
    GradeFlex& lista = *janela->Grid_Cenarios;
    // Collects the errors the handlers report; it is cleared before each case.
    teste::ErrosCapturados erros;
    const struct {
        const char* nome;
        std::function<void()> faz;
    } casos[] = {
        {"scenarios' list", [&] { clica(*janela, u"cmd_abre_cenario"_s); }},
        {"scenario's delete in the menu",
         [&] {
             const teste::EscolhaNoMenu menu(u"Apagar cenário: MEU"_s);
             teste::ClicaComDireito(lista, 1, 0);
         }},
        {"scenario's load", [&] { emit lista.cellDoubleClicked(1, 0); }},
        {"scenario's save",
         [&] {
             dialogos.RespondeModal(u"InputBox"_s, u"novo"_s);
             clica(*janela, u"cmd_salva_cenario"_s);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Reconnects first because the previous case ended with the server stopped, then lists the
        // scenarios while the server still answers.
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        clica(*janela, u"cmd_abre_cenario"_s);
        ASSERT_EQ(linhasCenarios(*janela).size(), 1);
        erros.clear();
        {
            // Stops the server for this scope; disponivel is false when it could not be stopped.
            teste::ServidorParado parado;
            ASSERT_TRUE(parado.disponivel());
            dialogos.Limpa();
            caso.faz();
            // Each command must report exactly one error: a second report would mean the failure
            // was shown twice.
            ASSERT_EQ(erros.size(), 1) << textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            EXPECT_TRUE(textos().isEmpty()) << textos().join(u" | "_s).toStdString();
            // The window stays enabled and the list keeps its one row MEU after the failure.
            EXPECT_TRUE(janela->isEnabled());
            EXPECT_EQ(linhasCenarios(*janela).size(), 1);
            EXPECT_TRUE(linhasCenarios(*janela).value(0).startsWith(u"MEU|"_s));
        }
        // With the scope ended, reconnects and checks the table still holds the single row, so
        // neither the delete nor the save reached it.
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s), 1);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

} // namespace
