/*
 * Reads query results into an in-memory table of compact typed cells and serves them through an
 * ADO-style Recordset. Three readers fill the table: a Qt QSqlQuery, a raw SQLite statement, and
 * an ODBC statement fetched in bound blocks. Each reader maps a column's declared type to a
 * conversion plan, stores every value as a cell, and finally sets types for columns that had no
 * declared type. A Recordset shares that table, keeps a view of row indices rebuilt by Filter and
 * Sort, and keeps a cursor into that view. Scripts are split into statements, and commands with
 * parameters can run procedures built into the program instead of on the server.
 */
#include "platform/ado.h"
#include "platform/texto.h"
#include "platform/ado_interno.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace kadrel::ado {

namespace {

// How a column's values are turned into program values after reading. Auto means the column has no
// declared type, as with an expression, and its type is settled later from its values.
enum class Conv { Texto, Inteiro, Real, Numero, Data, DataHora, Hora, Logico, Binario, Auto };

// A column's reading plan: the conversion, the ADO type the column reports, and the numeric scale.
// An escala of -1 means no scale was declared.
struct Leitura {
    Conv conv = Conv::Auto;
    int tipo = adVariant;
    int escala = -1;
};

// Gives the ADO type a column reports for its conversion. Auto has no fixed type and falls through
// to adVariant.
int tipoDe(Conv c)
{
    switch (c) {
    case Conv::Texto: return adVarWChar;
    case Conv::Inteiro: return adInteger;
    case Conv::Real: return adDouble;
    case Conv::Numero: return adNumeric;
    case Conv::Data: return adDBDate;
    case Conv::DataHora: return adDBTimeStamp;
    case Conv::Hora: return adDBTime;
    case Conv::Logico: return adBoolean;
    case Conv::Binario: return adBinary;
    case Conv::Auto: break;
    }
    return adVariant;
}

// SQLite's declared column type, read as SQLite's own affinity rules and our schema use it.
Leitura leituraSqlite(const char* declarado)
{
    // A null declared type, which is what SQLite gives for an expression column, keeps the default
    // plan: Auto, adVariant, and scale -1.
    Leitura l;
    if (!declarado)
        return l;
    const QString d = QString::fromLatin1(declarado).toUpper();
    // The tests run in order, so longer prefixes must come first. DATETIME and TIMESTAMP are
    // checked before DATE and TIME, otherwise "TIMESTAMP" would read as a time. INT is matched
    // anywhere in the name, so "BIGINT" and "SMALLINT" read as integers, and this test comes
    // before the CHAR test.
    if (d.startsWith(u"DATETIME") || d.startsWith(u"TIMESTAMP"))
        l.conv = Conv::DataHora;
    else if (d.startsWith(u"DATE"))
        l.conv = Conv::Data;
    else if (d.startsWith(u"TIME"))
        l.conv = Conv::Hora;
    else if (d.startsWith(u"BOOL") || d == u"BIT")
        l.conv = Conv::Logico;
    else if (d.contains(u"INT"))
        l.conv = Conv::Inteiro;
    else if (d.contains(u"CHAR") || d.contains(u"CLOB") || d.contains(u"TEXT"))
        l.conv = Conv::Texto;
    else if (d.contains(u"BLOB"))
        l.conv = Conv::Binario;
    else if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB"))
        l.conv = Conv::Real;
    else if (d.startsWith(u"NUMERIC") || d.startsWith(u"DECIMAL") || d.startsWith(u"MONEY")) {
        l.conv = Conv::Numero;
        // Captures the second number of "(precision, scale)". For example, "NUMERIC(10,2)" gives
        // escala 2, "NUMERIC(10)" gives 0, and a bare "NUMERIC" keeps -1.
        static const QRegularExpression escala(QStringLiteral("\\(\\s*\\d+\\s*,\\s*(\\d+)\\s*\\)"));
        if (const auto m = escala.match(d); m.hasMatch())
            l.escala = m.captured(1).toInt();
        else if (d.contains(u'('))
            l.escala = 0;
    }
    // The reported type is always derived from the chosen conversion, so a column's metadata
    // agrees with how its cells are converted.
    l.tipo = tipoDe(l.conv);
    return l;
}

// Maps an ODBC SQL type code to a conversion plan. Any code not listed, including the character
// types, is read as text. ODBC gives no scale here, so escala stays -1.
Leitura leituraOdbc(int tipoSql)
{
    Leitura l;
    switch (tipoSql) {
    case SQL_NUMERIC:
    case SQL_DECIMAL: l.conv = Conv::Numero; break;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT: l.conv = Conv::Inteiro; break;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: l.conv = Conv::Real; break;
    case SQL_TYPE_DATE:
    case SQL_DATE: l.conv = Conv::Data; break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: l.conv = Conv::DataHora; break;
    case SQL_TYPE_TIME:
    case SQL_TIME: l.conv = Conv::Hora; break;
    case SQL_BIT: l.conv = Conv::Logico; break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: l.conv = Conv::Binario; break;
    default: l.conv = Conv::Texto; break;
    }
    l.tipo = tipoDe(l.conv);
    return l;
}

// Narrows a 64-bit integer to int when it fits. For example, 5 becomes an int QVariant, while
// 3000000000 stays qlonglong.
QVariant inteiro(qlonglong n)
{
    return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n);
}

