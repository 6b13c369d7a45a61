// The accounting-movement form: opening, reset, groups and branches, the kind
// boxes, the input checks and the generation run on SQLite.
#include "form_contabil.h"
#include "geracao_demo.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/procedimentos.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContabil;

namespace {

// Stands in for the server with one line of every kind for each branch on
// the first day, so that the kind filters have something to leave out.
ado::Recordset TodosOsTipos(ado::Conexao& c, QVariantList& a)
{
    // Argument 1 holds the branch codes joined by commas. Each branch gets one debit line of value
    // 1 for each entry of MovimentosPadrao, which carries the kind's name at index 0 and its code
    // at index 1, and CD_LANC counts up from 1001.
    int lanc = 1000;
    for (const QString& filial : a.value(1).toString().split(u','))
        for (const QVariantList& tipo : MovimentosPadrao())
            c.Execute(u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, CD_MOVIMENTO,"
                      " MOVIMENTO, TP_TRANSA, VLR_LANC) VALUES (%1, 1, %2, %2, '2024-06-03 00:00:00', %3, '%4', 'D', 1)"_s
                          .arg(++lanc).arg(filial).arg(tipo.value(1).toInt()).arg(tipo.value(0).toString()));
    // The lines are written straight into CTB_EXP_MOV; the recordset returned is empty.
    return {};
}

// sendEvent delivers the focus event straight to the widget, so its focus handler runs
// synchronously without the widget taking focus or the form being shown.
void Foca(QWidget* w, QEvent::Type tipo)
{
    QFocusEvent e(tipo);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Group 3, with STS_GRP_ECON 1, is not listed and no group is ticked, so no branch is listed yet;
// the kind list holds codes 1 to 28 in that order.
TEST_P(TesteContabil, OpeningShowsGroupsAndTheFixedKinds)
{
    auto& f = abre();
    EXPECT_EQ(f.windowTitle(), u"Contabilidade - Exportar movimento contábil"_s);
    EXPECT_EQ(textos(*f.LST_GRP_ECO), (QStringList{u"ALFA"_s, u"BETA"_s}));
    EXPECT_EQ(f.LST_GRP_ECO->SelCount(), 0);
    EXPECT_EQ(f.LST_FILIAL->ListCount(), 0);
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    EXPECT_EQ(codigos(*f.LstMovimento), todos);
    EXPECT_EQ(f.LstMovimento->List(10), u"TRANSFERÊNCIA DE DINHEIRO DA LOJA P/ MATRIZ"_s);
    for (QPushButton* b : {f.CmdRealizarPesquisa, f.CMD_IMPRIMIR, f.CmdCopiar, f.CMDEXPORTAR})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The export folder is created under the directory that pastas maps to drive C. The stored
    // path keeps the lower-case Windows form, while the label shows its local mapping plus a
    // slash.
    EXPECT_TRUE(QDir(pastas.unidadeC() + u"/ExportacaoContabil"_s).exists());
    EXPECT_EQ(f.PastaExportacao, u"c:\\ExportacaoContabil"_s);
    EXPECT_EQ(f.LBL_CAMINHO->text(), CaminhoLocal(u"C:\\ExportacaoContabil"_s) + u"/"_s);
    // EstadoTela is 0 before any generation; the generation tests expect 6.
    EXPECT_EQ(f.EstadoTela, 0);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

// Limpar keeps the typed period and rebuilds group 1's branch list with no branch ticked, while
// the title gains a suffix.
TEST_P(TesteContabil, ClearKeepsPeriodAndBranchesDeselected)
{
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.Limpar();
    EXPECT_EQ(f.windowTitle(), u"Contabilidade - Exportar movimento contábil - Morvane"_s);
    EXPECT_EQ(f.MskDtInicial->Text(), u"01/06/2024"_s);
    EXPECT_EQ(f.MskFim->Text(), u"30/06/2024"_s);
    EXPECT_EQ(codigos(*f.LST_FILIAL), (QList<int>{1, 2}));
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 0);
}

// Each case opens a new form. With CHK_GRUPOS_ECON clear only one group stays ticked, and clicking
// another group replaces it; with the box ticked, the branches of all ticked groups are listed.
// Every listed branch comes ticked and so does CHK_TODAS, while clearing the last group empties
// the list and clears CHK_TODAS.
TEST_P(TesteContabil, GroupChoiceRebuildsTheBranchList)
{
    struct Caso {
        const char* nome;
        bool varios;
        QList<std::pair<int, bool>> cliques;
        QList<int> gruposMarcados;
        QList<int> filiais;
        bool todas;
    } casos[] = {
        {"one group", false, {{1, true}}, {1}, {1, 2}, true},
        {"second group replaces the first", false, {{1, true}, {2, true}}, {2}, {3}, true},
        {"only group cleared", false, {{1, true}, {1, false}}, {}, {}, false},
        {"several groups", true, {{1, true}, {2, true}}, {1, 2}, {1, 2, 3}, true},
        {"several, all cleared", true, {{1, true}, {1, false}}, {}, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& f = abre();
        f.CHK_GRUPOS_ECON->setChecked(c.varios);
        for (auto [grupo, marca] : c.cliques)
            clicaGrupo(grupo, marca);
        QList<int> marcados;
        for (int i = 0; i < f.LST_GRP_ECO->ListCount(); ++i)
            if (f.LST_GRP_ECO->Selected(i))
                marcados << f.LST_GRP_ECO->ItemData(i);
        EXPECT_EQ(marcados, c.gruposMarcados);
        EXPECT_EQ(codigos(*f.LST_FILIAL), c.filiais);
        EXPECT_EQ(f.LST_FILIAL->SelCount(), c.filiais.size());
        EXPECT_EQ(f.CHK_TODAS->isChecked(), c.todas);
    }
}

// Clicking the group already chosen leaves the list as it is, so a branch cleared by hand stays
// cleared and GrupoSelecionado keeps 1.
TEST_P(TesteContabil, SameGroupAgainKeepsTheBranchList)
{
    auto& f = abre();
    clicaGrupo(1);
    f.LST_FILIAL->SetSelected(0, false);
    clicaGrupo(1);
    EXPECT_EQ(codigos(*f.LST_FILIAL), (QList<int>{1, 2}));
    EXPECT_FALSE(f.LST_FILIAL->Selected(0));
    EXPECT_EQ(f.GrupoSelecionado, 1);
}

// Focusing the end box copies a valid start date into it whether the old end was later or earlier,
// and an empty start leaves the end unchanged. One form serves all cases, and periodo retypes both
// boxes each time.
TEST_P(TesteContabil, EnteringTheEndBoxCopiesAValidStart)
{
    struct Caso {
        QString inicio, fimAntes, fimDepois;
    } casos[] = {
        {u"05/06/2024"_s, u"30/06/2024"_s, u"05/06/2024"_s},
        {u"05/06/2024"_s, u"01/01/2024"_s, u"05/06/2024"_s},
        {QString(), u"30/06/2024"_s, u"30/06/2024"_s},
    };
    auto& f = abre();
    for (const Caso& c : casos) {
        periodo(c.inicio, c.fimAntes);
        Foca(f.MskFim, QEvent::FocusIn);
        EXPECT_EQ(f.MskFim->Text(), c.fimDepois);
    }
}

// Ticking either kind box loads that box's kinds in its own fixed order with none ticked, and
// clears the other box of the pair together with CHK_CARREGA_MOV and ChkTodosMovimentos; clearing
// the box brings back all 28 kinds.
TEST_P(TesteContabil, KindBoxesLoadTheirLists)
{
    struct Caso {
        const char* caixa;
        QList<int> codigos;
    } casos[] = {
        {"CHK_FECH_CX", {2, 4, 12, 8, 9, 10, 11}},
        {"CHK_MOV_FINAN", {3, 6, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        auto& f = abre();
        f.CHK_FECH_CX->setChecked(true);   // the other box of the pair, ticked first
        f.CHK_MOV_FINAN->setChecked(true);
        f.CHK_CARREGA_MOV->setChecked(true);
        f.ChkTodosMovimentos->setChecked(true);
        auto* caixa = f.findChild<QCheckBox*>(QString::fromLatin1(c.caixa));
        caixa->setChecked(true);
        EXPECT_EQ(codigos(*f.LstMovimento), c.codigos);
        EXPECT_EQ(f.LstMovimento->SelCount(), 0);
        // Booleans add as 0 or 1, so a sum of 1 means exactly one box of the pair is ticked.
        EXPECT_EQ(f.CHK_FECH_CX->isChecked() + f.CHK_MOV_FINAN->isChecked(), 1);
        EXPECT_FALSE(f.CHK_CARREGA_MOV->isChecked());
        EXPECT_FALSE(f.ChkTodosMovimentos->isChecked());
        caixa->setChecked(false);
        EXPECT_EQ(f.LstMovimento->ListCount(), 28);
    }
}

// Each case opens a new form with group 1 ticked and clicks generate. Every refusal leaves the
// table empty, EstadoTela at 0 and the timing label blank.
TEST_P(TesteContabil, InvalidInputGeneratesNothing)
{
    struct Caso {
        const char* nome;
        bool filiais;
        QString inicio, fim;
        QString mensagem;
    } casos[] = {
        {"no branch", false, u"01/06/2024"_s, u"30/06/2024"_s, u"Informe uma filial."_s},
        {"end before start", true, u"10/06/2024"_s, u"09/06/2024"_s, u"Data inicial maior que a data final."_s},
        {"empty end box", true, u"10/06/2024"_s, QString(), u"Data final inválida."_s},
        {"start no date", true, u"31/02/2024"_s, u"30/06/2024"_s, u"Data inicial inválida!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // dialogos is not cleared between cases, so the boxes are counted from here on to see only
        // this case's.
        const qsizetype antes = dialogos.Caixas().size();
        auto& f = abre();
        clicaGrupo(1);
        if (!c.filiais)
            f.CHK_TODAS->setChecked(false);
        periodo(c.inicio, c.fim);
        f.CMD_GERAR->click();
        EXPECT_EQ(conta(u"CTB_EXP_MOV"_s), 0);
        EXPECT_EQ(f.EstadoTela, 0);
        EXPECT_TRUE(f.LBL_TEMP->text().isEmpty());
        // Every refusal says why.
        ASSERT_EQ(dialogos.Caixas().size() - antes, 1);
        EXPECT_EQ(dialogos.Caixas().last().texto, c.mensagem);
        if (!c.filiais) {
            EXPECT_EQ(f.LST_FILIAL->SelCount(), 0);
            // After the branch refusal, the first row of the branch list is made current.
            EXPECT_EQ(f.LST_FILIAL->ListIndex(), 0);
        }
    }
}

TEST_P(TesteContabil, GenerationListsTheKindsTheBoxesAllow)
{
    struct Caso {
        const char* caixa;
        QList<int> codigos;
    } casos[] = {
        {"", {}},   // every kind, by name
        {"CHK_FECH_CX", {2, 4, 8, 10, 11, 12, 13, 14}},
        {"CHK_MOV_FINAN", {3, 6, 15, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
    };
    procedimentos::Registra(u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s, TodosOsTipos);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        // The lines of the previous case are removed before each run.
        executa({u"DELETE FROM CTB_EXP_MOV"_s});
        auto& f = abre();
        // The first case has an empty name and ticks no box.
        if (*c.caixa)
            f.findChild<QCheckBox*>(QString::fromLatin1(c.caixa))->setChecked(true);
        clicaGrupo(2);
        periodo(u"01/06/2024"_s, u"30/06/2024"_s);
        f.GerarRegistros();
        QList<int> lidos = codigos(*f.LstMovimento);
        if (c.codigos.isEmpty()) {
            EXPECT_EQ(lidos.size(), 28);
            EXPECT_EQ(f.LstMovimento->List(0), u"CHEQUE - ENVIO DE CHEQUE DEVOLVIDO PARA COBRANCA"_s);
        } else {
            // Sorted, since the order the list shows is not the code order.
            std::sort(lidos.begin(), lidos.end());
            EXPECT_EQ(lidos, c.codigos);
        }
        EXPECT_EQ(f.LstMovimento->SelCount(), 0);
        EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled());
        EXPECT_EQ(f.EstadoTela, 6);
        EXPECT_TRUE(f.isEnabled());
    }
    RegistraMovimentoContabil();
}

// The bar follows the generation's steps and is back at 0 after it; a close
// that comes during the generation stops it at its next step: nothing changes
// in the table and the form closes once the command has ended.
TEST_P(TesteContabil, GenerationMovesTheBarAndAnswersAClose)
{
    auto& f = abre();
    // Shown so that close() has a visible form to hide and isVisible can tell when it did.
    f.show();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    QList<int> valores;
    QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { valores << v; });
    f.GerarRegistros();
    // Each of the eight steps raises the bar by one, and the bar returns to 0 at the end.
    EXPECT_EQ(valores, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(f.ProgressBar1->maximum(), 8);
    const qint64 linhas = conta(u"CTB_EXP_MOV"_s);
    // Group 1 covers branches 1 and 2, each with a credit line and a debit line.
    ASSERT_EQ(linhas, 4);
    const QVariant codigo = valor(u"SELECT MIN(CD_LANC) FROM CTB_EXP_MOV"_s);

    // Raising coupon 1 from 10.10 to 20 would turn branch 1's 15.35 into 25.25 if the second run
    // finished, so unchanged values show that it stopped.
    executa({u"UPDATE PDV_VD SET VLR_VD = 20 WHERE CD_VD = 1"_s});
    valores.clear();
    // The close is queued with a zero timeout and arrives when the run processes events at its
    // first step, so the bar reaches 1 and then resets.
    QTimer::singleShot(0, &f, [&f] { f.close(); });
    f.GerarRegistros();
    EXPECT_EQ(valores, (QList<int>{1, 0}));
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s), linhas);
    // The same smallest CD_LANC shows that no line was deleted and written again.
    EXPECT_EQ(valor(u"SELECT MIN(CD_LANC) FROM CTB_EXP_MOV"_s), codigo);
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"VLR_LANC = 15.35"_s), 2);
    EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u'|').toStdString();
    EXPECT_EQ(f.EstadoTela, 6);
    // The close is posted after the command; a loaded machine may take a while to deliver it.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 2000));
}

TEST_P(TesteContabil, GenerationStampsAndTimesTheRun)
{
    // A line of branch 3 outside the call's branches keeps its stamp.
    executa({u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, CD_MOVIMENTO, MOVIMENTO)"
             " VALUES (1, 1, 3, 3, '2024-06-05 00:00:00', 8, 'DESPESAS')"_s});
    // Group 1's run stamps the project on its branches' four lines, writes the elapsed time as
    // hh:mm:ss after the label's prefix and clears the status label.
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"CD_FILIAL_EXPORT IN (1,2)"_s), 4);
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"CD_FILIAL_EXPORT IN (1,2) AND NM_PROJETO = 'VANTREL'"_s), 4);
    EXPECT_TRUE(valor(u"SELECT NM_PROJETO FROM CTB_EXP_MOV WHERE CD_LANC = 1"_s).isNull());
    EXPECT_TRUE(f.LBL_TEMP->text().startsWith(u"Tempo do processo de geração: "_s));
    EXPECT_EQ(f.LBL_TEMP->text().size(), QString(u"Tempo do processo de geração: 00:00:00"_s).size());
    EXPECT_TRUE(f.LBL_STATUS->text().isEmpty());
    EXPECT_EQ(textos(*f.LstMovimento), QStringList{u"MOVIMENTO DE VENDAS"_s});
    EXPECT_EQ(f.EstadoTela, 6);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

