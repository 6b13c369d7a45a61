// Tab 11 of the configuration form: the accounts of each nature of movement.
#include "ctb_conf_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::FormTeste;
using teste::TesteConfiguracao;

namespace {

// Fixture for the nature tab; abre, executa, dialogos, conta and valor come from
// TesteConfiguracao, and every test here opens the form through abreNaAba.
class Natureza : public TesteConfiguracao {
protected:
    // Opens the form and switches its tab control to AbaNatureza before any of the tab's widgets
    // are used.
    FormTeste& abreNaAba()
    {
        FormTeste& f = abre();
        f.SSTab1->SetTab(CTB_CONF::AbaNatureza);
        return f;
    }
    // Sets the list index on every row whose item data equals the code, so with repeated codes the
    // last match wins, and with no match the index is left as it was.
    void escolhe(FormTeste& f, qint32 natureza)
    {
        for (int i = 0; i < f.LstGlbMovOp->ListCount(); ++i)
            if (f.LstGlbMovOp->ItemData(i) == natureza)
                f.LstGlbMovOp->SetListIndex(i);
    }
    // Texts of the recorded message boxes in the order they were shown; tests call dialogos.Limpa
    // first to keep only the boxes of one click.
    QStringList textos() const
    {
        QStringList t;
        for (const CaixaMensagem& c : dialogos.Caixas())
            t << c.texto;
        return t;
    }
    // One row of nature 1 for the given account type: debit '3.1.01' reduced 3101, credit '4.1.01'
    // with a null reduced account, plan account 101 on the debit side only, branch and credit
    // cost-centre flags on and the debit flag off.
    static QString linhaConta(int tipo = 0)
    {
        return u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB, CD_CTB_CNT_CRED,"
               " CD_CTB_CNT_RED_CRED, DS_MOV_OP_CONTABIL, FLAG_USAR_CENTRO_CUSTO_FILIAL, FLAG_APLICAR_CENTRO_CUSTO_CREDITO,"
               " FLAG_APLICAR_CENTRO_CUSTO_DEBITO, CD_CTA_DEB, CD_CTA_CRED, FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL)"
               " VALUES (1, %1, '3.1.01', 3101, '4.1.01', NULL, 'VENDA', 1, 1, 0, 101, NULL, NULL)"_s.arg(tipo);
    }
};

// Sorted so that the expectations do not depend on the order in which the list shows the natures.
QList<qint32> codigos(const ListaItens& l)
{
    QList<qint32> c;
    for (int i = 0; i < l.ListCount(); ++i)
        c << l.ItemData(i);
    std::sort(c.begin(), c.end());
    return c;
}

} // namespace

