/*
 * A small window with three bold buttons, each opening a working form created by name through
 * MDI_MENU::criaFormulario. The form is shown as its own application-modal window while the other
 * buttons are disabled. Carrega places the window, shows the version, opens the form's own
 * database session and only then enables the fiscal button. Closing the window ends the program.
 */
#include "shell/glb_imp_ctb.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/dialogos.h"
#include "platform/widgets/teclas.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/mdi_menu.h"
#include "core/fim_programa.h"
#include "shell/usuario.h"
#include "core/trata_erro.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
QPushButton* botaoNegrito(const QString& nome, const QString& legenda, QWidget* pai)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setMinimumHeight(36);
    return b;
}
} // namespace

GLB_IMP_CTB::GLB_IMP_CTB(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"GLB_IMP_CTB"_s);
    setWindowTitle(u"Configuração\\Exportação contábil e Fiscal "_s);
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));

    auto* moldura = new QGroupBox(this);
    moldura->setObjectName(u"Frame1"_s);
    CmdConf = botaoNegrito(u"CmdConf"_s, u"Configuração"_s, moldura);
    CMD_FISCAL = botaoNegrito(u"CMD_FISCAL"_s, u"Movimento fiscal"_s, moldura);
    CMD_BANC = botaoNegrito(u"CMD_BANC"_s, u"Movimento contábil"_s, moldura);
    // Disabled until the Load has run.
    CMD_FISCAL->setEnabled(false);
    auto* botoes = new QVBoxLayout(moldura);
    botoes->addWidget(CmdConf);
    botoes->addWidget(CMD_FISCAL);
    botoes->addWidget(CMD_BANC);

    LBL_VERSAO = new QLabel(this);
    LBL_VERSAO->setObjectName(u"LBL_VERSAO"_s);
    LBL_VERSAO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LBL_VERSAO->setToolTip(u"Versão do consolidador de dados"_s);
    QFont f = LBL_VERSAO->font();
    f.setBold(true);
    LBL_VERSAO->setFont(f);

    auto* v = new QVBoxLayout(this);
    v->addWidget(moldura);
    v->addWidget(LBL_VERSAO);
    v->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(300);

    // Each lambda passes its own button so abreFormulario disables only the other two.
    Conecta(CmdConf, &QPushButton::clicked, this, [this] { abreFormulario(CmdConf, u"CTB_CONF"_s); });
    Conecta(CMD_FISCAL, &QPushButton::clicked, this, [this] { abreFormulario(CMD_FISCAL, u"GLB_GERA_ARQ"_s); });
    Conecta(CMD_BANC, &QPushButton::clicked, this, [this] { abreFormulario(CMD_BANC, u"CTB_EXP_LANCTO_CONT"_s); });

    // Every key previewed in the window goes to TrataTecla with 0 as its second argument.
    teclas_ = new PreVisaoTeclas(this, [](int& codigo, QWidget*) { TrataTecla(codigo, 0); });
}

void GLB_IMP_CTB::Carrega()
{
    EstadoCore& e = EstadoDoCore();
    PassaPorCima([&] { move(0, 0); });
    PassaPorCima([&] {
        LBL_VERSAO->setText(u"Versão "_s + QString::number(e.Versao.maior) + u'.' + QString::number(e.Versao.menor)
                            + u'.' + QString::number(e.Versao.revisao));
    });
    // A connection of its own takes the place of the shared one; every later access uses it.
    AbreSessaoDoFormulario(this);
    // Enabled only after the session is open, so the fiscal form cannot start on the shared
    // connection.
    CMD_FISCAL->setEnabled(true);
}

void GLB_IMP_CTB::abreFormulario(QPushButton* botao, const QString& nomeForm)
{
    const QList<QPushButton*> todos = {CmdConf, CMD_FISCAL, CMD_BANC};
    for (QPushButton* b : todos)
        if (b != botao)
            b->setEnabled(false);
    // The forms are child windows of the main window elsewhere: here each is
    // a window of its own, held modal until it closes.
    QPointer<QWidget> form;
    {
        // The form's load is a command (the connection tried first); the
        // form's own handlers, once it shows, are commands of their own.
        const TrabalhoDoForm trabalho(this);
        // The block's scope ends the command as soon as the form is created, so the time the form
        // is shown is not under this command.
        form = MDI_MENU::criaFormulario(nomeForm);
    }
    // A null form (nothing created for the name) skips the modal step, and the buttons are simply
    // enabled again.
    if (form) {
        // Deleting on close makes a close destroy the form, and the destroyed signal is what ends
        // the local loop below.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        DialogosAtuais().Modal(
            nomeForm,
            [form] {
                QEventLoop laco;
                QObject::connect(form, &QObject::destroyed, &laco, &QEventLoop::quit);
                form->show();
                laco.exec();
                return QVariant();
            },
            QVariant());
        // If the form was already destroyed, the QPointer is null and deleting it does nothing.
        // Otherwise the form is deleted here, for the case where Modal returned without running
        // the loop.
        delete form.data();
    }
    for (QPushButton* b : todos)
        b->setEnabled(true);
}

void GLB_IMP_CTB::closeEvent(QCloseEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        // The close is accepted before the program is ended with code 0.
        evento->accept();
        EncerraPrograma(0);
    });
}

} // namespace kadrel
