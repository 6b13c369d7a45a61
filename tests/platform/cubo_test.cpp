#include "platform/cubo/cubo.h"
#include "platform/cubo/cubo_interno.h"
#include "support/numero_do_erro.h"
#include "support/trabalho.h"
#include "cubo_fixture.h"

#include <array>
#include <limits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::cubo;
using kadrel::teste::MontaCuboVendas;
using kadrel::teste::TextoGrade;
using kadrel::teste::ValoresNaoFinitos;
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

namespace {

// The texts of the first header column of the data rows, joined by ",".
std::string Linhas(Cubo& c)
{
    const Grade& g = c.Monta();
    QStringList r;
    for (int l = g.LinhasCabecalho; l < g.Linhas; ++l)
        r << g.Celula(l, 0).Texto;
    return r.join(',').toStdString();
}

// The texts of the first column header row over the data columns (spans once).
std::string Colunas(Cubo& c)
{
    const Grade& g = c.Monta();
    QStringList r;
    for (int k = g.ColunasCabecalho; k < g.Colunas; ++k)
        if (g.Celula(0, k).Colunas > 0)
            r << g.Celula(0, k).Texto;
    return r.join(',').toStdString();
}

} // namespace

TEST(Cubo, TrocaLinhasEColunas)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    c.DefineTroca(true);
    EXPECT_EQ(TextoGrade(c.Monta()),
              "|F1|~|F2|~|Total|~\n"
              "~|Valor|Qtde|Valor|Qtde|Valor|Qtde\n"
              "A|10|1|12|4|22|5\n"
              "B|20|2||4|20|6\n"
              "Total|30|3|12|8|42|11\n");
    EXPECT_EQ(c.Linhas().Dimensao(0), "Produto");
    c.DefineTroca(false);
    EXPECT_EQ(Linhas(c), "F1,F2,Total");
    // A sort and a filter name members of the axes they were made on: a swap drops them.
    c.FiltraValor("Produto", 4, 0, 20, FiltroMaior);
    c.DefineDecrescente(true);
    c.Ordena(EixoColunas, 0, 0);
    EXPECT_EQ(Linhas(c), "F1,Total");
    c.DefineTroca(true);
    EXPECT_EQ(Linhas(c), "A,B,Total");
    EXPECT_EQ(Colunas(c), "F1,F2,Total");
    EXPECT_EQ(c.Valor("Valor", {}, {}), 42);
}

TEST(Cubo, OrdenaLinhasEColunasNosDoisSentidos)
{
    struct Caso { int eixo; int coluna; int linha; bool decrescente; std::string linhas, colunas; } casos[] = {
        // rows by the total of Valor (F1 30, F2 12)
        {EixoLinhas, 4, 0, false, "F2,F1,Total", "A,B,Total"},
        {EixoLinhas, 4, 0, true, "F1,F2,Total", "A,B,Total"},
        // columns by Qtde of row F2 (A 4, B 4) then of F1 (A 1, B 2)
        {EixoColunas, 1, 0, true, "F1,F2,Total", "B,A,Total"},
        {EixoColunas, 1, 0, false, "F1,F2,Total", "A,B,Total"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.linhas + " " + caso.colunas);
        auto rs = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs);
        c.DefineDecrescente(caso.decrescente);
        c.Ordena(caso.eixo, caso.coluna, caso.linha);
        EXPECT_EQ(Linhas(c), caso.linhas);
        EXPECT_EQ(Colunas(c), caso.colunas);
        c.LimpaOrdenacao(caso.eixo);
        EXPECT_EQ(Linhas(c), "F1,F2,Total");
        EXPECT_EQ(Colunas(c), "A,B,Total");
    }
}

TEST(Cubo, FiltroPorValorRefazOsTotais)
{
    struct Caso { int operador; double valor; std::string linhas; double total; } casos[] = {
        {FiltroMaior, 20, "F1,Total", 30},
        {FiltroMenor, 20, "F2,Total", 12},
        {FiltroIgual, 12, "F2,Total", 12},
        {FiltroIgual, 13, "Total", -1},
        {2, 20, "F1,F2,Total", 42},   // another operator filters nothing
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.operador);
        auto rs = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs);
        c.FiltraValor("Produto", 4, 0, caso.valor, caso.operador);   // the total of Valor
        EXPECT_EQ(Linhas(c), caso.linhas);
        EXPECT_EQ(c.Valor("Valor", {}, {}).value_or(-1), caso.total);
        c.LimpaFiltro();
        EXPECT_EQ(Linhas(c), "F1,F2,Total");
    }
}

// A refused sort or filter leaves the cube as it was: the sort's fact and the filter before it, in the grid
// and in the cube's file.
TEST(Cubo, OrdemOuFiltroRecusadoNaoMudaNada)
{
    auto rs = VendasCubo();
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaDimensao("Item", "PROD", 0, NasLinhas);
    c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.Vincula(rs);
    c.Linhas().DefineProfundidadeExpandida(1);
    c.Ordena(EixoColunas, 1, 3);
    c.Linhas().DefineProfundidadeExpandida(0);
    const std::string colunas = Colunas(c);
    const QByteArray arquivo = c.BytesCubo();
    EXPECT_EQ(teste::NumeroDoErro([&] { c.Ordena(EixoColunas, 2, 3); }), cubo::erros::ItemInexistente);
    EXPECT_EQ(Colunas(c), colunas);
    EXPECT_EQ(c.BytesCubo(), arquivo);

    c.FiltraValor("Produto", 2, 0, 20, FiltroMaior);
    const std::string linhas = Linhas(c);
    const QByteArray filtrado = c.BytesCubo();
    EXPECT_EQ(teste::NumeroDoErro([&] { c.FiltraValor("Produto", 99, 0, 5, FiltroMenor); }),
              cubo::erros::ItemInexistente);
    EXPECT_EQ(Linhas(c), linhas);
    EXPECT_EQ(c.BytesCubo(), filtrado);
}

