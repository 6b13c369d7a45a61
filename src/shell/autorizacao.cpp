/*
 * Implements the supervisor authorization dialogs and the check behind them. SupervisorAutoriza
 * accepts a supervisor whose encoded password matches and who belongs either to an active
 * privileged group or to a group authorized for the procedure. DialogoAutorizacao builds the form
 * and runs that check on Autorizar. Each subclass supplies the text, the procedure code and the
 * shell-state field that holds its answer: -1 when authorized, 0 when not. MostraModal shows the
 * dialog through DialogosAtuais().Modal and copies the result back into that field.
 */
#include "shell/autorizacao.h"

#include "core/conexao.h"
#include "core/dados.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/valor.h"
#include "shell/estado.h"
#include "shell/execucao_form.h"
#include "shell/usuario.h"
#include "core/trata_erro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kadrel {

bool SupervisorAutoriza(int32_t CodSupervisor, const QString& Senha, int32_t CodProcedimento)
{
    // The password is compared here, never put into a statement.
    const QVariant guardada = BuscaValorCampo(u"GLB_USU"_s, u"SENHA"_s, u"CD_USU = "_s + QString::number(CodSupervisor));
    // The typed password is encoded with CodificaTexto before comparing, so it is checked against
    // the stored column as it is stored. A supervisor not found reads Empty and is refused.
    if (EhVazio(guardada) || guardada.toString() != CodificaTexto(Senha))
        return false;
    ado::Recordset rs;
    const QString usuario = QString::number(CodSupervisor);
    // First test: any group of the user with TD_PRIV = 1 and STS_GRP = 0 authorizes, whatever the
    // procedure.
    if (SelecionaRegistros(rs, u"GLB_GRP_USU,GLB_USU_GRP"_s, u"GLB_GRP_USU.CD_GRP"_s,
                           u"GLB_GRP_USU.CD_GRP = GLB_USU_GRP.CD_GRP AND GLB_GRP_USU.TD_PRIV = 1"_s
                               u" AND GLB_GRP_USU.STS_GRP = 0 AND GLB_USU_GRP.CD_USU = "_s + usuario))
        return true;
    // Otherwise the user needs a group with an entry for this procedure in GLB_GRP_USU_AUTR with
    // TP_PROCD = 1.
    return SelecionaRegistros(rs, u"GLB_USU_GRP,GLB_GRP_USU_AUTR"_s, u"GLB_USU_GRP.CD_GRP"_s,
                              u"GLB_USU_GRP.CD_GRP = GLB_GRP_USU_AUTR.CD_GRP AND GLB_USU_GRP.CD_USU = "_s + usuario
                                  + u" AND GLB_GRP_USU_AUTR.CD_PROCD = "_s + QString::number(CodProcedimento)
                                  + u" AND GLB_GRP_USU_AUTR.TP_PROCD = 1"_s);
}

