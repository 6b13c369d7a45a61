// Reads 100,000 rows of ten columns and walks them three ways on the same
// database in one run: the engine's own client, Qt SQL's forward-only query, and
// the ado layer's client-side recordset (read at open, then walked, each value
// asked for once).
// SQLite always; PostgreSQL through its ODBC data source when KADREL_PG_DSN is set.
//
// The engine's client is the reader a program would write on it: the statement
// prepared (sqlite3) or sent (libpq) on a connection already open, every value
// of every row taken as the kind of value the program works with: whole numbers
// as int64, other numbers as double (libpq's text parsed), texts and dates as
// QString (from the UTF-8 the engine hands over), NULLs counted apart. Values
// are summed so that none is skipped; the rows are not kept.
#include "platform/ado.h"
#include "platform/esquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <functional>

#ifdef KADREL_COM_LIBPQ
#include <libpq-fe.h>
#endif
#include <QSqlDriver>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

using namespace kadrel;

namespace {

// Row count for every engine: preenche inserts it in 500-row statements, so 200 INSERTs, and main
// prints it in the header.
constexpr int linhas = 100000;

// Ten columns, in the same order as consulta; every reader below loops over exactly ten indices,
// so a column added here must be added there too.
const char* tabela =
    "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, CD_FILIAL INTEGER, NOME VARCHAR(40), DESCR VARCHAR(60), "
    "VALOR NUMERIC(15,2), QTD NUMERIC(15,3), DT DATE, DT_HORA DATETIME, FLAG INTEGER, OBS VARCHAR(20))";

// One VALUES tuple for row i. For i = 7: (7, 7, 'PRODUTO 7', 'Descrição do produto número 7',
// 7.07, 7.125, '2024-08-08', '2024-08-08 10:07:00', 1, NULL). OBS is 'obs' only when i is a
// multiple of 3, so 33,333 of the 100,000 rows have a value there; every other column is never
// NULL.
QString linha(int i)
{
    return QStringLiteral("(%1, %2, 'PRODUTO %1', 'Descrição do produto número %1', %3.%4, %5.125, '2024-%6-%7', "
                          "'2024-%6-%7 10:%8:00', %9, %10)")
        .arg(i)
        .arg(i % 50)
        .arg(i % 9999)
        .arg(i % 100, 2, 10, QLatin1Char('0'))
        .arg(i % 37)
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 2)
        .arg(i % 3 ? QStringLiteral("NULL") : QStringLiteral("'obs'"));
}

// Builds the table and fills it inside one transaction, in blocks of 500 rows: i runs 1, 501, …,
// 99501, and k stops at linhas for a last block that is short.
void preenche(ado::Conexao& c)
{
    esquema::Aplica(c, QString::fromUtf8(tabela));
    c.BeginTrans();
    for (int i = 1; i <= linhas; i += 500) {
        QStringList valores;
        for (int k = i; k < i + 500 && k <= linhas; ++k)
            valores << linha(k);
        // The rows are joined with commas into one multi-row INSERT per block; no recordset is
        // asked for.
        c.Execute(QStringLiteral("INSERT INTO BENCH VALUES ") + valores.join(u','), nullptr, ado::adExecuteNoRecords);
    }
    c.CommitTrans();
}

// Column indices 0 to 9 in every reader follow this order.
const QString consulta = QStringLiteral("SELECT ID, CD_FILIAL, NOME, DESCR, VALOR, QTD, DT, DT_HORA, FLAG, OBS FROM BENCH");

// Runs f seven times and returns the fastest run in milliseconds. conferencia keeps the count from
// the last run. m starts at 1e18 so the first run always replaces it.
double melhor(const std::function<long()>& f, long& conferencia)
{
    double m = 1e18;
    for (int r = 0; r < 7; ++r) {
        QElapsedTimer t;
        t.start();
        conferencia = f();
        m = std::min(m, t.nsecsElapsed() / 1e6);
    }
    return m;
}