TEST_P(TesteContabil, EmptyPeriodLeavesTheKindListEmpty)
{
    // A month with no coupons still ends the run in state 6, but with an empty kind list and the
    // search button off.
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/05/2024"_s, u"31/05/2024"_s);
    f.GerarRegistros();
    EXPECT_EQ(f.LstMovimento->ListCount(), 0);
    EXPECT_FALSE(f.CmdRealizarPesquisa->isEnabled());
    EXPECT_EQ(f.EstadoTela, 6);
}

TEST_P(TesteContabil, StandInSumsTheDaysCouponsPerBranch)
{
    // Branch 1 totals 10.10 + 5.25 = 15.35, since coupon 3 (ST_VD 1) and coupon 6 (next month) are
    // left out, and branch 2 gives 7.00. Each line carries the accounts of nature 1's type-0 row
    // and CD_MOVIMENTO 2.
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    f.GerarRegistros();   // a second run replaces the lines
    struct Linha {
        int filial;
        const char* transa;
        double valor;
    } esperadas[] = {{1, "C", 15.35}, {1, "D", 15.35}, {2, "C", 7.0}, {2, "D", 7.0}};
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT CD_FILIAL, TP_TRANSA, VLR_LANC, CD_CNT, CD_CNT_RED, CD_CNT_DEBITO, CD_CNT_RED_DEBITO, CD_MOVIMENTO"
        " FROM CTB_EXP_MOV ORDER BY CD_FILIAL, TP_TRANSA"_s);
    for (const Linha& l : esperadas) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).Value().toInt(), l.filial);
        EXPECT_EQ(rs.Fields(1).Value().toString(), QString::fromLatin1(l.transa));
        EXPECT_DOUBLE_EQ(rs.Fields(2).Value().toDouble(), l.valor);
        EXPECT_EQ(rs.Fields(3).Value().toString(), u"4.1.01"_s);
        EXPECT_EQ(rs.Fields(4).Value().toInt(), 4101);
        EXPECT_EQ(rs.Fields(5).Value().toString(), u"1.1.01"_s);
        EXPECT_EQ(rs.Fields(6).Value().toInt(), 1101);
        EXPECT_EQ(rs.Fields(7).Value().toInt(), 2);
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
}

