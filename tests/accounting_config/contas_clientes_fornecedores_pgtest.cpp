// The supplier and card-administrator grid saves end to end on PostgreSQL,
// and a grid save that fails halfway rolled back.
#include "contas_fixture.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "shell/erro_sistema.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QPushButton>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContas;

namespace {

// The accounts fixture run against PostgreSQL.
class ContasPg : public TesteContas {};

TEST_P(ContasPg, SupplierGridSaveEndToEnd)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    // Supplier kinds 1 and 3 list suppliers 11, 12 and 14, shown as six-digit codes.
    marcaTipos(f, {1, 3});
    f.CMD_ListaForn->click();
    EXPECT_EQ(coluna(f.VetorFornecedores, 1), (QStringList{u"000011"_s, u"000012"_s, u"000014"_s}));
    f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
    f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
    f.CMD_FornAplicar->click();
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
    // The code is stored in capitals, "2.1.aa" becoming "2.1.AA", for all three suppliers, and the
    // table holds no other row.
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_CTB_CNT = '2.1.AA' AND CD_CTB_CNT_RED = 2100 AND TP_CNT_CTB = 0"_s), 3);
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

// Row 1 gets a new value while row 2 gets "12ab" where a number is read, so the save fails partway
// and shows the system error form.
TEST_P(ContasPg, FailedGridSaveRollsBack)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaCartao);
    f.VetorAdmCartao.SetValue(1, 4, u"NOVA"_s);
    f.VetorAdmCartao.SetValue(2, 3, u"12ab"_s);
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    // Nothing is stored for client 6, and the table keeps 3 rows: the part saved before the
    // failure is undone as well.
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 6"_s), 0);
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

