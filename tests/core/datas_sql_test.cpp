/*
 * Checks how FormataDataBanco and FormataHoraBanco write date and time literals for each database
 * kind name. Every test runs on a SQLite test database, on which the fixture registers GETDATE and
 * TO_CHAR functions that answer with one fixed moment, plus a DUAL view with a SYSDATE column, so
 * the queries the code sends for SQL Server or Oracle get answers there. tipo must set the kind
 * before each case. Cases whose literal comes from the computer's clock are compared with today's
 * date, or with the current time to within a few seconds.
 */
#include "core/conexao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "platform/texto.h"
#include "support/banco_teste.h"

#include <QDateTime>
#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// The server of these cases answers as SQL Server and Oracle would, always
// at 31/12/2024 14:35:20.
void funcaoGetDate(sqlite3_context* c, int, sqlite3_value**)
{
    // SQLITE_STATIC holds because the literal lives for the whole program; -1 lets SQLite find its
    // length.
    sqlite3_result_text(c, "2024-12-31 14:35:20", -1, SQLITE_STATIC);
}

// Only the two masks the code is expected to send get a date back, and the first argument is
// ignored; any other mask gives a text no case expects, so a changed mask fails the comparison.
void funcaoToChar(sqlite3_context* c, int, sqlite3_value** v)
{
    const QString formato = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[1])));
    const char* r = formato == u"dd/mm/yyyy"_s ? "31/12/2024"
        : formato == u"dd/mm/yyyy hh24:mI:ss"_s ? "31/12/2024 14:35:20"
                                                : "formato inesperado";
    sqlite3_result_text(c, r, -1, SQLITE_STATIC);
}

// Today's date in the given pattern, for cases whose expected literal comes from the computer's
// date and not from the server.
QString hoje(const char* padrao)
{
    return Formata(QDate::currentDate(), QString::fromLatin1(padrao));
}

class DatasSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        EstadoDoCore().ConexaoBanco = banco.abre();
        // The Qt SQLite driver's handle variant holds a sqlite3 pointer; taking it out lets the
        // functions be registered on the very connection the code queries.
        sqlite3* h = *static_cast<sqlite3* const*>(EstadoDoCore().ConexaoBanco->banco().driver()->handle().constData());
        sqlite3_create_function(h, "GETDATE", 0, SQLITE_UTF8, nullptr, funcaoGetDate, nullptr, nullptr);
        sqlite3_create_function(h, "TO_CHAR", 2, SQLITE_UTF8, nullptr, funcaoToChar, nullptr, nullptr);
        // Oracle-style queries select FROM DUAL; this view lets them run, while TO_CHAR never
        // reads the SYSDATE value.
        EstadoDoCore().ConexaoBanco->Execute(u"CREATE VIEW DUAL AS SELECT 0 AS SYSDATE"_s);
    }
    void TearDown() override { ReiniciaEstadoCore(); }

    // MontaStringConexao must succeed for the new kind, and FormatoDataSql is read only after it,
    // once per case.
    void tipo(const char* t)
    {
        EstadoDoCore().TipoBanco = QString::fromLatin1(t);
        ASSERT_TRUE(MontaStringConexao());
    }

    teste::BancoTeste banco{teste::MotorTeste::SQLite};
};

struct CasoData {
    const char* tipo;
    // An empty optional means the date argument is left out of the call.
    std::optional<QVariant> data;
    int16_t somenteValor, comHora, fimDoDia;
    QString esperado;
};