// Dates as the schema stores them in SQLite: "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss".
// Read by hand: the generic parsers cost more than the rest of the row.
int digitos(const QString& s, qsizetype de, qsizetype n)
{
    // Reads n decimal digits starting at de. Any character that is not a digit returns -1, for
    // example "0a" gives -1. The caller must make sure de+n is within the string.
    int v = 0;
    for (qsizetype i = de; i < de + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDate dataDeTexto(const QString& s)
{
    // The string needs at least 10 characters, with '-' at positions 4 and 7. Range checks are
    // left to QDate, so a month of 13 gives an invalid date.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    const int a = digitos(s, 0, 4), m = digitos(s, 5, 2), d = digitos(s, 8, 2);
    return a < 0 || m < 0 || d < 0 ? QDate() : QDate(a, m, d);
}

// Local wall-clock milliseconds since 1970-01-01 (as if the zone were UTC).
qint64 paredeDe(QDate d, QTime t)
{
    // Days since the epoch times 86400000, plus the milliseconds within the day. For example, one
    // day after the epoch at 01:00 gives 86400000 + 3600000 = 90000000.
    return (d.toJulianDay() - 2440588) * 86400000LL + t.msecsSinceStartOfDay();
}

// A local date and time. Building one from its parts makes the C library search
// for the zone offset (mktime); the offset of each hour is found once and then
// the instant is made from the epoch, which costs one plain conversion.
QDateTime dataHoraLocalNovo(qint64 parede)
{
    // Rounds the day down toward negative infinity. For parede = -1, dia =
    // -((1+86399999)/86400000) = -1, so the time becomes 86399999 ms, the last millisecond of the
    // previous day. Plain division would give day 0 with a negative time instead.
    const qint64 dia = parede >= 0 ? parede / 86400000 : -((-parede + 86399999) / 86400000);
    const QDate d = QDate::fromJulianDay(dia + 2440588);
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(parede - dia * 86400000));
    // Each thread has its own cache, so no lock is needed. Each entry maps a local hour to its
    // offset from UTC in seconds.
    thread_local QHash<qint64, int> deslocamentos;
    // One key for each local hour: the Julian day times 24, plus the hour.
    const qint64 chave = d.toJulianDay() * 24 + t.hour();
    auto it = deslocamentos.constFind(chave);
    if (it == deslocamentos.constEnd()) {
        // Caps the cache by emptying it completely once it passes 100000 hours.
        if (deslocamentos.size() > 100000)
            deslocamentos.clear();
        // The offset is taken at the start of the hour, through Qt's own local-time conversion.
        // That is the one costly lookup, and it happens once per hour.
        it = deslocamentos.insert(chave, QDateTime(d, QTime(t.hour(), 0)).offsetFromUtc());
    }
    // Subtracting the offset turns wall-clock time into UTC milliseconds. At offset +3600,
    // wall-clock 10:00 becomes 09:00 UTC. The check below catches hours where the offset changes
    // partway through.
    QDateTime r = QDateTime::fromMSecsSinceEpoch(parede - qint64(*it) * 1000);
    if (r.date() != d || r.time() != t)   // the hour changes its offset (daylight saving)
        r = QDateTime(d, t);
    return r;
}

// Even that conversion asks the C library for the zone. Columns repeat their
// values (a day's midnight, one timestamp for a whole batch), so the last value
// made for each slot of a small table is handed out again as a plain copy.
QDateTime dataHoraLocal(qint64 parede)
{
    // One cache slot: the wall-clock key and the QDateTime built for it.
    struct Feito {
        qint64 parede = 0;
        QDateTime valor;
    };
    // 12 bits gives 4096 slots.
    constexpr int bits = 12;
    thread_local std::array<Feito, size_t(1) << bits> feitos;
    // The key is multiplied by a fixed 64-bit constant, and the top 12 bits of the product pick
    // the slot, so keys that are close together spread across different slots.
    Feito& f = feitos[size_t((quint64(parede) * 0x9E3779B97F4A7C15ULL) >> (64 - bits))];
    // The validity test matters for the slot's initial state. A fresh slot holds parede 0 with an
    // invalid QDateTime, and without this test a value of exactly 0 would hand back that invalid
    // value.
    if (f.parede != parede || !f.valor.isValid()) {
        f.valor = dataHoraLocalNovo(parede);
        f.parede = parede;
    }
    return f.valor;
}

QDateTime dataHoraLocal(QDate d, QTime t)
{
    return dataHoraLocal(paredeDe(d, t));
}

QDateTime dataHoraDeTexto(const QString& s)
{
    // The date part is checked first. If it fails, the whole text is rejected with an invalid
    // QDateTime.
    const QDate d = dataDeTexto(s);
    if (!d.isValid())
        return {};
    // A bare date of exactly 10 characters becomes local midnight.
    if (s.size() == 10)
        return dataHoraLocal(d, QTime(0, 0));
    // Accepts either a space or 'T' between date and time. Anything shorter than "yyyy-mm-dd
    // hh:mm:ss" is rejected.
    if (s.size() < 19 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':')
        return {};
    const int h = digitos(s, 11, 2), mi = digitos(s, 14, 2), se = digitos(s, 17, 2);
    int ms = 0;
    // Up to three digits after a '.' at position 19 are read as milliseconds. Any further digits
    // are ignored.
    if (s.size() > 20 && s[19] == u'.')
        ms = digitos(s, 20, std::min<qsizetype>(3, s.size() - 20));
    // Any non-digit field rejects the text, since digitos returned -1 for it.
    if (h < 0 || mi < 0 || se < 0 || ms < 0)
        return {};
    return dataHoraLocal(d, QTime(h, mi, se, ms));
}

// The same forms read from SQLite's own UTF-8 bytes, with no text made on the way.
int digitosC(const char* s, int de, int n)
{
    // Same as digitos, but over raw bytes. The caller guarantees the range is within n.
    int v = 0;
    for (int i = de; i < de + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

QDate dataDeBytes(const char* s, int n)
{
    // Length is checked before any index is read, so s[4] and s[7] are only looked at when there
    // are at least 10 bytes.
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return {};
    const int a = digitosC(s, 0, 4), m = digitosC(s, 5, 2), d = digitosC(s, 8, 2);
    return a < 0 || m < 0 || d < 0 ? QDate() : QDate(a, m, d);
}

// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" as local wall-clock milliseconds.
bool paredeDeBytes(const char* s, int n, qint64& parede)
{
    const QDate d = dataDeBytes(s, n);
    if (!d.isValid())
        return false;
    // A 10-byte value is a date at midnight, stored as wall-clock milliseconds rather than as a
    // QDateTime.
    if (n == 10) {
        parede = paredeDe(d, QTime(0, 0));
        return true;
    }
    // Only exactly 19 bytes are accepted here. Fractional seconds return false, and the caller
    // then falls back to the text path, where dataHoraDeTexto reads them.
    if (n != 19 || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
        return false;
    const int h = digitosC(s, 11, 2), mi = digitosC(s, 14, 2), se = digitosC(s, 17, 2);
    // Rejects out-of-range fields such as hour 25, so the caller falls back instead of storing a
    // wrong instant.
    if (!QTime::isValid(h, mi, se))
        return false;
    parede = paredeDe(d, QTime(h, mi, se));
    return true;
}

// A text that an expression of SQLite returned and that is a date in the form the schema stores.
QVariant dataDeTextoLivre(const QString& s)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?)?$"));
    // Cheap checks run before the regex. The length must be 10 to 23 characters, which is 19 plus
    // '.' plus three digits, and position 4 must be punctuation. Most non-date texts fail here
    // without running the regex.
    if (s.size() < 10 || s.size() > 23 || !s[4].isPunct() || !forma.match(s).hasMatch())
        return {};
    // The form decides the result: a date alone gives a QDate, and a date with a time gives a
    // local QDateTime. Both give an invalid QVariant if the values are out of range.
    if (s.size() == 10) {
        const QDate d = dataDeTexto(s);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    const QDateTime dt = dataHoraDeTexto(s);
    return dt.isValid() ? QVariant(dt) : QVariant();
}

// The value a QVariant holds when its type is known to be T (no conversion, no copy).
template <class T>
const T& como(const QVariant& v)
{
    // The caller must already have checked the QVariant's type id against T. This reads the stored
    // object directly.
    return *static_cast<const T*>(v.constData());
}

// Converts a value as the driver handed it over, following the column's plan. When a conversion
// does not apply or fails to parse, the value is returned unchanged, so nothing is lost.
QVariant converte(QVariant v, const Leitura& l)
{
    const int id = v.metaType().id();
    switch (l.conv) {
    case Conv::Texto:
    case Conv::Binario:
        // Texts and byte arrays pass through as is.
        return v;
    case Conv::Inteiro:
        if (id == QMetaType::LongLong)
            return inteiro(como<qlonglong>(v));
        // Other 64-bit and long integer types are narrowed the same way, through toLongLong.
        if (id == QMetaType::ULongLong || id == QMetaType::Long)
            return inteiro(v.toLongLong());
        if (id == QMetaType::QString) {   // a bigint through ODBC
            bool ok = false;
            const qlonglong n = v.toString().toLongLong(&ok);
            if (ok)
                return inteiro(n);
        }
        // Any value that still is not an integer, such as a double or non-numeric text, is kept as
        // it came.
        return v;
    case Conv::Real:
        // Text and integers become double. For example, "1.5" becomes 1.5.
        if (id == QMetaType::QString || id == QMetaType::LongLong || id == QMetaType::Int) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                return d;
            // PostgreSQL's words for a float8's infinities (its "NaN" reads above).
            if (id == QMetaType::QString) {
                const QString t = como<QString>(v);
                if (t == u"Infinity" || t == u"-Infinity")
                    return t.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
            }
        }
        return v;
    case Conv::Numero: {
        Decimal dec;
        // A double becomes a Decimal rounded to the column's scale.
        if (id == QMetaType::Double)
            return QVariant::fromValue(Decimal::DeDouble(como<double>(v), l.escala));
        // An integer goes through a double only when there is a positive scale. For example, 42
        // with scale 2 uses DeDouble(42.0, 2), while with scale 0 or -1 it is parsed exactly from
        // the text "42".
        if (id == QMetaType::LongLong || id == QMetaType::Int) {
            const qlonglong n = id == QMetaType::LongLong ? como<qlonglong>(v) : como<int>(v);
            return QVariant::fromValue(l.escala > 0 ? Decimal::DeDouble(double(n), l.escala)
                                                    : Decimal::DeTexto(QString::number(n)));
        }
        // A QString is parsed in place. Any other type is parsed from its string form. Text that
        // is not a number is kept unchanged.
        if (id == QMetaType::QString ? Decimal::DeTexto(como<QString>(v), dec) : Decimal::DeTexto(v.toString(), dec))
            return QVariant::fromValue(dec);
        return v;
    }
    case Conv::Data:
        // Text in the schema's "yyyy-mm-dd" form becomes a QDate, and a QDateTime is cut down to
        // its date.
        if (id == QMetaType::QString) {
            const QDate d = dataDeTexto(como<QString>(v));
            if (d.isValid())
                return d;
        } else if (id == QMetaType::QDateTime) {
            return v.toDateTime().date();
        }
        return v;
    case Conv::DataHora:
        // Text becomes a local QDateTime, and a plain QDate becomes local midnight of that day.
        if (id == QMetaType::QString) {
            const QDateTime dt = dataHoraDeTexto(como<QString>(v));
            if (dt.isValid())
                return dt;
        } else if (id == QMetaType::QDate) {
            return dataHoraLocal(v.toDate(), QTime(0, 0));
        }
        return v;
    case Conv::Hora:
        if (id == QMetaType::QString) {
            // Time text is read in ISO form. Invalid text stays as it came.
            const QTime t = QTime::fromString(v.toString(), Qt::ISODate);
            if (t.isValid())
                return t;
        }
        return v;
    case Conv::Logico:
        // Text is true only for "1" or "true" in any case, so "0", "yes" and "" are all false.
        // Values that are not text are true when their integer value is nonzero.
        if (id == QMetaType::QString)
            return v.toString() == u"1" || v.toString().compare(u"true", Qt::CaseInsensitive) == 0;
        return v.toLongLong() != 0;
    case Conv::Auto:
        // A column with no declared type still narrows 64-bit integers, and turns text in the
        // schema's date forms into dates.
        if (id == QMetaType::LongLong)
            return inteiro(como<qlonglong>(v));
        if (id == QMetaType::QString) {
            if (QVariant d = dataDeTextoLivre(v.toString()); d.isValid())
                return d;
        }
        return v;
    }
    return v;
}

// Finds the ADO type of a value from its runtime type. Decimal is checked after the switch because
// it is a custom metatype without a fixed id to switch on.
int tipoDeValor(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: return adInteger;
    case QMetaType::LongLong: return adBigInt;
    case QMetaType::Double: return adDouble;
    case QMetaType::QDate: return adDBDate;
    case QMetaType::QDateTime: return adDBTimeStamp;
    case QMetaType::QTime: return adDBTime;
    case QMetaType::Bool: return adBoolean;
    case QMetaType::QByteArray: return adBinary;
    case QMetaType::QString: return adVarWChar;
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return adNumeric;
    return adVariant;
}

// Every recordset failure is thrown as an Erro with "ADODB.Recordset" as its source.
[[noreturn]] void falhaRecordset(int numero, const QString& descricao)
{
    throw Erro(numero, QStringLiteral("ADODB.Recordset"), descricao);
}

// UTF-8 of the engine into UTF-16 at `saida` (room for n units); the units written.
// Plain ASCII, nearly every text of a database, is widened without a decoder.
size_t deUtf8(const char* s, size_t n, char16_t* saida)
{
    // Copies bytes straight across until the first byte at or above 0x80.
    size_t i = 0;
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            break;
        saida[i] = char16_t(static_cast<unsigned char>(s[i]));
    }
    // An all-ASCII text needs no decoder, and the count written equals n.
    if (i == n)
        return n;
    // Only the rest, from the first non-ASCII byte on, is decoded, and it is appended right after
    // the part already widened. Valid UTF-8 never needs more UTF-16 units than bytes, so the n
    // units of room are enough.
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* fim = decodificador.appendToBuffer(reinterpret_cast<QChar*>(saida + i), QByteArrayView(s + i, qsizetype(n - i)));
    // The units written are counted from the start of saida, so the total includes the ASCII
    // prefix.
    return size_t(reinterpret_cast<const char16_t*>(fim) - saida);
}

} // namespace

