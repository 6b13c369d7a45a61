/*
 * Exercises CUBOAPRESENTACAO, the window that turns field definitions placed in the session's
 * dynamic state, together with a recordset or a saved cube file and a scenario, into a loaded cube
 * viewer. Each test builds a definition list with Campo and Lista, calls Carrega or
 * CarregaApresentacao, and then inspects the cube behind ContourCubeX1, the window's definition
 * lists and the dialogs raised. The fixture copies each error dialog shown modally so that a
 * failure can be asserted by screen and by enabled buttons. The messages about definitions left
 * out past the cube's limits are read from dialogos.Textos. Only the SQLite engine is instantiated
 * for this suite.
 */
#include "shell/erro_sistema.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo_fixture.h"
#include "support/numero_do_erro.h"
#include "support/sessao_teste.h"
#include "support/telas.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace kadrel::cubo;
using namespace Qt::StringLiterals;
using kadrel::teste::MotorTeste;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::VendasCubo;

namespace {

// Builds a definition with only its type, column name and caption set; every other member keeps
// the value CampoCubo's default construction gives it, so each case sets visibility, formats or
// formulas afterwards.
CampoCubo Campo(int tipo, const QString& nm, const QString& ds)
{
    CampoCubo c;
    c.TpCampo = tipo;
    c.NmCampo = nm;
    c.DsCampo = ds;
    return c;
}

// The list as a caller hands it: the definitions and the spare record.
ListaCampos Lista(std::initializer_list<CampoCubo> campos)
{
    ListaCampos l(campos);
    // One default-constructed entry follows the definitions, so the sizes compared later are the
    // definition count plus one.
    l.emplace_back();
    return l;
}

// Fixture that opens a session for each test and records every GLB_ERR_SIST dialog shown modally,
// so a test can assert that a load failed, which screen it names, and whether retry or cancel was
// offered.
class CuboApresentacaoTeste : public teste::SessaoTeste {
protected:
    // One captured error dialog: the screen name shown in it, its error text, and whether its
    // retry and cancel buttons were enabled when it appeared.
    struct ErroVisto {
        QString tela, detalhes;
        bool repetir = false, cancelar = false;
    };

    void SetUp() override
    {
        SessaoTeste::SetUp();
        abreSessao();
        // The hook receives the name of each dialog shown modally. Only when that name is
        // GLB_ERR_SIST does a matching top-level widget get copied into erros, so other dialogs
        // leave erros untouched.
        dialogos.AoMostrarModal([this](const QString& nome) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<GLB_ERR_SIST*>(w); d && nome == "GLB_ERR_SIST")
                    erros.append({d->LblNmTelaProcedimento->text(), d->txtErro->toPlainText(), d->btnRepetir->isEnabled(),
                                  d->btnCancelar->isEnabled()});
        });
    }
    // Clears the dynamic-report state along with the session state, so CamposCubo left by one test
    // cannot feed the next one.
    void reiniciaEstado() override
    {
        SessaoTeste::reiniciaEstado();
        reiniciaEstadoDinamico();
    }
    // Loads the cube of the sales rows with the definitions.
    void Carrega(CUBOAPRESENTACAO& janela, const ListaCampos& campos, const QString& caption = {},
                 const QString& header = {})
    {
        // The window reads its definitions from the dynamic state, not from an argument, so they
        // are stored there first; the tests then check that the load emptied it.
        estadoDinamico().CamposCubo = campos;
        // PDV_RESUMO_FILIAL becomes the calling form. The two trailing empty arguments give no
        // cube file and no scenario, so the load goes down the definitions path.
        janela.CarregaApresentacao("PDV_RESUMO_FILIAL", &rs, caption, header, {}, {});
    }

    // Starts as the sales rows; the loops reassign it for each case so that no case sees the
    // recordset as an earlier load left it.
    ado::Recordset rs = VendasCubo();
    QList<ErroVisto> erros;
};

INSTANTIATE_TEST_SUITE_P(SQLite, CuboApresentacaoTeste, ::testing::Values(MotorTeste::SQLite), teste::NomeMotor);

} // namespace

