// Every handler of the fiscal form and of its accumulators that reads or
// saves works at the first try right after a server restart.
#include "sessao_fiscal.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"
#include "support/menu_contexto_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::SessaoFiscal;

namespace {

// Collects column c of every grid row after row 0, top to bottom; a grid holding only row 0 gives
// an empty list.
QStringList coluna(GradeFlex* g, int c)
{
    QStringList t;
    for (int l = 1; l < g->Rows(); ++l)
        t << g->TextMatrix(l, c);
    return t;
}

// The server restarted before each handler (a tab, an option, a box's exit,
// a row's click, a button, the grid's context menu): no error dialog, and its
// rows shown, saved or deleted.
TEST_P(SessaoFiscal, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    // Skipped when KADREL_PG_CTL is unset, since each case restarts the server.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    // Natures 1 and 3 are exits (TP_TRANSA 1) and 2 an entry; accumulator 12 links 1 and 2, and 20
    // has a NULL REDUCAO_SEM_MOV.
    executa({u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
             " (2, '1.102', 'COMPRA', 0), (3, '5.405', 'VENDA ST', 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
             " VALUES (12, 'VENDAS E COMPRAS', 0, 0, 0), (20, 'CANCELAMENTOS', NULL, 0, 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (12, 1), (12, 2)"_s});
    conectaPeloIni();
    GLB_GERA_ARQ& f = *form;
    // The generated file goes to the temporary drive, where the "Gerar" case counts exactly one
    // file.
    f.TXT_CAM->setText(pastas.unidadeC());
    // Widgets are looked up by object name; the ASSERT below stops the test if any is missing.
    auto* codigo = f.findChild<QLineEdit*>(u"MSK_ACUM_CFOP"_s);
    auto* descricao = f.findChild<QLineEdit*>(u"TXT_DS_ACUM_CFOP"_s);
    auto* saida = f.findChild<QRadioButton*>(u"OPT_SAI"_s);
    auto* entrada = f.findChild<QRadioButton*>(u"OPT_ENT"_s);
    auto* todas = f.findChild<QCheckBox*>(u"CHK_NATU_OPERA"_s);
    auto* naturezas = f.findChild<ListaItens*>(u"LST_NT_OP"_s);
    auto* acumuladores = f.findChild<GradeFlex*>(u"FlexAcumuladoresCfop"_s);
    auto* vinculos = f.findChild<GradeFlex*>(u"FlexNaturezas"_s);
    auto* gravaAcum = f.findChild<QPushButton*>(u"CMD_GRAVA_ACUM"_s);
    auto* gravaVinc = f.findChild<QPushButton*>(u"CMD_GRAVA_VINC"_s);
    ASSERT_TRUE(codigo && descricao && saida && entrada && todas && naturezas && acumuladores && vinculos && gravaAcum
                && gravaVinc);
    // Grid row of accumulator code cd, or -1 when absent; codes are matched as shown, zero-padded
    // to five digits (12 is "00012").
    const auto linhaDe = [&](const QString& cd) {
        for (int l = 1; l < acumuladores->Rows(); ++l)
            if (acumuladores->TextMatrix(l, 0) == cd)
                return l;
        return -1;
    };
    // prepara runs before the restart, faz right after it, and confere checks the result; the
    // cases share one form and database, so their order matters: later cases find accumulator 7
    // saved earlier, and the last finds 12 already deleted.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
    } casos[] = {
        {"accumulators tab", [&] { f.SSTab2->SetTab(0); }, [&] { f.SSTab2->SetTab(1); },
         [&] {
             // Both seeded accumulators, listed in code order.
             EXPECT_EQ(coluna(acumuladores, 0), (QStringList{u"00012"_s, u"00020"_s}));
         }},
        {"entry option", [&] { saida->setChecked(true); }, [&] { entrada->setChecked(true); },
         [&] { EXPECT_EQ(naturezas->ListCount(), 1); }},
        {"all natures", [] {}, [&] { todas->setChecked(true); },
         [&] { EXPECT_EQ(coluna(vinculos, 1), QStringList{u"1.102 - COMPRA"_s}); }},
        {"accumulator's row",
         [&] {
             // Clearing the list and disabling the links button first means confere can only pass
             // if the row click filled and enabled them again.
             todas->setChecked(false);
             saida->setChecked(true);
             naturezas->Clear();
             gravaVinc->setEnabled(false);
         },
         [&] { emit acumuladores->cellClicked(linhaDe(u"00012"_s), 1); },
         [&] {
             // Found: its links may be saved.
             EXPECT_TRUE(gravaVinc->isEnabled());
             // The two exit natures seeded, 1 and 3.
             EXPECT_EQ(naturezas->ListCount(), 2);
         }},
        {"code's exit", [&] { codigo->setText(u"20"_s); },
         [&] {
             // The FocusOut event is sent straight to the box, so its exit handler runs without
             // moving real focus; it looks up accumulator 20.
             QFocusEvent saiu(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(codigo, &saiu);
         },
         [&] { EXPECT_EQ(descricao->text(), u"CANCELAMENTOS"_s); }},
        {"accumulator's save",
         [&] {
             // Code 7 is new, and the lowercase description is checked below in upper case.
             codigo->setText(u"7"_s);
             descricao->setText(u"novo"_s);
         },
         [&] { gravaAcum->click(); },
         [&] {
             // Saved once, with the description stored as "NOVO".
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s, u"CD_ACUMULADOR = 7 AND DS_ACUMULADOR = 'NOVO'"_s), 1);
             EXPECT_NE(linhaDe(u"00007"_s), -1);
         }},
        {"links' save",
         [&] {
             // Leaving the code box loads accumulator 12; item 1 of the exit list is nature 3, so
             // the save must add the link (12, 3).
             codigo->setText(u"12"_s);
             QFocusEvent saiu(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(codigo, &saiu);
             naturezas->SetSelected(1, true);
         },
         [&] { gravaVinc->click(); },
         [&] {
             // Success is shown as a message text, not a form, so the no-forms check in the loop
             // still holds.
             EXPECT_TRUE(dialogos.Textos().contains(u"Vínculo gravado com sucesso."_s));
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s, u"CD_ACUMULADOR = 12 AND CD_NT_OP = 3"_s), 1);
         }},
        {"Gerar", [] {},
         [&] {
             // Answers yes to the confirmation that generation asks before writing.
             dialogos.Responde(respostas::Sim);
             f.CMD_GERA->click();
         },
         [&] {
             EXPECT_TRUE(f.ArquivoGerado);
             // Exactly one file written to the drive set above.
             EXPECT_EQ(QDir(pastas.unidadeC()).entryList(QDir::Files).size(), 1);
         }},
        {"accumulator's delete in the menu", [] {},
         [&] {
             // The menu helper picks the named item once the right-click opens the menu; Escolheu
             // confirms that item was offered.
             const teste::EscolhaNoMenu menu(u"Excluir acumulador"_s);
             dialogos.Responde(respostas::Sim);
             teste::ClicaComDireito(*acumuladores, linhaDe(u"00012"_s), 1);
             EXPECT_TRUE(menu.Escolheu());
         },
         [&] {
             // Only the confirmation question appears, with no error text after it.
             EXPECT_EQ(dialogos.Textos(), QStringList{u"Deseja excluir este acumulador ?"_s});
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s, u"CD_ACUMULADOR = 12"_s), 0);
             // Deleting an accumulator also removes its links.
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s, u"CD_ACUMULADOR = 12"_s), 0);
             // Accumulator 7, saved in an earlier case, stays beside 20.
             EXPECT_EQ(coluna(acumuladores, 0), (QStringList{u"00007"_s, u"00020"_s}));
         }},
        {"all accumulators' delete in the menu", [] {},
         [&] {
             const teste::EscolhaNoMenu menu(u"Excluir todos os acumuladores"_s);
             dialogos.Responde(respostas::Sim);
             // Any row works for the delete-all item; the row of 20 is used.
             teste::ClicaComDireito(*acumuladores, linhaDe(u"00020"_s), 0);
             EXPECT_TRUE(menu.Escolheu());
         },
         [&] {
             EXPECT_EQ(dialogos.Textos(), QStringList{u"Deseja excluir todos os acumuladores ?"_s});
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s), 0);
             EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s), 0);
             EXPECT_EQ(linhaDe(u"00007"_s), -1);
             EXPECT_EQ(linhaDe(u"00020"_s), -1);
         }},
    };
    // Each case restarts the server while the connection is open, so the handler's first query
    // meets a dropped connection.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        dialogos.Limpa();
        caso.faz();
        // On failure, the texts of the dialogs shown are printed to explain which error appeared.
        EXPECT_EQ(dialogos.FormsMostrados().size(), 0) << dialogos.Textos().join(u" | "_s).toStdString();
        caso.confere();
        // The handler must leave no transaction open after its retry.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server stopped: a delete chosen in the accumulators' menu, or a save of
