#pragma once
#include <QStringList>
#include <cstdint>
#include <functional>

namespace kadrel {

// The name of the database chooser ConectaBanco shows when the INI file lists
// several databases; tests answer it by this name through DialogosAtuais().Modal.
inline constexpr char NomeEscolhaBanco[] = "GLB_ESCOLHE_BANCO";

// The chooser's rows: server and database (descrambled where the entry's
// "Security" is 1), then user name, password, "Conexao" and "Security" as
// stored; each row TAB-joined and ended by a TAB.
QStringList LinhasEscolhaBanco(const QStringList& Servidores, const QStringList& Bancos,
                               const QStringList& Usuarios, const QStringList& Senhas,
                               const QStringList& Conexoes, const QStringList& Seguranca);

// The chooser is a form: the program installs it through this hook (the form
// itself runs it modally under NomeEscolhaBanco and returns the chosen row's
// number from 1, -1 for none).
void DefineDialogoEscolhaBanco(std::function<int32_t(const QStringList& linhas)> escolhe);
// The chosen row's number; without the hook, the modal form's answer by name
// alone (-1 when none is queued).
int32_t EscolheBanco(const QStringList& linhas);

} // namespace kadrel
