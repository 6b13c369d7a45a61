// A read that fails inside an export run ends the run after its error dialog:
// no file under the final name, no success message, no lock row. And a run
// waits for another program's lock once, then says the database is in use.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/ado.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/progresso.h"
#include "support/bloqueio_externo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class FalhasExecucao : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
        RegistraFormularioContabil();
        RegistraLayoutsContabeis();
    }

    GLB_GERA_ARQ* abreFiscal()
    {
        GLB_GERA_ARQ* form = abreFiscalNoMesDoDemo();
        if (form)
            form->CHK_CNT_CTB->setChecked(true);
        return form;
    }

    // The files in a folder, the run's work files included.
    static QStringList arquivos(const QString& pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden); }

    int errosMostrados() const { return int(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s)); }

    bool sucesso() const
    {
        for (const QString& t : dialogos.Textos())
            if (t.startsWith(u"Arquivo gerado com sucesso!"_s) || t.startsWith(u"O Arquivo foi gerado"_s))
                return true;
        return false;
    }
};

// Each run with a table dropped under it: the fiscal file (the coupon items,
// before the run), the simplified Morvane file (the movement) and the Prosoft
// layout (the expense accounts), these two dropped after the search.
struct CasoTabela {
    const char* nome;
    const char* tabela;
};

class TabelaQueFalta : public FalhasExecucao, public ::testing::WithParamInterface<CasoTabela> {};

TEST_P(TabelaQueFalta, EndsTheRunWithoutFileOrSuccess)
{
    const CasoTabela caso = GetParam();
    {
        const QString tabela = QString::fromLatin1(caso.tabela);
        const auto derruba = [&] {
            EstadoDoCore().ConexaoBanco->Execute(u"DROP TABLE "_s + tabela, nullptr, ado::adExecuteNoRecords);
        };
        QString pasta;
        if (QByteArray(caso.nome) == "fiscal") {
            GLB_GERA_ARQ* form = abreFiscal();
            ASSERT_TRUE(form);
            pasta = form->TXT_CAM->text();
            derruba();
            dialogos.Limpa();
            dialogos.Responde(respostas::Sim);
            form->CMD_GERA->click();
            EXPECT_FALSE(form->ArquivoGerado);
            EXPECT_TRUE(form->isEnabled());
        } else {
            CTB_EXP_LANCTO_CONT* form = abreNoMesDoDemo();
            ASSERT_TRUE(form);
            form->GerarRegistros();
            ASSERT_GT(form->LstMovimento->ListCount(), 0);
            MarcaTodos(*form->LstMovimento, -1);
            MarcaTodos(*form->LST_FILIAL, -1);
            if (QByteArray(caso.nome) == "simplificado") {
                form->CHK_LAYOUT_SIMPL->setChecked(true);
            } else {
                auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
                form->TXT_EMPRESA->setText(u"123"_s);
                form->CHK_MSG->setChecked(true);
                // Reduced accounts: the demo's full accounts are refused before the run.
                form->CHK_CNT_REDUZIDA->setChecked(true);
                layouts.CboLayoutDestino->setCurrentText(QString::fromLatin1(caso.nome));
            }
            form->ChkTodosMovimentos->setChecked(false);
            form->ChkTodosMovimentos->setChecked(true);
            form->CmdRealizarPesquisa->click();
            ASSERT_GT(form->RsMovimentos.RecordCount(), 0);
            pasta = pastas.unidadeC() + u"/ExportacaoContabil"_s;
            derruba();
            dialogos.Limpa();
            for (int i = 0; i < 8; ++i)
                dialogos.Responde(6);
            form->CMDEXPORTAR->click();
        }
        EXPECT_EQ(errosMostrados(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_FALSE(sucesso()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_EQ(arquivos(pasta), QStringList()) << pasta.toStdString();
        EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_CONTROLE_EXPORTACAO WHERE LIBERADO = 'N'"_s).toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Execucoes, TabelaQueFalta,
                         ::testing::Values(CasoTabela{"fiscal", "PDV_VD_IT"}, CasoTabela{"simplificado", "CTB_EXP_MOV"},
                                           CasoTabela{"Prosoft", "GLB_DESP_REC"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Another program takes the database's lock while the fiscal run reads on its
// own connections: one wait of the time-out, then the in-use message once, no
// file. The time-out shortened to a few seconds (a minute by default): two
// waits would take twice that.
TEST_F(FalhasExecucao, ALockTakenMidRunGivesItsMessageWithinTheTimeOut)
{
    constexpr int Espera = 5;
    const int semLimite = std::exchange(ado::EsperaBloqueioSemTempoLimite(), Espera);
    const auto voltaEspera = qScopeGuard([semLimite] { ado::EsperaBloqueioSemTempoLimite() = semLimite; });
    GLB_GERA_ARQ* form = abreFiscal();
    ASSERT_TRUE(form);
    const QString pasta = form->TXT_CAM->text();
    // Every reading of the display's pace a tick of its own: the bar shows each
    // row, as on a run long enough for its ticks, whatever this machine's speed.
    qint64 leituras = 0;
    progresso::DefineRelogio([&leituras] { return leituras++ * progresso::Intervalo; });
    const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
    std::unique_ptr<teste::BloqueioExterno> bloqueio;
    QElapsedTimer desdeOBloqueio;
    qint64 ateOErro = -1;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [&](int valor) {
        if (bloqueio || valor <= 0)
            return;
        bloqueio = teste::BloqueioExterno::SQLite(banco);
        desdeOBloqueio.start();
        // Should the run wait without end, the lock goes after three minutes.
        bloqueio->LiberaApos(180);
    });
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome == u"GLB_ERR_SIST"_s && ateOErro < 0 && desdeOBloqueio.isValid())
            ateOErro = desdeOBloqueio.elapsed();
    });
    dialogos.Responde(respostas::Sim);
    form->CMD_GERA->click();
    ASSERT_TRUE(bloqueio);
    ASSERT_TRUE(bloqueio->disponivel()) << bloqueio->motivo().toStdString();
    bloqueio->Libera();
    EXPECT_EQ(errosMostrados(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_GE(ateOErro, Espera * 1000 - 300);
    EXPECT_LT(ateOErro, Espera * 1000 + 4500);
    EXPECT_FALSE(form->ArquivoGerado);
    EXPECT_FALSE(sucesso());
    EXPECT_EQ(arquivos(pasta), QStringList());
}

} // namespace
