/*
 * Builds SQL fragments and whole statements for the database kind named by a connection's type
 * string. MotorDe maps that string to a Motor, and each function switches over the Motor values
 * and returns that engine's syntax. Outro, the kind for any unrecognised name, often takes SQL
 * Server's form, but not for the lock hint, the database identity or session locks. Several
 * functions return an empty string where an engine has no such statement, so callers check for
 * empty before running the result. All temporary-table helpers pass the name through
 * NomeTabelaTemporaria.
 */
#include "platform/dialeto.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel::dialeto {

// Case and surrounding spaces are ignored: " sql server " and "msde" both give SqlServer. Any name
// starting with ACCESS gives Access, and anything not listed gives Outro.
Motor MotorDe(const QString& tipoBanco)
{
    const QString t = tipoBanco.trimmed().toUpper();
    if (t == u"SQL SERVER" || t == u"MSDE")
        return Motor::SqlServer;
    if (t == u"SQLITE")
        return Motor::SQLite;
    if (t == u"POSTGRESQL")
        return Motor::PostgreSQL;
    if (t == u"ORACLE")
        return Motor::Oracle;
    if (t == u"DB2")
        return Motor::DB2;
    if (t.startsWith(u"ACCESS"))
        return Motor::Access;
    return Motor::Outro;
}

// Matches MSDE alone, ignoring case. A "SQL Server" type gives false here, even though MotorDe
// maps both names to one engine.
bool EhMsde(const QString& tipoBanco)
{
    return tipoBanco.trimmed().compare(u"MSDE"_s, Qt::CaseInsensitive) == 0;
}

// Quotes a literal by doubling each single quote: it's becomes 'it''s'.
QString TextoSql(const QString& texto)
{
    return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'';
}

namespace {
// The select without its "TOP n", the limit written at its end by `limite` (n's digits in %1).
QString limitaNoFim(const QString& sql, const QString& limite)
{
    // Matches only a TOP n with plain digits placed right after the opening SELECT, or after
    // SELECT DISTINCT. TOP (n), or a TOP later in the text, leaves the SQL unchanged.
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    // Keeps the select keywords and drops "top n ", then strips trailing spaces and semicolons.
    // For example, "select top 5 a from t;" becomes "select a from t".
    QString resto = m.captured(1) + sql.mid(m.capturedEnd(0));
    while (!resto.isEmpty() && (resto.back().isSpace() || resto.back() == u';'))
        resto.chop(1);
    // With LIMIT the example above ends as "select a from t LIMIT 5".
    return resto + limite.arg(m.captured(2));
}
} // namespace

QString ReescreveTop(const QString& tipoBanco, const QString& sql)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SqlServer:
    case Motor::Access:
    // SQL Server, Access and unknown engines keep TOP as written.
    case Motor::Outro: return sql;
    case Motor::SQLite:
    case Motor::PostgreSQL: return limitaNoFim(sql, u" LIMIT %1"_s);
    case Motor::Oracle:
    case Motor::DB2: return limitaNoFim(sql, u" FETCH FIRST %1 ROWS ONLY"_s);
    }
    // Every Motor value returns inside the switch, so this return is reached by no input.
    Q_UNREACHABLE();
    return {};
}

QString SubstituiNulo(const QString& tipoBanco, const QString& expressao, const QString& valor,
                      const QString& separador)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SqlServer:
    case Motor::Outro: return u"ISNULL("_s + expressao + separador + valor + u')';
    case Motor::Oracle: return u"NVL("_s + expressao + separador + valor + u')';
    // Access gets IIF(ISNULL(e), v, e), with the caller's separator between the parts. Column X
    // with value 0 and separator "," gives IIF(ISNULL(X),0,X).
    case Motor::Access: return u"IIF(ISNULL("_s + expressao + u")"_s + separador + valor + separador + expressao + u')';
    case Motor::SQLite:
    case Motor::PostgreSQL:
    case Motor::DB2: return u"COALESCE("_s + expressao + separador + valor + u')';
    }
    Q_UNREACHABLE();
    return {};
}