// Runs one load per kind of definition and checks the cube it produces; the shared checks after
// each load hold for every case.
TEST_P(CuboApresentacaoTeste, CadaTipoDeCampo)
{
    // A visible plain fact over VALOR, reused by several cases.
    auto valor = Campo(3, "VALOR", "Valor");
    valor.Visivel = -1;
    struct Caso {
        const char* nome;
        ListaCampos campos;
        std::function<void(Cubo&)> confere;
    } casos[] = {
        {"dimensoes", Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; c.VisaoDimensao = -1; return c; }(),
                             [] { auto c = Campo(1, "PROD", "Produto"); c.Visivel = -1; c.OpcaoDimensao = 1; return c; }(),
                             [] { auto c = Campo(1, "PROD", "Produto2"); c.OpcaoDimensao = 1; return c; }(),
                             [] { auto c = Campo(1, "FILIAL", "Filial2"); c.OpcaoDimensao = 7; return c; }(), valor}),
         [](Cubo& c) {
             // Filial is visible and has a dimension view, so it is placed on the rows with the
             // second key. Produto, with OpcaoDimensao 1, goes to the columns with the first key.
             // Produto2, hidden but with the same option, stays on the rows, and option 7 leaves
             // Filial2 available.
             const Dimensao& f = *c.DimensaoPorNome("Filial");
             EXPECT_EQ(f.Posicionamento, NasLinhas);
             EXPECT_TRUE(f.Configuracao.SegundaChave);
             EXPECT_FALSE(f.Configuracao.PrimeiraChave);
             EXPECT_EQ(c.DimensaoPorNome("Produto")->Posicionamento, NasColunas);
             EXPECT_TRUE(c.DimensaoPorNome("Produto")->Configuracao.PrimeiraChave);
             EXPECT_EQ(c.DimensaoPorNome("Produto2")->Posicionamento, NasLinhas);
             EXPECT_EQ(c.DimensaoPorNome("Filial2")->Posicionamento, Disponivel);
             EXPECT_TRUE(c.VisaoDimensaoEm(0).Chave);
             EXPECT_FALSE(c.VisaoDimensaoEm(1).Chave);
             // The cell at row path 0,0 and column 0 holds 10 from the sales rows.
             EXPECT_EQ(c.Valor("Valor", {0, 0}, {0}), 10);
         }},
        {"data", Lista({[] { auto c = Campo(2, "DATA", "Venda"); c.Visivel = -1; c.VisaoDimensao = -1; return c; }(), valor}),
         [](Cubo& c) {
             // A date definition yields its own dimension plus four derived ones after it:
             // weekday, quarter, month and year. Each is named part plus caption and is based on
             // Venda.
             ASSERT_EQ(c.QtdeDimensoes(), 5);
             EXPECT_EQ(c.DimensaoEm(0).Posicionamento, Disponivel);
             const QStringList nomes{"DiaSemanaVenda", "TrimestreVenda", "MesVenda", "AnoVenda"};
             const int partes[] = {DiaSemana, Trimestre, Mes, Ano};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(c.DimensaoEm(i + 1).Nome, nomes[i]);
                 EXPECT_EQ(c.DimensaoEm(i + 1).ParteData, partes[i]);
                 EXPECT_EQ(c.DimensaoEm(i + 1).Base, "Venda");
             }
             // Only the view at index 4, the year, is a key.
             EXPECT_TRUE(c.VisaoDimensaoEm(4).Chave);
             // Shown: year, quarter and month on the rows, opened down to the month.
             EXPECT_EQ(c.Linhas().QtdeDimensoes(), 3);
             EXPECT_EQ(QStringList({c.Linhas().Dimensao(0), c.Linhas().Dimensao(1), c.Linhas().Dimensao(2)}),
                       QStringList({"AnoVenda", "TrimestreVenda", "MesVenda"}));
             // Depth 2 means the three row levels are opened down to the third, the month.
             EXPECT_EQ(c.Linhas().ProfundidadeExpandida(), 2);
             EXPECT_EQ(c.DimensaoPorNome("DiaSemanaVenda")->Posicionamento, Disponivel);
             // Trace: 2024 has 10, 7 and 20, and 2025 has 5, so the total is 10+7+20+5 = 42. The
             // "~" marks the cells left blank under a repeated member.
             EXPECT_EQ(teste::TextoGrade(c.Monta()),
                       "|~|~|Valor\n"
                       "2024|1º Trimestre|Fevereiro|10\n"
                       "~|~|Março|7\n"
                       "~|4º Trimestre|Dezembro|20\n"
                       "2025|1º Trimestre|Janeiro|5\n"
                       "Total|~|~|42\n");
             // Year member 1 is 2025, which has a single sale of 5.
             EXPECT_EQ(c.Valor("Valor", {1}, {}), 5);   // 2025
         }},
        {"data oculta", Lista({Campo(2, "DATA", "Venda"), valor}),
         [](Cubo& c) {
             // A hidden date definition makes its dimension Oculta and puts nothing on the rows.
             EXPECT_EQ(c.DimensaoEm(0).Posicionamento, Oculta);
             EXPECT_EQ(c.Linhas().QtdeDimensoes(), 0);
         }},
        {"fato com percentual",
         Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(),
                [] {
                    auto c = Campo(3, "VALOR", "Valor");
                    c.Visivel = -1; c.Cor = "255"; c.Negrito = -1; c.Formato = "0.0"; c.QtdeCasasDecimais = 2;
                    return c;
                }()}),
         [](Cubo& c) {
             // On this path, format "0.0" with two decimals is checked to come out as "#,##0.00",
             // and the colour and bold flags pass through as numbers and booleans.
             const VisaoFato& v = c.VisaoDeFato("Valor");
             EXPECT_TRUE(v.Visivel);
             EXPECT_EQ(v.Cor, 255u);
             EXPECT_TRUE(v.Negrito);
             EXPECT_EQ(v.Formato, "#,##0.00");
             // A visible plain fact gains a hidden calculated percent-of-total fact, named
             // PERCENTTOTOTAL plus the column and captioned "% " plus the caption.
             const Fato& p = *c.FatoPorNome("PERCENTTOTOTALVALOR");
             EXPECT_TRUE(p.Calculado);
             EXPECT_EQ(p.Formula, "PercentsToTotal(Valor)");   // a plain name as it is
             const VisaoFato& pv = c.VisaoDeFato("PERCENTTOTOTALVALOR");
             EXPECT_EQ(pv.Legenda, "% Valor");
             EXPECT_EQ(pv.Formato, "##0.00%");
             EXPECT_EQ(pv.Cor, 16711680u);
             EXPECT_FALSE(pv.Visivel);
             // Filial member 0 sums 30 of the total 42, so its share is 30/42.
             EXPECT_NEAR(*c.Valor("PERCENTTOTOTALVALOR", {0}, {}), 30.0 / 42, 1e-12);
         }},
        {"agregacoes",
         Lista({[] { auto c = Campo(4, "VALOR", "Minimo"); c.TpAgregacao = 1; return c; }(),
                [] { auto c = Campo(4, "VALOR", "Cbqtde_count"); c.TpAgregacao = 2; c.Visivel = -1; return c; }(),
                [] { auto c = Campo(4, "VALOR", "Maximo"); c.TpAgregacao = 3; c.QtdeCasasDecimais = 1; return c; }(),
                [] { auto c = Campo(4, "VALOR", "Soma"); c.TpAgregacao = 4; c.Visivel = -1; c.Negrito = -1; return c; }(),
                [] { auto c = Campo(4, "VALOR", "Media"); c.TpAgregacao = 5; c.Visivel = -1; c.QtdeCasasDecimais = 2; c.Cor = "65280"; return c; }()}),
         [](Cubo& c) {
             // Over the four sales rows the minimum is 5, the count 4, the maximum 20 and the sum
             // 42. The mean, 42/4 = 10.5, comes from a formula dividing the column fact by the
             // count fact.
             EXPECT_EQ(c.Valor("Minimo", {}, {}), 5);
             EXPECT_EQ(c.Valor("Cbqtde_count", {}, {}), 4);
             EXPECT_EQ(c.Valor("Maximo", {}, {}), 20);
             EXPECT_EQ(c.Valor("Soma", {}, {}), 42);
             // The column fact VALOR itself is created for the mean and carries Media as its
             // caption.
             EXPECT_EQ(c.Valor("VALOR", {}, {}), 42);
             EXPECT_EQ(c.Valor("Media", {}, {}), 10.5);
             // The formula text, spacing included, is compared verbatim.
             EXPECT_EQ(c.FatoPorNome("Media")->Formula, "(VALOR/ Cbqtde_count )");
             EXPECT_EQ(c.VisaoDeFato("VALOR").Legenda, "Media");
             EXPECT_FALSE(c.VisaoDeFato("Minimo").Visivel);
             EXPECT_TRUE(c.VisaoDeFato("Soma").Negrito);
             EXPECT_EQ(c.VisaoDeFato("Maximo").Formato, "##0.0");
             const VisaoFato& m = c.VisaoDeFato("Media");
             EXPECT_TRUE(m.Visivel);
             EXPECT_EQ(m.Formato, "##0.00");
             EXPECT_EQ(m.Cor, 65280u);
         }},
        {"calculado",
         Lista({valor, [] {
                    auto c = Campo(5, "Dobro", "Valor em dobro");
                    c.Formula = "Valor * 2"; c.Visivel = -1; c.Negrito = -1; c.QtdeCasasDecimais = 1; c.Cor = "255";
                    return c;
                }()}),
         [](Cubo& c) {
             // Formula "Valor * 2" over the total 42 gives 84.
             EXPECT_EQ(c.Valor("Dobro", {}, {}), 84);
             const VisaoFato& v = c.VisaoDeFato("Dobro");
             EXPECT_EQ(v.Legenda, "Valor em dobro");
             EXPECT_TRUE(v.Visivel && v.Negrito);
             EXPECT_EQ(v.Formato, "##0.0");
             EXPECT_EQ(v.Cor, 255u);
         }},
        {"tipos 0 e 6 nada acrescentam", Lista({valor, Campo(0, "PROD", "Nada"), Campo(6, "PROD", "Nada")}),
         [](Cubo& c) {
             // Types 0 and 6 add neither a dimension nor a fact; the two facts are Valor and its
             // percent.
             EXPECT_EQ(c.QtdeDimensoes(), 0);
             EXPECT_EQ(c.QtdeFatos(), 2);
         }},
    };
    // Each case gets fresh errors, rows and a new window, so nothing carries over between cases.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        erros.clear();
        rs = VendasCubo();
        CUBOAPRESENTACAO janela;
        Carrega(janela, caso.campos);
        // On failure, streams the first captured error's text; value(0) gives an empty entry when
        // there is none.
        ASSERT_TRUE(erros.isEmpty()) << erros.value(0).detalhes.toStdString();
        // The load takes the definitions out of the dynamic state.
        EXPECT_TRUE(estadoDinamico().CamposCubo.empty());
        // Both lists keep every entry passed in, the spare record included.
        EXPECT_EQ(janela.CamposApresentacao.size(), caso.campos.size());
        EXPECT_EQ(janela.CamposBase.size(), caso.campos.size());
        EXPECT_EQ(janela.FormChamador, "PDV_RESUMO_FILIAL");
        Cubo& c = janela.ContourCubeX1->cubo();
        EXPECT_TRUE(c.Ativo());
        EXPECT_FALSE(c.Quebra());
        EXPECT_EQ(c.OpcaoExibicao(), 0);
        caso.confere(c);
    }
}

