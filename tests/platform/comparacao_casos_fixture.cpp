// The embedded engine compares dates and money as the server does (cases run
// on SQLite and on PostgreSQL through TesteMotores, like the ado cases).
#include "platform/ado.h"
#include "platform/dialeto.h"
#include "platform/esquema.h"
#include "platform/texto.h"
#include "support/banco_teste.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <sqlite3.h>

using namespace kadrel;
using namespace kadrel::ado;
using namespace Qt::StringLiterals;
using kadrel::teste::TesteMotores;

namespace {

QSet<int> ids(Conexao& c, const QString& sql)
{
    QSet<int> r;
    for (Recordset rs = c.Execute(sql); !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).Value().toInt();
    return r;
}

} // namespace

// A date stored with a time of day (midnight included) is found by = and
// BETWEEN with date literals exactly as the server finds it.
TEST_P(TesteMotores, CondicoesDeDataComoOServidor)
{
    auto c = banco().abre();
    esquema::Aplica(*c, u"CREATE TABLE T_DATAS (ID INTEGER NOT NULL PRIMARY KEY, DT_HORA DATETIME, DT DATE)"_s);
    struct Valor {
        int id;
        const char* texto;
    };
    const Valor valores[] = {
        {1, "2024-02-01"},          {2, "2024-02-29"},          {3, "2024-02-29 00:00:00"},
        {4, "2024-02-01 00:00:00"}, {5, "2024-02-01 10:30:00"}, {6, "2024-02-29 10:30:00"},
        {7, "2024-03-01 00:00:00"}, {8, "2024-01-31 23:59:59"},
    };
    for (const Valor& v : valores)
        c->Execute(u"INSERT INTO T_DATAS (ID, DT_HORA) VALUES (%1, '%2')"_s.arg(v.id).arg(QLatin1String(v.texto)),
                   nullptr, adExecuteNoRecords);
    c->Execute(u"INSERT INTO T_DATAS (ID, DT) VALUES (9, '2024-02-29')"_s, nullptr, adExecuteNoRecords);
    struct Caso {
        const char* condicao;
        QSet<int> achados;
    };
    const Caso casos[] = {
        {"DT_HORA BETWEEN '2024-02-01' AND '2024-02-29'", {1, 2, 3, 4, 5}},
        {"DT_HORA = '2024-02-29'", {2, 3}},
        {"DT_HORA = '2024-02-01'", {1, 4}},
        {"DT_HORA >= '2024-02-29' AND DT_HORA < '2024-03-01'", {2, 3, 6}},
        {"DT_HORA > '2024-02-29'", {6, 7}},
        {"DT = '2024-02-29'", {9}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ids(*c, u"SELECT ID FROM T_DATAS WHERE "_s + QLatin1String(k.condicao)), k.achados) << k.condicao;
    // A date and time bound as a value: midnight is the day, a later time is not.
    struct CasoValor {
        QDateTime valor;
        QSet<int> achados;
    };
    const CasoValor porValor[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), {2, 3}},
        {QDateTime(QDate(2024, 2, 29), QTime(10, 30)), {6}},
    };
    for (const CasoValor& k : porValor) {
        Comando cmd;
        cmd.ActiveConnection = c.get();
        cmd.CommandText = u"SELECT ID FROM T_DATAS WHERE DT_HORA = ?"_s;
        cmd.Parameters().Append(Comando::CreateParameter({}, adDBTimeStamp, adParamInput, 0, k.valor));
        QSet<int> achados;
        for (Recordset rs = cmd.Execute(); !rs.Eof(); rs.MoveNext())
            achados << rs.Fields(0).Value().toInt();
        EXPECT_EQ(achados, k.achados) << k.valor.toString(Qt::ISODate).toStdString();
    }
    // One instant, one group; ordered as instants.
    EXPECT_EQ(c->Execute(u"SELECT COUNT(DISTINCT DT_HORA) FROM T_DATAS WHERE ID IN (2, 3)"_s).Fields(0).Value().toInt(), 1);
    QList<int> ordem;
    for (Recordset rs = c->Execute(u"SELECT ID FROM T_DATAS WHERE ID IN (5, 3, 8, 1) ORDER BY DT_HORA"_s); !rs.Eof();
         rs.MoveNext())
        ordem << rs.Fields(0).Value().toInt();
    EXPECT_EQ(ordem, (QList<int>{8, 1, 5, 3}));
}

