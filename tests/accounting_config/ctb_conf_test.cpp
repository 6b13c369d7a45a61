// The configuration form's frame: opening, reset, the save dispatcher of
// every tab, the account drop-downs, keys and copies.
#include "ctb_conf_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::FormTeste;
using teste::TesteConfiguracao;

namespace {

// The confirmation, success and failure texts the dispatcher shows; tests compare the dialog log
// against them in order.
const QString Salvar = u"Deseja Salvar o Registro Atual?"_s;
const QString Sucesso = u"Informações atualizadas com sucesso."_s;
const QString NaoEfetuada = u"Transação não efetuada."_s;

// Gathers the text of each message box the scripted dialogs showed, in order, so a whole exchange
// compares as one list.
QStringList textos(const DialogosRoteirizados& d)
{
    QStringList t;
    for (const CaixaMensagem& c : d.Caixas())
        t << c.texto;
    return t;
}

} // namespace

TEST_P(TesteConfiguracao, LoadFillsTheListsAndShowsTheFirstTab)
{
    FormTeste& f = abre();
    EXPECT_EQ(f.windowTitle(), u"Contabilidade - Parâmetros para exportação"_s);
    // Twelve tabs; index 10's caption holds a literal backslash between its two parts.
    EXPECT_EQ(f.SSTab1->Tabs(), 12);
    EXPECT_EQ(f.SSTab1->TabCaption(10), u"Fechamento de caixa\\Centro de custo"_s);
    EXPECT_EQ(f.SSTab1->Tab(), 0);
    // Each branch list holds the three seeded branches, code 3 at index 2, with nothing selected
    // yet.
    for (ListaItens* l : {f.LST_FILIAIS, f.LST_FILIAIS_FECH_CAIXA, f.LST_FILIAIS_BLOQ}) {
        ASSERT_EQ(l->ListCount(), 3) << l->objectName().toStdString();
        EXPECT_EQ(l->ItemData(2), 3);
        EXPECT_EQ(l->SelCount(), 0);
    }
    // One economic group is seeded, so every group list holds one entry.
    for (ListaItens* l : {f.LST_GRP_ECO, f.LST_GRP_ECO_BLQ, f.LST_GRP_ECON, f.LST_GRP_ECON_FECHA, f.LST_GRP_ECON_CNTS_BANC})
        EXPECT_EQ(l->ListCount(), 1) << l->objectName().toStdString();
    // Refilling the lock view's types makes its first type the one shown.
    EXPECT_EQ(f.TipoBloqueioAtual, 0);
    EXPECT_EQ(f.ModoProsoft, 0);
    EXPECT_TRUE(f.pformReplica->isHidden());
    EXPECT_TRUE(f.PFDataControle->isHidden());
    EXPECT_TRUE(f.FrameProsoft->isHidden());
    EXPECT_EQ(f.CboTipoCliente->count(), 8);
    EXPECT_TRUE(f.ChkClientesSemConta->isChecked());
    EXPECT_EQ(f.SSTabCliente->Tab(), 1);
    EXPECT_EQ(f.CboTipoConta->currentText(), u"0 - Estoque"_s);
    EXPECT_EQ(f.CboTipoBlqConta->currentText(), u"0 - Movimento contábil"_s);
    // Column 3 of the parameter grid is hidden by a zero width; the copy test relies on that.
    EXPECT_EQ(f.MSHCNTPARAM->ColWidth(3), 0);
    // Arrays bound with their row counts (none in the tables: one row each).
    EXPECT_EQ(f.VetorContasFiliais.UpperBound(1), 100);
    EXPECT_EQ(f.VetorContasFiliais.UpperBound(2), 7);
    EXPECT_EQ(f.VetorContasBancarias.UpperBound(1), 1);
    EXPECT_EQ(f.VetorCentroCustoCaixa.UpperBound(2), 6);
    // The supplier grid is bound to the form's own array object, compared by address.
    EXPECT_EQ(f.TDBGForn->Array(), &f.VetorFornecedores);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

TEST_P(TesteConfiguracao, BranchListsFollowTheUsersBranches)
{
    struct Caso {
        int usuario;
        int filiais;
    } casos[] = {{2, 1}, {3, 0}};
    for (const Caso& c : casos) {
        EstadoDoCore().UsuarioAtual = c.usuario;
        // The SELECT yields no row, so this statement inserts nothing.
        executa({u"INSERT INTO GLB_USU_GRP (CD_USU, CD_GRP) SELECT %1, 1 WHERE 1 = 0"_s.arg(c.usuario)});
        auto f = std::make_unique<FormTeste>();
        // An OK answer is queued before each load, so any message box raised by Carrega gets an
        // answer.
        dialogos.Responde(respostas::OK);
        f->Carrega();
        for (ListaItens* l : {f->LST_FILIAIS, f->LST_FILIAIS_FECH_CAIXA, f->LST_FILIAIS_BLOQ})
            EXPECT_EQ(l->ListCount(), c.filiais) << c.usuario;
        if (c.filiais == 1) {
            EXPECT_EQ(f->LST_FILIAIS->ItemData(0), 2);
        }
    }
}

TEST_P(TesteConfiguracao, CostCentreComboListsOnlyTheCompanysPostingCentres)
{
    FormTeste& f = abre();
    // Only centre 2 qualifies: centre 1 takes no postings and centre 3 belongs to company 2.
    ASSERT_EQ(f.CBO_CENTRO_CUSTO->ListCount(), 1);
    EXPECT_EQ(f.CBO_CENTRO_CUSTO->itemText(0), u"LOJA"_s);
    // Of the four seeded accounts only 101 is listed: 102 is inactive, 103 is of company 2, and
    // 201 differs in type and lacks a reduced code.
    ASSERT_EQ(f.CboPlanoContasDeb->ListCount(), 1);
    EXPECT_EQ(f.CboPlanoContasDeb->itemText(0), u"CUSTO"_s);
    EXPECT_EQ(f.CboContasCredDePara->ListCount(), 1);
    // A reload keeps each combo's chosen code.
    f.CboPlanoContasDeb->SetBoundText(101);
    f.CBO_CENTRO_CUSTO->SetBoundText(2);
    f.CarregaCombosContas();
    EXPECT_EQ(f.CboPlanoContasDeb->BoundText(), u"101"_s);
    EXPECT_EQ(f.CBO_CENTRO_CUSTO->BoundText(), u"2"_s);
    // A combo with no choice before the reload stays empty instead of taking an item.
    EXPECT_EQ(f.CboPlanoContasCred->BoundText(), QString());
}

// Each tab runs its own saver; True commits and resets the tab's fields, False
// rolls back and leaves them.
TEST_P(TesteConfiguracao, DispatcherRunsTheSaverOfTheTabShown)
{
    // Per case: the tab and sub-tab, the result every saver returns, the calls expected in order,
    // and whether success is reported.
    struct Caso {
        int aba, subAba;
        bool resultado;
        QStringList chamadas;
        bool gravou;
    } casos[] = {
        {0, 0, true, {u"GravaEntidadesDoacao"_s}, true},
        {1, 0, true, {u"ExcluiContasFiliais"_s, u"GravaContasFiliais"_s}, true},
        {1, 0, false, {u"ExcluiContasFiliais"_s}, false},
        {2, 0, true, {u"GravaContasBancarias"_s}, true},
        {3, 0, true, {u"GravaContasAdmCartao"_s}, true},
        {3, 0, false, {u"GravaContasAdmCartao"_s}, false},
        {4, 0, true, {u"GravaContasConvenios"_s}, true},
        {5, 0, true, {u"GravaContasConveniosPbm"_s}, true},
        {6, 0, true, {u"GravaContaCliente"_s}, true},
        {6, 1, true, {u"GravaContasClientes"_s}, true},
        {7, 0, true, {}, false},
        {8, 0, true, {u"GravaContaCaixaFilial"_s, u"MostraContasCaixa"_s}, true},
        {8, 0, false, {u"GravaContaCaixaFilial"_s}, false},
        {9, 0, true, {u"GravaContaFornecedor"_s}, true},
        {9, 1, true, {u"GravaContasFornecedores"_s}, true},
        {9, 1, false, {u"GravaContasFornecedores"_s}, false},
        {10, 0, true, {u"GravaCentroCustoCaixa"_s}, true},
    };
    FormTeste& f = abre();
    for (const Caso& c : casos) {
        const std::string rotulo = std::to_string(c.aba) + "/" + std::to_string(c.subAba) + (c.resultado ? " T" : " F");
        // Markers of the previous case are removed so each case counts only its own rows.
        executa({u"DELETE FROM PG_TP_FORN"_s});
        f.SSTab1->SetTab(c.aba);
        f.SSTabCliente->SetTab(c.subAba);
        // The sub-tab index is set on both the client and the supplier strips; only the one of the
        // tab under test matters.
        f.SSTab_forn->SetTab(c.subAba);
        // Every box a tab might reset gets a value first, so the checks below can tell which ones
        // were cleared.
        for (QLineEdit* t : {f.TxtNrCntCart, f.TxtNrCntRedCartAdm, f.TXT_FILIAL, f.TXT_CD_CNT, f.TXT_CD_FORN,
                             f.TXT_CONTA_CONTABIL_FORN, f.TXT_CONTA_REDUZIDA_FORN, f.TXT_NR_CNT_FORN, f.TXT_CD_CLIENTE,
                             f.TXT_CONTA_CONTABIL_CLIENTE, f.TXT_CONTA_REDUZIDA_CLIENTE, f.TXT_NR_CNT_CLIENTE,
                             f.TxtNrCntConv, f.TxtNrCntPbm})
            t->setText(u"123"_s);
        f.VetorCentroCustoCaixa.SetValue(1, 1, 5);
        f.chamadas.clear();
        f.resultado = c.resultado;
        dialogos.Limpa();
        f.GravaAbaAtual();
        EXPECT_EQ(f.chamadas, c.chamadas) << rotulo;
        // Every case shows the save question followed by exactly one outcome message.
        EXPECT_EQ(textos(dialogos), (QStringList{Salvar, c.gravou ? Sucesso : NaoEfetuada})) << rotulo;
        EXPECT_EQ(f.GravacaoEfetuada, c.gravou) << rotulo;
        // On commit, one marker per logged call remains, less one on tab 8 for MostraContasCaixa.
        // Tab 1 true gives two calls and two rows; tab 8 true gives two calls and one row. On
        // rollback, none remain.
        EXPECT_EQ(conta(u"PG_TP_FORN"_s), c.gravou ? c.chamadas.size() - (c.aba == 8 ? 1 : 0) : 0) << rotulo;
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0) << rotulo;
        // The fields checked below are expected cleared only when the save committed.
        const bool limpou = c.gravou;
        switch (c.aba) {
        case 3:
            EXPECT_EQ(f.TxtNrCntCart->text().isEmpty(), limpou) << rotulo;
            EXPECT_EQ(f.TxtNrCntRedCartAdm->text().isEmpty(), limpou) << rotulo;
            break;
        case 4:
            // Tabs 4 and 5 run only with a true result here, so their box is expected cleared.
            EXPECT_TRUE(f.TxtNrCntConv->text().isEmpty());
            break;
        case 5:
            EXPECT_TRUE(f.TxtNrCntPbm->text().isEmpty());
            break;
        case 6:
            // The single-client sub-tab resets the code to 0; the bulk sub-tab clears the account,
            // returns to sub-tab 0 and disables its save button.
            if (c.subAba == 0)
                EXPECT_EQ(f.TXT_CD_CLIENTE->text(), u"0"_s);
            else {
                EXPECT_TRUE(f.TXT_NR_CNT_CLIENTE->text().isEmpty());
                EXPECT_EQ(f.SSTabCliente->Tab(), 0);
                EXPECT_FALSE(f.CmdGravarClientes->isEnabled());
            }
            break;
        case 8:
            EXPECT_EQ(f.TXT_FILIAL->text().isEmpty(), limpou) << rotulo;
            break;
        case 9:
            if (c.subAba == 0)
                EXPECT_EQ(f.TXT_CD_FORN->text(), u"0"_s);
            else {
                EXPECT_EQ(f.TXT_NR_CNT_FORN->text().isEmpty(), limpou) << rotulo;
                // On a rollback the supplier strip stays on sub-tab 1.
                EXPECT_EQ(f.SSTab_forn->Tab(), limpou ? 0 : 1) << rotulo;
                if (limpou) {
                    EXPECT_EQ(f.TXT_TOT_FORN->text(), u"0"_s);
                }
            }
            break;
        case 10:
            // The cash cost-centre cell set before the save is emptied.
            EXPECT_TRUE(EhVazio(f.VetorCentroCustoCaixa.Value(1, 1)));
            break;
        default:
            break;
        }
    }
}

