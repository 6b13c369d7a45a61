#include "core/arquivo_exportacao.h"
#include "core/arrumacao_exportacao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "shell/erro_sistema.h"
#include "support/bloqueio_externo.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <atomic>
#include <utility>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace {
// A file system whose renames take no flags (no exchange of names, no rename
// that never replaces) and that has no hard links, as FAT: set for a case.
std::atomic<bool> semTroca{false};
std::atomic<bool> semLigacoes{false};
// A file system that refuses flock (NFS without its lock daemon).
std::atomic<bool> semFlock{false};
// Every lock of the run's files held elsewhere (its journal's apart): flock answers that it would wait.
std::atomic<bool> flockOcupado{false};
// The same for the run's journal alone.
std::atomic<bool> diarioOcupado{false};

// Whether the descriptor is of a file in the program's journals' folder (made without a name or not).
bool noDiario(int fd)
{
    char alvo[4096];
    const QByteArray proprio = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proprio.constData(), alvo, sizeof alvo);
    const QByteArray pasta = qgetenv("KADREL_HOME") + "/exportacoes-em-curso/";
    return n > 0 && QByteArray(alvo, n).startsWith(pasta);
}
// A plain rename refused with this errno (0: none), as a folder made
// read-only or a device gone refuses it.
std::atomic<int> renomeiaRecusado{0};
// Another program at the instant a name is about to move: called once, first
// thing of the exchange of names asked for, or of a plain rename from the
// final name (the older file put aside).
std::function<void()> naTroca;
// The next exchange of names refused with this errno (0: none); every rename with flags refused with this one.
std::atomic<int> proximaTrocaRecusada{0};
std::atomic<int> renomeiosComOpcoesRecusados{0};
// The removal of a run's file beside the final one (its work name, the older file's) refused with this errno.
std::atomic<int> remocaoRecusada{0};
std::function<void()> noRenomeioDoFinal;
const char* finalObservado = nullptr;
} // namespace

namespace kadrel::teste {
extern std::atomic<bool> semArquivoSemNome; // arquivo_sem_nome_fixture.cpp
} // namespace kadrel::teste
using kadrel::teste::semArquivoSemNome;

extern "C" int flock(int fd, int operacao) noexcept
{
    if (semFlock) {
        errno = ENOLCK;
        return -1;
    }
    if ((flockOcupado || diarioOcupado) && (noDiario(fd) ? diarioOcupado : flockOcupado)) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return int(syscall(SYS_flock, fd, operacao));
}

extern "C" int renameat2(int pastaDe, const char* de, int pastaPara, const char* para, unsigned int opcoes) noexcept
{
    // Set by the other program's step: from the next rename on.
    const int recusado = renomeiosComOpcoesRecusados;
    if (opcoes == RENAME_EXCHANGE) {
        if (const int numero = proximaTrocaRecusada.exchange(0)) {
            errno = numero;
            return -1;
        }
        if (naTroca)
            std::exchange(naTroca, {})();
    }
    if (recusado && opcoes != 0) {
        errno = recusado;
        return -1;
    }
    if (semTroca && opcoes != 0) {
        errno = EINVAL;
        return -1;
    }
    return int(syscall(SYS_renameat2, pastaDe, de, pastaPara, para, opcoes));
}

extern "C" int rename(const char* de, const char* para) noexcept
{
    const int numero = renomeiaRecusado;
    if (noRenomeioDoFinal && finalObservado && std::strcmp(de, finalObservado) == 0)
        std::exchange(noRenomeioDoFinal, {})();
    if (numero) {
        errno = numero;
        return -1;
    }
    return int(syscall(SYS_renameat2, AT_FDCWD, de, AT_FDCWD, para, 0));
}

extern "C" int unlink(const char* caminho) noexcept
{
    const std::string_view nome(caminho);
    if (remocaoRecusada && (nome.ends_with(".parcial") || nome.ends_with(".ant"))) {
        errno = remocaoRecusada;
        return -1;
    }
    return int(syscall(SYS_unlinkat, AT_FDCWD, caminho, 0));
}

extern "C" int link(const char* de, const char* para) noexcept
{
    if (semLigacoes) {
        errno = EPERM;
        return -1;
    }
    return int(syscall(SYS_linkat, AT_FDCWD, de, AT_FDCWD, para, 0));
}

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::NumeroDoErro;

namespace {
QByteArray Le(const QString& caminho) { return teste::PastasTemporarias::LeOuAusente(caminho); }

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ArquivoExportacaoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        caminho = pasta.filePath(QStringLiteral("sub/Mov.txt"));
    }
    QStringList Arquivos() const { return QDir(pasta.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden); }
    // "antigo" under the name, its replacement agreed ("Sim"), and a run writing "novo".
    void AbreSobreOAntigo(ArquivoExportacao& a)
    {
        Grava(caminho, "antigo");
        roteiro.Responde(respostas::Sim);
        ASSERT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
    }
    // The final name watched by the other program's step (noRenomeioDoFinal), its folder made; every
    // injected fault put back when the test ends.
    void ObservaOFinal()
    {
        QDir().mkpath(pasta.filePath(u"sub"_s));
        observado = QFile::encodeName(caminho);
        finalObservado = observado.constData();
    }
    void TearDown() override
    {
        semTroca = false;
        naTroca = {};
        noRenomeioDoFinal = {};
        finalObservado = nullptr;
        proximaTrocaRecusada = 0;
        renomeiosComOpcoesRecusados = 0;
        renomeiaRecusado = 0;
    }
    // The journals in the program folder: none once every run has ended.
    static QStringList Diarios()
    {
        return QDir(QDir(qEnvironmentVariable("KADREL_HOME")).filePath(QStringLiteral("exportacoes-em-curso")))
            .entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    teste::PastasTemporarias programa;
    QTemporaryDir pasta;
    QString caminho;
    QByteArray observado;
    DialogosRoteirizados roteiro;
};
} // namespace

