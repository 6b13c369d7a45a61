// The fiscal run without its form: the whole run to a golden file, and record
// writers run through the run's own members.
#include "demo_fiscal.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "fiscal_export/geracao_fiscal.h"
#include "platform/texto.h"
#include "shell/sessao_fixture.h"

#include <QDate>
#include <QDir>
#include <functional>

using namespace Qt::StringLiterals;

namespace kadrel::teste {
namespace {

// Each test gets the demo company at scale 1 and an existing folder on the C drive, and arquivo
// names the D01042025.txt file that marco() points every run at.
class GeracaoDemo : public TesteSessao {
protected:
    void SetUp() override
    {
        TesteSessao::SetUp();
        // When the base session fixture has skipped the test, setup stops before it fills or
        // touches the database.
        if (IsSkipped())
            return;
        demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
        // The folder is created first because the run writes the file into it and does not create
        // it in the code shown.
        QDir().mkpath(pastas.unidadeC());
        arquivo = pastas.unidadeC() + u"/D01042025.txt"_s;
    }

    // Branch 1, March 2025, the substitution CFOP 5.405, no option ticked.
    ParametrosGeracao marco() const
    {
        ParametrosGeracao p;
        p.Filiais = u"(1)"_s;
        p.FilialEscolhida = 1;
        p.DataInicial = u"01/03/2025"_s;
        p.DataFinal = u"31/03/2025"_s;
        p.Arquivo = arquivo;
        p.CfopSubstituicao = u"5.405"_s;
        return p;
    }

