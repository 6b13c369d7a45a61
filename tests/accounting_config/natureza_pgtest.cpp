// The nature tab saved end to end on PostgreSQL.
#include "ctb_conf_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::FormTeste;
using teste::TesteConfiguracao;

TEST_P(TesteConfiguracao, NatureSaveEndToEnd)
{
    FormTeste& f = abre();
    f.SSTab1->SetTab(CTB_CONF::AbaNatureza);
    // Picks the nature whose item data is 2. If several items matched, the last one would win.
    for (int i = 0; i < f.LstGlbMovOp->ListCount(); ++i)
        if (f.LstGlbMovOp->ItemData(i) == 2)
            f.LstGlbMovOp->SetListIndex(i);
    // Index 7 is saved as TIPO_CONTA 7, as the row queried below shows.
    f.CboTipoConta->setCurrentIndex(7);
    // Typed in lower case, expected to be stored upper-cased.
    f.TxtDsMovimentacaoContabil->setText(u"compra st"_s);
    f.CboPlanoContasDeb->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to run the handler a
    // user's pick would run. The first debit plan is expected to carry account 3.1.01, reduced
    // 3101 and code 101.
    emit f.CboPlanoContasDeb->activated(0);
    dialogos.Responde(respostas::Sim);
    f.CmdGravarMovOpContas->click();
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
    const QString linha = u" FROM GLB_MOV_OP_CNT_CTB WHERE CD_MOV_OP = 2 AND TIPO_CONTA = 7"_s;
    EXPECT_EQ(valor(u"SELECT DS_MOV_OP_CONTABIL"_s + linha).toString(), u"COMPRA ST"_s);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_DEB"_s + linha).toString(), u"3.1.01"_s);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_RED_DEB"_s + linha).toInt(), 3101);
    EXPECT_EQ(valor(u"SELECT CD_CTA_DEB"_s + linha).toInt(), 101);
    // The credit side was never set and stays NULL.
    EXPECT_TRUE(valor(u"SELECT CD_CTA_CRED"_s + linha).isNull());
    // Shown again from the database.
    f.CboTipoConta->setCurrentIndex(0);
    f.CboTipoConta->setCurrentIndex(7);
    EXPECT_EQ(f.TxtDsMovimentacaoContabil->text(), u"COMPRA ST"_s);
    EXPECT_EQ(f.CboPlanoContasDeb->BoundText(), u"101"_s);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(TesteConfiguracao, FailedSaveRollsBackOnPostgreSQL)
{
    FormTeste& f = abre();
    f.SSTab1->SetTab(CTB_CONF::AbaBancos);
    // With erro set, the test expects the save to stop after GravaContasBancarias. It should show
    // the error dialog, leave PG_TP_FORN empty and end with no open transaction.
    f.erro = true;
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_EQ(f.chamadas, QStringList{u"GravaContasBancarias"_s});
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(conta(u"PG_TP_FORN"_s), 0);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteConfiguracao, ::testing::Values(teste::MotorTeste::PostgreSQL),
                         teste::NomeMotor);
