// MD5 of a 1 GB file: DigestFileToHexStr against md5sum of the same file, in
// one run. The file is made in /tmp and deleted at the end.
//   bench_md5_arquivo [MB]
#include "suite_components/md5.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTextStream>

using namespace kadrel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTextStream out(stdout);
    QTemporaryFile arquivo(QStringLiteral("/tmp/kadrel-md5-XXXXXX"));
    if (!arquivo.open()) {
        out << "não foi possível criar o arquivo em /tmp\n";
        return 1;
    }
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    QRandomGenerator g(42);
    g.fillRange(reinterpret_cast<quint32*>(bloco.data()), bloco.size() / 4);
    for (qint64 i = 0; i < mb; ++i) {
        bloco[0] = char(i);
        if (arquivo.write(bloco) != bloco.size()) {
            out << "disco cheio?\n";
            return 1;
        }
    }
    arquivo.flush();
    const QString caminho = arquivo.fileName();

    // Each reader once first, so that both find the file in the page cache.
    QProcess::execute(QStringLiteral("md5sum"), {caminho});
    MD5().DigestFileToHexStr(caminho);

    QElapsedTimer t;
    t.start();
    const QString nosso = MD5().DigestFileToHexStr(caminho);
    const double sNosso = t.nsecsElapsed() / 1e9;

    t.restart();
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {caminho});
    md5sum.waitForFinished(-1);
    const double sMd5sum = t.nsecsElapsed() / 1e9;
    const QString deles = QString::fromLatin1(md5sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toUpper();

    out << "arquivo de " << mb << " MB\n";
    out << "DigestFileToHexStr: " << nosso << "  " << QString::number(sNosso, 'f', 2) << " s  "
        << QString::number(mb / sNosso, 'f', 0) << " MB/s\n";
    out << "md5sum:             " << deles << "  " << QString::number(sMd5sum, 'f', 2) << " s  "
        << QString::number(mb / sMd5sum, 'f', 0) << " MB/s\n";
    out << "razão: " << QString::number(sNosso / sMd5sum, 'f', 2) << "x"
        << (nosso == deles ? "" : "  (DIGESTS DIFERENTES)") << "\n";
    return nosso == deles ? 0 : 1;
}
