// The statement texts of the data layer for each database kind, the masking
// of passwords, and the trace log.
#include "core/arquivo_ini.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "support/pastas_temporarias.h"
#include "support/utf8.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

using namespace kadrel;
using kadrel::teste::PastasTemporarias;

namespace {

// Builds a QVariantList from a brace list, so each case can pass its field names and values
// inline.
QVariantList lista(std::initializer_list<QVariant> v) { return QVariantList(v); }

// One statement-building case: gera is called once per database kind name, and its text is
// compared with sqlServer for SQL Server or with sqlite for SQLite and PostgreSQL.
struct CasoTexto {
    const char* nome;
    std::function<QString(const QString& tipo)> gera;
    const char* sqlServer;
    const char* sqlite;   // also PostgreSQL
};

// Insertion, update and deletion texts ignore the kind argument, so both expected columns match
// there; only selection, value lookup and list loading differ by kind, through TOP against LIMIT
// and the SQL Server lock hint.
const CasoTexto casosTexto[] = {
    {"insert skips NULL and upper-cases the whole statement",
     [](const QString&) {
         // With flag 0 the whole statement comes back upper-cased, table name and quoted text
         // included, and the NULL value drops both B and its column name.
         return TextoInsercao(u8("t"), lista({u8("A"), u8("B"), u8("C")}), lista({u8("1"), u8("NULL"), u8("'ab'")}), 0);
     },
     "INSERT INTO T(A,C) VALUES (1,'AB')", "INSERT INTO T(A,C) VALUES (1,'AB')"},
    {"insert keeps case with MantemCaixa",
     [](const QString&) {
         // The same lists with -1: keywords come out in mixed case, and the table name and the
         // quoted text stay as given.
         return TextoInsercao(u8("t"), lista({u8("A"), u8("B"), u8("C")}), lista({u8("1"), u8("NULL"), u8("'ab'")}), -1);
     },
     "Insert Into t(A,C) Values (1,'ab')", "Insert Into t(A,C) Values (1,'ab')"},
    {"insert writes element 0 whatever its value",
     [](const QString&) {
         // The first pair is written even when its value is NULL, which would drop any later pair.
         return TextoInsercao(u8("T"), lista({u8("A"), u8("B")}), lista({u8("NULL"), u8("2")}), -1);
     },
     "Insert Into T(A,B) Values (NULL,2)", "Insert Into T(A,B) Values (NULL,2)"},
    {"insert skips ##, empty text and Empty; lower-case null is kept",
     [](const QString&) {
         // Among later pairs, ##, empty text and an invalid QVariant are dropped, while lower-case
         // null is not treated as NULL; the first pair keeps its ## because it is element 0.
         return TextoInsercao(u8("T"), lista({u8("A"), u8("B"), u8("C"), u8("D"), u8("E")}),
                              lista({u8("##"), u8("##"), u8(""), QVariant(), u8("null")}), -1);
     },
     "Insert Into T(A,E) Values (##,null)", "Insert Into T(A,E) Values (##,null)"},
    {"update keeps NULL, skips ## and empty, adds the condition",
     [](const QString&) {
         // Update differs from insert here: NULL stays as B = NULL, while ## and empty text still
         // drop their columns, and the condition follows a Where.
         return TextoAlteracao(u8("T"), lista({u8("A"), u8("B"), u8("C"), u8("D")}),
                               lista({u8("'x'"), u8("NULL"), u8("##"), u8("")}), u8("ID = 1"), -1);
     },
     "UPDATE T SET A = 'x',B = NULL Where ID = 1", "UPDATE T SET A = 'x',B = NULL Where ID = 1"},
    {"update without condition, upper-cased",
     [](const QString&) { return TextoAlteracao(u8("t"), lista({u8("a")}), lista({u8("'x'")}), u8(""), 0); },
     "UPDATE T SET A = 'X'", "UPDATE T SET A = 'X'"},
    {"delete with a condition", [](const QString&) { return TextoExclusao(u8("t"), u8("id = 'a'")); },
     "DELETE FROM t WHERE id = 'a'", "DELETE FROM t WHERE id = 'a'"},
    {"delete without a condition", [](const QString&) { return TextoExclusao(u8("t"), u8("")); }, "DELETE FROM t",
     "DELETE FROM t"},
    {"select from the parts", [](const QString& t) { return TextoSelecao(t, u8("T"), u8("A,B"), u8("A=1"), u8("B"), 0); },
     "Select A,B From T Where A=1 Order By B", "Select A,B From T Where A=1 Order By B"},
    {"select of the first row only",
     [](const QString& t) { return TextoSelecao(t, u8("T"), u8("A"), u8(""), u8("A"), -1); },
     "Select top 1 A From T Order By A", "Select A From T Order By A LIMIT 1"},
    {"value with a condition: the lock hint before Where",
     [](const QString& t) { return TextoBuscaValor(t, u8("T"), u8("A"), u8("B=1"), 0, -1); },
     "Select A From T WITH (TABLOCKX, HOLDLOCK)  Where B=1", "Select A From T Where B=1"},
    {"value without a condition leaves the hint out",
     [](const QString& t) { return TextoBuscaValor(t, u8("T"), u8("A"), u8(""), 0, -1); }, "Select A From T",
     "Select A From T"},
    {"value from a complete text, hint at its end",
     [](const QString& t) { return TextoBuscaValor(t, u8("MAX(A) FROM T"), u8("X"), u8("Y"), -1, -1); },
     "Select MAX(A) FROM T WITH (TABLOCKX, HOLDLOCK) ", "Select MAX(A) FROM T"},
    {"list with DISTINCT and item data",
     [](const QString& t) { return TextoCarregaLista(t, u8("T"), u8("NM"), u8("CD"), u8("CD>0"), u8("NM"), 0); },
     "Select DISTINCT top 32767 NM,CD From T Where CD>0 Order By NM",
     "Select DISTINCT NM,CD From T Where CD>0 Order By NM LIMIT 32767"},
    {"list without DISTINCT keeps its two blanks",
     [](const QString& t) { return TextoCarregaLista(t, u8("T"), u8("NM"), u8(""), u8(""), u8(""), -1); },
     "Select  top 32767 NM From T", "Select  NM From T LIMIT 32767"},
};

// Each case runs under three kind names; PostgreSQL must give exactly the SQLite text, and a
// failure prints the case name.
TEST(DadosTextos, CadaOperacaoPorTipoDeBanco)
{
    for (const CasoTexto& c : casosTexto) {
        EXPECT_EQ(c.gera(u8("SQL SERVER")), u8(c.sqlServer)) << c.nome;
        EXPECT_EQ(c.gera(u8("SQLITE")), u8(c.sqlite)) << c.nome;
        EXPECT_EQ(c.gera(u8("POSTGRESQL")), u8(c.sqlite)) << c.nome << " (PostgreSQL)";
    }
}

// OcultaSenhas must put **** in place of the value of a password column, in statements and
// connection strings alike, and leave every other character as it was.
TEST(DadosTextos, SenhasOcultas)
{
    // Column names SENHA, DS_SENHA and PWD in any case, and the Password key, are masked; a quoted
    // value with doubled quotes, commas and parentheses is masked whole; an unquoted number
    // becomes a bare ****; NULL stays; a password word inside another column's quoted value is
    // left alone; text with no password column is unchanged.
    struct Caso {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"INSERT INTO GLB_USU(CD_USU,NM_USU,SENHA) VALUES (1,'ANA','SEGREDO')",
         "INSERT INTO GLB_USU(CD_USU,NM_USU,SENHA) VALUES (1,'ANA','****')"},
        {"Insert Into GLB_USU(CD_USU,DS_SENHA,DT) Values (2,'a,''b)',CONVERT(DATETIME,'01/02/2024',103))",
         "Insert Into GLB_USU(CD_USU,DS_SENHA,DT) Values (2,'****',CONVERT(DATETIME,'01/02/2024',103))"},
        {"INSERT INTO T(A,PWD) VALUES (1,12345)", "INSERT INTO T(A,PWD) VALUES (1,****)"},
        {"INSERT INTO T(A,SENHA) VALUES (1,NULL)", "INSERT INTO T(A,SENHA) VALUES (1,NULL)"},
        {"UPDATE GLB_USU SET SENHA = 'X''Y',NM_USU = 'ANA' WHERE CD_USU = 1",
         "UPDATE GLB_USU SET SENHA = '****',NM_USU = 'ANA' WHERE CD_USU = 1"},
        {"Select * From GLB_USU Where senha='abc' and CD_USU=1",
         "Select * From GLB_USU Where senha='****' and CD_USU=1"},
        {"Provider=MSDASQL.1;Password=abc;User ID=u", "Provider=MSDASQL.1;Password=****;User ID=u"},
        {"INSERT INTO T(A,B) VALUES (1,'SENHA = x')", "INSERT INTO T(A,B) VALUES (1,'SENHA = x')"},
        {"Select NM_USU From GLB_USU", "Select NM_USU From GLB_USU"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(OcultaSenhas(u8(c.sql)), u8(c.esperado)) << c.sql;
}

// ---- Trace log ----------------------------------------------------------

class TraceLog : public ::testing::Test {
protected:
    // Each test starts from a reset core state with the INI path inside a temporary windows
    // folder, so GravaLog reads its switch from a file the test writes.
    void SetUp() override
    {
        ReiniciaEstadoCore();
        EstadoDoCore().ArquivoIni = pastas.windows() + QStringLiteral("/VOPA2.INI");
    }
    // Resetting again keeps the temporary INI path out of later tests.
    void TearDown() override { ReiniciaEstadoCore(); }
    // GravaLog is expected to write under a Logs folder inside the temporary program folder.
    QString pastaLogs() const { return pastas.programa() + QStringLiteral("/Logs"); }
    // The expected name of today's log file: a fixed prefix, then the current date as two-digit
    // day, two-digit month and four-digit year with no separators.
    QString arquivoHoje() const
    {
        return pastaLogs() + QStringLiteral("/Kadrel-Kadrel-") + QDate::currentDate().toString(u8("ddMMyyyy"))
            + QStringLiteral(".log");
    }
    PastasTemporarias pastas;
    // Captures the message boxes shown, read back through Caixas().
    DialogosRoteirizados roteiro;
};

// The Gerar Log Consulta key turns logging on or off: 1, -1 and 2 are on; 0, empty, missing and
// non-numeric text are off; with a comma fraction, 0,4 and 0,5 are off while 1,5 and 1,6 are on.
TEST_F(TraceLog, ChaveLigaOuDesliga)
{
    struct Caso {
        const char* valor;   // nullptr: key missing
        bool grava;
    } casos[] = {{"1", true}, {"-1", true}, {"2", true}, {"1,6", true}, {"0", false},  {"", false},
                 {nullptr, false}, {"abc", false}, {"0,4", false}, {"0,5", false}, {"1,5", true}};
    for (const Caso& c : casos) {
        // Each case starts with no log folder and a fresh INI, so a file left by the previous case
        // cannot make it pass.
        QDir(pastaLogs()).removeRecursively();
        QFile::remove(EstadoDoCore().ArquivoIni);
        // Another key is always written, so the INI file and its section exist even in the
        // missing-key case.
        GravaIni(u8("Outros Parametros"), u8("Outro"), u8("x"), EstadoDoCore().ArquivoIni);
        if (c.valor)
            GravaIni(u8("Outros Parametros"), u8("Gerar Log Consulta"), u8(c.valor), EstadoDoCore().ArquivoIni);
        GravaLog(u8("Select 1"));
        EXPECT_EQ(QFile::exists(arquivoHoje()), c.grava) << (c.valor ? c.valor : "(missing)");
        // Off: not even the folder is made.
        EXPECT_EQ(QDir(pastaLogs()).exists(), c.grava) << (c.valor ? c.valor : "(missing)");
    }
    // No case, on or off, may show a message box.
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
}

// Two GravaLog calls must leave exactly two entries, each a row of 100 dashes followed by a
// stamped line, all ending in CRLF; the last CRLF leaves an empty fifth piece after the split.
TEST_F(TraceLog, DuasLinhasPorComandoEmWindows1252)
{
    GravaIni(u8("Outros Parametros"), u8("Gerar Log Consulta"), u8("1"), EstadoDoCore().ArquivoIni);
    GravaLog(u8("Select NM From T Where NM = 'Ação'"));
    GravaLog(u8("INSERT INTO GLB_USU(CD_USU,SENHA) VALUES (1,'SEGREDO')"));
    // The raw bytes are read and then decoded as Windows-1252, so the checks below see the file's
    // own encoding.
    const QByteArray bytes = PastasTemporarias::Le(arquivoHoje());
    const QString texto = DeWindows1252(bytes);
    const QStringList linhas = texto.split(u8("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << texto.toStdString();
    EXPECT_EQ(linhas[4], QString());
    const QString tracos(100, u'-');
    EXPECT_EQ(linhas[0], tracos);
    EXPECT_EQ(linhas[2], tracos);
    // The stamp is yyyy-MM-dd hh:mm:ss followed by " - ": 10 + 1 + 8 + 3 = 22 characters, which is
    // why mid(22) yields the logged statement.
    const QRegularExpression carimbo(u8("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} - "));
    EXPECT_TRUE(carimbo.match(linhas[1]).hasMatch()) << linhas[1].toStdString();
    EXPECT_EQ(linhas[1].mid(22), u8("Select NM From T Where NM = 'Ação'"));
    // The log holds the masked statement, as OcultaSenhas gives it.
    EXPECT_EQ(linhas[3].mid(22), u8("INSERT INTO GLB_USU(CD_USU,SENHA) VALUES (1,'****')"));
    EXPECT_TRUE(bytes.contains("A\xE7\xE3o"));   // ANSI, not UTF-8
    EXPECT_FALSE(bytes.contains("SEGREDO"));
}

// A plain file named Logs keeps the folder from being made; GravaLog must then show exactly one
// critical box and return to the caller.
TEST_F(TraceLog, FalhaMostraMensagemESegue)
{
    GravaIni(u8("Outros Parametros"), u8("Gerar Log Consulta"), u8("1"), EstadoDoCore().ArquivoIni);
    // A file where the folder should be.
    PastasTemporarias::Escreve(pastaLogs(), "x");
    GravaLog(u8("Select 1"));
    ASSERT_EQ(roteiro.Caixas().size(), 1);
    const CaixaMensagem& caixa = roteiro.Caixas().first();
    EXPECT_TRUE(caixa.titulo.startsWith(u8("Inconsistência de dados ")));
    EXPECT_TRUE(caixa.texto.startsWith(u8("Erro ao registrar o log do Sistema.\r\nErro : 75-"))) << caixa.texto.toStdString();
    EXPECT_EQ(caixa.icone, Icone::Critico);
}

} // namespace
