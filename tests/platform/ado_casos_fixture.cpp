// Cases of the ado stand-in that run alike on every engine (instantiated in
// ado_test.cpp for SQLite and in ado_pgtest.cpp for PostgreSQL).
#include "platform/ado.h"
#include "platform/texto.h"
#include "platform/dialeto.h"
#include "platform/esquema.h"
#include "platform/procedimentos.h"
#include "support/banco_teste.h"
#include "support/bloqueio_externo.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QSet>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

using namespace kadrel;
using namespace kadrel::ado;
using kadrel::teste::TesteMotores;

namespace {

// NUMERIC(15,2) makes values read back with two decimals, such as 12.5 as "12.50".
const QString tabelaValores = QStringLiteral(
    "CREATE TABLE T_VALORES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(300), VALOR NUMERIC(15,2), "
    "DT DATE, DT_HORA DATETIME, QTD INTEGER)");

// The cases count on exactly these four rows: row 1 holds accents, an apostrophe doubled for SQL
// and double quotes; row 2 is Null in every column but the key; row 3 has an empty name and a
// thirteen-digit value; row 4 a negative value.
void criaValores(Conexao& c)
{
    esquema::Aplica(c, tabelaValores);
    const char* linhas[] = {
        "INSERT INTO T_VALORES VALUES (1, 'Ação d''água \"x\"', 12.50, '2024-12-31', '2024-12-31 14:35:20', 3)",
        "INSERT INTO T_VALORES VALUES (2, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO T_VALORES VALUES (3, '', 1234567890123.45, '2024-01-01', '2024-01-01 00:00:00', 0)",
        "INSERT INTO T_VALORES VALUES (4, 'beta', -0.10, '2023-06-15', '2023-06-15 08:00:00', 7)",
    };
    for (const char* l : linhas)
        c.Execute(QString::fromUtf8(l), nullptr, adExecuteNoRecords);
}

// Rows 1..total of T_VALORES, 500 to a statement; linha(i) gives a row's values.
void insereValores(Conexao& c, const QString& colunas, int total, const std::function<QString(int)>& linha)
{
    // With total 2600 this sends six statements, 1..500 up to 2501..2600; the inner bound stops
    // the last batch at total.
    for (int de = 1; de <= total; de += 500) {
        QStringList valores;
        for (int i = de; i < de + 500 && i <= total; ++i)
            valores << linha(i);
        // When colunas is empty, every row must list all columns in table order.
        c.Execute(QStringLiteral("INSERT INTO T_VALORES ") + colunas + QStringLiteral(" VALUES ") + valores.join(u','));
    }
}

long conta(Conexao& c, const QString& tabela)
{
    Recordset rs = c.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
    // COUNT(*) comes back as the first field and is narrowed from long long to long.
    return rs.Fields(0).Value().toLongLong();
}

} // namespace

TEST_P(TesteMotores, AbreEFechaAConexao)
{
    auto c = banco().abre();
    EXPECT_EQ(c->State(), adStateOpen);
    // ConnectionString keeps exactly the string the test database built.
    EXPECT_EQ(c->ConnectionString, banco().stringConexao());
    c->Close();
    EXPECT_EQ(c->State(), adStateClosed);
    c->Close();   // closing twice is harmless
    // A closed connection refuses statements with Erro.
    EXPECT_THROW(c->Execute(QStringLiteral("SELECT 1")), Erro);
    // Open with no arguments reuses ConnectionString.
    c->Open();    // the same string again
    EXPECT_EQ(c->State(), adStateOpen);
}

TEST_P(TesteMotores, ExecuteContaOsRegistrosAfetados)
{
    auto c = banco().abre();
    // The expected counts depend on the order of the cases: after three inserts, the update of
    // company 1 hits two rows, the deleted 'z' rows are those two, and the last delete finds only
    // (2, 'A').
    struct Caso {
        const char* sql;
        long afetados;
    } casos[] = {
        {"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'A', 'x')", 1},
        {"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'B', 'x')", 1},
        {"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (2, 'A', 'y')", 1},
        {"UPDATE PRC_EMP_CONFIG SET VALOR = 'z' WHERE CD_EMP = 1", 2},
        {"UPDATE PRC_EMP_CONFIG SET VALOR = 'z' WHERE CD_EMP = 9", 0},
        {"DELETE FROM PRC_EMP_CONFIG WHERE VALOR = 'z'", 2},
        {"DELETE FROM PRC_EMP_CONFIG", 1},
    };
    for (const auto& caso : casos) {
        // Starting at -99 shows the count was written, even when it is zero.
        long n = -99;
        Recordset rs = c->Execute(QString::fromUtf8(caso.sql), &n, adExecuteNoRecords);
        EXPECT_EQ(n, caso.afetados) << caso.sql;
        // With adExecuteNoRecords the returned recordset is closed.
        EXPECT_EQ(rs.State(), adStateClosed);
    }
}

