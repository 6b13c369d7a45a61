// The main window closed while a run is under way: the run stops as at its
// form's own close (no fiscal file; the accounting generation rolls back),
// and the program then ends with exit code 0. Also the close that comes late
// in the generation, under a message box, through Arquivo > Sair, and a
// per-user setting the database refuses: the program goes on.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/dialogos_qt.h"
#include "platform/widgets/lista_itens.h"
#include "platform/pastas.h"
#include "shell/controles.h"
#include "shell/progresso.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class FechaDuranteExecucao : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
        RegistraFormularioContabil();
        janela->show();
    }

    // Clicks `botao` from the message loop and closes the main window, as its
    // close button does, once `barra` first moves (or reaches `ate`); the
    // loop's exit code.
    int executaEFecha(QPushButton* botao, QProgressBar* barra, int ate = 1)
    {
        return executaEFecha(botao, barra, ate, [this] { janela->close(); });
    }

    int executaEFecha(QPushButton* botao, QProgressBar* barra, int ate, std::function<void()> fecha)
    {
        // Every reading of the display's pace a tick of its own: the bar shows
        // each step, as on a run long enough for its ticks, whatever this
        // machine's speed.
        qint64 leituras = 0;
        progresso::DefineRelogio([&leituras] { return leituras++ * progresso::Intervalo; });
        const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
        QObject::connect(barra, &QProgressBar::valueChanged, janela.get(), [this, ate, fecha](int valor) {
            if (!fechou_ && valor >= ate) {
                fechou_ = true;
                // As the window system's close: read in one pass of the loop,
                // delivered in the next.
                QTimer::singleShot(0, janela.get(), [this, fecha] { QTimer::singleShot(0, janela.get(), fecha); });
            }
        });
        QTimer::singleShot(0, botao, &QPushButton::click);
        return executaAte(60000);
    }

    // Runs the message loop; a program left open ends it with 99 after `ms`.
    static int executaAte(int ms)
    {
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        limite.start(ms);
        return QApplication::exec();
    }

    GLB_GERA_ARQ* abreFiscal() { return abreFiscalNoMesDoDemo(); }

    int errosMostrados() const { return int(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s)); }

    bool fechou_ = false;
};

// The main window's close and Arquivo > Sair during the fiscal run: the run
// stops at once, no file, one message, and the program ends with 0.
class FechaFiscal : public FechaDuranteExecucao, public ::testing::WithParamInterface<bool> {};

