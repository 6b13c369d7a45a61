// "Movimentação Fiscal" on the demo company: the menu opens the fiscal export
// form loaded, and a whole run writes every area of the file.
#include "demo_aberto.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/estado.h"
#include "shell/mdi_menu.h"
#include "shell/progresso.h"
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// Lets the message loop run, deferred deletions included, for `ms` at most or
// until `basta` says so.
void rodaEventos(int ms, const std::function<bool()>& basta = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(basta && basta())) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closes the form's window once its run writes, as the user's click would: an
// event handled while the run lets the loop run. `fechou` tells it was done.
void fechaQuandoARodarEscreve(GLB_GERA_ARQ* form, QMdiSubWindow* janelaFilha, bool& fechou)
{
    // Every reading of the display's pace a tick of its own: the bar shows each
    // row, as on a run long enough for its ticks, whatever this machine's speed.
    static qint64 leituras = 0;
    progresso::DefineRelogio([] { return leituras++ * progresso::Intervalo; });
    QObject::connect(form, &QObject::destroyed, [] { progresso::DefineRelogio({}); });
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [form, janelaFilha, &fechou](int valor) {
        if (!fechou && valor > 0 && !form->LBL_INF->isHidden()) {
            fechou = true;
            QTimer::singleShot(0, janelaFilha, [janelaFilha] { janelaFilha->close(); });
        }
    });
}

class MovimentacaoFiscal : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
    }

    GLB_GERA_ARQ* abrePeloMenu()
    {
        auto* item = janela->findChild<QAction*>(u"MNU_CTB_MOV_FISCAL"_s);
        EXPECT_TRUE(item && item->isEnabled());
        if (!item)
            return nullptr;
        item->trigger();
        return qobject_cast<GLB_GERA_ARQ*>(janela->formularioAtivo());
    }

    // The form opened by the menu for March 2025 with the ledger accounts.
    GLB_GERA_ARQ* abreEmMarco(int cfop)
    {
        GLB_GERA_ARQ* form = abrePeloMenu();
        if (form) {
            form->MSK_DT_INI->SetText(u"01/03/2025"_s);
            form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
            form->CBO_CFOP->setCurrentIndex(cfop);
            form->CHK_CNT_CTB->setChecked(true);
        }
        return form;
    }
};

} // namespace

TEST_F(MovimentacaoFiscal, MenuOpensTheLoadedFormOnce)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->LST_FILIAL->ListCount(), 3);
    EXPECT_TRUE(form->LST_FILIAL->Selected(0));
    EXPECT_EQ(form->FilialEscolhida, 1);
    EXPECT_EQ(form->TXT_CAM->text(), CaminhoLocal(u"C:\\MORVANE"_s));
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    abrePeloMenu();
    EXPECT_EQ(janela->formularioAtivo(), form);
    // Fechar closes it; the menu then makes a new one.
    form->Fechar();
    QApplication::processEvents();
    EXPECT_EQ(janela->formularioAberto(u"GLB_GERA_ARQ"_s), nullptr);
}

TEST_F(MovimentacaoFiscal, RunOnTheDemoWritesTheWholeFile)
{
    GLB_GERA_ARQ* form = abreEmMarco(0);
    ASSERT_TRUE(form);
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();

    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    ASSERT_EQ(dialogos.Caixas().size(), 2);   // the confirmation and the success message
    EXPECT_TRUE(form->ArquivoGerado);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->Geracao().UfFilial, u"DF"_s);
    const QStringList arquivos = QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(arquivos.size(), 1);
    // The message names the file written.
    EXPECT_EQ(dialogos.Caixas().at(1).texto,
              u"Arquivo gerado com sucesso!\r\n"_s
                  + QDir::toNativeSeparators(QDir(form->TXT_CAM->text()).filePath(arquivos.first())));
    const QByteArray bytes = teste::PastasTemporarias::Le(QDir(form->TXT_CAM->text()).filePath(arquivos.first()));
    QMap<QString, int> porTipo;
    for (const QByteArray& l : bytes.split('\n'))
        ++porTipo[QString::fromLatin1(l.mid(1, 4))];
    // Every area of the file on branch 1 in March 2025: the registers, nine
    // product rows (a product bought and sold gives a row of each kind), four
    // purchases of three items, two sales, and two tills a day with three
    // coupons of two items each.
    const QMap<QString, int> esperado = {
        {u"0000"_s, 1},   {u"0010"_s, 6},   {u"0020"_s, 3},   {u"0100"_s, 9},   {u"0110"_s, 9},
        {u"0140"_s, 9},   {u"0150"_s, 4},   {u"0160"_s, 3},   {u"0200"_s, 2},   {u"0220"_s, 4},
        {u"0300"_s, 2},   {u"0420"_s, 2},   {u"1000"_s, 4},   {u"1020"_s, 4},   {u"1030"_s, 12},
        {u"2000"_s, 2},   {u"2020"_s, 2},   {u"2030"_s, 2},   {u"4000"_s, 62},  {u"4010"_s, 229},
        {u"4015"_s, 222}, {u"4020"_s, 124}, {u"4700"_s, 186}, {u"4710"_s, 372}, {u"4750"_s, 354}};
    EXPECT_EQ(porTipo, esperado);
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
}