TEST_F(ArquivoExportacaoTeste, OnlyConcluiGivesTheFinalNameAndWritesWindows1252)
{
    ArquivoExportacao a;
    a.Abre(caminho);
    a.Escreve(QStringLiteral("AÇÃO\r\n"));
    a.Escreve(QByteArray("x"));
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_TRUE(a.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("A\xC7\xC3O\r\nx"));
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

TEST_F(ArquivoExportacaoTeste, AFailedRunKeepsTheOldFileAndLeavesNoWorkFile)
{
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    Grava(caminho, "antigo");
    {
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo pela metade"));
    }
    EXPECT_EQ(Le(caminho), QByteArray("antigo"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

// Two runs at once each write a work file of their own; the one that ends
// last finds the name taken by the other's file and asks before replacing it.
TEST_F(ArquivoExportacaoTeste, TwoRunsAtOnceHaveWorkFilesOfTheirOwn)
{
    ArquivoExportacao a, b;
    a.Abre(caminho);
    b.Abre(caminho);
    a.Escreve(QByteArray("a"));
    b.Escreve(QByteArray("b"));
    EXPECT_TRUE(a.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("a"));
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    roteiro.Responde(respostas::Sim);
    EXPECT_TRUE(b.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("b"));
    EXPECT_EQ(roteiro.Textos(), QStringList{QStringLiteral("O arquivo ") + caminho
                                            + QStringLiteral(" já existe. Deseja substituí-lo?")});
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

// The file the user agreed to replace when the run began is replaced at its
// end without a second question.
TEST_F(ArquivoExportacaoTeste, TheFileAskedAboutIsReplacedWithoutAskingAgain)
{
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    ArquivoExportacao a;
    AbreSobreOAntigo(a);
    EXPECT_TRUE(a.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("novo"));
    EXPECT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

// A step that must hold for the file to stand (the lock's commit) runs once the
// file has its name; when it fails the name goes back to what it was.
TEST_F(ArquivoExportacaoTeste, AFailedConfirmationPutsTheNameBack)
{
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    for (const bool anterior : {true, false}) {
        SCOPED_TRACE(anterior);
        if (anterior)
            Grava(caminho, "antigo");
        else
            QFile::remove(caminho);
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        QByteArray visto;
        EXPECT_THROW(static_cast<void>(a.Conclui([&] {
                         visto = Le(caminho);
                         throw Erro(erros::BancoDados, QStringLiteral("Erro banco de dados"), QStringLiteral("commit"));
                     })),
                     Erro);
        EXPECT_EQ(visto, QByteArray("novo"));
        EXPECT_EQ(Le(caminho), anterior ? QByteArray("antigo") : QByteArray("<ausente>"));
        EXPECT_EQ(Arquivos(), anterior ? QStringList{QStringLiteral("Mov.txt")} : QStringList());
    }
    // A confirmation that holds leaves the new file alone under the name.
    Grava(caminho, "antigo");
    ArquivoExportacao a;
    a.Abre(caminho);
    a.Escreve(QByteArray("novo"));
    bool confirmado = false;
    EXPECT_TRUE(a.Conclui([&] { confirmado = true; }));
    EXPECT_TRUE(confirmado);
    EXPECT_EQ(Le(caminho), QByteArray("novo"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

namespace {
// The other copy of the program, in a process of its own: the test program
// run again for the test below, which names the file in this variable.
const char* const VariavelOutraCopia = "KADREL_TESTE_OUTRA_COPIA";
} // namespace

TEST(ArquivoExportacaoOutraCopia, ExportaPorInteiro)
{
    const QString caminho = qEnvironmentVariable(VariavelOutraCopia);
    if (caminho.isEmpty())
        GTEST_SKIP() << "run by TwoProcessesRacingForOneName";
    DialogosRoteirizados roteiro;
    ASSERT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
    ArquivoExportacao b;
    b.Abre(caminho);
    b.Escreve(QByteArray("da outra copia"));
    ASSERT_TRUE(b.Conclui());
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
}

// Two copies of the program start an export to one name; the other copy ends
// first. This one's end finds the name taken and asks then: "Não" keeps the
// other's file and leaves nothing of this run; "Sim" replaces it.
TEST_F(ArquivoExportacaoTeste, TwoProcessesRacingForOneName)
{
    for (const int resposta : {respostas::Nao, respostas::Sim}) {
        SCOPED_TRACE(resposta);
        QFile::remove(caminho);
        roteiro.Limpa();
        ASSERT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("desta copia"));

        QProcess outra;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(VariavelOutraCopia), caminho);
        outra.setProcessEnvironment(ambiente);
        outra.setProcessChannelMode(QProcess::MergedChannels);
        outra.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ArquivoExportacaoOutraCopia.ExportaPorInteiro")});
        ASSERT_TRUE(outra.waitForFinished(60000));
        ASSERT_EQ(outra.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(outra.exitCode(), 0) << outra.readAll().toStdString();
        ASSERT_EQ(Le(caminho), QByteArray("da outra copia"));

        EXPECT_TRUE(roteiro.Caixas().isEmpty());
        roteiro.Responde(resposta);
        EXPECT_EQ(a.Conclui(), resposta == respostas::Sim);
        ASSERT_EQ(roteiro.Caixas().size(), 1);
        EXPECT_EQ(roteiro.Caixas().first().texto,
                  QStringLiteral("O arquivo ") + caminho + QStringLiteral(" já existe. Deseja substituí-lo?"));
        EXPECT_EQ(Le(caminho), resposta == respostas::Sim ? QByteArray("desta copia") : QByteArray("da outra copia"));
        EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
    }
}

TEST_F(ArquivoExportacaoTeste, AFolderThatCannotBeMadeIsError75)
{
    Grava(pasta.filePath(QStringLiteral("arquivo")), "x");
    ArquivoExportacao a;
    EXPECT_EQ(NumeroDoErro([&] { a.Abre(pasta.filePath(QStringLiteral("arquivo/Mov.txt"))); }), 75);
    EXPECT_FALSE(a.Aberto());
}

// What stands in the way of the file, named in the error: a file where a
// folder should be, a folder that cannot be made, the folder removed during
// the run, a folder under the file's own name (not asked about, not replaced).
TEST_F(ArquivoExportacaoTeste, EachPathFaultNamesItsPath)
{
    const QString arquivo = pasta.filePath(QStringLiteral("arquivo"));
    Grava(arquivo, "x");
    const QString longa = pasta.filePath(QString(300, u'p'));
    const QString pastaFinal = pasta.filePath(QStringLiteral("pasta.txt"));
    QDir().mkpath(pastaFinal);
    // 238 bytes ("é" is two), and a path of 4,078 bytes in folders of 200.
    const QString nomeLongo = pasta.filePath(QString(116, u'é') + u"xx.txt"_s);
    QString caminhoLongo = pasta.path();
    while (QFile::encodeName(caminhoLongo).size() + 201 < 4078)
        caminhoLongo += u'/' + QString(200, u'p');
    caminhoLongo += u'/' + QString(4078 - QFile::encodeName(caminhoLongo).size() - 1, u'm');
    // 4,060 characters, made of folders of 200.
    QString programaLongo = pasta.path();
    while (programaLongo.size() + 201 < 4060)
        programaLongo += u'/' + QString(200, u'k');
    programaLongo += u'/' + QString(4060 - programaLongo.size() - 1, u'k');
    const struct {
        const char* nome;
        std::function<void(ArquivoExportacao&)> passos;
        Causa causa;
        QStringList nomeados;
    } casos[] = {
        {"file on the path",
         [&](ArquivoExportacao& a) { a.Abre(arquivo + QStringLiteral("/sub/Mov.txt")); },
         Causa::NaoEPasta,
         {arquivo}},
        {"folder not made",
         [&](ArquivoExportacao& a) { a.Abre(longa + QStringLiteral("/Mov.txt")); },
         Causa::PastaNaoCriada,
         {longa}},
        // The run's own names add 18 bytes at most: the name's limit, and the path's.
        {"a name its work name takes past 255 bytes",
         [&](ArquivoExportacao& a) { a.Abre(nomeLongo); },
         Causa::NomeLongo,
         {nomeLongo, u"237"_s}},
        {"a path its work file takes past 4,095 bytes",
         [&](ArquivoExportacao& a) { a.Abre(caminhoLongo); },
         Causa::CaminhoLongo,
         {caminhoLongo, u"4.077"_s}},
        {"a program folder of 4,060 characters",
         [&](ArquivoExportacao& a) {
             const QByteArray proprio = qgetenv("KADREL_HOME");
             qputenv("KADREL_HOME", QFile::encodeName(programaLongo));
             const auto volta = qScopeGuard([&] { qputenv("KADREL_HOME", proprio); });
             a.Abre(caminho);
         },
         Causa::CaminhoLongo,
         {programaLongo + u"/exportacoes-em-curso"_s, u"4.031"_s, NomeDiario}},
        {"folder removed",
         [&](ArquivoExportacao& a) {
             a.Abre(caminho);
             a.Escreve(QByteArray("linha\r\n"));
             ASSERT_TRUE(QDir(pasta.filePath(QStringLiteral("sub"))).removeRecursively());
             (void)a.Conclui();
         },
         Causa::PastaRemovida,
         {pasta.filePath(QStringLiteral("sub"))}},
        {"folder at the name", [&](ArquivoExportacao& a) { a.Abre(pastaFinal); }, Causa::CaminhoEPasta, {pastaFinal}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ArquivoExportacao a;
        std::optional<Erro> erro;
        try {
            c.passos(a);
        } catch (const Erro& e) {
            erro = e;
        }
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->numero(), 75);
        EXPECT_EQ(erro->causa(), c.causa) << erro->what();
        EXPECT_EQ(erro->nomes(), c.nomeados);
        EXPECT_TRUE(GLB_ERR_SIST::Explicacao(*erro).contains(c.nomeados.first()));
        if (c.nomeados.size() > 1) {
            EXPECT_TRUE(GLB_ERR_SIST::Explicacao(*erro).contains(u"o limite é de "_s + c.nomeados[1] + u" bytes"_s));
        }
        EXPECT_TRUE(erro->descricao().startsWith(QStringLiteral("Path/File access error")));
        EXPECT_FALSE(a.Aberto());
    }
    // A byte shorter, each is written.
    for (const QString& dentro : {pasta.filePath(QString(116, u'é') + u"x.txt"_s), caminhoLongo.chopped(1)}) {
        ArquivoExportacao a;
        a.Abre(dentro);
        a.Escreve(QByteArray("x"));
        EXPECT_TRUE(a.Conclui());
        EXPECT_EQ(Le(dentro), QByteArray("x"));
    }
    // A folder under the final name is no file to ask about, and stays a folder.
    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(pastaFinal));
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_TRUE(QFileInfo(pastaFinal).isDir());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).contains(QStringLiteral("arquivo")));
}

TEST_F(ArquivoExportacaoTeste, AsksBeforeReplacingAnExistingFile)
{
    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    Grava(caminho, "antigo");
    roteiro.Responde(respostas::Nao);
    EXPECT_FALSE(ArquivoExportacao::PodeSubstituir(caminho));
    roteiro.Responde(respostas::Sim);
    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
    ASSERT_EQ(roteiro.Caixas().size(), 2);
    const CaixaMensagem& caixa = roteiro.Caixas().first();
    EXPECT_EQ(caixa.texto, QStringLiteral("O arquivo ") + caminho + QStringLiteral(" já existe. Deseja substituí-lo?"));
    EXPECT_EQ(caixa.botoes, Botoes::SimNao);
    EXPECT_EQ(caixa.botaoPadrao, 2);
    EXPECT_TRUE(caixa.titulo.startsWith(QStringLiteral("Pergunta ")));
}

// A full disk and a read-only folder, for real: error 75 whose headline in
// the error dialog says so (the English detail stays under Detalhes), and no
// file is left under the final name.
TEST_F(ArquivoExportacaoTeste, FullDiskAndReadOnlyFolderNameTheCause)
{
    teste::SistemaArquivosPequeno pequeno(64);
    if (!pequeno.disponivel())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const QString final = QDir(pequeno.pasta()).filePath(QStringLiteral("D01.txt"));
    const auto falha = [&](const std::function<void(ArquivoExportacao&)>& f) -> std::optional<Erro> {
        ArquivoExportacao arquivo;
        try {
            f(arquivo);
        } catch (const Erro& e) {
            return e;
        }
        return std::nullopt;
    };
    const auto cheio = falha([&](ArquivoExportacao& a) {
        a.Abre(final);
        for (int i = 0; i < 50; ++i)
            a.Escreve(QByteArray(4096, 'x'));
        (void)a.Conclui();   // the full disk throws before it can answer
    });
    ASSERT_TRUE(cheio);
    EXPECT_EQ(cheio->numero(), 75);
    EXPECT_EQ(cheio->causa(), Causa::DiscoCheio) << cheio->what();
    // The folder and the system's reason, in the headline and under Detalhes.
    const QString semEspaco = QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_EQ(cheio->nomes(), (QStringList{pequeno.pasta(), semEspaco}));
    EXPECT_TRUE(GLB_ERR_SIST::Explicacao(*cheio).startsWith(u"Disco cheio: não há espaço para gravar na pasta "_s
                                                            + pequeno.pasta() + u" ("_s + semEspaco + u")."_s))
        << GLB_ERR_SIST::Explicacao(*cheio).toStdString();
    EXPECT_TRUE(cheio->descricao().endsWith(u" ("_s + semEspaco + u')')) << cheio->what();
    EXPECT_TRUE(QDir(pequeno.pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_TRUE(pequeno.SomenteLeitura());
    const auto somenteLeitura = falha([&](ArquivoExportacao& a) { a.Abre(final); });
    ASSERT_TRUE(somenteLeitura);
    EXPECT_EQ(somenteLeitura->numero(), 75);
    EXPECT_EQ(somenteLeitura->causa(), Causa::PastaSomenteLeitura) << somenteLeitura->what();
    EXPECT_TRUE(GLB_ERR_SIST::Explicacao(*somenteLeitura).startsWith(QStringLiteral("Pasta somente leitura")));
    EXPECT_FALSE(QFileInfo::exists(final));
}

// The program's journals' folder full (from the start, or in the middle of
// a journal's line, written in part), then read-only: the export is refused
// before anything is made, with a message that names that folder and the
// system's own reason, and says another export folder does not help.
TEST_F(ArquivoExportacaoTeste, AJournalFolderFullOrReadOnlyIsNamedWithTheReason)
{
    teste::SistemaArquivosPequeno pequeno(64);
    if (!pequeno.disponivel())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    QDir(diarios).removeRecursively();
    ASSERT_TRUE(QFile::link(pequeno.pasta(), diarios));
    const auto volta = qScopeGuard([&] { QFile::remove(diarios); });
    const int enche = ::open(QFile::encodeName(QDir(pequeno.pasta()).filePath(u"cheio.bin"_s)).constData(),
                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(enche, 0);
    const auto ateCheio = [&] {
        const QByteArray bloco(1024, 'x');
        while (::write(enche, bloco.constData(), size_t(bloco.size())) > 0) {
        }
    };
    const auto falha = [&](const QString& final) -> std::optional<Erro> {
        ArquivoExportacao arquivo;
        try {
            arquivo.Abre(final);
        } catch (const Erro& e) {
            return e;
        }
        return std::nullopt;
    };
    const QString semEspaco = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString mensagemCheio = u"Disco cheio: não há espaço para gravar na pasta "_s + diarios
        + u", onde o programa anota as exportações em curso ("_s + semEspaco
        + u").\r\nLibere espaço no disco e tente novamente."_s;
    // One page left: a journal's first lines (a long path, each letter three bytes encoded twice) fit in it,
    // the next one does not.
    ateCheio();
    struct stat st {};
    ASSERT_EQ(::fstat(enche, &st), 0);
    ASSERT_EQ(::ftruncate(enche, (st.st_size / 4096 - 1) * 4096), 0);
    const QString longo = QString(120, u'é');
    const QString fundo = pasta.filePath(longo + u'/' + longo + u'/' + longo);
    const auto noMeio = falha(QDir(fundo).filePath(u"Mov.txt"_s));
    ASSERT_TRUE(noMeio);
    EXPECT_EQ(noMeio->causa(), Causa::DiscoCheio) << noMeio->what();
    EXPECT_EQ(noMeio->nomes(), (QStringList{diarios, semEspaco, NomeDiario}));
    EXPECT_EQ(MotivoDoErro(*noMeio), mensagemCheio);
    EXPECT_EQ(QDir(fundo).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(pequeno.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{u"cheio.bin"_s});

    ateCheio();
    const auto cheio = falha(caminho);
    ASSERT_TRUE(cheio);
    EXPECT_EQ(cheio->causa(), Causa::DiscoCheio) << cheio->what();
    EXPECT_EQ(cheio->nomes(), (QStringList{diarios, semEspaco, NomeDiario}));
    EXPECT_EQ(MotivoDoErro(*cheio), mensagemCheio);
    EXPECT_EQ(Arquivos(), QStringList());

    ::close(enche);
    ASSERT_TRUE(pequeno.SomenteLeitura());
    const auto somenteLeitura = falha(caminho);
    ASSERT_TRUE(somenteLeitura);
    const QString motivo = QString::fromLocal8Bit(std::strerror(EROFS));
    EXPECT_EQ(somenteLeitura->causa(), Causa::PastaSomenteLeitura) << somenteLeitura->what();
    EXPECT_EQ(somenteLeitura->nomes(), (QStringList{diarios, motivo, NomeDiario}));
    EXPECT_EQ(MotivoDoErro(*somenteLeitura),
              u"Pasta somente leitura: não é permitido gravar na pasta "_s + diarios
                  + u", onde o programa anota as exportações em curso ("_s + motivo
                  + u").\r\nVerifique a permissão de gravação dessa pasta: escolher outra pasta para o arquivo não "
                    u"resolve."_s);
    EXPECT_EQ(Arquivos(), QStringList());
}

// An export folder the user may not write, where an older read-only file
// stands: the folder refuses, so the message names the folder, as it does
// without that file; the same file is replaced once the folder may be written.
// Root writes anywhere: the runs are made as an ordinary user.
TEST_F(ArquivoExportacaoTeste, AFolderThatMayNotBeWrittenIsNamedOverAReadOnlyFile)
{
    const QString sub = pasta.filePath(u"sub"_s);
    QDir().mkpath(sub);
    Grava(caminho, "antigo");
    ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), 0444), 0);
    const bool root = ::geteuid() == 0;
    constexpr uid_t Ninguem = 65534;
    // The ordinary user goes through the test's folders and writes its journals.
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    QDir().mkpath(diarios);
    for (const QString& dentro : {diarios, sub})
        for (QString p = QFileInfo(dentro).absolutePath(); p.startsWith(QDir::tempPath() + u'/');
             p = QFileInfo(p).absolutePath())
            ::chmod(QFile::encodeName(p).constData(), 0755);
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(diarios).constData(), Ninguem, Ninguem), 0);
    }
    const auto comoUsuario = [&](const std::function<void()>& f) {
        if (root) {
            ASSERT_EQ(::setresuid(Ninguem, Ninguem, 0), 0);
        }
        const auto volta = qScopeGuard([&] {
            if (root)
                (void)::setresuid(0, 0, 0);
        });
        f();
    };
    const auto voltaPasta = qScopeGuard([&] {
        ::chmod(QFile::encodeName(sub).constData(), 0755);
        if (root)
            (void)::chown(QFile::encodeName(diarios).constData(), 0, 0);
    });

    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0555), 0);
    std::optional<Erro> erro;
    comoUsuario([&] {
        if (::access(QFile::encodeName(sub).constData(), W_OK) == 0)
            return; // a user who writes anyway
        ArquivoExportacao a;
        try {
            a.Abre(caminho);
        } catch (const Erro& e) {
            erro = e;
        }
    });
    if (!root && !erro)
        GTEST_SKIP() << "this user writes a read-only folder";
    ASSERT_TRUE(erro);
    const QString motivo = QString::fromLocal8Bit(std::strerror(EACCES));
    EXPECT_EQ(erro->causa(), Causa::PastaSomenteLeitura) << erro->what();
    EXPECT_EQ(erro->nomes(), (QStringList{sub, motivo}));
    EXPECT_EQ(MotivoDoErro(*erro),
              u"Pasta somente leitura: não é permitido gravar na pasta "_s + sub + u" ("_s + motivo
                  + u").\r\nVerifique a permissão de gravação da pasta ou escolha outra."_s);
    EXPECT_EQ(Le(caminho), QByteArray("antigo"));
    EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});

    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0777), 0);
    comoUsuario([&] {
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        EXPECT_TRUE(a.Conclui());
    });
    EXPECT_EQ(Le(caminho), QByteArray("novo"));
    EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
    EXPECT_TRUE(Diarios().isEmpty());
}