DialogoAutorizacao::DialogoAutorizacao(const QString& nome, QWidget* pai)
    : QDialog(pai)
{
    setObjectName(nome);
    setWindowTitle(u"Autorização do supervisor"_s);
    setModal(true);
    auto* grade = new QGridLayout(this);
    lblTexto_ = new QLabel(this);
    lblTexto_->setObjectName(u"LBL_PROCEDIMENTO"_s);
    lblTexto_->setWordWrap(true);
    txtUsuario_ = new QLineEdit(this);
    txtUsuario_->setObjectName(u"TXT_CD_USU"_s);
    // At most nine digits, so any typed code fits an int32_t.
    txtUsuario_->setMaxLength(9);
    txtSenha_ = new QLineEdit(this);
    txtSenha_->setObjectName(u"TXT_SENHA"_s);
    txtSenha_->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(u"&Autorizar"_s, this);
    ok->setObjectName(u"CMD_AUTORIZAR"_s);
    ok->setDefault(true);
    auto* cancela = new QPushButton(u"&Cancelar"_s, this);
    cancela->setObjectName(u"CMD_CANCELAR"_s);
    grade->addWidget(lblTexto_, 0, 0, 1, 2);
    grade->addWidget(new QLabel(u"Supervisor:"_s, this), 1, 0);
    grade->addWidget(txtUsuario_, 1, 1);
    grade->addWidget(new QLabel(u"Senha:"_s, this), 2, 0);
    grade->addWidget(txtSenha_, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    grade->addLayout(botoes, 3, 0, 1, 2);
    Conecta(ok, &QPushButton::clicked, this, [this] { Autoriza(); });
    Conecta(cancela, &QPushButton::clicked, this, [this] { Cancela(); });
}

void DialogoAutorizacao::defineTexto(const QString& texto)
{
    lblTexto_->setText(texto);
    // The answer is reset to 0 when the text is set, so a dialog closed any way but through
    // Autorizar reads as refused.
    resposta() = 0;
}

void DialogoAutorizacao::Autoriza()
{
    const TrabalhoDoForm trabalho(this);
    // Shown inside the command that asked for it, the dialog waits for the
    // supervisor: the connection is tried again here, which a nested command
    // does not do. Refused, the user has been told once.
    if (!ReabreConexaoSeCaiu())
        return;
    bool ok = false;
    // A code that is not a whole number skips the database check and is refused like a wrong
    // password.
    const int32_t codigo = txtUsuario_->text().trimmed().toInt(&ok);
    if (ok && SupervisorAutoriza(codigo, txtSenha_->text(), procedimento())) {
        resposta() = -1;
        accept();
        return;
    }
    // On each refusal the password is cleared and the dialog stays open for another try.
    txtSenha_->clear();
    MsgAdvertencia(u"Supervisor ou senha inválidos, ou sem autorização para este procedimento."_s);
}

void DialogoAutorizacao::Cancela()
{
    resposta() = 0;
    reject();
}

int16_t DialogoAutorizacao::MostraModal()
{
    // The lambda blocks in exec and returns the answer. Whatever value Modal yields is written
    // back into the shell-state field and returned, so the two always agree.
    const QVariant r = DialogosAtuais().Modal(objectName(), [this] { exec(); return QVariant(resposta()); },
                                              QVariant(0));
    resposta() = int16_t(r.toInt());
    return resposta();
}

GLB_AUTORIZA_PROCD::GLB_AUTORIZA_PROCD(QWidget* pai)
    : DialogoAutorizacao(u"GLB_AUTORIZA_PROCD"_s, pai)
{
}

void GLB_AUTORIZA_PROCD::IniciaVariaveis(int32_t CodProcedimento, const QString& DescricaoProcedimento,
                                         int16_t, const QString& NomeForm, int16_t, double, int32_t)
{
    codProcedimento_ = CodProcedimento;
    defineTexto(u"Procedimento "_s + QString::number(CodProcedimento) + u" - "_s + DescricaoProcedimento.trimmed()
                + u"\n"_s + NomeForm.trimmed());
}

// The answer lives in the shell state, so it can still be read there after the dialog is gone.
int16_t& GLB_AUTORIZA_PROCD::resposta() const { return estadoShell().AutorizacaoProcedimento; }

GLB_AUTORIZA_DESC::GLB_AUTORIZA_DESC(QWidget* pai)
    : DialogoAutorizacao(u"GLB_AUTORIZA_DESC"_s, pai)
{
}

void GLB_AUTORIZA_DESC::InicializaVariaveis(int16_t, int16_t)
{
    defineTexto(u"Desconto acima do permitido."_s);
}

// The discount dialog always checks the fixed ProcedimentoDesconto procedure.
int32_t GLB_AUTORIZA_DESC::procedimento() const { return ProcedimentoDesconto; }

int16_t& GLB_AUTORIZA_DESC::resposta() const { return estadoShell().AutorizacaoDesconto; }

} // namespace kadrel
