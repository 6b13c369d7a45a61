#include "platform/dialeto.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kadrel;

namespace {

struct Caso {
    const char* nome;
    std::function<QString(const QString&)> gera;
    const char* sqlServer;
    const char* sqlite;
    const char* postgresql;
};

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

const Caso casos[] = {
    {"top na frente da lista",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1")); },
     "Select top 1 VALOR From PRC_EMP_CONFIG Where CD_EMP = 1",
     "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 LIMIT 1",
     "Select VALOR From PRC_EMP_CONFIG Where CD_EMP = 1 LIMIT 1"},
    {"top depois de distinct",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select DISTINCT top 32767 NM From T Order By NM")); },
     "Select DISTINCT top 32767 NM From T Order By NM", "Select DISTINCT NM From T Order By NM LIMIT 32767",
     "Select DISTINCT NM From T Order By NM LIMIT 32767"},
    {"top com dois brancos",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select  top 32767 NM From T")); },
     "Select  top 32767 NM From T", "Select  NM From T LIMIT 32767", "Select  NM From T LIMIT 32767"},
    {"top da sonda de tabela",
     [](const QString& t) { return dialeto::ReescreveTop(t, u8("SELECT TOP 1 1 FROM GLB_FRMS")); },
     "SELECT TOP 1 1 FROM GLB_FRMS", "SELECT 1 FROM GLB_FRMS LIMIT 1", "SELECT 1 FROM GLB_FRMS LIMIT 1"},
    {"código da filial com zeros e CGC",
     [](const QString& t) {
         const QString codigo =
             dialeto::PreencheEsquerda(t, dialeto::NumeroComoTexto(t, u8("PRC_FILIAL.CD_FILIAL")), QLatin1Char('0'), 4);
         return dialeto::SubstituiNulo(
             t, u8("(") + dialeto::Concatena(t, {codigo, u8(" ' / ' "), u8(" PRC_FILIAL.CGC")}) + u8(")"), u8("NM_FANT"));
     },
     "ISNULL((DBO.F_PAD_STRING(convert(varchar,PRC_FILIAL.CD_FILIAL,10),'0',4,0)+ ' / ' + PRC_FILIAL.CGC),NM_FANT)",
     "COALESCE((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS TEXT)) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS TEXT) "
     "ELSE substr('0000' || CAST(PRC_FILIAL.CD_FILIAL AS TEXT), -4) END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)",
     "COALESCE((CASE WHEN length(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30))) >= 4 THEN CAST(PRC_FILIAL.CD_FILIAL AS "
     "VARCHAR(30)) ELSE lpad(CAST(PRC_FILIAL.CD_FILIAL AS VARCHAR(30)), 4, '0') END|| ' / ' || PRC_FILIAL.CGC),NM_FANT)"},
    {"desconto padrão do produto",
     [](const QString& t) { return dialeto::DescontoPadraoProduto(t, 1, 2, 77, 0, 0); },
     "dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO(1,2,77,0,0)",
     "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO",
     "(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = 1 AND CD_FILIAL = 2 AND CD_PROD = 77) DESC_PADRAO"},
    {"sem top nada muda", [](const QString& t) { return dialeto::ReescreveTop(t, u8("Select TOPO From T")); },
     "Select TOPO From T", "Select TOPO From T", "Select TOPO From T"},
    {"nulo", [](const QString& t) { return dialeto::SubstituiNulo(t, u8("LIBERADO"), u8("'S'")); },
     "ISNULL(LIBERADO,'S')", "COALESCE(LIBERADO,'S')", "COALESCE(LIBERADO,'S')"},
    {"nulo com branco",
     [](const QString& t) { return dialeto::SubstituiNulo(t, u8("V.NR_CARTAO"), u8("''"), u8(", ")); },
     "ISNULL(V.NR_CARTAO, '')", "COALESCE(V.NR_CARTAO, '')", "COALESCE(V.NR_CARTAO, '')"},
    {"concatenacao",
     [](const QString& t) { return dialeto::Concatena(t, {u8("A.CD"), u8("' / '"), u8("A.CGC")}, u8(" + ")); },
     "A.CD + ' / ' + A.CGC", "A.CD || ' / ' || A.CGC", "A.CD || ' / ' || A.CGC"},
    {"data e hora do servidor", [](const QString& t) { return dialeto::ConsultaDataHoraServidor(t); },
     "SELECT GETDATE()", "SELECT datetime('now','localtime')", "SELECT LOCALTIMESTAMP(0)"},
    {"data do servidor", [](const QString& t) { return dialeto::ConsultaDataServidor(t); }, "SELECT GETDATE()",
     "SELECT date('now','localtime')", "SELECT Current_Date"},
    {"dica de bloqueio", [](const QString& t) { return dialeto::DicaBloqueio(t); }, " WITH (TABLOCKX, HOLDLOCK) ", "",
     ""},
    {"nome de tabela temporaria",
     [](const QString& t) { return dialeto::NomeTabelaTemporaria(t, u8("#TmpRetornoSeq")); }, "#TmpRetornoSeq",
     "TmpRetornoSeq", "TmpRetornoSeq"},
    {"cria tabela temporaria",
     [](const QString& t) { return dialeto::CriaTabelaTemporaria(t, u8("#TmpRetornoSeq"), u8("RetValor BIGINT")); },
     "CREATE TABLE #TmpRetornoSeq(RetValor BIGINT) ", "CREATE TEMP TABLE TmpRetornoSeq(RetValor BIGINT)",
     "CREATE TEMPORARY TABLE TmpRetornoSeq(RetValor BIGINT)"},
    {"apaga tabela temporaria", [](const QString& t) { return dialeto::ApagaTabelaTemporaria(t, u8("#TmpRetornoSeq")); },
     "IF OBJECT_ID('tempdb..#TmpRetornoSeq') IS NOT NULL DROP TABLE #TmpRetornoSeq",
     "DROP TABLE IF EXISTS temp.TmpRetornoSeq", "DROP TABLE IF EXISTS pg_temp.TmpRetornoSeq"},
    {"sequencia",
     [](const QString& t) {
         return dialeto::ExecutaSequencia(t, u8("#TmpRetornoSeq"), 1, u8("GLB_FRMS"), u8("CD_FRM"), u8("NM_FRM = 'X'"));
     },
     "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;INSERT INTO #TmpRetornoSeq(RetValor)  EXEC "
     "P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>' ;COMMIT;",
     "INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>'",
     "INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM','NM_FRM = >X>'"},
    {"texto semelhante", [](const QString& t) { return dialeto::Semelhante(t, u8("RC_CLI.CD_CLI"), u8("'%12%'")); },
     "RC_CLI.CD_CLI LIKE '%12%'", "RC_CLI.CD_CLI LIKE '%12%'", "CAST(RC_CLI.CD_CLI AS TEXT) ILIKE '%12%'"},
    {"caractere", [](const QString& t) { return dialeto::Caractere(t, 9); }, "CHAR(9)", "CHAR(9)", "CHR(9)"},
    {"texto comparado como número", [](const QString& t) { return dialeto::TextoComoNumero(t, u8("NR_DOC")); },
     "NR_DOC",
     "CASE WHEN trim(NR_DOC) GLOB '[0-9]*' AND trim(NR_DOC) NOT GLOB '*[^0-9.]*' AND trim(NR_DOC) NOT GLOB '*.*.*' AND "
     "trim(NR_DOC) NOT GLOB '*.' THEN CAST(trim(NR_DOC) AS NUMERIC) END",
     "CASE WHEN btrim(NR_DOC) ~ '^[0-9]+$' OR btrim(NR_DOC) ~ '^[0-9]+[.][0-9]+$' THEN CAST(btrim(NR_DOC) AS NUMERIC) "
     "END"},
    {"aplicação externa: junção",
     [](const QString& t) { return dialeto::AplicaExterna(t, u8("SELECT COUNT(*) AS N FROM R WHERE R.K = T.K"), u8("A"), u8("N")).juncao; },
     " OUTER APPLY (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A", "",
     " LEFT JOIN LATERAL (SELECT COUNT(*) AS N FROM R WHERE R.K = T.K) A ON TRUE"},
    {"aplicação externa: coluna",
     [](const QString& t) { return dialeto::AplicaExterna(t, u8("SELECT COUNT(*) AS N FROM R WHERE R.K = T.K"), u8("A"), u8("N")).coluna; },
     "A.N", "(SELECT COUNT(*) AS N FROM R WHERE R.K = T.K)", "A.N"},
};

} // namespace