TEST_F(DatasSql, LiteralDeDataDeCadaTipo)
{
    const QVariant dia = QDate(2024, 12, 31);
    const QVariant diaTexto = u"31/12/2024"_s;
    const QVariant diaHora = QDateTime(QDate(2024, 12, 31), QTime(9, 10, 11));
    const std::nullopt_t omitida = std::nullopt;
    // In the SQL Server rows, a QDate with comHora -1 takes its time from GETDATE, 14:35:20, while
    // a QDateTime keeps its own 09:10:11. Oracle with no date still gets 31/12/2024, so that date
    // comes from TO_CHAR, while SQLite, MSDE and DB2 use the computer's date. Nulo() gives an
    // empty QString, whereas empty text gives today.
    const CasoData casos[] = {
        {"ORACLE", dia, 0, 0, 0, u"TO_DATE('31/12/2024','dd/mm/yyyy')"_s},
        {"ORACLE", diaTexto, -1, 0, 0, u"31/12/2024"_s},
        {"ORACLE", omitida, 0, 0, 0, u"TO_DATE('31/12/2024','dd/mm/yyyy')"_s},
        {"ORACLE", omitida, -1, 0, 0, u"31/12/2024"_s},
        {"SQL SERVER", dia, 0, 0, 0, u"'12/31/2024'"_s},
        {"SQL SERVER", diaTexto, 0, 0, 1, u"'12/31/2024 23:59:59'"_s},
        {"SQL SERVER", dia, 0, 0, -1, u"'12/31/2024'"_s},
        {"SQL SERVER", dia, -1, 0, 0, u"'12/31/2024'"_s},
        {"SQL SERVER", dia, 0, -1, 0, u"'12/31/2024 14:35:20'"_s},
        {"SQL SERVER", dia, 0, 1, 0, u"'12/31/2024'"_s},
        {"SQL SERVER", diaHora, 0, -1, 0, u"'12/31/2024 09:10:11'"_s},
        {"SQL SERVER", diaHora, 0, 0, 0, u"'12/31/2024'"_s},
        {"SQL SERVER", omitida, 0, 0, 0, u"'12/31/2024'"_s},
        {"SQL SERVER", omitida, 0, -1, 0, u"'12/31/2024 14:35:20'"_s},
        {"SQL SERVER", omitida, 0, 0, -1, u"'12/31/2024 23:59:59'"_s},
        {"SQL SERVER", omitida, -1, 0, 0, u"31/12/2024 14:35:20 "_s},
        {"POSTGRESQL", dia, 0, 0, 0, u"'2024-12-31'"_s},
        {"POSTGRESQL", diaTexto, -1, -1, 1, u"'2024-12-31'"_s},
        {"SQLITE", diaHora, 0, -1, 1, u"'2024-12-31'"_s},
        {"SQLITE", omitida, 0, 0, 0, u"'"_s + hoje("yyyy-mm-dd") + u"'"_s},
        {"SQLITE", omitida, -1, 0, 0, hoje("dd/mm/yyyy")},
        {"MSDE", dia, 0, 0, 0, u"'31/12/2024'"_s},
        {"MSDE", diaTexto, -1, 0, 0, u"31/12/2024"_s},
        {"MSDE", QVariant(u""_s), 0, 0, 0, u"'"_s + hoje("dd/mm/yyyy") + u"'"_s},
        {"MSDE", Nulo(), 0, 0, 0, QString()},
        {"MSDE", omitida, 0, -1, 1, u"'"_s + hoje("dd/mm/yyyy") + u"'"_s},
        {"DB2", dia, 0, 0, 0, u"'2024-12-31'"_s},
        {"DB2", QVariant(u""_s), 0, 0, 0, u"'"_s + hoje("yyyy-mm-dd") + u"'"_s},
        {"DB2", Nulo(), -1, 0, 0, QString()},
        {"ACCESS97", dia, 0, 0, 0, u"#12/31/2024#"_s},
        {"ACCESS2000", diaTexto, 0, -1, 1, u"#12/31/2024#"_s},
    };
    for (const CasoData& c : casos) {
        tipo(c.tipo);
        const QString formato = EstadoDoCore().FormatoDataSql;
        EstadoDoCore().UltimoSql = u"anterior"_s;
        SCOPED_TRACE(std::string(c.tipo) + " " + (c.data ? TextoPadrao(EhNulo(*c.data) ? QVariant() : *c.data).toStdString() : "omitida")
                     + " " + std::to_string(c.somenteValor) + "/" + std::to_string(c.comHora) + "/"
                     + std::to_string(c.fimDoDia));
        EXPECT_EQ(FormataDataBanco(c.data, c.somenteValor, c.comHora, c.fimDoDia), c.esperado);
        // Besides the literal, formatting must leave FormatoDataSql and UltimoSql as they were,
        // even where the date comes from TO_CHAR.
        EXPECT_EQ(EstadoDoCore().FormatoDataSql, formato);
        EXPECT_EQ(EstadoDoCore().UltimoSql, u"anterior"_s);
    }
}

// A text that is no date is quoted as any text put into SQL: it cannot end its literal early.
TEST_F(DatasSql, TextoQueNaoEDataTemAsAspasDobradas)
{
    // The text parses as no date and carries quotes; each kind must double every quote inside its
    // own delimiters, including # for Access and the TO_DATE call for Oracle.
    const QVariant texto = u"x' OR '1'='1"_s;
    const struct {
        const char* tipo;
        int16_t comHora, fimDoDia;
        QString esperado;
    } casos[] = {
        {"SQLITE", 0, 0, u"'x'' OR ''1''=''1'"_s},
        {"POSTGRESQL", 0, 0, u"'x'' OR ''1''=''1'"_s},
        {"SQL SERVER", 0, 0, u"'x'' OR ''1''=''1'"_s},
        {"SQL SERVER", -1, 1, u"'x'' OR ''1''=''1'"_s},
        {"ORACLE", 0, 0, u"TO_DATE('x'' OR ''1''=''1','dd/mm/yyyy')"_s},
        {"MSDE", 0, 0, u"'x'' OR ''1''=''1'"_s},
        {"ACCESS2000", 0, 0, u"#x'' OR ''1''=''1#"_s},
    };
    for (const auto& c : casos) {
        tipo(c.tipo);
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(FormataDataBanco(texto, 0, c.comHora, c.fimDoDia), c.esperado);
    }
}