void Textos::novoBloco(size_t bytes)
{
    // Texts of a block share one allocation; a long one gets a block of its own.
    constexpr size_t maior = size_t(1) << 17;
    // A block is the larger of the request and proximo_. Only a request bigger than proximo_ gets
    // a block of exactly its own size.
    const size_t tamanho = std::max(bytes, proximo_);
    // Block sizes double up to 128 KiB. For example, a proximo_ of 4096 becomes 8192 for the next
    // block.
    proximo_ = std::min(proximo_ * 2, maior);
    // Older blocks stay in blocos_, so pointers that cells already hold keep pointing at live
    // memory.
    blocos_.emplace_back(new char[tamanho]);
    atual_ = blocos_.back().get();
    livre_ = tamanho;
}

// The text is copied into the space reserva hands out, the cell is made, and then the cell takes
// the pointer confirma returns.
void Tabela::guardaTexto(const char16_t* s, size_t n, Celula::Tipo tipo)
{
    std::copy_n(s, n, textos.reserva<char16_t>(n));
    Celula& c = nova(tipo);
    c.p = textos.confirma<char16_t>(n);
    // The length is kept as qint32. guarda only sends texts of up to INT_MAX units here.
    c.n = qint32(n);
}

// The bytes are kept as UTF-8 and turned into a QString only when read (Texto8 in valor and
// texto).
void Tabela::guardaUtf8(const char* s, size_t n)
{
    std::copy_n(s, n, textos.reserva<char>(n));
    Celula& c = nova(Celula::Texto8);
    c.p8 = textos.confirma<char>(n);
    c.n = qint32(n);
}

// Common types become inline cells. Anything else is kept whole in outros, and the cell holds its
// index.
void Tabela::guarda(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Nullptr: nova(Celula::Nula); return;
    case QMetaType::Int: nova(Celula::Int).i = como<int>(v); return;
    case QMetaType::LongLong: nova(Celula::LongLong).i = como<qlonglong>(v); return;
    case QMetaType::Double: nova(Celula::Real).d = como<double>(v); return;
    // A bool is stored as 0 or 1 in i.
    case QMetaType::Bool: nova(Celula::Logico).i = como<bool>(v); return;
    case QMetaType::QDate:
        // Only a valid date becomes a Julian-day cell. An invalid date goes to outros, so it reads
        // back as the same invalid QDate.
        if (como<QDate>(v).isValid()) {
            nova(Celula::Data).i = como<QDate>(v).toJulianDay();
            return;
        }
        break;
    case QMetaType::QString:
        // A null QString goes to outros, so reading it back keeps it null. An empty text that is
        // not null becomes a text cell of length 0.
        if (const QString& s = como<QString>(v); !s.isNull() && s.size() <= INT_MAX) {
            guardaTexto(reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size()));
            return;
        }
        break;
    default:
        break;
    }
    // The cell stores the position the value takes in outros.
    nova(Celula::Outro).i = qint64(outros.size());
    outros.push_back(v);
}

// Rebuilds the QVariant for the cell at flat index i, which is the row times the number of columns
// plus the column. For most cell kinds this is the point where text and decimals become program
// values.
QVariant Tabela::valor(size_t i) const
{
    const Celula& c = celulas[i];
    switch (c.tipo) {
    case Celula::Nula: return Nulo();
    case Celula::Int: return QVariant(int(c.i));
    case Celula::LongLong: return QVariant(qlonglong(c.i));
    case Celula::Real: return QVariant(c.d);
    case Celula::Logico: return QVariant(c.i != 0);
    case Celula::Data: return QVariant(QDate::fromJulianDay(c.i));
    // Wall-clock milliseconds become a QDateTime through the per-slot cache, so repeated
    // timestamps cost only a copy.
    case Celula::DataHora: return QVariant(dataHoraLocal(c.i));
    case Celula::Hora: return QVariant(QTime::fromMSecsSinceStartOfDay(int(c.i)));
    case Celula::Texto: return QVariant(QString(reinterpret_cast<const QChar*>(c.p), c.n));
    case Celula::Texto8: return QVariant(QString::fromUtf8(c.p8, c.n));
    // For decimal cells, n holds the scale.
    case Celula::DecimalReal: return QVariant::fromValue(Decimal::DeDouble(c.d, c.n));
    case Celula::DecimalInteiro:
        // Follows the same rule as converte: the value goes through a double only when there is a
        // positive scale, and otherwise is parsed exactly from the integer's text.
        return QVariant::fromValue(c.n > 0 ? Decimal::DeDouble(double(c.i), c.n) : Decimal::DeTexto(QString::number(c.i)));
    case Celula::DecimalTexto: {
        // The text is looked at in place; only a text that is no number is copied.
        Decimal dec;
        if (Decimal::DeTexto(QString::fromRawData(reinterpret_cast<const QChar*>(c.p), c.n), dec))
            return QVariant::fromValue(dec);
        return QVariant(QString(reinterpret_cast<const QChar*>(c.p), c.n));
    }
    // A mantissa and scale kept by the ODBC reader are put back together exactly.
    case Celula::DecimalPartes: return QVariant::fromValue(Decimal::DePartes(c.i, c.n));
    case Celula::Outro: return outros[size_t(c.i)];
    }
    return {};
}

// Gives the text of a cell. Numbers and texts are formatted straight from the cell, and every
// other kind goes through valor and TextoPadrao.
QString Tabela::texto(size_t i) const
{
    const Celula& c = celulas[i];
    switch (c.tipo) {
    case Celula::Int:
    case Celula::LongLong: return QString::number(c.i);
    // A double is formatted through TextoNumero.
    case Celula::Real: return TextoNumero(c.d);
    case Celula::Texto: return QString(reinterpret_cast<const QChar*>(c.p), c.n);
    case Celula::Texto8: return QString::fromUtf8(c.p8, c.n);
    case Celula::DecimalReal: return TextoDecimal(Decimal::DeDouble(c.d, c.n));
    case Celula::DecimalPartes: return TextoDecimal(Decimal::DePartes(c.i, c.n));
    case Celula::DecimalTexto: {
        const QString t = QString::fromRawData(reinterpret_cast<const QChar*>(c.p), c.n);
        if (Decimal d; Decimal::DeTexto(t, d))
            return TextoDecimal(d);
        // Text that does not parse as a decimal is returned as it is.
        return QString(reinterpret_cast<const QChar*>(c.p), c.n);
    }
    default: return TextoPadrao(valor(i));
    }
}

// Gives a cell's value as a double. Integers and decimal parts are read without building a
// QVariant. Every other kind goes through valor and ParaDouble.
double Tabela::numero(size_t i) const
{
    const Celula& c = celulas[i];
    switch (c.tipo) {
    case Celula::Int:
    case Celula::LongLong: return double(c.i);
    case Celula::DecimalPartes: return Decimal::DePartes(c.i, c.n).toDouble();
    default: return ParaDouble(valor(i));
    }
}

// A Null cell counts as having no value. So does an Outro cell whose stored QVariant is null or
// empty. Every other inline cell has a value.
bool Tabela::semValor(size_t i) const
{
    const Celula& c = celulas[i];
    if (c.tipo != Celula::Outro)
        return c.tipo == Celula::Nula;
    const QVariant& v = outros[size_t(c.i)];
    return EhNulo(v) || EhVazio(v);
}

