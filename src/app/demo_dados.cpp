#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "platform/esquema.h"

#include <QFile>

#include <QStringList>

namespace kadrel::demo {

namespace {

void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

} // namespace

void Preenche(ado::Conexao& c, int escala)
{
    Q_UNUSED(escala);
    Executa(c, {
        QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'DROGARIA KADREL')"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3603)"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3604)"),
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3605)"),
    });
}

QString Esquema()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"), QStringLiteral("Esquema do banco não encontrado."));
    return QString::fromUtf8(f.readAll());
}

void CriaBanco(const QString& arquivo, int escala)
{
    const QString temporario = arquivo + QStringLiteral(".novo");
    esquema::CriaBancoSQLite(temporario, Esquema());
    try {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + temporario);
        c.BeginTrans();
        Preenche(c, escala);
        c.CommitTrans();
        c.Close();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"),
                   QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

void GravaIniDemo(const QString& arquivo)
{
    const QString ini = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    const QString secao = QStringLiteral("Banco de Dados");
    GravaIni(secao, QStringLiteral("Nome"), QStringLiteral("SQLITE"), ini);
    GravaIni(secao, QStringLiteral("Servidor"), QStringLiteral("localhost"), ini);
    GravaIni(secao, QStringLiteral("Arquivo Dados"), arquivo, ini);
    GravaIni(secao, QStringLiteral("User Name"), QString(), ini);
    GravaIni(secao, QStringLiteral("Password"), QString(), ini);
    GravaIni(secao, QStringLiteral("Conexao"), QStringLiteral("0"), ini);
    GravaIni(secao, QStringLiteral("Security"), QStringLiteral("0"), ini);
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"), ini);
}

} // namespace kadrel::demo
