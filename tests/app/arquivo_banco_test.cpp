// Start-up on a database file that is not the suite's, and the end of the
// program while windows, the connection and an export are open.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "core/arquivo_exportacao.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "support/bloqueio_externo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;

namespace {

class ArquivoBanco : public teste::DemoAberto {
protected:
    // The start's waits (3 s; 5 s for the look for an earlier version, 1 s for
    // the open's other looks) made short while the result lives: what is
    // checked is what follows them.
    static auto esperasCurtas()
    {
        const int noInicio = std::exchange(EsperaBancoNoInicio(), 1);
        const int naAbertura = std::exchange(ado::EsperaBloqueioNaAbertura(), 0);
        const int naConversao = std::exchange(ado::EsperaBloqueioNaConversao(), 0);
        return qScopeGuard([=] {
            EsperaBancoNoInicio() = noInicio;
            ado::EsperaBloqueioNaAbertura() = naAbertura;
            ado::EsperaBloqueioNaConversao() = naConversao;
        });
    }
    void grava(const QByteArray& bytes)
    {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

QByteArray bytesAleatorios(int n)
{
    QByteArray b(n, 0);
    QRandomGenerator gerador(13);
    for (char& c : b)
        c = char(gerador.generate());
    return b;
}

} // namespace

TEST_F(ArquivoBanco, FileThatIsNotTheSuitesDatabaseGivesOneMessageAndTheEnd)
{
    // An SQLite file without the suite's tables.
    QByteArray semTabelas;
    {
        auto c = std::make_unique<ado::Conexao>();
        c->Open(QStringLiteral("Provider=SQLite;Data Source=") + banco);
        c->Execute(QStringLiteral("DROP TABLE GLB_FRMS"));
        c->Close();
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        semTabelas = f.readAll();
    }
    // The demo database cut to half its size: SQLite calls it malformed.
    QByteArray cortado;
    {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        cortado = f.readAll();
        cortado.truncate(cortado.size() / 2);
    }
    const struct {
        const char* caso;
        QByteArray bytes;
        const char* problema;
    } casos[] = {
        {"random bytes", bytesAleatorios(8192), "\" não é um banco de dados SQLite."},
        {"cut to half", cortado, "\" está danificado."},
        {"empty file", QByteArray(), "\" está vazio: não tem as tabelas do sistema."},
        {"no suite tables", semTabelas, "\" não tem as tabelas do sistema (tabela GLB_FRMS não encontrada)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ReiniciaEstadoCore();
        dialogos.Limpa();
        grava(c.bytes);
        MDI_MENU janelaCaso;
        int fim = -1;
        try {
            janelaCaso.Carrega(QString());
        } catch (const ProgramaEncerrado& p) {
            fim = p.codigo;
        }
        EXPECT_NE(fim, -1) << "the program must end";
        EXPECT_NE(fim, 0);
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        const QString texto = dialogos.Caixas().first().texto;
        EXPECT_TRUE(texto.contains(QFileInfo(banco).absoluteFilePath() + QString::fromUtf8(c.problema))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("VOPA2.INI"))) << texto.toStdString();
        EXPECT_EQ(dialogos.Caixas().first().icone, Icone::Critico);
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateClosed);
    }
}

// Abortar in the error dialog with the main window, the three forms, the
// connection and an unfinished export open: the process ends with its code,
// not with a crash, and leaves no work file behind.
TEST_F(ArquivoBanco, AbortarEndsCleanlyWhateverIsOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString pasta = QDir(pastas.programa()).filePath(QStringLiteral("saida"));
    QDir().mkpath(pasta);
    EXPECT_EXIT(
        {
            RegistraFormularioFiscal();
            RegistraFormularioConfiguracao();
            RegistraFormularioContabil();
            janela->Carrega(QString());
            janela->show();
            for (const char* f : {"GLB_GERA_ARQ", "CTB_CONF", "CTB_EXP_LANCTO_CONT"})
                janela->mostraFormulario(QString::fromLatin1(f));
            EstadoDoCore().ConexaoBanco->BeginTrans();
            static ArquivoExportacao arquivo;
            arquivo.Abre(QDir(pasta).filePath(QStringLiteral("D01.txt")));
            arquivo.Escreve(QByteArray("|0000|"));
            DefineEncerramento({});
            dialogos.RespondeModal(QStringLiteral("GLB_ERR_SIST"), QStringLiteral("ABORTAR"));
            TrataErro(Erro(75, QStringLiteral("Kadrel"), QStringLiteral("falha")), -1, -1, 0, nullptr, 0, QString());
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// Lets the other program go when the first box shows, then answers as queued.
class DialogosQueLiberam : public DialogosRoteirizados {
public:
    explicit DialogosQueLiberam(teste::BloqueioExterno& outro) : outro_(outro) {}

protected:
    int mostraMensagem(const CaixaMensagem& caixa) override
    {
        outro_.Libera();
        return DialogosRoteirizados::mostraMensagem(caixa);
    }

private:
    teste::BloqueioExterno& outro_;
};

} // namespace

// Another program holds the database (BEGIN EXCLUSIVE in the sqlite3 shell)
// when the program starts: after a short wait one message names the file and
// says it is in use, with Repetir and Cancelar; Cancelar ends the program,
// Repetir once the other program let it go starts it.
TEST_F(ArquivoBanco, DatabaseInUseAtStartAsksRepetirOrCancelar)
{
    auto outro = teste::BloqueioExterno::SQLite(banco);
    if (!outro->disponivel())
        GTEST_SKIP() << outro->motivo().toStdString();
    outro->LiberaApos(30);   // a wait without end would hold the test for ever
    const auto voltaEsperas = esperasCurtas();
    dialogos.Responde(respostas::Cancelar);
    QElapsedTimer tempo;
    tempo.start();
    int fim = -1;
    try {
        janela->Carrega(QString());
    } catch (const ProgramaEncerrado& p) {
        fim = p.codigo;
    }
    // The wait's own length: its time-out, not the 30 s the other program holds the file.
    EXPECT_LT(tempo.elapsed(), 15000);
    EXPECT_GT(fim, 0) << "the program must end";
    ASSERT_EQ(dialogos.Caixas().size(), 1) << dialogos.Textos().join(u'|').toStdString();
    const CaixaMensagem caixa = dialogos.Caixas().first();
    EXPECT_EQ(caixa.botoes, Botoes::RepetirCancelar);
    EXPECT_EQ(caixa.icone, Icone::Exclamacao);
    EXPECT_EQ(caixa.texto, QStringLiteral("O banco de dados \"") + QFileInfo(banco).absoluteFilePath()
                  + QStringLiteral("\" está em uso por outro programa. Aguarde o outro programa liberá-lo e clique "
                                   "em Repetir, ou clique em Cancelar para fechar o sistema."));
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateClosed);

    ReiniciaEstadoCore();
    DialogosQueLiberam liberam(*outro);
    liberam.Responde(respostas::Repetir);
    MDI_MENU outraJanela;
    ASSERT_TRUE(outraJanela.Carrega(QString()));
    EXPECT_EQ(liberam.Caixas().size(), 1);
    EXPECT_TRUE(liberam.FormsMostrados().isEmpty());
    EXPECT_EQ(EstadoDoCore().VersaoBase, QStringLiteral("3605"));
}

namespace {

// An earlier version's file in place of the demo database: its date columns under the old collation.
void poeVersaoAnterior(const QString& banco)
{
    QFile::remove(banco);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_TESTS_DIR "/app/demo_versao_anterior.db"), banco));
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// An earlier version's file that another program holds at the start, either
// whole (BEGIN EXCLUSIVE: the look for the old collation cannot read) or for
// its writes (BEGIN IMMEDIATE: the conversion cannot write): the "em uso"
// message with Repetir, and Repetir once the other program let it go opens
// and converts the file before the start goes on.
TEST_F(ArquivoBanco, AnEarlierVersionsFileHeldAtStartIsConvertedOnRepetir)
{
    for (const bool soEscrita : {false, true}) {
        SCOPED_TRACE(soEscrita ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        ReiniciaEstadoCore();
        poeVersaoAnterior(banco);
        auto outro = teste::BloqueioExterno::SQLite(banco, soEscrita);
        if (!outro->disponivel())
            GTEST_SKIP() << outro->motivo().toStdString();
        outro->LiberaApos(30);
        const auto voltaEsperas = esperasCurtas();
        DialogosQueLiberam liberam(*outro);
        liberam.Responde(respostas::Repetir);
        MDI_MENU outraJanela;
        ASSERT_TRUE(outraJanela.Carrega(QString()));
        ASSERT_EQ(liberam.Caixas().size(), 1) << liberam.Textos().join(u'|').toStdString();
        EXPECT_EQ(liberam.Caixas().first().botoes, Botoes::RepetirCancelar);
        EXPECT_TRUE(liberam.Caixas().first().texto.contains(QStringLiteral("está em uso por outro programa")));
        EXPECT_TRUE(QFileInfo::exists(banco + QStringLiteral(".antes-da-conversao")));
        EXPECT_EQ(consulta(
                      QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%DATA!_HORA%' ESCAPE '!'"))
                      .toInt(),
                  0);
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM PDV_VD WHERE DT_VD LIKE '%T%'")).toInt(), 0);
        EXPECT_FALSE(consulta(QStringLiteral("SELECT MAX(DT_VD) FROM PDV_VD")).isNull());
        EstadoDoCore().ConexaoBanco->Close();
        QFile::remove(banco + QStringLiteral(".antes-da-conversao"));
    }
}

// The look for an earlier version waits for another program's lock as long
// as it always has: a file held for two seconds is converted at the start,
// with no message.
TEST_F(ArquivoBanco, AnEarlierVersionsFileHeldTwoSecondsIsConvertedAtStart)
{
    poeVersaoAnterior(banco);
    auto outro = teste::BloqueioExterno::SQLite(banco);
    if (!outro->disponivel())
        GTEST_SKIP() << outro->motivo().toStdString();
    outro->LiberaApos(2);
    ASSERT_TRUE(janela->Carrega(QString()));
    EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(banco + QStringLiteral(".antes-da-conversao")));
    EXPECT_EQ(
        consulta(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%DATA!_HORA%' ESCAPE '!'")).toInt(),
        0);
}
