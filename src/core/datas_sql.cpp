#include "core/datas_sql.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The first field of the first row of a server query run on the connection
// as it is (no ConectaBanco, no trace log, UltimoSql untouched); Empty when it
// returns no row.
QVariant valorServidor(const QString& sql)
{
    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(sql);
    if (r.State() != ado::adStateOpen || r.Eof())
        return {};
    return r.Fields(0).Value();
}

// D + text + D. Formata hands a text that is no date back as it stands, so its
// quotes are doubled as in any other text put into SQL.
QString literal(const QString& D, const QString& texto)
{
    if (D == u"'"_s)
        return dialeto::TextoSql(texto);
    return D + QString(texto).replace(u'\'', u"''"_s) + D;
}

// The server's date or date and time. An engine that answers with a text
// (SQLite) has it read as the date it holds, so that every kind hands back a
// date.
QVariant dataServidor(const QString& sql)
{
    QVariant v = valorServidor(sql);
    if (v.typeId() == QMetaType::QString) {
        if (const auto d = LeData(v.toString()))
            v = d->time() == QTime(0, 0) ? QVariant(d->date()) : QVariant(*d);
    }
    return v;
}

// The value in the regional format ("31/12/2024", "31/12/2024 14:35:20"); a
// text as it stands; Null and Empty "".
QString textoDoValor(const QVariant& v)
{
    if (EhNulo(v) || EhVazio(v))
        return {};
    return TextoPadrao(v);
}

QString dataSqlServer(const std::optional<QVariant>& Data, int16_t SomenteValor, int16_t ComHora,
                      int16_t FimDoDia)
{
    const EstadoCore& e = EstadoDoCore();
    const QString& D = e.DelimitadorData;
    const QString consulta = dialeto::ConsultaDataHoraServidor(e.TipoBanco);

    if (Data) {
        QString hora;
        QString padrao = e.FormatoDataSql;
        if (ComHora == -1) {
            const QVariant agora = dataServidor(consulta);
            if (!EhVazio(agora)) {
                hora = Formata(agora, u"hh:mm:ss"_s);
                padrao = u"mm/dd/yyyy hh:mm:ss"_s;
            }
        }
        if (FimDoDia == 1)
            padrao = u"mm/dd/yyyy 23:59:59"_s;
        QString texto = textoDoValor(*Data);
        if (texto.trimmed().size() <= 10)
            texto += u' ' + hora;
        return literal(D, Formata(texto, padrao));
    }

    const QVariant valor = dataServidor(consulta);
    if (SomenteValor != 0) {
        const QString texto = textoDoValor(valor);
        QString r = texto + u' ';
        if (texto.trimmed().size() <= 10 && ComHora == -1)
            r += Formata(dataServidor(consulta), u"hh:mm:ss"_s);
        return r;
    }
    const QString padrao = ComHora == -1 ? u"mm/dd/yyyy hh:mm:ss"_s
        : FimDoDia != 0                  ? u"mm/dd/yyyy 23:59:59"_s
                                         : u"mm/dd/yyyy"_s;
    return literal(D, Formata(valor, padrao));
}

} // namespace

QString FormataDataBanco(const std::optional<QVariant>& Data, int16_t SomenteValor, int16_t ComHora,
                         int16_t FimDoDia)
{
    const EstadoCore& e = EstadoDoCore();
    const QString& D = e.DelimitadorData;
    const QString& P = e.FormatoDataSql;

    switch (dialeto::MotorDe(e.TipoBanco)) {
    case dialeto::Motor::Oracle: {
        const QVariant valor = Data ? *Data
                                    : valorServidor(u"Select TO_CHAR(SYSDATE, "_s + D + P + D + u") FROM DUAL"_s);
        if (SomenteValor != 0)
            return textoDoValor(valor);
        return u"TO_DATE("_s + literal(D, Formata(valor, P)) + u',' + D + P + D + u')';
    }
    case dialeto::Motor::SqlServer:
        if (!dialeto::EhMsde(e.TipoBanco))
            return dataSqlServer(Data, SomenteValor, ComHora, FimDoDia);
        break;
    case dialeto::Motor::PostgreSQL:
    case dialeto::Motor::SQLite: {
        if (Data)
            return literal(D, Formata(*Data, P));
        const QVariant valor = dataServidor(dialeto::ConsultaDataServidor(e.TipoBanco));
        if (SomenteValor != 0)
            return textoDoValor(valor);
        return literal(D, Formata(valor, P));
    }
    case dialeto::Motor::DB2:
    case dialeto::Motor::Access:
    case dialeto::Motor::Outro: break;
    }

    // MSDE, DB2, the Access kinds and any other: the computer's date.
    QVariant valor = Data ? *Data : QVariant();
    if (EhNulo(valor))
        return {};
    if (EhVazio(valor) || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        valor = QDate::currentDate();
    if (SomenteValor != 0)
        return textoDoValor(valor);
    return literal(D, Formata(valor, P));
}

QString FormataHoraBanco(const std::optional<QVariant>& Hora, int16_t SomenteValor, int16_t ComData)
{
    EstadoCore& e = EstadoDoCore();
    const QString& H = e.DelimitadorHora;
    // The computer's date and time when none is given, so that ComData writes
    // today rather than the runtime's day zero.
    const auto dadaOuAgora = [&] { return Hora ? *Hora : QVariant(QDateTime::currentDateTime()); };

    switch (dialeto::MotorDe(e.TipoBanco)) {
    case dialeto::Motor::Access: return H + Formata(QDateTime::currentDateTime(), u"hh.mm.ss"_s) + H;
    case dialeto::Motor::Oracle: {
        const QString mascara = u"','dd/mm/yyyy hh24:mI:ss')"_s;
        if (Hora)
            return u"TO_DATE('"_s + Formata(QDate::currentDate(), e.FormatoDataSql) + u' '
                + Formata(*Hora, u"hh:mm:ss"_s) + mascara;
        e.UltimoSql = u"Select TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mI:ss') FROM DUAL"_s;
        const QVariant agora = valorServidor(e.UltimoSql);
        if (EhVazio(agora))
            return {};
        return u"TO_DATE('"_s + textoDoValor(agora) + mascara;
    }
    case dialeto::Motor::PostgreSQL:
    case dialeto::Motor::SQLite: {
        const QVariant valor = Hora ? *Hora : dataServidor(dialeto::ConsultaDataHoraServidor(e.TipoBanco));
        return H + Formata(valor, u"yyyy-mm-dd hh:mm:ss"_s) + H;
    }
    case dialeto::Motor::SqlServer:
        if (dialeto::EhMsde(e.TipoBanco))
            return {};
        if (SomenteValor != 0)
            return Formata(dadaOuAgora(), u"hh:mm:ss"_s);
        return H + Formata(dadaOuAgora(), ComData != 0 ? u"yyyy-mm-dd hh:mm:ss"_s : u"hh:mm:ss"_s) + H;
    case dialeto::Motor::DB2: return H + Formata(dadaOuAgora(), u"hh.mm.ss"_s) + H;
    case dialeto::Motor::Outro: return {};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace kadrel