TEST(Dialeto, CadaFuncaoPorTipoDeBanco)
{
    for (const Caso& c : casos) {
        EXPECT_EQ(c.gera(u8("SQL SERVER")), u8(c.sqlServer)) << c.nome;
        EXPECT_EQ(c.gera(u8("msde")), u8(c.sqlServer)) << c.nome << " (MSDE)";
        EXPECT_EQ(c.gera(u8("SQLITE")), u8(c.sqlite)) << c.nome;
        EXPECT_EQ(c.gera(u8("PostgreSQL")), u8(c.postgresql)) << c.nome;
    }
}

TEST(Dialeto, OutrosTiposLimitamASeuModo)
{
    const QString sql = u8("SELECT TOP 5 A FROM T;");
    EXPECT_EQ(dialeto::ReescreveTop(u8("ORACLE"), sql), u8("SELECT A FROM T FETCH FIRST 5 ROWS ONLY"));
    EXPECT_EQ(dialeto::ReescreveTop(u8("DB2"), sql), u8("SELECT A FROM T FETCH FIRST 5 ROWS ONLY"));
    EXPECT_EQ(dialeto::ReescreveTop(u8("ACCESS2000"), sql), sql);
}

TEST(Dialeto, FamiliaDeCadaTipo)
{
    using dialeto::Familia;
    const struct {
        const char* tipo;
        Familia familia;
        bool msde;
    } casos[] = {{"SQL SERVER", Familia::SqlServer, false}, {"msde", Familia::SqlServer, true},
                 {" MSDE ", Familia::SqlServer, true},      {"SQLite", Familia::SQLite, false},
                 {"POSTGRESQL", Familia::PostgreSQL, false}, {"ORACLE", Familia::Oracle, false},
                 {"DB2", Familia::DB2, false},              {"ACCESS97", Familia::Access, false},
                 {"ACCESS2000", Familia::Access, false},    {"INFORMIX", Familia::Outra, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(dialeto::FamiliaDe(u8(c.tipo)), c.familia) << c.tipo;
        EXPECT_EQ(dialeto::EhMsde(u8(c.tipo)), c.msde) << c.tipo;
    }
}

TEST(Dialeto, TextoSqlDobraApostrofos)
{
    EXPECT_EQ(dialeto::TextoSql(u8("d'água")), u8("'d''água'"));
    EXPECT_EQ(dialeto::TextoSql(u8("'; DROP TABLE X; --")), u8("'''; DROP TABLE X; --'"));
    EXPECT_EQ(dialeto::TextoSql({}), u8("''"));
}