QString Concatena(const QString& tipoBanco, const QStringList& partes, const QString& separador)
{
    QString sep = separador;
    switch (MotorDe(tipoBanco)) {
    case Motor::SqlServer:
    case Motor::Outro: break;
    // Only the '+' signs in the separator change: + '-' + becomes & '-' & on Access and || '-' ||
    // on SQLite, PostgreSQL, Oracle and DB2.
    case Motor::Access: sep.replace(u'+', u'&'); break;
    case Motor::SQLite:
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2: sep.replace(u"+"_s, u"||"_s); break;
    }
    return partes.join(sep);
}

QString NumeroComoTexto(const QString& tipoBanco, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite: return u"CAST("_s + expressao + u" AS TEXT)"_s;
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2: return u"CAST("_s + expressao + u" AS VARCHAR(30))"_s;
    case Motor::Access: return u"CStr("_s + expressao + u')';
    case Motor::SqlServer:
    case Motor::Outro: return u"convert(varchar,"_s + expressao + u",10)"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString TextoComoNumero(const QString& tipoBanco, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite: {
        const QString t = u"trim("_s + expressao + u")"_s;
        // SQLite casts the trimmed text only when it starts with a digit, holds nothing but digits
        // and dots, has at most one dot and does not end in a dot. '12.5' gives 12.5, while
        // '1.2.3', '7.' and 'a1' give NULL through the CASE with no ELSE.
        return u"CASE WHEN "_s + t + u" GLOB '[0-9]*' AND "_s + t + u" NOT GLOB '*[^0-9.]*' AND "_s + t
            + u" NOT GLOB '*.*.*' AND "_s + t + u" NOT GLOB '*.' THEN CAST("_s + t + u" AS NUMERIC) END"_s;
    }
    case Motor::PostgreSQL: {
        const QString t = u"btrim("_s + expressao + u")"_s;
        // PostgreSQL accepts only digits, or digits, a dot and more digits; a sign or a space
        // inside the text gives NULL.
        return u"CASE WHEN "_s + t + u" ~ '^[0-9]+$' OR "_s + t + u" ~ '^[0-9]+[.][0-9]+$' THEN CAST("_s + t
            + u" AS NUMERIC) END"_s;
    }
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    // The other engines get the expression unchanged.
    case Motor::Outro: return expressao;
    }
    Q_UNREACHABLE();
    return {};
}

