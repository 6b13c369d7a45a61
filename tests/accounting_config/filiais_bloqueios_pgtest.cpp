// The branch-accounts save and a lock run end to end on PostgreSQL, and a
// failed branch save rolled back.
#include "filiais_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteFiliais;

namespace {

// Opens the form on the branch tab and picks the branch whose item data equals the code. indice
// gives -1 when no item carries that code.
class FiliaisPg : public TesteFiliais {
protected:
    CTB_CONF& mostra(qint32 filial)
    {
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
        f.LST_FILIAIS->SetListIndex(indice(*f.LST_FILIAIS, filial));
        return f;
    }
};

TEST_P(FiliaisPg, BranchSaveEndToEnd)
{
    CTB_CONF& f = mostra(1);
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    // Branch 1's type 0 row has cost centre 10, whose reduced code 7 shows padded to six digits in
    // column 4.
    EXPECT_EQ(f.VetorContasFiliais.Value(1, 4).toString(), u"000007"_s);
    // Row 9 holds type 8, since rows follow type + 1. Its reduced account and account are set here
    // and then saved to branches 2 and 3.
    f.VetorContasFiliais.SetValue(9, 2, u"808"_s);
    f.VetorContasFiliais.SetValue(9, 3, u"8.a"_s);
    seleciona(*f.LST_FILIAIS, {2, 3});
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    // Six is three rows per branch: types 0, 5 and 8. The type 2 row, whose reduced account is 0
    // and shows empty, is not expected among them.
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL IN (2, 3)"_s), 6);
    // The typed 8.a is expected back upper-cased, once per branch.
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL IN (2, 3) AND TP_CNT_CTB = 8 AND CD_CTB_CNT = '8.A'"_s), 2);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(FiliaisPg, FailedBranchSaveRollsBack)
{
    CTB_CONF& f = mostra(1);
    f.VetorContasFiliais.SetValue(9, 2, u"8x"_s);
    seleciona(*f.LST_FILIAIS, {1});
    f.GravaAbaAtual();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(FiliaisPg, LockAndUnlockEndToEnd)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
    // Both passes cover 27 February to 1 March 2024, which is four days in a leap year, for
    // branches 1 and 2: eight rows.
    const QDate ini(2024, 2, 27), fim(2024, 3, 1);
    for (bool bloqueio : {true, false}) {
        (bloqueio ? f.Cmd_Eft_Bloq : f.Cmd_Eft_Desb)->click();
        f.LST_GRP_ECO_BLQ->SetSelected(0, true);
        f.LST_GRP_ECO_BLQ->SetListIndex(0);
        seleciona(*f.LST_FILIAIS_BLOQ, {1, 2});
        f.MSK_DATA_BLOQ_INI->SetText(dia(ini));
        f.MSK_DATA_BLOQ_FIM->SetText(dia(fim));
        f.CMD_EFETUAR_BLOQUEIO->click();
        f.Image1->click();
    }
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    // The unlock pass is expected to update the eight lock rows rather than add to them. All end
    // with LIBERADO 'S' and user 1 in both CD_USU_FECHAMENTO and CD_USU_LIBERACAO.
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'S' AND CD_USU_FECHAMENTO = 1 AND CD_USU_LIBERACAO = 1"_s), 8);
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 8);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, FiliaisPg, ::testing::Values(teste::MotorTeste::PostgreSQL), teste::NomeMotor);

} // namespace
