#pragma once
#include <QString>

// The runtime's per-user registry values (GetSetting, SaveSetting): values by
// application name, section and key, kept for the current user in a settings
// file under the Windows directory of this platform (PastaWindows()), which is
// per user.
namespace kadrel {

// The stored value, or `padrao` when there is none.
QString LeRegistro(const QString& aplicacao, const QString& secao, const QString& chave,
                   const QString& padrao = {});
// False when the settings file could not be written: the value is not kept.
bool GravaRegistro(const QString& aplicacao, const QString& secao, const QString& chave, const QString& valor);
// The settings file of an application.
QString ArquivoRegistro(const QString& aplicacao);

} // namespace kadrel