// Forward-only streams the rows; the scrollable query keeps every row it has
// read, as a client-side recordset does.
long qtConsulta(const QSqlDatabase& db, bool somenteAvanca)
{
    QSqlQuery q(db);
    q.setForwardOnly(somenteAvanca);
    // HighPrecision keeps NUMERIC values at full precision instead of converting them to double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(consulta);
    long n = 0;
    while (q.next())
        for (int i = 0; i < 10; ++i)
            n += q.isNull(i) ? 0 : q.value(i).isValid();
    return n;
}

long recordset(ado::Conexao& c)
{
    ado::Recordset rs;
    // Open reads the rows at open time, so the timing covers both the read and the walk below.
    rs.Open(consulta, c);
    long n = 0;
    while (!rs.Eof()) {
        for (int i = 0; i < 10; ++i)
            n += EhNulo(rs.Fields(i).Value()) ? 0 : 1;
        rs.MoveNext();
    }
    return n;
}

// What the ODBC driver alone costs: the rows fetched in blocks into buffers bound
// by type (as the recordset binds them), no value looked at but its NULL flag.
long odbcSozinho(const QSqlDatabase& db)
{
    // Takes the raw ODBC connection handle out of Qt's driver. This assumes the QSqlDatabase is
    // backed by an ODBC driver, as pg.banco() is here.
    SQLHDBC hdbc = *static_cast<const SQLHDBC*>(db.driver()->handle().constData());
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &st);
    // Length is given in UTF-16 code units, which is what QString::size() counts.
    SQLExecDirectW(st, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(consulta.utf16())), SQLINTEGER(consulta.size()));
    // Rows per fetch: 100,000 rows take 97 full blocks and a last one of 672.
    constexpr SQLULEN bloco = 1024;
    // One buffer per column: bloco values of width largura side by side, plus one length/NULL
    // indicator per row.
    struct Buffer {
        std::vector<char> dados;
        std::vector<SQLLEN> indicadores = std::vector<SQLLEN>(bloco);
    };
    std::vector<Buffer> buffers(10);
    SQLULEN buscadas = 0;
    // Column-wise binding, the array size and the rows-fetched counter are set before the binds
    // and fetches that rely on them. SQLFetch writes the count of the current block into buscadas.
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(bloco), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &buscadas, 0);
    for (SQLUSMALLINT i = 0; i < 10; ++i) {
        SQLSMALLINT tipo = 0, decimais = 0, anulavel = 0, tamanhoNome = 0;
        SQLULEN tamanho = 0;
        SQLDescribeColW(st, i + 1, nullptr, 0, &tamanhoNome, &tipo, &tamanho, &decimais, &anulavel);
        // Default binding is text with 128 bytes, which NUMERIC and DECIMAL keep. Integer types
        // bind as 64-bit, and dates and timestamps as ODBC structs.
        SQLSMALLINT c = SQL_C_CHAR;
        SQLLEN largura = 128;
        if (tipo == SQL_INTEGER || tipo == SQL_BIGINT || tipo == SQL_SMALLINT) {
            c = SQL_C_SBIGINT;
            largura = sizeof(SQLBIGINT);
        } else if (tipo == SQL_TYPE_DATE) {
            c = SQL_C_TYPE_DATE;
            largura = sizeof(SQL_DATE_STRUCT);
        } else if (tipo == SQL_TYPE_TIMESTAMP) {
            c = SQL_C_TYPE_TIMESTAMP;
            largura = sizeof(SQL_TIMESTAMP_STRUCT);
        } else if (tipo != SQL_NUMERIC && tipo != SQL_DECIMAL) {
            // Other columns, the texts, get room for 4 bytes per reported character plus the
            // terminator. A reported size of 40 gives 161 bytes.
            largura = SQLLEN(tamanho * 4 + 1);
        }
        buffers[i].dados.resize(size_t(largura) * bloco);
        SQLBindCol(st, i + 1, c, buffers[i].dados.data(), largura, buffers[i].indicadores.data());
    }
    long n = 0;
    // Only the first buscadas rows of each block are filled, which matters for the short last
    // block. The loop ends when SQLFetch returns no data or fails.
    while (SQL_SUCCEEDED(SQLFetch(st)))
        for (SQLULEN l = 0; l < buscadas; ++l)
            for (const Buffer& b : buffers)
                n += b.indicadores[l] != SQL_NULL_DATA;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return n;
}

