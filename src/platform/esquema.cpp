#include "platform/esquema.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel::esquema {

QStringList AdaptaComandos(const QString& script, ado::Motor motor)
{
    static const QRegularExpression texto(QStringLiteral("(\\b(?:N?VARCHAR|N?CHAR)\\s*\\(\\s*\\d+\\s*\\))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dataHora(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression binario(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList comandos;
    if (motor == ado::Motor::PostgreSQL)
        comandos << u"CREATE EXTENSION IF NOT EXISTS citext"_s;
    for (QString c : ado::DivideComandos(script)) {
        if (motor == ado::Motor::SQLite) {
            c.replace(texto, u"\\1 COLLATE NOCASE"_s);
        } else if (motor == ado::Motor::PostgreSQL) {
            c.replace(texto, u"CITEXT"_s);
            c.replace(dataHora, u"TIMESTAMP(0)"_s);
            c.replace(binario, u"BYTEA"_s);
        } else if (motor == ado::Motor::SqlServer) {
            c.replace(binario, u"VARBINARY(MAX)"_s);
        }
        comandos << c;
    }
    return comandos;
}

void Aplica(ado::Conexao& conexao, const QString& script)
{
    const bool propria = conexao.NivelTransacao() == 0;
    if (propria)
        conexao.BeginTrans();
    try {
        for (const QString& c : AdaptaComandos(script, conexao.motor()))
            conexao.Execute(c, nullptr, ado::adExecuteNoRecords);
        if (propria)
            conexao.CommitTrans();
    } catch (...) {
        if (propria && conexao.NivelTransacao() > 0)
            conexao.RollbackTrans();
        throw;
    }
}

void AplicaArquivo(ado::Conexao& conexao, const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("esquema"),
                   QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(caminho));
    Aplica(conexao, QString::fromUtf8(f.readAll()));
}

void CriaBancoSQLite(const QString& arquivo, const QString& script)
{
    QFile::remove(arquivo);
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw Erro(erros::AcessoArquivo, QStringLiteral("esquema"),
                       QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(arquivo));
    }
    ado::Conexao c;
    c.Open(u"Provider=SQLite;Data Source="_s + arquivo);
    Aplica(c, script);
    c.Close();
}

} // namespace kadrel::esquema