TEST_P(CuboApresentacaoTeste, TituloECabecalhoComAHoraDoServidor)
{
    CUBOAPRESENTACAO janela;
    Carrega(janela, Lista({Campo(3, "VALOR", "Valor")}), "Vendas do mês", "Linha 1\r\nLinha 2");
    Cubo& c = janela.ContourCubeX1->cubo();
    EXPECT_EQ(c.TituloRelatorio().Texto, "Vendas do mês");
    // Font size 20, alignment 2 and header height 92 are the values this load path is checked to
    // set.
    EXPECT_EQ(c.TituloRelatorio().TamanhoFonte, 20);
    EXPECT_EQ(c.TituloRelatorio().Ajuste, 2);
    EXPECT_EQ(c.CabecalhoRelatorio().Altura, 92);
    EXPECT_EQ(janela.CabecalhoAtual, "Linha 1\r\nLinha 2");
    // The stored header is the caller's two lines, then a form line and a date and time line, all
    // joined with CR LF; CabecalhoAtual keeps only the caller's text.
    const QStringList linhas = c.CabecalhoRelatorio().Texto.split("\r\n");
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[2], "Formulário.: PDV_RESUMO_FILIAL");
    EXPECT_TRUE(linhas[3].startsWith("Data/Hora.: ")) << linhas[3].toStdString();
    // Only the date is checked, because the time changes while the test runs.
    EXPECT_TRUE(linhas[3].contains(QDate::currentDate().toString("dd/MM/yyyy"))) << linhas[3].toStdString();

    // Blank caption and header leave both as they were.
    estadoDinamico().CamposCubo = Lista({Campo(3, "QTDE", "Qtde")});
    rs = VendasCubo();
    // A caption and a header of only spaces count as blank, so the title and header from the first
    // load stay while the calling form changes.
    janela.CarregaApresentacao("OUTRA", &rs, "   ", " ", {}, {});
    EXPECT_EQ(c.TituloRelatorio().Texto, "Vendas do mês");
    EXPECT_EQ(janela.CabecalhoAtual, "Linha 1\r\nLinha 2");
    EXPECT_EQ(janela.FormChamador, "OUTRA");
}

