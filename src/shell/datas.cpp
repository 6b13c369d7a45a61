/*
 * Checks whether a movement date may be used, against the server's day and a set of closing,
 * export and lock tables, and records a fiscal export's control row. ValidaData runs the Verifica*
 * checks in a fixed order and stops at the first refusal, leaving its text in MensagemErro. Each
 * check builds a WHERE text from EstadoDoCore's company and branch plus a date literal, and treats
 * any row that SelecionaPelasPartes finds as a block. Some checks also warn through
 * MsgAdvertencia, choosing the text by message kind. RegistraExportacao writes the CTB_EXP_CTR row
 * that VerificaExportacao later reads for export type 0.
 */
#include "shell/datas.h"
#include "shell/numero_sql.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "shell/filiais.h"
#include "shell/partes_sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {


// Line break joined into the multi-line warning texts below.
const QString quebra = u"\r\n"_s;

// The date a text holds; error 13 when it holds none, so that no text but a
// date's ever reaches a query.
QDateTime dataDe(const QString& texto) { return ParaData(QVariant(texto)); }

// Only the date part reaches the literal, so a text with a time of day still names a whole day in
// the query.
QString literalDe(const QDate& data) { return FormataDataBanco(QVariant(data)); }
QString literalDe(const QString& texto) { return literalDe(dataDe(texto).date()); }

// Dates compare with their time of day, as the runtime compares them.
std::pair<QDate, QTime> chave(const QDateTime& d) { return {d.date(), d.time()}; }
// A bare date counts as midnight, so a date-time at 14:30 on the server's day compares later than
// that day.
std::pair<QDate, QTime> chave(const QDate& d) { return {d, QTime(0, 0)}; }

// The server's day: its date and time read as a value, kept to the day.
QDate dataServidor()
{
    // Formatting as dd/mm/yyyy and parsing again drops the time, so the result is midnight of that
    // day.
    const QString agora = FormataDataBanco(std::nullopt, -1).trimmed();
    return dataDe(Formata(QVariant(agora), u"dd/mm/yyyy"_s)).date();
}

// A row of the branch whose date column compares with the day as asked;
// pending window messages are let through first.
bool haLinhaDaFilial(const QString& tabela, const QString& coluna, const QString& comparacao, const QString& Data,
                     int32_t CodFilial)
{
    QCoreApplication::processEvents();
    // For example, with coluna DT_REF and comparacao " >= ", this asks for DT_REF on or after
    // Data, within the current company and the given branch.
    const QString condicao = coluna + comparacao + literalDe(Data) + u" AND "_s + CondicaoEmpresa()
        + u" AND CD_FILIAL = "_s + NumeroSql(CodFilial);
    ado::Recordset rs;
    // Only whether a row exists matters; the recordset is discarded.
    return SelecionaPelasPartes(rs, u"TOP 1 "_s + coluna, tabela, condicao);
}

// A row found is a warning, unless silent: the first text for message kind 0,
// the second for kind 1, none for any other.
bool avisaSeHaLinha(const QString& campo, const QString& tabela, const QString& condicao, int16_t Silencioso,
                    int16_t TipoMensagem, const QString& aviso, const QString& avisoNota)
{
    ado::Recordset rs;
    if (!SelecionaPelasPartes(rs, campo, tabela, condicao))
        return false;
    if (Silencioso != 0)
        return true;
    if (TipoMensagem == 0)
        MsgAdvertencia(aviso);
    else if (TipoMensagem == 1)
        MsgAdvertencia(avisoNota);
    return true;
}

// Only an explicit "N" counts as locked; null, empty, "S" or any other value counts as released.
bool bloqueado(const QVariant& liberado)
{
    return !EhNulo(liberado) && !EhVazio(liberado) && liberado.toString() == u"N";
}

const QString textoDesbloqueio = u"Para liberar, deverá efetuar desbloqueio, igual e superior a data selecionada."_s;
const QString textoDesbloqueioFatura =
    u"Para liberar, deverá efetuar desbloqueio, igual e superior a data original da fatura."_s;

