#include "platform/esquema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kadrel::esquema {

namespace {

// The pair of triggers that rewrite a row just inserted or updated when one of
// its values (`fora`, conditions on NEW) is not in the form the server holds.
QStringList gatilhosDeAjuste(const QString& tabela, const QString& sufixo, const QStringList& fora,
                             const QStringList& ajustes, const QStringList& colunas)
{
    const QString quando = u" FOR EACH ROW WHEN "_s + fora.join(u" OR "_s) + u" BEGIN UPDATE "_s + tabela + u" SET "_s
        + ajustes.join(u", "_s) + u" WHERE rowid = NEW.rowid; END"_s;
    return {u"CREATE TRIGGER "_s + tabela + sufixo + u"_I AFTER INSERT ON "_s + tabela + quando,
            u"CREATE TRIGGER "_s + tabela + sufixo + u"_U AFTER UPDATE OF "_s + colunas.join(u", "_s) + u" ON "_s
                + tabela + quando};
}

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
    return gatilhosDeAjuste(t.captured(1), u"_ESCALA"_s, fora, ajustes, nomes);
}

// The one text SQLite's own date functions give a value of a date column:
// "yyyy-mm-dd", followed in a DATETIME by " hh:mm:ss" unless the time is
// midnight. Texts then compare as the server compares the values: the date
// literal '2024-02-29' equals midnight of that day and precedes any later time
// of it. A text that is no date, and a number, are left as they are.
QString dataCanonica(const QString& x, bool comHora)
{
    if (!comHora)
        return u"CASE WHEN typeof("_s + x + u") = 'text' AND date("_s + x + u") IS NOT NULL THEN date("_s + x
            + u") ELSE "_s + x + u" END"_s;
    return u"CASE WHEN typeof("_s + x + u") <> 'text' OR datetime("_s + x + u") IS NULL THEN "_s + x + u" WHEN time("_s
        + x + u") = '00:00:00' THEN date("_s + x + u") ELSE datetime("_s + x + u") END"_s;
}

struct ColunaData {
    QString nome;
    bool comHora;
};

