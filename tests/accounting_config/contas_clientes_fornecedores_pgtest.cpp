// The supplier and card-administrator grid saves end to end on PostgreSQL,
// and a grid save that fails halfway rolled back.
#include "contas_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "support/bloqueio_externo.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContas;

namespace {

class ContasPg : public TesteContas {};

TEST_P(ContasPg, SupplierGridSaveEndToEnd)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    marcaTipos(f, {1, 3});
    f.CMD_ListaForn->click();
    EXPECT_EQ(coluna(f.VetorFornecedores, 1), (QStringList{u"000011"_s, u"000012"_s, u"000014"_s}));
    f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
    f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
    f.CMD_FornAplicar->click();
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_CTB_CNT = '2.1.AA' AND CD_CTB_CNT_RED = 2100 AND TP_CNT_CTB = 0"_s), 3);
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(ContasPg, FailedGridSaveRollsBack)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaCartao);
    f.VetorAdmCartao.SetValue(1, 4, u"NOVA"_s);
    f.VetorAdmCartao.SetValue(2, 3, u"12ab"_s);
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 6"_s), 0);
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

// The server restarted before a listing and before a save: each works at
// the first try, with no dialog but the save's own messages.
TEST_P(ContasPg, AListingAndASaveRightAfterAServerRestartWork)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    marcaTipos(f, {1, 3});
    const struct {
        const char* nome;
        std::function<void()> faz;
        std::function<void()> confere;
    } casos[] = {
        {"listing", [&] { f.CMD_ListaForn->click(); },
         [&] {
             EXPECT_EQ(coluna(f.VetorFornecedores, 1), (QStringList{u"000011"_s, u"000012"_s, u"000014"_s}));
             EXPECT_TRUE(dialogos.Caixas().isEmpty());
         }},
        {"save",
         [&] {
             f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
             f.TXT_NR_CNT_FORN->setText(u"2.1.aa"_s);
             f.CMD_FornAplicar->click();
             dialogos.Responde(respostas::Sim);
             f.GravaAbaAtual();
         },
         [&] {
             ASSERT_FALSE(dialogos.Caixas().isEmpty());
             EXPECT_EQ(dialogos.Caixas().last().texto, u"Informações atualizadas com sucesso."_s);
             EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_CTB_CNT = '2.1.AA' AND CD_CTB_CNT_RED = 2100"_s), 3);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.faz();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        caso.confere();
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

// The server restarted before each listing of the form: the first one shows
// its rows, with no dialog.
TEST_P(ContasPg, EveryListingRightAfterAServerRestartShowsItsRows)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    executa(
        {u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV) VALUES (1, 7, 'CONV', 0), (1, 8, 'PBM', 2)"_s,
         u"INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, DS_CNT, NR_CNT, STS_CNT) VALUES (1, 3, 'BANCO', '123', 0)"_s,
         u"INSERT INTO BC_CONTAS_PRC_GRP_ECON (CD_EMP, CD_CNT, CD_GRP_ECON) VALUES (1, 3, 1)"_s,
         u"INSERT INTO EST_ENTID_DOACAO (CD_EMP, CD_ENTID, NM_ENTID) VALUES (1, 4, 'CRECHE')"_s});
    conectaPeloIni();
    CTB_CONF& f = abreTela();
    const struct {
        const char* nome;
        QPushButton* botao;
        const VetorGrade& vetor;
        int primeiro;
    } casos[] = {
        {"agreements", f.CMD_LISTAR_CONV, f.VetorConvenios, 7},
        {"PBM", f.CMD_LISTA_CONV_PBM, f.VetorConveniosPbm, 8},
        {"bank accounts", f.CMD_LISTAR_BANCOS, f.VetorContasBancarias, 3},
        {"donations", f.CmdListarDoacao, f.VetorEntidadesDoacao, 4},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.botao->click();
        // The codes are shown with leading zeros.
        QList<int> codigos;
        for (const QString& c : coluna(caso.vetor, 1))
            codigos << c.toInt();
        EXPECT_EQ(codigos, QList<int>{caso.primeiro});
        EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ContasPg, ::testing::Values(teste::MotorTeste::PostgreSQL), teste::NomeMotor);

} // namespace
