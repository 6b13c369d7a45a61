/*
 * Resets the core's state around each test and fills the shared state and INI file as the
 * program's start-up would. It also offers helpers that run SQL on the shared connection and read
 * back the trace logs written under the program folder. SetUp resets before the engine fixture's
 * own set-up. TearDown closes a still-open connection before resetting, so no live connection
 * reaches the next test.
 */
#include "support/sessao_teste.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "platform/ini.h"
#include "platform/texto.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

void SessaoTeste::SetUp()
{
    reiniciaEstado();
    TesteMotores::SetUp();
}

void SessaoTeste::TearDown()
{
    auto& conexao = EstadoDoCore().ConexaoBanco;
    // Only an open connection is closed; a test that never opened a session may leave it empty.
    if (conexao && conexao->State() == ado::adStateOpen)
        conexao->Close();
    reiniciaEstado();
}

void SessaoTeste::reiniciaEstado() { ReiniciaEstadoCore(); }

void SessaoTeste::abreSessao()
{
    auto& c = EstadoDoCore();
    // The INI file lives in the temporary Windows directory, so abreSessao and the settings below
    // never touch a real one.
    c.ArquivoIni = caminhoIni();
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, banco().tipoBanco(), c.ArquivoIni);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, c.ArquivoIni);
    c.TipoBanco = banco().tipoBanco();
    c.DelimitadorData = u"'"_s;
    c.DelimitadorHora = u"'"_s;
    c.FormatoDataSql = u"yyyy-mm-dd"_s;
    c.ConexaoBanco = banco().abre();
    c.EmpresaAtual = 1;
    c.FilialAtual = 1;
    c.UsuarioAtual = 1;
}

QString SessaoTeste::caminhoIni() const { return pastas.windows() + u"/VOPA2.INI"_s; }

void SessaoTeste::conectaPeloIni()
{
    if (banco().motor() != MotorTeste::PostgreSQL)
        return;
    const QList<QPair<QString, QString>> entrada = {{u"Servidor"_s, qEnvironmentVariable("KADREL_PG_HOST")},
                                                    {u"Arquivo Dados"_s, qEnvironmentVariable("KADREL_PG_DSN")},
                                                    {u"User Name"_s, qEnvironmentVariable("KADREL_PG_USER")},
                                                    {u"Password"_s, qEnvironmentVariable("KADREL_PG_PASSWORD")},
                                                    {u"Conexao"_s, u"0"_s},
                                                    {u"Security"_s, u"0"_s}};
    for (const auto& [chave, valor] : entrada)
        GravaPerfilPrivado(u"Banco de Dados"_s, chave, valor, caminhoIni());
    auto& e = EstadoDoCore();
    // The connection is closed and TipoBanco cleared before ConectaBanco reopens it from the INI
    // entries just written.
    e.ConexaoBanco->Close();
    e.TipoBanco.clear();
    ASSERT_TRUE(ConectaBanco(*e.ConexaoBanco));
}

void SessaoTeste::ligaLog()
{
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"1"_s, caminhoIni());
}

void SessaoTeste::executa(const QStringList& comandos)
{
    for (const QString& sql : comandos)
        EstadoDoCore().ConexaoBanco->Execute(sql, nullptr, ado::adExecuteNoRecords);
}

QVariant SessaoTeste::valor(const QString& sql)
{
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(sql);
    // A statement that yields no recordset or no rows gives an invalid QVariant, which conta's
    // toLongLong turns into 0.
    if (rs.State() != ado::adStateOpen || rs.Eof())
        return {};
    return rs.Fields(0).Value();
}

qint64 SessaoTeste::conta(const QString& tabela, const QString& condicao)
{
    // With an empty condition no WHERE clause is added: conta(u"T"_s) runs SELECT COUNT(*) FROM T.
    return valor(u"SELECT COUNT(*) FROM "_s + tabela + (condicao.isEmpty() ? QString() : u" WHERE "_s + condicao))
        .toLongLong();
}

QByteArray SessaoTeste::textoLogs() const
{
    QByteArray tudo;
    // Every file under the program folder, subfolders included, is appended in the iterator's
    // order.
    QDirIterator it(pastas.programa(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        tudo += PastasTemporarias::Le(it.next());
    return tudo;
}

QStringList SessaoTeste::comandosRegistrados() const
{
    // Each statement takes two lines: a header, then the time stamp and the text.
    const QStringList linhas = DeWindows1252(textoLogs()).split(u"\r\n"_s);
    QStringList comandos;
    // Starting at index 1 with a step of 2 takes the second line of each pair. mid(22) then drops
    // its first 22 characters, the time stamp, and keeps the statement text.
    for (qsizetype i = 1; i < linhas.size(); i += 2)
        comandos << linhas[i].mid(22);
    return comandos;
}

} // namespace kadrel::teste