TEST_P(TesteConfiguracao, BranchesQuestionNamesTheSelectedBranchesOffTheNatureTab)
{
    struct Caso {
        int aba;
        QList<int> selecionadas;
        int resposta;
        bool pergunta;
        bool gravou;
    } casos[] = {
        {2, {0, 2}, respostas::Sim, true, true},
        {2, {0, 2}, respostas::Nao, true, false},
        {2, {1}, respostas::Sim, false, true},
        {2, {}, respostas::Sim, false, true},
        {0, {0, 1, 2}, respostas::Sim, true, true},
    };
    FormTeste& f = abre();
    for (const Caso& c : casos) {
        f.SSTab1->SetTab(c.aba);
        for (int i = 0; i < f.LST_FILIAIS->ListCount(); ++i)
            f.LST_FILIAIS->SetSelected(i, c.selecionadas.contains(i));
        dialogos.Limpa();
        // The first Sim answers the save question; a second answer is queued only when the branch
        // question is expected.
        dialogos.Responde(respostas::Sim);
        if (c.pergunta)
            dialogos.Responde(c.resposta);
        f.chamadas.clear();
        f.GravaAbaAtual();
        QStringList codigos;
        for (int i : c.selecionadas)
            codigos << QString::number(i + 1);
        // Seeded branch codes are their index plus one, so indexes 0 and 2 are expected as "1" and
        // "3", and no selection as an empty list.
        EXPECT_EQ(f.FiliaisSelecionadas, codigos);
        const QStringList t = textos(dialogos);
        ASSERT_GE(t.size(), 1);
        if (c.pergunta)
            EXPECT_EQ(t.value(1), u"Serão alterados os dados das filiais "_s + codigos.join(u',') + u"\r\n deseja prosseguir?"_s);
        else
            EXPECT_FALSE(t.value(1).startsWith(u"Serão alterados"_s));
        EXPECT_EQ(!f.chamadas.isEmpty(), c.gravou);
    }
}

