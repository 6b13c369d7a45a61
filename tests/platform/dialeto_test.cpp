/*
 * Tests the SQL dialect layer, which turns text written for SQL Server into each database engine's
 * own syntax, chosen from the engine kind named in the INI. A table of cases pairs a generator
 * lambda with one expected string per engine. The main test runs every case against a list of INI
 * type strings, mapping each type to its engine with MotorDe to choose the expected column.
 * Further tests check the type-to-engine mapping, MSDE detection, TOP rewriting for a few type
 * strings, and apostrophe doubling in SQL literals.
 */
#include "platform/dialeto.h"
#include "platform/dialeto_ordem.h"
#include "support/utf8.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kadrel;

namespace {

// What each function gives on each engine. The SQL Server column is the text
// the program has always sent; MSDE takes it too.
struct Esperado {
    // Fields are in the same order as the strings inside each case's braces, so aggregate
    // initialisation fills them by position: SQL Server, SQLite, PostgreSQL, Oracle, DB2, Access,
    // then Outro.
    const char* sqlServer;
    const char* sqlite;
    const char* postgresql;
    const char* oracle;
    const char* db2;
    const char* access;
    // In most rows this column repeats the SQL Server text. The database identity and session lock
    // rows are exceptions: there it is empty, like the other engines that have no such query.
    const char* outro;   // a kind the program does not know

