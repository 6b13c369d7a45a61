/*
 * Sets up a session for each test on the engine chosen by the test parameter, and gives the cases
 * small helpers over the shared connection. SetUp builds temporary folders and scripted dialogs
 * and resets the core and shell state. It then writes an INI file naming the database type with
 * the query log off, and fills the core state with the open connection and company, branch and
 * user 1. TearDown closes the connection and releases the same pieces. executa, valor and conta
 * all go through EstadoDoCore().ConexaoBanco, so they need SetUp to have run.
 */
#include "sessao_fixture.h"

#include "core/estado.h"
#include "platform/ini.h"
#include "shell/estado.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

void TesteSessao::SetUp()
{
    TesteMotores::SetUp();
    // A skipped base setup leaves folders, dialogs and connection unset, so nothing below may run.
    if (IsSkipped())
        return;
    pastas = std::make_unique<PastasTemporarias>();
    dialogos = std::make_unique<DialogosRoteirizados>();
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    QDir().mkpath(pastas->windows());
    QDir().mkpath(pastas->programa());
    auto& c = EstadoDoCore();
    c.ArquivoIni = pastas->windows() + u"/VOPA2.INI"_s;
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, banco().tipoBanco(), c.ArquivoIni);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, c.ArquivoIni);
    c.TipoBanco = banco().tipoBanco();
    c.DelimitadorData = u"'"_s;
    c.DelimitadorHora = u"'"_s;
    c.FormatoDataSql = u"yyyy-mm-dd"_s;
    // From here the shared pointer in the core state owns the connection taken from abre, and
    // ReiniciaEstadoCore in TearDown drops it.
    c.ConexaoBanco = std::shared_ptr<ado::Conexao>(banco().abre().release());
    c.EmpresaAtual = 1;
    c.FilialAtual = 1;
    c.UsuarioAtual = 1;
}

void TesteSessao::TearDown()
{
    // The connection is closed before the state reset drops it, and only if it is still open.
    if (EstadoDoCore().ConexaoBanco && EstadoDoCore().ConexaoBanco->State() == ado::adStateOpen)
        EstadoDoCore().ConexaoBanco->Close();
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    dialogos.reset();
    pastas.reset();
}

void TesteSessao::executa(const QStringList& comandos)
{
    for (const QString& sql : comandos)
        EstadoDoCore().ConexaoBanco->Execute(sql, nullptr, ado::adExecuteNoRecords);
}

QVariant TesteSessao::valor(const QString& sql)
{
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(sql);
    // A closed recordset, as after a statement with no rows, or an empty result gives a null
    // QVariant, which conta turns into 0.
    if (rs.State() != ado::adStateOpen || rs.Eof())
        return {};
    return rs.Fields(0).Value();
}

qint64 TesteSessao::conta(const QString& tabela, const QString& condicao)
{
    // An empty condition counts the whole table; ("GLB_FRMS", "CD_FRM = 1") runs SELECT COUNT(*)
    // FROM GLB_FRMS WHERE CD_FRM = 1.
    return valor(u"SELECT COUNT(*) FROM "_s + tabela + (condicao.isEmpty() ? QString() : u" WHERE "_s + condicao))
        .toLongLong();
}

void TesteSessao::ligaLog()
{
    // Rewrites the key that SetUp wrote as 0; textoLogs then reads whatever was written under the
    // program folder.
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"1"_s, EstadoDoCore().ArquivoIni);
}

QByteArray TesteSessao::textoLogs() const
{
    QByteArray tudo;
    // Every file under the program folder, subfolders included, is joined in the order the
    // iterator gives.
    QDirIterator it(pastas->programa(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        tudo += PastasTemporarias::Le(it.next());
    return tudo;
}

} // namespace kadrel::teste