void relata(const char* motor, const char* cliente, double ms, double base, long conferencia)
{
    // The ratio is ms over base. A line that passes its own time as base prints 1.00x.
    std::printf("%-10s %-34s %9.1f ms  %5.2fx  (%ld values)\n", motor, cliente, ms, ms / base, conferencia);
}

// volatile, so the sums written by Soma::fecha count as used and are not optimised away.
volatile double sorvedouro;

// Folds every value read into a sum the compiler cannot drop.
struct Soma {
    qint64 total = 0;
    double reais = 0;
    void inteiro(qint64 v) { total += v; }
    void real(double v) { reais += v; }
    // A text contributes its length plus the code of its first character, so its contents are
    // read, not just its size.
    void texto(const QString& t) { total += t.size() + (t.isEmpty() ? 0 : t.front().unicode()); }
    void fecha() const { sorvedouro = double(total) + reais; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("bench.db"));
    { QFile f(arquivo); f.open(QIODevice::WriteOnly); }
    ado::Conexao c;
    // The ado connection that fills the table and that the Qt and recordset readers use.
    c.Open(QStringLiteral("Provider=SQLite;Data Source=") + arquivo);
    preenche(c);
    std::printf("%d rows x 10 columns, best of 7 runs\n", linhas);

    long k = 0;
    sqlite3* nativoDb = nullptr;
    // A separate read-only native connection on the same file, opened once outside the timing.
    sqlite3_open_v2(arquivo.toUtf8().constData(), &nativoDb, SQLITE_OPEN_READONLY, nullptr);
    const double nativo = melhor([&] {
        sqlite3_stmt* st = nullptr;
        // Prepared inside the timed lambda, so each run pays for the prepare and finalize.
        sqlite3_prepare_v2(nativoDb, consulta.toUtf8().constData(), -1, &st, nullptr);
        long n = 0;
        Soma soma;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 10; ++i) {
                // Dispatches on the stored type of each value. NULL reaches default, and continue
                // skips ++n for the column loop, so n counts only non-NULL values, like the other
                // readers.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: soma.inteiro(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: soma.real(sqlite3_column_double(st, i)); break;
                case SQLITE_TEXT:
                    soma.texto(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                 sqlite3_column_bytes(st, i)));
                    break;
                case SQLITE_BLOB: soma.inteiro(sqlite3_column_bytes(st, i)); break;
                default: continue;   // NULL
                }
                ++n;
            }
        sqlite3_finalize(st);
        soma.fecha();
        return n;
    }, k);
    sqlite3_close(nativoDb);
    relata("SQLite", "sqlite3 C API (step, column_*)", nativo, nativo, k);
    // The forward-only Qt time is the base for the scrollable and ado ratios that follow.
    const double qt = melhor([&] { return qtConsulta(c.banco(), true); }, k);
    relata("SQLite", "Qt SQL forward-only QSqlQuery", qt, qt, k);
    const double rolavel = melhor([&] { return qtConsulta(c.banco(), false); }, k);
    relata("SQLite", "Qt SQL scrollable (cached) QSqlQuery", rolavel, qt, k);
    const double ado = melhor([&] { return recordset(c); }, k);
    relata("SQLite", "ado Recordset (open + walk)", ado, qt, k);
    // Extra line comparing the recordset with the scrollable query and with the C API.
    std::printf("%-10s %-34s %9s     %5.2fx of the scrollable query, %5.2fx of the sqlite3 C API\n", "", "", "",
                ado / rolavel, ado / nativo);
    c.Close();

    // PostgreSQL runs only when KADREL_PG_DSN is set; the user name comes from KADREL_PG_USER.
    if (!qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
        ado::Conexao pg;
        pg.Open(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=%1;Data Source=%2")
                    .arg(qEnvironmentVariable("KADREL_PG_USER"), qEnvironmentVariable("KADREL_PG_DSN")));
        // The table is dropped first so that preenche creates and fills it from empty.
        pg.Execute(QStringLiteral("DROP TABLE IF EXISTS BENCH"));
        preenche(pg);
#ifdef KADREL_COM_LIBPQ
        // A direct libpq connection from the KADREL_PG_* variables, compiled only with
        // KADREL_COM_LIBPQ.
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(qEnvironmentVariable("KADREL_PG_HOST"), qEnvironmentVariable("KADREL_PG_PORT"),
                                         qEnvironmentVariable("KADREL_PG_DATABASE"), qEnvironmentVariable("KADREL_PG_USER"),
                                         qEnvironmentVariable("KADREL_PG_PASSWORD"))
                                    .toUtf8();
        PGconn* con = PQconnectdb(info.constData());
        const double libpq = melhor([&] {
            // PQexec returns the whole result held in client memory, so the loop below reads from
            // memory only.
            PGresult* r = PQexec(con, consulta.toUtf8().constData());
            // The kind of each column from its type (int2/int4/int8, float4/float8/numeric).
            enum { Inteiro, Real, Texto } tipos[10];
            for (int i = 0; i < 10; ++i) {
                const Oid o = PQftype(r, i);
                // Any type outside these lists, dates included, is read as text.
                tipos[i] = o == 20 || o == 21 || o == 23 ? Inteiro : (o == 700 || o == 701 || o == 1700 ? Real : Texto);
            }
            long n = 0;
            Soma soma;
            for (int l = 0; l < PQntuples(r); ++l)
                for (int i = 0; i < 10; ++i) {
                    if (PQgetisnull(r, l, i))
                        continue;
                    const char* v = PQgetvalue(r, l, i);
                    const int tamanho = PQgetlength(r, l, i);
                    switch (tipos[i]) {
                    case Inteiro: {
                        qint64 x = 0;
                        // from_chars leaves x at 0 if the text does not parse.
                        std::from_chars(v, v + tamanho, x);
                        soma.inteiro(x);
                        break;
                    }
                    case Real: {
                        double x = 0;
                        std::from_chars(v, v + tamanho, x);
                        soma.real(x);
                        break;
                    }
                    case Texto: soma.texto(QString::fromUtf8(v, tamanho)); break;
                    }
                    ++n;
                }
            PQclear(r);
            soma.fecha();
            return n;
        }, k);
        PQfinish(con);
        relata("PostgreSQL", "libpq (PQexec, PQgetvalue)", libpq, libpq, k);
#else
        const double libpq = 0;
#endif
        // Its ratio is taken against the libpq time, as the baseline of the driver's own cost.
        const double driver = melhor([&] { return odbcSozinho(pg.banco()); }, k);
        relata("PostgreSQL", "ODBC driver alone (block fetch)", driver, libpq, k);
        const double qtPg = melhor([&] { return qtConsulta(pg.banco(), true); }, k);
        relata("PostgreSQL", "Qt SQL forward-only QSqlQuery (ODBC)", qtPg, qtPg, k);
        const double rolPg = melhor([&] { return qtConsulta(pg.banco(), false); }, k);
        relata("PostgreSQL", "Qt SQL scrollable (cached) QSqlQuery", rolPg, qtPg, k);
        const double adoPg = melhor([&] { return recordset(pg); }, k);
        relata("PostgreSQL", "ado Recordset (open + walk)", adoPg, qtPg, k);
        std::printf("%-10s %-34s %9s     %5.2fx of the scrollable query, %5.2fx of libpq, %5.2fx of the ODBC driver alone\n",
                    "", "", "", adoPg / rolPg, adoPg / libpq, adoPg / driver);
        // Removes the table left by preenche at the end of the run.
        pg.Execute(QStringLiteral("DROP TABLE BENCH"));
    }
    return 0;
}