// Every case makes the load fail. Exactly one error dialog appears, naming CUBOAPRESENTACAO and
// offering cancel but not retry. The load stops before the title is set or the cube becomes
// active.
TEST_P(CuboApresentacaoTeste, FalhasVaoAoTrataErroEEncerramACarga)
{
    // TpAgregacao 6 drives the "visao ausente" case, whose message must name the caption Sem.
    auto semFato = Campo(4, "VALOR", "Sem");
    semFato.TpAgregacao = 6;
    struct Caso {
        const char* nome;
        ListaCampos campos;
        QString arquivo;
        const char* descricao;
    } casos[] = {
        {"sem definicoes", {}, {}, "Nenhuma definição de campo"},
        {"coluna ausente", Lista({Campo(1, "NAO_EXISTE", "X"), Campo(3, "VALOR", "Valor")}), {}, "NAO_EXISTE"},
        {"visao ausente", Lista({semFato}), {}, "Sem"},
        {"arquivo que nao abre", {}, "/nao/existe/consulta.zlt", "/nao/existe/consulta.zlt"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        erros.clear();
        rs = VendasCubo();
        CUBOAPRESENTACAO janela;
        estadoDinamico().CamposCubo = caso.campos;
        janela.CarregaApresentacao("TELA", &rs, "Titulo", "Cabecalho", caso.arquivo, {});
        ASSERT_EQ(erros.size(), 1);
        EXPECT_EQ(erros[0].tela, "CUBOAPRESENTACAO");
        EXPECT_TRUE(erros[0].cancelar);
        EXPECT_FALSE(erros[0].repetir);
        EXPECT_TRUE(erros[0].detalhes.contains(QString::fromUtf8(caso.descricao))) << erros[0].detalhes.toStdString();
        // Even on failure, the definitions are taken out of the dynamic state.
        EXPECT_TRUE(estadoDinamico().CamposCubo.empty());
        EXPECT_TRUE(janela.ContourCubeX1->cubo().TituloRelatorio().Texto.isEmpty());   // title not reached
        EXPECT_FALSE(janela.ContourCubeX1->cubo().Ativo());
    }
}

// A caller's column spelt with a sharp s, a ligature or a dotless i binds to its definition spelt the same.
TEST_P(CuboApresentacaoTeste, ColunaDoChamadorPelaChaveDosNomes)
{
    for (const QString& coluna : {u"Straße"_s, u"ﬁlial"_s, u"Sıra"_s}) {
        SCOPED_TRACE(coluna.toStdString());
        erros.clear();
        // A two-row recordset whose first column carries the unusual name, so binding depends only
        // on matching that name.
        rs = ado::Recordset::DeLinhas({{coluna, ado::adVarChar}, {u"VALOR"_s, ado::adDouble}},
                                      {{u"X"_s, 1.0}, {u"Y"_s, 2.0}});
        CUBOAPRESENTACAO janela;
        Carrega(janela, Lista({Campo(1, coluna, u"Membro"_s), Campo(3, u"VALOR"_s, u"Valor"_s)}));
        EXPECT_TRUE(erros.isEmpty()) << (erros.isEmpty() ? std::string() : erros[0].detalhes.toStdString());
        EXPECT_TRUE(janela.ContourCubeX1->cubo().Ativo());
        // Both rows loaded shows that the column was bound.
        EXPECT_EQ(janela.ContourCubeX1->cubo().QtdeRegistros(), 2);
    }
}

TEST_P(CuboApresentacaoTeste, ArquivoDeCuboECenario)
{
    CUBOAPRESENTACAO origem;
    Carrega(origem, Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(),
                           Campo(3, "VALOR", "Valor"), [] { auto c = Campo(5, "Dobro", "Dobro"); c.Formula = "Valor*2"; return c; }()}));
    const QString arquivo = pastas.unidadeC() + "/consulta.zlt";
    // Saves a cube with Filial, Valor and Dobro to a file, which the second window opens instead
    // of reading rows.
    origem.ContourCubeX1->cubo().Salva(arquivo);

    CUBOAPRESENTACAO janela;
    const ListaCampos base = Lista({Campo(3, "QTDE", "Qtde")});
    estadoDinamico().CamposCubo = base;
    // With no recordset and both a file and a scenario given, the cube comes from the file.
    janela.CarregaApresentacao("TELA", nullptr, {}, {}, arquivo, "CENARIO");
    ASSERT_TRUE(erros.isEmpty()) << erros.value(0).detalhes.toStdString();
    Cubo& c = janela.ContourCubeX1->cubo();
    EXPECT_TRUE(c.Ativo());
    // Filial member 1 totals 12 in the saved cube.
    EXPECT_EQ(c.Valor("Valor", {1}, {}), 12);
    EXPECT_TRUE(janela.CamposBase.empty());          // not updated on the file path
    EXPECT_TRUE(janela.CamposApresentacao.empty());  // the kept base definitions
    // Rebuilding from the loaded cube lists its static facts: Valor, with type 0 here, then an
    // empty spare entry. The calculated Dobro is not among them.
    janela.RecarregaFatosEstaticos();
    ASSERT_EQ(janela.CamposApresentacao.size(), 2u);
    EXPECT_EQ(janela.CamposApresentacao[0].DsCampo, "Valor");
    EXPECT_EQ(janela.CamposApresentacao[0].TpCampo, 0);
    EXPECT_TRUE(janela.CamposApresentacao[1].DsCampo.isEmpty());

    // A scenario alone goes to the scenario code with the base definitions.
    int cenarios = 0;
    // Restores the base definitions so the scenario-only path has them to copy.
    janela.CamposBase = base;
    // CarregaCenario is a replaceable callback; counting its calls shows the scenario path ran
    // exactly once.
    janela.CarregaCenario = [&] { ++cenarios; };
    janela.CarregaApresentacao("TELA", nullptr, {}, {}, {}, "CENARIO");
    EXPECT_EQ(cenarios, 1);
    EXPECT_EQ(janela.CenarioAtual, "CENARIO");
    // CamposApresentacao now holds the base QTDE definition plus its spare entry.
    ASSERT_EQ(janela.CamposApresentacao.size(), 2u);
    EXPECT_EQ(janela.CamposApresentacao[0].NmCampo, "QTDE");
}