// An amount with more decimals than its column's scale is held at that scale,
// so every reading (a UNION's too) gives what the server stores.
TEST_P(TesteMotores, ValorNaEscalaDaColuna)
{
    auto c = banco().abre();
    esquema::Aplica(*c, u"CREATE TABLE T_ESCALA (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2), QTD NUMERIC(15,3))"_s);
    c->Execute(u"INSERT INTO T_ESCALA VALUES (1, 1.245, 2.0004)"_s, nullptr, adExecuteNoRecords);
    c->Execute(u"INSERT INTO T_ESCALA VALUES (2, 7, -2.6755)"_s, nullptr, adExecuteNoRecords);
    c->Execute(u"UPDATE T_ESCALA SET VALOR = 2.675 WHERE ID = 2"_s, nullptr, adExecuteNoRecords);
    struct Caso {
        const char* sql;
        QStringList textos;
    };
    const Caso casos[] = {
        {"SELECT VALOR FROM T_ESCALA ORDER BY ID", {u"1,25"_s, u"2,68"_s}},
        {"SELECT QTD FROM T_ESCALA ORDER BY ID", {u"2"_s, u"-2,676"_s}},
        {"SELECT COALESCE(VALOR, 0) AS V FROM T_ESCALA WHERE ID = 1 UNION SELECT VALOR FROM T_ESCALA WHERE ID = 2 ORDER BY 1",
         {u"1,25"_s, u"2,68"_s}},
        {"SELECT SUM(VALOR) FROM T_ESCALA", {u"3,93"_s}},
    };
    for (const Caso& k : casos) {
        QStringList lidos;
        for (Recordset rs = c->Execute(QString::fromLatin1(k.sql)); !rs.Eof(); rs.MoveNext())
            lidos << TextoPadrao(rs.Fields(0).Value());
        EXPECT_EQ(lidos, k.textos) << k.sql;
    }
}

