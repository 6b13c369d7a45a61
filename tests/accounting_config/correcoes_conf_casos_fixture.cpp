// Cases of the configuration form's sound behaviour, on every engine.
#include "correcoes_conf.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::CorrecoesConf;

namespace {

CTB_CONF& naAbaFiliais(CTB_CONF& f, qint32 filial)
{
    f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
    for (int i = 0; i < f.LST_FILIAIS->ListCount(); ++i)
        if (f.LST_FILIAIS->ItemData(i) == filial)
            f.LST_FILIAIS->SetListIndex(i);
    return f;
}

// Types the text into a cell of a grid as the user commits an edit.
bool digita(GradeVetor& g, int linhaVetor, int coluna, const QString& texto)
{
    return g.model()->setData(g.model()->index(linhaVetor - 1, coluna), texto, Qt::EditRole);
}

} // namespace

TEST_P(CorrecoesConf, CostCentreTypedIntoTheBranchGridIsLookedUp)
{
    CTB_CONF& f = naAbaFiliais(abreTela(), 1);
    VetorGrade& v = f.VetorContasFiliais;
    // Found: code, description and full code of the centre (type 5, array row 6).
    EXPECT_TRUE(digita(*f.TDBGCnt, 6, 3, u"7"_s));
    EXPECT_EQ(v.Value(6, 4).toString(), u"000007"_s);
    EXPECT_EQ(v.Value(6, 5).toString(), u"LOJA SETE"_s);
    EXPECT_EQ(v.Value(6, 7).toString(), u"10"_s);
    // Not receiving entries: the message and the edit cancelled (type 2, array row 3).
    dialogos.Limpa();
    EXPECT_FALSE(digita(*f.TDBGCnt, 3, 3, u"8"_s));
    EXPECT_EQ(textos(), QStringList{u"Registro solicitado não localizado."_s});
    EXPECT_EQ(v.Value(3, 4).toString(), QString());
    EXPECT_EQ(v.Value(3, 7).toString(), QString());
    // Zero: no centre (type 0, array row 1).
    EXPECT_TRUE(digita(*f.TDBGCnt, 1, 3, u"0"_s));
    EXPECT_EQ(v.Value(1, 4).toString(), u"000000"_s);
    EXPECT_EQ(v.Value(1, 5).toString(), QString());

    seleciona(*f.LST_FILIAIS, {1});
    f.GravaAbaAtual();
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND TP_CNT_CTB = 5 AND CD_CENTRO_CTB = 10"_s), 1);
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND TP_CNT_CTB = 0 AND CD_CENTRO_CTB IS NULL"_s), 1);
}

TEST_P(CorrecoesConf, ReplicationCopiesOnlyTheCurrentCompanysRows)
{
    executa({u"INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED, CD_CENTRO_CTB)"
             " VALUES (2, 1, 20, 'E2', 2020, NULL), (2, 1, 21, 'E2', 2021, NULL)"_s});
    CTB_CONF& f = naAbaFiliais(abreTela(), 1);
    f.AbreReplicacao();
    f.TXT_CdCentroCustoFiliais->setText(u"7"_s);
    f.ValidaCentroCusto(*f.TXT_CdCentroCustoFiliais, *f.TXT_DsCentroCustoFiliais, f.CentroCustoSelecionado);
    seleciona(*f.LST_FILIAIS_DESTINO, {2});
    f.GravaReplicacao();
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 1 AND CD_FILIAL = 2"_s), 3);
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 2 AND CD_FILIAL = 2"_s), 0);
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 2 AND CD_FILIAL = 1"_s), 2);
}

// The grid loaded with only the types without a row replaces those types
// alone, even when the check box was unticked before the save.
TEST_P(CorrecoesConf, SaveOfTheTypesWithoutARowKeepsTheOthers)
{
    CTB_CONF& f = abreTela();
    f.CHK_FiliaisSemConta->setChecked(true);
    naAbaFiliais(f, 1);
    ASSERT_EQ(f.VetorContasFiliais.Value(1, 1).toString(), u"1"_s);
    f.VetorContasFiliais.SetValue(1, 2, u"111"_s);
    f.VetorContasFiliais.SetValue(1, 3, u"1.1"_s);
    f.CHK_FiliaisSemConta->setChecked(false);
    seleciona(*f.LST_FILIAIS, {1});
    f.GravaAbaAtual();
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1"_s), 4);
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND TP_CNT_CTB = 1 AND CD_CTB_CNT_RED = 111"_s), 1);
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND TP_CNT_CTB = 0 AND CD_CENTRO_CTB = 10"_s), 1);
}