TEST_P(CuboApresentacaoTeste, FatosEstaticosEIgnoraCampo)
{
    CUBOAPRESENTACAO janela;
    Carrega(janela, Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(),
                           Campo(3, "VALOR", "Valor"), Campo(3, "QTDE", "Qtde"),
                           [] { auto c = Campo(5, "Dobro", "Valor em dobro"); c.Formula = "Valor*2"; return c; }()}));
    janela.RecarregaFatosEstaticos();
    // Three entries: Valor, Qtde and the spare; the calculated Dobro is left out.
    ASSERT_EQ(janela.CamposApresentacao.size(), 3u);
    EXPECT_TRUE(janela.IsStaticFact("Valor"));
    EXPECT_TRUE(janela.IsStaticFact("Qtde"));
    // Matching is by exact caption. A different case, an empty caption or a calculated fact's
    // caption does not count as static.
    EXPECT_FALSE(janela.IsStaticFact("valor"));
    EXPECT_FALSE(janela.IsStaticFact(""));
    EXPECT_FALSE(janela.IsStaticFact("Dobro"));
    janela.CamposApresentacao.clear();
    // With the list empty, the lookup raises error 9 rather than answering false.
    EXPECT_EQ(NumeroDoErro([&] { janela.IsStaticFact("Valor"); }), 9);

    // Cases: a trimmed caption that already names the Filial dimension is ignored even with type
    // 2, and a blank caption is ignored. Nova over FILIAL and Outro as an aggregate are new, and x
    // of type 5 is new. For GrupoDeCompras, PDV_RESUMO_FILIAL_2 ignores it, while a lowercase form
    // name or a lowercase column does not, so both matches are case-sensitive.
    struct Caso { QString formulario, nome, coluna; int tipo; bool ignora; } casos[] = {
        {"TELA", "Filial", "FILIAL", 1, true},
        {"TELA", " Filial ", "X", 2, true},
        {"TELA", "Nova", "FILIAL", 1, false},
        {"TELA", " ", "", 3, true},
        {"TELA", "Valor", "VALOR", 3, true},
        {"TELA", "Outro", "VALOR", 4, false},
        {"TELA", "Valor em dobro", "Dobro", 5, true},
        {"TELA", "x", "Valor", 5, false},   // Valor is not calculated
        {"PDV_RESUMO_FILIAL_2", "GrupoDeCompras", "DS_ARV_MERC_GRP_COMPRA", 1, true},
        {"pdv_resumo_filial", "GrupoDeCompras", "DS_ARV_MERC_GRP_COMPRA", 1, false},
        {"PDV_RESUMO_FILIAL", "GrupoDeCompras", "ds_arv_merc_grp_compra", 1, false},
    };
    for (const Caso& caso : casos) {
        janela.FormChamador = caso.formulario;
        EXPECT_EQ(janela.IgnoraCampo(caso.nome, caso.coluna, caso.tipo), caso.ignora)
            << caso.formulario.toStdString() << " " << caso.nome.toStdString();
    }
}