namespace {

void guardaInteiro(Tabela& t, qint64 n)
{
    // Uses the same range test as inteiro. For example, -7 becomes an Int cell and 5000000000 a
    // LongLong cell.
    t.nova(n >= INT_MIN && n <= INT_MAX ? Celula::Int : Celula::LongLong).i = n;
}

// An expression's type is that of its first value that is not Null.
void tiposDasExpressoes(Tabela& t, const std::vector<Leitura>& leituras)
{
    // Cells are stored row after row, so column i sits at i, i+n, i+2n, and so on. With 3 columns,
    // column 1 reads cells 1, 4, 7.
    const size_t n = leituras.size();
    for (size_t i = 0; i < n; ++i) {
        // Only columns without a declared type are settled from their values.
        if (leituras[i].conv != Conv::Auto)
            continue;
        for (size_t k = i; k < t.celulas.size(); k += n)
            if (t.celulas[k].tipo != Celula::Nula) {
                // An Outro cell can hold a null QVariant. Such a value is skipped like a Null
                // cell.
                if (const QVariant v = t.valor(k); !EhNulo(v)) {
                    // The first value found fixes the column's reported type. A column where every
                    // value is Null keeps adVariant.
                    t.colunas[i].tipo = tipoDeValor(v);
                    break;
                }
            }
    }
}

} // namespace

std::shared_ptr<const Tabela> LeTabela(QSqlQuery& q, std::optional<Motor> motor)
{
    // Reads every row of an active Qt query into a new table, using the statement's declared types
    // when the engine is SQLite.
    auto t = std::make_shared<Tabela>();
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    std::vector<Leitura> leituras(n);
    sqlite3_stmt* st = nullptr;
    if (motor == Motor::SQLite) {
        const QVariant h = q.result()->handle();
        // The statement is taken only when the driver's handle is exactly a sqlite3_stmt*.
        // Otherwise st stays null, and every column is read as Auto.
        if (h.isValid() && h.typeName() == QByteArrayLiteral("sqlite3_stmt*"))
            st = *static_cast<sqlite3_stmt* const*>(h.constData());
    }
    t->colunas.resize(n);
    for (int i = 0; i < n; ++i) {
        if (motor == Motor::SQLite)
            leituras[i] = leituraSqlite(st ? sqlite3_column_decltype(st, i) : nullptr);
        else
            leituras[i] = leituraOdbc(rec.field(i).typeID());
        t->colunas[i] = Coluna{rec.fieldName(i), leituras[i].tipo, leituras[i].escala};
    }
    // A result with no columns returns an empty table with zero rows, and the query is never
    // advanced.
    if (n == 0)
        return t;
    // Qt's SQLite driver hands a NULL as a typed value without one, which
    // EhNulo tells without asking the query a second time; the ODBC driver
    // hands some as empty values, so there the query is asked.
    const bool nuloNoValor = motor == Motor::SQLite;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            // With ODBC, a Null is detected before the value is fetched, so no QVariant is built
            // for it.
            if (!nuloNoValor && q.isNull(i)) {
                t->nova(Celula::Nula);
                continue;
            }
            QVariant v = q.value(i);
            // A value can still be null after the isNull check, as with SQLite, where the null is
            // carried in the QVariant itself. Such a value becomes a Null cell.
            if (EhNulo(v))
                t->nova(Celula::Nula);
            else
                t->guarda(converte(std::move(v), leituras[i]));
        }
        // Every row adds exactly n cells, so the cell count is always nLinhas × n.
        ++t->nLinhas;
    }
    // Column types are filled in only after all rows are read, because the first non-Null value
    // may come late.
    tiposDasExpressoes(*t, leituras);
    return t;
}

// The rows of an SQLite statement read straight from the engine: the values
// Qt's driver would hand over (int64, double, text, bytes), converted alike,
// without the driver's row cache in between. The usual pairs of the engine's
// storage and the column's type are kept as cells here; the rest go through
// the general conversion.
std::shared_ptr<const Tabela> LeTabelaSqlite(sqlite3_stmt* st, int& codigo)
{
    // The caller must check codigo. It holds the last sqlite3_step result: SQLITE_DONE after the
    // last row, or an error code. In both cases the table returned holds the rows read so far.
    auto t = std::make_shared<Tabela>();
    const int n = sqlite3_column_count(st);
    std::vector<Leitura> leituras(n);
    t->colunas.resize(n);
    for (int i = 0; i < n; ++i) {
        leituras[i] = leituraSqlite(sqlite3_column_decltype(st, i));
        t->colunas[i] = Coluna{QString::fromUtf8(sqlite3_column_name(st, i)), leituras[i].tipo, leituras[i].escala};
    }
    Tabela& tab = *t;
    // Each step yields one row. The inner loop stores exactly one cell per column.
    while ((codigo = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const Leitura& l = leituras[size_t(i)];
            QVariant v;
            // SQLite reports a storage class for each value, not for each column, so every value
            // is handled on its own.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                tab.nova(Celula::Nula);
                // continue moves to the next column and skips the general conversion at the end of
                // the loop.
                continue;
            case SQLITE_INTEGER: {
                const qint64 x = sqlite3_column_int64(st, i);
                switch (l.conv) {
                case Conv::Inteiro:
                case Conv::Auto: guardaInteiro(tab, x); continue;
                case Conv::Numero: {
                    // An integer in a numeric column is kept raw with its scale. valor turns it
                    // into a Decimal only when the cell is read.
                    Celula& c = tab.nova(Celula::DecimalInteiro);
                    c.i = x;
                    c.n = l.escala;
                    continue;
                }
                case Conv::Real: tab.nova(Celula::Real).d = double(x); continue;
                case Conv::Texto:
                case Conv::Binario:
                case Conv::Data:
                case Conv::DataHora:
                // An integer in a text, binary or date column stays a 64-bit integer. converte
                // would also leave a qlonglong unchanged for these plans.
                case Conv::Hora: tab.nova(Celula::LongLong).i = x; continue;
                // Only a logical column reaches this point. Its integer goes through converte,
                // which gives true for any nonzero value.
                default: v = QVariant(qlonglong(x)); break;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double x = sqlite3_column_double(st, i);
                // An infinity has no decimal (it would read as 0): it stays a double.
                if (l.conv == Conv::Numero && std::isfinite(x)) {
                    Celula& c = tab.nova(Celula::DecimalReal);
                    c.d = x;
                    c.n = l.escala;
                    continue;
                }
                // Every plan except logical stores the double as is. This matches converte, which
                // returns doubles unchanged for those plans.
                if (l.conv != Conv::Logico) {
                    tab.nova(Celula::Real).d = x;
                    continue;
                }
                // A double in a logical column is converted by converte's nonzero test.
                v = QVariant(x);
                break;
            }
            case SQLITE_BLOB:
                // The blob's bytes are copied into a QByteArray before the next step invalidates
                // them.
                v = QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                break;
            // SQLITE_TEXT is the only storage class left, so this branch handles text.
            default: {
                const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const int bytes = sqlite3_column_bytes(st, i);
                // Dates of the schema's forms straight from the bytes; anything else as the driver would.
                if (l.conv == Conv::Texto) {
                    // Text columns keep the engine's UTF-8 bytes. Decoding waits until the value
                    // is read.
                    tab.guardaUtf8(texto, size_t(bytes));
                    continue;
                }
                if (l.conv == Conv::Numero) {
                    // Numeric text is widened to UTF-16 because valor later parses it in place as
                    // a QString view. Room is reserved for `bytes` units, but only the units
                    // actually written are confirmed.
                    const size_t usados = deUtf8(texto, size_t(bytes), tab.textos.reserva<char16_t>(size_t(bytes)));
                    Celula& c = tab.nova(Celula::DecimalTexto);
                    c.p = tab.textos.confirma<char16_t>(usados);
                    c.n = qint32(usados);
                    continue;
                }
                if (l.conv == Conv::Data) {
                    // Dates in the schema's form are stored straight from the bytes. Text in any
                    // other form falls through to the QString path.
                    if (const QDate d = dataDeBytes(texto, bytes); d.isValid()) {
                        tab.nova(Celula::Data).i = d.toJulianDay();
                        continue;
                    }
                } else if (l.conv == Conv::DataHora) {
                    if (qint64 parede; paredeDeBytes(texto, bytes, parede)) {
                        tab.nova(Celula::DataHora).i = parede;
                        continue;
                    }
                }
                // Any remaining text becomes a QString and goes through the general conversion,
                // just as Qt's driver would hand it over.
                v = QVariant(QString::fromUtf8(texto, bytes));
                break;
            }
            }
            // Only values that did not take a shortcut above reach this point.
            tab.guarda(converte(std::move(v), l));
        }
        ++t->nLinhas;
    }
    tiposDasExpressoes(*t, leituras);
    return t;
}