QString PreencheEsquerda(const QString& tipoBanco, const QString& expressao, QChar caractere, int tamanho)
{
    // A quote used as the pad character is doubled so it stays valid inside the quoted literal.
    const QString c = caractere == u'\'' ? u"''"_s : QString(caractere);
    const QString n = QString::number(tamanho);
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite:
        // SQLite prefixes tamanho pad characters and keeps the last tamanho. Padding '42' to 5
        // with '0' takes the last 5 characters of '0000042', giving '00042'.
        return u"CASE WHEN length("_s + expressao + u") >= "_s + n + u" THEN "_s + expressao + u" ELSE substr('"_s
            + c.repeated(tamanho) + u"' || "_s + expressao + u", -"_s + n + u") END"_s;
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2:
        // The CASE returns values that are already long enough whole, where lpad would cut them to
        // tamanho.
        return u"CASE WHEN length("_s + expressao + u") >= "_s + n + u" THEN "_s + expressao + u" ELSE lpad("_s
            + expressao + u", "_s + n + u", '"_s + c + u"') END"_s;
    case Motor::SqlServer:
    case Motor::Access:
    // SQL Server, Access and unknown engines call DBO.F_PAD_STRING in the database.
    case Motor::Outro: return u"DBO.F_PAD_STRING("_s + expressao + u",'"_s + c + u"',"_s + n + u",0)"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString DescontoPadraoProduto(const QString& tipoBanco, qint64 empresa, qint64 filial, qint64 produto,
                              double valorReferencia, qint64 codReferencia)
{
    // The reference value is written with up to 15 significant digits. On the other engines the
    // subquery reads PERC_DESC by company, branch and product and names it DESC_PADRAO.
    if (TextoOriginal(tipoBanco))
        return u"dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO("_s + QString::number(empresa) + u',' + QString::number(filial)
            + u',' + QString::number(produto) + u',' + QString::number(valorReferencia, 'g', 15) + u','
            + QString::number(codReferencia) + u')';
    return u"(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = "_s + QString::number(empresa)
        + u" AND CD_FILIAL = "_s + QString::number(filial) + u" AND CD_PROD = "_s + QString::number(produto)
        + u") DESC_PADRAO"_s;
}

namespace {
// The queries of the server's current date and of its date and time, and
// the expression of its date at midnight, per engine.
struct ConsultasServidor {
    // data and dataHora are whole queries; hoje is an expression for use inside other SQL.
    QString data, dataHora, hoje;
};
ConsultasServidor consultasServidor(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite:
        return {u"SELECT date('now','localtime')"_s, u"SELECT datetime('now','localtime')"_s,
                u"date('now','localtime')"_s};
    case Motor::PostgreSQL:
        return {u"SELECT Current_Date"_s, u"SELECT LOCALTIMESTAMP(0)"_s, u"CAST(CURRENT_DATE AS TIMESTAMP)"_s};
    case Motor::Oracle:
        return {u"SELECT TRUNC(SYSDATE) FROM DUAL"_s, u"SELECT SYSDATE FROM DUAL"_s, u"TRUNC(SYSDATE)"_s};
    case Motor::DB2:
        return {u"SELECT CURRENT DATE FROM SYSIBM.SYSDUMMY1"_s, u"SELECT CURRENT TIMESTAMP FROM SYSIBM.SYSDUMMY1"_s,
                u"TIMESTAMP(CURRENT DATE, '00:00:00')"_s};
    case Motor::Access: return {u"SELECT Date()"_s, u"SELECT Now()"_s, u"Date()"_s};
    case Motor::SqlServer:
    case Motor::Outro:
        // SQL Server uses the same GETDATE() query for both. Midnight comes from converting the
        // date to VARCHAR(8) in style 112 and back to DATETIME.
        return {u"SELECT GETDATE()"_s, u"SELECT GETDATE()"_s,
                u"CONVERT(DATETIME, CONVERT(VARCHAR(8), GETDATE(), 112))"_s};
    }
    Q_UNREACHABLE();
    return {};
}
} // namespace

QString ConsultaDataHoraServidor(const QString& tipoBanco) { return consultasServidor(tipoBanco).dataHora; }

QString ConsultaDataServidor(const QString& tipoBanco) { return consultasServidor(tipoBanco).data; }

QString HojeNoServidor(const QString& tipoBanco) { return consultasServidor(tipoBanco).hoje; }

QString ConsultaTabelaNoCatalogo(const QString& tipoBanco, const QString& tabela)
{
    switch (MotorDe(tipoBanco)) {
    // PostgreSQL's to_regclass gives the table's name, or NULL when there is no such table. Every
    // other engine gets an empty string, meaning there is no catalogue query.
    case Motor::PostgreSQL: return u"SELECT to_regclass("_s + TextoSql(tabela) + u")::text"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

// True where SQL is used as written, which is SQL Server and unknown engines. This chooses between
// '#' temp names and dbo functions on one side and the portable forms on the other.
bool TextoOriginal(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::SqlServer:
    case Motor::Outro: return true;
    case Motor::SQLite:
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access: return false;
    }
    Q_UNREACHABLE();
    return false;
}

QString DataDaDataHora(const QString& tipoBanco, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL: return u"CAST("_s + expressao + u" AS DATE)"_s;
    // A SQLite date-time as text, like the one datetime('now') gives, holds the date in its first
    // 10 characters.
    case Motor::SQLite: return u"SUBSTR("_s + expressao + u",1,10)"_s;
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return expressao;
    }
    Q_UNREACHABLE();
    return {};
}