TEST(Cubo, ProfundidadeSubtotaisEModoArvore)
{
    const auto cubo = [](Cubo& c, ado::Recordset& rs) {
        c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
        c.AdicionaDimensao("Produto", "PROD", 0, NasLinhas);
        c.AdicionaCampoFonte("VALOR");
        c.AdicionaCampoFonte("QTDE");
        c.AdicionaFato("Valor", "VALOR", 1);
        c.AdicionaFato("Qtde", "QTDE", 1);
        c.Vincula(rs);
    };
    struct Caso { int profundidade; bool subtotal; bool arvore; std::string grade; } casos[] = {
        {0, false, false, "|Valor|Qtde\nF1|30|3\nF2|12|8\nTotal|42|11\n"},
        {1, false, false, "|~|Valor|Qtde\nF1|A|10|1\n~|B|20|2\nF2|A|12|4\n~|B||4\nTotal|~|42|11\n"},
        {1, true, false,
         "|~|Valor|Qtde\nF1|A|10|1\n~|B|20|2\nTotal F1|~|30|3\nF2|A|12|4\n~|B||4\nTotal F2|~|12|8\nTotal|~|42|11\n"},
        {1, false, true, "|Valor|Qtde\nF1|30|3\nA|10|1\nB|20|2\nF2|12|8\nA|12|4\nB||4\nTotal|42|11\n"},
        {0, false, true, "|Valor|Qtde\nF1|30|3\nF2|12|8\nTotal|42|11\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.grade);
        auto rs = VendasCubo();
        Cubo c;
        cubo(c, rs);
        EXPECT_EQ(c.Linhas().QtdeNiveis(), 2);
        c.DimensaoPorNome("Filial")->Configuracao.SegundaChave = caso.subtotal;
        c.Linhas().DefineProfundidadeExpandida(caso.profundidade);
        c.Linhas().DefineModoArvore(caso.arvore);
        EXPECT_EQ(TextoGrade(c.Monta()), caso.grade);
    }
}

TEST(Cubo, DetalhamentoDaCelulaTrazOsMembrosEOsCamposFonte)
{
    auto rs = VendasCubo();
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    c.AdicionaNivelData("AnoData", "Data", Ano, NasColunas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.Vincula(rs);
    struct Caso { int linha, coluna; QString caminho; } casos[] = {
        {0, 0, "Filial=F1@FILIAL|AnoData=2024@DATA"},
        {1, 1, "Filial=F2@FILIAL|AnoData=2025@DATA"},
        {2, 1, "AnoData=2025@DATA"},   // the rows' total
        {2, 2, ""},                     // the grand total
        {9, 0, ""},                     // outside
    };
    for (const Caso& caso : casos) {
        QStringList partes;
        for (const MembroCaminho& m : c.CaminhoCelula(caso.linha, caso.coluna))
            partes << m.Dimensao + "=" + m.Texto + "@" + m.CampoFonte;
        EXPECT_EQ(partes.join('|'), caso.caminho) << caso.linha << "," << caso.coluna;
    }
}

TEST(Cubo, FormulasCalculadasPorCelula)
{
    struct Caso { QString formula; std::vector<quint32> linha; std::optional<double> valor; } casos[] = {
        {"Valor * 2", {}, 84},
        {"Valor / Qtde", {}, 42.0 / 11},
        {"PercentsToTotal(Valor)", {0}, 30.0 / 42},
        {"PercentsToTotal({Valor})", {}, 1},
        {"(Valor/ Cbqtde_count )", {}, 10.5},
        {"(VALOR/ CBQTDE_COUNT )", {1}, 12.0 / 2},
        {"Avg(Valor, Cbqtde_count)", {}, 10.5},
        {"2 ^ 3 + 1", {}, 9},
        {"-Valor + {Qtde}", {}, -31},
        {"Valor / (Qtde - Qtde)", {}, std::nullopt},   // division by zero: empty
        {"Valor * 0.5", {0}, 15},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.formula.toStdString());
        auto rs = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs);
        c.AdicionaCampoFonte("CONTA", "VALOR").Agregacao = Contagem;
        c.AdicionaFato("Cbqtde_count", "CONTA", 1);
        c.AdicionaFatoCalculado("Calc", caso.formula);
        const auto v = c.Valor("Calc", caso.linha, {});
        ASSERT_EQ(v.has_value(), caso.valor.has_value());
        if (v) {
            EXPECT_NEAR(*v, *caso.valor, 1e-12);
        }
        EXPECT_NO_THROW(c.Monta());
    }
}

TEST(Cubo, VerificacaoDeSintaxeEDeCampos)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    c.AdicionaFatoCalculado("Dobro", "Valor * 2");
    struct Caso { QString formula; bool sintaxe, campos; } casos[] = {
        {"Valor + 1", true, true},
        {"PercentsToTotal({Valor}) * 100", true, true},
        {"dobro / qtde", true, true},
        {"Valor +", false, false},
        {"(Valor", false, false},
        {"Valor $ 2", false, false},
        {"Soma(Valor)", false, false},
        {"Valor + Nada", true, false},
        {"{Valor Liquido}", true, false},
        {"Valor Liquido * 2", true, false},
        {"Valor 2", false, false},
        {"Novo + 1", true, false},   // itself
    };
    c.AdicionaCampoFonte("BRUTO", "VALOR");
    c.AdicionaFato("Valor Bruto", "BRUTO", 1);
    AnalisadorFormula a(&c);
    EXPECT_TRUE(a.VerificaCampos("PercentsToTotal(Valor Bruto)"));
    c.AdicionaFato("Vlr. Venda", "BRUTO", 1);
    EXPECT_TRUE(a.VerificaCampos("PercentsToTotal(Vlr. Venda) * 100"));
    for (const Caso& caso : casos) {
        EXPECT_EQ(a.VerificaSintaxe(caso.formula), caso.sintaxe) << caso.formula.toStdString();
        EXPECT_EQ(a.VerificaCampos(caso.formula, "Novo"), caso.campos) << caso.formula.toStdString();
    }
    // A calculated fact refuses a formula that fails either check and keeps its own.
    EXPECT_EQ(teste::NumeroDoErro([&] { c.AdicionaFatoCalculado("Ruim", "Valor +"); }), cubo::erros::FormulaInvalida);
    EXPECT_EQ(teste::NumeroDoErro([&] { c.DefineFormula("Dobro", "Nada * 2"); }), cubo::erros::FormulaInvalida);
    EXPECT_EQ(teste::NumeroDoErro([&] { c.DefineFormula("Dobro", "Dobro * 2"); }), cubo::erros::FormulaInvalida);
    EXPECT_EQ(c.FatoPorNome("Dobro")->Formula, "Valor * 2");
    EXPECT_EQ(c.FatoPorNome("Ruim"), nullptr);
    c.DefineFormula("Dobro", "Valor * 3");
    EXPECT_EQ(c.Valor("Dobro", {}, {}), 126);
}

