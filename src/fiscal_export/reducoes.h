#pragma once
// The Z-reduction and coupon group of the fiscal exchange file: what its
// writers share beyond the members of GLB_GERA_ARQ.
#include "platform/ado.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kadrel {

class GeracaoFiscal;

// The number of cancelled coupon items of one Z reduction (branch, day, till),
// for field 7 of record 4000; 0 when there is none.
int16_t BuscaCancelmentos(GeracaoFiscal& geracao, int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa);

// The older writer of records 4750, by Z reduction (branch, day, till), built
// from the Z reduction's totals and the cancelled items; kept beside the one
// in use, nothing calls it.
void Gera4750_Situacoes_Tributarias_ant(GeracaoFiscal& geracao, int16_t& CodFilial, QString& DataReducao,
                                        int16_t& CodCaixa);

namespace fiscal {

// A column of the current row in its text form for the file (Null: error 94).
QString Campo(const ado::Recordset& rs, const QString& coluna);
// An amount column in its text form; "0" when it is Null.
QString ValorOuZero(const ado::Recordset& rs, const QString& coluna);
QString ValorOuZero(const ado::Campo& campo);
// A column as a number; nothing when it is Null.
std::optional<double> Numero(const ado::Recordset& rs, const QString& coluna);
// A ready selection of the reduction group, without command time-out (the
// program's trace log and error handling as any selection).
ado::Recordset SelecionaSemPrazo(const QString& sql);
// "expr" with Null as 0, in the dialect of the database in use.
QString ZeroSeNulo(const QString& expressao);
// Which Z reductions a selection of the group reads: the whole run's (the
// chosen branches and period), or one reduction's when a writer runs alone.
struct EscopoReducoes {
    bool periodo = false;
    int16_t filial = 0;
    QString dia;
    int16_t caixa = 0;
    QString filiais, inicio, fim;   // of the run: "(7)" and the period's date literals
    // The condition on the rows of the reductions in scope.
    QString condicao(const QString& prefixo, const QString& colunaData, bool comEmpresa = true) const;
    // The reduction key columns R_FILIAL, R_DIA, R_CAIXA, and the same for GROUP BY.
    static QString chave(const QString& prefixo, const QString& colunaData);
    static QString grupo(const QString& prefixo, const QString& colunaData);
    // One reduction's scope.
    static EscopoReducoes daReducao(int16_t filial, const QString& dia, int16_t caixa);
};

// "<prefix>CD_EMP = 1 AND <prefix>CD_FILIAL = 7 AND <prefix><date column> = '2025-03-01' AND <prefix>CD_CX = 2":
// the rows of one Z reduction's company, branch, day and till.
QString CondicaoReducao(const QString& prefixo, const QString& colunaData, int16_t CodFilial,
                        const QString& DataReducao, int16_t CodCaixa, bool comEmpresa = true);

} // namespace fiscal
} // namespace kadrel