QString nomeTabela(const QString& comando)
{
    static const QRegularExpression tabela(QStringLiteral("\\bCREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return tabela.match(comando).captured(1);
}

QList<ColunaData> colunasData(const QString& comando)
{
    static const QRegularExpression coluna(QStringLiteral("(?:^|[(,])\\s*(\\w+)\\s+DATE(TIME)?\\b"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    static const QRegularExpression comentario(QStringLiteral("--[^\\n]*"));
    QList<ColunaData> r;
    for (auto it = coluna.globalMatch(QString(comando).remove(comentario)); it.hasNext();) {
        const auto m = it.next();
        r.append({m.captured(1), !m.captured(2).isEmpty()});
    }
    return r;
}

// Dates are written in their one text by triggers of SQLite's built-in
// functions only, so every client that writes to the file keeps the form.
QStringList gatilhosData(const QString& comando)
{
    const QString nome = nomeTabela(comando);
    const QList<ColunaData> colunas = colunasData(comando);
    if (nome.isEmpty() || colunas.isEmpty())
        return {};
    QStringList fora, ajustes, nomes;
    for (const ColunaData& c : colunas) {
        fora << u"NEW."_s + c.nome + u" IS NOT "_s + dataCanonica(u"NEW."_s + c.nome, c.comHora);
        ajustes << c.nome + u" = "_s + dataCanonica(c.nome, c.comHora);
        nomes << c.nome;
    }
    return gatilhosDeAjuste(nome, u"_DATA"_s, fora, ajustes, nomes);
}

} // namespace

QStringList AdaptaComandos(const QString& script, dialeto::Motor motor)
{
    static const QRegularExpression texto(QStringLiteral("(\\b(?:N?VARCHAR|N?CHAR)\\s*\\(\\s*\\d+\\s*\\))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dataHora(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression binario(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    // A row key the engine numbers itself.
    static const QRegularExpression chaveAutomatica(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
    QStringList comandos;
    if (motor == dialeto::Motor::PostgreSQL)
        comandos << u"CREATE EXTENSION IF NOT EXISTS citext"_s;
    for (QString c : ado::DivideComandos(script)) {
        switch (motor) {
        case dialeto::Motor::SQLite:
            c.replace(texto, u"\\1 COLLATE NOCASE"_s);
            comandos << c << gatilhosEscala(c) << gatilhosData(c);
            continue;
        case dialeto::Motor::PostgreSQL:
            c.replace(texto, u"CITEXT"_s);
            c.replace(dataHora, u"TIMESTAMP(0)"_s);
            c.replace(binario, u"BYTEA"_s);
            c.replace(chaveAutomatica, u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s);
            break;
        case dialeto::Motor::SqlServer:
            c.replace(binario, u"VARBINARY(MAX)"_s);
            c.replace(chaveAutomatica, u"INT IDENTITY(1,1) PRIMARY KEY"_s);
            break;
        case dialeto::Motor::Oracle:
        case dialeto::Motor::DB2:
        case dialeto::Motor::Access:
        case dialeto::Motor::Outro: break;
        }
        comandos << c;
    }
    return comandos;
}

void Aplica(ado::Conexao& conexao, const QString& script)
{
    ado::NaTransacao(conexao, [&] {
        for (const QString& c : AdaptaComandos(script, conexao.motor().value_or(dialeto::Motor::Outro)))
            conexao.Execute(c, nullptr, ado::adExecuteNoRecords);
    });
}

void AplicaArquivo(ado::Conexao& conexao, const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("esquema"),
                   QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(caminho));
    Aplica(conexao, QString::fromUtf8(f.readAll()));
}

namespace {

// ---- Databases of earlier versions: their date columns named the program's own
// collation DATA_HORA, which no other client of the file has.

const QRegularExpression& colacaoAntiga()
{
    static const QRegularExpression r(QStringLiteral("\\s+COLLATE\\s+DATA_HORA\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

struct ObjetoAntigo {
    QString tipo, nome, sql;
};

class FalhaConversao : public std::runtime_error {
public:
    explicit FalhaConversao(const std::string& texto, int resultado = SQLITE_ERROR)
        : std::runtime_error(texto), codigo(resultado & 0xff)
    {
    }
    // SQLite's primary result code of the step that failed.
    int codigo;
};

[[noreturn]] void falhaSqlite(sqlite3* banco)
{
    throw FalhaConversao(sqlite3_errmsg(banco), sqlite3_errcode(banco));
}

void executa(sqlite3* banco, const QString& sql)
{
    if (sqlite3_exec(banco, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        falhaSqlite(banco);
}

// The rows of a query, each column as text. A query that cannot run gives false.
bool consulta(sqlite3* banco, const char* sql, QList<QStringList>& linhas)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList l;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            l << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        linhas << l;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool movimentoSemChave(const QList<ObjetoAntigo>& objetos);

// The tables, indexes and views whose text names the old collation, then the
// movement table; none in a file of other bytes or damaged (the connection's
// own checks say what is wrong). A look that cannot read otherwise (another
// program's lock) is no answer: it fails.
QList<ObjetoAntigo> objetosAntigos(sqlite3* banco, bool& chaveMovimento)
{
    QList<QStringList> linhas;
    if (!consulta(banco,
                  "SELECT type, name, sql FROM sqlite_master WHERE sql LIKE '%DATA!_HORA%' ESCAPE '!'"
                  " OR (type = 'table' AND name = 'CTB_EXP_MOV')",
                  linhas)) {
        const int resultado = sqlite3_errcode(banco) & 0xff;
        if (resultado != SQLITE_NOTADB && resultado != SQLITE_CORRUPT)
            falhaSqlite(banco);
        linhas.clear();
    }
    QList<ObjetoAntigo> r, movimento;
    for (const QStringList& l : std::as_const(linhas)) {
        if (l.value(2).contains(colacaoAntiga()))
            r.append({l.value(0), l.value(1), l.value(2)});
        if (l.value(0) == u"table" && l.value(1).compare(u"CTB_EXP_MOV", Qt::CaseInsensitive) == 0)
            movimento.append({l.value(0), l.value(1), l.value(2)});
    }
    chaveMovimento = movimentoSemChave(movimento);
    return r;
}

// ---- Databases of earlier versions: CTB_EXP_MOV keyed by CD_LANC, one code
// per line, where the code is now the accounting entry's, shared by its lines,
// and each line has a row key of its own (ID_MOV).

const char* const TabelaMovimento = "CTB_EXP_MOV";

// True when the file holds the movement table without its row key. Its text
// is read with the other objects' in one look, so a file another program
// holds costs one wait only.
bool movimentoSemChave(const QList<ObjetoAntigo>& objetos)
{
    static const QRegularExpression chave(QStringLiteral("\\bID_MOV\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const ObjetoAntigo& o : objetos)
        if (o.tipo == u"table" && o.nome.compare(QLatin1StringView(TabelaMovimento), Qt::CaseInsensitive) == 0)
            return !o.sql.contains(chave);
    return false;
}

// The table is built again under its new key: each line keeps its values, and
// its old code becomes its row key too, so the lines keep their order. The
// table's indexes and triggers are made again as they were, with the index of
// the entries' codes.
void converteChaveMovimento(sqlite3* banco)
{
    const QString tabela = QString::fromLatin1(TabelaMovimento);
    QList<QStringList> linhas;
    if (!consulta(banco, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'CTB_EXP_MOV'", linhas)
        || linhas.isEmpty())
        falhaSqlite(banco);
    static const QRegularExpression chave(QStringLiteral("\\bCD_LANC(\\s+)INTEGER(\\s+)NOT\\s+NULL\\s+PRIMARY\\s+KEY"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString definicao = linhas.first().value(0);
    if (!definicao.contains(chave))
        throw FalhaConversao("a tabela CTB_EXP_MOV não tem a chave esperada");
    definicao.replace(chave, u"ID_MOV\\1INTEGER\\2PRIMARY KEY AUTOINCREMENT,\n    CD_LANC\\1INTEGER\\2NOT NULL"_s);
    QList<QStringList> colunas;
    if (!consulta(banco, "SELECT name FROM pragma_table_info('CTB_EXP_MOV')", colunas))
        falhaSqlite(banco);
    QStringList nomes;
    for (const QStringList& c : std::as_const(colunas))
        nomes << u'"' + c.value(0) + u'"';

    QList<QStringList> dependentes;
    if (!consulta(banco,
                  "SELECT sql FROM sqlite_master WHERE tbl_name = 'CTB_EXP_MOV' AND type IN ('index', 'trigger')"
                  " AND sql IS NOT NULL ORDER BY type, name",
                  dependentes))
        falhaSqlite(banco);

    // The rename touches this table alone, whatever the rest of the schema names.
    executa(banco, u"PRAGMA legacy_alter_table = ON"_s);
    executa(banco, u"ALTER TABLE "_s + tabela + u" RENAME TO CTB_EXP_MOV_ANTERIOR"_s);
    executa(banco, u"PRAGMA legacy_alter_table = OFF"_s);
    executa(banco, definicao);
    executa(banco,
            u"INSERT INTO "_s + tabela + u" (ID_MOV, "_s + nomes.join(u", "_s) + u") SELECT CD_LANC, "_s
                + nomes.join(u", "_s) + u" FROM CTB_EXP_MOV_ANTERIOR ORDER BY CD_LANC"_s);
    executa(banco, u"DROP TABLE CTB_EXP_MOV_ANTERIOR"_s);
    for (const QStringList& d : std::as_const(dependentes))
        executa(banco, d.value(0));
    executa(banco, u"CREATE INDEX IF NOT EXISTS CTB_EXP_MOV_LANC ON CTB_EXP_MOV (CD_LANC)"_s);
}

bool precisaConverter(sqlite3* banco)
{
    bool chaveMovimento = false;
    return !objetosAntigos(banco, chaveMovimento).isEmpty() || chaveMovimento;
}

// The first free name beside the file for its copy.
QString nomeDaCopia(const QString& arquivo)
{
    const QString base = arquivo + u".antes-da-conversao"_s;
    QString nome = base;
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + u'-' + QString::number(n);
    return nome;
}

// The file as it is, taken while the transaction holds its write lock: its
// bytes, or in WAL mode (where committed pages may still be in the log) a
// page-by-page copy of what the transaction sees.
void copia(sqlite3* banco, const QString& arquivo, const QString& destino)
{
    QList<QStringList> modo;
    if (consulta(banco, "PRAGMA journal_mode", modo) && modo.value(0).value(0).compare(u"wal", Qt::CaseInsensitive) != 0) {
        if (!QFile::copy(arquivo, destino)) {
            QFile::remove(destino);
            throw FalhaConversao(
                ("não foi possível guardar a cópia " + QDir::toNativeSeparators(destino)).toStdString());
        }
        return;
    }
    sqlite3* origem = nullptr;
    sqlite3* alvo = nullptr;
    QString erro;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &origem, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        erro = QString::fromUtf8(sqlite3_errmsg(origem));
    else if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &alvo,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
             != SQLITE_OK)
        erro = QString::fromUtf8(sqlite3_errmsg(alvo));
    else if (sqlite3_backup* b = sqlite3_backup_init(alvo, "main", origem, "main")) {
        const int passo = sqlite3_backup_step(b, -1);
        if (sqlite3_backup_finish(b) != SQLITE_OK || passo != SQLITE_DONE)
            erro = QString::fromUtf8(sqlite3_errmsg(alvo));
    } else {
        erro = QString::fromUtf8(sqlite3_errmsg(alvo));
    }
    sqlite3_close_v2(origem);
    sqlite3_close_v2(alvo);
    if (!erro.isEmpty()) {
        QFile::remove(destino);
        throw FalhaConversao(("não foi possível guardar a cópia " + QDir::toNativeSeparators(destino) + u": "_s + erro)
                                 .toStdString());
    }
}

void converteColacao(sqlite3* banco, const QList<ObjetoAntigo>& objetos);

void converte(sqlite3* banco, const QString& arquivo, QString& copiaFeita)
{
    executa(banco, u"BEGIN IMMEDIATE"_s);
    // Another copy of the program may have converted it meanwhile.
    bool chaveMovimento = false;
    const QList<ObjetoAntigo> objetos = objetosAntigos(banco, chaveMovimento);
    if (objetos.isEmpty() && !chaveMovimento) {
        executa(banco, u"COMMIT"_s);
        return;
    }
    copiaFeita = nomeDaCopia(arquivo);
    copia(banco, arquivo, copiaFeita);
    if (!objetos.isEmpty())
        converteColacao(banco, objetos);
    if (chaveMovimento)
        converteChaveMovimento(banco);
    QList<QStringList> verificacao;
    if (!consulta(banco, "PRAGMA quick_check", verificacao))
        falhaSqlite(banco);
    if (verificacao.size() != 1 || verificacao.first().value(0) != u"ok")
        throw FalhaConversao("a verificação do banco convertido falhou");
    executa(banco, u"COMMIT"_s);
}

void converteColacao(sqlite3* banco, const QList<ObjetoAntigo>& objetos)
{
    // The collation changes no stored byte, only the order of the indexes over
    // those columns: the schema's text is rewritten in place and the indexes
    // are built again.
    QList<QStringList> versao;
    if (!consulta(banco, "PRAGMA schema_version", versao) || versao.isEmpty())
        falhaSqlite(banco);
    sqlite3_db_config(banco, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    executa(banco, u"PRAGMA writable_schema = ON"_s);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, "UPDATE sqlite_master SET sql = ?1 WHERE type = ?2 AND name = ?3", -1, &st, nullptr)
        != SQLITE_OK)
        falhaSqlite(banco);
    QList<QString> tabelas;
    for (const ObjetoAntigo& o : objetos) {
        const QByteArray sql = QString(o.sql).remove(colacaoAntiga()).toUtf8(), tipo = o.tipo.toUtf8(),
                         nome = o.nome.toUtf8();
        sqlite3_bind_text(st, 1, sql.constData(), int(sql.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, tipo.constData(), int(tipo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            falhaSqlite(banco);
        }
        if (o.tipo == u"table")
            tabelas << QString::fromUtf8(sql);
    }
    sqlite3_finalize(st);
    executa(banco, u"PRAGMA schema_version = "_s + QString::number(versao.first().value(0).toLongLong() + 1));
    executa(banco, u"PRAGMA writable_schema = OFF"_s);

    for (const QString& tabela : std::as_const(tabelas)) {
        const QString nome = nomeTabela(tabela);
        executa(banco, u"REINDEX "_s + nome);
        // The dates each in its one text, and the triggers that keep them so.
        const QList<ColunaData> colunas = colunasData(tabela);
        if (colunas.isEmpty())
            continue;
        QStringList ajustes, fora;
        for (const ColunaData& c : colunas) {
            ajustes << c.nome + u" = "_s + dataCanonica(c.nome, c.comHora);
            fora << c.nome + u" IS NOT "_s + dataCanonica(c.nome, c.comHora);
        }
        executa(banco, u"UPDATE "_s + nome + u" SET "_s + ajustes.join(u", "_s) + u" WHERE "_s + fora.join(u" OR "_s));
        for (const QString& g : gatilhosData(tabela))
            executa(banco, g);
    }
}

} // namespace

void ConverteSQLiteAnterior(sqlite3* banco, const QString& arquivo)
{
    QString copiaFeita;
    try {
        if (precisaConverter(banco))
            converte(banco, arquivo, copiaFeita);
    } catch (const FalhaConversao& f) {
        if (!sqlite3_get_autocommit(banco))
            sqlite3_exec(banco, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(banco, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        if (!copiaFeita.isEmpty())
            QFile::remove(copiaFeita);
        const QString nome = QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath());
        // Another program's lock: the file may still be an earlier version's, and the caller may try again.
        if (f.codigo == SQLITE_BUSY || f.codigo == SQLITE_LOCKED)
            throw Erro(ado::erros::FalhaGeral, QStringLiteral("esquema"),
                       u"O banco de dados \""_s + nome + u"\" está em uso por outro programa ("_s
                           + QString::fromUtf8(f.what()) + u")."_s,
                       Causa::BancoEmUso, {nome});
        throw Erro(ado::erros::FalhaGeral, QStringLiteral("esquema"),
                   u"O banco de dados \""_s + nome
                       + u"\" foi criado por uma versão anterior do sistema e não pôde ser convertido ("_s
                       + QString::fromUtf8(f.what()) + u"). O arquivo ficou como estava."_s);
    }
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