// The check of a new fact's formula ("Verificar") bounds the fact's name before it keys it, as "OK" does:
// a name past a name's bounds (32,767 U+FDFA, each 18 characters in its key) is read to its bound and no
// further, and is no name of its formula.
TEST(Cubo, VerificaCamposLimitaONomeDoFatoAntesDaChave)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    AnalisadorFormula a(&c);
    const qint64 antes = PontosDeNomes();
    EXPECT_TRUE(a.VerificaCampos("Valor * 2", u"\uFDFA"_s.repeated(32767)));
    EXPECT_LE(PontosDeNomes() - antes, limites::Nome + 100);
}

// A definition's column binds to the result's column of the same key as the names are told apart by
// (a sharp s, a ligature, a dotless i spelt as the column is, or as its key is), in the data kept and in
// the cube's file; one the result lacks is named as the definition spells it.
TEST(Cubo, ColunaVinculadaPelaChaveDosNomes)
{
    const struct {
        QString resultado, definicao;
        bool vincula;
    } casos[] = {
        {u"Straße"_s, u"Straße"_s, true},   {u"ﬁlial"_s, u"ﬁlial"_s, true},  {u"Sıra"_s, u"Sıra"_s, true},
        {u"Straße"_s, u"STRASSE"_s, true},  {u"FILIAL"_s, u"ﬁlial"_s, true}, {u"Sıra"_s, u"Sira"_s, false},
        {u"Straße"_s, u"Straßen"_s, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.definicao.toStdString());
        auto rs = ado::Recordset::DeLinhas({{caso.resultado, ado::adVarChar}, {u"VALOR"_s, ado::adDouble}},
                                           {{u"X"_s, 1.0}, {u"Y"_s, 2.0}, {u"X"_s, 4.0}});
        Cubo c;
        c.AdicionaDimensao(u"D"_s, caso.definicao, 0, NasLinhas);
        c.AdicionaCampoFonte(u"VALOR"_s);
        c.AdicionaFato(u"Valor"_s, u"VALOR"_s, 1);
        try {
            c.Vincula(rs);
            EXPECT_TRUE(caso.vincula);
        } catch (const Erro& e) {
            EXPECT_FALSE(caso.vincula);
            EXPECT_EQ(e.numero(), cubo::erros::ItemInexistente);
            EXPECT_EQ(e.descricao(), u"Campo inexistente no resultado: "_s + caso.definicao);
            continue;
        }
        const std::string grade = TextoGrade(c.Monta());
        EXPECT_NE(grade.find("X|5"), std::string::npos) << grade;
        Cubo d;
        d.DeBytesCubo(c.BytesCubo());
        EXPECT_EQ(TextoGrade(d.Monta()), grade);
    }
}

// Both kinds of fact refuse a blank name and a name in use, and add neither
// the fact nor its view; one accepted comes with a view of its name.
TEST(Cubo, FatoSemNomeOuRepetidoRecusado)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    const int fatos = c.QtdeFatos();
    const std::function<void(const QString&)> adiciona[] = {
        [&](const QString& nome) { c.AdicionaFato(nome, "Valor", 1); },
        [&](const QString& nome) { c.AdicionaFatoCalculado(nome, "Valor * 2"); },
    };
    for (const auto& f : adiciona) {
        EXPECT_EQ(teste::NumeroDoErro([&] { f(" "); }), cubo::erros::ItemInexistente);
        EXPECT_EQ(teste::NumeroDoErro([&] { f("Valor"); }), cubo::erros::ItemInexistente);
    }
    EXPECT_EQ(c.QtdeFatos(), fatos);
    EXPECT_EQ(c.QtdeVisoesFato(), fatos);
    EXPECT_FALSE(c.FatoPorNome("Valor")->Calculado);
    adiciona[1]("Dobro");
    EXPECT_EQ(c.QtdeFatos(), fatos + 1);
    EXPECT_EQ(c.VisaoFatoEm(fatos).Nome, "Dobro");
}

TEST(Cubo, ExcluiFatoPeloNomeDaPropriaVisao)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    c.AdicionaFatoCalculado(QStringLiteral("Dobro"), QStringLiteral("Valor*2"));
    c.ExcluiFato(c.VisaoDeFato(QStringLiteral("Dobro")).Nome);
    EXPECT_EQ(c.FatoPorNome(QStringLiteral("Dobro")), nullptr);
    EXPECT_EQ(c.QtdeFatos(), 2);
    EXPECT_EQ(c.QtdeVisoesFato(), 2);
}

TEST(Cubo, ColunasAninhadasComSubtotais)
{
    auto rs = VendasCubo();
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasColunas).Configuracao.SegundaChave = true;
    c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.Vincula(rs);
    c.Colunas().DefineProfundidadeExpandida(1);
    EXPECT_EQ(TextoGrade(c.Monta()),
              "|F1|~|Total F1|F2|~|Total F2|Total\n"
              "~|A|B|~|A|B|~|~\n"
              "~|Valor|Valor|Valor|Valor|Valor|Valor|Valor\n"
              "Total|10|20|30|12||12|42\n");
    c.Colunas().DefineModoArvore(true);
    EXPECT_EQ(TextoGrade(c.Monta()),
              "|F1|F1|~|F2|F2|~|Total\n"
              "~|~|A|B|~|A|B|~\n"
              "~|Valor|Valor|Valor|Valor|Valor|Valor|Valor\n"
              "Total|30|10|20|12|12||42\n");
}

