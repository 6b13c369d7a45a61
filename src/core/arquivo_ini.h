#pragma once
#include <QString>

namespace kadrel {

// The value of a key of the INI file `CaminhoIni`, at most 255 characters;
// "" when the key, the section or the file is missing.
QString LeIni(const QString& Secao, const QString& Chave, const QString& CaminhoIni);

// Writes the key, creating file, section and key as needed. A failure is not
// reported.
void GravaIni(const QString& Secao, const QString& Chave, const QString& Valor, const QString& CaminhoIni);

// The Windows directory, without a trailing separator.
QString DiretorioWindows();

} // namespace kadrel
