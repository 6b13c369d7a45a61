/*
 * Checks a user's rights, writes audit rows, registers forms and procedures, reads user names and
 * discount limits, and seeds the master user on a new database. All of it runs through the core
 * state from EstadoDoCore and the query helpers SelecionaPelasPartes, BuscaValorCampo,
 * InsereRegistro and AlteraRegistro. VerificaPermissao is the main path. It may apply the discount
 * limits, always writes the audit row before deciding the ordinary rights, and then consults the
 * group tables. A supervisor dialog can turn a refusal into a pass. RegistraForm keeps the
 * GLB_FRMS row of a form in step with its window title.
 */
#include "shell/usuario.h"
#include "shell/numero_sql.h"
#include "core/conexao.h"
#include "core/fim_programa.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "core/versao_gerada.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "shell/autorizacao.h"
#include "shell/controles.h"
#include "shell/estado.h"
#include "shell/partes_sql.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {


// Text of an action code for the audit row. Code 7 uses the caller's description, and an unknown
// code gives an empty string.
QString textoAcao(int32_t acao, const QString& descricaoProcedimento)
{
    switch (acao) {
    case acoes::Abrir: return u"Abrir"_s;
    case acoes::Inclusao: return u"Inclusão"_s;
    case acoes::Alteracao: return u"Alteração"_s;
    case acoes::Pesquisa: return u"Pesquisa"_s;
    case acoes::Exclui: return u"Exclui"_s;
    case acoes::OutroProcedimento: return descricaoProcedimento;
    default: return {};
    }
}

void insere(const QString& tabela, const QVariantList& campos, const QVariantList& valores)
{
    // The lists are stored in the core state's CamposGravacao and ValoresGravacao, and the insert
    // is given those stored copies.
    auto& c = EstadoDoCore();
    c.CamposGravacao = campos;
    c.ValoresGravacao = valores;
    InsereRegistro(tabela, c.CamposGravacao, c.ValoresGravacao);
}

bool membroPrivilegioTotal(int32_t codUsuario)
{
    ado::Recordset rs;
    // True when the user belongs to at least one group whose TD_PRIV is 1.
    return SelecionaPelasPartes(rs, u"GLB_GRP_USU.TD_PRIV"_s, u"GLB_GRP_USU,GLB_USU_GRP"_s,
                                u"GLB_GRP_USU.CD_GRP = GLB_USU_GRP.CD_GRP AND "_s + u"GLB_GRP_USU.TD_PRIV = 1 AND "_s
                                    + u"GLB_USU_GRP.CD_USU ="_s + NumeroSql(codUsuario));
}

QString nomeComputador()
{
    // The host name, cut to 255 characters, with PrimeiraMaiuscula applied.
    return PrimeiraMaiuscula(QSysInfo::machineHostName().left(255));
}

void gravaAuditoria(const QString& nomeForm, int32_t acao, const QString& descricaoProcedimento)
{
    const auto& c = EstadoDoCore();
    // ACAO_FRM joins the trimmed form name and the action text. For example, form EST010 with
    // action 2 gives "EST010=> Inclusão".
    insere(u"GLB_USU_AUDITORIA"_s,
           {u"CD_USU"_s, u"ACAO_FRM"_s, u"MAQUINA"_s, u"SISTEMA"_s, u"VERSAO"_s, u"CD_FILIAL"_s},
           {NumeroSql(c.UsuarioAtual),
            dialeto::TextoSql(nomeForm.trimmed() + u"=> "_s + textoAcao(acao, descricaoProcedimento).trimmed()),
            dialeto::TextoSql(nomeComputador()), dialeto::TextoSql(QStringLiteral(KADREL_TITULO)),
            dialeto::TextoSql(VersaoPrograma()), NumeroSql(c.FilialAtual)});
}