TEST_P(TesteMotores, RecordsetLeNuloVazioNumerosDinheiroDatasETexto)
{
    auto c = banco().abre();
    criaValores(*c);
    Recordset rs;
    // The select list mixes cases, and fields are then looked up as "ID", "nome" and "valor", so
    // name lookup ignores case.
    rs.Open(QStringLiteral("SELECT id, Nome, VALOR, DT, DT_HORA, QTD FROM T_VALORES ORDER BY ID"), *c);
    ASSERT_EQ(rs.RecordCount(), 4);
    ASSERT_EQ(rs.FieldCount(), 6);
    EXPECT_EQ(rs.Fields(1).Name().toUpper(), QStringLiteral("NOME"));
    EXPECT_EQ(rs.Fields(2).Type(), adNumeric);
    EXPECT_EQ(rs.Fields(3).Type(), adDBDate);
    EXPECT_EQ(rs.Fields(4).Type(), adDBTimeStamp);
    EXPECT_EQ(rs.Fields(5).Type(), adInteger);

    struct Linha {
        int id;
        QVariant nome, valor, dt, dtHora, qtd;
    };
    const Linha esperadas[] = {
        {1, QString::fromUtf8("Ação d'água \"x\""), QStringLiteral("12.50"), QDate(2024, 12, 31),
         QDateTime(QDate(2024, 12, 31), QTime(14, 35, 20)), 3},
        {2, Nulo(), Nulo(), Nulo(), Nulo(), Nulo()},
        {3, QString(""), QStringLiteral("1234567890123.45"), QDate(2024, 1, 1), QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
         0},
        {4, QStringLiteral("beta"), QStringLiteral("-0.10"), QDate(2023, 6, 15),
         QDateTime(QDate(2023, 6, 15), QTime(8, 0)), 7},
    };
    EXPECT_TRUE(!rs.Bof() && !rs.Eof());
    for (const Linha& e : esperadas) {
        ASSERT_FALSE(rs.Eof());
        // AbsolutePosition counts from 1 and equals the id because the ids run 1..4 in ORDER BY
        // ID.
        EXPECT_EQ(rs.AbsolutePosition(), e.id);
        EXPECT_EQ(rs.Fields(QStringLiteral("ID")).Value().toInt(), e.id);
        const QVariant nome = rs.Fields(QStringLiteral("nome")).Value();
        const QVariant valor = rs.Fields(QStringLiteral("valor")).Value();
        // Row 2 is the only expected Null row, so every column of it is checked for Null.
        if (EhNulo(e.nome)) {
            EXPECT_TRUE(EhNulo(nome)) << e.id;
            EXPECT_TRUE(EhNulo(valor)) << e.id;
            EXPECT_TRUE(EhNulo(rs.Fields(3).Value()));
            EXPECT_TRUE(EhNulo(rs.Fields(4).Value()));
            EXPECT_TRUE(EhNulo(rs.Fields(5).Value()));
        } else {
            EXPECT_FALSE(EhNulo(nome) || EhVazio(nome)) << e.id;   // an empty text is not Null
            EXPECT_EQ(nome.toString(), e.nome.toString()) << e.id;
            // A NUMERIC column reads as Decimal, whose text keeps the scale, as in "-0.10".
            ASSERT_EQ(valor.metaType(), QMetaType::fromType<Decimal>()) << e.id;
            EXPECT_EQ(valor.value<Decimal>().texto(), e.valor.toString()) << e.id;
            EXPECT_EQ(rs.Fields(3).Value(), e.dt) << e.id;
            EXPECT_EQ(rs.Fields(4).Value().toDateTime(), e.dtHora.toDateTime()) << e.id;
            EXPECT_EQ(rs.Fields(5).Value().toInt(), e.qtd.toInt()) << e.id;
        }
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
    EXPECT_THROW(rs.Fields(0).Value(), Erro);
    // From Eof, MovePrevious lands on the last row, 4.
    rs.MovePrevious();
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    rs.MoveFirst();
    // MovePrevious from the first row reaches Bof.
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 4);
    EXPECT_THROW(rs.Fields(QStringLiteral("NAO_HA")), Erro);
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
}

// A field's text and number made straight from its cell are the default text
// and the number of its value, for every kind of column and expression, Null
// and a text that is no number included.
TEST_P(TesteMotores, TextoENumeroDoCampoSaoOsDoValor)
{
    auto c = banco().abre();
    criaValores(*c);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT ID, NOME, VALOR, DT, DT_HORA, QTD, VALOR * 3 AS TRIPLO, QTD / 2.0 AS METADE, "
                           "ID * 1000000000000 AS GRANDE FROM T_VALORES ORDER BY ID"),
            *c);
    // Four rows times nine columns give the 36 cells checked below.
    int celulas = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Campo f = rs.Fields(i);
            const QVariant v = f.Value();
            // Row 3's empty name is counted as no value just as Null is.
            EXPECT_EQ(f.SemValor(), EhNulo(v) || EhVazio(v)) << rs.AbsolutePosition() << " " << i;
            if (EhNulo(v))
                EXPECT_THROW(f.Texto(), Erro);
            else
                EXPECT_EQ(f.Texto(), TextoPadrao(v)) << rs.AbsolutePosition() << " " << i;
            // The free ParaDouble sets the expectation: when it throws, as for a name such as
            // "beta", the field's ParaDouble must throw too.
            std::optional<double> numero;
            try {
                numero = ParaDouble(v);
            } catch (const Erro&) {
            }
            if (numero)
                EXPECT_EQ(f.ParaDouble(), *numero) << rs.AbsolutePosition() << " " << i;
            else
                EXPECT_THROW(f.ParaDouble(), Erro) << rs.AbsolutePosition() << " " << i;
            ++celulas;
        }
    }
    EXPECT_EQ(celulas, 36);
    // The loop leaves the recordset at Eof, where Texto throws.
    EXPECT_THROW(rs.Fields(0).Texto(), Erro);
}

