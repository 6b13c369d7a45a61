/*
 * Checks the MD5 class against the RFC 1321 test suite and against QCryptographicHash, using three
 * inputs: strings (converted to Windows-1252 bytes before hashing), files, and manual
 * Init/Update/Final steps. The reference digest is always Qt's, as uppercase hex. Further tests
 * cover reusing one instance, strings past 32767 characters, a file over 100 MB, the error numbers
 * raised for unencodable text and for a missing file, the register accessors, and the rotate
 * helper's effect on its by-reference arguments.
 */
#include "suite_components/md5.h"

#include "platform/erro.h"
#include "platform/texto.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

QString Qt5(const QByteArray& bytes)
{
    // The reference digest, as uppercase hex, to match the class's string form.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString GravaArquivo(const QTemporaryDir& pasta, const QString& nome, const QByteArray& bytes)
{
    // Creates or overwrites the named file and returns its path. A file that fails to open only
    // fails the expectation and does not stop the test.
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return caminho;
}

QByteArray Aleatorios(qsizetype n, quint32 semente)
{
    // The same seed always gives the same bytes. Each byte is the low 8 bits of one 32-bit draw.
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(semente);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(g.generate() & 0xFF);
    return b;
}

} // namespace

TEST(MD5, SuiteDeTesteDaRfc1321EmTextoEArquivo)
{
    const struct {
        const char* texto;
        const char* digest;
    } casos[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    QTemporaryDir pasta;
    MD5 md5;
    int n = 0;
    for (const auto& c : casos) {
        EXPECT_EQ(md5.DigestStrToHexStr(QString::fromLatin1(c.texto)), QLatin1String(c.digest)) << c.texto;
        // Each case gets a new file, numbered 1 to 7, and the empty text gives an empty file.
        const QString arq = GravaArquivo(pasta, QString::number(++n), c.texto);
        EXPECT_EQ(MD5().DigestFileToHexStr(arq), QLatin1String(c.digest)) << c.texto;
    }
}

TEST(MD5, IgualAoDoQtParaTamanhosDe0A130EmTextoArquivoEPassos)
{
    QTemporaryDir pasta;
    // The sizes 0 to 130 cross the MD5 padding edges. At 56 to 63 bytes, the length no longer fits
    // in the last block and an extra block is needed. 64 and 128 are exact block boundaries.
    const QByteArray todos = Aleatorios(130, 7);
    MD5 md5;   // one instance throughout: digests in a row do not mix
    for (int n = 0; n <= 130; ++n) {
        const QByteArray b = todos.left(n);
        const QString esperado = Qt5(b);
        // DeWindows1252 turns the bytes into text that DigestStrToHexStr converts back to the same
        // bytes, so both paths hash identical input.
        EXPECT_EQ(md5.DigestStrToHexStr(DeWindows1252(b)), esperado) << n;
        // The same file name is reused for every size and overwritten each time.
        EXPECT_EQ(md5.DigestFileToHexStr(GravaArquivo(pasta, u"f"_s, b)), esperado) << n;
        // Driven step by step, in uneven pieces.
        md5.MD5Init();
        // The data goes in as pieces of 7 bytes with a shorter last piece. For example, n = 20
        // gives 7, 7 and 6. n = 0 makes no Update call at all.
        for (int i = 0; i < n; i += 7)
            md5.MD5Update(qMin(7, n - i), b.mid(i, 7));
        md5.MD5Final();
        EXPECT_EQ(md5.GetValues(), esperado) << n;
    }
}

TEST(MD5, TextoEmWindows1252)
{
    // "ação€" is 61 E7 E3 6F 80 in the code page.
    MD5 md5;
    EXPECT_EQ(md5.DigestStrToHexStr(u"ação€"_s), Qt5(QByteArray("\x61\xE7\xE3\x6F\x80")));
    try {
        // Characters outside the code page cannot be converted, so the call must throw Erro number
        // 6.
        md5.DigestStrToHexStr(u"日本"_s);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 6);
    }
}

