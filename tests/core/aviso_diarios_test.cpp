// What a start tells of the journals it keeps: each file once, paths cut
// where a character ends, and its marks synced once however many journals.
#include "core/arquivo_exportacao.h"
#include "core/aviso_diarios.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Every sync the process asks of the disk.
std::atomic<qint64> sincronizacoes{0};
} // namespace

extern "C" int fsync(int fd) noexcept
{
    ++sincronizacoes;
    return int(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) noexcept
{
    ++sincronizacoes;
    return int(syscall(SYS_fdatasync, fd));
}

extern "C" int syncfs(int fd) noexcept
{
    ++sincronizacoes;
    return int(syscall(SYS_syncfs, fd));
}

using namespace kadrel;
using namespace kadrel::arquivo_interno;
using namespace Qt::StringLiterals;

namespace {
QByteArray cod(const QString& t)
{
    return QFile::encodeName(t).toPercentEncoding();
}
} // namespace

// Three thousand kept journals (that do not read), each naming the same
// three files: the start syncs once, and its box shows each file once with
// nothing counted beyond them; the next start tells nothing and syncs nothing.
TEST(AvisoDiarios, ManyKeptJournalsTakeOneSyncAndTellEachFileOnce)
{
    ReiniciaEstadoCore();
    teste::PastasTemporarias programa;
    DialogosRoteirizados roteiro;
    QTemporaryDir exportacao;
    const QString diarios = QDir(programa.programa()).filePath(u"exportacoes-em-curso"_s);
    ASSERT_TRUE(QDir().mkpath(diarios));
    const QString final = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    const QString trabalho = final + u".abc1234.parcial"_s, aparte = final + u".abc1234.ant"_s;
    for (const QString& f : {final, trabalho, aparte})
        teste::PastasTemporarias::Escreve(f, "x");
    const QByteArray texto = "K 1 - -\nF " + cod(final) + "\nN T " + cod(trabalho) + "\nN A " + cod(aparte) + "\nZ\n";
    for (int i = 0; i < 3000; ++i)
        teste::PastasTemporarias::Escreve(QDir(diarios).filePath(u"%1.velho.diario"_s.arg(i)), texto);
    const qint64 antes = sincronizacoes;
    ArquivoExportacao::Arruma();
    EXPECT_EQ(sincronizacoes - antes, 1);
    ASSERT_EQ(roteiro.Caixas().size(), 1);
    const QString caixa = roteiro.Caixas().constFirst().texto;
    EXPECT_EQ(caixa.count(exportacao.path()), 3) << caixa.toStdString();
    EXPECT_FALSE(caixa.contains(u"e mais"_s)) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(final + u'\n')) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(trabalho + u" (arquivo de trabalho)"_s)) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(aparte + u" (arquivo anterior)"_s)) << caixa.toStdString();
    const qint64 depois = sincronizacoes;
    ArquivoExportacao::Arruma();
    EXPECT_EQ(sincronizacoes - depois, 0);
    EXPECT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_EQ(QDir(diarios).entryList({u"*.diario"_s}, QDir::Files).size(), 3000);
}

// A long path of characters outside the basic plane, and of letters with
// their marks, is cut at its start and its end where a character ends: no
// half of a surrogate pair, no mark without its letter; a file named by
// several journals is one line.
TEST(AvisoDiarios, ALongPathIsCutWhereACharacterEnds)
{
    for (const QString& inicio : {u"/tmp"_s, u"/tmp/"_s, u"/tmp/x"_s}) {
        for (const QString& letra : {u"😀"_s, u"e\u0301"_s, u"👍🏽"_s}) {
            const QString caminho = inicio + u'/' + letra.repeated(120) + u".txt"_s;
            SCOPED_TRACE(caminho.toStdString());
            DiarioGuardado d;
            d.arquivos = {{caminho, {}}};
            const QString texto = TextoGuardados({d, d});
            EXPECT_TRUE(texto.isValidUtf16());
            const QString linha = texto.section(u'\n', 2, 2);
            ASSERT_TRUE(linha.contains(u'…')) << linha.toStdString();
            const QString fim = linha.section(u'…', 1);
            EXPECT_TRUE(caminho.endsWith(fim));
            EXPECT_TRUE(fim.startsWith(letra) || fim.startsWith(u".txt"_s)) << fim.toStdString();
            EXPECT_TRUE(caminho.startsWith(linha.section(u'…', 0, 0))) << linha.toStdString();
            EXPECT_EQ(texto.count(u".txt"_s), 1);
        }
    }
}

// A kept journal's told mark left empty (a start killed between making it and
// writing it, or a full disk) tells nothing: the journal is told once, its
// mark then whole, and the next start tells nothing.
TEST(AvisoDiarios, AnEmptyMarkTellsTheJournalOnce)
{
    ReiniciaEstadoCore();
    teste::PastasTemporarias programa;
    DialogosRoteirizados roteiro;
    QTemporaryDir exportacao;
    const QString diarios = QDir(programa.programa()).filePath(u"exportacoes-em-curso"_s);
    const QString avisados = QDir(diarios).filePath(u"avisados"_s);
    ASSERT_TRUE(QDir().mkpath(avisados));
    const QString final = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    teste::PastasTemporarias::Escreve(final, "x");
    teste::PastasTemporarias::Escreve(QDir(diarios).filePath(u"1.velho.diario"_s),
                                      "K 1 - -\nF " + cod(final) + "\nZ\n");
    const QString marca = QDir(avisados).filePath(u"1.velho.diario"_s);
    teste::PastasTemporarias::Escreve(marca, {});
    ArquivoExportacao::Arruma();
    ASSERT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_TRUE(roteiro.Caixas().constFirst().texto.contains(final + u'\n'));
    EXPECT_FALSE(teste::PastasTemporarias::LeOuAusente(marca).isEmpty());
    EXPECT_EQ(QDir(avisados).entryList(QDir::Files | QDir::Hidden), QStringList{u"1.velho.diario"_s});
    ArquivoExportacao::Arruma();
    EXPECT_EQ(roteiro.Caixas().size(), 1);
}