// A floating-point column's infinities and NaN (PostgreSQL's float8 'Infinity',
// '-Infinity' and 'NaN', SQLite's 9e999) read as the doubles they are, not as a
// text or a zero; on SQLite a NUMERIC column holding an infinity too.
TEST_P(TesteMotores, InfinitosENaNDeColunaRealSaoDoubles)
{
    auto c = banco().abre();
    const bool sqlite = GetParam() == teste::MotorTeste::SQLite;
    esquema::Aplica(*c,
                    QStringLiteral("CREATE TABLE T_REAIS (ID INTEGER NOT NULL PRIMARY KEY, X DOUBLE PRECISION, "
                                   "N NUMERIC(15,2))"));
    // Each row gives the literal for each engine and the double expected back; the NaN row inserts
    // NULL on SQLite.
    const double inf = std::numeric_limits<double>::infinity();
    struct Linha {
        const char* sqlite;
        const char* postgresql;
        double x;
    } linhas[] = {{"9e999", "'Infinity'", inf},
                  {"-9e999", "'-Infinity'", -inf},
                  {"NULL", "'NaN'", std::nan("")},
                  {"2.5", "2.5", 2.5}};
    for (int i = 0; i < 4; ++i) {
        const QString x = QString::fromLatin1(sqlite ? linhas[i].sqlite : linhas[i].postgresql);
        // arg(i + 1) fills %1 first; the two-argument arg then fills %2 and %3, putting the same
        // literal into N on SQLite and NULL on PostgreSQL.
        c->Execute(QStringLiteral("INSERT INTO T_REAIS (ID, X, N) VALUES (%1, %2, %3)")
                       .arg(i + 1)
                       .arg(x, sqlite ? x : QStringLiteral("NULL")),
                   nullptr, adExecuteNoRecords);
    }
    Recordset rs;
    rs.Open(QStringLiteral("SELECT ID, X, N FROM T_REAIS ORDER BY ID"), *c);
    for (const Linha& l : linhas) {
        ASSERT_FALSE(rs.Eof());
        SCOPED_TRACE(sqlite ? l.sqlite : l.postgresql);
        const QVariant x = rs.Fields(1).Value();
        if (sqlite && std::isnan(l.x)) { // SQLite keeps no NaN: the value is Null
            EXPECT_TRUE(EhNulo(x));
        } else {
            ASSERT_EQ(x.typeId(), QMetaType::Double) << x.toString().toStdString();
            EXPECT_TRUE(std::isnan(l.x) ? std::isnan(x.toDouble()) : x.toDouble() == l.x);
            // The finite value shows with a comma, "2,5"; infinities and NaN give an empty text.
            EXPECT_EQ(rs.Fields(1).Texto(), std::isfinite(l.x) ? QStringLiteral("2,5") : QString());
        }
        // N is only checked on SQLite, since on PostgreSQL it holds NULL.
        if (sqlite && std::isinf(l.x)) {
            const QVariant n = rs.Fields(2).Value();
            ASSERT_EQ(n.typeId(), QMetaType::Double) << n.toString().toStdString();
            EXPECT_EQ(n.toDouble(), l.x);
        }
        rs.MoveNext();
    }
}