TEST_P(CuboApresentacaoTeste, ConfiguraFatosAcrescentaSoOQueFalta)
{
    auto valor = Campo(3, "VALOR", "Valor");
    valor.Formato = "0.0";
    valor.QtdeCasasDecimais = 2;
    auto media = Campo(4, "VALOR", "Media");
    media.TpAgregacao = 5;
    auto grupo = Campo(1, "PROD", "GrupoDeCompras");
    grupo.NmCampo = "DS_ARV_MERC_GRP_COMPRA";
    CUBOAPRESENTACAO janela;
    Carrega(janela, Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(), valor,
                           Campo(4, "QTDE", "CBQTDE_COUNT")}));
    // A layout of the cube without the fact Valor, then the definitions again.
    Cubo& c = janela.ContourCubeX1->cubo();
    // Deleting Valor and its percent leaves a layout lacking both, which ConfiguraFatos has to
    // restore.
    c.ExcluiFato("PERCENTTOTOTALVALOR");
    c.ExcluiFato("Valor");
    janela.CamposApresentacao = Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(), valor,
                                       media, grupo});
    janela.FormChamador = "PDV_RESUMO_FILIAL";
    // Adds only what is missing. Filial already exists, so no dimension is added, and the group is
    // skipped for this form. Valor returns with format ##0.00, and Media gets a formula over the
    // existing CBQTDE_COUNT fact, written with that fact's case.
    janela.ConfiguraFatos();
    EXPECT_EQ(c.QtdeDimensoes(), 1);                             // Filial was there, the group left out
    EXPECT_EQ(c.VisaoDeFato("Valor").Formato, "##0.00");
    EXPECT_EQ(c.FatoPorNome("Media")->Formula, "(VALOR/ CBQTDE_COUNT )");
    // The percent fact is rebuilt alongside Valor.
    EXPECT_EQ(c.FatoPorNome("PERCENTTOTOTALVALOR")->Formula, "PercentsToTotal(Valor)");
}

TEST_P(CuboApresentacaoTeste, LegendasComSimbolosNosPercentuaisDoTotal)
{
    // Facts named like the pieces of a caption do not answer for it.
    auto parte = [](const char* nome) { auto c = Campo(4, "QTDE", nome); c.TpAgregacao = 4; return c; };
    for (const char* legenda : {"Valor (R$)", "Qtde (un)", "Margem %", "2024 Vendas", "Preço/Kg", "Vlr-Liq", "Valor  Bruto",
                                "Total {R$}", "Valor"}) {
        const QString ds = QString::fromUtf8(legenda);
        SCOPED_TRACE(legenda);
        erros.clear();
        rs = VendasCubo();
        CUBOAPRESENTACAO janela;
        Carrega(janela, Lista({[] { auto c = Campo(1, "FILIAL", "Filial"); c.Visivel = -1; return c; }(), Campo(3, "VALOR", ds),
                               parte("Vlr"), parte("Liq"), parte("Valor Bruto"), parte("Kg")}));
        ASSERT_TRUE(erros.isEmpty()) << erros.value(0).detalhes.toStdString();
        Cubo& c = janela.ContourCubeX1->cubo();
        // Filial 0 is 30 of 42, Filial 1 is 12 of 42, and the grand total is 1. value_or(-1) turns
        // a missing value into a clear mismatch.
        EXPECT_EQ(c.VisaoDeFato("PERCENTTOTOTALVALOR").Legenda, "% " + ds);
        EXPECT_NEAR(c.Valor("PERCENTTOTOTALVALOR", {0}, {}).value_or(-1), 30.0 / 42, 1e-12);
        EXPECT_NEAR(c.Valor("PERCENTTOTOTALVALOR", {1}, {}).value_or(-1), 12.0 / 42, 1e-12);
        EXPECT_NEAR(c.Valor("PERCENTTOTOTALVALOR", {}, {}).value_or(-1), 1, 1e-12);
    }
}

// A title or a header past a caption's limit stays out, told with the
// definitions left out, the report shown; a header of many lines is as high
// as the cube allows, and the control keeps the grid in sight below it.
TEST_P(CuboApresentacaoTeste, TituloECabecalhoAlemDoLimiteFicamDeFora)
{
    // 1001 characters is one past the limit the message states; the message quotes only the first
    // 40 characters followed by an ellipsis.
    const QString longo(1001, u'T');
    const QString inicio = QString(40, u'T') + u'…';
    CUBOAPRESENTACAO janela;
    Carrega(janela, Lista({Campo(3, "VALOR", "Valor")}), longo, "Linha");
    Cubo& c = janela.ContourCubeX1->cubo();
    EXPECT_EQ(dialogos.Textos(),
              QStringList{
                  u"Definições deixadas de fora do relatório:\r\n- título do relatório: título com mais de 1.000 "
                  u"caracteres (o limite do cubo): \""_s
                  + inicio + u"\"."_s});
    EXPECT_TRUE(c.TituloRelatorio().Texto.isEmpty());
    EXPECT_TRUE(c.CabecalhoRelatorio().Texto.startsWith(u"Linha\r\n"_s));
    // Leaving the title out does not stop the load: Valor still totals 42.
    EXPECT_EQ(c.Valor("Valor", {}, {}), 42);

    dialogos.Limpa();
    CUBOAPRESENTACAO outra;
    Carrega(outra, Lista({Campo(3, "VALOR", "Valor")}), "Vendas", QString(1001, u'C'));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith(
        u"Definições deixadas de fora do relatório:\r\n- cabeçalho do relatório: cabeçalho com mais de 1.000 caracteres"_s))
        << dialogos.Textos()[0].toStdString();
    EXPECT_EQ(outra.ContourCubeX1->cubo().TituloRelatorio().Texto, "Vendas");
    EXPECT_TRUE(outra.ContourCubeX1->cubo().CabecalhoRelatorio().Texto.isEmpty());
    // A header left out clears CabecalhoAtual as well.
    EXPECT_TRUE(outra.CabecalhoAtual.isEmpty());

    // 400 lines within the limit: the height is the cube's most, the grid below it in sight.
    dialogos.Limpa();
    CUBOAPRESENTACAO alta;
    alta.resize(1000, 700);
    // 300 repeats of "L\r\n" plus "fim" make 903 characters, under the length limit, so no message
    // appears; only the height is capped at limites::Altura.
    Carrega(alta, Lista({Campo(3, "VALOR", "Valor")}), "Vendas", u"L\r\n"_s.repeated(300) + u"fim"_s);
    alta.show();
    // Runs pending events so the shown window lays out its children before their sizes are read.
    QApplication::processEvents();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join(" / ").toStdString();
    EXPECT_EQ(alta.ContourCubeX1->cubo().CabecalhoRelatorio().Altura, limites::Altura);
    QWidget* cabecalho = alta.ContourCubeX1->findChild<QWidget*>("CabecalhoCubo");
    QWidget* grade = alta.ContourCubeX1->findChild<QWidget*>("GradeCubo");
    ASSERT_TRUE(cabecalho && grade);
    // The header takes at most a third of the control, and the grid at least half of it.
    EXPECT_LE(cabecalho->height(), alta.ContourCubeX1->height() / 3);
    EXPECT_GE(grade->height(), alta.ContourCubeX1->height() / 2);
    // For a look: the viewer drawn where asked.
    if (const QByteArray png = qgetenv("KADREL_CUBO_PNG"); !png.isEmpty())
        alta.grab().save(QString::fromLocal8Bit(png));
}