// The confirmation fails and the older file cannot go back under its name
// (the rename refused): it stays where it was put aside, the error says where,
// and only the new file goes. With and without the exchange of names.
TEST_F(ArquivoExportacaoTeste, AnOlderFileThatCannotGoBackIsKeptAndNamed)
{
    QDir().mkpath(pasta.filePath(u"sub"_s));
    const auto volta = qScopeGuard([] {
        semTroca = false;
        renomeiaRecusado = 0;
    });
    for (const bool troca : {true, false}) {
        SCOPED_TRACE(troca);
        semTroca = !troca;
        Grava(caminho, "antigo");
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        std::optional<Erro> erro;
        try {
            (void)a.Conclui([&] {
                renomeiaRecusado = EACCES;
                throw Erro(erros::BancoDados, u"Erro banco de dados"_s, u"commit"_s);
            });
        } catch (const Erro& e) {
            erro = e;
        }
        renomeiaRecusado = 0;
        ASSERT_TRUE(erro);
        // The confirmation's own error, told where the older file is.
        EXPECT_EQ(erro->numero(), erros::BancoDados);
        EXPECT_EQ(erro->descricao(), u"commit"_s);
        EXPECT_EQ(Le(caminho), QByteArray("<ausente>"));
        const QStringList arquivos = Arquivos();
        ASSERT_EQ(arquivos.size(), 1) << arquivos.join(u", "_s).toStdString();
        const QString guardado = pasta.filePath(u"sub/"_s + arquivos[0]);
        EXPECT_EQ(Le(guardado), QByteArray("antigo"));
        const QString nota = u"O arquivo que já existia não pôde voltar ao nome "_s + caminho
            + u": ficou guardado como "_s + guardado + u".\r\nRenomeie-o para recuperá-lo."_s;
        EXPECT_EQ(erro->nota(), nota);
        EXPECT_EQ(GLB_ERR_SIST::Explicacao(*erro),
                  u"Erro gerado pelo banco de dados.\r\nClique no botão Detalhes para maiores informações.\r\n"_s
                      + nota);
        EXPECT_TRUE(Diarios().isEmpty());
        QFile::remove(guardado);
    }
}

