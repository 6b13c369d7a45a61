#pragma once
// The pieces of SQL text that differ between database kinds. The kind is the
// INI's database kind ("SQL SERVER", "MSDE", "ORACLE", "POSTGRESQL", "DB2",
// "ACCESS97", "ACCESS2000", "SQLITE"), compared without case. The SQL SERVER and
// MSDE kinds get the statements as the program has always sent them; SQLITE and
// POSTGRESQL get statements that return the same rows.
#include <QString>
#include <QStringList>

namespace kadrel::dialeto {

// The database engine, from the INI's kind or from an open connection. Every
// choice by engine is a switch without default: a new engine does not compile
// until each one says what it gets.
enum class Motor { SqlServer, SQLite, PostgreSQL, Oracle, DB2, Access, Outro };
Motor MotorDe(const QString& tipoBanco);
// MSDE, of SQL Server's family, keeps ways of its own (dates from this computer).
bool EhMsde(const QString& tipoBanco);

// User text as an SQL text literal: between apostrophes, each apostrophe doubled.
QString TextoSql(const QString& texto);

// A select whose list begins with "TOP n" (after an optional DISTINCT), limited
// the kind's way: unchanged for SQL Server and Access, "... LIMIT n" for SQLite and
// PostgreSQL, "... FETCH FIRST n ROWS ONLY" for Oracle and DB2.
QString ReescreveTop(const QString& tipoBanco, const QString& sql);

// ISNULL(expr<sep>valor) / COALESCE(...). PostgreSQL wants both of one type: the
// caller passes a replacement of the expression's type.
QString SubstituiNulo(const QString& tipoBanco, const QString& expressao, const QString& valor,
                      const QString& separador = QStringLiteral(","));

// Text concatenation: the parts joined by the separator, whose "+" becomes "||"
// where the kind concatenates with it.
QString Concatena(const QString& tipoBanco, const QStringList& partes,
                  const QString& separador = QStringLiteral("+"));

// A number as text, for concatenation: convert(varchar,expr,10) in SQL Server text.
QString NumeroComoTexto(const QString& tipoBanco, const QString& expressao);

// A text column compared as a number: SQL Server converts it by itself (the
// expression as it is); elsewhere the text's number when it reads as one,
// else Null, so that a row whose text is no number matches no number.
QString TextoComoNumero(const QString& tipoBanco, const QString& expressao);

// Stand-in of the server function DBO.F_PAD_STRING(expr,'c',n,0): the text
// filled on the left with the character up to n characters (a longer text is
// left whole).
QString PreencheEsquerda(const QString& tipoBanco, const QString& expressao, QChar caractere, int tamanho);

// Stand-in of the server function dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO: a
// table expression with the column PERC_DESC, the standard discount of a
// product in a company and branch. Elsewhere than on SQL Server it reads the
// table EST_PROD_TBL_DESC_PADRAO.
QString DescontoPadraoProduto(const QString& tipoBanco, qint64 empresa, qint64 filial, qint64 produto,
                              double valorReferencia, qint64 codReferencia);

// One-row, one-column queries for the server's current date and time, and date
// alone (local time on every engine).
QString ConsultaDataHoraServidor(const QString& tipoBanco);
QString ConsultaDataServidor(const QString& tipoBanco);
// The server's current date at midnight, as an expression of a statement.
QString HojeNoServidor(const QString& tipoBanco);

// A one-row query whose value is Null when the table is missing, where a
// failing probe would abort the open transaction (PostgreSQL); empty where
// the caller probes the table itself.
QString ConsultaTabelaNoCatalogo(const QString& tipoBanco, const QString& tabela);

// The kind gets the suite's statements as they were written for SQL Server
// (SQL SERVER, MSDE and a kind the program does not know); the others get
// statements that return the same rows.
bool TextoOriginal(const QString& tipoBanco);

// The date of a date and time column, for a text column of 10 characters:
// the expression as it is where the engine writes the date alone.
QString DataDaDataHora(const QString& tipoBanco, const QString& expressao);

// An ORDER BY term that puts Nulls first, as SQL Server and SQLite order them:
// PostgreSQL and Oracle are told so.
QString NulosPrimeiro(const QString& tipoBanco, const QString& expressao);

// An ORDER BY term over a text compared without case (citext on PostgreSQL).
// PostgreSQL gets the text folded once per row, which sorts alike (citext folds
// both sides at every comparison, most of the time of a large sort); the other
// kinds get the expression as it is.
QString OrdemSemCaixa(const QString& tipoBanco, const QString& expressao);
// The same for a column of the select list named `apelido` and computed as
// `expressao`: the name where the kind sorts it so by itself.
QString OrdemSemCaixaDoApelido(const QString& tipoBanco, const QString& apelido, const QString& expressao);

// An inner join whose left side stays the outer loop. SQLite's planner trusts
// the row counts of its statistics, and a few products or clients lead it to
// walk them first and read the movement once per product; CROSS JOIN is the
// join it never reorders. Other kinds get INNER JOIN.
QString JuncaoNaOrdem(const QString& tipoBanco);

// PostgreSQL has no such join, but plans a join of many small tables slowly
// (most of the time of a short statement run once per Z reduction): the
// commands that make it keep the written order of the joins for the
// statements between them, and give the planner back its own choice. Empty
// for other kinds.
QString JuncoesNaOrdemInicio(const QString& tipoBanco);
QString JuncoesNaOrdemFim(const QString& tipoBanco);

// Table lock hint written after the table name (empty where the engine has none:
// SQLite locks the whole file for a writer, PostgreSQL locks rows as it writes).
QString DicaBloqueio(const QString& tipoBanco);

// Temporary tables: "#Nome" in SQL Server text.
QString NomeTabelaTemporaria(const QString& tipoBanco, const QString& nome);
QString CriaTabelaTemporaria(const QString& tipoBanco, const QString& nome, const QString& colunas);
QString ApagaTabelaTemporaria(const QString& tipoBanco, const QString& nome);
// Empties it ("TRUNCATE TABLE #Nome" in SQL Server text).
QString EsvaziaTabelaTemporaria(const QString& tipoBanco, const QString& nome);
// The name that finds only the connection's own temporary table (for a probe).
QString TabelaTemporariaDaConexao(const QString& tipoBanco, const QString& nome);
// A column type of SQL Server text (MONEY, DATETIME) as the kind declares it.
QString TipoColuna(const QString& tipoBanco, const QString& tipo);

// The statement that puts the next number of a sequence (P_CONTROLE_SEQUENCIA)
// into the temporary table; the condition goes with its apostrophes as ">".
QString ExecutaSequencia(const QString& tipoBanco, const QString& tabelaTemporaria, qint64 empresa,
                         const QString& tabela, const QString& campo, const QString& condicao);

// "expr LIKE literal" that matches user text in a column of any type (numbers
// too) without regard to case: SQL Server and SQLite compare so by themselves;
// PostgreSQL compares the column's text with ILIKE.
QString Semelhante(const QString& tipoBanco, const QString& expressao, const QString& literal);

} // namespace kadrel::dialeto