// The run reports its bar at every product, participant and coupon; the bar
// gets a value at most once a tick of the display's pace (here a clock that
// moves a millisecond at each reading), and shows its start again
// once the run has ended.
TEST_F(MovimentacaoFiscal, TheBarMovesAtThePaceNotAtEveryRow)
{
    GLB_GERA_ARQ* form = abreEmMarco(0);
    ASSERT_TRUE(form);
    qint64 leituras = 0;
    progresso::DefineRelogio([&leituras] { return 1'000'000 + leituras++; });
    const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
    int valores = 0;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [&valores] { ++valores; });
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_TRUE(form->ArquivoGerado);
    const qint64 tiques = leituras / progresso::Intervalo + 1;
    // Some 200 coupons alone: row by row the bar would change hundreds of times.
    EXPECT_GT(leituras, 400);
    EXPECT_LE(valores, tiques + 2) << leituras << " readings";
    EXPECT_GE(valores, 1);
    EXPECT_EQ(form->ProgressBar1->value(), form->ProgressBar1->minimum());
}

TEST_F(MovimentacaoFiscal, DemoCompanyGivesEveryParticipantAndMasterRecord)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->Geracao().UfFilial = u"DF"_s;
    const QString arquivo = QDir(pastas.unidadeC()).filePath(u"demo.txt"_s);
    QDir().mkpath(pastas.unidadeC());
    form->Geracao().NumArquivo.Abre(arquivo);
    form->Gera0000_IdentEmpresa();
    form->GeraParticipantes();
    form->Gera0150_UnidadesdeMedida();
    form->Gera0160_GrupoProdutos();
    form->Gera0200_ContaContabil();
    form->Gera0220_HistoricosContabeis();
    form->Gera0240_CentroCusto();
    form->Gera0300_MaquinasECF();
    form->Gera0420_GrupoContabil();
    (void)form->Geracao().NumArquivo.Conclui();
    QMap<QString, int> porTipo;
    for (const QByteArray& l : teste::PastasTemporarias::Le(arquivo).split('\n'))
        ++porTipo[QString::fromLatin1(l.mid(1, 4))];
    // Five clients and branch 2 give 0010 lines; the clients of the coupons with an account give 0200.
    const QMap<QString, int> esperado = {{u"0000"_s, 1}, {u"0010"_s, 6}, {u"0020"_s, 3}, {u"0150"_s, 4},
                                         {u"0160"_s, 3}, {u"0200"_s, 2}, {u"0220"_s, 4}, {u"0240"_s, 4},
                                         {u"0300"_s, 2}, {u"0420"_s, 2}};
    EXPECT_EQ(porTipo, esperado);
}