// Where renames take no flags (FAT), the file under the final name is looked
// at before it is moved aside, and again once moved: a file another program
// put there in that instant is neither moved away nor removed, and the user is
// asked about it.
TEST_F(ArquivoExportacaoTeste, AFileSwappedInAsTheOlderOneMovesIsNeverRemoved)
{
    ObservaOFinal();
    const auto outroPrograma = [&] {
        QFile::remove(caminho);
        Grava(caminho, "da outra copia");
    };
    const struct {
        const char* nome;
        bool confirma, aoPorDeLado;
    } casos[] = {
        {"confirmed, after the look", true, false},
        {"confirmed, as it is put aside", true, true},
        {"no confirmation, after the look", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        semTroca = true;
        roteiro.Limpa();
        ArquivoExportacao a;
        AbreSobreOAntigo(a);
        (c.aoPorDeLado ? noRenomeioDoFinal : naTroca) = outroPrograma;
        roteiro.Responde(respostas::Nao);
        bool confirmado = false;
        EXPECT_FALSE(c.confirma ? a.Conclui([&] { confirmado = true; }) : a.Conclui());
        EXPECT_FALSE(naTroca || noRenomeioDoFinal); // the other program came
        naTroca = {};
        noRenomeioDoFinal = {};
        EXPECT_FALSE(confirmado);
        EXPECT_EQ(roteiro.Caixas().size(), 2);
        EXPECT_EQ(roteiro.Caixas().last().texto, u"O arquivo "_s + caminho + u" já existe. Deseja substituí-lo?"_s);
        EXPECT_EQ(Le(caminho), QByteArray("da outra copia"));
        EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
        EXPECT_TRUE(Diarios().isEmpty());
    }
}

// Another file put at the name just before the exchange of names, and the
// exchange back refused (a device that fails): the run fails, its own file
// leaves the name and the other file goes back under it; where that too is
// refused, the other file stays under the work name and the message says
// so. No question is asked about the run's own file, nothing of the other
// file's is removed. Where renames take no flags, the older file put aside
// when the look and the rename disagree, and its way back refused.
TEST_F(ArquivoExportacaoTeste, AFailedStepKeepsEveryFileAndSaysWhere)
{
    ObservaOFinal();
    const struct {
        const char* nome;
        bool confirma;
        bool semVolta;    // every rename refused once the other file is there
        bool fat = false; // no rename flags: the other file comes as the older one is put aside
    } casos[] = {
        {"exchange back refused, confirmed", true, false},
        {"exchange back refused", false, false},
        {"exchange back and every rename refused, confirmed", true, true},
        {"exchange back and every rename refused", false, true},
        {"no rename flags, the way back refused", true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        semTroca = c.fat;
        roteiro.Limpa();
        const QString aparte = pasta.filePath(u"aparte"_s);
        QFile::remove(aparte);
        ArquivoExportacao a;
        AbreSobreOAntigo(a);
        const auto outroPrograma = [&] {
            // The older file moved aside, another written at the name; then the device fails.
            QFile::rename(caminho, aparte);
            Grava(caminho, "da outra copia");
            proximaTrocaRecusada = EIO;
            if (c.semVolta) {
                renomeiosComOpcoesRecusados = EIO;
                renomeiaRecusado = EIO;
            }
        };
        (c.fat ? noRenomeioDoFinal : naTroca) = outroPrograma;
        bool confirmado = false;
        std::optional<Erro> erro;
        try {
            (void)(c.confirma ? a.Conclui([&] { confirmado = true; }) : a.Conclui());
        } catch (const Erro& e) {
            erro = e;
        }
        proximaTrocaRecusada = 0;
        renomeiosComOpcoesRecusados = 0;
        renomeiaRecusado = 0;
        EXPECT_FALSE(naTroca || noRenomeioDoFinal); // the other program came
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->numero(), 75);
        EXPECT_FALSE(confirmado);
        EXPECT_EQ(roteiro.Caixas().size(), 1); // only the question before the run
        EXPECT_EQ(Le(aparte), QByteArray("antigo"));
        QStringList outros = Arquivos();
        outros.removeAll(u"Mov.txt"_s);
        if (!c.semVolta) {
            EXPECT_EQ(Le(caminho), QByteArray("da outra copia"));
            EXPECT_EQ(outros, QStringList());
            EXPECT_EQ(erro->nota(), QString());
        } else {
            ASSERT_EQ(outros.size(), 1) << Arquivos().join(u' ').toStdString();
            const QString guardado = pasta.filePath(u"sub/"_s + outros.first());
            EXPECT_EQ(Le(guardado), QByteArray("da outra copia"));
            EXPECT_EQ(Le(caminho), QByteArray("<ausente>"));
            EXPECT_EQ(erro->nota(),
                      u"O arquivo que já existia não pôde voltar ao nome "_s + caminho + u": ficou guardado como "_s
                          + guardado + u".\r\nRenomeie-o para recuperá-lo."_s);
            EXPECT_TRUE(GLB_ERR_SIST::Explicacao(*erro).endsWith(erro->nota()));
            QFile::remove(guardado);
        }
        EXPECT_TRUE(Diarios().isEmpty());
        QFile::remove(caminho);
    }
}

// The older file's removal refused once the new file stands (and its
// confirmation held): the export stands, and the user is told where the older
// file stayed and why. With and without the exchange of names.
TEST_F(ArquivoExportacaoTeste, AnOlderFileThatCannotBeRemovedIsTold)
{
    QDir().mkpath(pasta.filePath(u"sub"_s));
    const auto volta = qScopeGuard([] {
        semTroca = false;
        remocaoRecusada = 0;
    });
    const struct {
        const char* nome;
        bool confirma, semTroca;
    } casos[] = {
        {"exchange, confirmed", true, false},
        {"exchange", false, false},
        {"no rename flags, confirmed", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        semTroca = c.semTroca;
        roteiro.Limpa();
        ArquivoExportacao a;
        AbreSobreOAntigo(a);
        remocaoRecusada = EACCES;
        EXPECT_TRUE(c.confirma ? a.Conclui([] {}) : a.Conclui());
        remocaoRecusada = 0;
        EXPECT_EQ(Le(caminho), QByteArray("novo"));
        QStringList outros = Arquivos();
        outros.removeAll(u"Mov.txt"_s);
        ASSERT_EQ(outros.size(), 1) << Arquivos().join(u' ').toStdString();
        const QString anterior = pasta.filePath(u"sub/"_s + outros.first());
        EXPECT_EQ(Le(anterior), QByteArray("antigo"));
        ASSERT_EQ(roteiro.Caixas().size(), 2);
        EXPECT_EQ(roteiro.Caixas().last().texto,
                  u"O arquivo "_s + caminho
                      + u" foi gravado, mas o arquivo que existia antes com esse nome não pôde ser removido ("_s
                      + QString::fromLocal8Bit(std::strerror(EACCES)) + u"). Ele ficou como:\n\n"_s + anterior
                      + u" (arquivo anterior)\n\nRemova-o se não precisar mais dele."_s);
        EXPECT_TRUE(Diarios().isEmpty());
        QFile::remove(anterior);
    }
}

// "Sim" to a file that took the name during the run, when that file is gone
// by the time of the answer: the new file takes the free name. When yet
// another file takes the name while the question is open, the answer was
// about another file: the user is asked again, and "Não" keeps it. With or
// without rename flags, with or without a confirmation to hold. The same for
// the question before the run (PodeSubstituir): the file there is moved aside
// while it is open, and another one written at the name.
TEST_F(ArquivoExportacaoTeste, TheNameChangingWhileAskedIsTakenOrAskedAboutAgain)
{
    const struct {
        const char* nome;
        bool semTroca, semLigacoes, confirma, outro;
        bool antes = false; // the question before the run opens
    } casos[] = {
        {"before the run: gone", false, false, true, false, true},
        {"before the run: another, exchange", false, false, true, true, true},
        {"before the run: another, no confirmation", false, false, false, true, true},
        {"before the run: another, no rename flags", true, false, true, true, true},
        {"gone, exchange", false, false, true, false},
        {"gone, no rename flags", true, false, true, false},
        {"gone, no rename flags nor links", true, true, true, false},
        {"gone, no confirmation", false, false, false, false},
        {"another, exchange", false, false, true, true},
        {"another, exchange, no confirmation", false, false, false, true},
        {"another, no rename flags", true, false, true, true},
        {"another, no rename flags, no confirmation", true, false, false, true},
    };
    const auto volta = qScopeGuard([&] {
        semTroca = false;
        semLigacoes = false;
        roteiro.AoMostrarCaixa({});
    });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        semTroca = c.semTroca;
        semLigacoes = c.semLigacoes;
        QFile::remove(caminho);
        roteiro.Limpa();
        ArquivoExportacao a;
        const QString aparte = pasta.filePath(u"aparte"_s);
        QFile::remove(aparte);
        roteiro.AoMostrarCaixa([&](const CaixaMensagem&) {
            if (roteiro.Caixas().size() > 1)
                return;
            ASSERT_TRUE(QFile::rename(caminho, aparte));
            if (c.outro)
                Grava(caminho, "segunda");
        });
        roteiro.Responde(respostas::Sim);
        roteiro.Responde(respostas::Nao);
        if (c.antes) {
            QDir().mkpath(pasta.filePath(u"sub"_s));
            Grava(caminho, "da outra copia");
            ASSERT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
        }
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        if (!c.antes)
            Grava(caminho, "da outra copia");
        bool confirmado = false;
        EXPECT_EQ(c.confirma ? a.Conclui([&] { confirmado = true; }) : a.Conclui(), !c.outro);
        roteiro.AoMostrarCaixa({});
        EXPECT_EQ(confirmado, c.confirma && !c.outro);
        EXPECT_EQ(roteiro.Caixas().size(), c.outro ? 2 : 1);
        EXPECT_EQ(Le(caminho), c.outro ? QByteArray("segunda") : QByteArray("novo"));
        EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
        EXPECT_TRUE(Diarios().isEmpty());
    }
}

// Asked before the caller's transaction; a file that takes the name after the
// answer is never replaced unasked: the end reports it, nothing renamed, and
// the next question decides.
TEST_F(ArquivoExportacaoTeste, ANameTakenAfterTheAnswerIsAskedAboutAgain)
{
    ArquivoExportacao a;
    a.Abre(caminho);
    a.Escreve(QByteArray("novo"));
    Grava(caminho, "primeira");
    roteiro.Responde(respostas::Sim);
    ASSERT_TRUE(a.PerguntaAntes());
    EXPECT_EQ(roteiro.Caixas().size(), 1);
    QFile::remove(caminho);
    Grava(caminho, "segunda copia");
    bool confirmado = false;
    EXPECT_EQ(a.ConcluiSemPerguntar([&] { confirmado = true; }), ArquivoExportacao::Fim::NomeMudou);
    EXPECT_FALSE(confirmado);
    EXPECT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_EQ(Le(caminho), QByteArray("segunda copia"));
    EXPECT_EQ(Arquivos().size(), 2); // the work file kept for the next try
    roteiro.Responde(respostas::Sim);
    ASSERT_TRUE(a.PerguntaAntes());
    EXPECT_EQ(roteiro.Caixas().size(), 2);
    EXPECT_EQ(a.ConcluiSemPerguntar([&] { confirmado = true; }), ArquivoExportacao::Fim::Concluido);
    EXPECT_TRUE(confirmado);
    EXPECT_EQ(Le(caminho), QByteArray("novo"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
    // "Não" keeps the other file and drops the work file.
    ArquivoExportacao b;
    b.Abre(caminho);
    b.Escreve(QByteArray("terceira"));
    QFile::remove(caminho);
    Grava(caminho, "outra");
    roteiro.Responde(respostas::Nao);
    EXPECT_FALSE(b.PerguntaAntes());
    EXPECT_EQ(Le(caminho), QByteArray("outra"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

namespace {
// A run killed outright (SIGKILL), in a process of its own: the test program
// run again, the case and the file named in these variables.
const char* const VariavelMorte = "KADREL_TESTE_MORTE";
const char* const VariavelMorteArquivo = "KADREL_TESTE_MORTE_ARQUIVO";

// Runs the case in a child and waits for its death by SIGKILL (at `passo`, when named).
void MorreEm(const QString& caso, const QString& caminho, const QString& passo = {})
{
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(VariavelMorte), caso);
    ambiente.insert(QString::fromLatin1(VariavelMorteArquivo), caminho);
    if (!passo.isEmpty())
        ambiente.insert(QStringLiteral("KADREL_PARA_EM"), passo);
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ArquivoExportacaoMorte.MorreNoMeio")});
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
}
} // namespace

TEST(ArquivoExportacaoMorte, MorreNoMeio)
{
    const QString caso = qEnvironmentVariable(VariavelMorte);
    const QString caminho = qEnvironmentVariable(VariavelMorteArquivo);
    if (caso.isEmpty())
        GTEST_SKIP() << "run by AKilledRunIsPutRightByTheNextOne";
    DialogosRoteirizados roteiro;
    semTroca = caso.contains(QStringLiteral("semTroca"));
    semFlock = caso.contains(QStringLiteral("semFlock"));
    semArquivoSemNome = caso.contains(QStringLiteral("semTmpfile"));
    ArquivoExportacao a;
    a.Abre(caminho);
    for (int i = 0; i < 20; ++i)
        a.Escreve(QByteArray(1 << 20, 'n'));
    if (caso.startsWith(QStringLiteral("escrevendo")))
        ::kill(::getpid(), SIGKILL);
    // Killed while the confirmation (the lock's commit) waits.
    (void)a.Conclui([] { ::kill(::getpid(), SIGKILL); });
    ADD_FAILURE() << "not killed";
}

// kill -9 while a run writes, and while its confirmation waits: the next run
// into the folder (or ArrumaPasta at the start) leaves the older file under
// the name, or none, and no file of the dead run; a live run's work file and
// a user's file of a like name are left alone.
TEST_F(ArquivoExportacaoTeste, AKilledRunIsPutRightByTheNextOne)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    const QString doUsuario = pasta.filePath(QStringLiteral("sub/Mov.txt.backup1"));
    Grava(doUsuario, "do usuario");
    const struct {
        const char* caso;
        bool anterior;
        bool pelaExportacao; // put right by the next run's Abre, not by ArrumaPasta
    } casos[] = {
        {"escrevendo", true, false},
        {"escrevendo", false, true},
        {"confirmando", true, false},
        {"confirmando", false, false},
        {"confirmando semTroca", true, true},
        {"confirmando semTroca", false, false},
        {"escrevendo semFlock", true, true},
        {"confirmando semFlock", true, false},
        {"confirmando semFlock semTroca", false, true},
        {"escrevendo semTmpfile", true, true},
        {"confirmando semTmpfile", true, false},
        {"confirmando semTmpfile semTroca", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + (c.anterior ? " over an older file" : " over none"));
        semFlock = QString::fromLatin1(c.caso).contains(QStringLiteral("semFlock"));
        semArquivoSemNome = QString::fromLatin1(c.caso).contains(QStringLiteral("semTmpfile"));
        QFile::remove(caminho);
        if (c.anterior)
            Grava(caminho, "antigo");
        ArquivoExportacao viva;
        viva.Abre(pasta.filePath(QStringLiteral("sub/Outro.txt")));
        MorreEm(QString::fromLatin1(c.caso), caminho);
        const QStringList deixados = Arquivos();
        EXPECT_GT(deixados.size(), (c.anterior ? 3 : 2)) << deixados.join(u' ').toStdString();
        if (QString::fromLatin1(c.caso).startsWith(QStringLiteral("confirmando"))) {
            EXPECT_EQ(Le(caminho).size(), 20 << 20); // the dead run's file under the name
        }
        if (c.pelaExportacao) {
            ArquivoExportacao seguinte;
            seguinte.Abre(caminho);
            EXPECT_EQ(Arquivos().size(), (c.anterior ? 4 : 3)) << Arquivos().join(u' ').toStdString();
            seguinte.Descarta();
        } else {
            ArquivoExportacao::ArrumaPasta(sub);
        }
        EXPECT_EQ(Le(caminho), c.anterior ? QByteArray("antigo") : QByteArray("<ausente>"));
        QStringList esperados{QStringLiteral("Mov.txt.backup1")};
        if (c.anterior)
            esperados.prepend(QStringLiteral("Mov.txt"));
        QStringList agora = Arquivos();
        ASSERT_EQ(agora.filter(QStringLiteral("Outro.txt")).size(), 1); // the live run's work file
        agora.removeAll(agora.filter(QStringLiteral("Outro.txt")).first());
        EXPECT_EQ(agora, esperados);
        EXPECT_EQ(Le(doUsuario), QByteArray("do usuario"));
        viva.Descarta();
        EXPECT_EQ(Diarios(), QStringList());
        semFlock = false;
        semArquivoSemNome = false;
    }
}

// Files of work-like names the program did not make (the user's, an earlier
// version's work file, a pipe, a symlink, a folder) survive the tidying of a
// start and of an export into their folder, and a pipe hangs nothing.
TEST_F(ArquivoExportacaoTeste, OnlyJournalledFilesAreTidied)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    const QStringList doUsuario{QStringLiteral("planilha.versao1.ant"), QStringLiteral("notas.abc1234.parcial"),
                                QStringLiteral("backup.balanco.ant"), QStringLiteral("Mov.txt.k3j9x0a.parcial"),
                                QStringLiteral("Mov.txt.k3j9x0a.pend")};
    for (const QString& nome : doUsuario)
        Grava(QDir(sub).filePath(nome), nome.toUtf8());
    const QString canal = QDir(sub).filePath(QStringLiteral("Mov.txt.abcdefg.parcial"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(canal).constData(), 0600), 0);
    const QString atalho = QDir(sub).filePath(QStringLiteral("Mov.txt.zzzzzzz.ant"));
    ASSERT_TRUE(QFile::link(QDir(sub).filePath(QStringLiteral("planilha.versao1.ant")), atalho));
    const QString subpasta = QDir(sub).filePath(QStringLiteral("Mov.txt.1234567.pend"));
    ASSERT_TRUE(QDir().mkpath(subpasta));

    ArquivoExportacao::Arruma();
    ArquivoExportacao::ArrumaPasta(sub);
    for (const bool semLock : {false, true}) {
        semFlock = semLock;
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        ASSERT_TRUE(a.Conclui([] {}));
        semFlock = false;
    }
    for (const QString& nome : doUsuario)
        EXPECT_EQ(Le(QDir(sub).filePath(nome)), nome.toUtf8()) << nome.toStdString();
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(canal).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(atalho).isSymLink());
    EXPECT_TRUE(QFileInfo(subpasta).isDir());
    EXPECT_EQ(Le(caminho), QByteArray("novo"));
    EXPECT_EQ(Arquivos().size(), doUsuario.size() + 2); // the final file and the symlink
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(Diarios(), QStringList());
}

// A dead run's journal acts only on the names it gave an identity, and only
// while that identity still holds; a pipe or a symlink in the journal's own
// folder is never opened.
TEST_F(ArquivoExportacaoTeste, AJournalEntryWithoutAMatchingIdentityIsNeverActedOn)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    const QString semId = QDir(sub).filePath(QStringLiteral("Mov.txt.aaaaaaa.parcial"));
    const QString outroId = QDir(sub).filePath(QStringLiteral("Mov.txt.bbbbbbb.parcial"));
    Grava(semId, "do usuario 1");
    Grava(outroId, "do usuario 2");
    Grava(caminho, "do usuario 3");
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(QStringLiteral("exportacoes-em-curso"));
    QDir().mkpath(diarios);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(outroId).constData(), &st), 0);
    const auto cod = [](const QString& t) { return QFile::encodeName(t).toPercentEncoding(); };
    // A dead process (pid 0 has no /proc entry), its work files named, one
    // without an identity and one whose identity is no longer the one there.
    Grava(QDir(diarios).filePath(QStringLiteral("1.x.diario")),
          "K 0 - -\nF " + cod(caminho) + "\nN T " + cod(semId) + "\nN T " + cod(outroId) + "\nI T "
              + QByteArray::number(qulonglong(st.st_dev) + 1) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' '
              + QByteArray::number(qlonglong(st.st_size)) + ' '
              + QByteArray::number(qlonglong(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) + ' '
              + QByteArray::number(qlonglong(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec) + "\nP\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(diarios).filePath(QStringLiteral("2.y.diario"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(semId, QDir(diarios).filePath(QStringLiteral("3.z.diario"))));
    ArquivoExportacao::Arruma();
    EXPECT_EQ(Le(semId), QByteArray("do usuario 1"));
    EXPECT_EQ(Le(outroId), QByteArray("do usuario 2"));
    EXPECT_EQ(Le(caminho), QByteArray("do usuario 3"));
    EXPECT_EQ(Diarios(), (QStringList{QStringLiteral("2.y.diario"), QStringLiteral("3.z.diario")}));
}

// An export whose journal cannot be written is refused with one error,
// before anything is made in its folder.
TEST_F(ArquivoExportacaoTeste, AJournalThatCannotBeWrittenRefusesTheExport)
{
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(QStringLiteral("exportacoes-em-curso"));
    Grava(diarios, "x");
    ArquivoExportacao a;
    std::optional<Erro> erro;
    try {
        a.Abre(caminho);
    } catch (const Erro& e) {
        erro = e;
    }
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->numero(), erros::AcessoArquivo);
    // The message names the program's folder and what stands in its way.
    const QString nativo = QDir::toNativeSeparators(diarios);
    EXPECT_EQ(MotivoDoErro(*erro),
              QStringLiteral("Não foi possível criar a pasta ") + nativo
                  + QStringLiteral(", onde o programa anota as exportações em curso: ") + nativo
                  + QStringLiteral(" não é uma pasta, é um arquivo.\r\nRemova ou renomeie o "
                                   "arquivo."));
    EXPECT_FALSE(a.Aberto());
    EXPECT_EQ(Arquivos(), QStringList());
    EXPECT_EQ(Le(diarios), QByteArray("x"));
}

// A folder made at the final name during the run is refused once by every
// conclusion, with its plain cause, nothing asked, nothing confirmed, nothing left.
TEST_F(ArquivoExportacaoTeste, AFolderAtTheFinalNameIsRefusedOnce)
{
    enum class Modo { Simples, Confirmada, SemPerguntar };
    for (const Modo modo : {Modo::Simples, Modo::Confirmada, Modo::SemPerguntar}) {
        SCOPED_TRACE(int(modo));
        QDir(caminho).removeRecursively();
        bool confirmado = false;
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        ASSERT_TRUE(QDir().mkpath(caminho));
        std::optional<Erro> erro;
        try {
            switch (modo) {
            case Modo::Simples: (void)a.Conclui(); break;
            case Modo::Confirmada: (void)a.Conclui([&] { confirmado = true; }); break;
            case Modo::SemPerguntar:
                if (a.PerguntaAntes())
                    (void)a.ConcluiSemPerguntar([&] { confirmado = true; });
                break;
            }
        } catch (const Erro& e) {
            erro = e;
        }
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->numero(), erros::AcessoArquivo);
        EXPECT_EQ(erro->causa(), Causa::CaminhoEPasta);
        EXPECT_FALSE(confirmado);
        EXPECT_TRUE(roteiro.Caixas().isEmpty());
        EXPECT_EQ(Arquivos(), QStringList());
        EXPECT_EQ(Diarios(), QStringList());
    }
}