// Past a count of the cube's, the definitions that would pass it stay out, told in one line;
// those within it are shown.
TEST_P(CuboApresentacaoTeste, DefinicoesAlemDaContagemDoCuboFicamDeFora)
{
    ListaCampos campos;
    // Two more hidden dimensions than the cube allows, all over FILIAL, followed by one fact and
    // the spare record.
    for (int i = 0; i < limites::Dimensoes + 2; ++i) {
        auto d = Campo(1, "FILIAL", u"D%1"_s.arg(i));
        d.Visivel = 0;
        campos.push_back(d);
    }
    campos.push_back(Campo(3, "VALOR", "Valor"));
    campos.emplace_back();
    CUBOAPRESENTACAO janela;
    Carrega(janela, campos);
    EXPECT_EQ(dialogos.Textos(),
              QStringList{u"Definições deixadas de fora do relatório:\r\n- 2 definições além do "
                          u"limite: mais de 1.000 dimensões (o limite do cubo)."_s});
    Cubo& c = janela.ContourCubeX1->cubo();
    // The dimensions are capped at the limit and the two over it are reported in one line, while
    // the fact still loads.
    EXPECT_EQ(c.QtdeDimensoes(), limites::Dimensoes);
    EXPECT_EQ(c.Valor("Valor", {}, {}), 42);
    EXPECT_TRUE(erros.isEmpty());
}

// However many definitions a caller gives, past the cube's counts the rest stays out in one line,
// which names each count that left some out with how many; the report is shown with the others.
TEST_P(CuboApresentacaoTeste, DefinicoesAlemDeQualquerContagemNumaLinhaComCadaLimite)
{
    ListaCampos campos{Campo(3, "VALOR", "Valor")}; // a fact and its percent
    for (int i = 0; i < limites::Dimensoes + 2; ++i) {
        auto d = Campo(1, "FILIAL", u"D%1"_s.arg(i));
        d.Visivel = 0;
        campos.push_back(d);
    }
    // With 1,000 dimensions allowed, the list holds 1,003 entries before the first F fact, so
    // 31,997 calculated facts follow. With Valor and its percent, that makes 31,999 facts against
    // 10,000: 21,999 over. Adding the 2 extra dimensions gives 22,001 in all.
    while (campos.size() < 33000) {
        auto f = Campo(5, u"F%1"_s.arg(campos.size()), u"Dobro"_s);
        f.Formula = u"Valor*2"_s;
        campos.push_back(f);
    }
    campos.emplace_back();
    CUBOAPRESENTACAO janela;
    Carrega(janela, campos);
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_EQ(dialogos.Textos().join(u" / "_s).toStdString(),
              "Definições deixadas de fora do relatório:\r\n- 22.001 definições além dos limites: 2 por mais de 1.000 "
              "dimensões (o limite do cubo); 21.999 por mais de 10.000 fatos (o limite do cubo).");
    Cubo& c = janela.ContourCubeX1->cubo();
    EXPECT_EQ(c.QtdeDimensoes(), limites::Dimensoes);
    EXPECT_EQ(c.QtdeFatos(), limites::Fatos);
    EXPECT_EQ(c.Valor("Valor", {}, {}), 42);
    // F1003 is the first calculated fact, because the list held 1,003 entries when it was added;
    // Valor*2 gives 84.
    EXPECT_EQ(c.Valor("F1003", {}, {}), 84);
}

// A name's line breaks never make a box's lines: a formula naming a name of 990 line or paragraph
// separators is told with each as its code, in a box that fits the screen.
TEST_P(CuboApresentacaoTeste, QuebrasDeUmNomeNaMensagemComoCodigos)
{
    for (const char16_t quebra : {u'\u2028', u'\u2029'}) {
        SCOPED_TRACE(int(quebra));
        dialogos.Limpa();
        auto dobro = Campo(5, "Dobro", "Dobro");
        // 990 separators between x and y inside braces form one long name that the formula
        // references.
        dobro.Formula = u"{x"_s + QString(990, QChar(quebra)) + u"y}*2"_s;
        CUBOAPRESENTACAO janela;
        Carrega(janela, Lista({Campo(3, "VALOR", "Valor"), dobro}));
        ASSERT_EQ(dialogos.Textos().size(), 1);
        const QString texto = dialogos.Textos()[0];
        // Its line as long as a line of the list may be: cut there.
        const QString inicio =
            u"Definições deixadas de fora do relatório:\r\n- \"Dobro\": a fórmula do fato \"Dobro\" usa "
            u"\"x"_s
            + u"<U+%1>"_s.arg(QString::number(int(quebra), 16).toUpper()).repeated(300);
        EXPECT_TRUE(texto.startsWith(inicio)) << texto.left(200).toStdString();
        EXPECT_FALSE(texto.contains(QChar(quebra)));
        // Exactly two lines, the heading and one entry, so the separators produced no extra lines.
        EXPECT_EQ(LinhasDoTexto(texto).size(), 2);
        // An empty result means the box fits the screen.
        EXPECT_EQ(teste::CaixaForaDaTela(texto, u"formula"_s), QString());
    }
}

