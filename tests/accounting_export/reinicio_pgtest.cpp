// Every handler of the accounting-movement form that reads or saves works at
// the first try right after a server restart.
#include "movimentos.h"

#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"
#include "support/golden.h"

#include "core/conexao.h"
#include "core/configuracao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::LinhaMov;
using kadrel::teste::TesteMovimentos;

namespace {

// Builds a movement row with debit account 1101 and credit account 4101; `lanc` is the entry code
// the grid shows in column 9, which `linhaDe` looks up, and `movimento` is the kind the kinds list
// shows.
LinhaMov linha(int lanc, int movimento, const char* transa, const char* valor, const char* hist)
{
    LinhaMov l;
    l.lanc = lanc;
    l.movimento = movimento;
    l.transa = QString::fromLatin1(transa);
    l.valor = QString::fromLatin1(valor);
    l.hist = QString::fromLatin1(hist);
    l.contaDeb = u"1101"_s;
    l.contaCred = u"4101"_s;
    return l;
}

// Reads the saved setting of the reduced-account box for company 1 under the form's own key: the
// simplified layout case expects "0" after that box is unticked, and the reduced account case
// expects "1".
QString reduzida()
{
    return LeConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s);
}

// The server restarted before each handler (a list's click, a box, a button,
// a row's menu, the toolbar's reset): no dialog but the handler's own, and its
// rows shown or saved.
TEST_P(TesteMovimentos, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    // The server restart needs KADREL_PG_CTL, so without it the test is skipped rather than
    // failed.
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    // Sales of March on branch 1 and a bank expense shared by a cost centre.
    executa({u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CNT_CENTRO_CTB, DS_CENTRO_CTB) VALUES"
             " (1, 2, '9.1.02', 'LOJA')"_s,
             u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB) VALUES (3, 2)"_s,
             u"INSERT INTO BC_LANC_DESP_RAT (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB, VLR_DESP) VALUES"
             " (1, 77, 302, 2, 12.5)"_s});
    // Entry 3 is the bank expense that CTB_EXP_MOV_CENTRO_CUSTO ties to cost centre 2; its extra
    // columns point at bank entry 77 and expense 302, which BC_LANC_DESP_RAT gives 12.5 on that
    // centre, the 12,50 the cost-centre case expects.
    LinhaMov banco = linha(3, 20, "D", "12.50", "TARIFA");
    banco.colunas = u"CD_BC_LANC, COD_CONTA, RATEIO_CENTRO_CUSTO"_s;
    banco.valores = u"77, 302, 1"_s;
    // Entries 1 and 2 are a debit and credit pair of kind 2, and the bank expense is kind 20,
    // hence the kinds "KIND 2" and "KIND 20" the load cases expect.
    linhas({linha(1, 2, "D", "10.00", "VENDAS"), linha(2, 2, "C", "10.00", "VENDAS"), banco});
    conectaPeloIni();
    CTB_EXP_LANCTO_CONT& f = abre();
    GradeFlex& grade = *f.Flex_Mov_Morvane;
    // Row 0 is the header, so the search starts at 1; -1 means no row holds that entry code.
    const auto linhaDe = [&](const QString& lanc) {
        for (int l = 1; l < grade.Rows(); ++l)
            if (grade.TextMatrix(l, 9) == lanc)
                return l;
        return -1;
    };
    // The row's menu answered with its first entry as the user picks it.
    const auto cliqueDireito = [&] {
        // The timer is queued before the press so it runs once the popup is up, inside whatever
        // event loop the handler opens for it; picking with Return takes the first entry as a user
        // would.
        QTimer::singleShot(0, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->setActiveAction(menu->actions().value(0));
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        QMouseEvent clique(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
        QApplication::sendEvent(grade.viewport(), &clique);
    };
    // The export case writes to this name, made from the March 2024 period that the load-all-kinds
    // case sets and no later case changes before the export.
    const QString arquivo = caminho(u"Mov_01032024_a_31032024.txt"_s);
    // Each case: `prepara` sets the form up before the restart, `faz` fires the handler after it,
    // and `confere` checks its result; `caixas` and `forms` are the message texts and forms
    // expected, none by default.
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
        QStringList caixas = {};
        QStringList forms = {};
    } casos[] = {
        {"group's click", [] {}, [&] { clicaGrupo(1); },
         [&] {
             EXPECT_EQ(codigos(*f.LST_FILIAL), (QList<int>{1, 2}));
             EXPECT_EQ(f.LST_FILIAL->SelCount(), 2);
         }},
        {"all branches box", [&] { f.CHK_TODAS->setChecked(false); }, [&] { f.CHK_TODAS->click(); },
         [&] { EXPECT_EQ(f.LST_FILIAL->SelCount(), 2); }},
        {"all kinds box", [&] { f.ChkTodosMovimentos->setChecked(false); }, [&] { f.ChkTodosMovimentos->click(); },
         [&] { EXPECT_EQ(f.LstMovimento->SelCount(), f.LstMovimento->ListCount()); }},
        {"kinds' click", [&] { f.CmdRealizarPesquisa->setEnabled(false); }, [&] { emit f.LstMovimento->Click(); },
         [&] { EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled()); }},
        {"load all kinds box",
         [&] {
             periodo(u"01/03/2024"_s, u"31/03/2024"_s);
             f.CHK_CARREGA_MOV->setChecked(true);
         },
         [&] { f.CHK_CARREGA_MOV->click(); },
         [&] {
             EXPECT_EQ(textos(*f.LstMovimento), (QStringList{u"KIND 2"_s, u"KIND 20"_s}));
             // All three inserted rows must be loaded under the project, so the reload itself read
             // the database after the restart.
             EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"UPPER(NM_PROJETO) = 'VANTREL'"_s), 3);
         }},
        {"cash closing box", [&] { f.CHK_CARREGA_MOV->setChecked(true); }, [&] { f.CHK_FECH_CX->click(); },
         [&] {
             EXPECT_FALSE(f.CHK_CARREGA_MOV->isChecked());
             EXPECT_EQ(f.LstMovimento->ListCount(), 7);
         }},
        {"financial box", [&] { f.CHK_CARREGA_MOV->setChecked(true); }, [&] { f.CHK_MOV_FINAN->click(); },
         [&] {
             EXPECT_FALSE(f.CHK_FECH_CX->isChecked());
             EXPECT_EQ(f.LstMovimento->ListCount(), 16);
         }},
        {"simplified layout box",
         [&] {
             f.CHK_CARREGA_MOV->setChecked(true);
             f.CHK_CNT_REDUZIDA->setChecked(true);
         },
         [&] { f.CHK_LAYOUT_SIMPL->click(); },
         [&] {
             EXPECT_FALSE(f.CHK_CNT_REDUZIDA->isChecked());
             EXPECT_EQ(reduzida(), u"0"_s);
             EXPECT_EQ(textos(*f.LstMovimento), (QStringList{u"KIND 2"_s, u"KIND 20"_s}));
         }},
        {"reduced account box", [&] { f.CHK_LAYOUT_SIMPL->setChecked(false); }, [&] { f.CHK_CNT_REDUZIDA->click(); },
         [&] { EXPECT_EQ(reduzida(), u"1"_s); }},
        {"toolbar's reset", [] {}, [&] { ASSERT_TRUE(QMetaObject::invokeMethod(&f, "Limpar", Qt::DirectConnection)); },
         [&] {
             EXPECT_TRUE(f.CHK_CNT_REDUZIDA->isChecked());
             EXPECT_EQ(f.LstMovimento->ListCount(), 28);
         }},
        {"search",
         [&] {
             // The cases run in order on one form and share its state, so the search case rebuilds
             // what the reset case cleared before it can run.
             f.CHK_CNT_REDUZIDA->setChecked(false);
             // The reset left the branches clear and the search off.
             escolhe({2, 20});
             f.CHK_TODAS->setChecked(true);
             emit f.LstMovimento->Click();
         },
         [&] { f.CmdRealizarPesquisa->click(); },
         [&] {
             // Three rows: the sales pair and the bank expense, all within the March period and
             // branches 2 and 20 chosen.
             ASSERT_EQ(f.RsMovimentos.State(), ado::adStateOpen);
             EXPECT_EQ(f.RsMovimentos.RecordCount(), 3);
             EXPECT_NE(linhaDe(u"3"_s), -1);
         }},
        {"row's cost centres",
         [&] {
             f.PF_RateioCentroCusto->setVisible(false);
             // The right click acts on the current cell, so the bank expense's row is made current
             // first.
             grade.setCurrentCell(linhaDe(u"3"_s), 0);
         },
         cliqueDireito,
         [&] {
             EXPECT_TRUE(f.PF_RateioCentroCusto->isVisibleTo(&f));
             EXPECT_EQ(f.LBL_TOT_C_CUSTO->text(), u"12,50"_s);
         }},
        {"print panel", [&] { f.PFormImprimir->setVisible(false); }, [&] { f.CMD_IMPRIMIR->click(); },
         [&] { EXPECT_TRUE(f.PFormImprimir->isVisibleTo(&f)); }},
        {"balance report",
         [&] { f.optImprimir[1]->setChecked(true); },
         [&] { f.cmdImprimir->click(); },
         [&] { EXPECT_FALSE(f.PFormImprimir->isVisibleTo(&f)); },
         {},
         {u"GLB_RELAPREV"_s}},
        {"export",
         [] {},
         [&] {
             // The export asks for confirmation first, answered Yes here; the confirmation and
             // success texts are the two boxes the case expects.
             dialogos.Responde(respostas::Sim);
             f.CMDEXPORTAR->click();
         },
         [&] {
             QFile gerado(arquivo);
             ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
             EXPECT_TRUE(teste::ConfereGolden(gerado.readAll(), u"contabil/reinicio.txt"_s));
         },
         {u"Deseja iniciar geração do arquivo de exportação?"_s, u"Arquivo gerado com sucesso!\r\n"_s + arquivo}},
        {"Gerar", [&] { periodo(u"01/06/2024"_s, u"30/06/2024"_s); }, [&] { f.CMD_GERAR->click(); },
         [&] {
             EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"DT_MOV >= '2024-06-01' AND CD_FILIAL_EXPORT IN (1,2)"_s), 4);
             EXPECT_EQ(textos(*f.LstMovimento), QStringList{u"MOVIMENTO DE VENDAS"_s});
             EXPECT_EQ(f.EstadoTela, 6);
         }},
    };
    // The setup runs before the restart so it is not itself the first try; the dialogs are cleared
    // after the restart so only the handler's own count; processEvents lets queued work such as
    // the menu timer finish before the checks.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // The restart happens under the application's open connection, so the handler's first
        // statement meets a session the server has dropped.
        ASSERT_TRUE(teste::ReiniciaPostgreSqlSobConexaoAberta());
        dialogos.Limpa();
        caso.faz();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogos.Textos(), caso.caixas) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_EQ(dialogos.FormsMostrados(), caso.forms) << dialogos.FormsMostrados().join(u" | "_s).toStdString();
        caso.confere();
        // A handler that fails midway must not leave a transaction open on the connection.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// A box whose click reloads the kinds and saves a setting, with the server
