#include "platform/cubo/cubo.h"
#include "support/numero_do_erro.h"
#include "cubo_fixture.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::cubo;
using kadrel::teste::MontaCuboVendas;
using kadrel::teste::TextoGrade;
using kadrel::teste::VendasCubo;

namespace {

std::optional<double> total(Cubo& c, const QString& fato) { return c.Valor(fato, {}, {}); }

} // namespace

TEST(Cubo, GradeComTotaisDeLinhasEColunas)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    EXPECT_EQ(TextoGrade(c.Monta()),
              "|A|~|B|~|Total|~\n"
              "~|Valor|Qtde|Valor|Qtde|Valor|Qtde\n"
              "F1|10|1|20|2|30|3\n"
              "F2|12|4||4|12|8\n"
              "Total|22|5|20|6|42|11\n");
}

TEST(Cubo, CodigosDeAgregacao)
{
    struct Caso { int codigo; double total; double f2b; } casos[] = {
        {Soma, 42, -1}, {Contagem, 4, 0}, {Minimo, 5, -1}, {Maximo, 20, -1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        auto rs = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs);
        c.CampoFontePorNome("VALOR")->Agregacao = caso.codigo;
        EXPECT_EQ(total(c, "Valor"), caso.total);
        // F2/B holds only a Null value: counted as 0, no value otherwise
        const auto f2b = c.Valor("Valor", {1}, {1});
        EXPECT_EQ(f2b.value_or(-1), caso.f2b);
    }
}

TEST(Cubo, NiveisDeData)
{
    struct Caso { int parte; std::string grade; } casos[] = {
        {Ano, "|Valor|Qtde\n2024|37|8\n2025|5|3\nTotal|42|11\n"},
        {Trimestre, "|Valor|Qtde\n1º Trimestre|22|9\n4º Trimestre|20|2\nTotal|42|11\n"},
        {Mes, "|Valor|Qtde\nJaneiro|5|3\nFevereiro|10|1\nMarço|7|5\nDezembro|20|2\nTotal|42|11\n"},
        {DiaSemana, "|Valor|Qtde\nDomingo|7|1\nTerça-feira|20|2\nQuarta-feira|5|3\nQuinta-feira|10|1\nSábado||4\nTotal|42|11\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.parte);
        auto rs = VendasCubo();
        Cubo c;
        c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
        c.AdicionaNivelData("Nivel", "Data", caso.parte, NasLinhas);
        c.AdicionaCampoFonte("VALOR");
        c.AdicionaCampoFonte("QTDE");
        c.AdicionaFato("Valor", "VALOR", 1);
        c.AdicionaFato("Qtde", "QTDE", 1);
        c.Vincula(rs);
        EXPECT_EQ(TextoGrade(c.Monta()), caso.grade);
    }
}
