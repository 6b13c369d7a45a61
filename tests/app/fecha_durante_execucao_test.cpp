// The main window closed while a run is under way: the run stops as at its
// form's own close (no fiscal file; the accounting generation rolls back),
// and the program then ends with exit code 0.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/pastas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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
    // close button does, once `barra` first moves; the loop's exit code.
    int executaEFecha(QPushButton* botao, QProgressBar* barra)
    {
        QObject::connect(barra, &QProgressBar::valueChanged, janela.get(), [this](int valor) {
            if (!fechou_ && valor > 0) {
                fechou_ = true;
                QTimer::singleShot(0, janela.get(), [this] { janela->close(); });
            }
        });
        QTimer::singleShot(0, botao, &QPushButton::click);
        // A program left open would hang the test: it ends with another code.
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        limite.start(60000);
        return QApplication::exec();
    }

    bool fechou_ = false;
};

TEST_F(FechaDuranteExecucao, FiscalRunStopsAndTheProgramEnds)
{
    janela->findChild<QAction*>(u"MNU_CTB_MOV_FISCAL"_s)->trigger();
    auto* form = qobject_cast<GLB_GERA_ARQ*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->CBO_CFOP->setCurrentIndex(0);
    dialogos.Responde(respostas::Sim);
    EXPECT_EQ(executaEFecha(form->CMD_GERA, form->ProgressBar1), 0);
    EXPECT_TRUE(fechou_);
    EXPECT_TRUE(dialogos.Textos().filter(u"A geração do arquivo foi interrompida"_s).size() == 1)
        << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_TRUE(QDir(CaminhoLocal(u"C:\\MORVANE"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(FechaDuranteExecucao, AccountingGenerationRollsBackAndTheProgramEnds)
{
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    const QVariant antes = consulta(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s);
    EXPECT_EQ(executaEFecha(form->CMD_GERAR, form->ProgressBar1), 0);
    EXPECT_TRUE(fechou_);
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s), antes);
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

} // namespace