namespace kadrel::dialeto {

// The character of that code: CHAR(n) in SQL Server text, CHR(n) where the
// kind spells it so.
QString Caractere(const QString& tipoBanco, int codigo);

// An OUTER APPLY of a one-row, one-column subquery (correlated with the outer
// statement) named `alias`, whose column is `coluna`. SQL Server gets the
// APPLY, PostgreSQL a LEFT JOIN LATERAL; SQLite, which has neither, gets no
// join and the subquery in place of the column.
struct AplicacaoExterna {
    QString juncao;   // to append after the FROM's joins (may be empty)
    QString coluna;   // the value to use in the select list and conditions
};
AplicacaoExterna AplicaExterna(const QString& tipoBanco, const QString& subconsulta, const QString& alias,
                               const QString& coluna);

// What the movement generation's stand-in builds its statements from, by the
// open connection's engine: the day of a date and time, its year, the date as
// "dd/mm/yyyy" (or "ddmmyyyy" without barras), and a comparison with a text
// literal that tells capitals apart.
QString DiaDe(Motor motor, const QString& expressao);
QString AnoDe(Motor motor, const QString& expressao);
QString DataComoTexto(Motor motor, const QString& expressao, bool barras);
QString IgualExato(Motor motor, const QString& expressao, const QString& literal);

// The statement that brings the planner's statistics of a table up to date
// after a large write, empty where the engine updates them on its own. With
// `colunas`, PostgreSQL samples only those (SQLite's figures are per index).
QString AtualizaEstatisticas(Motor motor, const QString& tabela, const QStringList& colunas = {});

// A column compared with long lists of text literals (`coluna IN (...)`).
// PostgreSQL weighs each literal against the column's statistics while it
// plans (some 50 microseconds a literal on a text column that ignores case,
// half a second for 10,000): there the column goes through an expression it
// keeps none for, of the column's own type, so the comparison is the same.
QString ColunaDeListaLonga(Motor motor, const QString& coluna);

// A one-row, one-column query naming the open database as its server knows it
// (PostgreSQL: its name and its cluster's system identifier; SQL Server: its
// name and its service broker GUID), so that a data source pointed elsewhere
// is never taken for the same database. Empty where the connection's own keys
// say it (a file: SQLite, Access) or the program does not ask.
QString ConsultaIdentidadeBanco(Motor motor);

// A lock of the session's own, named by `chave`, taken without waiting: a
// one-row query whose value is 1 when taken, 0 when another session holds it.
// While a session holds it, a transaction of that session may still end: the
// lock goes with the session, never with a process that died while its
// COMMIT runs on the server. Empty where a transaction ends with the program's
// process (SQLite, Access) or the program does not ask (Oracle, DB2).
QString TomaTrancaSessao(Motor motor, qint64 chave);
// Gives that lock back; empty where TomaTrancaSessao is.
QString SoltaTrancaSessao(Motor motor, qint64 chave);

} // namespace kadrel::dialeto