TEST_P(TesteMotores, RecordsetVazioEstaEmEofEBof)
{
    auto c = banco().abre();
    // The fresh database has no PRC_EMP rows.
    Recordset rs = c->Execute(QStringLiteral("SELECT CD_EMP FROM PRC_EMP"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_P(TesteMotores, CloneFiltroEOrdem)
{
    auto c = banco().abre();
    criaValores(*c);
    Recordset rs = c->Execute(QStringLiteral("SELECT ID, NOME, VALOR, DT FROM T_VALORES ORDER BY ID"));
    rs.MoveLast();
    // A clone starts on the first row whatever the source's position, and moving it leaves the
    // source on row 4.
    Recordset clone = rs.Clone();
    EXPECT_EQ(clone.AbsolutePosition(), 1);
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    clone.MoveNext();
    EXPECT_EQ(clone.Fields(0).Value().toInt(), 2);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 4);

    // Filter rules shown by the cases: text comparison ignores case ('BETA' finds 'beta'), LIKE
    // takes '*' as wildcard, '= NULL' finds Nulls, dates go between # signs, and Null values fail
    // numeric comparisons. In sorts Null comes first ascending, so "NOME, ID" gives 2 (Null), 3
    // (empty), 1, 4, and last when descending, so "VALOR DESC" ends with 2.
    struct Caso {
        const char* filtro;
        const char* ordem;
        QList<int> ids;
    } casos[] = {
        {"VALOR > 0", "", {1, 3}},
        {"valor <= 12.5", "", {1, 4}},
        {"NOME = 'BETA'", "", {4}},
        {"NOME LIKE 'a*'", "", {1}},
        {"NOME = NULL", "", {2}},
        {"NOME <> NULL AND VALOR < 100", "", {1, 4}},
        {"ID = 1 OR ID = 4", "ID DESC", {4, 1}},
        {"DT >= #2024-01-01#", "DT", {3, 1}},
        {"", "VALOR DESC", {3, 1, 4, 2}},
        {"", "NOME, ID", {2, 3, 1, 4}},
        {"", "", {1, 2, 3, 4}},
    };
    for (const auto& caso : casos) {
        // A fresh clone per case keeps one case's filter and sort from carrying into the next.
        Recordset r = rs.Clone();
        r.setFilter(QString::fromUtf8(caso.filtro));
        r.setSort(QString::fromUtf8(caso.ordem));
        QList<int> ids;
        // MoveFirst after setting the filter and sort starts from the first matching row.
        for (r.MoveFirst(); !r.Eof(); r.MoveNext())
            ids << r.Fields(QStringLiteral("ID")).Value().toInt();
        EXPECT_EQ(ids, caso.ids) << caso.filtro << " / " << caso.ordem;
        EXPECT_EQ(r.RecordCount(), caso.ids.size());
    }
    EXPECT_THROW(rs.setFilter(QStringLiteral("NAO_HA = 1")), Erro);
    EXPECT_EQ(rs.RecordCount(), 4);   // a refused filter leaves the rows as they were
}

TEST_P(TesteMotores, TransacaoDesfeitaNaoDeixaNada)
{
    auto c = banco().abre();
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'A')"));
    c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (2, 'B')"));
    EXPECT_EQ(conta(*c, QStringLiteral("PRC_EMP")), 2);
    c->RollbackTrans();
    EXPECT_EQ(conta(*c, QStringLiteral("PRC_EMP")), 0);

    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (3, 'C')"));
    c->CommitTrans();
    // A second connection sees the committed row, so the commit reached the database.
    auto outra = banco().abre();
    EXPECT_EQ(conta(*outra, QStringLiteral("PRC_EMP")), 1);

    // RollbackTrans with no open transaction throws, numbered SemTransacao.
    try {
        c->RollbackTrans();
        ADD_FAILURE() << "rollback without a transaction";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ado::erros::SemTransacao);
    }
}

TEST_P(TesteMotores, ComandoComFalhaPreencheOsErros)
{
    auto c = banco().abre();
    // One unknown table, one value list longer than its column list, one misspelled keyword.
    const char* ruins[] = {"SELECT * FROM TABELA_QUE_NAO_EXISTE", "INSERT INTO PRC_EMP (CD_EMP) VALUES ('x', 2)",
                           "SELEKT 1"};
    for (const char* sql : ruins) {
        try {
            c->Execute(QString::fromUtf8(sql));
            ADD_FAILURE() << sql;
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ado::erros::ErroComando) << sql;
            EXPECT_FALSE(e.descricao().isEmpty()) << sql;
            // Item 0 of Errors mirrors the thrown error's number and description.
            ASSERT_GE(c->Errors().Count(), 1) << sql;
            EXPECT_EQ(c->Errors().Item(0).Number, ado::erros::ErroComando);
            EXPECT_EQ(c->Errors().Item(0).Description, e.descricao());
        }
        // The connection goes on working and the next statement clears the errors.
        EXPECT_EQ(conta(*c, QStringLiteral("PRC_EMP")), 0);
        EXPECT_EQ(c->Errors().Count(), 0);
    }
    c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP) VALUES (1)"));
    try {
        // A duplicate key is only required to fail with a nonzero number, not with ErroComando.
        c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP) VALUES (1)"));
        ADD_FAILURE() << "duplicate key";
    } catch (const Erro& e) {
        EXPECT_NE(e.numero(), 0);
    }
}

TEST_P(TesteMotores, TextoComparaSemCaixa)
{
    auto c = banco().abre();
    // The name is stored in mixed case; equality, LIKE with % and IN must each match it regardless
    // of case.
    c->Execute(QStringLiteral("INSERT INTO GLB_FRMS (CD_FRM, NM_FRM) VALUES (1, 'Mdi_Menu')"));
    const char* condicoes[] = {"NM_FRM = 'MDI_MENU'", "NM_FRM = 'mdi_menu'", "NM_FRM LIKE 'MDI%'",
                               "NM_FRM IN ('MDI_MENU')"};
    for (const char* cond : condicoes) {
        Recordset rs = c->Execute(QStringLiteral("SELECT CD_FRM FROM GLB_FRMS WHERE ") + QString::fromUtf8(cond));
        EXPECT_EQ(rs.RecordCount(), 1) << cond;
    }
}

TEST_P(TesteMotores, TextoLongoComAcentosVoltaInteiro)
{
    auto c = banco().abre();
    esquema::Aplica(*c, tabelaValores);
    // Eleven characters repeated 30 times give 330, more than NOME's declared 300.
    const QString longo = QString::fromUtf8("ÁÉÍÓÚ çã õ ").repeated(30);
    // TextoSql turns the text into an SQL literal for the statement.
    c->Execute(QStringLiteral("INSERT INTO T_VALORES (ID, NOME) VALUES (1, ") + dialeto::TextoSql(longo) + u')');
    Recordset rs = c->Execute(QStringLiteral("SELECT NOME FROM T_VALORES"));
    EXPECT_EQ(rs.Fields(0).Value().toString(), longo);
}

