/*
 * Builds the INI entry that reaches the engine under test, writes it to the temporary INI file,
 * reads keys back, and connects through the shared connection. SQLite takes its file path from the
 * test database's connection string, and PostgreSQL takes every value from KADREL_PG_ environment
 * variables.
 */
#include "conexao_ini.h"
#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel::teste {

EntradaIni ConexaoIniMotores::entradaDoBanco()
{
    EntradaIni e;
    e.seguranca = u"0"_s;
    e.conexao = u"0"_s;
    if (banco().motor() == MotorTeste::SQLite) {
        e.nome = u"SQLITE"_s;
        e.servidor = u"localhost"_s;
        // Everything after 'Data Source=' in the test database's connection string is taken as the
        // file path.
        e.arquivo = banco().stringConexao().section(u"Data Source="_s, 1);
        e.usuario = u"kadrel"_s;
        e.senha = u"s3nh@"_s;
    } else {
        e.nome = u"POSTGRESQL"_s;
        e.servidor = qEnvironmentVariable("KADREL_PG_HOST");
        e.arquivo = qEnvironmentVariable("KADREL_PG_DSN");
        e.usuario = qEnvironmentVariable("KADREL_PG_USER");
        e.senha = qEnvironmentVariable("KADREL_PG_PASSWORD");
    }
    return e;
}

void ConexaoIniMotores::escreveIni(const QList<QPair<QString, QString>>& chaves)
{
    // [Outros Parametros] comes first, so finding Banco de Dados means reading past another
    // section.
    QString texto = u"[Outros Parametros]\r\nGerar Log Consulta=0\r\n[Banco de Dados]\r\n"_s;
    for (const auto& [chave, valor] : chaves)
        texto += chave + u'=' + valor + u"\r\n"_s;
    // The text is converted to Windows-1252 before writing, the single-byte form the INI reader
    // expects.
    PastasTemporarias::Escreve(caminhoIni(), ParaWindows1252(texto));
}

void ConexaoIniMotores::escreveEntrada(const EntradaIni& e)
{
    escreveIni({{u"Nome"_s, e.nome},
                {u"Servidor"_s, e.servidor},
                {u"Arquivo Dados"_s, e.arquivo},
                {u"Ambiente"_s, e.ambiente},
                {u"User Name"_s, e.usuario},
                {u"Password"_s, e.senha},
                {u"Conexao"_s, e.conexao},
                {u"Security"_s, e.seguranca}});
}

QString ConexaoIniMotores::chaveIni(const QString& chave) const
{
    return LeIni(u"Banco de Dados"_s, chave, caminhoIni());
}

bool ConexaoIniMotores::conecta()
{
    return ConectaBanco(*EstadoDoCore().ConexaoBanco);
}

void ConexaoIniMotores::executaNoBanco(const QString& sql)
{
    banco().abre()->Execute(sql);
}

} // namespace kadrel::teste