// stopped: one dialog, in the user's words, for the whole click.
TEST_P(TesteMovimentos, ABoxThatReadsAndSavesWithTheServerStoppedIsToldOnce)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    linhas({linha(1, 2, "D", "10.00", "VENDAS")});
    conectaPeloIni();
    CTB_EXP_LANCTO_CONT& f = abre();
    // Errors are captured here rather than only as boxes, so the count below sees every report of
    // the click.
    teste::ErrosCapturados erros;
    const struct {
        const char* nome;
        QCheckBox* caixa;
    } casos[] = {{"simplified layout box", f.CHK_LAYOUT_SIMPL}, {"cash closing box", f.CHK_FECH_CX}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each round reconnects, since the previous round's stopped server left the connection
        // unusable.
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        escolhe({2});
        // Load-all and reduced account are ticked so that the click both reloads the kinds and
        // saves the reduced-account setting.
        f.CHK_CARREGA_MOV->setChecked(true);
        f.CHK_CNT_REDUZIDA->setChecked(true);
        {
            // The server is stopped only for this block; `disponivel` fails the test when stopping
            // it is not possible here.
            teste::ServidorParado parado;
            ASSERT_TRUE(parado.disponivel());
            dialogos.Limpa();
            erros.clear();
            caso.caixa->click();
            // The click reads and saves, yet exactly one error must be raised, its explanation
            // starting with the user's words, and no separate box or form may appear beside it.
            ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        }
        // Unticked so the next round's click on its own box starts from the same state.
        caso.caixa->setChecked(false);
    }
}

} // namespace
