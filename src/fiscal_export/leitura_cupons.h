#pragma once
// Rows of the Z-reduction group read for many reductions (and their coupons)
// by one statement, and walked in step with the reduction and coupon loops.
#include "platform/ado.h"

#include <QHash>
#include <QString>
#include <climits>
#include <cstdint>

namespace kadrel::fiscal {

// A Z reduction's key: branch, day (with its time of day, as the rows carry
// it) and till.
struct ChaveReducao {
    int filial = 0;
    qint64 dia = 0;
    int caixa = 0;
    bool operator==(const ChaveReducao&) const = default;
};
size_t qHash(const ChaveReducao& c, size_t semente = 0);
// The key of the reduction the writers receive (branch, day text, till).
ChaveReducao ChaveDe(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa);
// A day as ChaveReducao counts it.
qint64 SegundosDoDia(const QDate& dia);

// The rows of a statement grouped by Z reduction (its first columns the
// branch, day and till, R_FILIAL, R_DIA and R_CAIXA, ordered by them): read
// once for the whole run, or for one reduction when a writer runs alone, and
// found by reduction as the reduction loop asks for them.
class LeituraReducoes {
public:
    // Whether the rows held answer for this reduction.
    bool cobre(const ChaveReducao& chave) const
    {
        return periodo_ || (carregada_ && chave_ == chave) || (janela_ && chave.dia >= diaInicial_ && chave.dia < diaFinal_);
    }
    // The rows of the run's reductions from the day `inicio` to the day before `fim` (seconds as ChaveReducao counts).
    void carregaJanela(ado::Recordset rs, qint64 inicio, qint64 fim, const QString& colunaCupom = {});
    // The rows of the whole run (`periodo`) or of the one reduction `chave`
    // (these need not carry the key columns);
    // `colunaCupom` names the coupon column of rows ordered by coupon within
    // each reduction.
    void carrega(ado::Recordset rs, bool periodo, const ChaveReducao& chave = {}, const QString& colunaCupom = {});
    // Moves to the reduction's first row; false when it has none.
    bool posiciona(const ChaveReducao& chave);
    // How many rows the reduction has.
    long quantas(const ChaveReducao& chave) const;
    // Whether the current row is one of the reduction's.
    bool naReducao(const ChaveReducao& chave) const;
    // Moves to the first row of a coupon of the reduction; false when it has
    // none. The coupon loop asks in ascending order, so the walk within a
    // reduction only moves forward.
    bool posicionaCupom(const ChaveReducao& chave, qint64 cupom);
    // Whether the current row is one of that coupon's.
    bool noCupom(const ChaveReducao& chave, qint64 cupom) const;
    ado::Recordset& rs() { return rs_; }
    // Tells one load of rows from every other (of any reading): writers keep
    // the positions of their columns while it stays the same.
    quint64 carga() const { return carga_; }
    void libera();

private:
    // A reduction's rows, by position: [inicio, fim).
    struct Faixa {
        long inicio = 0, fim = 0;
    };
    ChaveReducao chaveAtual() const;
    const Faixa& faixa(const ChaveReducao& chave) const;
    ado::Recordset rs_;
    QHash<ChaveReducao, Faixa> faixas_;
    // The reduction asked last: the walk asks for the same one at every row.
    mutable ChaveReducao chaveDaFaixa_;
    mutable Faixa faixa_;
    mutable bool faixaLida_ = false;
    ChaveReducao chave_;
    bool periodo_ = false;
    bool janela_ = false;
    qint64 diaInicial_ = 0, diaFinal_ = 0;
    bool carregada_ = false;
    int colunas_[3] = {-1, -1, -1};
    int colunaCupom_ = -1;
    quint64 carga_ = 0;
    ChaveReducao reducaoDoCupom_;
    qint64 ultimoCupom_ = LLONG_MIN;
    long inicioUltimoCupom_ = 0;
};

// Rows a writer read for its one reduction, outside a run, are not kept past
// its call: the next call may find other data.
class UsoDaLeitura {
public:
    explicit UsoDaLeitura(LeituraReducoes& leitura, const ChaveReducao& chave)
        : leitura_(leitura), avulsa_(!leitura.cobre(chave))
    {
    }
    ~UsoDaLeitura()
    {
        if (avulsa_)
            leitura_.libera();
    }
    UsoDaLeitura(const UsoDaLeitura&) = delete;
    UsoDaLeitura& operator=(const UsoDaLeitura&) = delete;
    // Whether the rows must be read for this call.
    bool avulsa() const { return avulsa_; }

private:
    LeituraReducoes& leitura_;
    bool avulsa_;
};

} // namespace kadrel::fiscal
