// Agreement, PBM, bank, donation, cash-account and cash-closing savers.
#include "ctb_conf_fixture.h"

#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteConfiguracao;

namespace {
// One case of AccountSavesTrimOrPadTheCode: the tab to save, its table, the WHERE term for the
// seeded row, and the code expected in storage.
struct CasoConta {
    CTB_CONF::Aba aba;
    const char* tabela;
    const char* chave;
    const char* esperado;
};
} // namespace

TEST_P(TesteConfiguracao, AccountSavesTrimOrPadTheCode)
{
    // Agreement 7 starts with account '0' and PBM 8 with 'X'; bank 3 is linked to economic group 1
    // so that the bank list finds it.
    executa({u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV, CD_CTB_CNT) VALUES (1, 7, 'conv', 0, '0'), (1, 8, 'pbm', 2, 'X')"_s,
             u"INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, DS_CNT, NR_CNT, STS_CNT) VALUES (1, 3, 'BANCO', '123', 0)"_s,
             u"INSERT INTO BC_CONTAS_PRC_GRP_ECON (CD_EMP, CD_CNT, CD_GRP_ECON) VALUES (1, 3, 1)"_s});
    const CasoConta casos[] = {
        {CTB_CONF::AbaConvenios, "RC_CLI_CONV", "CD_CONV = 7", "1.1.01"},
        {CTB_CONF::AbaPbm, "RC_CLI_CONV", "CD_CONV = 8", "1.1.01 "},
        {CTB_CONF::AbaBancos, "BC_CONTAS", "CD_CNT = 3", "1.1.01 "},
    };
    for (const CasoConta& c : casos) {
        CTB_CONF f;
        f.Carrega();
        // The grid to edit follows the tab, and so does the list call below.
        VetorGrade& v = c.aba == CTB_CONF::AbaConvenios ? f.VetorConvenios
                        : c.aba == CTB_CONF::AbaPbm      ? f.VetorConveniosPbm
                                                         : f.VetorContasBancarias;
        if (c.aba == CTB_CONF::AbaConvenios)
            f.ListaConvenios();
        else if (c.aba == CTB_CONF::AbaPbm)
            f.ListaConveniosPbm();
        else
            f.ClicaListarBancos();
        ASSERT_FALSE(v.Value(1, 1).toString().isEmpty()) << c.tabela;
        if (c.aba == CTB_CONF::AbaConvenios) {
            // Agreements list a stored "0" as an empty cell.
            EXPECT_EQ(v.Value(1, 4).toString(), QString()) << "a stored 0 is listed empty";
        }
        v.SetValue(1, 3, u"42"_s);
        // The cell receives "1.1.01", already trimmed.
        v.SetValue(1, 4, u" 1.1.01"_s.trimmed());
        f.SSTab1->SetTab(c.aba);
        dialogos.Responde(respostas::Sim);
        f.GravaAbaAtual();
        const QString onde = u" FROM "_s + QString::fromLatin1(c.tabela) + u" WHERE CD_EMP = 1 AND "_s + QString::fromLatin1(c.chave);
        // Agreements store "1.1.01" as is, while PBM and bank saves append one space. The reduced
        // cell "42" is stored as 42 by all three.
        EXPECT_EQ(valor(u"SELECT CD_CTB_CNT"_s + onde).toString(), QString::fromLatin1(c.esperado)) << c.tabela;
        EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_RED"_s + onde).toInt(), 42) << c.tabela;
    }
}

TEST_P(TesteConfiguracao, ReducedCellsReadAsNumbers)
{
    const struct {
        const char* celula;
        qint64 esperado;
        bool erro;
    } casos[] = {{"", 0, false}, {"0", 0, false}, {"ABC", 0, false}, {"42", 42, false}, {"42AB", 0, true}};
    for (const auto& c : casos) {
        if (c.erro)
            EXPECT_THROW(CTB_CONF::ReduzidaDaCelula(QString::fromLatin1(c.celula)), Erro) << c.celula;
        else
            EXPECT_EQ(CTB_CONF::ReduzidaDaCelula(QString::fromLatin1(c.celula)), c.esperado) << c.celula;
    }
}

TEST_P(TesteConfiguracao, DonationSaveStopsAtTheFirstRowWithoutCode)
{
    executa({u"INSERT INTO EST_ENTID_DOACAO (CD_EMP, CD_ENTID, NM_ENTID) VALUES (1, 1, 'A'), (1, 2, 'B')"_s});
    CTB_CONF f;
    f.Carrega();
    f.ListaEntidadesDoacao();
    // An entity without an account is listed with "0".
    EXPECT_EQ(f.VetorEntidadesDoacao.Value(1, 4).toString(), u"0"_s);
    // Blanking row 1's code stops the save there: the save reports success, but entity 2 keeps a
    // null account.
    f.VetorEntidadesDoacao.SetValue(1, 1, QString());
    f.SSTab1->SetTab(CTB_CONF::AbaDoacao);
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
    EXPECT_TRUE(valor(u"SELECT CD_CTB_CNT FROM EST_ENTID_DOACAO WHERE CD_ENTID = 2"_s).isNull());
}

TEST_P(TesteConfiguracao, CashAccountSavedTwiceLeavesOneRow)
{
    CTB_CONF f;
    f.Carrega();
    f.SSTab1->SetTab(CTB_CONF::AbaContasCaixa);
    // Saving "101" twice leaves one row, and "201" adds a second, giving the two rows counted
    // below.
    for (const char* conta : {"101", "101", "201"}) {
        f.TXT_FILIAL->setText(u"1"_s);
        f.TXT_CD_CNT->setText(QString::fromLatin1(conta));
        dialogos.Responde(respostas::Sim);
        f.GravaAbaAtual();
    }
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM PRC_FILIAL_GLB_DESP_REC_PARAM WHERE CD_FILIAL = 1 AND TP_LANC = 0"_s).toInt(), 2);
    // The grid has three rows, and row 1 starts with the branch padded to "001".
    EXPECT_EQ(f.MSHCNTPARAM->Rows(), 3);
    EXPECT_EQ(f.MSHCNTPARAM->TextMatrix(1, 0), u"001"_s);
}

TEST_P(TesteConfiguracao, CashClosingSaveRefusesAccountsWithoutReduced)
{
    // Two cash accounts with no reduced value.
    executa({u"INSERT INTO PDV_VD_GLB_DESP_REC (CD_EMP, CD_DESP_REC) VALUES (1, 101), (1, 201)"_s});
    CTB_CONF f;
    f.Carrega();
    f.SSTab1->SetTab(CTB_CONF::AbaCentroCustoCaixa);
    // Picking the first branch fills the grid with the 2 accounts.
    f.LST_FILIAIS_FECH_CAIXA->SetListIndex(0);
    ASSERT_EQ(f.VetorCentroCustoCaixa.UpperBound(1), 2);
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    bool visto = false;
    // The refusal may not be the last box, so every box is scanned.
    for (const auto& c : dialogos.Caixas())
        visto = visto || c.texto == u"Existem contas sem conta reduzida, ou reduzida = 0."_s;
    EXPECT_TRUE(visto);
    // The refusal writes nothing to the cost-centre table.
    EXPECT_EQ(conta(u"PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO"_s), 0);
}