    // The column of an engine: a new engine does not compile here until the table has its column.
    const char* de(dialeto::Motor motor) const
    {
        // There is no default label, so the compiler can warn when a Motor value has no case here.
        switch (motor) {
        case dialeto::Motor::SqlServer: return sqlServer;
        case dialeto::Motor::SQLite: return sqlite;
        case dialeto::Motor::PostgreSQL: return postgresql;
        case dialeto::Motor::Oracle: return oracle;
        case dialeto::Motor::DB2: return db2;
        case dialeto::Motor::Access: return access;
        case dialeto::Motor::Outro: return outro;
        }
        // Reached only for a Motor value outside the seven named cases, since each named case
        // returns above.
        return nullptr;
    }
};

// One row of the table: a name printed when an expectation fails, a generator, and the text each
// engine should get.
struct Caso {
    const char* nome;
    // Takes the INI type string, not a Motor, so each row goes through the same string-based entry
    // point the program uses. Rows whose function takes a Motor call MotorDe on the string first.
    std::function<QString(const QString&)> gera;
    Esperado esperado;
};

// Every function of the dialect, each with every engine's text.
const Caso casos[] = {
    {"top na frente da lista",
     [](const QString& t) {
         // SQL Server, Access and Outro keep "top 1" in place. SQLite and PostgreSQL drop it and
         // append " LIMIT 1". Oracle and DB2 append " FETCH FIRST 1 ROWS ONLY". The later rows add
         // DISTINCT before TOP, a double blank, a bare number after TOP, and a trailing semicolon,
         // which is removed when the limit moves to the end.
         return dialeto::ReescreveTop(t, u8("Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1"));
     },
     {"Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1",
      "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 LIMIT 1",
      "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 LIMIT 1",
      "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 FETCH FIRST 1 ROWS ONLY",
      "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 FETCH FIRST 1 ROWS ONLY",
      "Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1",
      "Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1"}},
    {"top depois de distinct",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select DISTINCT top 32767 NM From T Order By NM")); },
     {"Select DISTINCT top 32767 NM From T Order By NM", "Select DISTINCT NM From T Order By NM LIMIT 32767",
      "Select DISTINCT NM From T Order By NM LIMIT 32767",
      "Select DISTINCT NM From T Order By NM FETCH FIRST 32767 ROWS ONLY",
      "Select DISTINCT NM From T Order By NM FETCH FIRST 32767 ROWS ONLY",
      "Select DISTINCT top 32767 NM From T Order By NM", "Select DISTINCT top 32767 NM From T Order By NM"}},
    {"top com dois brancos",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select  top 32767 NM From T")); },
     {"Select  top 32767 NM From T", "Select  NM From T LIMIT 32767", "Select  NM From T LIMIT 32767",
      "Select  NM From T FETCH FIRST 32767 ROWS ONLY", "Select  NM From T FETCH FIRST 32767 ROWS ONLY",
      "Select  top 32767 NM From T", "Select  top 32767 NM From T"}},
    {"top da sonda de tabela",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("SELECT TOP 1 1 FROM GLB_FRMS")); },
     {"SELECT TOP 1 1 FROM GLB_FRMS", "SELECT 1 FROM GLB_FRMS LIMIT 1", "SELECT 1 FROM GLB_FRMS LIMIT 1",
      "SELECT 1 FROM GLB_FRMS FETCH FIRST 1 ROWS ONLY", "SELECT 1 FROM GLB_FRMS FETCH FIRST 1 ROWS ONLY",
      "SELECT TOP 1 1 FROM GLB_FRMS", "SELECT TOP 1 1 FROM GLB_FRMS"}},
    {"top com ponto e vírgula",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("SELECT TOP 5 A FROM T;")); },
     {"SELECT TOP 5 A FROM T;", "SELECT A FROM T LIMIT 5", "SELECT A FROM T LIMIT 5",
      "SELECT A FROM T FETCH FIRST 5 ROWS ONLY", "SELECT A FROM T FETCH FIRST 5 ROWS ONLY", "SELECT TOP 5 A FROM T;",
      "SELECT TOP 5 A FROM T;"}},
    {"sem top nada muda",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select TOPO From T")); },
     {"Select TOPO From T", "Select TOPO From T", "Select TOPO From T", "Select TOPO From T", "Select TOPO From T",
      "Select TOPO From T", "Select TOPO From T"}},
    {"código da filial com zeros e CGC",
     [](const QString& t) {
         // Nests four functions to check that each one's engine text embeds cleanly in the next.
         // The number becomes text, then is left-padded with '0' to width 4 as the first piece of
         // the concatenation.
         const QString codigo =
             dialeto::PreencheEsquerda(t, dialeto::NumeroComoTexto(t, u8("PRC_FILIAL.CD_FILIAL")), QLatin1Char('0'), 4);
         // The default-replacement wrapper sits outermost. On Access it becomes
         // IIF(ISNULL(x),y,x), so the whole concatenation appears twice in that column.
         return dialeto::SubstituiNulo(
             t, u8("(") + dialeto::Concatena(t, {codigo, u8(" ' / ' "), u8(" PRC_FILIAL.CGC")}) + u8(")"), u8("NM_FANT"));
     },
     {"ISNULL((DBO.F_PAD_STRING(convert(varchar,PRC_FILIAL.CD_FILIAL,10),'0',4,0)+ ' / ' + PRC_FILIAL.CGC),NM_FANT)",
      "COALESCE((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS TEXT)) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS TEXT) ELSE substr('0000' || CAST(PRC_FILIAL.CD_FILIAL AS TEXT), -4) END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)",
      "COALESCE((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30))) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)) ELSE lpad(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)), 4, '0') END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)",
      "NVL((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30))) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)) ELSE lpad(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)), 4, '0') END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)",
      "COALESCE((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30))) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)) ELSE lpad(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)), 4, '0') END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)",
      "IIF(ISNULL((DBO.F_PAD_STRING(CStr(PRC_FILIAL.CD_FILIAL),'0',4,0)& ' / ' & PRC_FILIAL.CGC)),NM_FANT,(DBO.F_PAD_STRING(CStr(PRC_FILIAL.CD_FILIAL),'0',4,0)& ' / ' & PRC_FILIAL.CGC))",
      "ISNULL((DBO.F_PAD_STRING(convert(varchar,PRC_FILIAL.CD_FILIAL,10),'0',4,0)+ ' / ' + PRC_FILIAL.CGC),NM_FANT)"}},
    {"número como texto",
     [](const QString& t) { return dialeto::NumeroComoTexto(t, u8("CD_TP_FORN")); },
     {"convert(varchar,CD_TP_FORN,10)", "CAST(CD_TP_FORN AS TEXT)", "CAST(CD_TP_FORN AS VARCHAR(30))",
      "CAST(CD_TP_FORN AS VARCHAR(30))", "CAST(CD_TP_FORN AS VARCHAR(30))", "CStr(CD_TP_FORN)",
      "convert(varchar,CD_TP_FORN,10)"}},
    {"preenche com apóstrofo",
     [](const QString& t) { return dialeto::PreencheEsquerda(t, u8("X"), QLatin1Char('\''), 3); },
     {"DBO.F_PAD_STRING(X,'''',3,0)", "CASE WHEN length(X) >= 3 THEN X ELSE substr('''''''' || X, -3) END",
      "CASE WHEN length(X) >= 3 THEN X ELSE lpad(X, 3, '''') END",
      "CASE WHEN length(X) >= 3 THEN X ELSE lpad(X, 3, '''') END",
      "CASE WHEN length(X) >= 3 THEN X ELSE lpad(X, 3, '''') END", "DBO.F_PAD_STRING(X,'''',3,0)",
      "DBO.F_PAD_STRING(X,'''',3,0)"}},
    {"desconto padrão do produto",
     [](const QString& t) { return dialeto::DescontoPadraoProduto(t, 1, 2, 77, 0, 0); },
     {"dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO(1,2,77,0,0)",
      "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
      "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
      "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
      "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
      "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
      "dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO(1,2,77,0,0)"}},
    {"nulo",
     [](const QString& t) { return dialeto::SubstituiNulo(t, u8("LIBERADO"), u8("'S'")); },
     {"ISNULL(LIBERADO,'S')", "COALESCE(LIBERADO,'S')", "COALESCE(LIBERADO,'S')", "NVL(LIBERADO,'S')",
      "COALESCE(LIBERADO,'S')", "IIF(ISNULL(LIBERADO),'S',LIBERADO)", "ISNULL(LIBERADO,'S')"}},
    {"nulo com branco",
     [](const QString& t) { return dialeto::SubstituiNulo(t, u8("V.NR_CARTAO"), u8("''"), u8(", ")); },
     {"ISNULL(V.NR_CARTAO, '')", "COALESCE(V.NR_CARTAO, '')", "COALESCE(V.NR_CARTAO, '')", "NVL(V.NR_CARTAO, '')",
      "COALESCE(V.NR_CARTAO, '')", "IIF(ISNULL(V.NR_CARTAO), '', V.NR_CARTAO)", "ISNULL(V.NR_CARTAO, '')"}},
    {"concatenacao",
     [](const QString& t) {
         // The separator is given here. The default separator, seen in the row above, is a bare
         // "+" that relies on the pieces carrying their own blanks. With " + " the blanks around
         // it survive on every engine: SQLite gives "A.CD || ' / ' || A.CGC" and Access gives
         // "A.CD & ' / ' & A.CGC".
         return dialeto::Concatena(t, {u8("A.CD"), u8("' / '"), u8("A.CGC")}, u8(" + "));
     },
     {"A.CD + ' / ' + A.CGC", "A.CD || ' / ' || A.CGC", "A.CD || ' / ' || A.CGC", "A.CD || ' / ' || A.CGC",
      "A.CD || ' / ' || A.CGC", "A.CD & ' / ' & A.CGC", "A.CD + ' / ' + A.CGC"}},
    {"data e hora do servidor",
     [](const QString& t) { return dialeto::ConsultaDataHoraServidor(t); },
     {"SELECT GETDATE()", "SELECT datetime('now','localtime')", "SELECT LOCALTIMESTAMP(0)", "SELECT SYSDATE FROM DUAL",
      "SELECT CURRENT TIMESTAMP FROM SYSIBM.SYSDUMMY1", "SELECT Now()", "SELECT GETDATE()"}},
    {"data do servidor",
     [](const QString& t) { return dialeto::ConsultaDataServidor(t); },
     {"SELECT GETDATE()", "SELECT date('now','localtime')", "SELECT Current_Date", "SELECT TRUNC(SYSDATE) FROM DUAL",
      "SELECT CURRENT DATE FROM SYSIBM.SYSDUMMY1", "SELECT Date()", "SELECT GETDATE()"}},
    {"hoje no servidor",
     [](const QString& t) { return dialeto::HojeNoServidor(t); },
     {"CONVERT(DATETIME, CONVERT(VARCHAR(8), GETDATE(), 112))", "date('now','localtime')",
      "CAST(CURRENT_DATE AS TIMESTAMP)", "TRUNC(SYSDATE)", "TIMESTAMP(CURRENT DATE, '00:00:00')", "Date()",
      "CONVERT(DATETIME, CONVERT(VARCHAR(8), GETDATE(), 112))"}},
    {"texto original",
     [](const QString& t) { return dialeto::TextoOriginal(t) ? u8("sim") : u8("não"); },
     {"sim", "não", "não", "não", "não", "não", "sim"}},
    {"data da data e hora",
     [](const QString& t) { return dialeto::DataDaDataHora(t, u8("DT_GERACAO")); },
     {"DT_GERACAO", "SUBSTR(DT_GERACAO,1,10)", "CAST(DT_GERACAO AS DATE)", "DT_GERACAO", "DT_GERACAO", "DT_GERACAO",
      "DT_GERACAO"}},
    {"dica de bloqueio",
     [](const QString& t) { return dialeto::DicaBloqueio(t); },
     {" WITH (TABLOCKX, HOLDLOCK) ", "", "", "", "", "", ""}},
    {"nome de tabela temporaria",
     [](const QString& t) { return dialeto::NomeTabelaTemporaria(t, u8("#TmpRetornoSeq")); },
     {"#TmpRetornoSeq", "TmpRetornoSeq", "TmpRetornoSeq", "TmpRetornoSeq", "TmpRetornoSeq", "TmpRetornoSeq",
      "#TmpRetornoSeq"}},
    {"cria tabela temporaria",
     [](const QString& t) { return dialeto::CriaTabelaTemporaria(t, u8("#TmpRetornoSeq"), u8("RetValor BIGINT")); },
     {"CREATE TABLE #TmpRetornoSeq(RetValor BIGINT) ", "CREATE TEMP TABLE TmpRetornoSeq(RetValor BIGINT)",
      "CREATE TEMPORARY TABLE TmpRetornoSeq(RetValor BIGINT)",
      "CREATE GLOBAL TEMPORARY TABLE TmpRetornoSeq(RetValor BIGINT) ON COMMIT PRESERVE ROWS",
      "DECLARE GLOBAL TEMPORARY TABLE TmpRetornoSeq(RetValor BIGINT) NOT LOGGED",
      "CREATE TABLE TmpRetornoSeq(RetValor BIGINT) ", "CREATE TABLE #TmpRetornoSeq(RetValor BIGINT) "}},
    {"apaga tabela temporaria",
     [](const QString& t) { return dialeto::ApagaTabelaTemporaria(t, u8("#TmpRetornoSeq")); },
     {"IF OBJECT_ID('tempdb..#TmpRetornoSeq') IS NOT NULL DROP TABLE #TmpRetornoSeq",
      "DROP TABLE IF EXISTS temp.TmpRetornoSeq", "DROP TABLE IF EXISTS pg_temp.TmpRetornoSeq",
      "DROP TABLE TmpRetornoSeq", "DROP TABLE SESSION.TmpRetornoSeq",
      "IF OBJECT_ID('tempdb..TmpRetornoSeq') IS NOT NULL DROP TABLE TmpRetornoSeq",
      "IF OBJECT_ID('tempdb..#TmpRetornoSeq') IS NOT NULL DROP TABLE #TmpRetornoSeq"}},
    {"esvazia tabela temporaria",
     [](const QString& t) { return dialeto::EsvaziaTabelaTemporaria(t, u8("#MOV")); },
     {"TRUNCATE TABLE #MOV", "DELETE FROM temp.MOV", "TRUNCATE TABLE MOV", "TRUNCATE TABLE MOV", "TRUNCATE TABLE MOV",
      "TRUNCATE TABLE MOV", "TRUNCATE TABLE #MOV"}},
    {"tabela temporaria da conexao",
     [](const QString& t) { return dialeto::TabelaTemporariaDaConexao(t, u8("#MOV")); },
     {"#MOV", "temp.MOV", "pg_temp.MOV", "MOV", "SESSION.MOV", "MOV", "#MOV"}},
    {"tipo de coluna: dinheiro",
     [](const QString& t) { return dialeto::TipoColuna(t, u8("MONEY")); },
     {"MONEY", "NUMERIC(19,4)", "NUMERIC(19,4)", "NUMERIC(19,4)", "NUMERIC(19,4)", "NUMERIC(19,4)", "MONEY"}},
    {"tipo de coluna: data e hora",
     [](const QString& t) { return dialeto::TipoColuna(t, u8("datetime")); },
     {"datetime", "datetime", "TIMESTAMP(0)", "DATE", "TIMESTAMP(0)", "datetime", "datetime"}},
    {"tipo de coluna: outro",
     [](const QString& t) { return dialeto::TipoColuna(t, u8("INT")); },
     {"INT", "INT", "INT", "INT", "INT", "INT", "INT"}},
    {"sequencia",
     [](const QString& t) {
         // Only SQLite and PostgreSQL get the insert alone, without the isolation-level and BEGIN
         // TRAN/COMMIT wrapper. The leading '#' of the temp table name stays only for SQL Server
         // and Outro, matching the temp-table name rows above.
         return dialeto::ExecutaSequencia(t, u8("#TmpRetornoSeq"), 1, u8("GLB_FRMS"), u8("CD_FRM"), u8("NM_FRM = 'X'"));
     },
     {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO #TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;",
      "INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>'",
      "INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>'",
      "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;",
      "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;",
      "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;",
      "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO #TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;"}},
    {"texto semelhante",
     [](const QString& t) { return dialeto::Semelhante(t, u8("RC_CLI.CD_CLI"), u8("'%12%'")); },
     {"RC_CLI.CD_CLI LIKE '%12%'", "RC_CLI.CD_CLI LIKE '%12%'", "CAST(RC_CLI.CD_CLI AS TEXT) ILIKE '%12%'",
      "RC_CLI.CD_CLI LIKE '%12%'", "RC_CLI.CD_CLI LIKE '%12%'", "RC_CLI.CD_CLI LIKE '%12%'",
      "RC_CLI.CD_CLI LIKE '%12%'"}},
    {"nulos primeiro",
     [](const QString& t) { return dialeto::NulosPrimeiro(t, u8("DT_MOV")); },
     {"DT_MOV", "DT_MOV", "DT_MOV NULLS FIRST", "DT_MOV NULLS FIRST", "DT_MOV", "DT_MOV", "DT_MOV"}},
    {"ordem exata",
     [](const QString& t) { return dialeto::OrdemExata(t, u8("DS_UN")); },
     {"DS_UN COLLATE Latin1_General_BIN2", "DS_UN COLLATE BINARY", "CAST(DS_UN AS TEXT) COLLATE \"C\" NULLS FIRST",
      "NLSSORT(DS_UN, 'NLS_SORT=BINARY') NULLS FIRST", "DS_UN", "DS_UN", "DS_UN COLLATE Latin1_General_BIN2"}},
    {"ordem sem caixa",
     [](const QString& t) { return dialeto::OrdemSemCaixa(t, u8("NM_CLI")); },
     {"NM_CLI", "NM_CLI", "LOWER(CAST(NM_CLI AS TEXT))", "NM_CLI", "NM_CLI", "NM_CLI", "NM_CLI"}},
    {"ordem sem caixa do apelido",
     [](const QString& t) {
         // Only PostgreSQL uses the second argument, the full expression, wrapped in
         // LOWER(CAST(... AS TEXT)). Every other engine orders by the alias given first.
         return dialeto::OrdemSemCaixaDoApelido(t, u8("TIPO_LANCTO"), u8("COALESCE(TIPO_LANCTO,'')"));
     },
     {"TIPO_LANCTO", "TIPO_LANCTO", "LOWER(CAST(COALESCE(TIPO_LANCTO,'') AS TEXT))", "TIPO_LANCTO", "TIPO_LANCTO",
      "TIPO_LANCTO", "TIPO_LANCTO"}},
    {"junção na ordem",
     [](const QString& t) { return dialeto::JuncaoNaOrdem(t); },
     {"INNER JOIN", "CROSS JOIN", "INNER JOIN", "INNER JOIN", "INNER JOIN", "INNER JOIN", "INNER JOIN"}},
    {"junções na ordem: início",
     [](const QString& t) { return dialeto::JuncoesNaOrdemInicio(t); },
     {"", "", "SET join_collapse_limit = 1", "", "", "", ""}},
    {"junções na ordem: fim",
     [](const QString& t) { return dialeto::JuncoesNaOrdemFim(t); },
     {"", "", "RESET join_collapse_limit", "", "", "", ""}},
    {"caractere",
     [](const QString& t) { return dialeto::Caractere(t, 9); },
     {"CHAR(9)", "CHAR(9)", "CHR(9)", "CHR(9)", "CHR(9)", "Chr(9)", "CHAR(9)"}},
    {"texto comparado como número",
     [](const QString& t) { return dialeto::TextoComoNumero(t, u8("NR_DOC")); },
     {"NR_DOC",
      "CASE WHEN trim(NR_DOC) GLOB '[0-9]*' AND trim(NR_DOC) NOT GLOB '*[^0-9.]*' AND trim(NR_DOC) NOT GLOB '*.*.*' AND trim(NR_DOC) NOT GLOB '*.' THEN CAST(trim(NR_DOC) AS NUMERIC) END",
      "CASE WHEN btrim(NR_DOC) ~ '^[0-9]+$' OR btrim(NR_DOC) ~ '^[0-9]+[.][0-9]+$' THEN CAST(btrim(NR_DOC) AS NUMERIC) END",
      "NR_DOC", "NR_DOC", "NR_DOC", "NR_DOC"}},
    {"aplicação externa: junção",
     [](const QString& t) {
         // AplicaExterna returns a pair: a join clause to add after FROM, and the column text that
         // reads the value. This row checks the join part. SQLite gets an empty join; PostgreSQL
         // gets LEFT JOIN LATERAL ... ON TRUE; the rest get OUTER APPLY.
         return dialeto::AplicaExterna(t, u8("SELECT COUNT(*) AS N FROM R WHERE R.K = T.K"), u8("A"), u8("N")).juncao;
     },
     {" OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A", "",
      " LEFT JOIN LATERAL (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A ON TRUE",
      " OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A",
      " OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A",
      " OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A",
      " OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A"}},
    {"aplicação externa: coluna",
     [](const QString& t) {
         // The column half of the same call. Where the join is empty, on SQLite, the column is the
         // subquery itself in parentheses; elsewhere it is alias.column, here "A.N".
         return dialeto::AplicaExterna(t, u8("SELECT COUNT(*) AS N FROM R WHERE R.K = T.K"), u8("A"), u8("N")).coluna;
     },
     {"A.N", "(SELECT COUNT(*) AS N FROM R WHERE R.K = T.K)", "A.N", "A.N", "A.N", "A.N", "A.N"}},
    {"dia de data e hora",
     [](const QString& t) { return dialeto::DiaDe(dialeto::MotorDe(t), u8("DT")); },
     {"CAST(DT AS DATE)", "date(DT)", "CAST(DT AS DATE)", "TRUNC(DT)", "DATE(DT)", "DATEVALUE(DT)",
      "CAST(DT AS DATE)"}},
    {"ano",
     [](const QString& t) { return dialeto::AnoDe(dialeto::MotorDe(t), u8("DT")); },
     {"YEAR(DT)", "CAST(strftime('%Y', DT) AS INTEGER)", "CAST(EXTRACT(YEAR FROM DT) AS INTEGER)",
      "EXTRACT(YEAR FROM DT)", "YEAR(DT)", "YEAR(DT)", "YEAR(DT)"}},
    {"data como texto com barras",
     [](const QString& t) { return dialeto::DataComoTexto(dialeto::MotorDe(t), u8("DT"), true); },
     {"CONVERT(VARCHAR(10), DT, 103)", "strftime('%d/%m/%Y', DT)", "to_char(DT, 'DD/MM/YYYY')",
      "TO_CHAR(DT, 'DD/MM/YYYY')", "VARCHAR_FORMAT(DT, 'DD/MM/YYYY')", "FORMAT(DT, 'dd/mm/yyyy')",
      "CONVERT(VARCHAR(10), DT, 103)"}},
    {"data como texto sem barras",
     [](const QString& t) { return dialeto::DataComoTexto(dialeto::MotorDe(t), u8("DT"), false); },
     {"REPLACE(CONVERT(VARCHAR(10), DT, 103), '/', '')", "strftime('%d%m%Y', DT)", "to_char(DT, 'DDMMYYYY')",
      "TO_CHAR(DT, 'DDMMYYYY')", "VARCHAR_FORMAT(DT, 'DDMMYYYY')", "FORMAT(DT, 'ddmmyyyy')",
      "REPLACE(CONVERT(VARCHAR(10), DT, 103), '/', '')"}},
    {"igual exato",
     [](const QString& t) { return dialeto::IgualExato(dialeto::MotorDe(t), u8("TP"), u8("'D'")); },
     {"TP = 'D' COLLATE Latin1_General_BIN", "TP = 'D' COLLATE BINARY", "CAST(TP AS TEXT) = 'D'", "TP = 'D'",
      "TP = 'D'", "StrComp(TP, 'D', 0) = 0", "TP = 'D' COLLATE Latin1_General_BIN"}},
    {"coluna de lista longa",
     [](const QString& t) { return dialeto::ColunaDeListaLonga(dialeto::MotorDe(t), u8("NR")); },
     {"NR", "NR", "COALESCE(NR, NULL)", "NR", "NR", "NR", "NR"}},
    {"estatísticas da tabela",
     [](const QString& t) { return dialeto::AtualizaEstatisticas(dialeto::MotorDe(t), u8("T")); },
     {"", "ANALYZE T", "ANALYZE T", "", "", "", ""}},
    {"estatísticas de colunas",
     [](const QString& t) {
         // With a column list, only PostgreSQL names the columns, as "ANALYZE T (A, B)". SQLite
         // still analyses the whole table, and the other engines get an empty statement.
         return dialeto::AtualizaEstatisticas(dialeto::MotorDe(t), u8("T"), {u8("A"), u8("B")});
     },
     {"", "ANALYZE T", "ANALYZE T (A, B)", "", "", "", ""}},
    {"identidade do banco",
     [](const QString& t) { return dialeto::ConsultaIdentidadeBanco(dialeto::MotorDe(t)); },
     {"SELECT DB_NAME() + '/' + CONVERT(VARCHAR(36), service_broker_guid) FROM sys.databases WHERE database_id = "
      "DB_ID()",
      "", "SELECT current_database() || '/' || system_identifier FROM pg_control_system()", "", "", "", ""}},
    {"trava da sessão",
     [](const QString& t) { return dialeto::TomaTrancaSessao(dialeto::MotorDe(t), 42); },
     {"SET NOCOUNT ON; DECLARE @r INT; EXEC @r = sp_getapplock @Resource = 'kadrel-exportacao-42', @LockMode = "
      "'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END",
      "", "SELECT CASE WHEN pg_try_advisory_lock(42) THEN 1 ELSE 0 END", "", "", "", ""}},
    {"trava da sessão devolvida",
     [](const QString& t) { return dialeto::SoltaTrancaSessao(dialeto::MotorDe(t), 42); },
     {"EXEC sp_releaseapplock @Resource = 'kadrel-exportacao-42', @LockOwner = 'Session'", "",
      "SELECT pg_advisory_unlock(42)", "", "", "", ""}},
};