// Catalogue row of another procedure and its link to the form.
void registraProcedimento(const QString& nomeForm, int32_t codProcedimento, const QString& descricao)
{
    ado::Recordset rs;
    // The catalogue row is inserted only when no row exists for that procedure code.
    if (!SelecionaPelasPartes(rs, u"*"_s, u"GLB_PROCD_OUTR"_s, u"CD_OUTR_PROCD = "_s + NumeroSql(codProcedimento)))
        insere(u"GLB_PROCD_OUTR"_s, {u"CD_OUTR_PROCD"_s, u"DS_OUTR_PROCD"_s},
               {NumeroSql(codProcedimento), dialeto::TextoSql(descricao)});
    const QVariant frm = BuscaValorCampo(u"GLB_FRMS"_s, u"GLB_FRMS.CD_FRM"_s,
                                         u" NM_FRM="_s + dialeto::TextoSql(nomeForm.toUpper()));
    // An empty lookup counts as form code 0. A form that is not in GLB_FRMS gets no link.
    const qint64 codFrm = EhVazio(frm) ? 0 : qint64(ParaDouble(frm));
    if (codFrm == 0)
        return;
    const QVariant ligacao = BuscaValorCampo(u"GLB_PROCD_OUTR_GLB_FRMS"_s, u"CD_FRM"_s,
                                             u"CD_FRM = "_s + NumeroSql(codFrm) + u" AND CD_OUTR_PROCD = "_s
                                                 + NumeroSql(codProcedimento));
    // A missing link, or a link read back as 0, inserts the form-procedure pair.
    if (EhVazio(ligacao) || ParaDouble(ligacao) == 0)
        insere(u"GLB_PROCD_OUTR_GLB_FRMS"_s, {u"CD_FRM"_s, u"CD_OUTR_PROCD"_s},
               {NumeroSql(codFrm), NumeroSql(codProcedimento)});
}

int16_t pedeAutorizacaoProcedimento(int32_t codProcedimento, const QString& descricao, int16_t parametro,
                                    const QString& nomeForm, int16_t codVendedor, double percentual)
{
    GLB_AUTORIZA_PROCD dialogo;
    dialogo.IniciaVariaveis(codProcedimento, descricao, parametro, nomeForm, codVendedor, percentual,
                            acoes::OutroProcedimento);
    return dialogo.MostraModal();
}

} // namespace

