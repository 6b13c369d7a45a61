/*
 * Keeps GetSetting/SaveSetting values in one INI file per application, named
 * registro-<application>.conf inside PastaWindows(). Each call opens that file through a fresh
 * QSettings, so nothing is held between calls.
 */
#include "platform/registro.h"
#include "platform/pastas.h"

#include <QDir>
#include <QSettings>

namespace kadrel {

namespace {
QString arquivoDe(const QString& aplicacao)
{
    return QDir(PastaWindows()).filePath(QStringLiteral("registro-") + aplicacao + QStringLiteral(".conf"));
}
} // namespace

QString LeRegistro(const QString& aplicacao, const QString& secao, const QString& chave, const QString& padrao)
{
    QSettings s(arquivoDe(aplicacao), QSettings::IniFormat);
    // In the INI format "secao/chave" is a group and a key: section Opcoes, key Cor is read from
    // [Opcoes] Cor=.
    return s.value(secao + QLatin1Char('/') + chave, padrao).toString();
}

bool GravaRegistro(const QString& aplicacao, const QString& secao, const QString& chave, const QString& valor)
{
    // The folder is created first, so the very first save for a user has somewhere to go.
    QDir().mkpath(PastaWindows());
    QSettings s(arquivoDe(aplicacao), QSettings::IniFormat);
    s.setValue(secao + QLatin1Char('/') + chave, valor);
    // sync writes the file now, so status reports whether this value was actually kept.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString ArquivoRegistro(const QString& aplicacao)
{
    return arquivoDe(aplicacao);
}

} // namespace kadrel