QString DicaBloqueio(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    // Only SQL Server gets the table-lock hint. It is padded with spaces so it can sit between a
    // table name and the rest of the statement.
    case Motor::SqlServer: return u" WITH (TABLOCKX, HOLDLOCK) "_s;
    case Motor::SQLite:
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

QString NomeTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    if (TextoOriginal(tipoBanco))
        return nome;
    QString n = nome;
    // Every leading '#' is removed, so '##T' becomes 'T'; where TextoOriginal holds, the name
    // keeps them.
    while (n.startsWith(u'#'))
        n.remove(0, 1);
    return n;
}

QString CriaTabelaTemporaria(const QString& tipoBanco, const QString& nome, const QString& colunas)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite: return u"CREATE TEMP TABLE "_s + n + u'(' + colunas + u')';
    case Motor::PostgreSQL: return u"CREATE TEMPORARY TABLE "_s + n + u'(' + colunas + u')';
    // Oracle's table keeps its rows across commits and DB2's is declared in the session without
    // logging. SQL Server and the rest use a plain CREATE TABLE, which is temporary only through a
    // '#' name.
    case Motor::Oracle: return u"CREATE GLOBAL TEMPORARY TABLE "_s + n + u'(' + colunas + u") ON COMMIT PRESERVE ROWS"_s;
    case Motor::DB2: return u"DECLARE GLOBAL TEMPORARY TABLE "_s + n + u'(' + colunas + u") NOT LOGGED"_s;
    case Motor::SqlServer:
    case Motor::Access:
    case Motor::Outro: return u"CREATE TABLE "_s + n + u'(' + colunas + u") "_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString ApagaTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    // The name in the session's own temporary schema (pg_temp on PostgreSQL), never a permanent table.
    const QString n = TabelaTemporariaDaConexao(tipoBanco, nome);
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite:
    case Motor::PostgreSQL: return u"DROP TABLE IF EXISTS "_s + n;
    case Motor::Oracle:
    case Motor::DB2: return u"DROP TABLE "_s + n;
    case Motor::SqlServer:
    case Motor::Access:
    // The DROP runs only when OBJECT_ID finds the name in tempdb, so a missing table raises no
    // error.
    case Motor::Outro: return u"IF OBJECT_ID('tempdb.."_s + n + u"') IS NOT NULL DROP TABLE "_s + n;
    }
    Q_UNREACHABLE();
    return {};
}

QString EsvaziaTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    switch (MotorDe(tipoBanco)) {
    // SQLite has no TRUNCATE, so the rows of the temp schema's table are deleted instead.
    case Motor::SQLite: return u"DELETE FROM temp."_s + n;
    case Motor::SqlServer:
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return u"TRUNCATE TABLE "_s + n;
    }
    Q_UNREACHABLE();
    return {};
}

QString TabelaTemporariaDaConexao(const QString& tipoBanco, const QString& nome)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    switch (MotorDe(tipoBanco)) {
    // On SQLite, PostgreSQL and DB2 the name is qualified with the session's temporary schema;
    // DB2's SESSION is where DECLARE GLOBAL TEMPORARY TABLE places it.
    case Motor::SQLite: return u"temp."_s + n;
    case Motor::PostgreSQL: return u"pg_temp."_s + n;
    case Motor::DB2: return u"SESSION."_s + n;
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::Access:
    case Motor::Outro: return n;
    }
    Q_UNREACHABLE();
    return {};
}

QString TipoColuna(const QString& tipoBanco, const QString& tipo)
{
    QString dataHora; // DATETIME as the engine declares it; empty where it takes the name
    switch (MotorDe(tipoBanco)) {
    case Motor::SqlServer:
    // SQL Server and unknown engines take the type exactly as written, including MONEY and
    // DATETIME.
    case Motor::Outro: return tipo;
    case Motor::SQLite:
    case Motor::Access: break;
    case Motor::Oracle: dataHora = u"DATE"_s; break;
    case Motor::PostgreSQL:
    case Motor::DB2: dataHora = u"TIMESTAMP(0)"_s; break;
    }
    const QString t = tipo.trimmed().toUpper();
    // The comparison ignores case and surrounding spaces, but any other type is returned as given.
    // DATETIME is kept as is on SQLite and Access, since dataHora stays empty there.
    if (t == u"MONEY")
        return u"NUMERIC(19,4)"_s;
    if (t == u"DATETIME" && !dataHora.isEmpty())
        return dataHora;
    return tipo;
}