// The INI's kinds, at least one of each engine.
const char* const tipos[] = {"SQL SERVER", "msde", "SQLITE", "PostgreSQL", "ORACLE",
                             "DB2",        "ACCESS97", "ACCESS2000", "INFORMIX"};

} // namespace

// Each row is checked against each INI type string, so 9 types give 9 checks per row. The expected
// column comes from MotorDe, so "msde" is held to the SQL Server column, both Access types to the
// Access column, and "INFORMIX" to Outro.
TEST(Dialeto, CadaFuncaoParaCadaMotor)
{
    // A failure prints the row name and the type string, so it is clear which function and which
    // engine disagree.
    for (const Caso& c : casos) {
        // u8 converts both sides to QString before comparing, so the check compares text values
        // rather than pointers.
        for (const char* tipo : tipos)
            EXPECT_EQ(c.gera(u8(tipo)), u8(c.esperado.de(dialeto::MotorDe(u8(tipo))))) << c.nome << " (" << tipo << ")";
    }
}

// Calls the string entry point with raw type names. This shows Oracle and DB2 choose FETCH FIRST
// from the type text alone, and that a later Access version leaves the statement untouched.
TEST(Dialeto, OutrosTiposLimitamASeuModo)
{
    // The trailing semicolon matters: engines that move the limit to the end drop it, and Access
    // keeps it.
    const QString sql = u8("SELECT TOP 5 A FROM T;");
    EXPECT_EQ(dialeto::ReescreveTop(u8("ORACLE"), sql), u8("SELECT A FROM T FETCH FIRST 5 ROWS ONLY"));
    EXPECT_EQ(dialeto::ReescreveTop(u8("DB2"), sql), u8("SELECT A FROM T FETCH FIRST 5 ROWS ONLY"));
    // Unchanged means byte-for-byte equal, semicolon and TOP included.
    EXPECT_EQ(dialeto::ReescreveTop(u8("ACCESS2000"), sql), sql);
}

