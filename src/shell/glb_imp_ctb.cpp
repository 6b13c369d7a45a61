#include "shell/glb_imp_ctb.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/widgets/teclas.h"
#include "shell/controles.h"
#include "shell/mdi_menu.h"
#include "shell/usuario.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kadrel {

namespace {

QPushButton* botao(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setMinimumHeight(36);
    return b;
}

} // namespace

GLB_IMP_CTB::GLB_IMP_CTB(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("GLB_IMP_CTB"));
    setWindowTitle(QStringLiteral("Configuração\\Exportação contábil e Fiscal "));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    auto* quadro = new QGroupBox(this);
    quadro->setObjectName(QStringLiteral("Frame1"));
    CmdConf_ = botao("CmdConf", QStringLiteral("Configuração"), quadro);
    CMD_FISCAL_ = botao("CMD_FISCAL", QStringLiteral("Movimento fiscal"), quadro);
    CMD_BANC_ = botao("CMD_BANC", QStringLiteral("Movimento contábil"), quadro);
    auto* lq = new QVBoxLayout(quadro);
    lq->addWidget(CmdConf_);
    lq->addWidget(CMD_FISCAL_);
    lq->addWidget(CMD_BANC_);
    LBL_VERSAO_ = new QLabel(this);
    LBL_VERSAO_->setObjectName(QStringLiteral("LBL_VERSAO"));
    LBL_VERSAO_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LBL_VERSAO_->setToolTip(QStringLiteral("Versão do consolidador de dados"));
    QFont f = LBL_VERSAO_->font();
    f.setBold(true);
    LBL_VERSAO_->setFont(f);
    auto* l = new QVBoxLayout(this);
    l->addWidget(quadro);
    l->addWidget(LBL_VERSAO_);
    setFixedSize(320, 200);

    connect(CmdConf_, &QPushButton::clicked, this, [this] { mostraModal(CmdConf_, QStringLiteral("CTB_CONF")); });
    connect(CMD_FISCAL_, &QPushButton::clicked, this,
            [this] { mostraModal(CMD_FISCAL_, QStringLiteral("GLB_GERA_ARQ")); });
    connect(CMD_BANC_, &QPushButton::clicked, this,
            [this] { mostraModal(CMD_BANC_, QStringLiteral("CTB_EXP_LANCTO_CONT")); });
    // Letters to upper case, Enter to the next control.
    teclas_ = new PreVisaoTeclas(this, [](int& codigo, QWidget*) { TrataTecla(codigo, 0); });
}

void GLB_IMP_CTB::Carrega()
{
    PassaPorCima([&] {
        if (QScreen* tela = QGuiApplication::primaryScreen())
            move(tela->availableGeometry().topLeft());
    });
    const VersaoNumeros v = EstadoDoCore().Versao;
    LBL_VERSAO_->setText(QStringLiteral("Versão %1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao));
    EstadoCore& e = EstadoDoCore();
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    PassaPorCima([&] { ConectaBanco(*e.ConexaoBanco); });
    PassaPorCima([&] { RegistraForm(this, QString(), false); });
    CMD_FISCAL_->setEnabled(true);
}

void GLB_IMP_CTB::mostraModal(QPushButton* botao, const QString& nomeForm)
{
    const QList<QPushButton*> outros = {CmdConf_, CMD_FISCAL_, CMD_BANC_};
    for (QPushButton* b : outros)
        if (b != botao)
            b->setEnabled(false);
    // The working forms are child windows of the main window; here each is
    // wrapped in a modal window of its own.
    if (QWidget* form = MDI_MENU::criaFormulario(nomeForm)) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        QDialog janela(this);
        janela.setWindowTitle(form->windowTitle());
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(form);
        connect(form, &QObject::destroyed, &janela, &QDialog::accept);
        janela.exec();
    }
    for (QPushButton* b : outros)
        if (b != botao)
            b->setEnabled(true);
}

void GLB_IMP_CTB::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    EncerraPrograma(0);
}

} // namespace kadrel