bool VerificaPermissao(int32_t CodUsuario, int32_t AcaoPermissao, const QString& NomeForm, int32_t CodProcedimento,
                       const QString& DescricaoProcedimento, int16_t SolicitaAutorizacao,
                       int16_t ParametroAutorizacao, int16_t CodVendedor, double PercentualDesconto,
                       int16_t ExibeMensagem, int32_t CodProduto, int16_t* RetornoPermissao,
                       int16_t DescontoBloqueado, int16_t SomentePrivilegioTotal, bool IgnoraPrivilegioTotal)
{
    // The out value is cleared before any path can return.
    if (RetornoPermissao)
        *RetornoPermissao = 0;
    // This tests the current user, not CodUsuario: while user 1 is logged in, every check passes
    // without writing an audit row.
    if (EstadoDoCore().UsuarioAtual == 1)
        return true;

    // The events are processed so that the hourglass cursor appears before the queries start.
    // Every path below restores the normal cursor before returning.
    CursorAmpulheta();
    QCoreApplication::processEvents();
    bool resultado = true;

    // In this mode only full-privilege membership decides, and the audit row is written only when
    // access is granted.
    if (SomentePrivilegioTotal == 1) {
        if (membroPrivilegioTotal(CodUsuario) && !IgnoraPrivilegioTotal)
            gravaAuditoria(NomeForm, AcaoPermissao, DescricaoProcedimento);
        else
            resultado = false;
        CursorNormal();
        return resultado;
    }

    // Discount check. A percentage within the limit returns true at once, without an audit row.
    if (CodProcedimento == ProcedimentoDesconto) {
        if (DescontoBloqueado != 0) {
            CursorNormal();
            return false;
        }
        if (CodVendedor == 0) {
            MsgInformacao(u"Deve ser passado como parametro o código do vendedor."_s);
            CursorNormal();
            return false;
        }
        double limite = 0;
        // Control type 0 takes the vendor's own limit, and type 1 takes the product's default
        // discount. Any other type keeps the limit at 0, so any positive percentage exceeds it.
        // With filial 0, BuscaDescontoPadrao uses FilialAtual.
        switch (BuscaTipoControleDesconto()) {
        case 0: limite = BuscaPercDescFuncionario(CodVendedor); break;
        case 1: {
            int32_t filial = 0;
            limite = BuscaDescontoPadrao(CodProduto, filial, 0, 0);
            break;
        }
        default: break;
        }
        // For example, with a limit of 10, a percentage of 10 passes and 12 reaches the warning
        // below.
        if (PercentualDesconto <= limite) {
            CursorNormal();
            return true;
        }
        MsgAdvertencia(u"Percentual de desconto não permitido."_s + u"\r\n"_s + u"Percentual máximo permitido : "_s
                       + Formata(limite, u"Standard"_s));
        resultado = false;
        // With a positive parameter, the procedure authorization dialog may lift the refusal, and
        // the checks below still run. Without a request, resultado stays false and the flow
        // continues.
        if (ParametroAutorizacao > 0) {
            if (SolicitaAutorizacao != 0) {
                GLB_AUTORIZA_PROCD dialogo;
                dialogo.IniciaVariaveis(CodProcedimento, DescricaoProcedimento, ParametroAutorizacao, NomeForm,
                                        CodVendedor, PercentualDesconto, acoes::OutroProcedimento);
                CursorNormal();
                resultado = dialogo.MostraModal() != 0;
            }
        } else if (SolicitaAutorizacao != 0) {
            GLB_AUTORIZA_DESC dialogo;
            dialogo.InicializaVariaveis(7, 15);
            CursorNormal();
            if (dialogo.MostraModal() != 0)
                resultado = true;
            return resultado;
        }
    }

    if (AcaoPermissao == acoes::OutroProcedimento)
        registraProcedimento(NomeForm, CodProcedimento, DescricaoProcedimento);

    // The audit row is written before the rights are known, so attempts that are refused are
    // recorded too.
    gravaAuditoria(NomeForm, AcaoPermissao, DescricaoProcedimento);

    // A full-privilege member keeps resultado. After a discount refusal that is still false.
    if (membroPrivilegioTotal(CodUsuario) && !IgnoraPrivilegioTotal) {
        CursorNormal();
        return resultado;
    }

    ado::Recordset rs;
    if (AcaoPermissao == acoes::OutroProcedimento) {
        if (DescricaoProcedimento.isEmpty()) {
            MsgAdvertencia(u"Informe a descrição do procedimento."_s);
            CursorNormal();
            return false;
        }
        // For action 7, a group of the user linked to the procedure with TP_PROCD 1 grants access.
        if (SelecionaPelasPartes(rs, u"GLB_USU_GRP.CD_GRP"_s, u"GLB_USU_GRP,GLB_GRP_USU_AUTR"_s,
                                 u"GLB_USU_GRP.CD_GRP = GLB_GRP_USU_AUTR.CD_GRP "_s + u" AND GLB_USU_GRP.CD_USU = "_s
                                     + NumeroSql(CodUsuario) + u" AND GLB_GRP_USU_AUTR.CD_PROCD = "_s
                                     + NumeroSql(CodProcedimento) + u" AND GLB_GRP_USU_AUTR.TP_PROCD = 1 "_s)) {
            CursorNormal();
            return resultado;
        }
        resultado = false;
        // Without a group link, access depends only on the supervisor dialog, opened here with no
        // vendor and a percentage of 0.
        if (SolicitaAutorizacao != 0)
            resultado = pedeAutorizacaoProcedimento(CodProcedimento, DescricaoProcedimento, ParametroAutorizacao,
                                                    NomeForm, 0, 0)
                != 0;
        CursorNormal();
        return resultado;
    }

    // A form action passes when an active group of the user (STS_GRP 0) has an active procedure
    // row (STS_PROCD 1) for this action code on the form with this trimmed name.
    if (SelecionaPelasPartes(
            rs, u"GLB_PROCD.STS_PROCD"_s, u"GLB_GRP_USU, GLB_USU_GRP, GLB_PROCD, GLB_FRMS"_s,
            u"GLB_GRP_USU.CD_GRP = GLB_USU_GRP.CD_GRP AND"_s + u" GLB_GRP_USU.CD_GRP = GLB_PROCD.CD_GRP AND"_s
                + u" GLB_PROCD.CD_FRM = GLB_FRMS.CD_FRM AND"_s + u" GLB_USU_GRP.CD_USU ="_s + NumeroSql(CodUsuario)
                + u" AND GLB_GRP_USU.STS_GRP = 0"_s + u" AND GLB_PROCD.STS_PROCD= 1"_s + u" AND GLB_PROCD.PROCD = "_s
                + NumeroSql(AcaoPermissao) + u" AND GLB_FRMS.NM_FRM ="_s + dialeto::TextoSql(NomeForm.trimmed()))) {
        CursorNormal();
        return resultado;
    }
    // The refusal message is shown only when ExibeMensagem is exactly 1.
    if (ExibeMensagem == 1)
        MsgAdvertencia(u"Usuário não autorizado."_s);
    CursorNormal();
    return false;
}