TEST(Cubo, FormulaQueChegaAoProprioFatoERecusadaEOCalculoELinear)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    c.AdicionaFatoCalculado("A", "B * 2");   // B comes later
    c.AdicionaFatoCalculado("Triplo", "Valor * 3");
    struct Caso { const char* nome; std::function<void()> faz; } casos[] = {
        {"a si mesmo ao ser acrescentado", [&] { c.AdicionaFatoCalculado("Dobro", "Dobro + Dobro"); }},
        {"pelo outro fato", [&] { c.AdicionaFatoCalculado("B", "A + 1"); }},
        {"em outra caixa e entre chaves", [&] { c.AdicionaFatoCalculado("b", "{ a } - 1"); }},
        {"ao trocar a formula", [&] { c.DefineFormula("Triplo", "Valor + triplo"); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            caso.faz();
            ADD_FAILURE() << "aceita";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), cubo::erros::FormulaInvalida);
            EXPECT_TRUE(e.descricao().startsWith("A fórmula refere-se a ela mesma: ")) << e.descricao().toStdString();
        }
    }
    EXPECT_EQ(c.FatoPorNome("Dobro"), nullptr);
    EXPECT_EQ(c.FatoPorNome("B"), nullptr);
    EXPECT_EQ(c.FatoPorNome("Triplo")->Formula, "Valor * 3");
    AnalisadorFormula a(&c);
    EXPECT_FALSE(a.VerificaCampos("A + 1", "B"));
    EXPECT_EQ(a.UltimoErro(), "A fórmula refere-se a ela mesma: B");

    // A chain of facts, each naming the one before twice: each worked out once
    // per cell, so a chain four times as long takes about four times the work,
    // where working every name out anew would take 2^30 times as much.
    const auto trabalhoDaCadeia = [](int n) {
        auto rs = VendasCubo();
        Cubo d;
        MontaCuboVendas(d, rs);
        d.AdicionaFatoCalculado("E0", "Valor");
        for (int i = 1; i <= n; ++i)
            d.AdicionaFatoCalculado(QStringLiteral("E%1").arg(i), QStringLiteral("E%1 + E%1").arg(i - 1));
        return teste::TrabalhoDe([&] {
            d.DefineFormula("E0", "Valor"); // the cells worked out are forgotten
            d.Monta();
        });
    };
    const Trabalho curta = trabalhoDaCadeia(10), longa = trabalhoDaCadeia(40);
    ASSERT_GT(curta.Celulas, 0);
    ASSERT_TRUE(teste::CresceAte(curta, longa, 6));
    c.AdicionaFatoCalculado("F0", "Valor");
    for (int i = 1; i <= 30; ++i)
        c.AdicionaFatoCalculado(QStringLiteral("F%1").arg(i), QStringLiteral("F%1 + F%1").arg(i - 1));
    EXPECT_EQ(c.Valor("F30", {}, {}), 42.0 * (1 << 30));
    EXPECT_EQ(c.Valor("F30", {0}, {1}), 20.0 * (1 << 30));
    EXPECT_NO_THROW(c.Monta());
}

TEST(Cubo, ArquivoComFormulaQueChegaAoProprioFatoERecusado)
{
    // Two facts that name each other cannot be made here: the file is written
    // with one of them under another name, then renamed in its bytes.
    auto rs = VendasCubo();
    Cubo a;
    MontaCuboVendas(a, rs);
    a.AdicionaFatoCalculado("A", "QQQ + 1");
    a.AdicionaFatoCalculado("ZZZ", "A * 2");
    const auto renomeia = [](QByteArray bytes) {
        const QByteArray de("\0Z\0Z\0Z", 6), para("\0Q\0Q\0Q", 6);
        bytes.replace(de, para);
        // the content's CRC-32, after the 14-byte signature, version, kind and length
        const quint32 crc = Crc32(bytes.mid(25));
        for (int i = 0; i < 4; ++i)
            bytes[21 + i] = char(crc >> (24 - 8 * i));
        return bytes;
    };
    const QByteArray cubo = renomeia(a.BytesCubo()), layout = renomeia(a.BytesLayout());
    auto rs2 = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs2);
    const std::string antes = TextoGrade(b.Monta());
    EXPECT_EQ(teste::NumeroDoErro([&] { b.DeBytesCubo(cubo); }), cubo::erros::FormulaInvalida);
    EXPECT_EQ(teste::NumeroDoErro([&] { b.AplicaLayout(Cubo::LayoutDeBytes(layout), "Cubo", "Layout"); }),
              cubo::erros::FormulaInvalida);
    EXPECT_EQ(TextoGrade(b.Monta()), antes);
    EXPECT_EQ(b.FatoPorNome("A"), nullptr);
    // Unrenamed, A names QQQ, a fact of none: refused too, as a file's fault rather than a loop.
    EXPECT_EQ(teste::NumeroDoErro([&] { b.DeBytesCubo(a.BytesCubo()); }), cubo::erros::ArquivoInvalido);
    EXPECT_EQ(TextoGrade(b.Monta()), antes);
}

TEST(Cubo, NomesComSimbolosNasFormulas)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    c.AdicionaCampoFonte("BRUTO", "VALOR");
    struct Caso { QString nome, naFormula; } casos[] = {
        {"Valor Bruto", "Valor Bruto"}, {"Vlr.Venda", "Vlr.Venda"},
        {"Valor (R$)", "{Valor (R$)}"}, {"Qtde (un)", "{Qtde (un)}"}, {"Margem %", "{Margem %}"},
        {"2024 Vendas", "{2024 Vendas}"}, {"Preço/Kg", "{Preço/Kg}"}, {"Vlr-Liq", "{Vlr-Liq}"},
        {"Valor  Bruto", "{Valor  Bruto}"}, {"Total {a}", "{Total {a}}}"}, {" Liquido ", "{ Liquido }"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        EXPECT_EQ(NomeNaFormula(caso.nome), caso.naFormula);
        c.AdicionaFato(caso.nome, "BRUTO", 1);
        const QString nome = QStringLiteral("P") + caso.nome;
        c.AdicionaFatoCalculado(nome, "PercentsToTotal(" + NomeNaFormula(caso.nome) + ")");
        EXPECT_EQ(c.Valor(nome, {0}, {}), 30.0 / 42);
        c.DefineFormula(nome, NomeEntreChaves(caso.nome) + " * 2");
        EXPECT_EQ(c.Valor(nome, {}, {}), 84);
    }
}

