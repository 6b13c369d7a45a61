// "Movimentação Fiscal" on the demo company: the menu opens the fiscal export
// form loaded, and a whole run goes as far as the writers that exist.
#include "demo_aberto.h"

#include "core/conexao.h"
#include "core/erro_sistema.h"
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
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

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
};

GLB_ERR_SIST* dialogoDeErro()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<GLB_ERR_SIST*>(w))
            return d;
        if (auto* d = w->findChild<GLB_ERR_SIST*>())
            return d;
    }
    return nullptr;
}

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

TEST_F(MovimentacaoFiscal, RunOnTheDemoStopsAtTheFirstMissingWriter)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->CBO_CFOP->setCurrentIndex(0);
    form->CHK_CNT_CTB->setChecked(true);
    QString detalhes;
    dialogos.AoMostrarModal([&](const QString&) {
        if (GLB_ERR_SIST* d = dialogoDeErro())
            detalhes = d->txtErro->toPlainText();
    });
    dialogos.Responde(respostas::Sim);
    dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"CANCELAR"_s);
    form->CMD_GERA->click();

    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    EXPECT_TRUE(detalhes.startsWith(u"5 - Gera4000_Reducoes"_s)) << detalhes.toStdString();
    ASSERT_EQ(dialogos.Caixas().size(), 1);   // the confirmation, no success message
    EXPECT_FALSE(form->ArquivoGerado);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->CMD_GERA->isEnabled());
    EXPECT_EQ(form->UfFilial, u"DF"_s);
    EXPECT_TRUE(QDir(form->TXT_CAM->text()).entryList(QDir::Files).isEmpty());
}

TEST_F(MovimentacaoFiscal, DemoCompanyGivesEveryParticipantAndMasterRecord)
{
    GLB_GERA_ARQ* form = abrePeloMenu();
    ASSERT_TRUE(form);
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->UfFilial = u"DF"_s;
    const QString arquivo = QDir(pastas.unidadeC()).filePath(u"demo.txt"_s);
    QDir().mkpath(pastas.unidadeC());
    form->NumArquivo.Abre(arquivo);
    form->Gera0000_IdentEmpresa();
    form->GeraParticipantes();
    form->Gera0150_UnidadesdeMedida();
    form->Gera0160_GrupoProdutos();
    form->Gera0200_ContaContabil();
    form->Gera0220_HistoricosContabeis();
    form->Gera0240_CentroCusto();
    form->Gera0300_MaquinasECF();
    form->Gera0420_GrupoContabil();
    form->NumArquivo.Conclui();
    QMap<QString, int> porTipo;
    for (const QByteArray& l : teste::PastasTemporarias::Le(arquivo).split('\n'))
        ++porTipo[QString::fromLatin1(l.mid(1, 4))];
    // Four clients and branch 2 give 0010 lines; the clients of the coupons with an account give 0200.
    const QMap<QString, int> esperado = {{u"0000"_s, 1}, {u"0010"_s, 5}, {u"0020"_s, 3}, {u"0150"_s, 4},
                                         {u"0160"_s, 3}, {u"0200"_s, 2}, {u"0220"_s, 4}, {u"0240"_s, 4},
                                         {u"0300"_s, 2}, {u"0420"_s, 2}};
    EXPECT_EQ(porTipo, esperado);
}