// Rows past one block of the block reader, and a text longer than its buffer
// (an expression has no declared size), come back whole and in order.
TEST_P(TesteMotores, RecordsetLeMuitasLinhasETextoMaiorQueOBuffer)
{
    auto c = banco().abre();
    esquema::Aplica(*c, tabelaValores);
    // 2600 rows go in six statements; each row's day is i % 28 + 1 (i = 28 gives day 1), its
    // minute is i % 60, and QTD is Null for multiples of 3.
    constexpr int total = 2600;
    insereValores(*c, {}, total, [](int i) {
        // Every %1 takes i, so i = 7 gives (7, 'nome 7', 7.25, ...); the later args fill %2, %3
        // and %4 in turn.
        return QStringLiteral("(%1, 'nome %1', %1.25, '2024-03-%2', '2024-03-%2 10:%3:00', %4)")
            .arg(i)
            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
            .arg(i % 60, 2, 10, QLatin1Char('0'))
            .arg(i % 3 ? QString::number(i) : QStringLiteral("NULL"));
    });
    Recordset rs = c->Execute(QStringLiteral("SELECT ID, NOME, VALOR, DT, DT_HORA, QTD FROM T_VALORES ORDER BY ID"));
    ASSERT_EQ(rs.RecordCount(), total);
    for (int i = 1; i <= total; ++i, rs.MoveNext()) {
        ASSERT_FALSE(rs.Eof());
        ASSERT_EQ(rs.Fields(0).Value().toInt(), i);
        EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("nome %1").arg(i));
        EXPECT_EQ(rs.Fields(2).Value().value<Decimal>().texto(), QStringLiteral("%1.25").arg(i));
        EXPECT_EQ(rs.Fields(3).Value(), QDate(2024, 3, i % 28 + 1));
        EXPECT_EQ(rs.Fields(4).Value().toDateTime(), QDateTime(QDate(2024, 3, i % 28 + 1), QTime(10, i % 60)));
        EXPECT_EQ(EhNulo(rs.Fields(5).Value()), i % 3 == 0) << i;
    }
    EXPECT_TRUE(rs.Eof());

    // Five characters repeated 2000 times give a 10000-character literal.
    const QString longo = QStringLiteral("ação ").repeated(2000);
    c->Execute(QStringLiteral("UPDATE T_VALORES SET NOME = 'x' WHERE ID = 1"));
    Recordset juntos = c->Execute(QStringLiteral("SELECT ID, ") + dialeto::TextoSql(longo)
                                  + QStringLiteral(" AS LONGO FROM T_VALORES WHERE ID <= 3 ORDER BY ID"));
    ASSERT_EQ(juntos.RecordCount(), 3);
    for (; !juntos.Eof(); juntos.MoveNext())
        EXPECT_EQ(juntos.Fields(QStringLiteral("LONGO")).Value().toString(), longo);
}

// A long result is read from the server a block at a time, in the connection's
// own transaction or in none: what the read leaves behind is what a whole read
// leaves. Another program can change the table right after a read outside a
// transaction; inside one, the read sees its rows, which a rollback takes back;
// a value that fails on the server past the first blocks is the command's error,
// and the connection goes on working.
TEST_P(TesteMotores, LeituraEmBlocosDeixaATransacaoComoEstava)
{
    auto c = banco().abre();
    esquema::Aplica(*c, tabelaValores);
    constexpr int total = 5000;
    const auto linha = [](int i) { return QStringLiteral("(%1, 'nome %1', %1.5)").arg(i); };
    insereValores(*c, QStringLiteral("(ID, NOME, VALOR)"), total, linha);
    const QString todas = QStringLiteral("SELECT ID, NOME, VALOR FROM T_VALORES ORDER BY ID");
    // Reads the rows in order by name and checks that a clone moved to the last row finds the id
    // equal to the count, which holds because the ids are contiguous from 1.
    const auto confere = [&](Recordset rs, int linhas) {
        ASSERT_EQ(rs.RecordCount(), linhas);
        Recordset copia = rs.Clone();
        copia.MoveLast();
        EXPECT_EQ(copia.Fields(0).Value().toInt(), linhas);
        for (int i = 1; i <= linhas; ++i, rs.MoveNext())
            ASSERT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("nome %1").arg(i));
        EXPECT_TRUE(rs.Eof());
    };
    confere(c->Execute(todas), total);
    {
        auto outra = banco().abre();
        // The 2-second time-out makes a lock left by c's read fail fast instead of holding the
        // test.
        outra->CommandTimeout = 2;
        outra->Execute(QStringLiteral("DELETE FROM T_VALORES WHERE ID > 4000"));
        outra->Execute(QStringLiteral("CREATE INDEX IX_T_VALORES_NOME ON T_VALORES (NOME)"));
    }
    confere(c->Execute(todas), 4000);

    c->BeginTrans();
    // Inside the transaction ids 4001..5000 come back with their old values, and ids 1..4000 turn
    // into 5001..9000 with value 0 (i = 1 gives 5001), so no key repeats and ID <= 5000 reads nome
    // 1..nome 5000.
    insereValores(*c, QStringLiteral("(ID, NOME, VALOR)"), total,
                  [&](int i) { return i > 4000 ? linha(i) : QStringLiteral("(%1, 'nome %1', 0)").arg(i + total); });
    confere(c->Execute(QStringLiteral("SELECT ID, NOME, VALOR FROM T_VALORES WHERE ID <= %1 ORDER BY ID").arg(total)),
            total);
    c->RollbackTrans();
    // The rollback removes all 5000 inserted rows, leaving the 4000 from before.
    EXPECT_EQ(conta(*c, QStringLiteral("T_VALORES")), 4000);

    const bool sqlite = GetParam() == teste::MotorTeste::SQLite;
    // Fails at one row only: SQLite has no error for a division by zero.
    const QString falha = sqlite ? QStringLiteral("abs(CASE WHEN ID = 3900 THEN -9223372036854775807 - 1 ELSE ID END)")
                                 : QStringLiteral("1 / (ID - 3900)");
    const QString causa = sqlite ? QStringLiteral("integer overflow") : QStringLiteral("division by zero");
    // The same failing read runs once outside a transaction and once inside one.
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao);
        if (transacao)
            c->BeginTrans();
        try {
            c->Execute(QStringLiteral("SELECT ID, ") + falha + QStringLiteral(" AS X FROM T_VALORES ORDER BY ID"));
            ADD_FAILURE() << "the failing row was read";
        } catch (const Erro& e) {
            EXPECT_NE(e.numero(), 0);
            EXPECT_TRUE(e.descricao().contains(causa)) << e.what();
            ASSERT_GE(c->Errors().Count(), 1);
            EXPECT_EQ(c->Errors().Item(0).Description, e.descricao());
        }
        if (transacao)
            c->RollbackTrans();
        // The table still holds 4000 rows and the connection still answers.
        EXPECT_EQ(conta(*c, QStringLiteral("T_VALORES")), 4000);
    }
}

