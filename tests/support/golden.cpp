/*
 * Compares output bytes with a golden file under the tests folder, or rewrites that file when
 * KADREL_GRAVA_GOLDEN is exactly "1". On a mismatch the failure message gives the first differing
 * byte and an excerpt around it from both sides.
 */
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kadrel::teste {

::testing::AssertionResult ConfereGolden(const QByteArray& obtido, const QString& nome)
{
    const QString caminho = QStringLiteral(KADREL_TESTS_DIR "/golden/") + nome;
    // Only the value "1" switches to writing; any other value compares.
    if (qEnvironmentVariable("KADREL_GRAVA_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        // A short write counts as a failure, just as a failed open does.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(obtido) != obtido.size())
            return ::testing::AssertionFailure() << "could not write " << caminho.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "golden file missing: " << caminho.toStdString();
    const QByteArray esperado = f.readAll();
    if (esperado == obtido)
        return ::testing::AssertionSuccess();
    // i stops at the first differing byte or at the shorter length: "abc" against "abd" gives 2,
    // and "ab" against "abc" also gives 2.
    qsizetype i = 0;
    while (i < esperado.size() && i < obtido.size() && esperado[i] == obtido[i])
        ++i;
    // Each excerpt starts 40 bytes before i, clamped at 0, and spans 120 bytes, so the difference
    // sits near its middle.
    return ::testing::AssertionFailure()
           << nome.toStdString() << " differs at byte " << i << " (expected " << esperado.size() << " bytes, got "
           << obtido.size() << ")\nexpected: " << esperado.mid(std::max<qsizetype>(0, i - 40), 120).toStdString()
           << "\ngot:      " << obtido.mid(std::max<qsizetype>(0, i - 40), 120).toStdString();
}

} // namespace kadrel::teste