TEST(MD5, SemLimiteDe32767Caracteres)
{
    for (int n : {32767, 32768, 100000}) {
        // Each string is all 'x', so its Latin-1 bytes equal its Windows-1252 bytes.
        const QString s(n, u'x');
        EXPECT_EQ(MD5().DigestStrToHexStr(s), Qt5(s.toLatin1())) << n;
    }
}

TEST(MD5, ArquivoDe100MB)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"grande"_s);
    QCryptographicHash qt(QCryptographicHash::Md5);
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The random 1 MiB block is written 100 times, with its first byte set to the copy's
        // index, so no two blocks repeat. Qt's hash receives exactly the same bytes.
        QByteArray bloco = Aleatorios(1 << 20, 3);
        for (int i = 0; i < 100; ++i) {
            bloco[0] = char(i);
            f.write(bloco);
            qt.addData(bloco);
        }
        f.write("resto", 5);   // not a multiple of 64
        qt.addData(QByteArrayView("resto"));
    }
    EXPECT_EQ(MD5().DigestFileToHexStr(caminho), QString::fromLatin1(qt.result().toHex().toUpper()));
}

TEST(MD5, ArquivoInexistente)
{
    try {
        // A missing file must throw Erro number 53 rather than return a digest.
        MD5().DigestFileToHexStr(u"/nao/existe/arquivo"_s);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 53);
    }
}

TEST(MD5, Registradores)
{
    MD5 md5;
    // Before MD5Init, each register reads "0" and the hex value is 32 zeros.
    EXPECT_EQ(md5.RegisterA(), u"0"_s);
    EXPECT_EQ(md5.RegisterD(), u"0"_s);
    EXPECT_EQ(md5.GetValues(), QString(32, u'0'));
    md5.MD5Init();
    // MD5Init loads MD5's standard initial words, shown as signed 32-bit decimals. For example,
    // 0x67452301 is 1732584193, and 0xEFCDAB89 is -271733879.
    EXPECT_EQ(md5.RegisterA(), u"1732584193"_s);
    EXPECT_EQ(md5.RegisterB(), u"-271733879"_s);
    EXPECT_EQ(md5.RegisterC(), u"-1732584194"_s);
    EXPECT_EQ(md5.RegisterD(), u"271733878"_s);
    // GetValues prints each word's bytes low byte first. A = 0x67452301 gives "01234567", and the
    // other three words follow the same way.
    EXPECT_EQ(md5.GetValues(), u"0123456789ABCDEFFEDCBA9876543210"_s);
    // After a digest the registers are its words.
    md5.DigestStrToHexStr(u"abc"_s);   // 900150983CD24FB0D6963F7D28E17F72
    // The digest of "abc" begins 90 01 50 98. Read low byte first, that is register A =
    // 0x98500190, which is negative as qint32.
    EXPECT_EQ(md5.RegisterA(), QString::number(qint32(0x98500190)));
}

TEST(MD5, RotacaoAEsquerda)
{
    const struct {
        qint32 valor, bits, resultado, bitsDepois;
    } casos[] = {
        {qint32(0x80000000u), 1, 1, 1},
        {qint32(0x80000000u), 33, 1, 1},
        {12345, 32, 12345, 0},
        {12345, -3, 12345, -3},
        {0x12345678, 8, 0x34567812, 8},
    };
    for (const auto& c : casos) {
        qint32 v = c.valor, b = c.bits;
        // Both arguments are taken by reference. The shift count is reduced modulo 32: 33 behaves
        // like 1, and 32 becomes 0 with the value unchanged. A negative count leaves both the
        // value and the count unchanged.
        EXPECT_EQ(MD5::LongLeftRotate(v, b), c.resultado) << c.valor << " " << c.bits;
        EXPECT_EQ(v, c.resultado);
        EXPECT_EQ(b, c.bitsDepois);
    }
}
