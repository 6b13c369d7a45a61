#include "fiscal_export/leitura_cupons.h"
#include "platform/texto.h"

#include <QDateTime>

namespace kadrel::fiscal {

void LeituraCupons::carrega(const QString& chave, ado::Recordset rs, const QString& colunaCupom)
{
    chave_ = chave;
    rs_ = std::move(rs);
    coluna_ = rs_.State() == ado::adStateOpen ? rs_.IndiceCampo(colunaCupom) : -1;
    ultimo_ = LLONG_MIN;
    inicioUltimo_ = 0;
}

qint64 LeituraCupons::cupomAtual() const
{
    return rs_.Fields(coluna_).Value().toLongLong();
}

bool LeituraCupons::noCupom(qint64 cupom) const
{
    return coluna_ >= 0 && !rs_.Eof() && cupomAtual() == cupom;
}

bool LeituraCupons::posiciona(qint64 cupom)
{
    if (coluna_ < 0)
        return false;
    // The coupon asked last (its totals, then its items) is found where it was.
    if (cupom == ultimo_) {
        if (inicioUltimo_ > 0)
            rs_.setAbsolutePosition(inicioUltimo_);
        return inicioUltimo_ > 0;
    }
    if (cupom < ultimo_)
        rs_.MoveFirst();
    ultimo_ = cupom;
    while (!rs_.Eof() && cupomAtual() < cupom)
        rs_.MoveNext();
    inicioUltimo_ = noCupom(cupom) ? rs_.AbsolutePosition() : 0;
    return inicioUltimo_ > 0;
}

void LeituraCupons::libera()
{
    chave_.clear();
    rs_ = ado::Recordset();
    coluna_ = -1;
    ultimo_ = LLONG_MIN;
    inicioUltimo_ = 0;
}

} // namespace kadrel::fiscal

namespace kadrel::fiscal {

namespace {

// A day as a count of seconds of the wall clock: the same day whatever the
// type the engine gives it (a date, a date and time, its text).
qint64 segundosDe(const QVariant& dia)
{
    const QDateTime d = ParaData(dia);
    return d.date().toJulianDay() * 86400 + d.time().msecsSinceStartOfDay() / 1000;
}

// A branch or till code; a missing one matches no reduction.
int codigoDe(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? INT_MIN : ParaLong(v); }

} // namespace

size_t qHash(const ChaveReducao& c, size_t semente)
{
    return qHashMulti(semente, c.filial, c.dia, c.caixa);
}

ChaveReducao ChaveDe(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa)
{
    // Every coupon of a reduction asks with the same day: read its text once.
    static thread_local QString ultimoDia;
    static thread_local qint64 ultimosSegundos = 0;
    if (DataReducao.isEmpty() || DataReducao != ultimoDia) {
        ultimosSegundos = segundosDe(QVariant(DataReducao));
        ultimoDia = DataReducao;
    }
    return {CodFilial, ultimosSegundos, CodCaixa};
}

void LeituraReducoes::carrega(ado::Recordset rs, bool periodo, const ChaveReducao& chave, const QString& colunaCupom)
{
    libera();
    rs_ = std::move(rs);
    periodo_ = periodo;
    chave_ = chave;
    carregada_ = true;
    if (rs_.State() != ado::adStateOpen)
        return;
    colunas_[0] = rs_.IndiceCampo(QStringLiteral("R_FILIAL"));
    colunas_[1] = rs_.IndiceCampo(QStringLiteral("R_DIA"));
    colunas_[2] = rs_.IndiceCampo(QStringLiteral("R_CAIXA"));
    colunaCupom_ = colunaCupom.isEmpty() ? -1 : rs_.IndiceCampo(colunaCupom);
    // Where each reduction's rows start (they are ordered by reduction).
    for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext()) {
        const ChaveReducao c = chaveAtual();
        if (!inicios_.contains(c))
            inicios_.insert(c, rs_.AbsolutePosition());
    }
}

void LeituraReducoes::carregaJanela(ado::Recordset rs, qint64 inicio, qint64 fim, const QString& colunaCupom)
{
    carrega(std::move(rs), false, {}, colunaCupom);
    janela_ = true;
    diaInicial_ = inicio;
    diaFinal_ = fim;
}

qint64 SegundosDoDia(const QDate& dia) { return dia.toJulianDay() * 86400; }

ChaveReducao LeituraReducoes::chaveAtual() const
{
    const QVariant dia = rs_.Fields(colunas_[1]).Value();
    return {codigoDe(rs_.Fields(colunas_[0]).Value()), EhNulo(dia) ? LLONG_MIN : segundosDe(dia),
            codigoDe(rs_.Fields(colunas_[2]).Value())};
}

bool LeituraReducoes::posiciona(const ChaveReducao& chave)
{
    const auto it = inicios_.constFind(chave);
    if (it == inicios_.constEnd())
        return false;
    rs_.setAbsolutePosition(*it);
    return true;
}

bool LeituraReducoes::naReducao(const ChaveReducao& chave) const { return !rs_.Eof() && chaveAtual() == chave; }

bool LeituraReducoes::posicionaCupom(const ChaveReducao& chave, qint64 cupom)
{
    if (colunaCupom_ < 0)
        return false;
    // The coupon asked last is found where it was (a second reduction of the
    // same day and till asks its coupons again).
    if (chave == reducaoDoCupom_ && cupom == ultimoCupom_) {
        if (inicioUltimoCupom_ > 0)
            rs_.setAbsolutePosition(inicioUltimoCupom_);
        return inicioUltimoCupom_ > 0;
    }
    if (!(chave == reducaoDoCupom_) || cupom < ultimoCupom_) {
        reducaoDoCupom_ = chave;
        ultimoCupom_ = cupom;
        inicioUltimoCupom_ = 0;
        // A reduction without rows: no row of the recordset is of its key.
        if (!posiciona(chave))
            return false;
    }
    ultimoCupom_ = cupom;
    while (naReducao(chave) && rs_.Fields(colunaCupom_).Value().toLongLong() < cupom)
        rs_.MoveNext();
    inicioUltimoCupom_ = noCupom(chave, cupom) ? rs_.AbsolutePosition() : 0;
    return inicioUltimoCupom_ > 0;
}

bool LeituraReducoes::noCupom(const ChaveReducao& chave, qint64 cupom) const
{
    return colunaCupom_ >= 0 && naReducao(chave) && rs_.Fields(colunaCupom_).Value().toLongLong() == cupom;
}

void LeituraReducoes::libera()
{
    rs_ = ado::Recordset();
    inicios_.clear();
    chave_ = {};
    periodo_ = carregada_ = janela_ = false;
    colunaCupom_ = -1;
    reducaoDoCupom_ = {};
    ultimoCupom_ = LLONG_MIN;
    inicioUltimoCupom_ = 0;
}

} // namespace kadrel::fiscal