TEST_P(Natureza, ListFiltersEachLookAtTheirOwnBox)
{
    // Nature 2's row has zero plan accounts and no account numbers.
    executa({linhaConta(), u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTA_DEB, CD_CTA_CRED) VALUES (2, 0, 0, 0)"_s});
    FormTeste& f = abreNaAba();
    EXPECT_EQ(codigos(*f.LstGlbMovOp), (QList<qint32>{1, 2}));
    EXPECT_EQ(f.LstGlbMovOp->ListIndex(), 0);
    struct Caso {
        QCheckBox* caixa;
        bool marca;
        QList<qint32> esperado;
    } casos[] = {
        {f.Chk_NaturezaSemConta, true, {}},
        {f.Chk_NaturezaVincPlanoContas, true, {1}},
        {f.Chk_NaturezaSemConta, false, {1, 2}},
        {f.Chk_NaturezaSemConta, true, {}},
        {f.Chk_NaturezaVincPlanoContas, false, {1, 2}},
    };
    // Steps run in order on one form, and each step's list comes from the box just changed alone.
    // Ticking the plan-account box while the no-account box is ticked gives {1}, as only nature 1
    // has plan account 101. Clearing the no-account box while the other box stays ticked brings
    // back both natures.
    for (const Caso& c : casos) {
        c.caixa->setChecked(c.marca);
        EXPECT_EQ(codigos(*f.LstGlbMovOp), c.esperado) << c.caixa->objectName().toStdString() << c.marca;
    }
    executa({u"DELETE FROM GLB_MOV_OP_CNT_CTB WHERE CD_MOV_OP = 2"_s});
    // A box's filter reruns only when its state changes, since setChecked with the current value
    // emits nothing. The plan-account box is already clear, and the no-account box, ticked by the
    // last step, is cleared and ticked again so that it filters the changed table.
    f.Chk_NaturezaVincPlanoContas->setChecked(false);
    f.Chk_NaturezaSemConta->setChecked(false);
    f.Chk_NaturezaSemConta->setChecked(true);
    // Nature 2, now without a row, is the only one the no-account filter keeps.
    EXPECT_EQ(codigos(*f.LstGlbMovOp), QList<qint32>{2});
}

// Choosing nature 1 fills the tab from the row linhaConta seeds, with the account-type combo left
// as it was when the form opened.
TEST_P(Natureza, ShowingANatureAndTypeFillsTheTab)
{
    executa({linhaConta()});
    FormTeste& f = abreNaAba();
    escolhe(f, 1);
    // The label pads the code to five digits and shows the name in lower case, while the list
    // keeps it in upper case: code 1 gives 00001.
    EXPECT_EQ(f.LBL_DS_MOV_OP->text(), u"00001 - vendas"_s);
    EXPECT_EQ(f.LstGlbMovOp->List(f.LstGlbMovOp->ListIndex()), u"VENDAS"_s);
    EXPECT_EQ(f.TxtDsMovimentacaoContabil->text(), u"VENDA"_s);
    EXPECT_EQ(f.TXT_NR_CONTA_MOV_OP_DEB->text(), u"3.1.01"_s);
    EXPECT_EQ(f.TXT_NR_CONTA_RED_MOV_OP_DEB->text(), u"3101"_s);
    EXPECT_EQ(f.TXT_NR_CONTA_MOV_OP_CRED->text(), u"4.1.01"_s);
    // The null reduced credit account reads back as an empty box.
    EXPECT_EQ(f.TXT_NR_CONTA_RED_MOV_OP_CRED->text(), QString());
    EXPECT_TRUE(f.ChkUtilizarCentroCustoVinculadoFilial->isChecked());
    EXPECT_TRUE(f.ChkAplicarCentroCustoCredito->isChecked());
    EXPECT_FALSE(f.ChkNaoExportarContabilidade->isChecked());
    EXPECT_EQ(f.CboPlanoContasDeb->BoundText(), u"101"_s);
    // With plan account 101 bound on the debit side, its code follows the label's prefix and the
    // debit link label is hidden; the credit side has none, so its label keeps only the prefix and
    // its link label shows.
    EXPECT_EQ(f.LBL_CNT_DEB->text(), u"Cod. Conta:101"_s);
    EXPECT_TRUE(f.LBL_VINC_PLANO_DEB->isHidden());
    EXPECT_EQ(f.CboPlanoContasCred->BoundText(), QString());
    EXPECT_EQ(f.LBL_CNT_CRED->text(), u"Cod. Conta:"_s);
    EXPECT_FALSE(f.LBL_VINC_PLANO_CRED->isHidden());

    // Another type without a row: everything emptied but the nature's label.
    f.CboTipoConta->setCurrentIndex(3);
    EXPECT_EQ(f.LBL_DS_MOV_OP->text(), u"00001 - vendas"_s);
    for (QLineEdit* t : {f.TxtDsMovimentacaoContabil, f.TXT_NR_CONTA_MOV_OP_DEB, f.TXT_NR_CONTA_RED_MOV_OP_DEB})
        EXPECT_TRUE(t->text().isEmpty());
    EXPECT_FALSE(f.ChkUtilizarCentroCustoVinculadoFilial->isChecked());
    EXPECT_EQ(f.CboPlanoContasDeb->BoundText(), QString());
    // The debit link label stays hidden although the debit combo is now empty.
    EXPECT_TRUE(f.LBL_VINC_PLANO_DEB->isHidden());
}

// Binding a plan account and sending activated copies that account's number and reduced number
// into the boxes of its side, overwriting whatever was typed there.
TEST_P(Natureza, ApplyingAPlanAccountFillsTheSide)
{
    FormTeste& f = abreNaAba();
    escolhe(f, 2);
    f.TXT_NR_CONTA_MOV_OP_DEB->setText(u"X"_s);
    f.CboPlanoContasDeb->setCurrentIndex(0);
    // QComboBox emits activated only for user choices, not for setCurrentIndex, so the test emits
    // it itself to run the form's handler.
    emit f.CboPlanoContasDeb->activated(0);
    EXPECT_EQ(f.TXT_NR_CONTA_MOV_OP_DEB->text(), u"3.1.01"_s);
    EXPECT_EQ(f.TXT_NR_CONTA_RED_MOV_OP_DEB->text(), u"3101"_s);
    EXPECT_EQ(f.LBL_CNT_DEB->text(), u"Cód.Conta: 101"_s);
    // A revenue account without a reduced account gives an empty box.
    f.TXT_NR_CONTA_RED_MOV_OP_CRED->setText(u"9"_s);
    f.CboPlanoContasCred->setCurrentIndex(0);
    emit f.CboPlanoContasCred->activated(0);
    EXPECT_EQ(f.TXT_NR_CONTA_MOV_OP_CRED->text(), u"4.1.01"_s);
    EXPECT_EQ(f.TXT_NR_CONTA_RED_MOV_OP_CRED->text(), QString());
    // Without a bound value the apply button does nothing.
    f.CboPlanoContasDeb->setCurrentIndex(-1);
    // A marker text that the handler would overwrite, so unchanged text shows that the handler
    // returned early.
    f.LBL_CNT_DEB->setText(u"antes"_s);
    f.CmdCntDebAplicar->click();
    EXPECT_EQ(f.LBL_CNT_DEB->text(), u"antes"_s);
}

TEST_P(Natureza, AtMostOneSidePostsTheCostCentre)
{
    FormTeste& f = abreNaAba();
    // Steps run in order on one form; after marca come the expected ticks of the credit, debit and
    // branch boxes, then whether the credit and debit boxes are enabled.
    struct Caso {
        QCheckBox* caixa;
        bool marca;
        bool credito, debito, usaFilial, creditoHabilitado, debitoHabilitado;
    } casos[] = {
        {f.ChkAplicarCentroCustoCredito, true, true, false, true, true, false},
        {f.ChkAplicarCentroCustoCredito, false, false, false, true, true, true},
        {f.ChkAplicarCentroCustoDebito, true, false, true, true, false, true},
    };
    // Ticking one side disables the other and clearing it enables both again, so no more than one
    // side is ticked at a time.
    for (const Caso& c : casos) {
        c.caixa->setChecked(c.marca);
        EXPECT_EQ(f.ChkAplicarCentroCustoCredito->isChecked(), c.credito);
        EXPECT_EQ(f.ChkAplicarCentroCustoDebito->isChecked(), c.debito);
        EXPECT_EQ(f.ChkUtilizarCentroCustoVinculadoFilial->isChecked(), c.usaFilial);
        EXPECT_EQ(f.ChkAplicarCentroCustoCredito->isEnabled(), c.creditoHabilitado);
        EXPECT_EQ(f.ChkAplicarCentroCustoDebito->isEnabled(), c.debitoHabilitado);
    }
}

TEST_P(Natureza, SaveCheckStopsBeforeAnyTransaction)
{
    // The 'no account' and 'not exported' cases differ only in the export box: ticking it lets a
    // tab with no debit plan account through to the save question.
    struct Caso {
        const char* nome;
        QString descricao;
        bool natureza, naoExportar, debito;
        QString mensagem;   // empty: the dispatcher's question comes
        bool erro;
    } casos[] = {
        {"blank description", u"   "_s, true, false, true, u"Informe a descrição da natureza de movimentação para a contabilidade."_s, false},
        {"no nature", u"VENDA"_s, false, false, true, QString(), true},
        {"no account", u"VENDA"_s, true, false, false, u"Selecione uma Conta Contábil!"_s, false},
        {"not exported", u"VENDA"_s, true, true, false, QString(), false},
        {"debit account", u"VENDA"_s, true, false, true, QString(), false},
    };
    FormTeste& f = abreNaAba();
    for (const Caso& c : casos) {
        if (c.natureza)
            escolhe(f, 2);
        else
            f.LstGlbMovOp->setCurrentRow(-1), f.LstGlbMovOp->clearSelection();
        f.TxtDsMovimentacaoContabil->setText(c.descricao);
        f.ChkNaoExportarContabilidade->setChecked(c.naoExportar);
        f.CboPlanoContasDeb->setCurrentIndex(c.debito ? 0 : -1);
        dialogos.Limpa();
        // No is queued as the answer to the save question, so a case that passes every check still
        // writes nothing; Limpa first drops the boxes of earlier cases.
        dialogos.Responde(respostas::Nao);
        f.CmdGravarMovOpContas->click();
        const QStringList t = textos();
        EXPECT_EQ(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s), c.erro) << c.nome;
        if (c.erro)
            EXPECT_TRUE(t.isEmpty()) << c.nome;
        else
            EXPECT_EQ(t, QStringList{c.mensagem.isEmpty() ? u"Deseja Salvar o Registro Atual?"_s : c.mensagem}) << c.nome;
        // No case may leave a transaction open on the core connection.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// Nature 1 has rows for types 0 and 1; saving type 1 replaces only that row, so the table still
// holds two rows.
TEST_P(Natureza, SaveReplacesTheRowOfTheNatureAndType)
{
    executa({linhaConta(0), linhaConta(1)});
    FormTeste& f = abreNaAba();
    escolhe(f, 1);
    f.CboTipoConta->setCurrentIndex(1);
    // Stored in upper case with the apostrophe intact, as 'VENDA D'ÁGUA'.
    f.TxtDsMovimentacaoContabil->setText(u"venda d'água"_s);
    // Surrounding spaces are trimmed: ' 42 ' is stored as 42.
    f.TXT_NR_CONTA_RED_MOV_OP_DEB->setText(u" 42 "_s);
    f.TXT_NR_CONTA_MOV_OP_DEB->setText(u"3.1.01.x"_s);
    // The cleared credit number and the unbound debit combo are stored as NULL; the first credit
    // plan account gives CD_CTA_CRED 201.
    f.TXT_NR_CONTA_MOV_OP_CRED->clear();
    f.CboPlanoContasCred->setCurrentIndex(0);
    f.CboPlanoContasDeb->setCurrentIndex(-1);
    f.ChkNaoExportarContabilidade->setChecked(true);
    // The stored row posts on the credit side, which keeps the debit box disabled.
    EXPECT_FALSE(f.ChkAplicarCentroCustoDebito->isEnabled());
    // Credit is cleared first, which enables the debit box again, as
    // AtMostOneSidePostsTheCostCentre shows.
    f.ChkAplicarCentroCustoCredito->setChecked(false);
    f.ChkAplicarCentroCustoDebito->setChecked(true);
    dialogos.Responde(respostas::Sim);
    f.CmdGravarMovOpContas->click();
    EXPECT_EQ(textos().last(), u"Informações atualizadas com sucesso."_s);
    EXPECT_EQ(conta(u"GLB_MOV_OP_CNT_CTB"_s), 2);
    const QString linha = u" FROM GLB_MOV_OP_CNT_CTB WHERE CD_MOV_OP = 1 AND TIPO_CONTA = 1"_s;
    EXPECT_EQ(valor(u"SELECT DS_MOV_OP_CONTABIL"_s + linha).toString(), u"VENDA D'ÁGUA"_s);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_DEB"_s + linha).toString(), u"3.1.01.X"_s);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_RED_DEB"_s + linha).toInt(), 42);
    EXPECT_TRUE(valor(u"SELECT CD_CTB_CNT_CRED"_s + linha).isNull());
    EXPECT_TRUE(valor(u"SELECT CD_CTA_DEB"_s + linha).isNull());
    EXPECT_EQ(valor(u"SELECT CD_CTA_CRED"_s + linha).toInt(), 201);
    EXPECT_EQ(valor(u"SELECT FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL"_s + linha).toInt(), 1);
    EXPECT_EQ(valor(u"SELECT FLAG_APLICAR_CENTRO_CUSTO_DEBITO"_s + linha).toInt(), 1);
    // The branch flag keeps the 1 loaded from the row, since the test never touches that box.
    EXPECT_EQ(valor(u"SELECT FLAG_USAR_CENTRO_CUSTO_FILIAL"_s + linha).toInt(), 1);
    // The boxes are emptied; nature, type, combos and the export box stay.
    EXPECT_TRUE(f.TxtDsMovimentacaoContabil->text().isEmpty());
    EXPECT_TRUE(f.TXT_NR_CONTA_RED_MOV_OP_DEB->text().isEmpty());
    EXPECT_FALSE(f.ChkAplicarCentroCustoDebito->isChecked());
    EXPECT_FALSE(f.ChkUtilizarCentroCustoVinculadoFilial->isChecked());
    EXPECT_EQ(f.CboTipoConta->currentIndex(), 1);
    EXPECT_EQ(f.CboPlanoContasCred->BoundText(), u"201"_s);
    EXPECT_TRUE(f.ChkNaoExportarContabilidade->isChecked());
    // Saving again without retyping is refused by the description check.
    dialogos.Limpa();
    f.CmdGravarMovOpContas->click();
    EXPECT_EQ(textos(), QStringList{u"Informe a descrição da natureza de movimentação para a contabilidade."_s});
}

// A reduced account that is not a number makes the save fail: the error form shows, both tables
// keep their counts and the typed text stays in its box, whereas a successful save empties the
// boxes.
TEST_P(Natureza, ReducedAccountThatIsNoNumberRollsBack)
{
    executa({linhaConta(0)});
    FormTeste& f = abreNaAba();
    escolhe(f, 1);
    f.TXT_NR_CONTA_RED_MOV_OP_DEB->setText(u"12 OR1"_s);
    dialogos.Responde(respostas::Sim);
    f.CmdGravarMovOpContas->click();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(conta(u"GLB_MOV_OP_CNT_CTB"_s), 1);   // the delete was rolled back
    EXPECT_EQ(conta(u"GLB_MOV_OP"_s), 3);
    EXPECT_EQ(f.TXT_NR_CONTA_RED_MOV_OP_DEB->text(), u"12 OR1"_s);
}

// NomeMotor turns the engine into the name of each instantiated test.
INSTANTIATE_TEST_SUITE_P(SQLite, Natureza, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);