QString ExecutaSequencia(const QString& tipoBanco, const QString& tabelaTemporaria, qint64 empresa,
                         const QString& tabela, const QString& campo, const QString& condicao)
{
    // Each single quote in the condition becomes '>' so the quoted argument stays closed: a = 'x'
    // is passed as a = >x>.
    const QString chamada = u" EXEC P_CONTROLE_SEQUENCIA "_s + QString::number(empresa) + u",'"_s + tabela
        + u"','"_s + campo + u"','"_s + QString(condicao).replace(u'\'', u'>') + u'\'';
    // INSERT ... EXEC form: the procedure's result rows go into the RetValor column of the
    // temporary table.
    const QString destino = u"INSERT INTO "_s + NomeTabelaTemporaria(tipoBanco, tabelaTemporaria) + u"(RetValor) "_s;
    switch (MotorDe(tipoBanco)) {
    case Motor::SQLite:
    case Motor::PostgreSQL:
        // Run by the connection's stand-in of the procedure, which locks on its own.
        return destino + chamada;
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro:
        // Elsewhere the call runs in its own transaction at READ UNCOMMITTED and commits at the
        // end.
        return u"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;"_s + destino + chamada
            + u" ;COMMIT;"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString Semelhante(const QString& tipoBanco, const QString& expressao, const QString& literal)
{
    switch (MotorDe(tipoBanco)) {
    // PostgreSQL's LIKE is case-sensitive and needs text, so the expression is cast to text and
    // ILIKE is used.
    case Motor::PostgreSQL: return u"CAST("_s + expressao + u" AS TEXT) ILIKE "_s + literal;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return expressao + u" LIKE "_s + literal;
    }
    Q_UNREACHABLE();
    return {};
}

QString NulosPrimeiro(const QString& tipoBanco, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL:
    // NULLS FIRST is added only for PostgreSQL and Oracle, whose ascending default puts nulls
    // last.
    case Motor::Oracle: return expressao + u" NULLS FIRST"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return expressao;
    }
    Q_UNREACHABLE();
    return {};
}

QString OrdemSemCaixa(const QString& tipoBanco, const QString& expressao)
{
    // The expression serves both as the alias and as the full expression.
    return OrdemSemCaixaDoApelido(tipoBanco, expressao, expressao);
}

// PostgreSQL orders by LOWER of the text, which needs the full expression. The other engines order
// by the alias unchanged.
QString OrdemSemCaixaDoApelido(const QString& tipoBanco, const QString& apelido, const QString& expressao)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL: return u"LOWER(CAST("_s + expressao + u" AS TEXT))"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return apelido;
    }
    Q_UNREACHABLE();
    return {};
}