// links, is told once that the server does not answer, and nothing changes.
TEST_P(SessaoFiscal, AccumulatorsChangesWithTheServerStoppedAreToldOnce)
{
    // Needs KADREL_PG_CTL to stop the server.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    // Accumulator 12 starts with a single link to nature 1, which the checks after each case
    // expect to find unchanged.
    executa({u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
             " (3, '5.405', 'VENDA ST', 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
             " VALUES (12, 'VENDAS E COMPRAS', 0, 0, 0), (20, 'CANCELAMENTOS', NULL, 0, 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (12, 1)"_s});
    conectaPeloIni();
    GLB_GERA_ARQ& f = *form;
    auto* acumuladores = f.findChild<GradeFlex*>(u"FlexAcumuladoresCfop"_s);
    auto* codigo = f.findChild<QLineEdit*>(u"MSK_ACUM_CFOP"_s);
    auto* naturezas = f.findChild<ListaItens*>(u"LST_NT_OP"_s);
    auto* gravaVinc = f.findChild<QPushButton*>(u"CMD_GRAVA_VINC"_s);
    ASSERT_TRUE(acumuladores && codigo && naturezas && gravaVinc);
    // Switching to tab 1 loads the accumulators' grid.
    f.SSTab2->SetTab(1);
    ASSERT_EQ(coluna(acumuladores, 0), (QStringList{u"00012"_s, u"00020"_s}));
    // Collects the errors reported; each case must produce exactly one, not one per failed query.
    teste::ErrosCapturados erros;
    // Answers yes, arms the menu choice and right-clicks row 1 (accumulator 12), with the choice
    // kept until the click returns.
    const auto menu = [&](const QString& item) {
        dialogos.Responde(respostas::Sim);
        const teste::EscolhaNoMenu escolha(item);
        teste::ClicaComDireito(*acumuladores, 1, 1);
    };
    const struct {
        const char* nome;
        std::function<void()> prepara, faz;
        // The questions expected before the failure; the links' save asks none, so its list is
        // empty.
        QStringList caixas;
    } casos[] = {
        {"accumulator's delete in the menu",
         [] {},
         [&] { menu(u"Excluir acumulador"_s); },
         {u"Deseja excluir este acumulador ?"_s}},
        {"all accumulators' delete in the menu",
         [] {},
         [&] { menu(u"Excluir todos os acumuladores"_s); },
         {u"Deseja excluir todos os acumuladores ?"_s}},
        {"links' save",
         [&] {
             codigo->setText(u"12"_s);
             QFocusEvent saiu(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(codigo, &saiu);
             naturezas->SetSelected(1, true);
             // The button is enabled only if the code box's exit found accumulator 12 while the
             // server was up.
             ASSERT_TRUE(gravaVinc->isEnabled());
         },
         [&] { gravaVinc->click(); },
         {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Reconnects before each case, since the previous one left the connection broken.
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        caso.prepara();
        erros.clear();
        {
            // The server stays stopped only within this block; the test reconnects after it.
            teste::ServidorParado parado;
            ASSERT_TRUE(parado.disponivel());
            dialogos.Limpa();
            caso.faz();
            // One error dialog for the whole action, whatever number of statements failed.
            ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            // The question alone, if any.
            EXPECT_EQ(dialogos.Textos(), caso.caixas);
            // The grid keeps both accumulators.
            EXPECT_EQ(coluna(acumuladores, 0), (QStringList{u"00012"_s, u"00020"_s}));
        }
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        // After reconnecting, the database shows nothing changed: two accumulators and the single
        // link (12, 1).
        EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s), 2);
        EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s, u"CD_ACUMULADOR = 12 AND CD_NT_OP = 1"_s), 1);
        EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s), 1);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

} // namespace