// Values are made when read: texts filling several of the recordset's text
// blocks, one longer than a block, and a whole number in a money column come
// back as they were, and a value read stays whole after the recordset closes.
TEST_P(TesteMotores, ValoresLidosSobrevivemAoRecordsetEAosBlocosDeTexto)
{
    auto c = banco().abre();
    esquema::Aplica(*c, tabelaValores);
    constexpr int total = 1200;
    // Each name is "é<i>-" repeated 45 times, 270 characters for i = 1200 and 135 for i = 1 or 2;
    // VALOR is 7 except every seventh row, which holds -0.5.
    insereValores(*c, QStringLiteral("(ID, NOME, VALOR)"), total, [](int i) {
        return QStringLiteral("(%1, '%2', %3)")
            .arg(i)
            .arg(QStringLiteral("é%1-").arg(i).repeated(45), i % 7 ? QStringLiteral("7") : QStringLiteral("-0.5"));
    });
    QVariant guardado;
    {
        Recordset rs = c->Execute(QStringLiteral("SELECT ID, NOME, VALOR FROM T_VALORES ORDER BY ID"));
        for (int i = 1; i <= total; ++i, rs.MoveNext()) {
            ASSERT_EQ(rs.Fields(0).Value().toInt(), i);
            ASSERT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("é%1-").arg(i).repeated(45));
            ASSERT_EQ(rs.Fields(2).Value().value<Decimal>().texto(),
                      i % 7 ? QStringLiteral("7.00") : QStringLiteral("-0.50"));
        }
        rs.MoveLast();
        // The last row's name is kept past Close and past the recordset's scope, then checked
        // below.
        guardado = rs.Fields(1).Value();
        rs.Close();
    }
    EXPECT_EQ(guardado.toString(), QStringLiteral("é%1-").arg(total).repeated(45));

    // Eleven characters repeated 30000 times give a 330000-character literal.
    const QString enorme = QStringLiteral("ü0123456789").repeated(30000);
    Recordset longo = c->Execute(QStringLiteral("SELECT ") + dialeto::TextoSql(enorme)
                                 + QStringLiteral(" AS L, NOME FROM T_VALORES WHERE ID <= 2 ORDER BY ID"));
    for (; !longo.Eof(); longo.MoveNext()) {
        EXPECT_EQ(longo.Fields(0).Value().toString(), enorme);
        EXPECT_EQ(longo.Fields(1).Value().toString().size(), 135);
    }
}

