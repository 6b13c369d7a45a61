#pragma once
// The rows of all the coupons of one Z reduction (their items, their totals by
// tax situation), read by one statement ordered by coupon and walked in step
// with the coupon loop: one statement per Z reduction instead of one per coupon.
#include "platform/ado.h"

#include <QString>
#include <climits>

namespace kadrel::fiscal {

class LeituraCupons {
public:
    // Whether the rows held are those of the reduction (or coupon) of this key.
    bool de(const QString& chave) const { return !chave_.isEmpty() && chave_ == chave; }
    // Takes the rows of a statement ordered by the coupon column `colunaCupom`.
    void carrega(const QString& chave, ado::Recordset rs, const QString& colunaCupom);
    // Moves to the first row of the coupon; false when it has none. The coupon
    // loop asks in ascending order, so the walk only moves forward.
    bool posiciona(qint64 cupom);
    // Whether the current row is one of the coupon's.
    bool noCupom(qint64 cupom) const;
    ado::Recordset& rs() { return rs_; }
    void libera();

private:
    qint64 cupomAtual() const;
    QString chave_;
    ado::Recordset rs_;
    int coluna_ = 0;
    qint64 ultimo_ = LLONG_MIN;
};

} // namespace kadrel::fiscal
