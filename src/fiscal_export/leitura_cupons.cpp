#include "fiscal_export/leitura_cupons.h"

namespace kadrel::fiscal {

void LeituraCupons::carrega(const QString& chave, ado::Recordset rs, const QString& colunaCupom)
{
    chave_ = chave;
    rs_ = std::move(rs);
    coluna_ = rs_.State() == ado::adStateOpen ? rs_.IndiceCampo(colunaCupom) : -1;
    ultimo_ = LLONG_MIN;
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
    if (cupom < ultimo_)
        rs_.MoveFirst();
    ultimo_ = cupom;
    while (!rs_.Eof() && cupomAtual() < cupom)
        rs_.MoveNext();
    return noCupom(cupom);
}

void LeituraCupons::libera()
{
    chave_.clear();
    rs_ = ado::Recordset();
    coluna_ = -1;
    ultimo_ = LLONG_MIN;
}

} // namespace kadrel::fiscal