// The file's name holds no branch: a second run in the same minute asks
// before it replaces the first one's file; Não keeps it and reports nothing.
// A period that ends before it starts is refused before anything is written.
TEST_F(MovimentacaoFiscal, AFileOfTheSameNameIsReplacedOnlyAfterYes)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"28/02/2025"_s);
    form->CBO_CFOP->setCurrentIndex(0);
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(dialogos.Caixas().at(1).texto, u"A data final é anterior à data inicial!"_s);
    EXPECT_FALSE(QDir(form->TXT_CAM->text()).exists() && !QDir(form->TXT_CAM->text()).isEmpty());

    form->MSK_DT_FIM->SetText(u"02/03/2025"_s);
    QDir().mkpath(form->TXT_CAM->text());
    // Every name the run could take within the next two minutes already holds a file.
    QStringList nomes;
    for (int m = 0; m < 2; ++m) {
        const QDateTime t = QDateTime::currentDateTime().addSecs(60 * m);
        nomes << QDir(form->TXT_CAM->text()).filePath(u"D"_s + t.toString(u"ddMMyyyyHHmm"_s) + u".txt"_s);
        QFile f(nomes.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("filial 2");
    }
    const auto conteudos = [&] {
        QStringList c;
        for (const QString& n : nomes)
            c << QString::fromLatin1(teste::PastasTemporarias::Le(n).left(8));
        return c;
    };
    dialogos.Limpa();
    dialogos.Responde(respostas::Sim);
    dialogos.Responde(respostas::Nao);
    form->CMD_GERA->click();
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_TRUE(dialogos.Caixas().at(1).texto.endsWith(u" já existe. Deseja substituí-lo?"_s));
    EXPECT_EQ(dialogos.Caixas().at(1).botaoPadrao, 2);
    EXPECT_FALSE(form->ArquivoGerado);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(conteudos(), (QStringList{u"filial 2"_s, u"filial 2"_s}));
    EXPECT_EQ(QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    dialogos.Limpa();
    dialogos.Responde(respostas::Sim);
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_EQ(dialogos.Caixas().size(), 3);
    EXPECT_TRUE(form->ArquivoGerado);
    // The run's file replaced the one of its minute; the other is left alone.
    EXPECT_EQ(conteudos().filter(u"|0000|"_s).size(), 1);
    EXPECT_EQ(conteudos().filter(u"filial 2"_s).size(), 1);
    EXPECT_EQ(QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Closing the form while its run writes: the run stops at the next row, the
// work file is removed, the user is told, and the form closes afterwards;
// the program goes on.
TEST_F(MovimentacaoFiscal, ClosingTheFormDuringTheRunStopsItCleanly)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    QPointer<GLB_GERA_ARQ> vivo(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->CBO_CFOP->setCurrentIndex(0);
    auto* janelaFilha = janela->areaMdi()->subWindowList().first();
    bool fechou = false;
    fechaQuandoARodarEscreve(form, janelaFilha, fechou);
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_TRUE(fechou);
    ASSERT_TRUE(vivo);
    EXPECT_FALSE(form->ArquivoGerado);
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(dialogos.Caixas().at(1).texto,
              u"A geração do arquivo foi interrompida porque a tela foi fechada. Nenhum arquivo foi gravado."_s);
    EXPECT_TRUE(QDir(form->TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    rodaEventos(3000, [&] { return vivo.isNull(); });
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
}

// The same close while the user reads the message that follows it: a real
// box runs the message loop, where the close refused during the run is tried
// again. The form stays until its command has ended (it was destroyed under
// the command, which then used it: a crash), and closes afterwards.
TEST_F(MovimentacaoFiscal, TheFormClosedDuringTheRunIsNotUsedAfterItIsGone)
{
    GLB_GERA_ARQ* form = abreEmMarco(0);
    ASSERT_TRUE(form);
    QPointer<GLB_GERA_ARQ> vivo(form);
    auto* janelaFilha = janela->areaMdi()->subWindowList().first();
    bool fechou = false;
    fechaQuandoARodarEscreve(form, janelaFilha, fechou);
    bool vivoNaMensagem = false;
    dialogos.AoMostrarCaixa([&](const CaixaMensagem& caixa) {
        if (!caixa.texto.startsWith(u"A geração do arquivo foi interrompida"_s))
            return;
        // The user reads the message for a while.
        rodaEventos(300);
        vivoNaMensagem = !vivo.isNull();
    });
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_TRUE(fechou);
    EXPECT_TRUE(vivoNaMensagem);
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_TRUE(dialogos.Caixas().at(1).texto.startsWith(u"A geração do arquivo foi interrompida"_s));
    rodaEventos(3000, [&] { return vivo.isNull(); });
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_TRUE(QDir(CaminhoLocal(u"C:\\MORVANE"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Every branch of the demo company, the whole demo month: a file each time and
// no error dialog (an empty nature of revenue or a branch without neighbourhood
// used to end the run).
TEST_F(MovimentacaoFiscal, EveryBranchOfTheDemoEndsWithAFile)
{
    GLB_GERA_ARQ* form = abreEmMarco(1);
    ASSERT_TRUE(form);
    form->CHK_CENTRO_CUSTO->setChecked(true);
    ASSERT_GE(form->LST_FILIAL->ListCount(), 2);
    const QDir pasta(form->TXT_CAM->text());
    for (int i = 0; i < form->LST_FILIAL->ListCount(); ++i) {
        SCOPED_TRACE(form->LST_FILIAL->List(i).toStdString());
        form->LST_FILIAL->SetSelected(i, true);
        emit form->LST_FILIAL->Click();
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        form->CMD_GERA->click();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        ASSERT_EQ(dialogos.Caixas().size(), 2);
        EXPECT_TRUE(form->ArquivoGerado);
        const QStringList arquivos = pasta.entryList(QDir::Files);
        ASSERT_EQ(arquivos.size(), 1);
        EXPECT_EQ(dialogos.Caixas().at(1).texto,
                  u"Arquivo gerado com sucesso!\r\n"_s + QDir::toNativeSeparators(pasta.filePath(arquivos.first())));
        EXPECT_GT(QFileInfo(pasta.filePath(arquivos.first())).size(), 0);
        QFile::remove(pasta.filePath(arquivos.first()));
    }
}
