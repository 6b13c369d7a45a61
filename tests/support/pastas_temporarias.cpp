/*
 * Points three environment variables at folders of a temporary directory for the object's
 * lifetime, and restores them in the destructor. For each variable it remembers whether it was set
 * and what its old value was. It also has whole-file read and write helpers.
 */
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kadrel::teste {

namespace {
const char* const Variaveis[3] = {"KADREL_WINDIR", "KADREL_HOME", "KADREL_DRIVE_C"};
}

PastasTemporarias::PastasTemporarias()
{
    const QString pastas[3] = {windows(), programa(), unidadeC()};
    for (int i = 0; i < 3; ++i) {
        tinha_[i] = qEnvironmentVariableIsSet(Variaveis[i]);
        antigos_[i] = qgetenv(Variaveis[i]);
        // The folder is made before the variable names it, so anything that reads the variable
        // finds the folder already there.
        QDir().mkpath(pastas[i]);
        qputenv(Variaveis[i], QFile::encodeName(pastas[i]));
    }
}

PastasTemporarias::~PastasTemporarias()
{
    for (int i = 0; i < 3; ++i) {
        // A variable that was unset before is unset again rather than set to an empty value, which
        // qgetenv alone could not tell apart.
        if (tinha_[i])
            qputenv(Variaveis[i], antigos_[i]);
        else
            qunsetenv(Variaveis[i]);
    }
}

QByteArray PastasTemporarias::Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray PastasTemporarias::LeOuAusente(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void PastasTemporarias::Escreve(const QString& caminho, const QByteArray& bytes)
{
    // Missing parent folders are created first, so a file can be written anywhere under the
    // temporary root.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace kadrel::teste
