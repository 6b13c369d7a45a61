#include "core/estado.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "support/pastas_temporarias.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include "support/numero_do_erro.h"

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::PastasTemporarias;

namespace {
class Mensagens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        EstadoDoCore().Versao = {4, 11, 3605};
    }
    // Resets again so the next test, fixture or not, starts from the default core state.
    void TearDown() override { ReiniciaEstadoCore(); }
    // Records each box instead of showing it. An answer queued with Responde is taken by the next
    // question; with none queued, the default button answers, as MsgPerguntaReturnsSixOrSeven
    // shows.
    DialogosRoteirizados roteiro;
};
} // namespace

// The major and minor parts get two digits each, and the revision splits into hundreds and the
// rest: 3605 gives 36.05 and 123 gives 01.23. A revision below ten keeps a single last digit, so 7
// gives 00.7, not 00.07.
TEST_F(Mensagens, VersaoPrograma)
{
    struct Caso {
        VersaoNumeros versao;
        const char* esperado;
    } casos[] = {
        {{4, 11, 3605}, "04.11.36.05"},
        {{4, 11, 123}, "04.11.01.23"},
        {{4, 11, 7}, "04.11.00.7"},
        {{4, 11, 5}, "04.11.00.5"},
        {{1, 0, 1}, "01.00.00.1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        EstadoDoCore().Versao = c.versao;
        EXPECT_EQ(VersaoPrograma(), QString::fromUtf8(c.esperado));
    }
}

TEST_F(Mensagens, TheBuildsVersionIsTheDefault)
{
    // Undoes the version the fixture pinned, so the state holds whatever the reset gives it.
    ReiniciaEstadoCore();
    // Only the major part and the revision are compared with the build's version.
    const VersaoNumeros v = EstadoCore::VersaoDoPrograma();
    EXPECT_EQ(EstadoDoCore().Versao.maior, v.maior);
    EXPECT_EQ(EstadoDoCore().Versao.revisao, v.revisao);
}

// Each expected box is a title word plus the version, the text, the icon, the buttons and the
// default button. MsgPergunta's second argument chooses the default: 0 gives button 1 (Sim), and
// -1 gives button 2 (Não).
TEST_F(Mensagens, EachBoxHasItsTitleIconButtonsAndDefault)
{
    struct Caso {
        const char* nome;
        std::function<void()> mostra;
        CaixaMensagem esperada;
    } casos[] = {
        {"MsgInconsistencia", [] { MsgInconsistencia(QStringLiteral("Data inválida!")); },
         {QStringLiteral("Inconsistência de dados 04.11.36.05"), QStringLiteral("Data inválida!"), Icone::Critico, Botoes::OK, 1}},
        {"MsgAdvertencia", [] { MsgAdvertencia(QStringLiteral("Usuário não autorizado!")); },
         {QStringLiteral("Advertência 04.11.36.05"), QStringLiteral("Usuário não autorizado!"), Icone::Exclamacao, Botoes::OK, 1}},
        {"MsgInformacao", [] { MsgInformacao(QStringLiteral("Arquivo gerado com sucesso!")); },
         {QStringLiteral("Informação 04.11.36.05"), QStringLiteral("Arquivo gerado com sucesso!"), Icone::Informacao, Botoes::OK, 1}},
        {"MsgTransacaoEfetuada", [] { MsgTransacaoEfetuada(); },
         {QStringLiteral("Transação 04.11.36.05"), QStringLiteral("Transação efetuada com sucesso."), Icone::Informacao, Botoes::OK, 1}},
        {"MsgTransacaoNaoEfetuada", [] { MsgTransacaoNaoEfetuada(); },
         {QStringLiteral("Transação 04.11.36.05"), QStringLiteral("Transação não efetuada."), Icone::Informacao, Botoes::OK, 1}},
        {"MsgRegistroNaoLocalizado", [] { MsgRegistroNaoLocalizado(); },
         {QStringLiteral("Pesquisa 04.11.36.05"), QStringLiteral("Registro solicitado não localizado."), Icone::Informacao, Botoes::OK, 1}},
        {"MsgPergunta", [] { MsgPergunta(QStringLiteral("Confirma a exportação do Layout ?"), 0); },
         {QStringLiteral("Pergunta 04.11.36.05"), QStringLiteral("Confirma a exportação do Layout ?"), Icone::Pergunta, Botoes::SimNao, 1}},
        {"MsgPergunta, second button", [] { MsgPergunta(QStringLiteral("Deseja excluir este acumulador ?"), -1); },
         {QStringLiteral("Pergunta 04.11.36.05"), QStringLiteral("Deseja excluir este acumulador ?"), Icone::Pergunta, Botoes::SimNao, 2}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears the boxes of the previous case, so the size check counts only this call's box.
        roteiro.Limpa();
        c.mostra();
        ASSERT_EQ(roteiro.Caixas().size(), 1);
        EXPECT_EQ(roteiro.Caixas().first(), c.esperada);
    }
}

TEST_F(Mensagens, MsgPerguntaReturnsSixOrSeven)
{
    // With no answer queued, the default button answers: 6 for Sim and 7 for Não.
    EXPECT_EQ(MsgPergunta(QStringLiteral("?"), 0), 6);  // Enter: Yes
    EXPECT_EQ(MsgPergunta(QStringLiteral("?"), -1), 7); // Enter: No
    roteiro.Responde(respostas::Nao);
    EXPECT_EQ(MsgPergunta(QStringLiteral("?"), 0), 7);
    // Changing the version after the fixture's setup changes the next title, so the title is built
    // on each call.
    EstadoDoCore().Versao = {4, 11, 5};
    MsgPergunta(QStringLiteral("?"));
    EXPECT_EQ(roteiro.Caixas().last().titulo, QStringLiteral("Pergunta 04.11.00.5"));
}

// Accented Portuguese letters become their base letter in the same case. Tab, acute, grave and
// diaeresis are dropped, so "a\tb´c`d¨e" gives "abcde". Each listed punctuation mark becomes one
// space, so 21 marks give 21 spaces. è, ñ and ü stay as they are, while € and ¿ both become C.
TEST(TextoUtil, RemoveAcentos)
{
    struct Caso {
        QString texto, esperado;
    } casos[] = {
        {QStringLiteral("Relatório de Conferência - 1ª Via"), QStringLiteral("Relatorio de Conferencia   1  Via")},
        {QStringLiteral("âncora"), QStringLiteral("Ancora")},
        {QStringLiteral("è ñ ü ! ( 9"), QStringLiteral("è ñ ü ! ( 9")},
        {QStringLiteral("ÁÃÂÀ ÉÊ Í ÕÔÓ Ú Ç"), QStringLiteral("AAAA EE I OOO U C")},
        {QStringLiteral("áãà éê í õôó ú ç"), QStringLiteral("aaa ee i ooo u c")},
        {QStringLiteral("a\tb´c`d¨e"), QStringLiteral("abcde")},
        {QStringLiteral("ªº°§&/\\*?:;-',.\"><|[]"), QString(21, u' ')},
        {QStringLiteral("€¿"), QStringLiteral("CC")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(RemoveAcentos(c.texto), c.esperado);
    }
}

// Words are lowered and their first letter raised, except connectives such as de, da, e and para,
// which stay lower even when they come first. A lone "a" is kept lower too, but "b" is raised. The
// outer spaces are trimmed while inner runs stay, and a null string gives a null string.
TEST(TextoUtil, PrimeiraMaiuscula)
{
    struct Caso {
        QString texto, esperado;
    } casos[] = {
        {QStringLiteral("JOÃO DA SILVA"), QStringLiteral("João da Silva")},
        {QStringLiteral("DE SOUZA E FILHOS"), QStringLiteral("de Souza e Filhos")},
        {QStringLiteral("ÁLVARO"), QStringLiteral("Álvaro")},
        {QStringLiteral("AÇÃO PARA TODOS"), QStringLiteral("Ação para Todos")},
        {QString(), QString()},
        {QStringLiteral("  a  b "), QStringLiteral("a  B")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(PrimeiraMaiuscula(c.texto), c.esperado);
    }
}

TEST(TextoUtil, SomenteNumerosAndExtraiNumeros)
{
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("abc")), QString());
    EXPECT_EQ(ExtraiNumeros(QStringLiteral("a1b2c3")), QStringLiteral("123"));
    // With 32768 digits, SomenteNumeros raises erros::Estouro, while ExtraiNumeros returns the
    // same string whole; only the first has a length limit.
    const QString longo = QString(32768, u'1');
    EXPECT_EQ(NumeroDoErro([&] { SomenteNumeros(longo); }), erros::Estouro);
    EXPECT_EQ(ExtraiNumeros(longo), longo);
}

// SubstituiTexto takes the text as a variant and writes its result back into the caller's
// variable. Matching ignores case ("ZABZ" finds "ab"). Each match is overwritten in place for as
// many characters as the replacement has, cut off at the end of the text, so the length never
// changes. For example, "zabz" with "x" gives "zxbz", and "abc" with "xyz" gives "abx". A null
// text stays null and gives an empty result; a null search leaves the text unchanged.
TEST(TextoUtil, SubstituiTexto)
{
    const QVariant nulo(QMetaType::fromType<QString>());
    struct Caso {
        QVariant texto, procura, substitui;
        QString esperado;
        QVariant depois; // the caller's variable afterwards
    } casos[] = {
        {QStringLiteral("##.##"), QStringLiteral("#"), QStringLiteral("0"), QStringLiteral("00.00"), QStringLiteral("00.00")},
        {QStringLiteral("####"), QStringLiteral("#"), QStringLiteral("0"), QStringLiteral("0000"), QStringLiteral("0000")},
        {QStringLiteral("zabz"), QStringLiteral("ab"), QStringLiteral("x"), QStringLiteral("zxbz"), QStringLiteral("zxbz")},
        {QStringLiteral("ZABZ"), QStringLiteral("ab"), QStringLiteral("xy"), QStringLiteral("ZxyZ"), QStringLiteral("ZxyZ")},
        {QStringLiteral("abc"), QStringLiteral("c"), QStringLiteral("xyz"), QStringLiteral("abx"), QStringLiteral("abx")},
        {nulo, QStringLiteral("#"), QStringLiteral("0"), QString(), nulo},
        {QStringLiteral("a#"), nulo, QStringLiteral("0"), QStringLiteral("a#"), QStringLiteral("a#")},
        // Would never end searching from the start: each occurrence is passed over once.
        {QStringLiteral("a#b#"), QStringLiteral("#"), QString(), QStringLiteral("a#b#"), QStringLiteral("a#b#")},
        {QStringLiteral("a#b#"), QStringLiteral("#"), QStringLiteral("##"), QStringLiteral("a###"), QStringLiteral("a###")},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        // A fresh copy for each case, so the write-back can be compared with depois.
        QVariant texto = c.texto;
        EXPECT_EQ(SubstituiTexto(texto, c.procura, c.substitui), c.esperado);
        EXPECT_EQ(texto, c.depois);
    }
}

// A month and year give that month's last day, 29 in February 2024. A full date gives the day
// before the same day of the next month. The expected values match going one month on, clamped to
// the month's end, then back one day: 31/01/2024 becomes 29/02/2024, then 28/02/2024. Text that is
// no date raises TipoIncompativel.
TEST(TextoUtil, UltimoDiaMes)
{
    struct Caso {
        const char* data;
        const char* esperado;
    } casos[] = {
        {"03/2024", "31/03/2024"}, {"02/2024", "29/02/2024"}, {"12/2023", "31/12/2023"},
        {"15/03/2024", "14/04/2024"}, {"31/01/2024", "28/02/2024"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(UltimoDiaMes(QString::fromUtf8(c.data)), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(NumeroDoErro([] { UltimoDiaMes(QStringLiteral("abc")); }), erros::TipoIncompativel);
}

TEST_F(Mensagens, CopiaArquivoAsksBeforeReplacing)
{
    // The "C:\" paths given to CopiaArquivo resolve into the folder returned by unidadeC, as the
    // reads of destino below bear out.
    PastasTemporarias pastas;
    const QString origem = pastas.unidadeC() + QStringLiteral("/origem.mdb");
    const QString destino = pastas.unidadeC() + QStringLiteral("/Dados/destino.mdb");
    PastasTemporarias::Escreve(origem, "novo");

    CopiaArquivo(QStringLiteral("C:\\origem.mdb"), QStringLiteral("C:\\Dados\\destino.mdb"));
    // A folder as the destination keeps the source's name, which the read of Dados/origem.mdb
    // confirms. Neither copy asks anything, since the destination did not exist yet.
    CopiaArquivo(QStringLiteral("C:\\origem.mdb"), QStringLiteral("C:\\Dados")); // into the folder
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(PastasTemporarias::Le(destino), QByteArray("novo"));
    EXPECT_EQ(PastasTemporarias::Le(pastas.unidadeC() + QStringLiteral("/Dados/origem.mdb")), QByteArray("novo"));

    struct Caso {
        int resposta;
        QByteArray conteudo;
        QList<CaixaMensagem> depoisDaPergunta;
    } casos[] = {
        {respostas::Sim, "novo", {}},
        {respostas::Nao, "velho",
         {{QStringLiteral("04.11.36.05"), QStringLiteral("Falha na cópia."), Icone::Critico, Botoes::OK, 1}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        roteiro.Limpa();
        // Rewritten on every case, so the destination exists and a question is due. This also lets
        // a Sim show up as "novo" and a Não as "velho".
        PastasTemporarias::Escreve(destino, "velho");
        roteiro.Responde(c.resposta);
        CopiaArquivo(origem, destino);
        // The question, then whatever followed it: nothing after Sim, and one critical "Falha na
        // cópia." box after Não.
        ASSERT_EQ(roteiro.Caixas().size(), 1 + c.depoisDaPergunta.size());
        const CaixaMensagem& pergunta = roteiro.Caixas().first();
        EXPECT_EQ(pergunta.titulo, QStringLiteral("04.11.36.05"));
        EXPECT_EQ(pergunta.icone, Icone::Pergunta);
        EXPECT_EQ(pergunta.botoes, Botoes::SimNao);
        EXPECT_EQ(roteiro.Caixas().mid(1), c.depoisDaPergunta);
        EXPECT_EQ(PastasTemporarias::Le(destino), c.conteudo);
    }

    roteiro.Limpa();
    // A missing source shows a single box titled with the bare version, whose text is just "2".
    CopiaArquivo(pastas.unidadeC() + QStringLiteral("/nao_existe.mdb"), destino);
    ASSERT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_EQ(roteiro.Caixas().first().texto, QStringLiteral("2"));
    EXPECT_EQ(roteiro.Caixas().first().titulo, QStringLiteral("04.11.36.05"));
}