// More card administrators than the array was sized for: all listed, no error.
TEST_P(CorrecoesConf, CardListLongerThanItsArrayIsShownWhole)
{
    QStringList clientes, adm;
    for (int c = 20; c < 26; ++c) {
        clientes << u"(1, %1, 'CARTAO %1', 'C', '0', 'I', 'R', 'B', 10, 5)"_s.arg(c);
        adm << u"(1, 1, %1)"_s.arg(c);
    }
    executa({u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, INSC_EST, END_CLI, BAIRRO, CD_CID, ESP_CLI)"
             " VALUES "_s + clientes.join(u", "_s),
             u"INSERT INTO RC_ADM_CARTAO_RC_CLI (CD_EMP, CD_ADM_CARTAO, CD_CLI) VALUES "_s + adm.join(u", "_s)});
    CTB_CONF& f = abreTela();
    EXPECT_EQ(coluna(f.VetorAdmCartao, 1).size(), 8);
    EXPECT_EQ(coluna(f.VetorComissaoCartao, 1).size(), 8);
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
}

// A card administrator whose cells still hold the listed "0" gets no account 0.
TEST_P(CorrecoesConf, CardAdministratorWithoutAccountIsNotStoredAsZero)
{
    CTB_CONF& f = abreTela();
    ASSERT_EQ(coluna(f.VetorAdmCartao, 1), (QStringList{u"006"_s, u"005"_s}));
    f.SSTab1->SetTab(CTB_CONF::AbaCartao);
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 6"_s), 0);
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 5"_s), 2);
}

// A reduced account that is not a number is refused like on the other tabs:
// error 9999, and the save writes nothing.
TEST_P(CorrecoesConf, NonNumericReducedAccountOfAnAgreementIsRefused)
{
    executa({u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
             " (1, 7, 'CONV', 0, 'A', 1), (1, 9, 'CONV 2', 0, 'B', 2)"_s});
    CTB_CONF& f = abreTela();
    f.ListaConvenios();
    ASSERT_EQ(coluna(f.VetorConvenios, 1).size(), 2);
    f.VetorConvenios.SetValue(1, 3, u"42"_s);
    f.VetorConvenios.SetValue(2, 3, u"12ab"_s);
    f.SSTab1->SetTab(CTB_CONF::AbaConvenios);
    dialogos.Limpa();
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_EQ(conta(u"RC_CLI_CONV"_s, u"CD_CTB_CNT_RED IN (1, 2)"_s), 2);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EstadoDoCore().ConexaoBanco->BeginTrans();
    try {
        f.GravaContasConvenios();
        ADD_FAILURE() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 9999);
    }
    EstadoDoCore().ConexaoBanco->RollbackTrans();
}

// Tab 8: the boxes select their text on entry and take digits and the
// decimal signs only; a double-click on the cost-centre combo reloads it.
TEST_P(CorrecoesConf, CashAccountBoxesAndCostCentreCombo)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaContasCaixa);
    f.show();
    for (QLineEdit* caixa : {f.TXT_FILIAL, f.TXT_CD_CNT}) {
        SCOPED_TRACE(caixa->objectName().toStdString());
        caixa->setText(u"12"_s);
        f.CHK_FiliaisSemConta->setFocus();
        caixa->setFocus();
        QCoreApplication::processEvents();
        caixa->clear();
        QTest::keyClicks(caixa, u"4a-7,"_s);
        EXPECT_EQ(caixa->text(), u"47,"_s);
        caixa->setText(u"99"_s);
        caixa->clearFocus();
        caixa->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(caixa->text().isEmpty());
        EXPECT_EQ(caixa->selectedText(), caixa->text());
    }
    f.CHK_FiliaisSemConta->setFocus();
    const int antes = f.CBO_CENTRO_CUSTO->ListCount();
    executa({u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, DS_CENTRO_CTB, CNT_LANCTO)"
             " VALUES (1, 12, 9, 'NOVO CENTRO', 1)"_s});
    QTest::mouseDClick(f.CBO_CENTRO_CUSTO, Qt::LeftButton);
    EXPECT_EQ(f.CBO_CENTRO_CUSTO->ListCount(), antes + 1);
    f.hide();
}
