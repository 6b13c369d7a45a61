#pragma once

// Qt's own dialogs and buttons (file chooser, input box, standard buttons) in
// Portuguese (Brazil), whatever the machine's locale: the program speaks only
// that language.
namespace kadrel {

// Installs Qt's Portuguese (Brazil) translations on the application, once at
// start. False when they are not installed (Debian's qt6-translations-l10n);
// Qt's texts stay in English then.
bool InstalaTraducoesQt();

} // namespace kadrel