TEST(ArquivoExportacaoOutraCopia, Arruma)
{
    if (qEnvironmentVariable(VariavelOutraCopia) != QStringLiteral("arruma"))
        GTEST_SKIP() << "run by ALiveCopysPendingFilesAreLeftToIt";
    semFlock = qEnvironmentVariableIsSet("KADREL_TESTE_SEM_FLOCK");
    DialogosRoteirizados roteiro;
    ArquivoExportacao::Arruma();
}

// Another copy of the program tidies while this one's confirmation waits (its
// mark in place, the names exchanged): with flock and without it, the live
// run's files are left to it, and it ends as if alone.
TEST_F(ArquivoExportacaoTeste, ALiveCopysPendingFilesAreLeftToIt)
{
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    for (const bool semLock : {false, true}) {
        SCOPED_TRACE(semLock);
        semFlock = semLock;
        Grava(caminho, "antigo");
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo"));
        QStringList durante;
        ASSERT_TRUE(a.Conclui([&] {
            QProcess outra;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QString::fromLatin1(VariavelOutraCopia), QStringLiteral("arruma"));
            if (semLock)
                ambiente.insert(QStringLiteral("KADREL_TESTE_SEM_FLOCK"), QStringLiteral("1"));
            outra.setProcessEnvironment(ambiente);
            outra.setProcessChannelMode(QProcess::MergedChannels);
            outra.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=ArquivoExportacaoOutraCopia.Arruma")});
            ASSERT_TRUE(outra.waitForFinished(60000));
            ASSERT_EQ(outra.exitCode(), 0) << outra.readAll().toStdString();
            durante = Arquivos();
        }));
        EXPECT_EQ(durante.size(), 3) << durante.join(u' ').toStdString(); // new file, older file, mark
        EXPECT_EQ(Le(caminho), QByteArray("novo"));
        EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
        EXPECT_EQ(Diarios(), QStringList());
        semFlock = false;
    }
}