// Kind 3 shows the caller's text with blanks removed; kind 0 and any kind outside 1 to 5 show
// nothing.
void avisaExportacaoFiscal(int16_t TipoMensagem, const QString& Mensagem)
{
    const QString realizada = u"Data de movimentação com exportação fiscal já realizada."_s;
    switch (TipoMensagem) {
    case 1: MsgAdvertencia(realizada); break;
    case 2: MsgAdvertencia(realizada + quebra + u"Cancelamento não efetuado!"_s); break;
    case 3: MsgAdvertencia(SemBrancos(Mensagem)); break;
    case 4: MsgAdvertencia(u"Data com bloqueio fiscal."_s + quebra + textoDesbloqueio); break;
    case 5: MsgAdvertencia(u"Data com bloqueio fiscal."_s + quebra + textoDesbloqueioFatura); break;
    default: break;
    }
}

// Kind 0 prefers the caller's text when it has non-blank characters; otherwise it names the branch
// padded to three digits, so branch 7 shows as 007.
void avisaBloqueioContabil(int16_t TipoMensagem, const QString& Mensagem, int32_t filial)
{
    switch (TipoMensagem) {
    case 0:
        if (!SemBrancos(Mensagem).isEmpty())
            MsgAdvertencia(Mensagem);
        else
            MsgAdvertencia(u"Esta data está bloqueada pela contabilidade"_s + quebra + u"Filial.: "_s
                           + Formata(QVariant(filial), u"000"_s) + quebra
                           + u"Não é possível gerar/alterar movimentos para esta data"_s);
        break;
    case 4: MsgAdvertencia(u"Data com bloqueio pela contabilidade."_s + quebra + textoDesbloqueio); break;
    case 5: MsgAdvertencia(u"Data com bloqueio fiscal."_s + quebra + textoDesbloqueioFatura); break;
    default: break;
    }
}

} // namespace

