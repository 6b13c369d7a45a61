/*
 * Two forms for internal e-mail. GLB_EMAIL shows one stored message in boxed labels; ticking
 * CHK_EMAIL runs ClicaMarca, which checks the user's right, reads the message's keys from two
 * hidden labels and sets STS_MSG to 1 in a transaction. GLB_EMAIL_ENVIAR wires the EnvioEmail
 * component's signals to its labels and list in the constructor. EnviarEmail stores the send
 * parameters, restarts the three-second timer and runs the dialog modally. The timer's first tick
 * performs a single synchronous Send and closes the dialog. The enviando_ flag is shared with
 * closeEvent so that a close arriving while Send runs is refused.
 */
#include "suite_components/glb_email.h"

#include "suite_components/posicoes.h"

#include "core/configuracao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "core/versao_gerada.h"
#include "platform/dialogos.h"
#include "platform/envio_email.h"
#include "platform/texto.h"
#include "platform/widgets/centraliza_form.h"
#include "shell/controles.h"
#include "shell/usuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace posicoes;

namespace {

// Builds a read-only value box: a framed label with a white background and a tooltip.
QLabel* Caixa(QWidget* pai, const char* nome, const QRect& lugar, const QString& dica)
{
    // The white fill shows only because autoFillBackground is set, which makes the palette's
    // Window colour paint the label.
    auto* l = Cria<QLabel>(pai, nome, lugar);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setToolTip(dica);
    return l;
}

// A label's text as a whole number for SQL; nothing when it is not one.
bool Inteiro(const QLabel* rotulo, qint64& valor)
{
    // The text is trimmed before parsing, so " 35 " gives 35 and true, while "35a" or an empty
    // text gives false.
    bool ok = false;
    valor = rotulo->text().trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// ---- Message viewer ---------------------------------------------------------

GLB_EMAIL::GLB_EMAIL(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    Forma(this, u"GLB_EMAIL"_s, u"Email"_s, 5340, 4230);
    CHK_EMAIL = Cria<QCheckBox>(this, "CHK_EMAIL", Tw(3330, 15, 1935, 195 + 60));
    CHK_EMAIL->setText(u"Marcar como recebido"_s);
    // Right-aligned on the form: the caption is wider here than in the design.
    CHK_EMAIL->resize(CHK_EMAIL->sizeHint());
    // Keeps a 4-pixel margin from the form's right edge at the checkbox's current y.
    CHK_EMAIL->move(width() - CHK_EMAIL->width() - 4, CHK_EMAIL->y());
    Label3 = Rotulo(this, "Label3", u"De:"_s, 645, 315);
    LBL_DE = Caixa(this, "LBL_DE", Tw(1575, 240, 3705, 285), u"Email de origem"_s);
    // Above the sender's box, not over it.
    CHK_EMAIL->resize(CHK_EMAIL->width(), std::min(CHK_EMAIL->height(), LBL_DE->y() - CHK_EMAIL->y()));
    Label2 = Rotulo(this, "Label2", u"Para:"_s, 645, 735);
    LBL_PARA = Caixa(this, "LBL_PARA", Tw(1560, 600, 3705, 285), u"E-mial de destino"_s);
    Label4 = Rotulo(this, "Label4", u"Assunto:"_s, 615, 1095);
    LBL_ASSUNTO = Caixa(this, "LBL_ASSUNTO", Tw(1560, 1005, 3705, 285), u"Assunto do e-mail"_s);
    Frame1 = Cria<QGroupBox>(this, "Frame1", Tw(30, 1335, 5250, 2805));
    Frame1->setTitle(u"Mensagem:"_s);
    txtMsg = Cria<QPlainTextEdit>(Frame1, "txtMsg", Tw(120, 240, 5025, 2475));
    txtMsg->setReadOnly(true);
    txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMsg->setPlainText(u"Digite aqui a sua mensagem.\n"_s);
    txtMsg->setToolTip(u"Mensagem do e-mail"_s);
    // Both hidden labels hold the message's keys, which ClicaMarca reads. They are not data the
    // user sees.
    LBL_FILIAL_ORIG = Rotulo(this, "LBL_FILIAL_ORIG", QString(), 1950, 30);
    LBL_FILIAL_ORIG->hide();
    LBL_NR_CTR = Rotulo(this, "LBL_NR_CTR", QString(), 810, 0);
    LBL_NR_CTR->hide();
    Image4 = Cria<QLabel>(this, "Image4", Tw(0, 0, 240, 240));
    Image4->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    // Any state change, ticking or unticking, reaches ClicaMarca; callers that change the box in
    // code block its signals first.
    Conecta(CHK_EMAIL, &QCheckBox::stateChanged, this, [this] { PassaPorCima([this] { ClicaMarca(); }); });
}

void GLB_EMAIL::Carrega()
{
    move(9795 / 15, 15 / 15);
    Limpar();
}

void GLB_EMAIL::Limpar()
{
    // Resets the viewer between messages; Carrega calls it after moving the form.
    LBL_ASSUNTO->clear();
    LBL_DE->clear();
    LBL_PARA->clear();
    txtMsg->clear();
    // Blocks the signal so that unticking here does not run ClicaMarca, which would check the
    // right and could warn and close the form.
    const QSignalBlocker bloqueio(CHK_EMAIL);
    CHK_EMAIL->setChecked(false);
    // Both keys go back to "0" so they still parse as numbers in ClicaMarca.
    LBL_NR_CTR->setText(u"0"_s);
    LBL_FILIAL_ORIG->setText(u"0"_s);
}

void GLB_EMAIL::ClicaMarca()
{
    // A command: the connection is tried before the right is read. Not a
    // TrabalhoDoForm, whose guard would put off the viewer's own close.
    const ComandoEmCurso comando(this);
    EstadoCore& e = EstadoDoCore();
    // The right is checked before the box's state, so even unticking can close the viewer for a
    // user without the right.
    if (!VerificaPermissao(e.UsuarioAtual, acoes::Abrir, u"GLB_EMAIL"_s)) {
        MsgAdvertencia(u"Usuário não autorizado!"_s);
        close();
        return;
    }
    if (!CHK_EMAIL->isChecked())
        return;
    // The labels go into SQL as numbers, never as they are written.
    qint64 filial = 0, controle = 0;
    // If either key is not a whole number, nothing is written and the box is unticked again
    // without re-entering this method.
    if (!Inteiro(LBL_FILIAL_ORIG, filial) || !Inteiro(LBL_NR_CTR, controle)) {
        MsgInconsistencia(u"Mensagem sem filial de origem ou número de controle válido."_s);
        const QSignalBlocker bloqueio(CHK_EMAIL);
        CHK_EMAIL->setChecked(false);
        return;
    }
    // gravou stays false unless AlteraRegistro reports success inside the guarded block.
    bool gravou = false;
    // transacao records whether BeginTrans was reached, so a rollback is only issued for a
    // transaction that was actually opened.
    bool transacao = false;
    // A failed write is told as a transaction not done.
    PassaPorCima([&] {
        ReabreConexaoSeCaiu();
        e.ConexaoBanco->BeginTrans();
        transacao = true;
        e.CamposGravacao = {u"STS_MSG"_s};
        e.ValoresGravacao = {u"1"_s};
        // Example: company 1, branch 2, control 35 give "CD_EMP =1 AND CD_FILIAL =2 AND CD_CTR
        // =35".
        const QString condicao = u"CD_EMP ="_s + QString::number(e.EmpresaAtual) + u" AND CD_FILIAL ="_s
                                 + QString::number(filial) + u" AND CD_CTR ="_s + QString::number(controle);
        gravou = AlteraRegistro(u"GLB_EMAIL"_s, e.CamposGravacao, e.ValoresGravacao, condicao, nullptr, 0, 0);
    });
    if (gravou) {
        e.ConexaoBanco->CommitTrans();
        // The viewer closes only after a successful commit; on failure it stays open with the box
        // still ticked.
        close();
    } else {
        if (transacao)
            PassaPorCima([&] { e.ConexaoBanco->RollbackTrans(); });
        // A connection refused in this command was told already: once is enough.
        if (!ConexaoRecusadaNoComando())
            MsgTransacaoNaoEfetuada();
    }
}

// ---- Sender -------------------------------------------------------------------

GLB_EMAIL_ENVIAR::GLB_EMAIL_ENVIAR(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Forma(this, u"GLB_EMAIL_ENVIAR"_s, u"Envio de email"_s, 6000, 2070);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // The dialog waits 3000 ms before sending, so the window is already on screen when the first
    // tick fires.
    Timer1->setInterval(3000);
    Conecta(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    QFont negrito = font();
    negrito.setBold(true);
    lblStatus = Rotulo(this, "lblStatus", u"Status"_s, 60, 120);
    lblStatus->setFont(negrito);
    lblStatus->adjustSize();
    lstStatus = Cria<QListWidget>(this, "lstStatus", Tw(720, 60, 5190, 1230));
    QPalette p = lstStatus->palette();
    // The list's base takes the window colour, so it blends into the form's background.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    lstStatus->setPalette(p);
    lblProgress = Cria<QLabel>(this, "lblProgress", Tw(0, 1560, 6000, 240));
    lblProgress->setText(u"Progress"_s);
    lblTime = Cria<QLabel>(this, "lblTime", Tw(0, 1800, 6000, 240));
    lblTime->setText(u"Time"_s);
    for (QLabel* l : {lblProgress, lblTime}) {
        l->setFont(negrito);
        l->setAlignment(Qt::AlignCenter);
    }

    // The Load.
    ComponenteEmail = new EnvioEmail(this);
    CentralizaForm(this);
    // Centres the dialog on the primary screen after CentralizaForm has run; nothing moves it if
    // no screen is reported.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move((tela->geometry().width() - width()) / 2, (tela->geometry().height() - height()) / 2);
    lblProgress->clear();
    lblTime->clear();
    ComponenteEmail->SMTPHostValidation = 3;
    ComponenteEmail->EmailAddressValidation = 1;
    ComponenteEmail->Delimiter = u";"_s;
    Conecta(ComponenteEmail, &EnvioEmail::Progresso, this, [this](int percentual) { EnvioProgresso(percentual); });
    Conecta(ComponenteEmail, &EnvioEmail::Falhou, this, [this](const QString& motivo) { EnvioFalhou(motivo); });
    Conecta(ComponenteEmail, &EnvioEmail::Concluido, this, [this] { EnvioConcluido(); });
    Conecta(ComponenteEmail, &EnvioEmail::Status, this, [this](const QString& linha) { EnvioStatus(linha); });
    // The timer is also started in EnviarEmail, which restarts the three-second wait from the
    // moment the dialog is shown.
    Timer1->start();
}

GLB_EMAIL_ENVIAR::~GLB_EMAIL_ENVIAR() = default;

void GLB_EMAIL_ENVIAR::EnviarEmail(const QString& ServidorEmailEnvio, const QString& UsuarioServidor,
                                   const QString& SenhaServidor, const QString& EmailEmitente,
                                   const QString& EmailDestino, const QString& TituloMensagem,
                                   const QString& TextoEmail, const QString& AnexoEnderecoArquivos)
{
    ServidorEmailEnvio_ = ServidorEmailEnvio;
    UsuarioServidor_ = UsuarioServidor;
    SenhaServidor_ = SenhaServidor;
    EmailEmitente_ = EmailEmitente;
    EmailDestino_ = EmailDestino;
    TituloMensagem_ = TituloMensagem;
    TextoEmail_ = TextoEmail;
    AnexoEnderecoArquivos_ = AnexoEnderecoArquivos;
    // All parameters are stored before the timer starts, because Timer1_Timer reads only these
    // members.
    Timer1->start();
    raise();
    // Blocks until the dialog closes; Timer1_Timer runs inside this modal loop and closes it.
    DialogosAtuais().Modal(objectName(), [this] { return QVariant(exec()); }, QVariant());
}

void GLB_EMAIL_ENVIAR::Timer1_Timer()
{
    // Stopping the timer first makes the tick send only once, even though Send lets events run.
    Timer1->stop();
    QString host = ServidorEmailEnvio_;
    // A blank server falls back to the stored parameter, which is read under a command so the
    // connection is tried first.
    if (host.trimmed().isEmpty()) {
        // The company's server is read as a command (the connection tried first).
        const ComandoEmCurso comando(this);
        host = BuscaParametro(u"GLB_EMAIL_ENVIAR"_s, u"SERVIDOR_SMTP_ZELT"_s);
    }
    lstStatus->clear();
    lblTime->clear();
    CursorAmpulheta();
    ComponenteEmail->SMTPHost = host;
    ComponenteEmail->from = EmailEmitente_;
    ComponenteEmail->Message = TextoEmail_;
    // An attachment is set only when the trimmed path is not blank.
    if (!AnexoEnderecoArquivos_.trimmed().isEmpty())
        ComponenteEmail->Attachment = AnexoEnderecoArquivos_.trimmed();
    // The login goes to the server (see EnvioEmail for when it may).
    ComponenteEmail->UserName = UsuarioServidor_;
    ComponenteEmail->Password = SenhaServidor_;
    const QTime inicio = QTime::currentTime();
    ComponenteEmail->Recipient = EmailDestino_;
    ComponenteEmail->Subject = TituloMensagem_;
    lblTime->setText(u"Enviando mensagem "_s + u"1"_s);
    // enviando_ is set for the duration of Send so that closeEvent ignores a close arriving while
    // EnvioStatus processes events.
    enviando_ = true;
    ComponenteEmail->Send();
    enviando_ = false;
    // FalhaEnvio is set by EnvioFalhou during Send, so a failed attempt leaves lblTime cleared
    // instead of showing a duration.
    if (!FalhaEnvio) {
        // Example: 2345 ms elapsed gives 2.345, shown with one decimal by the "#,##0.0" pattern.
        const double segundos = inicio.msecsTo(QTime::currentTime()) / 1000.0;
        lblTime->setText(u"1"_s + u" Menssagem sendo enviada: "_s + Formata(segundos, u"#,##0.0"_s) + u" segundos."_s);
    }
    CursorNormal();
    Timer1->stop();
    // The dialog closes whatever the outcome, which ends the modal exec started in EnviarEmail.
    close();
}

void GLB_EMAIL_ENVIAR::EnvioProgresso(int percentual)
{
    lblProgress->setText(QString::number(percentual) + u"% envio"_s);
}

void GLB_EMAIL_ENVIAR::EnvioFalhou(const QString& motivo)
{
    // Failure is shown in a plain OK box. The labels are then cleared so no stale progress
    // remains.
    CaixaMensagem caixa;
    caixa.titulo = QStringLiteral(KADREL_TITULO);   // a plain box carries the program's title
    caixa.texto = u"Falha no envio de email: "_s + u"\n"_s + motivo;
    caixa.botoes = Botoes::OK;
    DialogosAtuais().Mensagem(caixa);
    FalhaEnvio = true;
    lblProgress->clear();
    lblTime->clear();
}

void GLB_EMAIL_ENVIAR::EnvioConcluido()
{
    lblProgress->setText(u"Email enviado com sucesso."_s);
}

void GLB_EMAIL_ENVIAR::EnvioStatus(const QString& linha)
{
    lstStatus->addItem(linha);
    // Lets the list repaint while Send is still running; this is why closeEvent has to guard
    // against a close during the send.
    QCoreApplication::processEvents();
    lstStatus->scrollToBottom();
    // Leaves no line highlighted after each new line is appended.
    lstStatus->setCurrentRow(-1);
    lstStatus->clearSelection();
}

void GLB_EMAIL_ENVIAR::closeEvent(QCloseEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        // The attempt runs to its end first; the form closes itself after it.
        if (enviando_) {
            // The close is refused while Send runs; Timer1_Timer closes the form itself once the
            // attempt ends.
            evento->ignore();
            return;
        }
        // The timer is stopped so a pending tick cannot start a send after the dialog has closed.
        Timer1->stop();
        Timer1->setInterval(0);
        QDialog::closeEvent(evento);
    });
}

} // namespace kadrel