namespace {
// Every entry of a folder, whatever its kind.
QStringList Entradas(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

// kill -9 while the confirmation waits, then the user writes over the file at
// the final name (cp, > in a shell) or deletes it and makes it again (the
// same inode may come back): the next start keeps the user's file there and
// the older file is not put over it; nothing is removed that the run did not make.
TEST_F(ArquivoExportacaoTeste, AFileTheUserPutAtTheFinalNameAfterAKillIsKept)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    QDir().mkpath(sub);
    enum class Usuario { Reescreve, Trunca, Recria };
    const struct {
        const char* caso;
        bool anterior;
        Usuario usuario;
        QByteArray bytes;
    } casos[] = {
        {"confirmando", true, Usuario::Reescreve, QByteArray(20 << 20, 'u')}, // same size, same inode
        {"confirmando", true, Usuario::Trunca, QByteArray()},
        {"confirmando", false, Usuario::Recria, "do usuario"},
        {"confirmando semTroca", true, Usuario::Recria, "do usuario"},
        {"confirmando semTmpfile", false, Usuario::Reescreve, "do usuario"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + ' ' + std::to_string(int(c.usuario)));
        QDir(sub).removeRecursively();
        QDir().mkpath(sub);
        if (c.anterior)
            Grava(caminho, "antigo");
        MorreEm(QString::fromLatin1(c.caso), caminho);
        ASSERT_EQ(Le(caminho).size(), 20 << 20);
        if (c.usuario == Usuario::Recria) {
            ASSERT_TRUE(QFile::remove(caminho));
        }
        Grava(caminho, c.bytes);
        ArquivoExportacao::ArrumaPasta(sub);
        EXPECT_EQ(Le(caminho), c.bytes);
        // The older file the run moved aside stays, under the name the run gave it.
        QStringList outros = Arquivos();
        outros.removeAll(QStringLiteral("Mov.txt"));
        ASSERT_EQ(outros.size(), c.anterior ? 1 : 0) << outros.join(u' ').toStdString();
        if (c.anterior) {
            EXPECT_EQ(Le(QDir(sub).filePath(outros.first())), QByteArray("antigo"));
        }
        EXPECT_EQ(Diarios(), QStringList());
    }
}

// A symbolic link (to a file or to nothing) or a named pipe at the final
// name, there from the start or put there during the run, is no file to
// replace: refused with one message, nothing asked, nothing confirmed, and
// never moved.
TEST_F(ArquivoExportacaoTeste, ALinkOrAPipeAtTheFinalNameIsRefusedAndNeverMoved)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    const QString alvo = pasta.filePath(QStringLiteral("alvo.txt"));
    enum class Tipo { Atalho, AtalhoSemAlvo, Canal };
    enum class Quando { AntesDeAbrir, Simples, Confirmada, SemPerguntar };
    const auto poe = [&](Tipo tipo) {
        switch (tipo) {
        case Tipo::Atalho:
            return ::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(caminho).constData());
        case Tipo::AtalhoSemAlvo: return ::symlink("nada", QFile::encodeName(caminho).constData());
        case Tipo::Canal: return ::mkfifo(QFile::encodeName(caminho).constData(), 0600);
        }
        return -1;
    };
    for (const Tipo tipo : {Tipo::Atalho, Tipo::AtalhoSemAlvo, Tipo::Canal}) {
        for (const Quando quando : {Quando::AntesDeAbrir, Quando::Simples, Quando::Confirmada, Quando::SemPerguntar}) {
            SCOPED_TRACE(std::to_string(int(tipo)) + ' ' + std::to_string(int(quando)));
            QDir(sub).removeRecursively();
            QDir().mkpath(sub);
            Grava(alvo, "do usuario");
            roteiro.Limpa();
            bool confirmado = false;
            std::optional<Erro> erro;
            ArquivoExportacao a;
            try {
                if (quando == Quando::AntesDeAbrir) {
                    ASSERT_EQ(poe(tipo), 0);
                    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
                    a.Abre(caminho);
                } else {
                    a.Abre(caminho);
                    a.Escreve(QByteArray("novo"));
                    ASSERT_EQ(poe(tipo), 0);
                    if (quando == Quando::Simples)
                        (void)a.Conclui();
                    else if (quando == Quando::Confirmada)
                        (void)a.Conclui([&] { confirmado = true; });
                    else if (a.PerguntaAntes())
                        (void)a.ConcluiSemPerguntar([&] { confirmado = true; });
                }
            } catch (const Erro& e) {
                erro = e;
            }
            ASSERT_TRUE(erro);
            EXPECT_EQ(erro->numero(), erros::AcessoArquivo);
            EXPECT_EQ(erro->causa(), Causa::NaoEArquivo) << erro->what();
            EXPECT_EQ(erro->nomes(), QStringList{caminho});
            EXPECT_TRUE(
                GLB_ERR_SIST::Explicacao(*erro).startsWith(caminho + QStringLiteral(" não é um arquivo comum")));
            EXPECT_FALSE(confirmado);
            EXPECT_TRUE(roteiro.Caixas().isEmpty());
            EXPECT_FALSE(a.Aberto());
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(caminho).constData(), &st), 0);
            EXPECT_EQ(tipo == Tipo::Canal ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
            if (tipo == Tipo::Atalho) {
                EXPECT_EQ(QFileInfo(caminho).symLinkTarget(), alvo);
            }
            EXPECT_EQ(Le(alvo), QByteArray("do usuario"));
            EXPECT_EQ(Entradas(sub), QStringList{QStringLiteral("Mov.txt")});
            EXPECT_EQ(Diarios(), QStringList());
        }
    }
}

