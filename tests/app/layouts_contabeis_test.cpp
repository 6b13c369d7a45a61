// The other accounting systems' files written from the demo company's
// generated March 2025, offscreen.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class LayoutsDemo : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioContabil();
        RegistraLayoutsContabeis();
    }
};

} // namespace

TEST_F(LayoutsDemo, EachTargetWritesItsFile)
{
    CTB_EXP_LANCTO_CONT* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    form->GerarRegistros();
    ASSERT_GT(form->LstMovimento->ListCount(), 0);
    MarcaTodos(*form->LstMovimento, -1);
    MarcaTodos(*form->LST_FILIAL, -1);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    form->TXT_EMPRESA->setText(u"123"_s);
    form->CHK_MSG->setChecked(true);

    const QDir pasta(pastas.unidadeC() + u"/ExportacaoContabil"_s);
    // Every target of the dispatch but the form's own ones (which name no file of their own).
    for (const QString& layout : IdentificadoresLayout()) {
        if (ArquivoDoLayout(layout, {}, {}, {}, 0).isEmpty())
            continue;
        layouts.CboLayoutDestino->setCurrentText(layout);
        // The demo's full accounts do not fit Prosoft's five columns.
        form->CHK_CNT_REDUZIDA->setChecked(layout == u"Prosoft"_s);
        form->CmdRealizarPesquisa->click();
        ASSERT_EQ(form->RsMovimentos.State(), ado::adStateOpen) << layout.toStdString();
        ASSERT_GT(form->RsMovimentos.RecordCount(), 0) << layout.toStdString();
        EXPECT_EQ(form->Flex_Mov_Geral->isVisibleTo(form), LayoutsContabeis::LeGradeGeral(layout));
        if (const QByteArray telas = qgetenv("KADREL_TELAS"); !telas.isEmpty() && layout == u"MM"_s) {
            janela->resize(1400, 900);
            form->parentWidget()->resize(1380, 820);
            form->grab().save(QString::fromLocal8Bit(telas) + u"/layouts_pesquisa_geral.png"_s);
        }
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6);   // start, replace the file of an earlier target
        form->CMDEXPORTAR->click();
        const QString arquivo = form->LBL_CAMINHO->text();
        EXPECT_TRUE(QFileInfo(arquivo).isFile()) << layout.toStdString() << " " << arquivo.toStdString();
        EXPECT_GT(QFileInfo(arquivo).size(), 0) << layout.toStdString();
        const QString fim = dialogos.Caixas().last().texto;
        EXPECT_TRUE(fim.startsWith(u"Arquivo gerado com sucesso!"_s) || fim.startsWith(u"O Arquivo foi gerado mas"_s))
            << layout.toStdString() << " " << fim.toStdString();
        EXPECT_TRUE(QDir::fromNativeSeparators(arquivo).startsWith(QDir::fromNativeSeparators(pasta.path())));
    }
    EXPECT_GT(consulta(u"SELECT COUNT(*) FROM CTB_CONTROLE_EXPORTACAO WHERE LIBERADO = 'N'"_s).toInt(), 0);
}

// March searched, then the period boxes changed to February: the search is
// dropped, so no February file is written from March's rows and no branch is
// locked at February's end.
TEST_F(LayoutsDemo, AnEditedPeriodExportsAndLocksNothing)
{
    CTB_EXP_LANCTO_CONT* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    form->GerarRegistros();
    MarcaTodos(*form->LstMovimento, -1);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    layouts.CboLayoutDestino->setCurrentText(u"KADREL"_s);
    form->CmdRealizarPesquisa->click();
    ASSERT_TRUE(form->CMDEXPORTAR->isEnabled());

    form->MskDtInicial->SetText(u"01/02/2025"_s);
    form->MskFim->SetText(u"28/02/2025"_s);
    EXPECT_FALSE(form->CMDEXPORTAR->isEnabled());
    EXPECT_TRUE(form->Flex_Mov_Geral->TextMatrix(1, 0).isEmpty());
    EXPECT_TRUE(form->LBL_TOTAL_CRED->text().isEmpty());
    dialogos.Limpa();
    dialogos.Responde(6);
    form->CMDEXPORTAR->click();
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_FALSE(QFile::exists(pastas.unidadeC() + u"/ExportacaoContabil/Mov_010225.txt"_s));
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM CTB_CONTROLE_EXPORTACAO"_s).toInt(), 0);
}