TEST_P(TesteContabil, StandInRefusesABranchListThatIsNotCodes)
{
    // GeraMovimentoContabil is called directly, and a branch list in argument 1 that holds
    // anything other than codes and commas makes it throw Erro.
    QVariantList argumentos{1, u"1) OR (1=1"_s, QDate(2024, 6, 1), QDate(2024, 6, 30)};
    EXPECT_THROW(GeraMovimentoContabil(*EstadoDoCore().ConexaoBanco, argumentos), Erro);
}

// A file standing where the export folder should be: the form says so once
// and opens usable; the export names the file when it needs the folder.
TEST_P(TesteContabil, FolderThatCannotBeMadeLeavesTheFormUsable)
{
    QFile arquivo(pastas.unidadeC() + u"/ExportacaoContabil"_s);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // Both texts use native separators: the label gets the path plus a separator, and the message
    // gets the path plus the explanation.
    const QString pasta = QDir::toNativeSeparators(CaminhoLocal(u"C:\\ExportacaoContabil"_s)) + QDir::separator();
    const QString falha = QDir::toNativeSeparators(CaminhoLocal(u"C:\\ExportacaoContabil"_s))
        + u" não é uma pasta: é um arquivo.\r\nRemova ou renomeie o arquivo, ou escolha outra pasta."_s;
    auto& f = abre();
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas().at(0).texto, falha);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    // Opening carries on past the message: the 28 kinds load, the three boxes show and the second
    // grid is the visible one.
    EXPECT_EQ(f.LstMovimento->ListCount(), 28);
    for (QCheckBox* c : {f.CHK_FECH_CX, f.CHK_MOV_FINAN, f.CHK_GRUPOS_ECON})
        EXPECT_TRUE(c->isVisibleTo(&f)) << c->objectName().toStdString();
    EXPECT_FALSE(f.Flex_Mov_Geral->isVisibleTo(&f));
    EXPECT_TRUE(f.Flex_Mov_Morvane->isVisibleTo(&f));
    EXPECT_EQ(f.LBL_CAMINHO->text(), pasta);

    dialogos.Limpa();
    // The export first asks whether to start, then repeats the folder message.
    f.ExportarArquivo();
    QStringList textos;
    for (const auto& c : dialogos.Caixas())
        textos << c.texto;
    // The file standing in the way is named; "Caminho não encontrado" would name nothing.
    EXPECT_EQ(textos, (QStringList{u"Deseja iniciar geração do arquivo de exportação?"_s, falha}));
}