namespace {

// One column's bound buffer: a block of values and their indicators.
struct BufferOdbc {
    // The C type the driver writes into the buffer. Wide text is the default.
    SQLSMALLINT tipoC = SQL_C_WCHAR;
    SQLLEN largura = 0;            // bytes of one value
    // Every row's value takes largura bytes.
    std::unique_ptr<char[]> dados; // left unfilled: the driver writes what is read
    // One indicator per row. It holds SQL_NULL_DATA, SQL_NO_TOTAL, or the length of the value in
    // bytes.
    std::unique_ptr<SQLLEN[]> indicadores;
};

// The C type and width each column is read as; false for a column no buffer
// serves. The columns' names and types go to the table.
bool descreveColunasOdbc(SQLHSTMT st, bool textoUtf8, Tabela& t, std::vector<Leitura>& leituras,
                         std::vector<BufferOdbc>& buffers)
{
    // The caller sizes buffers to the statement's column count, and that count drives the loop.
    const SQLSMALLINT n = SQLSMALLINT(buffers.size());
    for (SQLSMALLINT i = 0; i < n; ++i) {
        SQLWCHAR nome[512] = {};
        SQLSMALLINT tamanhoNome = 0, tipoSql = 0, decimais = 0, anulavel = 0;
        SQLULEN tamanho = 0;
        // ODBC columns are numbered from 1. Any failure to describe a column stops the block read.
        if (!SQL_SUCCEEDED(SQLDescribeColW(st, SQLUSMALLINT(i + 1), nome, SQLSMALLINT(std::size(nome)), &tamanhoNome,
                                           &tipoSql, &tamanho, &decimais, &anulavel)))
            return false;
        Leitura& l = leituras[size_t(i)];
        l = leituraOdbc(tipoSql);
        // The name length is clamped to the 512-unit buffer, since the driver may report a longer
        // length than it wrote.
        t.colunas[size_t(i)] = Coluna{QString::fromUtf16(reinterpret_cast<const char16_t*>(nome),
                                                         std::min<qsizetype>(tamanhoNome, qsizetype(std::size(nome)))),
                                      l.tipo, l.escala};
        BufferOdbc& b = buffers[size_t(i)];
        switch (l.conv) {
        // Integers, dates, timestamps and times are read as fixed-size C structs and need no
        // parsing.
        case Conv::Inteiro: b.tipoC = SQL_C_SBIGINT; b.largura = sizeof(SQLBIGINT); break;
        case Conv::Data: b.tipoC = SQL_C_TYPE_DATE; b.largura = sizeof(SQL_DATE_STRUCT); break;
        case Conv::DataHora: b.tipoC = SQL_C_TYPE_TIMESTAMP; b.largura = sizeof(SQL_TIMESTAMP_STRUCT); break;
        case Conv::Hora: b.tipoC = SQL_C_TYPE_TIME; b.largura = sizeof(SQL_TIME_STRUCT); break;
        case Conv::Real:
        case Conv::Numero:
        case Conv::Logico:
            // Qt reads these as text (numbers in full precision); the text is ASCII.
            b.tipoC = SQL_C_CHAR;
            // 128 bytes per value. A longer text makes the fetch reader give up.
            b.largura = 128;
            break;
        case Conv::Binario:
            b.tipoC = SQL_C_BINARY;
            // Binary buffers are the column size plus one byte, and 65536 bytes when the size is 0
            // or larger than 65536. For example, a 16-byte column gets 17 bytes.
            b.largura = SQLLEN(tamanho == 0 || tamanho > 65536 ? 65536 : tamanho + 1);
            break;
        case Conv::Texto: {
            // The server's own UTF-8 when the driver hands it over as is: the
            // driver's conversion to UTF-16 allocates for every value.
            const SQLULEN caracteres = tamanho == 0 || tamanho > 4000 ? 4000 : tamanho;
            b.tipoC = textoUtf8 ? SQL_C_CHAR : SQL_C_WCHAR;
            b.largura = textoUtf8 ? SQLLEN(caracteres * 4 + 1) : SQLLEN((caracteres + 1) * sizeof(SQLWCHAR));
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The buffers bound column by column for blocks of rows; *buscadas receives
// the rows of each fetch. False when the driver refuses.
bool ligaBuffersOdbc(SQLHSTMT st, std::vector<BufferOdbc>& buffers, SQLULEN* buscadas)
{
    SQLLEN larguraLinha = 0;
    // A row's width counts each value plus its indicator.
    for (const BufferOdbc& b : buffers)
        larguraLinha += b.largura + SQLLEN(sizeof(SQLLEN));
    // Blocks of up to 256 KB, no larger than the result (the driver knows its rows):
    // larger ones, freed after every read on the reading threads, stayed resident.
    SQLLEN linhasResultado = 0;
    // When the driver cannot give a positive row count, 1024 rows is assumed.
    if (!SQL_SUCCEEDED(SQLRowCount(st, &linhasResultado)) || linhasResultado <= 0)
        linhasResultado = 1024;
    // Rows per block is min(262144 / row width, result rows), clamped to 1 through 1024. For
    // example, a width of 1000 gives 262 rows. A 10-row result gives 10. A width over 256 KiB
    // gives 0, which is clamped to 1.
    const SQLULEN linhasBloco = SQLULEN(
        std::clamp<SQLLEN>(std::min<SQLLEN>((SQLLEN(1) << 18) / std::max<SQLLEN>(larguraLinha, 1), linhasResultado), 1,
                           1024));
    // Column-wise binding means each column's values for the whole block sit next to each other.
    // *buscadas is set by each fetch.
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
        || !SQL_SUCCEEDED(SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(linhasBloco), 0))
        || !SQL_SUCCEEDED(SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, buscadas, 0)))
        return false;
    for (size_t i = 0; i < buffers.size(); ++i) {
        BufferOdbc& b = buffers[i];
        // Each column gets largura × linhasBloco bytes and one indicator per row. The caller's
        // buffers must stay alive for as long as rows are fetched.
        b.dados.reset(new char[size_t(b.largura) * linhasBloco]);
        b.indicadores.reset(new SQLLEN[linhasBloco]);
        if (!SQL_SUCCEEDED(SQLBindCol(st, SQLUSMALLINT(i + 1), b.tipoC, b.dados.get(), b.largura, b.indicadores.get())))
            return false;
    }
    return true;
}

} // namespace

// The rows of an executed ODBC statement fetched in blocks into bound buffers:
// the values Qt's ODBC driver would hand over (whole numbers, dates and times
// as such, numbers and texts as text), converted alike, without a driver call
// per value. Nothing when a value does not fit its buffer: the caller then runs
// the select again through Qt. textoUtf8: the driver hands texts over as the
// server's UTF-8 when asked for SQL_C_CHAR. falhaBusca: a fetch the server
// failed (rows read from a cursor block by block reach the server at each).
std::shared_ptr<const Tabela> LeTabelaOdbc(void* handle, bool textoUtf8, bool* falhaBusca)
{
    // The handle must be an executed ODBC statement.
    const SQLHSTMT st = static_cast<SQLHSTMT>(handle);
    SQLSMALLINT n = 0;
    // A statement with no result columns gives nothing.
    if (!SQL_SUCCEEDED(SQLNumResultCols(st, &n)) || n <= 0)
        return nullptr;
    auto t = std::make_shared<Tabela>();
    std::vector<Leitura> leituras(static_cast<size_t>(n));
    t->colunas.resize(size_t(n));
    std::vector<BufferOdbc> buffers(static_cast<size_t>(n));
    SQLULEN buscadas = 0;
    // If any column cannot be described or bound, the result is nothing, the same as for a value
    // that does not fit.
    if (!descreveColunasOdbc(st, textoUtf8, *t, leituras, buffers) || !ligaBuffersOdbc(st, buffers, &buscadas))
        return nullptr;
    Tabela& tab = *t;
    SQLRETURN r;
    // Each fetch fills up to linhasBloco rows. buscadas tells how many of them are real.
    while (SQL_SUCCEEDED(r = SQLFetch(st))) {
        for (SQLULEN linha = 0; linha < buscadas; ++linha) {
            for (SQLSMALLINT i = 0; i < n; ++i) {
                const BufferOdbc& b = buffers[size_t(i)];
                const SQLLEN indicador = b.indicadores[linha];
                if (indicador == SQL_NULL_DATA) {
                    tab.nova(Celula::Nula);
                    continue;
                }
                // Row linha's value starts at largura × linha within the column's buffer.
                const char* dado = b.dados.get() + size_t(b.largura) * linha;
                const Leitura& l = leituras[size_t(i)];
                switch (b.tipoC) {
                case SQL_C_SBIGINT:
                    guardaInteiro(tab, *reinterpret_cast<const SQLBIGINT*>(dado));
                    break;
                case SQL_C_TYPE_DATE: {
                    const auto* d = reinterpret_cast<const SQL_DATE_STRUCT*>(dado);
                    // An invalid date goes through guarda, which keeps it whole in outros.
                    const QDate data(d->year, d->month, d->day);
                    if (data.isValid())
                        tab.nova(Celula::Data).i = data.toJulianDay();
                    else
                        tab.guarda(QVariant(data));
                    break;
                }
                case SQL_C_TYPE_TIMESTAMP: {
                    const auto* d = reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(dado);
                    const QDate data(d->year, d->month, d->day);
                    // ODBC gives fractions in nanoseconds, so 123456789 becomes 123 ms.
                    const QTime hora(d->hour, d->minute, d->second, int(d->fraction / 1000000));
                    if (data.isValid() && hora.isValid())
                        tab.nova(Celula::DataHora).i = paredeDe(data, hora);
                    else
                        tab.guarda(QVariant(dataHoraLocal(data, hora)));
                    break;
                }
                case SQL_C_TYPE_TIME: {
                    const auto* d = reinterpret_cast<const SQL_TIME_STRUCT*>(dado);
                    const QTime hora(d->hour, d->minute, d->second);
                    // Time cells store milliseconds since midnight, which valor reads back with
                    // fromMSecsSinceStartOfDay.
                    if (hora.isValid())
                        tab.nova(Celula::Hora).i = hora.msecsSinceStartOfDay();
                    else
                        tab.guarda(QVariant(hora));
                    break;
                }
                case SQL_C_CHAR:
                    // A value that filled its buffer was truncated, because the terminator needs
                    // one more byte. SQL_NO_TOTAL means the size is unknown. Either case abandons
                    // the whole read. For example, with a width of 128, an indicator of 128 counts
                    // as not fitting.
                    if (indicador == SQL_NO_TOTAL || indicador >= b.largura)
                        return nullptr;
                    if (l.conv == Conv::Texto) {
                        // Text is stored as the server's UTF-8 bytes.
                        tab.guardaUtf8(dado, size_t(indicador));
                    } else if (l.conv == Conv::Numero) {
                        // Read here, beside the program when the read is ahead of it; a
                        // number too long for that is kept as text and read when asked for.
                        if (Decimal d; Decimal::DeTexto(QLatin1StringView(dado, qsizetype(indicador)), d)) {
                            qint64 mantissa = 0;
                            int escala = 0;
                            // When partes cannot give a mantissa and scale, the number falls
                            // through to the text cell below.
                            if (d.partes(mantissa, escala)) {
                                Celula& c = tab.nova(Celula::DecimalPartes);
                                c.i = mantissa;
                                c.n = escala;
                                break;
                            }
                        }
                        // The ASCII number text is widened one byte per UTF-16 unit, so the unit
                        // count equals the byte count.
                        char16_t* destino = tab.textos.reserva<char16_t>(size_t(indicador));
                        std::copy_n(reinterpret_cast<const unsigned char*>(dado), size_t(indicador), destino);
                        Celula& c = tab.nova(Celula::DecimalTexto);
                        c.p = tab.textos.confirma<char16_t>(size_t(indicador));
                        c.n = qint32(indicador);
                    } else {
                        // Real and logical values arrive as ASCII text and are converted the same
                        // way Qt's text values are.
                        tab.guarda(converte(QVariant(QString::fromLatin1(dado, qsizetype(indicador))), l));
                    }
                    break;
                case SQL_C_BINARY:
                    if (indicador == SQL_NO_TOTAL || indicador >= b.largura)
                        return nullptr;
                    tab.guarda(QVariant(QByteArray(dado, qsizetype(indicador))));
                    break;
                // Wide text. The indicator counts bytes, so it is divided by sizeof(SQLWCHAR) to
                // get units.
                default:
                    if (indicador == SQL_NO_TOTAL || indicador >= b.largura)
                        return nullptr;
                    tab.guardaTexto(reinterpret_cast<const char16_t*>(dado), size_t(indicador) / sizeof(SQLWCHAR));
                    break;
                }
            }
            ++t->nLinhas;
        }
    }
    // Only SQL_NO_DATA means every row was read. Any other ending returns nothing. falhaBusca is
    // set only for SQL_ERROR, and only when the pointer is given.
    if (r != SQL_NO_DATA) {
        if (falhaBusca && r == SQL_ERROR)
            *falhaBusca = true;
        return nullptr;
    }
    tiposDasExpressoes(*t, leituras);
    return t;
}

// Thrown when a field is read while the cursor is not on a row.
void Campo::semRegistroAtual()
{
    falhaRecordset(erros::SemRegistroAtual, QStringLiteral("BOF ou EOF é verdadeiro, ou o registro atual foi excluído."));
}

Recordset::Recordset() = default;

// Builds a recordset from ready-made rows. Short rows are padded with Null and extra values are
// ignored. With no columns, the row count is 0 whatever the input.
Recordset Recordset::DeLinhas(std::vector<Coluna> colunas, const QList<QVariantList>& linhas)
{
    auto t = std::make_shared<Tabela>();
    t->colunas = std::move(colunas);
    for (const QVariantList& l : linhas)
        for (size_t i = 0; i < t->colunas.size(); ++i)
            t->guarda(qsizetype(i) < l.size() ? l[qsizetype(i)] : Nulo());
    t->nLinhas = t->colunas.empty() ? 0 : linhas.size();
    Recordset rs;
    rs.t_ = t;
    // The view starts unfiltered and unsorted, holding every row with the cursor on the first.
    rs.aplicaVisao();
    return rs;
}

// Pulls rows from the callback until it returns false. Each row uses the same padding rule as the
// list version.
Recordset Recordset::DeLinhas(std::vector<Coluna> colunas, const std::function<bool(QVariantList&)>& proxima)
{
    auto t = std::make_shared<Tabela>();
    t->colunas = std::move(colunas);
    QVariantList l;
    qsizetype n = 0;
    while (proxima(l)) {
        for (size_t i = 0; i < t->colunas.size(); ++i)
            t->guarda(qsizetype(i) < l.size() ? l[qsizetype(i)] : Nulo());
        ++n;
    }
    t->nLinhas = t->colunas.empty() ? 0 : n;
    Recordset rs;
    rs.t_ = t;
    rs.aplicaVisao();
    return rs;
}

// Only a closed recordset can be opened. adCmdText is passed on as an unspecified option, and the
// result replaces this object whole.
void Recordset::Open(const QString& sql, Conexao& conexao, int, int, int opcoes)
{
    if (t_)
        falhaRecordset(erros::FalhaGeral, QStringLiteral("A operação não é permitida com o objeto aberto."));
    *this = conexao.Execute(sql, nullptr, opcoes == adCmdText ? adOptionUnspecified : opcoes);
}

// Drops this object's share of the table and clears the view, the cursor, the filter and the sort.
// A closed recordset cannot be closed again.
void Recordset::Close()
{
    exigeAberto();
    t_.reset();
    visao_.clear();
    pos_ = 0;
    filtro_.clear();
    ordem_.clear();
}

int Recordset::State() const
{
    return t_ ? adStateOpen : adStateClosed;
}

void Recordset::exigeAberto() const
{
    if (!t_)
        falhaRecordset(erros::OperacaoObjetoFechado, QStringLiteral("A operação não é permitida com o objeto fechado."));
}

bool Recordset::Eof() const
{
    exigeAberto();
    // With an empty view, position 0 is already at EOF.
    return pos_ >= qsizetype(visao_.size());
}

bool Recordset::Bof() const
{
    exigeAberto();
    // An empty view counts as BOF as well, so BOF and EOF are both true when there are no rows.
    return pos_ < 0 || visao_.empty();
}

long Recordset::RecordCount() const
{
    exigeAberto();
    return long(visao_.size());
}

// Gives a 1-based position. -1 means the view is empty, -2 means before the first row, and -3
// means past the last row.
long Recordset::AbsolutePosition() const
{
    exigeAberto();
    if (visao_.empty())
        return -1;
    if (pos_ < 0)
        return -2;
    if (pos_ >= qsizetype(visao_.size()))
        return -3;
    return long(pos_ + 1);
}

void Recordset::setAbsolutePosition(long posicao)
{
    exigeAberto();
    // Accepts only 1 through the view size, and converts to the 0-based cursor.
    if (posicao < 1 || posicao > long(visao_.size()))
        falhaRecordset(erros::SemRegistroAtual, QStringLiteral("Posição de registro inválida."));
    pos_ = posicao - 1;
}

void Recordset::MoveFirst()
{
    exigeAberto();
    // On an empty view this leaves the cursor at EOF.
    pos_ = 0;
}

void Recordset::MoveNext()
{
    exigeAberto();
    // Moving from EOF is an error. Moving from the last row reaches EOF.
    if (pos_ >= qsizetype(visao_.size()))
        falhaRecordset(erros::SemRegistroAtual, QStringLiteral("BOF ou EOF é verdadeiro, ou o registro atual foi excluído."));
    ++pos_;
}

void Recordset::MovePrevious()
{
    exigeAberto();
    // Moving from BOF is an error. Moving from the first row reaches -1, which is BOF.
    if (pos_ < 0)
        falhaRecordset(erros::SemRegistroAtual, QStringLiteral("BOF ou EOF é verdadeiro, ou o registro atual foi excluído."));
    --pos_;
}

void Recordset::MoveLast()
{
    exigeAberto();
    pos_ = qsizetype(visao_.size()) - 1;
    // An empty view gives -1, which is moved to 0. That position is both BOF and EOF.
    if (visao_.empty())
        pos_ = 0;
}

int Recordset::FieldCount() const
{
    exigeAberto();
    return int(t_->colunas.size());
}

namespace {

// Names of one length without case: ASCII letters folded here, anything
// else as Qt folds it (a column name is nearly always ASCII).
bool mesmoNomeSemCaixa(QStringView a, QStringView b)
{
    // Both names must have the same length, which the caller checks.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // If either character is outside ASCII, the whole comparison goes to Qt's case folding.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // OR-ing with 0x20 lowers ASCII letters, since 'A' (0x41) becomes 'a' (0x61). The range
        // test makes sure the folded character is a letter, so pairs such as '[' (0x5B) and '{'
        // (0x7B), which fold alike, do not match.
        const char16_t minuscula = x | 0x20;
        if (minuscula != (y | 0x20) || minuscula < u'a' || minuscula > u'z')
            return false;
    }
    return true;
}

} // namespace

