// One generation run on PostgreSQL through the procedure's stand-in.
#include "form_contabil.h"
#include "geracao_demo.h"

#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContabil;

// Group 1 covers branches 1 and 2, so the run gives four lines, and the credit lines total 15.35 +
// 7.00 = 22.35.
TEST_P(TesteContabil, GenerationOnTheServer)
{
    auto& f = abre();
    clicaGrupo(1);
    periodo(u"01/06/2024"_s, u"30/06/2024"_s);
    f.GerarRegistros();
    // Every line of the two branches carries the project stamp.
    EXPECT_EQ(conta(u"CTB_EXP_MOV"_s, u"NM_PROJETO = 'VANTREL' AND CD_FILIAL_EXPORT IN (1,2)"_s), 4);
    EXPECT_DOUBLE_EQ(valor(u"SELECT SUM(VLR_LANC) FROM CTB_EXP_MOV WHERE TP_TRANSA = 'C'"_s).toDouble(), 22.35);
    EXPECT_EQ(textos(*f.LstMovimento), QStringList{u"MOVIMENTO DE VENDAS"_s});
    EXPECT_TRUE(f.CmdRealizarPesquisa->isEnabled());
    EXPECT_TRUE(f.LBL_TEMP->text().startsWith(u"Tempo do processo de geração: "_s));
    // State 6 is the one every finished generation leaves.
    EXPECT_EQ(f.EstadoTela, 6);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, TesteContabil, ::testing::Values(teste::MotorTeste::PostgreSQL),
                         teste::NomeMotor);

namespace kadrel::teste {
// GeracaoDemo's suite, from geracao_demo.h, also runs here on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, GeracaoDemo, ::testing::Values(MotorTeste::PostgreSQL), NomeMotor);
}
