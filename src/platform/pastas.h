#pragma once
#include <QString>

// The folders of the original Windows installation, on this platform.
namespace kadrel {

// The Windows directory: KADREL_WINDIR, by default ~/.config/kadrel. The INI
// files live here.
QString PastaWindows();

// The program folder: KADREL_HOME, by default ~/.local/share/kadrel ("Logs"
// lives here).
QString PastaPrograma();

// What stands for drive C: KADREL_DRIVE_C, by default the home folder.
QString PastaUnidadeC();

// A path as the program writes it ("C:\MORVANE", "c:\ExportacaoContabil\x.txt",
// or a local folder joined with "\VOPA2.INI") as a local path: any drive
// letter goes to PastaUnidadeC(), backslashes become slashes, and a name that
// exists with other case is taken as it exists, since Windows paths ignore case.
QString CaminhoLocal(const QString& caminho);

// Stored text (a group's name, say) made fit to be part of a file's name:
// path separators, ".." and control characters are taken out, so that the
// file stays in the folder it is written to.
QString NomeArquivoSeguro(const QString& texto);

} // namespace kadrel
