#include "fiscal_export/arquivo_fiscal.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "support/textos_que_compoem.h"

#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {
QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ArquivoFiscal, FramesRecordsAndLineBreaks)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D01012025.txt"));
    ArquivoFiscal a;
    a.Abre(caminho);
    a.Linha(QStringLiteral("|0000|12345678000195|"), true);
    a.Registro(QStringLiteral("0150"), {QStringLiteral("UN"), QStringLiteral("UN")});
    a.Registro(QStringLiteral("0240"), {QStringLiteral("1"), QString(), QStringLiteral("Ação")});
    a.Registro(QStringLiteral("4700"), {QStringLiteral("9")}, true);
    a.Registro4750({QStringLiteral("T"), QStringLiteral("18")});
    a.Registro(QStringLiteral("4710"), {QStringLiteral("1")});
    EXPECT_FALSE(QFile::exists(caminho));   // not under its name before the end
    EXPECT_TRUE(a.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("|0000|12345678000195|\r\n|0150|UN|UN|\r\n|0240|1||A\xe7\xe3o|\r\n"
                                       "|4700|9|\r\n|4750|T|18|\r\n|4710|1|"));
    EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".parcial")));
}

// A run far longer than the buffer the lines are kept in: the file holds every
// line once, in order, converted and framed as a line made on its own.
TEST(ArquivoFiscal, LongRunIsWrittenWholeAcrossBuffers)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D.txt"));
    const QStringList campos = {u"Ação €"_s, u"a|b"_s, u"linha\r\nquebrada"_s, QString(), u"\U0001F600 fim"_s};
    QString esperado;
    ArquivoFiscal a;
    a.Abre(caminho);
    for (int i = 0; i < 6000; ++i) {
        const QStringList r = {QString::number(i), campos[i % campos.size()], QString(i % 97, u'x')};
        const bool termina = i % 7 == 0;
        a.Registro(u"4710"_s, r, termina);
        esperado += LinhaRegistro(u"4710"_s, r) + (termina ? u"\r\n"_s : QString());
        if (!termina && i + 1 < 6000)
            esperado += u"\r\n"_s;
    }
    EXPECT_TRUE(a.Conclui());
    const QByteArray bytes = Le(caminho);
    EXPECT_GT(bytes.size(), 256 * 1024);
    EXPECT_EQ(bytes, ParaWindows1252(esperado));
}

TEST(ArquivoFiscal, DiscardLeavesNoFileAndReplacesOnlyOnSuccess)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    {
        ArquivoFiscal a;
        a.Abre(caminho);
        a.Registro(QStringLiteral("0150"), {QStringLiteral("UN")});
        a.Descarta();
    }
    EXPECT_EQ(Le(caminho), QByteArray("anterior"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    ArquivoFiscal b;
    b.Abre(caminho);
    b.Registro(QStringLiteral("0150"), {QStringLiteral("UN")});
    EXPECT_TRUE(b.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("|0150|UN|"));
}

TEST(ArquivoFiscal, UnwritableFolderIsError75)
{
    // A folder that cannot be made: its parent is a file.
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ArquivoFiscal a;
    try {
        a.Abre(arquivo + QStringLiteral("/D.txt"));
        FAIL() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 75);
    }
}

// Two copies of the program exporting at once: each run writes a work file of
// its own, so none is lost; the one that ends last finds the name taken and
// asks before it replaces the other's file.
TEST(ArquivoFiscal, TwoRunsAtOnceNeverShareAWorkFile)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D.txt"));
    DialogosRoteirizados roteiro;
    ArquivoFiscal a, b;
    a.Abre(caminho);
    b.Abre(caminho);
    a.Registro(QStringLiteral("0150"), {QStringLiteral("A")});
    b.Registro(QStringLiteral("0150"), {QStringLiteral("B")});
    a.Registro(QStringLiteral("0150"), {QStringLiteral("A")});
    EXPECT_TRUE(a.Conclui());
    EXPECT_EQ(Le(caminho), QByteArray("|0150|A|\r\n|0150|A|"));
    roteiro.Responde(respostas::Sim);
    EXPECT_TRUE(b.Conclui());
    EXPECT_EQ(roteiro.Caixas().size(), 1);
    EXPECT_EQ(Le(caminho), QByteArray("|0150|B|"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("D.txt")});
}

TEST(CampoArquivo, BarAndLineBreaksBecomeBlanks)
{
    EXPECT_EQ(LinhaRegistro(u"0010"_s, {u"A|B"_s, u"LINHA\r\nDOIS"_s, u"C\nD"_s, u"E\rF"_s}),
              u"|0010|A B|LINHA  DOIS|C D|E F|"_s);
}

// Every control character of a stored text, a tab or a byte 0x01 as much as a
// line break, becomes a blank in both ways a record is written: each record
// keeps its one line and its fields.
TEST(CampoArquivo, ControlCharactersBecomeBlanksInEveryRecord)
{
    const QString sujo = u"A\rB\nC\tD\x01"
                         u"E|F\x7FG\x1FH"_s;
    EXPECT_EQ(CampoArquivo(sujo), u"A B C D E F G H"_s);
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D.txt"));
    ArquivoFiscal a;
    a.Abre(caminho);
    for (int i = 0; i < 50; ++i) {
        a.Registro(u"0150"_s, {QString::number(i), sujo, sujo + sujo}, i % 3 == 0 || i == 49);
        if (i % 30 == 0) // after a record that ended its line
            a.Registro4750({sujo, QString::number(i)});
    }
    ASSERT_TRUE(a.Conclui());
    const QList<QByteArray> linhas = Le(caminho).split('\n');
    ASSERT_EQ(linhas.size(), 50 + 2 + 1);
    EXPECT_TRUE(linhas.last().isEmpty());
    for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
        ASSERT_TRUE(l.endsWith('\r')) << l.toStdString();
        EXPECT_EQ(l.count('|'), l.startsWith("|4750|") ? 4 : 5) << l.toStdString();
        for (const char b : l.chopped(1))
            EXPECT_FALSE(uchar(b) < 0x20 || uchar(b) == 0x7F) << l.toStdString();
    }
}

// Text whose composition grows or shrinks it, or yields a separator, at the start and the end of a
// field: each record keeps its fields and the width of the same record with plain letters.
TEST(ArquivoFiscal, TextThatComposesKeepsEveryRecordsFieldsAndWidth)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("D.txt"));
    const auto arquivo = [&](bool hostil) {
        ArquivoFiscal a;
        a.Abre(caminho);
        for (const teste::TextoQueCompoe& t : teste::TextosQueCompoem()) {
            const QString s = hostil ? t.texto : QString(t.bytes, u'Z');
            a.Registro(u"0150"_s, {s, u"x"_s + s, s + u"x"_s, u"x"_s}, true);
            a.Registro4750({u"x"_s + s, s});
            a.Linha(u"|0200|"_s + s + u"|x|"_s, true);
        }
        EXPECT_TRUE(a.Conclui());
        return Le(caminho).split('\n');
    };
    const QList<QByteArray> limpas = arquivo(false), hostis = arquivo(true);
    ASSERT_EQ(hostis.size(), limpas.size());
    ASSERT_EQ(hostis.size(), 3 * teste::TextosQueCompoem().size() + 1);
    for (qsizetype i = 0; i + 1 < hostis.size(); ++i) {
        SCOPED_TRACE(teste::TextosQueCompoem()[i / 3].nome);
        EXPECT_EQ(hostis[i].size(), limpas[i].size()) << hostis[i].toStdString();
        EXPECT_EQ(hostis[i].count('|'), limpas[i].count('|')) << hostis[i].toStdString();
    }
}
