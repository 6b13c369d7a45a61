#include "fiscal_export/leitura_cupons.h"
#include "platform/texto.h"

#include <QDateTime>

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
    static quint64 cargas = 0;
    carga_ = ++cargas;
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
    // The rows of one reduction need not carry its key: all are its own.
    if (!periodo && colunas_[0] < 0 && colunas_[1] < 0 && colunas_[2] < 0) {
        if (rs_.RecordCount() > 0)
            faixas_.insert(chave, {1, rs_.RecordCount() + 1});
        return;
    }
    // Where each reduction's rows start and end (they are ordered by
    // reduction): the walk then tells a reduction's rows by position, without
    // reading the key of every row again.
    ChaveReducao anterior;
    Faixa* f = nullptr;
    QVariant filial, dia, caixa;
    for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext()) {
        const long p = rs_.AbsolutePosition();
        // Most rows carry the key of the row before: the same values need no reading of the day.
        QVariant filialAqui = rs_.Fields(colunas_[0]).Value(), diaAqui = rs_.Fields(colunas_[1]).Value(),
                 caixaAqui = rs_.Fields(colunas_[2]).Value();
        if (f && diaAqui == dia && filialAqui == filial && caixaAqui == caixa) {
            f->fim = p + 1;
            continue;
        }
        filial = std::move(filialAqui);
        dia = std::move(diaAqui);
        caixa = std::move(caixaAqui);
        const ChaveReducao c = chaveAtual();
        if (f && c == anterior) {
            f->fim = p + 1;
            continue;
        }
        anterior = c;
        f = &faixas_[c];
        if (f->fim == 0)
            *f = {p, p + 1};
        else
            f = nullptr;   // rows of a reduction met again after others are not its own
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

const LeituraReducoes::Faixa& LeituraReducoes::faixa(const ChaveReducao& chave) const
{
    if (!faixaLida_ || !(chave == chaveDaFaixa_)) {
        faixa_ = faixas_.value(chave);
        chaveDaFaixa_ = chave;
        faixaLida_ = true;
    }
    return faixa_;
}

bool LeituraReducoes::posiciona(const ChaveReducao& chave)
{
    const Faixa& f = faixa(chave);
    if (f.fim == 0)
        return false;
    rs_.setAbsolutePosition(f.inicio);
    return true;
}

long LeituraReducoes::quantas(const ChaveReducao& chave) const
{
    const Faixa& f = faixa(chave);
    return f.fim - f.inicio;
}

bool LeituraReducoes::naReducao(const ChaveReducao& chave) const
{
    if (rs_.Eof())
        return false;
    const Faixa& f = faixa(chave);
    const long p = rs_.AbsolutePosition();
    return p >= f.inicio && p < f.fim;
}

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
    faixas_.clear();
    faixaLida_ = false;
    chave_ = {};
    periodo_ = carregada_ = janela_ = false;
    colunaCupom_ = -1;
    reducaoDoCupom_ = {};
    ultimoCupom_ = LLONG_MIN;
    inicioUltimoCupom_ = 0;
}

} // namespace kadrel::fiscal