// Checks how type strings map to engines and which ones count as MSDE. The mapping ignores case
// and surrounding blanks: " MSDE " and "msde" both give SqlServer with the MSDE flag set, and
// "SQLite" matches as "SQLITE" does.
TEST(Dialeto, MotorDeCadaTipo)
{
    using dialeto::Motor;
    // A local table that shadows the file-level casos inside this test only.
    const struct {
        const char* tipo;
        Motor motor;
        // Expected EhMsde result: true only for the MSDE spellings, false for plain SQL Server,
        // even though both map to the SqlServer engine.
        bool msde;
    } casos[] = {{"SQL SERVER", Motor::SqlServer, false}, {"msde", Motor::SqlServer, true},
                 {" MSDE ", Motor::SqlServer, true},      {"SQLite", Motor::SQLite, false},
                 {"POSTGRESQL", Motor::PostgreSQL, false}, {"ORACLE", Motor::Oracle, false},
                 {"DB2", Motor::DB2, false},              {"ACCESS97", Motor::Access, false},
                 {"ACCESS2000", Motor::Access, false},    {"INFORMIX", Motor::Outro, false}};
    // Each entry checks both functions, so a type that maps to the right engine but with the wrong
    // MSDE flag still fails.
    for (const auto& c : casos) {
        // "INFORMIX" has no engine of its own and must fall into Outro, the column that mostly
        // copies SQL Server text.
        EXPECT_EQ(dialeto::MotorDe(u8(c.tipo)), c.motor) << c.tipo;
        EXPECT_EQ(dialeto::EhMsde(u8(c.tipo)), c.msde) << c.tipo;
    }
}

// TextoSql wraps a value in single quotes and doubles every apostrophe inside it, so the value
// stays one SQL string literal.
TEST(Dialeto, TextoSqlDobraApostrofos)
{
    // One apostrophe in the input becomes two, plus the two outer quotes: d'água gives 'd''água'.
    EXPECT_EQ(dialeto::TextoSql(u8("d'água")), u8("'d''água'"));
    // The leading apostrophe is doubled, so the semicolon, DROP and comment marker all stay inside
    // the literal instead of ending it.
    EXPECT_EQ(dialeto::TextoSql(u8("'; DROP TABLE X; --")), u8("'''; DROP TABLE X; --'"));
    // A default-constructed QString gives the empty literal: two quotes with nothing between them.
    EXPECT_EQ(dialeto::TextoSql({}), u8("''"));
}
