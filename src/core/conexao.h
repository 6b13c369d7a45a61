#pragma once
#include "platform/ado.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace kadrel {

// Makes sure the connection is open: reads the INI entry (taken once per
// process), builds the connection string for the database kind, pings a
// PostgreSQL server, opens the connection and sets the kind's date settings.
// False when the kind is none the program knows or the user answered Cancelar.
// An unusable INI file, no database chosen or a silent server end the program
// through EncerraPrograma (core/fim_programa.h).
bool ConectaBanco(ado::Conexao& ConexaoAdo);

// Seconds the first look at a database waits for another program's lock
// before it asks Repetir or Cancelar (the program has no window yet).
int& EsperaBancoNoInicio();

// The INI file names a database: it exists and its section "Banco de Dados"
// gives the kind ("Nome"). A file without it is taken for a missing one.
bool IniTemBanco(const QString& ArquivoIni);

// Sets StringConexao, DelimitadorData, DelimitadorHora and FormatoDataSql
// from TipoBanco and the entry taken; false for a kind the program does not
// know (nothing changed then).
bool MontaStringConexao();

// Three ICMP echoes to the server, a host name being resolved first; true when the last one was answered.
bool PingServidor(const QString& EnderecoServidor);
// The 32-bit address of a dotted IPv4 text (first part in the lowest byte); 0
// unless the text has exactly four parts.
qint32 EnderecoParaLong(const QString& EnderecoIp);

// The credentials scrambler; each undoes the other.
QString CodificaTexto(const QVariant& Texto);
QString DecodificaTexto(const QVariant& Texto);

// The connection-parameters dialog is shown through this hook, which the
// dialog's own code installs; without it ConectaBanco tells the user which INI
// file is missing.
void DefineDialogoParametrosConexao(std::function<void()> mostra);
void MostraParametrosConexao();

} // namespace kadrel