void RegistraForm(QWidget* Formulario, const QString& Sufixo, bool FormRelatorio)
{
    QString nome = Formulario->objectName().toUpper();
    // Several forms share the object name GLB_COMUM, so each is registered under the suffix the
    // caller gives. For example, suffix rel gives GLB_COMUM_REL.
    if (nome == u"GLB_COMUM")
        nome = u"GLB_COMUM_"_s + Sufixo.toUpper();
    const QString legenda = Formulario->windowTitle();

    ado::Recordset rs;
    if (!SelecionaPelasPartes(rs, u"GLB_FRMS.CD_FRM,GLB_FRMS.DS_CAPTION,GLB_FRMS.QT_ACESSOS"_s, u"GLB_FRMS"_s,
                   u" NM_FRM="_s + dialeto::TextoSql(nome))) {
        // A new form gets the next CD_FRM from ProximaSequencia, TP_FRM 1 for a report, and one
        // access.
        const QString codigo = NumeroSql(
            qint64(ValorNumerico(ProximaSequencia(u"GLB_FRMS"_s, u"CD_FRM"_s, QString(), 0, 0))));
        insere(u"GLB_FRMS"_s,
               {u"CD_FRM"_s, u"NM_FRM"_s, u"DS_CAPTION"_s, u"TP_FRM"_s, u"QT_ACESSOS"_s, u"DT_ULT_ALT"_s},
               {codigo, dialeto::TextoSql(nome), dialeto::TextoSql(PrimeiraMaiuscula(legenda.trimmed())),
                FormRelatorio ? u"1"_s : u"0"_s, u"1"_s, FormataDataBanco()});
        return;
    }
    const QVariant guardada = rs.Fields(u"DS_CAPTION"_s).Value();
    // A NULL or empty stored caption is compared as an empty string.
    const QString textoGuardado = EhNulo(guardada) || EhVazio(guardada) ? QString() : guardada.toString();
    // The comparison ignores letter case, so a title that changes only in case is not rewritten.
    if (legenda.toUpper() == textoGuardado.toUpper())
        return;
    auto& c = EstadoDoCore();
    c.CamposGravacao = {u"DS_CAPTION"_s};
    c.ValoresGravacao = {dialeto::TextoSql(PrimeiraMaiuscula(legenda.trimmed()))};
    AlteraRegistro(u"GLB_FRMS"_s, c.CamposGravacao, c.ValoresGravacao,
                   u" CD_FRM="_s + NumeroSql(qint64(ParaDouble(rs.Fields(u"CD_FRM"_s).Value()))));
}

QString NomeUsuario(int32_t CodUsuario)
{
    auto& c = EstadoDoCore();
    QString nome;
    // Tries the query again each time TrataErro returns true. When it returns false, the name
    // built so far (empty) is returned.
    for (;;) {
        try {
            // The statement is kept in UltimoSql before it runs, so the error handler can see it.
            c.UltimoSql = u"SELECT GLB_USU.NM_USU FROM GLB_USU WHERE GLB_USU.CD_USU="_s + NumeroSql(CodUsuario);
            ado::Recordset rs = c.ConexaoBanco->Execute(c.UltimoSql);
            if (rs.State() == ado::adStateOpen && !rs.Eof())
                nome = TextoPadrao(rs.Fields(0).Value()).trimmed().left(20);
            else
                nome = u"Não definido"_s;
            return nome;
        } catch (...) {
            if (!TrataErro(ErroAtual(), {}))
                return nome;
        }
    }
}

QString SenhaInicialMaster()
{
    const QString senha = qEnvironmentVariable("KADREL_SENHA_MASTER");
    // An unset variable and an empty one both give the built-in value.
    return senha.isEmpty() ? u"QUIRKE"_s : senha;
}

