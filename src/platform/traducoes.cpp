/*
 * Loads Qt's Brazilian Portuguese translation file from Qt's translations path and installs it on
 * the application.
 */
#include "platform/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kadrel {

bool InstalaTraducoesQt()
{
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        // Freed at once when loading or installing fails.
        delete t;
        return false;
    }
    return true;
}

} // namespace kadrel
