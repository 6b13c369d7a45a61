/*
 * Runs the shared date cases on SQLite and adds a table of period checks on ValidaData that need
 * no database. Each case gives the start and end text and any message set before the call. It
 * expects the accept flag, the message after the call, and that no SQL was recorded in the core
 * state.
 */
#include "datas_motores.h"

#include "core/estado.h"
#include "shell/datas.h"

using namespace Qt::StringLiterals;
using namespace kadrel;
using namespace kadrel::teste;

INSTANTIATE_TEST_SUITE_P(SQLite, TesteDatas, ::testing::Values(MotorTeste::SQLite), NomeMotor);

namespace {

// With every rule off only the dates and the period are checked, and no
// query runs: no connection is needed.
struct CasoPeriodo {
    const char* nome;
    QString inicio;
    QString fim;
    QString mensagemAntes;
    bool aceita;
    QString mensagem;
};

// A message set before the call stays unchanged when the start date fails
// (MensagemDoChamadorFica). A blank or whitespace-only end is accepted, and 29/02/2024 passes
// because 2024 is a leap year.
const CasoPeriodo casosPeriodo[] = {
    {"DiaImpossivel", u"31/02/2024"_s, {}, {}, false, u"Data inicial inválida!"_s},
    {"MascaraVazia", u"__/__/____"_s, {}, {}, false, u"Data inicial inválida!"_s},
    {"InicioEmBranco", {}, u"05/03/2024"_s, {}, false, u"Data inicial inválida!"_s},
    {"MensagemDoChamadorFica", u"31/02/2024"_s, {}, u"Período do lote"_s, false, u"Período do lote"_s},
    {"FimAntesDoInicio", u"05/03/2024"_s, u"04/03/2024"_s, {}, false, u"Data inicial maior que a data final."_s},
    {"FimNoAnoAnterior", u"01/01/2024"_s, u"31/12/2023"_s, {}, false, u"Data inicial maior que a data final."_s},
    {"FimInvalido", u"05/03/2024"_s, u"32/03/2024"_s, {}, false, u"Data final inválida."_s},
    {"DatasIguais", u"05/03/2024"_s, u"05/03/2024"_s, {}, true, {}},
    {"FimEmBranco", u"05/03/2024"_s, u"   "_s, {}, true, {}},
    {"FimDepois", u"28/02/2024"_s, u"01/03/2024"_s, {}, true, {}},
    {"DiaBissexto", u"29/02/2024"_s, {}, {}, true, {}},
};

class Periodo : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(Periodo, SoDatasEPeriodo)
{
    // Clears the core state so UltimoSql starts empty; the last check then shows that this call
    // ran no query.
    ReiniciaEstadoCore();
    const CasoPeriodo& c = GetParam();
    QString mensagem = c.mensagemAntes;
    EXPECT_EQ(ValidaData(1, c.inicio, c.fim, mensagem), c.aceita);
    EXPECT_EQ(mensagem, c.mensagem);
    EXPECT_TRUE(EstadoDoCore().UltimoSql.isEmpty());
}

// Each case's nome becomes its test name, so every nome must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Periodo, ::testing::ValuesIn(casosPeriodo),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