// Sums of money carry no floating-point noise: ten thousand cents make 100.
TEST_P(TesteMotores, SomaDeDinheiroExata)
{
    auto c = banco().abre();
    esquema::Aplica(*c, u"CREATE TABLE T_SOMA (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2), GRUPO INTEGER)"_s);
    c->Execute(u"INSERT INTO T_SOMA (ID, VALOR, GRUPO) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N"
               " WHERE I < 10000) SELECT I, 0.01, I % 2 FROM N"_s,
               nullptr, adExecuteNoRecords);
    c->Execute(u"INSERT INTO T_SOMA VALUES (10001, 2764.79, 5), (10002, 0.01, 5), (10003, NULL, 6)"_s, nullptr,
               adExecuteNoRecords);
    struct Caso {
        const char* sql;
        QString texto;
    };
    const Caso casos[] = {
        {"SELECT SUM(VALOR) FROM T_SOMA WHERE ID <= 10000", u"100"_s},
        {"SELECT SUM(VALOR * 18 / 100) FROM T_SOMA WHERE ID <= 10000", u"18"_s},
        {"SELECT SUM(VALOR) FROM T_SOMA WHERE GRUPO = 5", u"2764,8"_s},
        {"SELECT SUM(VALOR) - 2764.8 FROM T_SOMA WHERE GRUPO = 5", u"0"_s},
        {"SELECT SUM(ID) FROM T_SOMA WHERE ID <= 4", u"10"_s},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(TextoPadrao(c->Execute(QString::fromLatin1(k.sql)).Fields(0).Value()), k.texto) << k.sql;
    EXPECT_TRUE(EhNulo(c->Execute(u"SELECT SUM(VALOR) FROM T_SOMA WHERE GRUPO = 6"_s).Fields(0).Value()));
}

// A text column sorted by the dialect's folded term comes out in the order of
// the column itself (compared without case), ties and Nulls alike.
TEST_P(TesteMotores, OrdemSemCaixaComoADaColuna)
{
    auto c = banco().abre();
    esquema::Aplica(*c, u"CREATE TABLE T_TEXTOS (ID INTEGER NOT NULL PRIMARY KEY, TX VARCHAR(20))"_s);
    c->Execute(u"INSERT INTO T_TEXTOS (ID, TX) VALUES (1, 'b'), (2, 'B'), (3, 'a'), (4, 'ab'), (5, 'aB'),"
               " (6, NULL), (7, ''), (8, 'Z'), (9, '_x'), (10, '1'), (11, 'A'), (12, 'NF10'), (13, 'nf9'),"
               " (14, 'NF9'), (15, NULL), (16, 'a ')"_s,
               nullptr, adExecuteNoRecords);
    const QString tipo = banco().motor() == teste::MotorTeste::PostgreSQL ? u"POSTGRESQL"_s : u"SQLITE"_s;
    const auto ordem = [&](const QString& termo, const char* direcao) {
        QList<int> r;
        for (Recordset rs = c->Execute(u"SELECT ID FROM T_TEXTOS ORDER BY "_s + termo + u' ' + QLatin1String(direcao)
                                       + u", ID"_s);
             !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).Value().toInt();
        return r;
    };
    for (const char* direcao : {"ASC", "DESC"}) {
        const QList<int> coluna = ordem(u"TX"_s, direcao);
        ASSERT_EQ(coluna.size(), 16);
        EXPECT_EQ(ordem(dialeto::OrdemSemCaixa(tipo, u"TX"_s), direcao), coluna) << direcao;
        EXPECT_EQ(ordem(dialeto::OrdemSemCaixa(tipo, u"COALESCE(TX, '')"_s), direcao),
                  ordem(u"COALESCE(TX, '')"_s, direcao))
            << direcao;
    }
}

// The file's dates are kept in one text by the schema's triggers, whoever
// writes them (here the sqlite3 C API alone, without the program's functions),
// so any SQLite client compares them as the server does.
TEST(DatasNoArquivo, UmTextoPorData)
{
    teste::BancoTeste banco(teste::MotorTeste::SQLite);
    {
        auto c = banco.abre();
        esquema::Aplica(*c, u"CREATE TABLE T_FORMAS (ID INTEGER NOT NULL PRIMARY KEY, DH DATETIME, D DATE)"_s);
        c->Close();
    }
    struct Caso {
        const char* escrito;
        const char* comHora;   // kept in the DATETIME column
        const char* soData;    // kept in the DATE column
    };
    const Caso casos[] = {
        {"2024-02-29", "2024-02-29", "2024-02-29"},
        {"2024-02-29 00:00:00", "2024-02-29", "2024-02-29"},
        {"2024-02-29T00:00", "2024-02-29", "2024-02-29"},
        {"2024-02-29 00:00:00.000", "2024-02-29", "2024-02-29"},
        {"2024-02-29T14:35:20.250", "2024-02-29 14:35:20", "2024-02-29"},
        {"2024-02-29 14:35", "2024-02-29 14:35:00", "2024-02-29"},
        {"31/12/2024", "31/12/2024", "31/12/2024"},   // no date: left as written
        {"", "", ""},
    };
    const QString arquivo = banco.stringConexao().section(u"Data Source="_s, 1);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(arquivo).constData(), &h), SQLITE_OK);
    for (const Caso& k : casos) {
        for (const char* sql : {"INSERT INTO T_FORMAS (ID, DH, D) VALUES (1, ?1, ?1)", "UPDATE T_FORMAS SET DH = ?1, D = ?1 WHERE ID = 1"}) {
            if (std::strncmp(sql, "UPDATE", 6) == 0)
                sqlite3_exec(h, "UPDATE T_FORMAS SET DH = 'x', D = 'x'", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
            sqlite3_bind_text(st, 1, k.escrito, -1, SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(h);
            sqlite3_finalize(st);
            ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT DH, D FROM T_FORMAS WHERE ID = 1", -1, &st, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), k.comHora) << sql << " " << k.escrito;
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), k.soData) << sql << " " << k.escrito;
            sqlite3_finalize(st);
        }
        sqlite3_exec(h, "DELETE FROM T_FORMAS", nullptr, nullptr, nullptr);
    }
    // Nothing of the program's own in the schema.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%COLLATE DATA%'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
}
