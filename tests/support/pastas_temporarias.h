#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kadrel::teste {

// Points the Windows directory, the program folder and drive C at folders of
// a fresh temporary directory while it lives, and puts the variables back.
class PastasTemporarias {
public:
    PastasTemporarias();
    ~PastasTemporarias();
    PastasTemporarias(const PastasTemporarias&) = delete;
    PastasTemporarias& operator=(const PastasTemporarias&) = delete;

    QString windows() const { return raiz_.filePath(QStringLiteral("windows")); }
    QString programa() const { return raiz_.filePath(QStringLiteral("programa")); }
    QString unidadeC() const { return raiz_.filePath(QStringLiteral("c")); }

    // The bytes of a file, empty when it cannot be read.
    static QByteArray Le(const QString& caminho);
    // The bytes of a file, "<ausente>" when there is none: a missing file is told from an empty one.
    static QByteArray LeOuAusente(const QString& caminho);
    static void Escreve(const QString& caminho, const QByteArray& bytes);

private:
    QTemporaryDir raiz_;
    QByteArray antigos_[3];
    bool tinha_[3];
};

} // namespace kadrel::teste
