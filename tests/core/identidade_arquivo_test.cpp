#include "core/identidade_arquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {
void grava(const QString& caminho, const QByteArray& bytes, QIODevice::OpenMode modo = QIODevice::WriteOnly)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(modo));
    f.write(bytes);
}
} // namespace

// The one "same file" test and what a journalled identity allows since: a
// rename keeps the file, a write keeps it only while its run was writing it,
// and a file made again under the name is another.
TEST(IdentidadeArquivo, SameFileAndWhatARunMayHaveDoneSince)
{
    using Desde = IdArquivo::Desde;
    const struct {
        const char* nome;
        std::function<void(const QString& a, const QString& b)> depois;
        Desde desde;
        bool mesmo; // MesmoArquivo(then, now at the path)
        bool em;    // Em(path)
    } casos[] = {
        {"untouched", [](const QString&, const QString&) {}, Desde::Nada, true, true},
        {"renamed (Nada)", [](const QString& a, const QString& b) { QFile::rename(a, b), QFile::rename(b, a); },
         Desde::Nada, true, false},
        {"renamed (Nome)", [](const QString& a, const QString& b) { QFile::rename(a, b), QFile::rename(b, a); },
         Desde::Nome, true, true},
        {"written to (Nome)", [](const QString& a, const QString&) { grava(a, "mais", QIODevice::Append); },
         Desde::Nome, true, false},
        {"written to (Escrita)", [](const QString& a, const QString&) { grava(a, "mais", QIODevice::Append); },
         Desde::Escrita, true, true},
        {"made again",
         [](const QString& a, const QString& b) { grava(b, "outro"), QFile::remove(a), QFile::rename(b, a); },
         Desde::Escrita, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString a = pasta.filePath(u"a"_s), b = pasta.filePath(u"b"_s);
        grava(a, "um");
        const QByteArray local = QFile::encodeName(a);
        auto antes = IdArquivo::DeArquivo(local);
        ASSERT_TRUE(antes);
        ::usleep(20000); // a later change time than the first write's, on coarse clocks too
        c.depois(a, b);
        antes->desde = c.desde;
        const auto agora = IdArquivo::DeArquivo(local);
        ASSERT_TRUE(agora);
        EXPECT_EQ(MesmoArquivo(*antes, *agora), c.mesmo);
        EXPECT_EQ(antes->Em(local), c.em);
        // A descriptor and the path that still names its file.
        const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(MesmoArquivo(IdArquivo::DeDescritor(fd), *IdArquivo::DoNome(local)));
        ::close(fd);
    }
    // Nothing but a regular file has an identity by its path.
    QTemporaryDir pasta;
    EXPECT_FALSE(IdArquivo::DeArquivo(QFile::encodeName(pasta.path())));
    EXPECT_FALSE(IdArquivo::DeArquivo(QFile::encodeName(pasta.filePath(u"nada"_s))));
}

} // namespace kadrel::teste