// Formulas nested more than 256 levels (parentheses, functions, signs or
// powers inside one another) are refused as any invalid formula, typed or read
// from a file, without running the stack out; 256 levels are taken.
TEST(Cubo, FormulaAninhadaDemaisERecusada)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    const auto envolta = [](int n, const QString& abre, const QString& meio, const QString& fecha) {
        return abre.repeated(n) + meio + fecha.repeated(n);
    };
    struct Caso {
        const char* nome;
        QString formula;
        bool aceita;
        double total = 42;
    } casos[] = {
        {"256 parenteses", envolta(256, "(", "Valor", ")"), true},
        {"257 parenteses", envolta(257, "(", "Valor", ")"), false},
        {"256 sinais", QString(256, u'-') + "Valor", true},
        {"257 sinais", QString(257, u'-') + "Valor", false},
        {"256 potencias", "Valor" + QString("^1").repeated(256), true},
        {"257 potencias", "Valor" + QString("^1").repeated(257), false},
        {"256 funcoes", envolta(256, "PercentsToTotal(", "Valor", ")"), true, 1},
        {"257 funcoes", envolta(257, "PercentsToTotal(", "Valor", ")"), false},
        {"300 parenteses", envolta(300, "(", "Valor", ")"), false},
        {"4.096 termos encadeados", "Valor" + QString("+0").repeated(limites::Operacoes - 1), true},
        {"4.097 termos encadeados", "Valor" + QString("+0").repeated(limites::Operacoes), false},
        {"30000 parenteses abertos", QString(30000, u'('), false},
        {"30000 sinais", QString(30000, u'-') + "Valor", false},
        {"30000 potencias", envolta(30000, "Valor^", "2", ""), false},
        {"30000 funcoes", envolta(30000, "PercentsToTotal(", "Valor", ")"), false},
        {"100 mil somas", "Valor" + QString("+1").repeated(100000), false},
    };
    AnalisadorFormula a(&c);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(a.VerificaSintaxe(caso.formula), caso.aceita);
        const int erro = teste::NumeroDoErro([&] { c.AdicionaFatoCalculado("Fundo", caso.formula); });
        EXPECT_EQ(erro, caso.aceita ? 0 : cubo::erros::FormulaInvalida);
        if (caso.aceita) {
            EXPECT_EQ(total(c, "Fundo"), caso.total);
            c.ExcluiFato("Fundo");
        }
        EXPECT_EQ(c.FatoPorNome("Fundo"), nullptr);
    }
    a.VerificaSintaxe(QString(30000, u'('));
    EXPECT_TRUE(a.UltimoErro().contains("aninhada em mais de 256 níveis")) << a.UltimoErro().toStdString();
    // A flat chain past the limit is refused by that limit's name.
    a.VerificaSintaxe("Valor" + QString("+0").repeated(limites::Operacoes));
    EXPECT_TRUE(a.UltimoErro().endsWith("mais de 4.096 termos encadeados (o limite do cubo)"))
        << a.UltimoErro().toStdString();

    // A cube's file and a layout holding one: refused, the cube as it was.
    Cubo fundo;
    auto rs2 = VendasCubo();
    MontaCuboVendas(fundo, rs2);
    fundo.AdicionaFatoCalculado("Fundo", "Valor * 2");
    fundo.FatoPorNome("Fundo")->Formula = envolta(40000, "(", "Valor", ")");
    const std::string antes = TextoGrade(c.Monta());
    EXPECT_EQ(teste::NumeroDoErro([&] { c.DeBytesCubo(fundo.BytesCubo()); }), cubo::erros::FormulaInvalida);
    EXPECT_EQ(teste::NumeroDoErro([&] { c.AplicaLayout(Cubo::LayoutDeBytes(fundo.BytesLayout()), "Cubo", "Layout"); }),
              cubo::erros::FormulaInvalida);
    EXPECT_EQ(TextoGrade(c.Monta()), antes);
    EXPECT_EQ(c.FatoPorNome("Fundo"), nullptr);
}

// Facts each within the limits, chained: 20 facts each naming the one before
// plus 4,000 "+1" nest 80,000 levels deep together. Worked out on the engine's
// own stack, through the API and from the cube's file alike.
TEST(Cubo, CadeiaDeFatosCalculadosSemEstourarAPilha)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    const QString uns = QStringLiteral("+1").repeated(4000);
    c.AdicionaFatoCalculado("C1", "Valor" + uns);
    for (int i = 2; i <= 20; ++i)
        c.AdicionaFatoCalculado(QStringLiteral("C%1").arg(i), QStringLiteral("C%1").arg(i - 1) + uns);
    EXPECT_EQ(total(c, "C20"), 42 + 80000);
    EXPECT_EQ(c.Valor("C20", {0}, {1}), 20 + 80000);

    const QByteArray arquivo = c.BytesCubo();
    EXPECT_GT(arquivo.size(), 320000);
    auto rs2 = VendasCubo();
    Cubo d;
    MontaCuboVendas(d, rs2);
    d.DeBytesCubo(arquivo);
    EXPECT_EQ(total(d, "C20"), 42 + 80000);
    const Grade& g = d.Monta();
    EXPECT_EQ(g.Celula(g.Linhas - 1, g.Colunas - 1).Valor, 42 + 80000); // C20 at the grand total
}

