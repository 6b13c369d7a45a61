#pragma once
#include <QString>

// Private-profile (INI) files as the Windows functions keep them: sections and
// keys compare without regard to case, the file's bytes are Windows-1252 (the
// list separator "×" is byte 0xD7), and a write changes only the line of its
// key. The path may be given in its Windows form (see CaminhoLocal).
namespace kadrel {

// The value of `chave` in `secao`, blanks around it and one pair of enclosing
// quotes removed, cut at 255 characters; `padrao` when the file, the section
// or the key is missing.
QString LePerfilPrivado(const QString& secao, const QString& chave, const QString& padrao,
                        const QString& arquivo);
// The length of that value in the file before the cut (0 when it is missing).
qsizetype TamanhoValorPerfil(const QString& secao, const QString& chave, const QString& arquivo);

// Sets `chave` in `secao` to `valor`, creating the file (readable by its owner
// only), the section (at the end) and the key (after the section's last line)
// as needed. False when the file cannot be read or written.
bool GravaPerfilPrivado(const QString& secao, const QString& chave, const QString& valor,
                        const QString& arquivo);

} // namespace kadrel