// flock answering that another holds the lock, every time: the work files
// and marks the run made and could not lock go at once, with a file made
// under its name or without one, and the error says why. The same for the
// run's own journal (as a copy's start holds a journal while it reads it):
// the run never goes on unlocked; it is refused at once, naming the
// journals' folder, and leaves no journal.
TEST_F(ArquivoExportacaoTeste, FilesThatCannotBeLockedAreRemovedAtOnceAndTheErrorSaysSo)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    for (const bool doDiario : {false, true}) {
        for (const bool semNome : {false, true}) {
            SCOPED_TRACE(std::to_string(doDiario) + std::to_string(semNome));
            const QString recusada = doDiario ? diarios : sub;
            semArquivoSemNome = semNome;
            (doDiario ? diarioOcupado : flockOcupado) = true;
            std::optional<Erro> erro;
            ArquivoExportacao a;
            try {
                a.Abre(caminho);
            } catch (const Erro& e) {
                erro = e;
            }
            flockOcupado = false;
            diarioOcupado = false;
            semArquivoSemNome = false;
            ASSERT_TRUE(erro);
            EXPECT_EQ(erro->numero(), erros::AcessoArquivo);
            EXPECT_EQ(erro->causa(), Causa::TravaRecusada) << erro->what();
            EXPECT_EQ(erro->nomes(), QStringList{recusada});
            EXPECT_EQ(MotivoDoErro(*erro),
                      u"Não foi possível travar os arquivos da pasta "_s + recusada
                          + u": outro programa os mantém travados.\r\nFeche o outro programa e "
                            u"tente novamente."_s);
            EXPECT_FALSE(a.Aberto());
            EXPECT_EQ(Entradas(sub), QStringList());
            EXPECT_EQ(Diarios(), QStringList());
        }
    }
}

// kill -9 right after the work file (or the mark of a pending confirmation)
// is made, before the journal holds its identity: made without a name, it
// leaves nothing behind; where the file system cannot, the journal named the
// file before it was made, and the tidying removes it while it is still an
// empty regular file of one link. A byte written into it, or a second link,
// keeps it. Killed as the journal itself is made (before its lock, before its
// first lines, before its name): no other copy ever sees a journal; where it
// had to be made under a name of its own, the next start removes it.
TEST_F(ArquivoExportacaoTeste, AKillBeforeAFilesIdentityLeavesNothing)
{
    const QString sub = pasta.filePath(QStringLiteral("sub"));
    enum class Depois { Nada, UmByte, OutroNome };
    const struct {
        const char* caso;
        const char* passo;
        Depois depois = Depois::Nada; // what happens to the file left before the tidying
    } casos[] = {
        {"escrevendo", "diario-criado"},
        {"escrevendo", "diario-trancado"},
        {"escrevendo", "diario-escrito"},
        {"escrevendo semTmpfile", "diario-criado"},
        {"escrevendo semTmpfile", "diario-trancado"},
        {"escrevendo semTmpfile", "diario-escrito"},
        {"escrevendo", "depois-criacao"},
        {"escrevendo semTmpfile", "depois-criacao"},
        {"confirmando semTmpfile", "depois-criacao-marca"},
        {"confirmando semTmpfile semTroca", "depois-criacao-marca"},
        {"escrevendo semTmpfile", "depois-criacao", Depois::UmByte},
        {"escrevendo semTmpfile", "depois-criacao", Depois::OutroNome},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + " at " + c.passo);
        QDir(sub).removeRecursively();
        QDir().mkpath(sub);
        Grava(caminho, "antigo");
        MorreEm(QString::fromLatin1(c.caso), caminho, QString::fromLatin1(c.passo));
        QStringList deixados = Entradas(sub);
        deixados.removeAll(QStringLiteral("Mov.txt"));
        const bool semNome = QString::fromLatin1(c.caso).contains(QStringLiteral("semTmpfile"));
        const bool marca = std::string(c.passo) == "depois-criacao-marca";
        const bool diario = std::string(c.passo).starts_with("diario-");
        // Killed as its journal was made: nothing another copy would read as a journal; made under a name of
        // its own, that one alone.
        if (diario) {
            EXPECT_EQ(Diarios().filter(QRegularExpression(u"\\.diario$"_s)), QStringList());
            EXPECT_EQ(Diarios().size(), semNome ? 1 : 0) << Diarios().join(u' ').toStdString();
        }
        // The work file, written whole before the mark, and the empty file under its name.
        ASSERT_EQ(deixados.size(), diario ? 0 : (semNome ? 1 : 0) + (marca ? 1 : 0))
            << deixados.join(u' ').toStdString();
        QStringList mantidos{QStringLiteral("Mov.txt")};
        if (c.depois != Depois::Nada) {
            const QString vazio = QDir(sub).filePath(deixados.constFirst());
            if (c.depois == Depois::UmByte) {
                QFile f(vazio);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write("x");
            } else {
                ASSERT_EQ(::link(QFile::encodeName(vazio).constData(),
                                 QFile::encodeName(pasta.filePath(QStringLiteral("outro-nome"))).constData()),
                          0);
            }
            mantidos << deixados.constFirst();
        }
        // A run that never began is the start's to tidy: an export into the folder leaves it.
        if (diario)
            ArquivoExportacao::Arruma();
        else
            ArquivoExportacao::ArrumaPasta(sub);
        EXPECT_EQ(Entradas(sub), mantidos);
        EXPECT_EQ(Le(caminho), QByteArray("antigo"));
        EXPECT_EQ(Diarios(), QStringList());
        EXPECT_TRUE(roteiro.Caixas().isEmpty());
        QFile::remove(pasta.filePath(QStringLiteral("outro-nome")));
    }
}

namespace {
// The child's next stop (SIGSTOP), taken; false when it ended instead (left
// for QProcess to reap).
bool EsperaParada(const QProcess& filho)
{
    siginfo_t info{};
    const auto pid = id_t(filho.processId());
    if (pid == 0 || ::waitid(P_PID, pid, &info, WSTOPPED | WEXITED | WNOWAIT) != 0 || info.si_code != CLD_STOPPED)
        return false;
    return ::waitid(P_PID, pid, &info, WSTOPPED) == 0;
}

const char* const VariavelAberto = "KADREL_TESTE_ABERTO";
} // namespace

// The run of a copy that stops (SIGSTOP) once its file is open, for another
// copy's start to meet it alive, then ends as usual.
TEST(ArquivoExportacaoOutraCopia, ExportaComPausa)
{
    if (qEnvironmentVariable(VariavelOutraCopia) != u"pausa"_s)
        GTEST_SKIP() << "run by AJournalIsSeenByOtherCopiesOnlyOnceLocked";
    DialogosRoteirizados roteiro;
    semArquivoSemNome = qEnvironmentVariableIsSet("KADREL_TESTE_SEM_TMPFILE");
    ArquivoExportacao a;
    a.Abre(qEnvironmentVariable(VariavelMorteArquivo));
    Grava(qEnvironmentVariable(VariavelAberto), "aberto");
    ::raise(SIGSTOP);
    a.Escreve(QByteArray("novo"));
    ASSERT_TRUE(a.Conclui());
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
}

// Another copy's start meets a run at the instant its journal is made (the
// run stopped there, before its lock) and holds every file of the journals'
// folder locked, as a start holds a journal it reads, while the run takes its
// lock; later that copy's start tidies while the run lives. No copy sees the
// run's journal before it is locked and written, the run never goes on
// unlocked, and it is never settled as dead: it ends as if alone. With the
// journal made without a name, and under a name of its own.
TEST_F(ArquivoExportacaoTeste, AJournalIsSeenByOtherCopiesOnlyOnceLocked)
{
    QDir().mkpath(pasta.filePath(u"sub"_s));
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    QTemporaryDir sinais;
    const QString aberto = QDir(sinais.path()).filePath(u"aberto"_s);
    for (const bool semNome : {false, true}) {
        SCOPED_TRACE(semNome ? "made under a name of its own" : "made without a name");
        Grava(caminho, "antigo");
        QFile::remove(aberto);
        QProcess outra;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(VariavelOutraCopia), u"pausa"_s);
        ambiente.insert(QString::fromLatin1(VariavelMorteArquivo), caminho);
        ambiente.insert(QString::fromLatin1(VariavelAberto), aberto);
        ambiente.insert(u"KADREL_PARA_EM"_s, u"diario-criado:pausa"_s);
        if (semNome)
            ambiente.insert(u"KADREL_TESTE_SEM_TMPFILE"_s, u"1"_s);
        outra.setProcessEnvironment(ambiente);
        outra.setProcessChannelMode(QProcess::MergedChannels);
        outra.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=ArquivoExportacaoOutraCopia.ExportaComPausa"_s});
        ASSERT_TRUE(outra.waitForStarted());
        ASSERT_TRUE(EsperaParada(outra));
        // Nothing another copy would read as a journal.
        EXPECT_EQ(Diarios().filter(QRegularExpression(u"\\.diario$"_s)), QStringList());
        std::vector<int> tidos;
        for (const QString& nome : Entradas(diarios)) {
            const int fd = ::open(QFile::encodeName(QDir(diarios).filePath(nome)).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                tidos.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
        // Each journal it makes stops it again, until its file is open.
        do
            ::kill(pid_t(outra.processId()), SIGCONT);
        while (EsperaParada(outra) && !QFileInfo::exists(aberto));
        for (const int fd : tidos)
            ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(aberto)) << outra.readAll().toStdString();
        ArquivoExportacao::Arruma();
        EXPECT_TRUE(roteiro.Caixas().isEmpty());
        ::kill(pid_t(outra.processId()), SIGCONT);
        ASSERT_TRUE(outra.waitForFinished(60000));
        EXPECT_EQ(outra.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(outra.exitCode(), 0) << outra.readAll().toStdString();
        EXPECT_EQ(Le(caminho), QByteArray("novo"));
        EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
        EXPECT_EQ(Diarios(), QStringList());
    }
}

// A file in doubt (renamed: its bytes decide) is read back within a start's
// wait: a start whose wait is spent reads none of it and leaves the run, its
// files and its journal as they are, to later starts too, which pass the
// journal over unopened; the next export into that folder reads it whole and
// settles the run.
TEST_F(ArquivoExportacaoTeste, AFileInDoubtIsReadWithinTheStartsWait)
{
    const QString sub = pasta.filePath(u"sub"_s);
    QDir().mkpath(sub);
    Grava(caminho, "antigo");
    // Killed right after the exchange of names, before the file's identity under its new name is journalled.
    MorreEm(u"confirmando"_s, caminho, u"depois-troca"_s);
    const QStringList deixados = Arquivos();
    ASSERT_EQ(Le(caminho).size(), 20 << 20);
    ASSERT_EQ(Diarios().size(), 1);
    arquivo_interno::Arrumacao gasta;
    gasta.fim = std::chrono::steady_clock::time_point{};
    arquivo_interno::ArrumaDiario({}, gasta);
    EXPECT_EQ(gasta.lidos, 0);
    EXPECT_EQ(Arquivos(), deixados);
    EXPECT_EQ(Le(caminho).size(), 20 << 20);
    EXPECT_EQ(Diarios().size(), 1);
    EXPECT_EQ(gasta.deixados.size(), 1);
    arquivo_interno::DeixaDiarios(gasta);
    const qint64 abertos = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::DiariosAbertos(), abertos);
    EXPECT_EQ(Arquivos(), deixados);
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    arquivo_interno::Arrumacao exportacao;
    arquivo_interno::ArrumaDiario(sub, exportacao);
    EXPECT_EQ(exportacao.lidos, 20 << 20);
    EXPECT_EQ(Le(caminho), QByteArray("antigo"));
    EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
    EXPECT_EQ(Diarios(), QStringList());
}