QString JuncaoNaOrdem(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    // Used where the written order of the tables must be kept: SQLite's planner does not reorder a
    // CROSS JOIN. PostgreSQL instead relies on JuncoesNaOrdemInicio.
    case Motor::SQLite: return u"CROSS JOIN"_s;
    case Motor::SqlServer:
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return u"INNER JOIN"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString JuncoesNaOrdemInicio(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    // With join_collapse_limit at 1, PostgreSQL keeps the written join order until
    // JuncoesNaOrdemFim resets it. The two statements go in pairs on the same connection.
    case Motor::PostgreSQL: return u"SET join_collapse_limit = 1"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

QString JuncoesNaOrdemFim(const QString& tipoBanco)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL: return u"RESET join_collapse_limit"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kadrel::dialeto

namespace kadrel::dialeto {

// Caractere(t, 65) gives CHR(65) on PostgreSQL, Oracle and DB2, Chr(65) on Access and CHAR(65)
// elsewhere.
QString Caractere(const QString& tipoBanco, int codigo)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL:
    case Motor::Oracle:
    case Motor::DB2: return u"CHR("_s + QString::number(codigo) + u')';
    case Motor::Access: return u"Chr("_s + QString::number(codigo) + u')';
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Outro: return u"CHAR("_s + QString::number(codigo) + u')';
    }
    Q_UNREACHABLE();
    return {};
}

AplicacaoExterna AplicaExterna(const QString& tipoBanco, const QString& subconsulta, const QString& alias,
                               const QString& coluna)
{
    switch (MotorDe(tipoBanco)) {
    case Motor::PostgreSQL:
        // Returns the clause to add to FROM and the expression that reads the value. PostgreSQL
        // uses LEFT JOIN LATERAL ... ON TRUE; the rest, apart from SQLite, use OUTER APPLY.
        return {u" LEFT JOIN LATERAL ("_s + subconsulta + u") "_s + alias + u" ON TRUE"_s, alias + u'.' + coluna};
    // SQLite gets no clause; the parenthesised subquery itself stands where alias.coluna would be
    // read, so it has to give a single value.
    case Motor::SQLite: return {QString(), u'(' + subconsulta + u')'};
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {u" OUTER APPLY ("_s + subconsulta + u") "_s + alias, alias + u'.' + coluna};
    }
    Q_UNREACHABLE();
    return {};
}

QString DiaDe(Motor motor, const QString& expressao)
{
    switch (motor) {
    case Motor::SQLite: return u"date("_s + expressao + u")"_s;
    case Motor::Oracle: return u"TRUNC("_s + expressao + u")"_s;
    case Motor::DB2: return u"DATE("_s + expressao + u")"_s;
    case Motor::Access: return u"DATEVALUE("_s + expressao + u")"_s;
    case Motor::SqlServer:
    case Motor::PostgreSQL:
    case Motor::Outro: return u"CAST("_s + expressao + u" AS DATE)"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString AnoDe(Motor motor, const QString& expressao)
{
    switch (motor) {
    // strftime gives text, so SQLite's year is cast to INTEGER; PostgreSQL's EXTRACT result is
    // cast as well.
    case Motor::SQLite: return u"CAST(strftime('%Y', "_s + expressao + u") AS INTEGER)"_s;
    case Motor::PostgreSQL: return u"CAST(EXTRACT(YEAR FROM "_s + expressao + u") AS INTEGER)"_s;
    case Motor::Oracle: return u"EXTRACT(YEAR FROM "_s + expressao + u")"_s;
    case Motor::SqlServer:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return u"YEAR("_s + expressao + u")"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString DataComoTexto(Motor motor, const QString& expressao, bool barras)
{
    switch (motor) {
    case Motor::SQLite:
        return u"strftime("_s + (barras ? u"'%d/%m/%Y', "_s : u"'%d%m%Y', "_s) + expressao + u")"_s;
    case Motor::PostgreSQL:
    case Motor::Oracle:
        return (motor == Motor::Oracle ? u"TO_CHAR("_s : u"to_char("_s) + expressao
            + (barras ? u", 'DD/MM/YYYY')"_s : u", 'DDMMYYYY')"_s);
    case Motor::DB2:
        return u"VARCHAR_FORMAT("_s + expressao + (barras ? u", 'DD/MM/YYYY')"_s : u", 'DDMMYYYY')"_s);
    case Motor::Access: return u"FORMAT("_s + expressao + (barras ? u", 'dd/mm/yyyy')"_s : u", 'ddmmyyyy')"_s);
    case Motor::SqlServer:
    case Motor::Outro: {
        const QString texto = u"CONVERT(VARCHAR(10), "_s + expressao + u", 103)"_s;
        // Without barras the slashes are removed from the style-103 text, matching the DDMMYYYY
        // forms of the other engines.
        return barras ? texto : u"REPLACE("_s + texto + u", '/', '')"_s;
    }
    }
    Q_UNREACHABLE();
    return {};
}

// Compares text exactly: with a binary collation on SQLite and SQL Server, and through StrComp
// returning 0 on Access. The rest use a plain equality, after a cast to text on PostgreSQL.
QString IgualExato(Motor motor, const QString& expressao, const QString& literal)
{
    switch (motor) {
    case Motor::SQLite: return expressao + u" = "_s + literal + u" COLLATE BINARY"_s;
    case Motor::PostgreSQL: return u"CAST("_s + expressao + u" AS TEXT) = "_s + literal;
    case Motor::Oracle:
    case Motor::DB2: return expressao + u" = "_s + literal;
    case Motor::Access: return u"StrComp("_s + expressao + u", "_s + literal + u", 0) = 0"_s;
    case Motor::SqlServer:
    case Motor::Outro: return expressao + u" = "_s + literal + u" COLLATE Latin1_General_BIN"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString ColunaDeListaLonga(Motor motor, const QString& coluna)
{
    switch (motor) {
    // COALESCE of a column and NULL yields the column's own value.
    case Motor::PostgreSQL: return u"COALESCE("_s + coluna + u", NULL)"_s;
    case Motor::SqlServer:
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return coluna;
    }
    Q_UNREACHABLE();
    return {};
}

QString AtualizaEstatisticas(Motor motor, const QString& tabela, const QStringList& colunas)
{
    switch (motor) {
    case Motor::SQLite: return u"ANALYZE "_s + tabela;
    case Motor::PostgreSQL:
        // PostgreSQL can limit ANALYZE to the given columns, or analyse the whole table when the
        // list is empty. Other engines get an empty string, meaning there is nothing to run.
        return u"ANALYZE "_s + tabela + (colunas.isEmpty() ? QString() : u" ("_s + colunas.join(u", "_s) + u')');
    case Motor::SqlServer:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

QString ConsultaIdentidadeBanco(Motor motor)
{
    switch (motor) {
    // Joins the database name and an identifier with '/'. PostgreSQL uses its system identifier
    // and SQL Server the service broker GUID of the current database; other engines get an empty
    // string.
    case Motor::PostgreSQL: return u"SELECT current_database() || '/' || system_identifier FROM pg_control_system()"_s;
    case Motor::SqlServer:
        return u"SELECT DB_NAME() + '/' + CONVERT(VARCHAR(36), service_broker_guid) FROM sys.databases "
               u"WHERE database_id = DB_ID()"_s;
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

namespace {
// Key 42 gives the quoted literal 'kadrel-exportacao-42', used as SQL Server's applock resource.
QString recursoDeSessao(qint64 chave)
{
    return TextoSql(u"kadrel-exportacao-"_s + QString::number(chave));
}
} // namespace

QString TomaTrancaSessao(Motor motor, qint64 chave)
{
    switch (motor) {
    case Motor::PostgreSQL:
        // Both forms answer one row, 1 when the lock was taken and 0 when another session holds
        // it, without waiting. PostgreSQL's try function never blocks.
        return u"SELECT CASE WHEN pg_try_advisory_lock("_s + QString::number(chave) + u") THEN 1 ELSE 0 END"_s;
    case Motor::SqlServer:
        // sp_getapplock returns 0 or more on success; with a timeout of 0 it fails at once.
        // NOCOUNT keeps row counts from coming before the result, and the session owner keeps the
        // lock across transactions.
        return u"SET NOCOUNT ON; DECLARE @r INT; EXEC @r = sp_getapplock @Resource = "_s + recursoDeSessao(chave)
            + u", @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
              u"SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END"_s;
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

QString SoltaTrancaSessao(Motor motor, qint64 chave)
{
    switch (motor) {
    // Uses the same key and resource name as TomaTrancaSessao and runs on the session that took
    // the lock.
    case Motor::PostgreSQL: return u"SELECT pg_advisory_unlock("_s + QString::number(chave) + u')';
    case Motor::SqlServer:
        return u"EXEC sp_releaseapplock @Resource = "_s + recursoDeSessao(chave) + u", @LockOwner = 'Session'"_s;
    case Motor::SQLite:
    case Motor::Oracle:
    case Motor::DB2:
    case Motor::Access:
    case Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kadrel::dialeto