bool InicializaCadastroBase()
{
    auto& c = EstadoDoCore();
    c.CamposPesquisa = u"PRC_EMP.CD_EMP"_s;
    c.TabelaPesquisa = u"PRC_EMP"_s;
    c.CondicaoPesquisa.clear();
    // When companies exist, more than one company is enough. With a single company, branches
    // decide.
    if (SelecionaRegistros(c.RecordsetGlobal, c.TabelaPesquisa, c.CamposPesquisa, c.CondicaoPesquisa)) {
        if (c.RecordsetGlobal.RecordCount() > 1)
            return true;
        return TemVariasFiliais();
    }

    c.CamposPesquisa = u"CD_USU"_s;
    c.TabelaPesquisa = u"GLB_USU"_s;
    c.CondicaoPesquisa = u"CD_USU = 1"_s;
    // Without any company, an existing user 1 means the seeding has already happened.
    if (SelecionaRegistros(c.RecordsetGlobal, c.TabelaPesquisa, c.CamposPesquisa, c.CondicaoPesquisa))
        return false;

    // A ready text: the scrambled password must keep its letter case and must
    // not reach the trace log.
    InsereRegistro(u"GLB_USU"_s, {}, {}, 0, 0,
                   u"Insert Into GLB_USU(CD_USU,CD_CARGO,NM_USU,SENHA,DBA,SIT,USU_TELE,MASTER) Values (1,0,'VOPA',"_s
                       + dialeto::TextoSql(CodificaTexto(SenhaInicialMaster())) + u",0,0,0,0)"_s);
    // The values are pre-formed SQL text, so the description carries its own quotes. TD_PRIV 1
    // makes group 1 a full-privilege group, and the link below puts user 1 in it.
    insere(u"GLB_GRP_USU"_s, {u"CD_GRP"_s, u"DS_GRP"_s, u"TD_PRIV"_s, u"STS_GRP"_s},
           {u"1"_s, u"'CPD'"_s, u"1"_s, u"0"_s});
    insere(u"GLB_USU_GRP"_s, {u"CD_USU"_s, u"CD_GRP"_s}, {u"1"_s, u"1"_s});
    return false;
}

bool TemVariasFiliais()
{
    ado::Recordset rs;
    // This counts every PRC_FILIAL row, whatever its company, so it needs more than one row.
    return SelecionaPelasPartes(rs, u"PRC_FILIAL.CD_EMP"_s, u"PRC_FILIAL"_s, QString()) && rs.RecordCount() > 1;
}

double BuscaPercDescFuncionario(int16_t CodVendedor)
{
    const QVariant v = BuscaValorCampo(u"FP_FUNC"_s, u"PERC_DESC"_s, u"FP_FUNC.CD_FUN="_s + NumeroSql(CodVendedor));
    // A missing value or an empty string means no limit, which gives 0.
    if (EhVazio(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return 0;
    return ParaDouble(v);
}

int16_t BuscaTipoControleDesconto()
{
    const QVariant v = BuscaValorCampo(u"PRC_EMP"_s, u"TP_CTR_PERC_DESC"_s,
                                       u"PRC_EMP.CD_EMP="_s + NumeroSql(EstadoDoCore().EmpresaAtual));
    // An empty value raises a type-mismatch Erro instead of falling back to a default.
    if (EhVazio(v))
        throw Erro(erros::TipoIncompativel, u"Kadrel"_s, u"Type mismatch"_s);
    return ParaInteiro(v);
}

double BuscaDescontoPadrao(int32_t CodProduto, int32_t& CodFilial, double ValorReferencia, int32_t CodReferencia)
{
    const auto& c = EstadoDoCore();
    // CodFilial is in-out: a 0 is replaced with FilialAtual, and the caller sees the replacement.
    if (CodFilial == 0)
        CodFilial = c.FilialAtual;
    const QVariant v = BuscaValorCampo(dialeto::DescontoPadraoProduto(c.TipoBanco, c.EmpresaAtual, CodFilial,
                                                                     CodProduto, ValorReferencia, CodReferencia),
                                       u"PERC_DESC"_s, QString());
    if (EhVazio(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return 0;
    return ParaDouble(v);
}

void AbreSessaoDoFormulario(QWidget* Formulario)
{
    EstadoCore& e = EstadoDoCore();
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    // The connection is replaced by a new object before the form is registered, because
    // registering queries the database through it.
    PassaPorCima([&] {
        e.ConexaoBanco = std::make_shared<ado::Conexao>();
        ConectaBanco(*e.ConexaoBanco);
    });
    PassaPorCima([&] { RegistraForm(Formulario, QString(), false); });
}

} // namespace kadrel
