/*
 * Counts, for one company, the rows that the configuration form sizes its account arrays by. Each
 * count is a COUNT over one table, filtered by CD_EMP plus an optional extra condition, and
 * ContaLinhasConfiguracao gathers the four counts.
 */
#include "accounting_config/contagens.h"
#include "core/dados.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// COUNT(...) of the company's rows, none giving 0.
qint32 contaLinhas(qint32 empresa, const QString& tabela, const QString& campo, const QString& extra = {})
{
    // `extra` is appended as it stands, so it must start with " AND ". For company 7 and the
    // agreements, the condition reads CD_EMP = 7 AND TP_CONV <> 2.
    const QVariant v = BuscaValorCampo(tabela, u"COUNT(%1)"_s.arg(campo),
                                       u"CD_EMP = "_s + QString::number(empresa) + extra);
    return (EhVazio(v) || EhNulo(v)) ? 0 : ParaLong(v);
}

} // namespace

ContagensConfiguracao ContaLinhasConfiguracao(qint32 Empresa)
{
    ContagensConfiguracao c;
    c.convenios = contaLinhas(Empresa, u"RC_CLI_CONV"_s, u"CD_CONV"_s, u" AND TP_CONV <> 2"_s);
    c.conveniosPbm = contaLinhas(Empresa, u"RC_CLI_CONV"_s, u"CD_CONV"_s, u" AND TP_CONV = 2"_s);
    c.bancos = contaLinhas(Empresa, u"BC_CONTAS"_s, u"CD_CNT"_s);
    c.cartoes = contaLinhas(Empresa, u"RC_ADM_CARTAO"_s, u"CD_ADM_CARTAO"_s);
    return c;
}

} // namespace kadrel