// Thousands of chained facts: added, written and opened with work that grows
// with their number (each a name lookup and one pass over the formulas), not
// with its square or cube: four times the facts within six times the work
// (times in bench_cubo).
TEST(Cubo, MilharesDeFatosEmCadeiaAcrescentadosEAbertosEmTempoLinear)
{
    struct Caso {
        const char* nome;
        bool adiante; // each fact names the next, added after it
    } casos[] = {{"cada um cita o anterior", false}, {"cada um cita o seguinte", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The work of adding n facts, of opening the cube's file, of laying out its grid.
        const auto trabalho = [&](int n) {
            auto rs = VendasCubo();
            Cubo c;
            MontaCuboVendas(c, rs);
            std::array<Trabalho, 3> etapas;
            etapas[0] = teste::TrabalhoDe([&] {
                for (int i = 0; i < n; ++i) {
                    const int citado = caso.adiante ? i + 1 : i - 1;
                    const bool ultimo = caso.adiante ? i == n - 1 : i == 0;
                    c.AdicionaFatoCalculado(QStringLiteral("G%1").arg(i),
                                            ultimo ? QStringLiteral("Valor") : QStringLiteral("g%1 + 1").arg(citado));
                }
            });
            const QByteArray arquivo = c.BytesCubo();
            Cubo d;
            etapas[1] = teste::TrabalhoDe([&] { d.DeBytesCubo(arquivo); });
            etapas[2] = teste::TrabalhoDe([&] { d.Monta(); });
            EXPECT_EQ(total(d, caso.adiante ? QStringLiteral("G0") : QStringLiteral("G%1").arg(n - 1)), 42 + n - 1);
            return etapas;
        };
        const auto poucos = trabalho(1250), muitos = trabalho(5000);
        // Each count covers its stage: the names and formulas of the facts added and read, the
        // rows read, the cells worked out.
        EXPECT_GE(poucos[0].Nomes, 1250);
        EXPECT_GE(poucos[0].Formulas, 1250);
        EXPECT_GE(poucos[1].Formulas, 1250);
        EXPECT_GE(poucos[1].Nomes, 1250);
        EXPECT_GT(poucos[1].Registros, 0);
        EXPECT_GE(poucos[2].Celulas, 1250);
        const char* const etapas[] = {"acrescentados", "abertos", "grade"};
        for (size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(teste::CresceAte(poucos[k], muitos[k], 6)) << etapas[k];
    }
}

// PercentsToTotal nested: each level asks its argument at the cell and at the
// column's total; worked out once per cell, 200 levels take no longer than one.
TEST(Cubo, PercentualAninhadoCalculadoUmaVezPorCelula)
{
    auto rs = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs);
    for (int niveis : {1, 2, 40, 200}) {
        SCOPED_TRACE(niveis);
        const QString nome = QStringLiteral("P%1").arg(niveis);
        c.AdicionaFatoCalculado(nome,
                                QStringLiteral("PercentsToTotal(").repeated(niveis) + "Valor"
                                    + QStringLiteral(")").repeated(niveis));
        // x over the total of its column, at every level: F1's 30 of 42, F2's 12 of 22 of A.
        EXPECT_DOUBLE_EQ(*c.Valor(nome, {0}, {}), 30.0 / 42);
        EXPECT_DOUBLE_EQ(*c.Valor(nome, {1}, {0}), 12.0 / 22);
        EXPECT_DOUBLE_EQ(*total(c, nome), 1.0);
        EXPECT_NO_THROW(c.Monta());
    }
    // Doubling per level, 40 levels never ended: 40 levels within 6 times the work of 10, where
    // doubling would take 2^30 times.
    const auto trabalhoAninhado = [](int niveis) {
        auto rs = VendasCubo();
        Cubo d;
        MontaCuboVendas(d, rs);
        const QString formula = QStringLiteral("PercentsToTotal(").repeated(niveis) + "Valor"
            + QStringLiteral(")").repeated(niveis);
        d.AdicionaFatoCalculado("P", formula);
        return teste::TrabalhoDe([&] {
            d.DefineFormula("P", formula); // the cells worked out are forgotten
            d.Monta();
        });
    };
    const Trabalho dez = trabalhoAninhado(10), quarenta = trabalhoAninhado(40);
    EXPECT_GT(dez.Celulas, 0);
    EXPECT_TRUE(teste::CresceAte(dez, quarenta, 6));
    // A chain of facts each the percent of the one before, the same.
    c.AdicionaFatoCalculado("Q0", "Valor");
    for (int i = 1; i <= 60; ++i)
        c.AdicionaFatoCalculado(QStringLiteral("Q%1").arg(i), QStringLiteral("PercentsToTotal(Q%1)").arg(i - 1));
    EXPECT_DOUBLE_EQ(*c.Valor("Q60", {0}, {}), 30.0 / 42);
}

// Thousands of dimensions on the rows, expanded to the last: laid out on the
// engine's own stack (5,000 overflowed the recursion it had), with work that
// grows with their number. A file holds at most limites::Dimensoes of them.
TEST(Cubo, MilharesDeDimensoesNasLinhas)
{
    // n dimensions on the rows, each of the branch's column: every row's path is n members deep.
    const auto monta = [](Cubo& c, ado::Recordset&, int n) {
        c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
        for (int i = 0; i < n; ++i)
            c.AdicionaDimensao(QStringLiteral("D%1").arg(i), "FILIAL", 0, NasLinhas);
        c.AdicionaCampoFonte("VALOR");
        c.AdicionaFato("Valor", "VALOR", 1);
        c.Linhas().DefineProfundidadeExpandida(n - 1);
    };
    {
        auto rs = VendasCubo();
        Cubo c;
        monta(c, rs, 5000);
        c.Vincula(rs);
        const Grade& g = c.Monta();
        EXPECT_EQ(g.ColunasCabecalho, 5000);
        EXPECT_EQ(g.Linhas - g.LinhasCabecalho, 3); // F1, F2 and the total
        EXPECT_EQ(g.Celula(g.LinhasCabecalho, 4999).Texto, "F1");
        EXPECT_EQ(g.Celula(g.Linhas - 1, g.Colunas - 1).Valor, 42);
        EXPECT_EQ(c.Valor("Valor", std::vector<quint32>(5000, 1), {}), 12);
        // In tree mode too, and with a sub-total after each member of the first 200 levels.
        for (int i = 0; i < 200; ++i)
            c.DimensaoEm(i + 1).Configuracao.SegundaChave = true;
        c.Linhas().DefineProfundidadeExpandida(299);
        c.Linhas().DefineModoArvore(true);
        EXPECT_EQ(c.QtdeLinhasDados(), 2 * 300 + 1);
        c.Linhas().DefineModoArvore(false);
        EXPECT_EQ(c.QtdeLinhasDados(), 2 + 2 * 200 + 1);
        // Past the file's limit: refused, the cube as it was.
        auto rs2 = VendasCubo();
        Cubo d;
        MontaCuboVendas(d, rs2);
        const std::string antes = TextoGrade(d.Monta());
        EXPECT_EQ(teste::NumeroDoErro([&] { d.DeBytesCubo(c.BytesCubo()); }), cubo::erros::ArquivoInvalido);
        EXPECT_EQ(TextoGrade(d.Monta()), antes);
    }
    // The data bound, the file opened and the grid laid out: four times the levels, about four
    // times the work.
    const auto trabalho = [&](int n) {
        auto rs = VendasCubo();
        Cubo c;
        monta(c, rs, n);
        std::array<Trabalho, 3> etapas;
        etapas[0] = teste::TrabalhoDe([&] { c.Vincula(rs); });
        const QByteArray arquivo = c.BytesCubo();
        Cubo d;
        etapas[1] = teste::TrabalhoDe([&] { d.DeBytesCubo(arquivo); });
        etapas[2] = teste::TrabalhoDe([&] { d.Monta(); });
        EXPECT_EQ(d.Valor("Valor", {}, {}), 42);
        return etapas;
    };
    const auto poucos = trabalho(250), muitos = trabalho(limites::Dimensoes - 1);
    EXPECT_GE(poucos[0].Registros, 5);
    EXPECT_GE(poucos[1].Registros, 5);
    EXPECT_GE(poucos[2].Posicoes, 250);
    EXPECT_GE(poucos[2].Nomes, 250);
    const char* const etapas[] = {"vinculados", "abertos", "grade"};
    for (size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(teste::CresceAte(poucos[k], muitos[k], 6)) << etapas[k];
}

// A fact's number format as long as a file may hold: the grid's work, its
// formatting included, grows with the format's length (its square froze the
// viewer for 100 s on 30,000 zeros).
TEST(Cubo, FormatoLongoFormatadoEmTrabalhoLinear)
{
    const struct Caso {
        const char* nome;
        std::function<QString(int)> formato; // of about n characters
        QString inicio, fim;                 // of the text of 42
    } casos[] = {
        {"zeros", [](int n) { return QString(n, u'0'); }, "000", "042"},
        {"cerquilhas e decimais", [](int n) { return "#0." + QString(n - 3, u'#'); }, "42,", "42,"},
        {"decimais fixos", [](int n) { return "0." + QString(n - 2, u'0'); }, "42,000", "000"},
        {"milhares", [](int n) { return "#," + QString(n - 2, u'0'); }, "00.000", ".042"},
        {"por cento", [](int n) { return "0" + QString(n - 1, u'%'); }, "42000", "%%%"},
        {"literais", [](int n) { return "0" + QString(n - 1, u'x'); }, "42x", "xxx"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto trabalho = [&](int n) {
            auto rs = VendasCubo();
            Cubo c;
            MontaCuboVendas(c, rs);
            c.VisaoDeFato("Valor").Formato = caso.formato(n);
            Cubo d;
            d.DeBytesCubo(c.BytesCubo());
            Trabalho t = teste::TrabalhoDe([&] { d.Monta(); });
            const Grade& g = d.Monta();
            const QString texto = g.Celula(g.Linhas - 1, g.Colunas - 2).Texto; // Valor's grand total
            EXPECT_TRUE(texto.startsWith(caso.inicio)) << texto.left(40).toStdString();
            EXPECT_TRUE(texto.endsWith(caso.fim)) << texto.right(40).toStdString();
            return t;
        };
        const Trabalho curto = trabalho(250), longo = trabalho(limites::Formato);
        EXPECT_GE(curto.Formatos, 250);
        EXPECT_TRUE(teste::CresceAte(curto, longo, 6));
    }
}

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

void MontaNaoFinitos(Cubo& c, ado::Recordset& rs, int agregacao)
{
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaCampoFonte("VALOR").Agregacao = agregacao;
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.AdicionaFatoCalculado("Dobro", "Valor * 2");
    c.AdicionaFatoCalculado("Parte", "PercentsToTotal(Valor)");
    c.VisaoDeFato("Valor").Formato = "#,##0.00";
    c.Vincula(rs);
}

} // namespace

// An infinity or a NaN of the data (a sum of +inf and -inf, a NaN kept) shows as
// the empty cell a division by zero leaves: in the cells, the totals and the
// formulas over them, under every aggregation and with a number format.
TEST(Cubo, ValoresSemNumeroFicamVaziosNasCelulasETotais)
{
    struct Caso {
        int agregacao;
        std::string grade;
    } casos[] = {
        {Soma, "|Valor|Qtde|Dobro|Parte\nF1||2||\nF2||1||\nF3||2||\nF4||1||\nF5|4,00|1|8|\nTotal||7||\n"},
        {Minimo, "|Valor|Qtde|Dobro|Parte\nF1|2,00|2|4|\nF2||1||\nF3||2||\nF4||1||\nF5|4,00|1|8|\nTotal||7||\n"},
        {Maximo, "|Valor|Qtde|Dobro|Parte\nF1||2||\nF2||1||\nF3||2||\nF4||1||\nF5|4,00|1|8|\nTotal||7||\n"},
        {Contagem,
         "|Valor|Qtde|Dobro|Parte\nF1|2,00|2|4|0,285714285714286\nF2|1,00|1|2|0,142857142857143\n"
         "F3|2,00|2|4|0,285714285714286\nF4|1,00|1|2|0,142857142857143\nF5|1,00|1|2|0,142857142857143\n"
         "Total|7,00|7|14|1\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.agregacao);
        auto rs = ValoresNaoFinitos();
        Cubo c;
        MontaNaoFinitos(c, rs, caso.agregacao);
        EXPECT_EQ(TextoGrade(c.Monta()), caso.grade);
        for (int linha = 0; linha < c.QtdeLinhasDados(); ++linha)
            for (int coluna = 0; coluna < c.QtdeColunasDados(); ++coluna)
                if (const auto v = c.ValorCelula(linha, coluna)) {
                    EXPECT_TRUE(std::isfinite(*v)) << linha << "," << coluna;
                }
        // The cube's file keeps the data as it was: opened, the same cells are empty.
        Cubo aberto;
        aberto.DeBytesCubo(c.BytesCubo());
        EXPECT_EQ(TextoGrade(aberto.Monta()), caso.grade);
    }
}

// A fact shown as a date and time: a value past any date (1e15, 1e308, -2e15) is empty
// rather than a date made of an integer out of range.
TEST(Cubo, FatoComoDataAlemDeQualquerDataFicaVazio)
{
    auto rs = ado::Recordset::DeLinhas({{"FILIAL", ado::adVarChar}, {"VALOR", ado::adDouble}},
                                       {{"F1", 45292.75}, {"F2", 1e15}, {"F3", 1e308}, {"F4", -2e15}});
    Cubo c;
    c.AdicionaDimensao("Filial", "FILIAL", 0, NasLinhas);
    c.AdicionaCampoFonte("VALOR");
    c.AdicionaFato("Valor", "VALOR", 1);
    c.VisaoDeFato("Valor").Formato = "dd/mm/yyyy hh:mm";
    c.Vincula(rs);
    EXPECT_EQ(TextoGrade(c.Monta()), "|Valor\nF1|01/01/2024 18:00\nF2|\nF3|\nF4|\nTotal|\n");
}

// Members of a double column that are no number sort after the numbers (NaN
// last) and show empty, as their cells do.
TEST(Cubo, MembrosSemNumeroOrdenadosEVazios)
{
    auto rs = ado::Recordset::DeLinhas({{"MEDIDA", ado::adDouble}, {"QTDE", ado::adInteger}},
                                       {{2.0, 1}, {Inf, 2}, {NaN, 3}, {1.0, 4}, {-Inf, 5}, {NaN, 6}, {2.0, 7}});
    Cubo c;
    c.AdicionaDimensao("Medida", "MEDIDA", 0, NasLinhas);
    c.AdicionaCampoFonte("QTDE");
    c.AdicionaFato("Qtde", "QTDE", 1);
    c.Vincula(rs);
    EXPECT_EQ(TextoGrade(c.Monta()), "|Qtde\n|5\n1|4\n2|8\n|2\n|9\nTotal|28\n");
}

// Every refusal naming a name shows it as codes where it holds a direction mark, a break or an invisible
// character: none is drawn backwards or takes lines from the name.
TEST(Cubo, RecusasNomeiamOsNomesComoCodigos)
{
    const QString nome = u"A\u202E\t\u2028\u0085\v\f\r1"_s;
    const QString mostrado = u"A<U+202E><U+0009><U+2028><U+0085><U+000B><U+000C><U+000D>1"_s;
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> faz;
        QString mensagem;
    } casos[] = {
        {"dimensão já existente",
         [&](Cubo& c) {
             c.AdicionaDimensao(nome, "FILIAL", 0, Disponivel);
             c.AdicionaDimensao(nome, "FILIAL", 0, Disponivel);
         },
         u"Dimensão já existente: %1"_s},
        {"dimensão de data inexistente", [&](Cubo& c) { c.AdicionaNivelData("AnoX", nome, Ano, Oculta); },
         u"Dimensão de data inexistente: %1"_s},
        {"dimensão inexistente", [&](Cubo& c) { c.MoveDimensao(nome, NasLinhas); }, u"Dimensão inexistente: %1"_s},
        {"fato já existente",
         [&](Cubo& c) {
             c.AdicionaFatoCalculado(nome, "Valor * 2");
             c.AdicionaFatoCalculado(nome, "Valor * 3");
         },
         u"Fato já existente: %1"_s},
        {"campo inexistente", [&](Cubo& c) { c.AdicionaFato("Novo", nome); }, u"Campo inexistente: %1"_s},
        {"fato inexistente", [&](Cubo& c) { c.ExcluiFato(nome); }, u"Fato inexistente: %1"_s},
        {"fórmula de fato inexistente", [&](Cubo& c) { c.DefineFormula(nome, "1"); }, u"Fato inexistente: %1"_s},
        {"visão de fato inexistente", [&](Cubo& c) { c.VisaoDeFato(nome); }, u"Visão de fato inexistente: %1"_s},
        {"fato não calculado",
         [&](Cubo& c) {
             c.AdicionaFato(nome, "VALOR");
             c.DefineFormula(nome, "1");
         },
         u"O fato %1 não é calculado."_s},
        {"fato usado numa fórmula",
         [&](Cubo& c) {
             c.AdicionaFato(nome, "VALOR");
             c.AdicionaFatoCalculado("Dobro", u"{"_s + nome + u"} * 2"_s);
             c.ExcluiFato(nome);
         },
         u"O fato %1 é usado na fórmula do fato Dobro."_s},
        {"caractere inesperado", [&](Cubo& c) { c.AdicionaFatoCalculado("Dobro", u"Valor \u202E 2"_s); },
         u"Erro de sintaxe na fórmula (posição 7): caractere inesperado \"<U+202E>\""_s},
        {"função desconhecida", [&](Cubo& c) { c.AdicionaFatoCalculado("Dobro", u"Ab\u3164c(Valor)"_s); },
         u"Erro de sintaxe na fórmula (posição 6): função desconhecida \"Ab<U+3164>c\""_s},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto rs = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs);
        try {
            caso.faz(c);
            ADD_FAILURE() << "aceito";
        } catch (const Erro& e) {
            EXPECT_EQ(e.descricao(), caso.mensagem.contains(u"%1"_s) ? caso.mensagem.arg(mostrado) : caso.mensagem)
                << e.descricao().toStdString();
        }
    }
}