// Gives a column's index by name: an exact match first, then a case-insensitive one. The first
// matching column wins, and -1 means no column has that name.
int Recordset::IndiceCampo(const QString& nome) const
{
    exigeAberto();
    // Callers mostly spell the name as the select does: an exact match is cheap.
    for (size_t i = 0; i < t_->colunas.size(); ++i)
        if (t_->colunas[i].nome == nome)
            return int(i);
    // Otherwise (PostgreSQL names its columns in lower case) without case,
    // comparing in place: folding the name at each field read cost more than the read.
    // Folding keeps a name's length, so only names of the same length are compared.
    for (size_t i = 0; i < t_->colunas.size(); ++i)
        if (t_->colunas[i].nome.size() == nome.size() && mesmoNomeSemCaixa(t_->colunas[i].nome, nome))
            return int(i);
    return -1;
}

void Recordset::campoInvalido() const
{
    // Checks for an open recordset first, so a closed one reports being closed rather than a
    // missing item.
    exigeAberto();
    falhaRecordset(erros::ItemNaoEncontrado,
                   QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado."));
}

Campo Recordset::Fields(const QString& nome) const
{
    const int i = IndiceCampo(nome);
    if (i < 0)
        falhaRecordset(erros::ItemNaoEncontrado,
                       QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado. (%1)").arg(nome));
    // The name is included in the error message. The index lookup then goes through the ordinal
    // overload.
    return Fields(i);
}

Recordset Recordset::Clone() const
{
    // The clone shares the same immutable table and copies the view, the filter and the sort. Only
    // its cursor starts over at the first row.
    exigeAberto();
    Recordset c;
    c.t_ = t_;
    c.visao_ = visao_;
    c.filtro_ = filtro_;
    c.ordem_ = ordem_;
    c.pos_ = 0;
    return c;
}

// ---- Filter and Sort -------------------------------------------------------

namespace {

// Order of two values of one column: Null first, numbers as numbers, text without case.
int comparaValores(const QVariant& a, const QVariant& b)
{
    // Null and empty values are equal to each other and sort before any other value.
    const bool na = EhNulo(a) || EhVazio(a), nb = EhNulo(b) || EhVazio(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const QMetaType dec = QMetaType::fromType<Decimal>();
    // Two decimals are compared exactly, without going through double.
    if (a.metaType() == dec && b.metaType() == dec)
        return Decimal::compara(a.value<Decimal>(), b.value<Decimal>());
    auto numerico = [&](const QVariant& v) {
        const int id = v.metaType().id();
        return v.metaType() == dec || id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double
            || id == QMetaType::Bool;
    };
    // Mixed numeric types, including bool, are compared as doubles.
    if (numerico(a) && numerico(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto temporal = [](const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::QDate || id == QMetaType::QDateTime;
    };
    // If only one side is a date, the other side may not convert to a valid date-time. In that
    // case the comparison falls to text.
    if (temporal(a) || temporal(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text comparison ignores case, and the result is reduced to -1, 0 or 1.
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool casaLike(const QString& texto, const QString& padrao)
{
    // Builds an anchored regex from the pattern. '*' and '%' become any run of characters, '_'
    // becomes one character, and everything else is escaped. For example, "ab%" matches "ABc" but
    // not "xab".
    QString re;
    for (const QChar c : padrao) {
        if (c == u'*' || c == u'%')
            re += u".*"_s;
        else if (c == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // DotMatchesEverything lets a wildcard span line breaks. The match ignores case.
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::CaseInsensitiveOption
                                                                            | QRegularExpression::DotMatchesEverythingOption)
        .match(texto)
        .hasMatch();
}

struct Condicao {
    // The column index found through IndiceCampo.
    int coluna = -1;
    // The operator in upper case: =, <>, <, >, <=, >= or LIKE.
    QString operador;
    QVariant valor;   // Nulo() for NULL
};

// Criteria as ADO takes them: clauses joined by AND / OR (AND binds tighter).
struct Criterio {
    QList<QList<Condicao>> grupos;   // OR of ANDs
};

[[noreturn]] void criterioInvalido(const QString& texto)
{
    falhaRecordset(erros::FalhaGeral, QStringLiteral("Critério de filtro inválido: %1").arg(texto));
}

Criterio interpretaCriterio(const QString& texto, const Recordset& rs)
{
    // Each clause is an optional '(' and optional brackets around a column name, then an operator,
    // then a literal, then AND, OR or the end of the text. A literal can be a quoted string with
    // '' as an escaped quote, a #date#, NULL, or a number with '.' or ',' as the decimal mark.
    static const QRegularExpression clausula(QStringLiteral(
        "\\s*\\(?\\s*\\[?([A-Za-z_][\\w.]*)\\]?\\s*(<=|>=|<>|=|<|>|\\bLIKE\\b)\\s*"
        "('(?:[^']|'')*'|#[^#]*#|NULL\\b|[-+]?\\d+(?:[.,]\\d+)?)\\s*\\)?\\s*(AND\\b|OR\\b|$)"),
        QRegularExpression::CaseInsensitiveOption);
    Criterio c;
    // The criterion starts with one empty AND group, which is filled by the first clause.
    c.grupos.append(QList<Condicao>());
    qsizetype pos = 0;
    while (pos < texto.size()) {
        // The match is anchored at pos, so any text that does not form a clause rejects the whole
        // criterion.
        const auto m = clausula.match(texto, pos, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            criterioInvalido(texto);
        Condicao cond;
        cond.coluna = rs.IndiceCampo(m.captured(1));
        if (cond.coluna < 0)
            criterioInvalido(texto);
        cond.operador = m.captured(2).toUpper();
        const QString v = m.captured(3);
        // The quotes are stripped and each '' is turned back into ', so 'it''s' becomes it's.
        if (v.startsWith(u'\''))
            cond.valor = v.mid(1, v.size() - 2).replace(u"''"_s, u"'"_s);
        else if (v.startsWith(u'#')) {
            // Only the first 10 characters are read, first as ISO and then as MM/dd/yyyy. Any time
            // part is ignored.
            const QString d = v.mid(1, v.size() - 2).trimmed();
            QDate data = QDate::fromString(d.left(10), Qt::ISODate);
            if (!data.isValid())
                data = QDate::fromString(d.left(10), QStringLiteral("MM/dd/yyyy"));
            if (!data.isValid())
                criterioInvalido(texto);
            cond.valor = data;
        } else if (v.compare(u"NULL", Qt::CaseInsensitive) == 0)
            cond.valor = Nulo();
        else
            cond.valor = QVariant::fromValue(Decimal::DeTexto(QString(v).replace(u',', u'.')));
        c.grupos.last().append(cond);
        // OR starts a new group. For example, "A=1 AND B=2 OR C=3" gives [[A=1, B=2], [C=3]].
        // Parentheses are only skipped, so grouping comes from AND and OR alone.
        if (m.captured(4).compare(u"OR", Qt::CaseInsensitive) == 0)
            c.grupos.append(QList<Condicao>());
        pos = m.capturedEnd(0);
    }
    return c;
}

bool satisfaz(const Condicao& c, const QVariant& v)
{
    // Against a NULL literal, only = and <> mean anything, and an empty value counts as null.
    // Every other operator is false.
    if (EhNulo(c.valor)) {
        const bool nulo = EhNulo(v) || EhVazio(v);
        return c.operador == u"=" ? nulo : (c.operador == u"<>" ? !nulo : false);
    }
    // A null cell fails every comparison with a value that is not NULL.
    if (EhNulo(v))
        return false;
    if (c.operador == u"LIKE")
        return casaLike(v.toString(), c.valor.toString());
    // LIKE compares text. Every other operator uses the column ordering of comparaValores.
    const int r = comparaValores(v, c.valor);
    if (c.operador == u"=") return r == 0;
    if (c.operador == u"<>") return r != 0;
    if (c.operador == u"<") return r < 0;
    if (c.operador == u">") return r > 0;
    if (c.operador == u"<=") return r <= 0;
    return r >= 0;
}

} // namespace

void Recordset::aplicaVisao()
{
    // The view is rebuilt from scratch each time, and the cursor goes back to the first row.
    visao_.clear();
    pos_ = 0;
    if (!t_)
        return;
    const qsizetype n = t_->linhas();
    const size_t cols = t_->colunas.size();
    Criterio criterio;
    const bool filtra = !filtro_.trimmed().isEmpty();
    // The criterion is parsed once for each rebuild. An invalid one throws before the view is
    // refilled.
    if (filtra)
        criterio = interpretaCriterio(filtro_, *this);
    visao_.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        // A row passes when any single group has all of its conditions true. Without a filter,
        // every row passes.
        bool aceita = !filtra;
        for (const auto& grupo : criterio.grupos) {
            bool todas = true;
            for (const Condicao& c : grupo)
                if (!satisfaz(c, t_->valor(size_t(i) * cols + size_t(c.coluna)))) {
                    todas = false;
                    break;
                }
            if (todas) {
                aceita = true;
                break;
            }
        }
        if (aceita)
            visao_.push_back(i);
    }
    if (ordem_.trimmed().isEmpty())
        return;
    struct Chave {
        int coluna;
        bool desc;
    };
    QList<Chave> chaves;
    // Keys are separated by commas. Each one is "column [ASC|DESC]" with optional brackets. An
    // unknown column, more than two words, or any other direction word throws.
    for (const QString& parte : ordem_.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = parte.simplified().split(u' ');
        const int col = IndiceCampo(QString(p.value(0)).remove(u'[').remove(u']'));
        if (col < 0 || p.size() > 2
            || (p.size() == 2 && p[1].compare(u"ASC", Qt::CaseInsensitive) != 0
                && p[1].compare(u"DESC", Qt::CaseInsensitive) != 0))
            falhaRecordset(erros::FalhaGeral, QStringLiteral("Ordenação inválida: %1").arg(ordem_));
        chaves.append(Chave{col, p.size() == 2 && p[1].compare(u"DESC", Qt::CaseInsensitive) == 0});
    }
    // The values of the keys made once, not at every comparison.
    std::vector<std::vector<QVariant>> valoresChave;
    for (const Chave& k : chaves) {
        // The vector is sized for every row and indexed by the original row number, but only rows
        // in the view are filled.
        std::vector<QVariant> v(static_cast<size_t>(n));
        for (const qsizetype linha : visao_)
            v[size_t(linha)] = t_->valor(size_t(linha) * cols + size_t(k.coluna));
        valoresChave.push_back(std::move(v));
    }
    // stable_sort keeps rows with equal keys in their filtered order. DESC reverses only its own
    // key's comparison.
    std::stable_sort(visao_.begin(), visao_.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype i = 0; i < chaves.size(); ++i) {
            const Chave& k = chaves[i];
            const auto& v = valoresChave[size_t(i)];
            const int r = comparaValores(v[size_t(a)], v[size_t(b)]);
            if (r != 0)
                return k.desc ? r > 0 : r < 0;
        }
        return false;
    });
}

// A criterion or order that cannot be read leaves the view as it was.
void Recordset::trocaVisao(QString& campo, const QString& novo)
{
    exigeAberto();
    // The old text is restored and the view rebuilt, then the error is thrown again. Either way
    // the cursor ends on the first row.
    const QString anterior = campo;
    campo = novo;
    try {
        aplicaVisao();
    } catch (...) {
        campo = anterior;
        aplicaVisao();
        throw;
    }
}

void Recordset::setFilter(const QString& criterio)
{
    // An empty or blank criterion removes the filter.
    trocaVisao(filtro_, criterio);
}

void Recordset::setSort(const QString& ordem)
{
    // An empty or blank order removes the sort, leaving the filtered order.
    trocaVisao(ordem_, ordem);
}

// ---- Statements of a script ------------------------------------------------

QStringList DivideComandos(const QString& script)
{
    // Splits a script on ';' outside quotes and comments. Comments are dropped, and empty
    // statements are never returned.
    QStringList comandos;
    QString atual;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            // A quoted run is copied whole up to the same quote character. A doubled quote just
            // closes and reopens the run. An unclosed quote takes the rest of the script.
            const qsizetype fim = script.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? n : fim + 1;
            atual += script.mid(i, ate - i);
            i = ate - 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype fim = script.indexOf(u'\n', i);
            // A line comment is replaced by a newline. i lands on the newline, and the loop's ++i
            // steps past it.
            i = fim < 0 ? n : fim;
            atual += u'\n';
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype fim = script.indexOf(u"*/"_s, i + 2);
            // A block comment becomes one space. i lands on the closing '/', and the loop steps
            // past it. An unclosed block comment swallows the rest of the script.
            i = fim < 0 ? n : fim + 1;
            atual += u' ';
        } else if (c == u';') {
            // A trigger's body holds statements of its own up to its END.
            static const QRegularExpression gatilho(u"^CREATE\\s+(?:TEMP\\w*\\s+)?TRIGGER\\b"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression fimGatilho(u"\\bEND$"_s, QRegularExpression::CaseInsensitiveOption);
            const QString comando = atual.trimmed();
            // A ';' inside a trigger body is kept. For example, "CREATE TRIGGER t ... BEGIN UPDATE
            // x SET a=1;" does not end in END yet, so the split waits for "...; END;".
            if (gatilho.match(comando).hasMatch() && !fimGatilho.match(comando).hasMatch()) {
                atual += c;
                continue;
            }
            // Blank runs, as in ";;", give no statement.
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // A final statement without a trailing ';' is still returned.
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}

// ---- Commands with parameters ----------------------------------------------

Parametro& Parametros::Item(const QString& nome)
{
    // Names are matched without case, and the first match is returned. A missing name throws.
    for (Parametro& p : itens_)
        if (p.Name.compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    throw Erro(erros::ItemNaoEncontrado, QStringLiteral("ADODB.Parameters"),
               QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado. (%1)").arg(nome));
}

Parametro Comando::CreateParameter(const QString& nome, int tipo, int direcao, long tamanho, const QVariant& valor)
{
    // Only builds the parameter. It is not added to any collection here.
    return Parametro{nome, tipo, direcao, tamanho, valor};
}

Recordset Comando::Execute(long* registrosAfetados, int opcoes)
{
    // The command needs an open connection, and earlier errors on that connection are cleared
    // first.
    if (!ActiveConnection || ActiveConnection->State() != adStateOpen)
        throw Erro(erros::OperacaoObjetoFechado, QStringLiteral("ADODB.Command"),
                   QStringLiteral("A conexão do comando não está aberta."));
    Conexao& c = *ActiveConnection;
    c.Errors().Clear();
    auto& d = c.interno();
    auto& lista = parametros_.lista();
    QVariantList valores;
    QList<QVariant> saidas;
    // Values are gathered in parameter order, skipping return-value parameters. saidas marks
    // output and input-output parameters with 1.
    for (const Parametro& p : lista) {
        if (p.Direction == adParamReturnValue)
            continue;
        valores << p.Value;
        saidas << QVariant(p.Direction == adParamOutput || p.Direction == adParamInputOutput ? 1 : 0);
    }
    if (CommandType == adCmdStoredProc) {
        // A procedure built into the program is used only when it is registered and the server has
        // no procedure with that name.
        if (const auto* proc = procedimentos::Busca(CommandText); proc && !d.servidorTemProcedimento(CommandText)) {
            Recordset rs = (*proc)(c, valores);
            int k = 0;
            // Output values are read back from valores by the same position k, which skips
            // return-value parameters just as the gathering loop did.
            for (Parametro& p : lista)
                if (p.Direction != adParamReturnValue) {
                    if (p.Direction != adParamInput)
                        p.Value = valores.value(k);
                    ++k;
                }
            if (registrosAfetados)
                *registrosAfetados = -1;
            // With the adExecuteNoRecords bit set, a closed recordset is returned. No row count is
            // known, so -1 is reported.
            return opcoes != adOptionUnspecified && (opcoes & adExecuteNoRecords) ? Recordset() : rs;
        }
        QStringList marcas;
        for (qsizetype i = 0; i < valores.size(); ++i)
            marcas << QStringLiteral("?");
        // Builds the ODBC call escape with one '?' per value. For example, two values give "{CALL
        // name(?,?)}".
        const QString sql = u"{CALL "_s + CommandText + u'(' + marcas.join(u',') + u")}"_s;
        Recordset rs = d.executaUm(c.Errors(), sql, registrosAfetados, opcoes, CommandTimeout, &valores, &saidas);
        int k = 0;
        for (Parametro& p : lista)
            if (p.Direction != adParamReturnValue) {
                // Outputs come from saidas, matched by position, after executaUm has run.
                if (p.Direction != adParamInput)
                    p.Value = saidas.value(k);
                ++k;
            }
        return rs;
    }
    // "EXEC name ?,?": a procedure called as text with its arguments bound.
    static const QRegularExpression execMarcado(
        QStringLiteral("^\\s*EXEC(?:UTE)?\\s+([\\w.]+)\\s*(?:\\?\\s*(?:,\\s*\\?\\s*)*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Applies only when the text is "EXEC name" followed by '?' markers, and the count of '?'
    // equals the number of values. For example, "EXEC p ?, ?" with two values qualifies.
    if (const auto m = execMarcado.match(CommandText); m.hasMatch() && CommandText.count(u'?') == valores.size()) {
        const QString nome = m.captured(1);
        if (const auto* proc = procedimentos::Busca(nome); proc && !d.servidorTemProcedimento(nome)) {
            Recordset rs = (*proc)(c, valores);
            if (registrosAfetados)
                *registrosAfetados = -1;
            return opcoes != adOptionUnspecified && (opcoes & adExecuteNoRecords) ? Recordset() : rs;
        }
    }
    // Everything else runs as plain text. When there are no parameters, no value list is passed.
    return d.executaUm(c.Errors(), CommandText, registrosAfetados, opcoes, CommandTimeout,
                       valores.isEmpty() ? nullptr : &valores, nullptr);
}

} // namespace kadrel::ado
