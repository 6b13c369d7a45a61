#include "platform/cubo/cubo.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"
#include "cubo_fixture.h"

#include <QDataStream>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::cubo;
using kadrel::teste::MontaCuboVendas;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::PastasTemporarias;
using kadrel::teste::TextoGrade;
using kadrel::teste::VendasCubo;

namespace {

// A cube with a layout of its own: swapped, a date level, a calculated fact
// with its view's format, colour and caption, a sort and a title.
void CuboArrumado(Cubo& c, ado::Recordset& rs)
{
    MontaCuboVendas(c, rs);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    c.AdicionaNivelData("AnoData", "Data", Ano, Oculta);
    c.AdicionaFatoCalculado("Media", "Valor / Qtde");
    VisaoFato& v = c.VisaoDeFato("Media");
    v.Legenda = "Média";
    v.Formato = "##0.00";
    v.Cor = 0xFF0000;
    v.Negrito = true;
    c.VisaoDeFato("Qtde").Visivel = false;
    c.DefineTroca(true);
    c.DefineDecrescente(true);
    c.Ordena(EixoLinhas, 1, 0);
    c.TituloRelatorio().Texto = "Vendas";
}

} // namespace

TEST(CuboArquivo, CuboInteiroIdaEVolta)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const std::string grade = TextoGrade(a.Monta());
    const QString arquivo = pastas.unidadeC() + "/consulta.zlt";
    a.Salva(arquivo);
    Cubo b;
    b.Abre(arquivo);
    EXPECT_TRUE(b.Ativo());
    EXPECT_EQ(TextoGrade(b.Monta()), grade);
    EXPECT_EQ(b.TituloRelatorio().Texto, "Vendas");
    EXPECT_EQ(b.VisaoDeFato("Media").Cor, 0xFF0000u);
    EXPECT_EQ(b.FatoPorNome("Media")->Formula, "Valor / Qtde");
    EXPECT_EQ(b.QtdeRegistros(), 5);
}

TEST(CuboArquivo, LayoutSozinhoAplicadoPelosPrimeirosNomes)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const QString arquivo = pastas.unidadeC() + "/meta.dat";
    a.SalvaLayout(arquivo);
    // Another cube over the same rows, laid out plainly.
    auto rs2 = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs2);
    b.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    b.Vincula(rs2);
    const ObjetoLayout layout = Cubo::CarregaLayout(arquivo);
    ASSERT_FALSE(layout.Nomes().isEmpty());
    const QString nome = layout.Nomes().first();
    b.AplicaLayout(layout, nome, layout.NomesSob(nome).first());
    EXPECT_EQ(TextoGrade(b.Monta()), TextoGrade(a.Monta()));
    EXPECT_EQ(NumeroDoErro([&] { b.AplicaLayout(layout, "Outro", "Layout"); }), cubo::erros::ArquivoInvalido);
}

TEST(CuboArquivo, DadosSozinhosMantemOLayout)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    MontaCuboVendas(a, rs);
    const QString arquivo = pastas.unidadeC() + "/meta.dad";
    a.SalvaDados(arquivo);
    Cubo b;
    b.AdicionaDimensao("Produto", "PROD", 0, NasLinhas);
    b.AdicionaCampoFonte("VALOR");
    b.AdicionaFato("Valor", "VALOR", 1);
    EXPECT_FALSE(b.Ativo());
    b.CarregaDados(arquivo);
    EXPECT_TRUE(b.Ativo());
    EXPECT_EQ(TextoGrade(b.Monta()), "|Valor\nA|22\nB|20\nTotal|42\n");
}

TEST(CuboArquivo, ArquivoEstranhoOuCortadoERecusadoSemMexerNoCubo)
{
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const QByteArray cubo = a.BytesCubo(), layout = a.BytesLayout(), dados = a.BytesDados();
    QByteArray outraVersao = cubo;
    outraVersao[15] = char(outraVersao[15] + 1);   // the version's low byte
    QByteArray danificado = cubo;
    danificado[danificado.size() - 3] = char(danificado[danificado.size() - 3] ^ 0x55);
    struct Caso { const char* nome; QByteArray bytes; int tipo; } casos[] = {
        {"zip", QByteArray("PK\x03\x04 outro arquivo qualquer", 24), 'C'},
        {"vazio", QByteArray(), 'C'},
        {"cortado", cubo.left(cubo.size() - 10), 'C'},
        {"so cabecalho", cubo.left(20), 'C'},
        {"danificado", danificado, 'C'},
        {"outra versao", outraVersao, 'C'},
        {"layout como cubo", layout, 'C'},
        {"dados como layout", dados, 'L'},
        {"layout como dados", layout, 'D'},
        {"dados cortados", dados.left(dados.size() / 2), 'D'},
    };
    auto rs2 = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs2);
    const std::string antes = TextoGrade(b.Monta());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int erro = NumeroDoErro([&] {
            if (caso.tipo == 'C')
                b.DeBytesCubo(caso.bytes);
            else if (caso.tipo == 'L')
                b.AplicaLayout(Cubo::LayoutDeBytes(caso.bytes), "Cubo", "Layout");
            else
                b.DeBytesDados(caso.bytes);
        });
        EXPECT_EQ(erro, cubo::erros::ArquivoInvalido);
        EXPECT_EQ(TextoGrade(b.Monta()), antes);
    }
    EXPECT_EQ(NumeroDoErro([&] { b.Abre("/nao/existe.zlt"); }), kadrel::erros::AcessoArquivo);
}

TEST(CuboArquivo, LayoutAplicadoEntreSalvarOCuboERecarregarSeusDados)
{
    // The order a stored layout is applied in: the whole cube saved, updating
    // off, the layout applied, missing definitions added, the data loaded back.
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo modelo;
    CuboArrumado(modelo, rs);
    const QString layout = pastas.unidadeC() + "/meta.dat", dados = pastas.unidadeC() + "/meta.dad";
    modelo.SalvaLayout(layout);

    auto rs2 = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs2);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    c.Vincula(rs2);
    int avisos = 0;
    c.AoAlterar([&] { ++avisos; });
    c.Salva(dados);
    c.DefineAtualizacao(false);
    const ObjetoLayout o = Cubo::CarregaLayout(layout);
    c.AplicaLayout(o, o.Nomes().first(), o.NomesSob(o.Nomes().first()).first());
    c.AdicionaFatoCalculado("Triplo", "Valor * 3");
    c.CarregaDados(dados);
    EXPECT_EQ(avisos, 0);
    c.DefineAtualizacao(true);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(c.Troca());
    EXPECT_EQ(c.Valor("Triplo", {}, {}), 126);
    EXPECT_EQ(c.QtdeRegistros(), 5);
}