// Most flags are on only at -1; ValidaInicioAtividades and DataPesquisa are on at any non-zero
// value and DataExata only at 1. It returns true only when every enabled check passes.
bool ValidaData(int16_t CodFilial, const QString& DataInicial, const QString& DataFinal, QString& MensagemErro,
                int16_t BloqueiaDataFutura, int16_t ValidaFechamentoEstoque, int16_t ValidaExportacaoContabil,
                int16_t ValidaExportacaoFiscal, int16_t ValidaConciliacao, int16_t ValidaContasPagar,
                int16_t ValidaBalanco, int16_t TipoMensagem, int16_t BloqueiaDataPassada,
                int16_t ValidaInicioAtividades, int16_t DataExata, int16_t ValidaInventario,
                int16_t SomenteBalancoConcluido, int16_t ExigeDataFutura, int16_t DataPesquisa)
{
    // Each refusal overwrites MensagemErro, so only the first failing check's text is kept.
    auto recusa = [&MensagemErro](const QString& texto) {
        MensagemErro = texto;
        return false;
    };

    // An invalid start keeps any message the caller set beforehand and fills in the default only
    // when MensagemErro is empty.
    if (!EhData(QVariant(DataInicial))) {
        if (MensagemErro.isEmpty())
            MensagemErro = u"Data inicial inválida!"_s;
        return false;
    }
    const QDateTime inicio = dataDe(DataInicial);

    // Each server-day check asks for the server's day again; a start with a time later than
    // midnight on today's date counts as later than today.
    if (BloqueiaDataFutura == -1 && chave(inicio) > chave(dataServidor()))
        return recusa(DataPesquisa != 0 ? u"Data pesquisada não poderá ser superior a data atual."_s
                                        : u"Data de lançamento não poderá ser superior a data atual."_s);
    if (BloqueiaDataPassada == -1 && chave(inicio) < chave(dataServidor()))
        return recusa(u"Data de lançamento não poderá ser inferior a data atual."_s);
    // Today itself is refused here: the start must fall strictly after the server's day.
    if (ExigeDataFutura == -1 && chave(inicio) <= chave(dataServidor()))
        return recusa(u"Data de lançamento deverá ser superior a data atual."_s);

    // A blank end date skips the range check; a present one must be a date that is not before the
    // start.
    if (!SemBrancos(DataFinal).isEmpty()) {
        if (!EhData(QVariant(DataFinal)))
            return recusa(u"Data final inválida."_s);
        if (chave(dataDe(DataFinal)) < chave(inicio))
            return recusa(u"Data inicial maior que a data final."_s);
    }

    if (ValidaFechamentoEstoque == -1) {
        int32_t filial = 0;   // the current branch, whatever CodFilial says
        // The caller's TipoMensagem goes in as the silent flag and message kind 0 is used, so any
        // non-zero TipoMensagem suppresses the warning. Branch 0 means the current branch.
        if (VerificaFechamentoEstoque(DataInicial, TipoMensagem, 0, filial))
            return recusa(u"Data com fechamento de estoque."_s);
    }

    // Only 1 asks for the exact day; any other value, including -1, looks for a still-locked row
    // on or after the date.
    const int16_t diaExato = DataExata == 1 ? 1 : 0;
    // Fiscal (type 0) is checked before accounting (type 1). Both get an empty Mensagem, so
    // accounting kind 0 falls back to its default text.
    if (ValidaExportacaoFiscal == -1 && VerificaExportacao(CodFilial, DataInicial, 0, TipoMensagem, {}, diaExato))
        return recusa(u"Data com exportação fiscal já realizada."_s);
    if (ValidaExportacaoContabil == -1 && VerificaExportacao(CodFilial, DataInicial, 1, TipoMensagem, {}, diaExato))
        return recusa(u"Data com exportação contábil já realizada."_s);

    // Not silent and message kind 0, so a balance found always warns with the first text.
    if (ValidaBalanco == -1 && VerificaBalanco(DataInicial, 0, 0, SomenteBalancoConcluido))
        return recusa(u"Data com balanço eletrônico."_s);

    if (ValidaConciliacao == -1 && VerificaConciliacao(DataInicial))
        return recusa(u"Data com fechamento de conciliação bancária."_s);

    // When the branch's start date is missing, only a note is left. A later refusal replaces it,
    // and a full pass returns true with the note still set.
    if (ValidaInicioAtividades != 0) {
        const QString inicioFilial = DataInicioFilial(CodFilial);
        if (EhData(QVariant(inicioFilial))) {
            if (VerificaInicioSistema(CodFilial, DataInicial))
                return recusa(u"Data de pesquisa inferior ao de inicio das atividades da filial,"_s + quebra
                              + u" consulta não podera ser inferior a.: "_s
                              + Formata(QVariant(inicioFilial), u"dd/mm/yyyy"_s));
        } else {
            // Told, not refused: the remaining checks still run.
            MensagemErro = u"Data de inicio das atividades da filial nao informado."_s;
        }
    }

    // This check uses the end date, so a blank or invalid DataFinal skips it. When a row is found,
    // its message appears whatever TipoMensagem is.
    if (ValidaContasPagar == -1 && EhData(QVariant(DataFinal)) && VerificaVencimentoBloqueado(DataFinal))
        return recusa(u"Data com fechamento de contas a pagar."_s);

    if (ValidaInventario == -1 && VerificaInventario(CodFilial, DataInicial))
        return recusa(u"Data com fechamento de estoque realizado."_s);

    return true;
}

// Any non-zero type is answered from the accounting table; only type 0 reads CTB_EXP_CTR.
bool VerificaExportacao(int32_t CodFilial, const QString& Data, int16_t TipoExportacao, int16_t TipoMensagem,
                        const QString& Mensagem, int16_t DataExata)
{
    if (TipoExportacao != 0)
        return VerificaBloqueioContabil(dataDe(Data).date(), CodFilial, Mensagem, TipoMensagem, DataExata);

    const auto& e = EstadoDoCore();
    const QString literal = literalDe(Data);
    QString condicao = u"CD_EMP ="_s + NumeroSql(e.EmpresaAtual) + u" AND CD_FILIAL ="_s + NumeroSql(CodFilial);
    // With DataExata, the row of that exact day is read whatever its LIBERADO; otherwise any row
    // on or after the date that is still marked N.
    condicao += DataExata != 0 ? u" AND DT_EXP ="_s + literal : u" AND DT_EXP >="_s + literal + u" AND LIBERADO='N'"_s;
    // Always type 0 here, matching the rows RegistraExportacao writes with type 0.
    condicao += u" AND TP_EXP ="_s + NumeroSql(TipoExportacao);

    ado::Recordset rs;
    // A null LIBERADO is read as 'S', so a row with no mark counts as released.
    const QString campos = dialeto::SubstituiNulo(e.TipoBanco, u"LIBERADO"_s, u"'S'"_s) + u" AS LIBERADO"_s;
    if (!SelecionaPelasPartes(rs, campos, u"CTB_EXP_CTR"_s, condicao))
        return false;
    // Only the first row returned is inspected.
    if (!bloqueado(rs.Fields(u"LIBERADO"_s).Value()))
        return false;
    avisaExportacaoFiscal(TipoMensagem, Mensagem);
    return true;
}