// Space ticks like a click: in single-group mode the second group replaces
// the first and lists its branches; a kind ticked enables the search.
TEST_P(TesteContabil, SpaceTicksRunTheListsClickHandling)
{
    auto& f = abre();
    clicaGrupo(1);
    ASSERT_EQ(codigos(*f.LST_FILIAL), (QList<int>{1, 2}));
    const auto espaco = [](ListaItens& lista, int linha) {
        // NoUpdate makes the row current without touching the selection, so only the key press
        // changes the tick.
        lista.setCurrentRow(linha, QItemSelectionModel::NoUpdate);
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
        QApplication::sendEvent(&lista, &tecla);
    };
    espaco(*f.LST_GRP_ECO, 1);
    QList<int> marcados;
    for (int i = 0; i < f.LST_GRP_ECO->ListCount(); ++i)
        if (f.LST_GRP_ECO->Selected(i))
            marcados << f.LST_GRP_ECO->ItemData(i);
    EXPECT_EQ(marcados, QList<int>{2});
    EXPECT_EQ(codigos(*f.LST_FILIAL), QList<int>{3});
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 1);
    EXPECT_EQ(f.GrupoSelecionado, 2);

    // The search button starts off, so its enabling below comes from the ticked kind.
    ASSERT_FALSE(f.CmdRealizarPesquisa->isEnabled());
    espaco(*f.LstMovimento, 1);
    EXPECT_TRUE(f.LstMovimento->Selected(1));
    EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled());
}