// The server restarted before a listing and before a save: each works at
// the first try, with no dialog but the save's own messages.
TEST_P(ContasPg, AListingAndASaveRightAfterAServerRestartWork)
{
    // The server restart needs the control script's variable; without it the test is skipped.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    marcaTipos(f, {1, 3});
    const struct {
        const char* nome;
        std::function<void()> faz;
        std::function<void()> confere;
    } casos[] = {
        {"listing", [&] { f.CMD_ListaForn->click(); },
         [&] {
             EXPECT_EQ(coluna(f.VetorFornecedores, 1), (QStringList{u"000011"_s, u"000012"_s, u"000014"_s}));
             EXPECT_TRUE(dialogos.Caixas().isEmpty());
         }},
        {"save",
         [&] {
             f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
             f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
             f.CMD_FornAplicar->click();
             dialogos.Responde(respostas::Sim);
             f.GravaAbaAtual();
         },
         [&] {
             ASSERT_FALSE(dialogos.Caixas().isEmpty());
             EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
             EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_CTB_CNT = '2.1.AA' AND CD_CTB_CNT_RED = 2100"_s), 3);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Restarted before each action, so the action is the first use of the connection
        // afterwards.
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.faz();
        // No form at all: the action got through at its first try, with no error shown.
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        caso.confere();
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server restarted before each listing of the form: the first one shows
// its rows, with no dialog.
TEST_P(ContasPg, EveryListingRightAfterAServerRestartShowsItsRows)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    // One row to list for each button: agreement 7 of kind 0, PBM 8, bank account 3 tied to group
    // 1, and donation entity 4.
    executa(
        {u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV) VALUES (1, 7, 'CONV', 0), (1, 8, 'PBM', 2)"_s,
         u"INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, DS_CNT, NR_CNT, STS_CNT) VALUES (1, 3, 'BANCO', '123', 0)"_s,
         u"INSERT INTO BC_CONTAS_PRC_GRP_ECON (CD_EMP, CD_CNT, CD_GRP_ECON) VALUES (1, 3, 1)"_s,
         u"INSERT INTO EST_ENTID_DOACAO (CD_EMP, CD_ENTID, NM_ENTID) VALUES (1, 4, 'CRECHE')"_s});
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    const struct {
        const char* nome;
        QPushButton* botao;
        const VetorGrade& vetor;
        int primeiro;
    } casos[] = {
        {"agreements", f.CMD_LISTAR_CONV, f.VetorConvenios, 7},
        {"PBM", f.CMD_LISTA_CONV_PBM, f.VetorConveniosPbm, 8},
        {"bank accounts", f.CMD_LISTAR_BANCOS, f.VetorContasBancarias, 3},
        {"donations", f.CmdListarDoacao, f.VetorEntidadesDoacao, 4},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.botao->click();
        // The codes are shown with leading zeros.
        QList<int> codigos;
        for (const QString& c : coluna(caso.vetor, 1))
            codigos << c.toInt();
        // Exactly the seeded row, once.
        EXPECT_EQ(codigos, QList<int>{caso.primeiro});
        EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    }
}

// The server restarted before each handler of the form that reads or saves
// (a tab, a tree, a box's exit, a panel's save): each works at the first try,
// with no dialog but its own messages.
TEST_P(ContasPg, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    executa(
        {u"INSERT INTO PRC_FILIAL_GLB_DESP_REC_PARAM (CD_EMP, CD_FILIAL, CD_DESP_REC, TP_LANC) VALUES (1, 1, 101, 0)"_s,
         u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, CD_USU_FECHAMENTO)"
         " VALUES (1, 1, '2024-03-05', 'N', 1)"_s,
         u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, DS_CENTRO_CTB, CNT_LANCTO)"
         " VALUES (1, 4, 44, 'CENTRO REDUZIDO', 1)"_s});
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    // Sends the focus-out event straight to the box, so its exit handler runs without focus having
    // to move.
    const auto sai = [](QWidget* caixa) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(caixa, &saida);
    };
    // The search waits for the user: the server restarts meanwhile.
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome == u"GLB_PESQUISA"_s) {
            ASSERT_TRUE(teste::ReiniciaPostgreSql());
        }
    });
    // Each case is set up, the server is restarted, then the handler under test runs and its
    // result is checked.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz;
        std::function<void()> confere;
    } casos[] = {
        {"cash accounts tab", [&] { f.SSTab1->SetTab(CTB_CONF::AbaDoacao); },
         [&] { f.SSTab1->SetTab(CTB_CONF::AbaContasCaixa); },
         [&] { EXPECT_EQ(f.MSHCNTPARAM->TextMatrix(1, 0), u"001"_s); }},
        {"cash account's exit",
         [&] {
             f.TXT_CD_CNT->setText(u"101"_s);
             f.LBL_CNT_HIST->clear();
         },
         [&] { sai(f.TXT_CD_CNT); }, [&] { EXPECT_EQ(f.LBL_CNT_HIST->text(), u"3.1.01 - CUSTO"_s); }},
        {"supplier's exit",
         [&] {
             f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
             f.TXT_CD_FORN->setText(u"11"_s);
         },
         [&] { sai(f.TXT_CD_FORN); }, [&] { EXPECT_EQ(f.LBL_NOME_FORN->text(), u"ALFA LTDA"_s); }},
        {"lock tree's branch",
         [&] {
             f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
             f.CboTipoBlqConta->setCurrentIndex(0);
             f.MSK_DT_INI->SetText(u"01/03/2024"_s);
             f.MSK_DT_FIM->SetText(u"31/03/2024"_s);
             // The tree is built for the group before the group is chosen in the list.
             f.MontaArvoreBloqueios(u"GRUPO"_s);
             f.LST_GRP_ECO->SetListIndex(0);
         },
         [&] {
             // The day of the seeded lock; its first child is branch 1.
             QTreeWidgetItem* dia = f.trvParametroCont->topLevelItem(0)->child(0);
             emit f.trvParametroCont->itemClicked(dia->child(0), 0);
         },
         [&] { EXPECT_EQ(f.flxDatasBloqueio->TextMatrix(1, 2), u"Sim"_s); }},
        {"cost centre's exit",
         [&] {
             f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
             f.TXT_CdCentroCusto->setText(u"44"_s);
             f.TXT_DsCentroCusto->clear();
         },
         [&] { sai(f.TXT_CdCentroCusto); }, [&] { EXPECT_EQ(f.TXT_DsCentroCusto->text(), u"CENTRO REDUZIDO"_s); }},
        {"cost centre's search",
         [&] {
             f.TXT_CdCentroCusto->clear();
             f.TXT_DsCentroCusto->clear();
         },
         [&] {
             // The cost centre 4 picked.
             dialogos.RespondeModal(u"GLB_PESQUISA"_s, 4);
             f.CmdPesqCentroCusto1->click();
         },
         [&] {
             EXPECT_EQ(f.TXT_CdCentroCusto->text(), u"44"_s);
             EXPECT_EQ(f.TXT_DsCentroCusto->text(), u"CENTRO REDUZIDO"_s);
         }},
        {"lock panel's save",
         [&] {
             f.Cmd_Eft_Bloq->click();
             f.CboTipoBloqueio->setCurrentIndex(0);
             f.LST_GRP_ECO_BLQ->SetSelected(0, true);
             f.LST_GRP_ECO_BLQ->SetListIndex(0);
             emit f.LST_GRP_ECO_BLQ->Click();
             for (int i = 0; i < f.LST_FILIAIS_BLOQ->ListCount(); ++i)
                 f.LST_FILIAIS_BLOQ->SetSelected(i, f.LST_FILIAIS_BLOQ->ItemData(i) == 2);
             f.MSK_DATA_BLOQ_INI->SetText(u"06/03/2024"_s);
             f.MSK_DATA_BLOQ_FIM->SetText(u"06/03/2024"_s);
         },
         [&] { f.CMD_EFETUAR_BLOQUEIO->click(); },
         [&] {
             EXPECT_TRUE(dialogos.Textos().contains(u"Bloqueio efetuado com sucesso !"_s));
             EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"CD_FILIAL = 2 AND LIBERADO = 'N'"_s), 1);
         }},
        {"lock panel's group",
         [&] {
             f.Cmd_Eft_Bloq->click();
             // The branch list is emptied so the count of 3 can only come from the Click handler
             // after the restart.
             f.LST_FILIAIS_BLOQ->Clear();
             f.LST_GRP_ECO_BLQ->SetSelected(0, true);
             f.LST_GRP_ECO_BLQ->SetListIndex(0);
         },
         [&] { emit f.LST_GRP_ECO_BLQ->Click(); }, [&] { EXPECT_EQ(f.LST_FILIAIS_BLOQ->ListCount(), 3); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // The restart comes after prepara, so only the handler under test meets the restarted
        // server.
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.faz();
        // No form but the search the handler shows.
        QStringList forms = dialogos.FormsMostrados();
        forms.removeAll(u"GLB_PESQUISA"_s);
        EXPECT_TRUE(forms.isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        caso.confere();
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server stopped under a save of the form and of the lock panel: one
// dialog, in the user's words, under the program's title; nothing else.
TEST_P(ContasPg, ASaveWithTheServerStoppedIsToldOnce)
{
    // Skipped without the control script's variable, since the server is stopped.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    marcaTipos(f, {1, 3});
    f.CMD_ListaForn->click();
    f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
    f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
    f.CMD_FornAplicar->click();
    // Collects every error screen shown while it exists.
    teste::ErrosCapturados erros;
    {
        // Stops the server for this block; the block's end brings the server back.
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        f.GravaAbaAtual();
        // One error screen for the whole save.
        ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
            << erros[0].explicacao.toStdString();
        EXPECT_EQ(erros[0].titulo, u"Erro banco de dados"_s);
        // The question alone.
        EXPECT_EQ(dialogos.Caixas().size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
    }
    // The server back: the program opens the connection again, nothing was stored.
    erros.clear();
    // Reconnects by hand, then checks that the save stored nothing and that no error came after
    // the server was back.
    ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_CTB_CNT = '2.1.AA'"_s), 0);
    EXPECT_TRUE(erros.isEmpty());
}

// The suite runs on PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ContasPg, ::testing::Values(teste::MotorTeste::PostgreSQL), teste::NomeMotor);

} // namespace