// Past the cube's counts, the line naming them comes before the definitions told by name: a long list
// cut to the box (here by 25 clashes of long names) still shows it.
TEST_P(CuboApresentacaoTeste, LinhaDosLimitesAntesDaListaCortada)
{
    ListaCampos campos{Campo(3, "VALOR", "Valor")};
    for (int i = 0; i < 25; ++i) {
        // Each of the 25 names is 900 copies of one letter plus its index, and the PROD definition
        // uses the uppercase form, giving 25 pairs of long names.
        const QString nome = QString(900, QChar(u'a' + i % 26)) + QString::number(i);
        campos.push_back(Campo(1, "FILIAL", nome));
        campos.push_back(Campo(1, "PROD", nome.toUpper()));
    }
    // Hidden FILIAL dimensions fill the list to 40000 entries, far past the dimension limit.
    while (campos.size() < 40000) {
        auto d = Campo(1, "FILIAL", u"D%1"_s.arg(campos.size()));
        d.Visivel = 0;
        campos.push_back(d);
    }
    campos.emplace_back();
    CUBOAPRESENTACAO janela;
    Carrega(janela, campos);
    ASSERT_EQ(dialogos.Textos().size(), 1);
    const QString texto = dialogos.Textos()[0];
    const QStringList linhas = LinhasDoTexto(texto);
    ASSERT_GE(linhas.size(), 3);
    // The limits line is the second line, right after the heading.
    EXPECT_TRUE(linhas[1].startsWith(u"- "_s) && linhas[1].contains(u"além do limite: mais de 1.000 dimensões"_s))
        << linhas[1].left(200).toStdString();
    EXPECT_TRUE(texto.contains(u"- e mais "_s)) << texto.right(100).toStdString();
    // As the box on the screen cuts it: the line of the counts stays.
    EXPECT_EQ(LinhasDoTexto(TextoQueCabe(texto, 50, 20)).value(1), linhas[1]);
    EXPECT_EQ(teste::CaixaForaDaTela(texto, u"limites"_s), QString());
}

// A caller's header is counted alone: the viewer's lines (the screen, the time) come on top, and the cube
// holding it saves and opens again, as a file and as a scenario's layout.
TEST_P(CuboApresentacaoTeste, CabecalhoDoChamadorContadoSemAsLinhasDoVisor)
{
    // Header lengths of 960 and of limites::Nome raise no message, since the viewer's own lines
    // are not counted against the caller's header.
    for (const int n : {960, limites::Nome}) {
        SCOPED_TRACE(n);
        dialogos.Limpa();
        const QString cabecalho(n, u'C');
        CUBOAPRESENTACAO janela;
        Carrega(janela, Lista({Campo(3, "VALOR", "Valor")}), "Vendas", cabecalho);
        EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join(" / ").toStdString();
        Cubo& c = janela.ContourCubeX1->cubo();
        EXPECT_TRUE(c.CabecalhoRelatorio().Texto.startsWith(cabecalho + u"\r\nFormulário.: PDV_RESUMO_FILIAL\r\n"_s))
            << c.CabecalhoRelatorio().Texto.right(80).toStdString();
        EXPECT_EQ(janela.CabecalhoAtual, cabecalho);
        Cubo copia;
        // Round-trips the cube through its bytes, and through a layout applied under its first
        // name and first sub-name; the header must come back intact from both.
        copia.DeBytesCubo(c.BytesCubo());
        EXPECT_EQ(copia.CabecalhoRelatorio().Texto, c.CabecalhoRelatorio().Texto);
        const ObjetoLayout layout = Cubo::LayoutDeBytes(c.BytesLayout());
        copia.AplicaLayout(layout, layout.Nomes().value(0), layout.NomesSob(layout.Nomes().value(0)).value(0));
        EXPECT_EQ(copia.CabecalhoRelatorio().Texto, c.CabecalhoRelatorio().Texto);
    }
}

// Names of glyphs wider than "W" (U+2031) in the caller's definitions: the box that tells the ones left out
// fits the screen, its OK in sight.
TEST_P(CuboApresentacaoTeste, DefinicoesDeNomesLargosCabemNaTela)
{
    // 999 copies of U+2031; each definition replaces the last character with its own letter, so
    // the six captions differ.
    const QString largo = QString(999, QChar(0x2031));
    ListaCampos campos{Campo(3, "VALOR", "Valor")};
    for (int i = 0; i < 3; ++i) {
        campos.push_back(Campo(1, "FILIAL", largo.chopped(1) + QChar(u'a' + i)));
        campos.push_back(Campo(1, "PROD", largo.chopped(1) + QChar(u'A' + i)));
    }
    CUBOAPRESENTACAO janela;
    Carrega(janela, campos);
    ASSERT_EQ(dialogos.Textos().size(), 1);
    // An empty result means the box, its OK button included, fits the screen.
    EXPECT_EQ(teste::CaixaForaDaTela(dialogos.Textos()[0], u"nomes_largos"_s), QString());
}