    QString arquivo;
};

// The golden file holds {HOJE} where the run writes its own date, so today's date in dd/MM/yyyy,
// as Latin-1 bytes, replaces it before any comparison.
QByteArray goldenDemo()
{
    QByteArray bytes = PastasTemporarias::Le(QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/demo_marco.txt"));
    return bytes.replace("{HOJE}", QDate::currentDate().toString(u"dd/MM/yyyy"_s).toLatin1());
}

// The golden file's lines of some record types, in order.
QStringList linhasDe(const QStringList& tipos)
{
    QStringList r;
    // The golden bytes are decoded from Windows-1252 and split on CRLF, and a line's record type
    // is the text between its first and second pipe, so "|0150|..." is kept when tipos holds 0150.
    for (const QString& l : DeWindows1252(goldenDemo()).split(u"\r\n"_s))
        if (tipos.contains(l.section(u'|', 1, 1)))
            r << l;
    return r;
}

TEST_P(GeracaoDemo, WholeRunWritesTheGoldenFileWithoutTheForm)
{
    ParametrosGeracao p = marco();
    QStringList textos;
    int mostrado = 0;
    std::optional<DesfechoGeracao> desfecho;
    QString caminho;
    // A text equal to the previous one is dropped, so textos holds each stage once even when the
    // run reports it several times in a row.
    p.Avisos.texto = [&](const QString& texto) {
        if (textos.isEmpty() || textos.constLast() != texto)
            textos << texto;
    };
    p.Avisos.mostraTexto = [&] { ++mostrado; };
    p.Avisos.fim = [&](const QString& c, DesfechoGeracao d) {
        caminho = c;
        desfecho = d;
    };
    GeracaoFiscal geracao(p);
    geracao.Executa();
    ASSERT_EQ(desfecho, DesfechoGeracao::Gerado);
    EXPECT_EQ(caminho, arquivo);
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(PastasTemporarias::Le(arquivo), goldenDemo());
    // The first three stages come in a fixed order, and the fourth is the first Z reduction, for
    // branch 0001 on the period's first day.
    ASSERT_GE(textos.size(), 4);
    EXPECT_EQ(textos.mid(0, 3),
              (QStringList{u"Exportando Clientes e fornecedores..."_s, u"Exportando produtos..."_s,
                           u"Exportando notas fiscais..."_s}));
    EXPECT_EQ(textos.at(3), u"Exportando Reduções Z - Filial 0001 Dia: 01/03/2025"_s);
    // The run fills UfFilial itself, because this test never sets it.
    EXPECT_EQ(geracao.UfFilial, u"DF"_s);
}

// The form's command writes the same bytes through the same run.
TEST_P(GeracaoDemo, TheFormsCommandWritesTheSameFile)
{
    EXPECT_EQ(ExportaDemo(pastas.unidadeC() + u"/demo"_s), goldenDemo());
}

TEST_P(GeracaoDemo, BranchWithoutCstCodesEndsWithoutFile)
{
    // With every CST PIS/COFINS list row deleted, the run must end as SemCstPisCofins, and the
    // folder, hidden files included, must hold nothing it wrote.
    executa({u"DELETE FROM LISTA_PROD_CST_PIS_COFINS"_s});
    ParametrosGeracao p = marco();
    std::optional<DesfechoGeracao> desfecho;
    p.Avisos.fim = [&](const QString&, DesfechoGeracao d) { desfecho = d; };
    GeracaoFiscal geracao(p);
    geracao.Executa();
    EXPECT_EQ(desfecho, DesfechoGeracao::SemCstPisCofins);
    EXPECT_TRUE(QDir(pastas.unidadeC()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each writer, run alone through the run's members, writes the golden file's lines of its records.
TEST_P(GeracaoDemo, WritersAloneWriteTheirLinesOfTheGoldenFile)
{
    // A case pairs the record types that its writer emits with the call that runs that writer, and
    // nome labels failures.
    struct Caso {
        const char* nome;
        QStringList tipos;
        std::function<void(GeracaoFiscal&)> escreve;
    };
    const QList<Caso> casos = {
        {"0000", {u"0000"_s}, [](GeracaoFiscal& g) { g.Gera0000_IdentEmpresa(); }},
        {"0150", {u"0150"_s}, [](GeracaoFiscal& g) { g.Gera0150_UnidadesdeMedida(); }},
        {"0160", {u"0160"_s}, [](GeracaoFiscal& g) { g.Gera0160_GrupoProdutos(); }},
        {"0300", {u"0300"_s}, [](GeracaoFiscal& g) { g.Gera0300_MaquinasECF(); }},
        {"1000", {u"1000"_s, u"1020"_s, u"1030"_s}, [](GeracaoFiscal& g) { g.Gera1000_NotasFiscais_Entradas(); }},
        {"2000", {u"2000"_s, u"2020"_s, u"2030"_s}, [](GeracaoFiscal& g) { g.Gera2000_NotasFiscais_Saidas(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosGeracao p = marco();
        int maximo = 0, valor = 0;
        p.Avisos.maximo = [&](int m) { maximo = m; };
        p.Avisos.valor = [&](int v) { valor = v; };
        GeracaoFiscal geracao(p);
        // Without Executa, the state it would prepare is set by hand: the UF, the PIS/COFINS
        // rates, branch 1's CST codes and an open file, which Conclui then closes.
        geracao.UfFilial = u"DF"_s;
        geracao.CarregaAliquotasPisCofins();
        int16_t filial = 1;
        ASSERT_TRUE(geracao.CarregaCstPisCofins(filial));
        geracao.NumArquivo.Abre(arquivo);
        c.escreve(geracao);
        ASSERT_TRUE(geracao.NumArquivo.Conclui());
        const QStringList esperado = linhasDe(c.tipos);
        // An empty selection would let an empty output pass, so the golden file must hold lines of
        // these types.
        ASSERT_FALSE(esperado.isEmpty());
        // SkipEmptyParts drops the empty piece after the final CRLF.
        EXPECT_EQ(DeWindows1252(PastasTemporarias::Le(arquivo)).split(u"\r\n"_s, Qt::SkipEmptyParts), esperado);
        // The progress reported is the run's own.
        EXPECT_EQ(maximo, geracao.Maximo());
        EXPECT_EQ(valor, geracao.Valor());
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, GeracaoDemo, ::testing::Values(MotorTeste::SQLite), NomeMotor);

} // namespace
} // namespace kadrel::teste