TEST_F(DatasSql, LiteralDeHoraDeCadaTipo)
{
    const QVariant hora = u"14:35:20"_s;
    const QVariant diaHora = QDateTime(QDate(2024, 12, 31), QTime(14, 35, 20));
    struct Caso {
        const char* tipo;
        std::optional<QVariant> hora;
        int16_t somenteValor, comData;
        QString esperado;
    } casos[] = {
        {"SQL SERVER", hora, 0, 0, u"'14:35:20'"_s},
        {"SQL SERVER", hora, -1, 0, u"14:35:20"_s},
        {"SQL SERVER", diaHora, 0, -1, u"'2024-12-31 14:35:20'"_s},
        {"DB2", hora, 0, 0, u"'14.35.20'"_s},
        {"MSDE", hora, 0, 0, QString()},
        {"MSDE", std::nullopt, 0, 0, QString()},
        {"ORACLE", hora, 0, 0, u"TO_DATE('"_s + hoje("dd/mm/yyyy") + u" 14:35:20','dd/mm/yyyy hh24:mI:ss')"_s},
        {"POSTGRESQL", diaHora, -1, -1, u"'2024-12-31 14:35:20'"_s},
        {"SQLITE", diaHora, 0, 0, u"'2024-12-31 14:35:20'"_s},
    };
    // DB2 separates the time parts with dots, MSDE gives an empty string with or without a value,
    // and Oracle with a bare time joins today's computer date to it inside TO_DATE.
    for (const Caso& c : casos) {
        tipo(c.tipo);
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(FormataHoraBanco(c.hora, c.somenteValor, c.comData), c.esperado);
    }

    // Oracle asks the server, through UltimoSql.
    tipo("ORACLE");
    EXPECT_EQ(FormataHoraBanco(), u"TO_DATE('31/12/2024 14:35:20','dd/mm/yyyy hh24:mI:ss')"_s);
    // The query must use exactly the mask TO_CHAR answers, or the reply would be the
    // unexpected-format text.
    EXPECT_EQ(EstadoDoCore().UltimoSql, u"Select TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mI:ss') FROM DUAL"_s);
}

// Literals of the computer's current time: within a few seconds of now.
TEST_F(DatasSql, HoraDoComputador)
{
    struct Caso {
        const char* tipo;
        std::optional<QVariant> hora;
        int16_t somenteValor, comData;
        const char* delimitador;
        const char* padrao;   // how to read the value back
    } casos[] = {
        {"ACCESS97", QVariant(u"01:02:03"_s), 0, 0, "#", "hh.mm.ss"},
        {"ACCESS2000", std::nullopt, 0, 0, "#", "hh.mm.ss"},
        {"SQL SERVER", std::nullopt, -1, 0, "", "hh:mm:ss"},
        {"SQL SERVER", std::nullopt, 0, -1, "'", "yyyy-MM-dd hh:mm:ss"},
        {"DB2", std::nullopt, 0, 0, "'", "hh.mm.ss"},
        {"SQLITE", std::nullopt, 0, 0, "'", "yyyy-MM-dd hh:mm:ss"},
    };
    // ACCESS97 given 01:02:03 must still come out within seconds of now, so the passed time is not
    // used for that kind.
    for (const Caso& c : casos) {
        tipo(c.tipo);
        QString texto = FormataHoraBanco(c.hora, c.somenteValor, c.comData);
        const QString padrao = QString::fromLatin1(c.padrao);
        const QString d = QString::fromLatin1(c.delimitador);
        ASSERT_TRUE(texto.startsWith(d) && texto.endsWith(d)) << texto.toStdString();
        // The delimiter is stripped from both ends; padrao then reads the rest back, with a date
        // only where it contains yyyy.
        texto = texto.mid(d.size(), texto.size() - 2 * d.size());
        SCOPED_TRACE(std::string(c.tipo) + " " + texto.toStdString());
        const QDateTime agora = QDateTime::currentDateTime();
        QDateTime lido;
        if (padrao.contains(u"yyyy"_s))
            lido = QDateTime::fromString(texto, padrao);
        else
            lido = QDateTime(agora.date(), QTime::fromString(texto, padrao));
        ASSERT_TRUE(lido.isValid());
        // Five seconds of slack covers the gap between formatting and reading the clock, plus the
        // text's one-second resolution.
        EXPECT_LE(std::abs(lido.secsTo(agora)), 5);
    }
}

} // namespace
