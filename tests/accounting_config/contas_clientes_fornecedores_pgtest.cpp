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

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ContasPg, ::testing::Values(teste::MotorTeste::PostgreSQL), teste::NomeMotor);

} // namespace