bool VerificaBloqueioContabil(const QDate& Data, int32_t CodFilial, const QString& Mensagem, int16_t TipoMensagem,
                              int16_t DataExata)
{
    // Branch 0 stands for the head-office branch, which is also the one named in the warning.
    const int32_t filial = CodFilial == 0 ? BuscaFilialMatriz() : CodFilial;
    const QString literal = literalDe(Data);
    QString condicao = u"CD_EMP ="_s + NumeroSql(EstadoDoCore().EmpresaAtual) + u" AND CD_FILIAL = "_s
        + NumeroSql(filial);
    condicao += DataExata != 0 ? u" AND DT_EXPORT = "_s + literal
                               : u" AND DT_EXPORT >= "_s + literal + u" AND LIBERADO = 'N'"_s;

    ado::Recordset rs;
    if (!SelecionaPelasPartes(rs, u"LIBERADO"_s, u"CTB_CONTROLE_EXPORTACAO"_s, condicao))
        return false;
    // No null substitution here; bloqueado already counts a null as released.
    if (!bloqueado(rs.Fields(u"LIBERADO"_s).Value()))
        return false;
    avisaBloqueioContabil(TipoMensagem, Mensagem, filial);
    return true;
}

// CodFilial is in and out: a 0 is replaced by the current branch and written back to the caller.
bool VerificaFechamentoEstoque(const QString& Data, int16_t Silencioso, int16_t TipoMensagem, int32_t& CodFilial)
{
    const auto& e = EstadoDoCore();
    if (CodFilial == 0)
        CodFilial = e.FilialAtual;
    const QDate data = dataDe(Data).date();
    // Month granularity: a date in month 3 looks for ANO_FECHA equal to its four-digit year and
    // MES_FECHA=3, whatever its day.
    const QString condicao = u" PRC_FILIAL_EST_FECHA.CD_EMP="_s + NumeroSql(e.EmpresaAtual)
        + u" AND PRC_FILIAL_EST_FECHA.CD_FILIAL="_s + NumeroSql(CodFilial) + u" AND PRC_FILIAL_EST_FECHA.ANO_FECHA="_s
        + Formata(QVariant(data), u"yyyy"_s) + u" AND PRC_FILIAL_EST_FECHA.MES_FECHA="_s + NumeroSql(data.month());
    // The kind-1 text puts 29 spaces before its second line.
    return avisaSeHaLinha(u"TOP 1 PRC_FILIAL_EST_FECHA.MES_FECHA"_s, u"PRC_FILIAL_EST_FECHA"_s, condicao, Silencioso,
                          TipoMensagem, u"Data com fechamento de estoque já realizado."_s,
                          u"  Data de entrada da nota fiscal com fechamento de estoque já realizado."_s + quebra
                              + QString(29, u' ') + u"Cancelamento não efetuado!"_s);
}

// Always the current branch. When concluded only is asked, balances registered strictly after the
// date with STS_BALAN 2 count; otherwise any balance on or after it.
bool VerificaBalanco(const QString& Data, int16_t Silencioso, int16_t TipoMensagem, int16_t SomenteBalancoConcluido)
{
    const auto& e = EstadoDoCore();
    const QString literal = literalDe(Data);
    QString condicao = u"CD_EMP ="_s + NumeroSql(e.EmpresaAtual) + u" AND CD_FILIAL ="_s + NumeroSql(e.FilialAtual);
    condicao += SomenteBalancoConcluido != 0 ? u" AND DT_CAD >"_s + literal + u" AND STS_BALAN = 2"_s
                                             : u" AND DT_CAD >= "_s + literal;
    return avisaSeHaLinha(u"TOP 1 CD_BALAN"_s, u"EST_PROD_BALAN"_s, condicao, Silencioso, TipoMensagem,
                          u"Data com balanço realizado posterior a ela."_s + quebra
                              + u"Informe data posterior ao balanço!"_s,
                          u"  Data de entrada da nota fiscal com balanço realizado posterior a ela."_s + quebra
                              + u"Cancelamento não efetuado!"_s);
}

