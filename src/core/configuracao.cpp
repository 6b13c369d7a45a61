/*
 * Reads and writes the suite's stored settings. BuscaParametro fetches a company or branch
 * parameter by key and records, once per screen and key, that the screen reads it.
 * GravaConfiguracao and LeConfiguracao store and read one user's value for a form and control in
 * GLB_KADREL_SETTING, and both leave their table, field and condition in EstadoCore's search
 * fields.
 */
#include "core/configuracao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

qint32 numeroDe(const QVariant& v)
{
    // An empty value and an actual 0 give the same result, so "no row" reads as code 0.
    return EhVazio(v) ? 0 : ParaLong(v);
}

// The settings rows are stored in upper case (the insert and the update turn
// the whole statement to upper case): the names are compared the same way, as
// the suite's server compares them without regard to case.
QString condicaoConfiguracao(int32_t CodUsuario, const QString& NomeForm, const QString& NomeControle)
{
    return u"CD_USU = "_s + QString::number(CodUsuario) + u" AND NM_FRM = "_s
        + dialeto::TextoSql(NomeForm.trimmed().toUpper()) + u" AND NM_CTRL = "_s
        + dialeto::TextoSql(NomeControle.trimmed().toUpper());
}

} // namespace

QString BuscaParametro(const QString& NomeForm, const QString& Chave, int32_t PorFilial, int32_t& CodFilial)
{
    EstadoCore& e = EstadoDoCore();
    QString resultado;
    try {
        // A branch of 0 becomes the current branch, and the new value reaches the caller's
        // variable.
        if (CodFilial == 0)
            CodFilial = e.FilialAtual;
        const QString chave = Chave.trimmed();
        QString condicao = CondicaoEmpresa();
        // The branch condition is added only for PorFilial 1, while any PorFilial other than 0
        // reads PRC_FILIAL_CONFIG.
        if (PorFilial == 1)
            condicao += u" AND CD_FILIAL="_s + QString::number(CodFilial);
        condicao += u" AND CD_CHAVE = "_s + dialeto::TextoSql(chave);

        ado::Recordset valores;
        if (SelecionaRegistros(valores, PorFilial == 0 ? u"PRC_EMP_CONFIG"_s : u"PRC_FILIAL_CONFIG"_s,
                               u"VALOR"_s, condicao))
            resultado = TextoPadrao(valores.Fields(0).Value());

        // Record, once, that this screen reads the key.
        const qint32 codigoForm = numeroDe(BuscaValorCampo(u"GLB_FRMS"_s, u"GLB_FRMS.CD_FRM"_s,
                                                           u" NM_FRM="_s + dialeto::TextoSql(NomeForm.toUpper())));
        // A form missing from GLB_FRMS gets no record, and the value read is still returned.
        if (codigoForm != 0) {
            const QString codigo = QString::number(codigoForm);
            const qint32 existente = numeroDe(BuscaValorCampo(
                u"GLB_CHAVE_FRM"_s, u"CD_FRM"_s,
                u"CD_FRM = "_s + codigo + u" AND CD_CHAVE = "_s + dialeto::TextoSql(chave.toUpper())));
            // The lookup compares the key upper-cased, but the insert stores it as trimmed, with
            // TIPO_PARAMETRO set to PorFilial.
            if (existente == 0) {
                e.CamposGravacao = {u"CD_FRM"_s, u"CD_CHAVE"_s, u"TIPO_PARAMETRO"_s};
                e.ValoresGravacao = {codigo, dialeto::TextoSql(chave), QString::number(PorFilial)};
                InsereRegistro(u"GLB_CHAVE_FRM"_s, e.CamposGravacao, e.ValoresGravacao, 0);
            }
        }
    } catch (const std::exception&) {
        // An error in the recording still returns the value already read; an error before that
        // gives an empty text.
        TrataErro(ErroAtual(), {});
    }
    return resultado;
}

QString BuscaParametro(const QString& NomeForm, const QString& Chave, int32_t PorFilial)
{
    // The throwaway branch 0 selects the current branch.
    int32_t filial = 0;
    return BuscaParametro(NomeForm, Chave, PorFilial, filial);
}

bool GravaConfiguracao(int32_t CodUsuario, const QString& NomeForm, const QString& NomeControle,
                       const QString& Valor)
{
    EstadoCore& e = EstadoDoCore();
    e.CamposPesquisa = u"CD_USU"_s;
    e.TabelaPesquisa = u"GLB_KADREL_SETTING"_s;
    e.CondicaoPesquisa = condicaoConfiguracao(CodUsuario, NomeForm, NomeControle);

    // The user, form and control identify the row, and only VALOR is set; the value is stored
    // trimmed.
    return GravaRegistro(e.TabelaPesquisa, e.CondicaoPesquisa, {u"CD_USU"_s, u"NM_FRM"_s, u"NM_CTRL"_s},
                         {QString::number(CodUsuario), dialeto::TextoSql(NomeForm.trimmed()),
                          dialeto::TextoSql(NomeControle.trimmed())},
                         {u"VALOR"_s}, {dialeto::TextoSql(Valor.trimmed())});
}

QString LeConfiguracao(int32_t CodUsuario, const QString& NomeForm, const QString& NomeControle)
{
    EstadoCore& e = EstadoDoCore();
    try {
        e.CamposPesquisa = u"VALOR"_s;
        e.TabelaPesquisa = u"GLB_KADREL_SETTING"_s;
        e.CondicaoPesquisa = condicaoConfiguracao(CodUsuario, NomeForm, NomeControle);
        ado::Recordset valores;
        // The first field of the first row is returned; no row, or an error, gives an empty text.
        if (SelecionaRegistros(valores, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa))
            return TextoPadrao(valores.Fields(0).Value());
    } catch (const std::exception&) {
        // Passed over: no value remembered.
    }
    return {};
}

} // namespace kadrel