TEST_P(TesteMotores, DataEHoraDoServidorSaoLocais)
{
    auto c = banco().abre();
    const QString tipo = banco().tipoBanco();
    Recordset d = c->Execute(dialeto::ConsultaDataServidor(tipo));
    EXPECT_EQ(d.Fields(0).Value().toDate(), QDate::currentDate());
    Recordset dh = c->Execute(dialeto::ConsultaDataHoraServidor(tipo));
    const QDateTime servidor = dh.Fields(0).Value().toDateTime();
    ASSERT_TRUE(servidor.isValid());
    // The server's clock must be within two minutes of the local one.
    EXPECT_LT(std::abs(servidor.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_P(TesteMotores, TopNaFrenteDaListaLimitaAsLinhas)
{
    auto c = banco().abre();
    criaValores(*c);
    // TOP after DISTINCT, in mixed case and before a WHERE, must all be rewritten by ReescreveTop
    // for the engine.
    const char* casos[] = {"SELECT TOP 2 ID FROM T_VALORES ORDER BY ID", "Select DISTINCT top 2 ID From T_VALORES Order By ID",
                           "Select  top 2 ID From T_VALORES Where ID > 0 Order By ID"};
    for (const char* sql : casos) {
        Recordset rs = c->Execute(dialeto::ReescreveTop(banco().tipoBanco(), QString::fromUtf8(sql)));
        EXPECT_EQ(rs.RecordCount(), 2) << sql;
    }
}

namespace {

// The statements a caller sends to draw the next number, on one connection.
QString proximoNumero(Conexao& c, const QString& tipo, const QString& tabela, const QString& campo,
                      const QString& condicao)
{
    const QString tmp = QStringLiteral("#TmpRetornoSeq");
    // Dropping first keeps a table left from an earlier draw from breaking the create.
    c.Execute(dialeto::ApagaTabelaTemporaria(tipo, tmp));
    c.Execute(dialeto::CriaTabelaTemporaria(tipo, tmp, QStringLiteral("RetValor BIGINT")));
    c.Execute(dialeto::ExecutaSequencia(tipo, tmp, 1, tabela, campo, condicao));
    Recordset rs = c.Execute(QStringLiteral("Select RetValor From ") + dialeto::NomeTabelaTemporaria(tipo, tmp));
    // When the temporary table has no row the number is "1".
    const QString r = rs.Eof() ? QStringLiteral("1") : rs.Fields(0).Value().toString();
    c.Execute(dialeto::ApagaTabelaTemporaria(tipo, tmp));
    return r;
}

} // namespace

TEST_P(TesteMotores, SequenciaNuncaRepeteEntreConexoes)
{
    const QString tipo = banco().tipoBanco();
    auto a = banco().abre();
    auto b = banco().abre();
    // The highest code in use is 7, so the first draw must give 8.
    a->Execute(QStringLiteral("INSERT INTO GLB_FRMS (CD_FRM, NM_FRM) VALUES (7, 'X')"));
    // One past the highest in use, then never a number already drawn.
    EXPECT_EQ(proximoNumero(*a, tipo, QStringLiteral("GLB_FRMS"), QStringLiteral("CD_FRM"), {}), QStringLiteral("8"));
    EXPECT_EQ(proximoNumero(*b, tipo, QStringLiteral("GLB_FRMS"), QStringLiteral("CD_FRM"), {}), QStringLiteral("9"));
    EXPECT_EQ(proximoNumero(*a, tipo, QStringLiteral("GLB_FRMS"), QStringLiteral("CD_FRM"), {}), QStringLiteral("10"));
    // A condition with apostrophes keeps its own count.
    EXPECT_EQ(proximoNumero(*b, tipo, QStringLiteral("GLB_FRMS"), QStringLiteral("CD_FRM"),
                            QStringLiteral("NM_FRM = 'Y'")),
              QStringLiteral("1"));

    // Two connections drawing at the same time.
    QList<qlonglong> numeros[2];
    // Each thread opens its own connection and draws 15 numbers from the empty PRC_EMP.
    auto tira = [&](int k) {
        auto c = banco().abre();
        for (int i = 0; i < 15; ++i)
            numeros[k] << proximoNumero(*c, tipo, QStringLiteral("PRC_EMP"), QStringLiteral("CD_EMP"), {}).toLongLong();
    };
    std::thread t1(tira, 0), t2(tira, 1);
    t1.join();
    t2.join();
    QSet<qlonglong> todos;
    for (const auto& l : numeros)
        for (qlonglong n : l)
            todos.insert(n);
    // Thirty distinct numbers whose highest is 30 means the two connections shared 1..30 without a
    // repeat or a gap.
    EXPECT_EQ(todos.size(), 30);
    EXPECT_EQ(*std::max_element(todos.begin(), todos.end()), 30);
}

TEST_P(TesteMotores, ComandoDeProcedimentoComParametros)
{
    auto c = banco().abre();
    // Company 41 is the highest in use, so the procedure must return 42.
    c->Execute(QStringLiteral("INSERT INTO PRC_EMP (CD_EMP) VALUES (41)"));
    Comando cmd;
    cmd.ActiveConnection = c.get();
    cmd.CommandText = QStringLiteral("P_CONTROLE_SEQUENCIA");
    cmd.CommandType = adCmdStoredProc;
    // CreateParameter takes name, type, direction, size and value.
    cmd.Parameters().Append(Comando::CreateParameter(QStringLiteral("@CD_EMP"), adInteger, adParamInput, 0, 1));
    cmd.Parameters().Append(Comando::CreateParameter(QStringLiteral("@TABELA"), adVarChar, adParamInput, 50, QStringLiteral("PRC_EMP")));
    cmd.Parameters().Append(Comando::CreateParameter(QStringLiteral("@CAMPO"), adVarChar, adParamInput, 50, QStringLiteral("CD_EMP")));
    cmd.Parameters().Append(Comando::CreateParameter(QStringLiteral("@COND"), adVarChar, adParamInput, 200, QString()));
    Recordset rs = cmd.Execute();
    EXPECT_EQ(rs.Fields(QStringLiteral("RETVALOR")).Value().toLongLong(), 42);
    // The parameter is found by name regardless of case and keeps its input value.
    EXPECT_EQ(cmd.Parameters().Item(QStringLiteral("@tabela")).Value.toString(), QStringLiteral("PRC_EMP"));

    // A text command binds its "?" in order.
    Comando ins;
    ins.ActiveConnection = c.get();
    ins.CommandText = QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (?, ?)");
    // Unnamed parameters bind to the "?" marks in append order; the apostrophe travels as a bound
    // value, not inside the SQL text.
    ins.Parameters().Append(Comando::CreateParameter({}, adInteger, adParamInput, 0, 50));
    ins.Parameters().Append(Comando::CreateParameter({}, adVarChar, adParamInput, 60, QString::fromUtf8("Loja d'Ávila")));
    long n = 0;
    ins.Execute(&n);
    EXPECT_EQ(n, 1);
    Recordset r = c->Execute(QStringLiteral("SELECT NM_FANT FROM PRC_EMP WHERE CD_EMP = 50"));
    EXPECT_EQ(r.Fields(0).Value().toString(), QString::fromUtf8("Loja d'Ávila"));
}

TEST_P(TesteMotores, ProcedimentoRegistradoRespondeAoExec)
{
    // Registered under "dbo.P_TESTE_ECO", the procedure still answers EXEC without the prefix; it
    // returns two rows built from the first three arguments.
    procedimentos::Registra(QStringLiteral("dbo.P_TESTE_ECO"), [](Conexao&, QVariantList& a) {
        return Recordset::DeLinhas({Coluna{QStringLiteral("A"), adVariant, -1}, Coluna{QStringLiteral("B"), adVariant, -1}},
                                   {{a.value(0), a.value(1)}, {a.value(2), Nulo()}});
    });
    auto c = banco().abre();
    // The arguments arrive as 5, the text d'x with its doubled apostrophe undone, and Null.
    Recordset rs = c->Execute(QStringLiteral("EXEC P_TESTE_ECO 5,'d''x', NULL"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 5);
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("d'x"));
    rs.MoveNext();
    EXPECT_TRUE(EhNulo(rs.Fields(0).Value()));
}

// Another program holds a lock on the data: the statement waits its command
// time-out (a bound when it has none), on SQLite with the windows still
// repainting, and ends with the error that says the database is in use.
TEST_P(TesteMotores, BloqueioDeOutroProgramaTerminaNoTempoLimiteComACausa)
{
    auto c = banco().abre();
    criaValores(*c);
    const bool sqlite = GetParam() == teste::MotorTeste::SQLite;
    // On SQLite the lock is on the file whose path follows the last '=' of the connection string;
    // on PostgreSQL on the T_VALORES table.
    const auto outro = sqlite ? teste::BloqueioExterno::SQLite(banco().stringConexao().section(u'=', -1))
                              : teste::BloqueioExterno::PostgreSQL(QStringLiteral("T_VALORES"));
    if (!outro->disponivel())
        GTEST_SKIP() << outro->motivo().toStdString();
    outro->LiberaApos(20);   // a wait without end would hold the test for ever
    // A 20 ms timer only fires while events are processed, so its ticks show whether the wait kept
    // the event loop running.
    int tiques = 0;
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++tiques; });
    relogio.start();
    // The global bound is saved here and restored after the cases.
    const int semLimite = EsperaBloqueioSemTempoLimite();
    const struct {
        int tempoLimite, semLimite, esperado;
    } casos[] = {{2, 60, 2}, {0, 1, 1}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tempoLimite);
        EsperaBloqueioSemTempoLimite() = caso.semLimite;
        c->CommandTimeout = caso.tempoLimite;
        tiques = 0;
        QElapsedTimer tempo;
        tempo.start();
        try {
            c->Execute(QStringLiteral("SELECT COUNT(*) FROM T_VALORES"));
            ADD_FAILURE() << "the statement ran under the lock";
        } catch (const Erro& e) {
            EXPECT_EQ(e.causa(), Causa::BancoEmUso) << e.what();
            EXPECT_EQ(e.numero(), ado::erros::TempoEsgotado) << e.what();
        }
        // The wait must last its expected seconds, less 300 ms, and end within 3 seconds past
        // them.
        EXPECT_GE(tempo.elapsed(), caso.esperado * 1000 - 300);
        EXPECT_LT(tempo.elapsed(), caso.esperado * 1000 + 3000);
        if (sqlite) {
            // A 2-second wait at 20 ms would tick about 100 times; at least 21 are required.
            EXPECT_GT(tiques, caso.esperado * 10) << "the window did not repaint while it waited";
        }
    }
    EsperaBloqueioSemTempoLimite() = semLimite;
    outro->Libera();
    c->CommandTimeout = 30;
    // After the release and with a 30-second time-out, the connection reads the four rows again.
    EXPECT_EQ(c->Execute(QStringLiteral("SELECT COUNT(*) FROM T_VALORES")).Fields(0).Value().toInt(), 4);
}