// "Marcar todas as filiais" shows whether every branch is ticked: after the
// group is ticked and a branch cleared by hand, one click marks them all
// again, and the next one clears them; ticking the last branch by hand ticks
// the box. All through the real widgets.
TEST_P(TesteContabil, OneClickOnAllBranchesMarksThem)
{
    auto& f = abre();
    // The form is sized, shown and given one pass of the event loop so that the row rectangles are
    // laid out before any mouse click.
    f.resize(1280, 800);
    f.show();
    QApplication::processEvents();
    const auto clicaMarca = [](ListaItens& lista, int linha) {
        const QRect r = lista.visualItemRect(lista.item(linha));
        // Each click lands 10 pixels in from the row's left edge, at its vertical centre.
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    };
    clicaMarca(*f.LST_GRP_ECO, 0);
    ASSERT_EQ(codigos(*f.LST_FILIAL), (QList<int>{1, 2}));
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 2);
    EXPECT_TRUE(f.CHK_TODAS->isChecked());

    clicaMarca(*f.LST_FILIAL, 1);
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 1);
    EXPECT_FALSE(f.CHK_TODAS->isChecked());
    QTest::mouseClick(f.CHK_TODAS, Qt::LeftButton);
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 2);
    EXPECT_TRUE(f.CHK_TODAS->isChecked());
    QTest::mouseClick(f.CHK_TODAS, Qt::LeftButton);
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 0);
    EXPECT_FALSE(f.CHK_TODAS->isChecked());

    clicaMarca(*f.LST_FILIAL, 0);
    EXPECT_FALSE(f.CHK_TODAS->isChecked());
    clicaMarca(*f.LST_FILIAL, 1);
    EXPECT_EQ(f.LST_FILIAL->SelCount(), 2);
    EXPECT_TRUE(f.CHK_TODAS->isChecked());
}