bool VerificaInventario(int32_t CodFilial, const QString& Data)
{
    return haLinhaDaFilial(u"EST_PROD_INVENTARIO"_s, u"DT_REF"_s, u" >= "_s, Data, CodFilial);
}

// No company or branch condition: any blocked reconciliation date on or after Data blocks every
// branch. No message is shown.
bool VerificaConciliacao(const QString& Data)
{
    ado::Recordset rs;
    return SelecionaPelasPartes(rs, u"TOP 1 DT_LANCTO"_s, u"BC_LANC_DT_CONC_BLQ"_s,
                                u"DT_LANCTO >= "_s + literalDe(Data));
}

// Any blocked due date on or after Data blocks, regardless of company.
bool VerificaVencimentoBloqueado(const QString& Data)
{
    ado::Recordset rs;
    if (!SelecionaPelasPartes(rs, u"TOP 1 DT_VENCTO"_s, u"PG_CRED_VENCTO_BLQ"_s,
                              u"DT_VENCTO >= "_s + literalDe(Data)))
        return false;
    MsgInconsistencia(u"Data de vencimento bloqueada para lançamento de títtulos."_s + quebra
                      + u"Caminho da tela:Contas a pagar>>Lançamentos>>Bloqueio de data de vencimento para lançamento."_s);
    return true;
}

bool VerificaInicioSistema(int32_t CodFilial, const QString& Data)
{
    // True when no row has a start on or before Data, so the date lies before the branch's start.
    // A start on day 10 with Data on day 5 finds nothing and returns true.
    return !haLinhaDaFilial(u"PRC_FILIAL"_s, u"DT_INI_SISTEMA"_s, u" <= "_s, Data, CodFilial);
}

// Empty when the branch has no row or a null start; ValidaData tests the text with EhData before
// using it.
QString DataInicioFilial(int16_t CodFilial)
{
    const QString condicao = u"CD_EMP ="_s + NumeroSql(EstadoDoCore().EmpresaAtual) + u" AND CD_FILIAL ="_s
        + NumeroSql(CodFilial);
    ado::Recordset rs;
    if (!SelecionaPelasPartes(rs, u"DT_INI_SISTEMA"_s, u"PRC_FILIAL"_s, condicao))
        return {};
    const QVariant valor = rs.Fields(u"DT_INI_SISTEMA"_s).Value();
    return EhNulo(valor) ? QString() : TextoPadrao(valor);
}

// Delete-then-insert keeps one control row per company, branch, day and type. LIBERADO 'N' makes
// the day count as exported to VerificaExportacao.
void RegistraExportacao(int32_t CodFilial, const QString& Data, int16_t TipoExportacao)
{
    auto& e = EstadoDoCore();
    const QString literal = literalDe(Data);
    // Only this export kind's control row of the day is replaced; the other kinds keep theirs.
    e.CondicaoPesquisa = u"CD_EMP="_s + NumeroSql(e.EmpresaAtual) + u" AND CD_FILIAL="_s + NumeroSql(CodFilial)
        + u" AND DT_EXP="_s + literal + u" AND TP_EXP="_s + NumeroSql(TipoExportacao);
    ExcluiRegistro(u"CTB_EXP_CTR"_s, e.CondicaoPesquisa);

    // Field names and values must stay in the same order; both lists, like CondicaoPesquisa, are
    // left in the shared core state.
    e.CamposGravacao = {u"CD_EMP"_s, u"CD_FILIAL"_s, u"DT_EXP"_s, u"TP_EXP"_s, u"DT_CAD"_s, u"CD_USU"_s, u"LIBERADO"_s};
    // Values are already SQL literals: numbers through NumeroSql, the date as a database literal
    // and the mark quoted.
    e.ValoresGravacao = {NumeroSql(e.EmpresaAtual), NumeroSql(CodFilial),      literal, NumeroSql(TipoExportacao),
                         FormataDataBanco(),        NumeroSql(e.UsuarioAtual), u"'N'"_s};
    InsereRegistro(u"CTB_EXP_CTR"_s, e.CamposGravacao, e.ValoresGravacao);
}

} // namespace kadrel