TEST_P(FechaFiscal, StopsTheRunAndTheProgramEnds)
{
    GLB_GERA_ARQ* form = abreFiscal();
    ASSERT_TRUE(form);
    dialogos.Responde(respostas::Sim);
    QAction* sair = janela->findChild<QAction*>(u"MNU_Arq1_1"_s);
    ASSERT_TRUE(sair);
    const auto fecha = GetParam() ? std::function<void()>([sair] { sair->trigger(); })
                                  : std::function<void()>([this] { janela->close(); });
    EXPECT_EQ(executaEFecha(form->CMD_GERA, form->ProgressBar1, 1, fecha), 0);
    EXPECT_TRUE(fechou_);
    EXPECT_TRUE(dialogos.Textos().filter(u"A geração do arquivo foi interrompida"_s).size() == 1)
        << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_EQ(errosMostrados(), 0);
    EXPECT_TRUE(QDir(CaminhoLocal(u"C:\\MORVANE"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Fechamentos, FechaFiscal, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sair" : "MainWindowClosed"; });

// The generation closed at its first step and at its last, just before its
// commit: the movement stays as it was, every row (marked before) the old one.
class FechaGeracao : public FechaDuranteExecucao, public ::testing::WithParamInterface<bool> {};

TEST_P(FechaGeracao, RollsBackAndTheProgramEnds)
{
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    MarcaTodos(*form->LST_FILIAL, -1);
    form->GerarRegistros();
    EstadoDoCore().ConexaoBanco->Execute(u"UPDATE CTB_EXP_MOV SET NM_PROJETO = 'ANTES'"_s, nullptr,
                                         ado::adExecuteNoRecords);
    const int antes = consulta(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s).toInt();
    ASSERT_GT(antes, 0);
    const bool ultimo = GetParam();
    ASSERT_GT(form->ProgressBar1->maximum(), 1);
    const int passo = ultimo ? form->ProgressBar1->maximum() : 1;
    EXPECT_EQ(executaEFecha(form->CMD_GERAR, form->ProgressBar1, passo), 0);
    EXPECT_TRUE(fechou_);
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_EXP_MOV WHERE NM_PROJETO = 'ANTES'"_s).toInt(), antes);
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s).toInt(), antes);
    EXPECT_EQ(errosMostrados(), 0);
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Passos, FechaGeracao, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AtTheLastStep" : "AtTheFirstStep"; });

// The window system's close of the main window while a box is open (Qt drops
// it; the program notes it): carried out once the box is answered. The real
// boxes, answered by a timer; the message and success boxes of the two forms,
// and the export's start question, whose Sim then starts no run.
struct CasoCaixa {
    const char* nome;
    const char* texto; // the box the close comes under
};

class FechaSobCaixa : public FechaDuranteExecucao, public ::testing::WithParamInterface<CasoCaixa> {};

TEST_P(FechaSobCaixa, CarriedOutAfterTheBox)
{
    const CasoCaixa caso = GetParam();
    const QString texto = QString::fromUtf8(caso.texto);
    QPushButton* botao = nullptr;
    if (texto.startsWith(u"Informe o CFOP"_s)) {
        GLB_GERA_ARQ* form = abreFiscal();
        ASSERT_TRUE(form);
        form->CBO_CFOP->setCurrentIndex(-1);
        botao = form->CMD_GERA;
    } else {
        auto* form = abreNoMesDoDemo();
        ASSERT_TRUE(form);
        if (texto.startsWith(u"Informe uma filial"_s)) {
            MarcaTodos(*form->LST_FILIAL, 0);
        } else {
            // The generation, then the Morvane file: its success message.
            MarcaTodos(*form->LST_FILIAL, -1);
            form->GerarRegistros();
            MarcaTodos(*form->LstMovimento, -1);
            form->ChkTodosMovimentos->setChecked(true);
            form->CmdRealizarPesquisa->click();
            ASSERT_TRUE(form->CMDEXPORTAR->isEnabled());
            botao = form->CMDEXPORTAR;
        }
        if (!botao)
            botao = form->CMD_GERAR;
    }
    DialogosQt qt;
    InstalaDialogos(&qt);
    QStringList vistas;
    QTimer responde;
    responde.setInterval(20);
    QObject::connect(&responde, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        vistas << caixa->text();
        if (caixa->text().startsWith(texto) && !fechou_) {
            fechou_ = true;
            FechamentoSobCaixa(janela.get());
            // Still open under the box.
            EXPECT_TRUE(janela->isVisible());
        }
        // Yes to a question (a file to replace), else the one button.
        QAbstractButton* b = caixa->button(QMessageBox::Yes);
        (b ? b : caixa->buttons().first())->click();
    });
    responde.start();
    QTimer::singleShot(0, botao, &QPushButton::click);
    const int codigo = executaAte(60000);
    InstalaDialogos(&dialogos);
    EXPECT_EQ(codigo, 0) << vistas.join(u" | "_s).toStdString();
    EXPECT_TRUE(fechou_) << vistas.join(u" | "_s).toStdString();
    EXPECT_EQ(vistas.filter(texto).size(), 1) << vistas.join(u" | "_s).toStdString();
    EXPECT_TRUE(vistas.filter(u"Erro"_s).isEmpty()) << vistas.join(u" | "_s).toStdString();
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(janela->isVisible());
    if (texto.startsWith(u"Deseja"_s)) {
        // Answered Sim with the close pending: no run, no file.
        EXPECT_TRUE(vistas.filter(u"Arquivo gerado"_s).isEmpty()) << vistas.join(u" | "_s).toStdString();
        EXPECT_TRUE(QDir(CaminhoLocal(u"C:\\ExportacaoContabil"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Caixas, FechaSobCaixa,
    ::testing::Values(CasoCaixa{"FiscalCfop", "Informe o CFOP do produto Substituição no cupom!"},
                      CasoCaixa{"NoBranch", "Informe uma filial."}, CasoCaixa{"Success", "Arquivo gerado com sucesso!"},
                      CasoCaixa{"ExportQuestion", "Deseja iniciar geração do arquivo de exportação?"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace

// A per-user setting the database refuses (its folder made read-only under
// the program): each change is told once, stays in effect, and the program
// goes on; the stored settings stay as they were.
// The database's folder mounted read-only over itself while the program has
// the file open (as the folder's permission taken away mid-session).
class PastaSomenteLeitura {
public:
    explicit PastaSomenteLeitura(const QString& pasta) : caminho_(QFile::encodeName(pasta))
    {
        montada_ = mount(caminho_.constData(), caminho_.constData(), nullptr, MS_BIND, nullptr) == 0;
        somenteLeitura_ = montada_
            && mount(nullptr, caminho_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~PastaSomenteLeitura()
    {
        if (montada_)
            umount2(caminho_.constData(), MNT_DETACH);
    }
    PastaSomenteLeitura(const PastaSomenteLeitura&) = delete;
    PastaSomenteLeitura& operator=(const PastaSomenteLeitura&) = delete;
    bool montada() const { return montada_; }
    bool somenteLeitura() const { return somenteLeitura_; }

private:
    QByteArray caminho_;
    bool montada_ = false;
    bool somenteLeitura_ = false;
};

TEST_F(FechaDuranteExecucao, ASettingThatCannotBeSavedIsToldAndTheProgramGoesOn)
{
    RegistraLayoutsContabeis();
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    // One setting stored before: the refused save must neither change nor add a row.
    layouts.CboLayoutDestino->setCurrentText(u"EBS"_s);
    const auto guardadas = [this] {
        return consulta(u"SELECT COUNT(*) || ':' || MAX(VALOR) FROM GLB_KADREL_SETTING"_s).toString();
    };
    const QString antes = guardadas();
    ASSERT_EQ(antes, u"1:EBS"_s);
    const PastaSomenteLeitura pasta(QFileInfo(banco).absolutePath());
    if (!pasta.montada())
        GTEST_SKIP() << "mounting is not allowed here";
    ASSERT_TRUE(pasta.somenteLeitura());
    dialogos.Limpa();
    const bool reduzida = form->CHK_CNT_REDUZIDA->isChecked();
    QTimer::singleShot(0, form, [&] { layouts.CboLayoutDestino->setCurrentText(u"KADREL"_s); });
    QTimer::singleShot(10, form, [&] { form->CHK_CNT_REDUZIDA->setChecked(!reduzida); });
    // Still running after both: the loop ends with the test's own code.
    QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(errosMostrados(), 2) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(layouts.CboLayoutDestino->currentText(), u"KADREL"_s);
    EXPECT_NE(form->CHK_CNT_REDUZIDA->isChecked(), reduzida);
    EXPECT_EQ(guardadas(), antes);
    janela.reset();
    EstadoDoCore().ConexaoBanco->Close();
}