// Kept journals, once told, cost the next starts nothing: they are passed
// over unopened while unchanged, however many there are. A new kept journal
// is opened and told alone; one changed since is opened again.
TEST_F(ArquivoExportacaoTeste, KeptAndToldJournalsAreNotOpenedByLaterStarts)
{
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    ASSERT_TRUE(QDir().mkpath(diarios));
    // A journal with a line that does not read: never acted on, kept.
    const auto guardado = [&](const QString& nome) {
        const QString final = pasta.filePath(nome + u".txt"_s);
        Grava(final, "novo");
        Grava(QDir(diarios).filePath(nome + u".diario"_s),
              "K 1 - -\nF " + QFile::encodeName(final).toPercentEncoding() + "\nC x\n");
    };
    constexpr int Quantos = 40;
    for (int i = 0; i < Quantos; ++i)
        guardado(u"G%1"_s.arg(i));
    qint64 antes = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    const qint64 porDiario = (arquivo_interno::DiariosAbertos() - antes) / Quantos;
    EXPECT_GE(porDiario, 1);
    EXPECT_EQ(arquivo_interno::DiariosAbertos() - antes, porDiario * Quantos);
    ASSERT_EQ(roteiro.Caixas().size(), 1);

    antes = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::DiariosAbertos() - antes, 0);
    EXPECT_EQ(roteiro.Caixas().size(), 1);

    guardado(u"Novo"_s);
    antes = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::DiariosAbertos() - antes, porDiario);
    ASSERT_EQ(roteiro.Caixas().size(), 2);
    EXPECT_TRUE(roteiro.Caixas().last().texto.contains(u"Novo.txt"_s)) << roteiro.Caixas().last().texto.toStdString();
    EXPECT_FALSE(roteiro.Caixas().last().texto.contains(u"G1.txt"_s)) << roteiro.Caixas().last().texto.toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(QDir(diarios).filePath(u"G1.diario"_s)).constData(), 0640), 0);
    antes = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::DiariosAbertos() - antes, porDiario);
    antes = arquivo_interno::DiariosAbertos();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::DiariosAbertos() - antes, 0);
    EXPECT_EQ(Diarios().size(), Quantos + 1);
}

// A dead run's journal that another user owns, or one in a journals' folder
// another user owns and others may write, is never acted on: kept, and told
// with its files. The user's own folder left open to others' writes is closed
// to them, and its journals acted on. Once the journal and its folder are the
// user's again, the run is settled.
TEST_F(ArquivoExportacaoTeste, OnlyTheUsersOwnJournalsAreActedOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString sub = pasta.filePath(u"sub"_s);
    QDir().mkpath(sub);
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    const QByteArray pastaLocal = QFile::encodeName(diarios);
    const uid_t outro = 65534;
    enum class Caso { DiarioDeOutro, PastaDeOutro, PastaAberta };
    for (const Caso caso : {Caso::DiarioDeOutro, Caso::PastaDeOutro, Caso::PastaAberta}) {
        SCOPED_TRACE(int(caso));
        roteiro.Limpa();
        Grava(caminho, "antigo");
        MorreEm(u"confirmando"_s, caminho);
        const QStringList deixados = Arquivos();
        ASSERT_EQ(Diarios().size(), 1);
        const QByteArray diario = QFile::encodeName(QDir(diarios).filePath(Diarios().constFirst()));
        const bool feito = caso == Caso::DiarioDeOutro ? ::chown(diario.constData(), outro, outro) == 0
            : caso == Caso::PastaDeOutro
            ? ::chown(pastaLocal.constData(), outro, outro) == 0 && ::chmod(pastaLocal.constData(), 0777) == 0
            : ::chmod(pastaLocal.constData(), 0777) == 0;
        ASSERT_TRUE(feito);
        ArquivoExportacao::Arruma();
        if (caso == Caso::PastaAberta) {
            struct stat st {};
            ASSERT_EQ(::stat(pastaLocal.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0755u);
            EXPECT_EQ(Le(caminho), QByteArray("antigo"));
            EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
            EXPECT_EQ(Diarios(), QStringList());
            EXPECT_TRUE(roteiro.Caixas().isEmpty());
            continue;
        }
        EXPECT_EQ(Arquivos(), deixados);
        EXPECT_EQ(Le(caminho).size(), 20 << 20);
        EXPECT_EQ(Diarios().size(), 1);
        ASSERT_EQ(roteiro.Caixas().size(), 1);
        EXPECT_TRUE(roteiro.Caixas().constFirst().texto.contains(caminho + u'\n'))
            << roteiro.Caixas().constFirst().texto.toStdString();
        ArquivoExportacao::ArrumaPasta(sub);
        EXPECT_EQ(Arquivos(), deixados);
        // No export writes a journal there that no start would act on: refused, naming the folder.
        if (caso == Caso::PastaDeOutro) {
            const QString outra = pasta.filePath(u"Outra.txt"_s);
            std::optional<Erro> erro;
            try {
                ArquivoExportacao a;
                a.Abre(outra);
            } catch (const Erro& e) {
                erro = e;
            }
            ASSERT_TRUE(erro);
            EXPECT_EQ(erro->numero(), 75);
            EXPECT_EQ(erro->causa(), Causa::PastaDiarioAlheia) << erro->what();
            EXPECT_EQ(erro->nomes(), QStringList{diarios});
            EXPECT_EQ(MotivoDoErro(*erro),
                      u"A pasta "_s + diarios
                          + u", onde o programa anota as exportações em curso, é de outro usuário ou outros usuários "
                            u"podem gravar nela: o programa não pode confiar nas anotações feitas ali.\r\nTorne-a do "
                            u"usuário que executa o programa, fechada à gravação dos demais, ou remova-a para que o "
                            u"programa a crie."_s);
            EXPECT_EQ(Le(outra), QByteArray("<ausente>"));
            EXPECT_EQ(Diarios().size(), 1);
        }
        ASSERT_EQ(::chown(diario.constData(), 0, 0), 0);
        ASSERT_EQ(::chown(pastaLocal.constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(pastaLocal.constData(), 0700), 0);
        ArquivoExportacao::Arruma();
        EXPECT_EQ(Le(caminho), QByteArray("antigo"));
        EXPECT_EQ(Arquivos(), QStringList{u"Mov.txt"_s});
        EXPECT_EQ(Diarios(), QStringList());
        EXPECT_EQ(roteiro.Caixas().size(), 1);
    }
}

// Two starts at once, one stopped between taking a kept journal to tell and
// its box: the other does not tell that journal again.
TEST_F(ArquivoExportacaoTeste, TwoStartsAtOnceTellAKeptJournalOnce)
{
    QDir().mkpath(pasta.filePath(u"sub"_s));
    Grava(caminho, "antigo");
    const QString diarios = QDir(qEnvironmentVariable("KADREL_HOME")).filePath(u"exportacoes-em-curso"_s);
    QDir().mkpath(diarios);
    // A journal that does not read: kept, and told.
    Grava(QDir(diarios).filePath(u"1.velho.diario"_s),
          "K 1 - -\nF " + QFile::encodeName(caminho).toPercentEncoding() + "\nZ\n");
    QProcess outra;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(VariavelOutraCopia), u"arruma"_s);
    ambiente.insert(u"KADREL_PARA_EM"_s, u"antes-aviso:pausa"_s);
    outra.setProcessEnvironment(ambiente);
    outra.setProcessChannelMode(QProcess::MergedChannels);
    outra.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=ArquivoExportacaoOutraCopia.Arruma"_s});
    ASSERT_TRUE(outra.waitForStarted());
    ASSERT_TRUE(EsperaParada(outra)) << outra.readAll().toStdString();
    ArquivoExportacao::Arruma();
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    ::kill(pid_t(outra.processId()), SIGCONT);
    ASSERT_TRUE(outra.waitForFinished(60000));
    EXPECT_EQ(outra.exitCode(), 0) << outra.readAll().toStdString();
    ArquivoExportacao::Arruma();
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(Diarios(), QStringList{u"1.velho.diario"_s});
}