TEST_P(TesteConfiguracao, NoToTheFirstQuestionOpensNoTransaction)
{
    FormTeste& f = abre();
    f.SSTab1->SetTab(2);
    // Nao to the save question ends the run before any other question.
    dialogos.Responde(respostas::Nao);
    f.GravaAbaAtual();
    EXPECT_EQ(textos(dialogos), QStringList{Salvar});
    EXPECT_TRUE(f.chamadas.isEmpty());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(TesteConfiguracao, CashAccountsRefreshAfterTheCommitAndBeforeTheMessage)
{
    FormTeste& f = abre();
    // Showing the tab lists the cash accounts.
    f.chamadas.clear();
    f.SSTab1->SetTab(8);
    EXPECT_EQ(f.chamadas, QStringList{u"MostraContasCaixa"_s});
    f.chamadas.clear();
    f.TXT_FILIAL->setText(u"1"_s);
    f.TXT_CD_CNT->setText(u"1"_s);
    // The value -1 marks a reading the hook never took.
    qint64 gravadas = -1;
    int caixas = -1;
    // The hook samples the state at refresh time. The marker must already be visible and only the
    // save question shown, so the refresh falls after the commit and before the success message.
    f.aoMostrarContasCaixa = [&] {
        gravadas = conta(u"PG_TP_FORN"_s);
        caixas = int(dialogos.Caixas().size());
    };
    f.GravaAbaAtual();
    EXPECT_EQ(gravadas, 1);   // committed: visible
    EXPECT_EQ(caixas, 1);     // only the question so far
    EXPECT_EQ(textos(dialogos).last(), Sucesso);
}

// A saver's error, or a refused right, rolls everything back through the error dialog.
TEST_P(TesteConfiguracao, FailedSaveWritesNothing)
{
    // Case 1: savers that throw. Case 2: user 2 with savers that would succeed, whose refused
    // right stops the save before any saver runs.
    struct Caso {
        bool erroGravador;
        int usuario;
    } casos[] = {{true, 1}, {false, 2}};
    FormTeste& f = abre();
    f.SSTab1->SetTab(3);
    for (const Caso& c : casos) {
        f.erro = c.erroGravador;
        EstadoDoCore().UsuarioAtual = c.usuario;
        f.chamadas.clear();
        f.TxtNrCntCart->setText(u"1.1"_s);
        dialogos.Limpa();
        f.GravaAbaAtual();
        EXPECT_EQ(conta(u"PG_TP_FORN"_s), 0);
        EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
        // Only the save question appears as a message box; the error shows the GLB_ERR_SIST form
        // instead of an outcome text.
        EXPECT_EQ(textos(dialogos), QStringList{Salvar});
        // The typed account is kept, since no reset follows a failed save.
        EXPECT_EQ(f.TxtNrCntCart->text(), u"1.1"_s);
        EXPECT_EQ(f.chamadas.isEmpty(), !c.erroGravador);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
        // The form ends enabled after the error.
        EXPECT_TRUE(f.isEnabled());
    }
}

TEST_P(TesteConfiguracao, SaveButtonsAllRunTheDispatcher)
{
    FormTeste& f = abre();
    const QList<QPushButton*> botoes = {f.CmdGravarDoacao, f.CMD_GRAVAR_FILIAIS, f.CMD_GRAVAR_Banco, f.CMD_GRAVAR_CARTAO,
                                        f.CMD_GRAVAR_CONV, f.CMD_GRAVAR_PBM, f.cmd_gravar_clientes_cnt, f.CmdGravarClientes,
                                        f.cmd_Gravar_param_contas, f.cmd_gravar_forn_cnt, f.CMD_GravaForn,
                                        f.CMD_GRAVAR_CENTRO_CUSTO};
    // Each click is answered No, so seeing the save question alone shows the button reached the
    // dispatcher without saving.
    for (QPushButton* b : botoes) {
        EXPECT_EQ(b->text(), u"&Gravar"_s);
        dialogos.Limpa();
        dialogos.Responde(respostas::Nao);
        // Enabling first lets the click reach a button the form may have disabled.
        b->setEnabled(true);
        b->click();
        EXPECT_EQ(textos(dialogos), QStringList{Salvar}) << b->objectName().toStdString();
    }
}

TEST_P(TesteConfiguracao, CopyButtonsLeaveHiddenColumnsOut)
{
    FormTeste& f = abre();
    // The branch list's first item has filled tab 1 with its account types.
    f.CMD_LIMPAR_FILIAIS->click();
    // An empty grid: the warning and an empty clipboard.
    QApplication::clipboard()->setText(u"x"_s);
    dialogos.Limpa();
    // After clearing, the branch grid has no rows, so copying warns and leaves the clipboard
    // empty, not holding the earlier "x".
    f.CmdCopiarFiliais->click();
    EXPECT_EQ(textos(dialogos), QStringList{u"Grid não possui registros para serem copiados para a memória."_s});
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    // A flex grid's titles are text of its own: with no rows they are copied.
    dialogos.Limpa();
    f.CmdCopiarCtb->click();
    EXPECT_EQ(textos(dialogos), QStringList{u"Os dados foram copiados para memória."_s});
    // Three titles, not four: hidden column 3 is left out, and the empty data row still yields its
    // tab separators.
    EXPECT_EQ(QApplication::clipboard()->text(), u"Código\tFilial\tConta Contabil\r\n\t\t\r\n"_s);
    for (int c = 0; c < 4; ++c) {
        f.MSHCNTPARAM->SetTextMatrix(0, c, u"C%1"_s.arg(c));
        f.MSHCNTPARAM->SetTextMatrix(1, c, u"V%1"_s.arg(c));
    }
    dialogos.Limpa();
    f.CmdCopiarCtb->click();
    EXPECT_EQ(textos(dialogos), QStringList{u"Os dados foram copiados para memória."_s});
    // C3 and V3 sit in the hidden column and are not copied.
    EXPECT_EQ(QApplication::clipboard()->text(), u"C0\tC1\tC2\r\nV0\tV1\tV2\r\n"_s);
}

TEST_P(TesteConfiguracao, KeysComeOutInCapitalsAndEnterMovesOn)
{
    FormTeste& f = abre();
    f.show();
    // The window is made active so that typing and focus changes take effect.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.SSTab1->SetTab(CTB_CONF::AbaNatureza);
    f.TxtDsMovimentacaoContabil->setFocus();
    QTest::keyClicks(f.TxtDsMovimentacaoContabil, "venda");
    EXPECT_EQ(f.TxtDsMovimentacaoContabil->text(), u"VENDA"_s);
    // Return moves the focus on and leaves the typed text as it was.
    QTest::keyClick(f.TxtDsMovimentacaoContabil, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(f.TxtDsMovimentacaoContabil->hasFocus());
    EXPECT_EQ(f.TxtDsMovimentacaoContabil->text(), u"VENDA"_s);
}

INSTANTIATE_TEST_SUITE_P(SQLite, TesteConfiguracao, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

// The supplier-type list of the clearing: the suite's own text on SQL Server,
// no server function.
TEST(TiposFornecedor, SqlServerGetsTheSuitesText)
{
    // Both names get the same fixed expression, which pads the code to four digits: code 7 shows
    // as "0007 - " and the description.
    for (const char* tipo : {"SQL SERVER", "MSDE"})
        EXPECT_EQ(CTB_CONF::TextoTiposFornecedor(QString::fromLatin1(tipo)),
                  QStringLiteral("(RIGHT('0000' + CONVERT(VARCHAR(6),CD_TP_FORN),4) + ' - ' + DS_TP)  DS_TP"))
            << tipo;
    // SQLite gets a different text, without any F_PAD_STRING call.
    EXPECT_FALSE(CTB_CONF::TextoTiposFornecedor(QStringLiteral("SQLITE")).contains(QStringLiteral("F_PAD_STRING")));
}

namespace {

// The length the schema gives a text column ("VARCHAR(n)"), 0 when it has none.
int tamanhoNoEsquema(const QString& tabela, const QString& coluna)
{
    // The schema is read from the source tree; a missing file, table or column gives 0, which
    // fails the caller's ASSERT_GT.
    QFile f(QStringLiteral(KADREL_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype inicio = texto.indexOf(u"CREATE TABLE "_s + tabela + u" ("_s);
    if (inicio < 0)
        return 0;
    // The table's block runs from its CREATE TABLE header to the first ");" after it.
    const QString corpo = texto.mid(inicio, texto.indexOf(u");"_s, inicio) - inicio);
    // Matches the column at a line start followed by VARCHAR(n): "\n  CD_CTB_CNT VARCHAR(30)"
    // yields 30.
    const QRegularExpression r(u"\\n\\s*"_s + coluna + u"\\s+VARCHAR\\((\\d+)\\)"_s);
    const QRegularExpressionMatch m = r.match(corpo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// A typed account takes no more characters than the column it is saved to
// holds: 5,000 characters typed leave 30 in a branch's account, 50 elsewhere.
TEST_P(TesteConfiguracao, AccountCellsAndBoxesTakeNoMoreThanTheirColumns)
{
    FormTeste& f = abre();
    const struct {
        GradeVetor* grade;
        int coluna;
        const char* tabela;
    } grades[] = {
        {f.TDBGCnt, 2, "PRC_FILIAL_CNT_CTB"},  {f.TDBGDoacao, 3, "EST_ENTID_DOACAO"},
        {f.TDBGBancos, 3, "BC_CONTAS"},        {f.TDBGConvenio, 3, "RC_CLI_CONV"},
        {f.TDBGConvenioPBM, 3, "RC_CLI_CONV"}, {f.TDBGClientes, 3, "RC_CLI_CNT_CTB"},
        {f.TDBGForn, 3, "PG_FORN_CNT_CTB"},
    };
    for (const auto& g : grades) {
        SCOPED_TRACE(g.grade->objectName().toStdString());
        // Each grid's width is compared with the schema's length, not with a fixed number.
        const int tamanho = tamanhoNoEsquema(QString::fromLatin1(g.tabela), u"CD_CTB_CNT"_s);
        ASSERT_GT(tamanho, 0);
        EXPECT_EQ(g.grade->Columns(g.coluna).DataWidth, tamanho);
        // A one-row model as wide as the grid supplies an index at the account column, so the
        // grid's delegate builds the editor a user gets.
        QStandardItemModel modelo(1, g.grade->ColumnCount());
        std::unique_ptr<QWidget> editor(
            g.grade->itemDelegate()->createEditor(g.grade->viewport(), {}, modelo.index(0, g.coluna)));
        auto* caixa = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_TRUE(caixa);
        // The 5,000 inserted digits are cut to the column length.
        caixa->insert(QString(5000, u'9'));
        EXPECT_EQ(caixa->text().size(), tamanho);
    }
    // These four boxes are checked against a fixed limit of 50.
    for (QLineEdit* t : {f.TxtNrCntConv, f.TxtNrCntPbm, f.TXT_CONTA_CONTABIL_CLIENTE, f.TXT_CONTA_CONTABIL_FORN}) {
        t->clear();
        t->insert(QString(5000, u'9'));
        EXPECT_EQ(t->text().size(), 50) << t->objectName().toStdString();
    }
}