// The date boxes' prompt is a blank: "010624" typed reads as 01/06/2024.
TEST_P(TesteContabil, TypedTwoDigitYearIsADate)
{
    auto& f = abre();
    clicaGrupo(1);
    for (CaixaMascara* caixa : {f.MskDtInicial, f.MskFim}) {
        caixa->SetText(QString());
        // The box is emptied and the cursor put at its start, so the digits fill the mask from the
        // first position.
        caixa->setCursorPosition(0);
        QTest::keyClicks(caixa, caixa == f.MskDtInicial ? u"010624"_s : u"300624"_s);
    }
    // The two-digit year is followed by two blanks from the prompt.
    EXPECT_EQ(f.MskDtInicial->Text(), u"01/06/24  "_s);
    f.GerarRegistros();
    EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Caixas().value(0).texto.toStdString();
    EXPECT_EQ(f.EstadoTela, 6);
    // The typed period gives the same four lines for branches 1 and 2 as the four-digit form does.
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"CD_FILIAL_EXPORT IN (1,2)"_s), 4);
}

INSTANTIATE_TEST_SUITE_P(SQLite, TesteContabil, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

namespace kadrel::teste {
// GeracaoDemo's suite, from geracao_demo.h, is instantiated for SQLite inside its own namespace.
INSTANTIATE_TEST_SUITE_P(SQLite, GeracaoDemo, ::testing::Values(MotorTeste::SQLite), NomeMotor);
}
