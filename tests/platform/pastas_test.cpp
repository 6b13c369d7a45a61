/*
 * Checks how the program finds its folders and turns Windows paths and stored text into local
 * paths and file names. PastasTemporarias points the folders at temporary ones through the
 * environment and puts the variables back afterwards.
 */
#include "platform/pastas.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::PastasTemporarias;

TEST(Pastas, FoldersComeFromTheEnvironment)
{
    PastasTemporarias pastas;
    EXPECT_EQ(PastaWindows(), pastas.windows());
    EXPECT_EQ(PastaPrograma(), pastas.programa());
    EXPECT_EQ(PastaUnidadeC(), pastas.unidadeC());
}

TEST(Pastas, DefaultsUnderTheHomeFolder)
{
    PastasTemporarias pastas; // puts the variables back afterwards
    // With the three variables unset, each folder falls back to a fixed place under the home
    // folder.
    qunsetenv("KADREL_WINDIR");
    qunsetenv("KADREL_HOME");
    qunsetenv("KADREL_DRIVE_C");
    EXPECT_EQ(PastaWindows(), QDir::homePath() + QStringLiteral("/.config/kadrel"));
    EXPECT_EQ(PastaPrograma(), QDir::homePath() + QStringLiteral("/.local/share/kadrel"));
    EXPECT_EQ(PastaUnidadeC(), QDir::homePath());
}

TEST(Pastas, WindowsPathsMapToLocalOnes)
{
    PastasTemporarias pastas;
    // Only this folder exists, so only it shows a path given in another case matched to the real
    // folder's spelling; MORVANE, which is absent, keeps the case given.
    QDir().mkpath(pastas.unidadeC() + QStringLiteral("/ExportacaoContabil"));
    const QString c = pastas.unidadeC();
    // The drive letter is dropped, D: as well as C:, and so is a trailing backslash; paths already
    // under the Windows or program folder only have their separators turned.
    struct Caso {
        QString windows;
        QString local;
    } casos[] = {
        {QStringLiteral("C:\\MORVANE"), c + QStringLiteral("/MORVANE")},
        {QStringLiteral("c:\\MORVANE\\"), c + QStringLiteral("/MORVANE")},
        {QStringLiteral("D:\\Dados\\x.txt"), c + QStringLiteral("/Dados/x.txt")},
        {QStringLiteral("c:\\ExportacaoContabil\\Mov_01.txt"), c + QStringLiteral("/ExportacaoContabil/Mov_01.txt")},
        {QStringLiteral("C:\\EXPORTACAOCONTABIL\\Mov_01.txt"), c + QStringLiteral("/ExportacaoContabil/Mov_01.txt")},
        {pastas.windows() + QStringLiteral("\\VOPA2.INI"), pastas.windows() + QStringLiteral("/VOPA2.INI")},
        {pastas.programa() + QStringLiteral("\\Logs\\Kadrel.log"), pastas.programa() + QStringLiteral("/Logs/Kadrel.log")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.windows.toStdString());
        EXPECT_EQ(CaminhoLocal(caso.windows), caso.local);
    }
}

TEST(Pastas, StoredTextInAFileNameStaysInItsFolder)
{
    // Separators, control characters and dot pairs are removed: each pair of dots goes, so three
    // dots leave one and four leave none, and text made only of them gives an empty name. Spaces,
    // accents, hyphens and single dots stay.
    struct Caso {
        QString texto;
        QString nome;
    } casos[] = {
        {u"RededoNorte"_s, u"RededoNorte"_s},
        {u"X\\..\\..\\Y"_s, u"XY"_s},
        {u"../../etc/passwd"_s, u"etcpasswd"_s},
        {u"a...b....c"_s, u"a.bc"_s},
        {u"..\\../.."_s, QString()},
        {u"Loja\t1\r\n\x7f"_s + QChar(0x85), u"Loja1"_s},
        {u"Rede Sul Ltda. - São João"_s, u"Rede Sul Ltda. - São João"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeArquivoSeguro(c.texto), c.nome) << c.texto.toStdString();
}
