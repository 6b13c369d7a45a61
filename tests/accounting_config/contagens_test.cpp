// The row counts that size the configuration form's account arrays, read
// without the form.
#include "../shell/sessao_fixture.h"

#include "accounting_config/contagens.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// Counts need only the session, not the form.
class Contagens : public teste::TesteSessao {};

// A case's name, its INSERT texts and the four counts expected for company 1.
struct Caso {
    const char* nome;
    QStringList linhas;
    ContagensConfiguracao esperado;
};

TEST_P(Contagens, CountTheCompanysRowsOfEachArray)
{
    const QString conv = u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV, TP_CONV) VALUES "_s;
    const QString banco = u"INSERT INTO BC_CONTAS (CD_EMP, CD_CNT, DS_CNT) VALUES "_s;
    const QString cartao = u"INSERT INTO RC_ADM_CARTAO (CD_EMP, CD_ADM_CARTAO, NM_ADM_CARTAO) VALUES "_s;
    // The expected counts are, in order, agreements, PBM agreements, banks and cards. In the
    // second case kinds 0 and 1 count as agreements (2), kind 2 counts as PBM (2), and the NULL
    // kind counts as neither.
    const Caso casos[] = {
        {"empty tables", {}, {0, 0, 0, 0}},
        {"agreements apart from PBM",
         {conv + u"(1, 1, 'A', 0), (1, 2, 'B', 1), (1, 3, 'PBM', 2), (1, 4, 'PBM 2', 2), (1, 5, 'C', NULL)"_s},
         // An agreement without a kind is neither (NULL <> 2 is not true).
         {2, 2, 0, 0}},
        {"banks and cards", {banco + u"(1, 1, 'UM'), (1, 2, 'DOIS')"_s, cartao + u"(1, 7, 'REDE')"_s}, {0, 0, 2, 1}},
        {"another company's rows left out",
         {conv + u"(2, 1, 'A', 0), (2, 2, 'PBM', 2)"_s, banco + u"(2, 1, 'UM')"_s,
          cartao + u"(2, 1, 'REDE'), (1, 1, 'CIELO')"_s},
         {0, 0, 0, 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All three tables are emptied first, so no case sees another case's rows.
        executa({u"DELETE FROM RC_CLI_CONV"_s, u"DELETE FROM BC_CONTAS"_s, u"DELETE FROM RC_ADM_CARTAO"_s});
        executa(c.linhas);
        const ContagensConfiguracao lido = ContaLinhasConfiguracao(1);
        EXPECT_EQ(lido.convenios, c.esperado.convenios);
        EXPECT_EQ(lido.conveniosPbm, c.esperado.conveniosPbm);
        EXPECT_EQ(lido.bancos, c.esperado.bancos);
        EXPECT_EQ(lido.cartoes, c.esperado.cartoes);
    }
    // The other company counts its own.
    EXPECT_EQ(ContaLinhasConfiguracao(2).convenios, 1);
    EXPECT_EQ(ContaLinhasConfiguracao(2).conveniosPbm, 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, Contagens, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);
