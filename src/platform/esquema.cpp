#include "platform/esquema.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel::esquema {

namespace {

// SQLite keeps any number in a NUMERIC column: the server stores it at the
// column's scale. Triggers round what an insert or update brings with more
// decimals, so every read (a UNION's included) sees what the server would hold.
QStringList gatilhosEscala(const QString& comando)
{
    static const QRegularExpression tabela(QStringLiteral("\\bCREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coluna(
        QStringLiteral("(?:^|[(,])\\s*(\\w+)\\s+(?:NUMERIC|DECIMAL)\\s*\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const auto t = tabela.match(comando);
    if (!t.hasMatch())
        return {};
    QStringList fora, ajustes, nomes;
    for (auto it = coluna.globalMatch(comando); it.hasNext();) {
        const auto m = it.next();
        const QString c = m.captured(1), escala = m.captured(2).isEmpty() ? u"0"_s : m.captured(2);
        fora << u"(typeof(NEW."_s + c + u") = 'real' AND NEW."_s + c + u" <> round(NEW."_s + c + u", "_s + escala
                + u"))"_s;
        ajustes << c + u" = CASE WHEN typeof("_s + c + u") = 'real' THEN round("_s + c + u", "_s + escala + u") ELSE "_s
                + c + u" END"_s;
        nomes << c;
    }
    if (nomes.isEmpty())
        return {};
    const QString nome = t.captured(1);
    const QString quando = u" FOR EACH ROW WHEN "_s + fora.join(u" OR "_s) + u" BEGIN UPDATE "_s + nome + u" SET "_s
        + ajustes.join(u", "_s) + u" WHERE rowid = NEW.rowid; END"_s;
    return {u"CREATE TRIGGER "_s + nome + u"_ESCALA_I AFTER INSERT ON "_s + nome + quando,
            u"CREATE TRIGGER "_s + nome + u"_ESCALA_U AFTER UPDATE OF "_s + nomes.join(u", "_s) + u" ON "_s + nome
                + quando};
}

} // namespace

QStringList AdaptaComandos(const QString& script, ado::Motor motor)
{
    static const QRegularExpression texto(QStringLiteral("(\\b(?:N?VARCHAR|N?CHAR)\\s*\\(\\s*\\d+\\s*\\))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dataHora(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression binario(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    // A column's type, not a word of a comment or a CAST.
    static const QRegularExpression colunaData(QStringLiteral("((?:^|[(,])\\s*\\w+\\s+DATE(?:TIME)?)\\b"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::MultilineOption);
    QStringList comandos;
    if (motor == ado::Motor::PostgreSQL)
        comandos << u"CREATE EXTENSION IF NOT EXISTS citext"_s;
    for (QString c : ado::DivideComandos(script)) {
        if (motor == ado::Motor::SQLite) {
            c.replace(texto, u"\\1 COLLATE NOCASE"_s);
            c.replace(colunaData, u"\\1 COLLATE DATA_HORA"_s);
            comandos << c << gatilhosEscala(c);
            continue;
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
