#include "shell/mdi_menu.h"
#include "shell/barra_ferramentas.h"
#include "shell/execucao_form.h"
#include "core/execucao.h"
#include "core/trata_erro.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace kadrel {

namespace {

MDI_MENU* g_janela = nullptr;

// A child window at most as large as the area that shows it, and inside it
// (once the area is on the screen and has its size).
void cabeNaArea(QMdiSubWindow* janela, const QWidget* area)
{
    if (!area->isVisible())
        return;
    const QSize tamanho = janela->size().boundedTo(area->size());
    if (tamanho != janela->size())
        janela->resize(tamanho);
    janela->move(std::clamp(janela->x(), 0, area->width() - tamanho.width()),
                 std::clamp(janela->y(), 0, area->height() - tamanho.height()));
}

QMap<QString, MDI_MENU::FabricaFormulario>& fabricas()
{
    static QMap<QString, MDI_MENU::FabricaFormulario> mapa;
    return mapa;
}

// Menu entries of the working forms: object name, caption, form name.
struct ItemFormulario {
    const char* objeto;
    const char* legenda;
    const char* form;
};
const ItemFormulario ItensFormularios[] = {
    {"Mnu_Confg", "Configuração", "CTB_CONF"},
    {"MNU_CTB_MOV", "Movimentação Contábil", "CTB_EXP_LANCTO_CONT"},
    {"MNU_CTB_MOV_FISCAL", "Movimentação Fiscal", "GLB_GERA_ARQ"},
};


} // namespace

MDI_MENU::MDI_MENU(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDI_MENU"));
    setWindowTitle(QStringLiteral("Kadrel  - Módulo Exportação"));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(QBrush(QColor(0x3a, 0x5f, 0x8a)));
    setCentralWidget(mdi_);
    montaMenus();
    montaBarras();
    montaBarraStatus();
    g_janela = this;
}

void MDI_MENU::closeEvent(QCloseEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        mdi_->closeAllSubWindows();
        const QList<QMdiSubWindow*> abertas = mdi_->subWindowList();
        if (!abertas.isEmpty()) {
            evento->ignore();
            // A form under a run refused its close and stops that run as at its own
            // close: the program ends once the run is over and the form has gone.
            const bool emExecucao = std::ranges::any_of(abertas, [](QMdiSubWindow* sub) {
                return sub->widget() && FechamentoPedido(sub->widget());
            });
            if (emExecucao)
                QTimer::singleShot(50, this, &QWidget::close);
            return;
        }
        QMainWindow::closeEvent(evento);
    });
}

MDI_MENU::~MDI_MENU()
{
    if (g_janela == this)
        g_janela = nullptr;
    // The child windows change state as they are destroyed below, when this
    // window is no longer one: they must not call back into it.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        sub->disconnect(this);
}

MDI_MENU* MDI_MENU::instancia() { return g_janela; }

void MDI_MENU::registraFormulario(const QString& nomeForm, FabricaFormulario fabrica)
{
    fabricas().insert(nomeForm, std::move(fabrica));
    if (g_janela)
        g_janela->atualizaMenusFormularios();
}

void MDI_MENU::limpaRegistroFormularios()
{
    fabricas().clear();
    if (g_janela)
        g_janela->atualizaMenusFormularios();
}

QWidget* MDI_MENU::criaFormulario(const QString& nomeForm)
{
    auto fabrica = fabricas().value(nomeForm);
    return fabrica ? fabrica() : nullptr;
}

void MDI_MENU::montaMenus()
{
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("MNU_Arquivo"));
    QAction* sep = arquivo->addSeparator();
    sep->setObjectName(QStringLiteral("MNU_Arq1_0"));
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r") + QString(24, QLatin1Char(' ')) +
                                       QStringLiteral("Alt + F4"));
    sair->setObjectName(QStringLiteral("MNU_Arq1_1"));
    PermiteDuranteTrabalho(sair);
    // As closing the main window: a run under way stops as at its form's close,
    // then the program ends (leaving the main loop alone would wait for the run).
    Conecta(sair, &QAction::triggered, this, [this] { close(); });

    QMenu* exportacao = menuBar()->addMenu(QStringLiteral("&Exportação Contábil"));
    exportacao->setObjectName(QStringLiteral("MNU_EXP_CTB"));
    bool primeiro = true;
    for (const ItemFormulario& item : ItensFormularios) {
        if (!primeiro)
            exportacao->addSeparator();
        primeiro = false;
        QAction* acao = exportacao->addAction(QString::fromUtf8(item.legenda));
        acao->setObjectName(QString::fromUtf8(item.objeto));
        const QString form = QString::fromUtf8(item.form);
        Conecta(acao, &QAction::triggered, this, [this, form] {
            // Making a form reads its lists: as a command, the connection is
            // tried first; a server that does not answer is told once and the
            // form is not made.
            const ComandoEmCurso comando(this);
            if (!janelasAbertas_.value(form) && ConexaoRecusadaNoComando())
                return;
            mostraFormulario(form);
        });
        acoesFormularios_.insert(form, acao);
    }
    atualizaMenusFormularios();

    // Hidden shortcut menu; no action is bound to its items.
    menuAtalhos_ = new QMenu(QStringLiteral("A&talhos"), this);
    menuAtalhos_->setObjectName(QStringLiteral("MNU_ATALHOS"));
    struct Atalho {
        const char* legenda;
        QKeySequence tecla;
    };
    const Atalho atalhos[] = {{"Inc&luir", QKeySequence(Qt::Key_F2)},
                              {"Li&mpar", QKeySequence(Qt::Key_F3)},
                              {"E&xcluir", QKeySequence(Qt::Key_F5)},
                              {"Pesq&uisar", QKeySequence(Qt::Key_F6)},
                              {"I&mprimir", QKeySequence(Qt::CTRL | Qt::Key_P)},
                              {"-", QKeySequence()},
                              {"Fechar Tela", QKeySequence(Qt::Key_F7)}};
    int i = 0;
    for (const Atalho& a : atalhos) {
        QAction* acao = QString::fromUtf8(a.legenda) == QLatin1String("-")
                            ? menuAtalhos_->addSeparator()
                            : menuAtalhos_->addAction(QString::fromUtf8(a.legenda));
        acao->setShortcut(a.tecla);
        acao->setObjectName(QStringLiteral("MNU_ATALHOS_%1").arg(i++));
        atalhos_.append(acao);
    }
    QAction* menuAtalhosAcao = menuBar()->addMenu(menuAtalhos_);
    menuAtalhosAcao->setVisible(false);
}

void MDI_MENU::atualizaMenusFormularios()
{
    for (auto it = acoesFormularios_.begin(); it != acoesFormularios_.end(); ++it)
        it.value()->setEnabled(fabricas().contains(it.key()));
}

void MDI_MENU::montaBarras()
{
    // imlMenu: 24 pictures of our own, in the order the toolbar indexes them (1-based).
    const QStyle::StandardPixmap figuras[24] = {
        QStyle::SP_DesktopIcon,          QStyle::SP_FileDialogDetailedView, // mnustart, (none)
        QStyle::SP_FileDialogNewFolder,  QStyle::SP_DialogDiscardButton,    // mnucopy, mnucut
        QStyle::SP_FileIcon,             QStyle::SP_DialogOpenButton,       // mnunew, mnuopen
        QStyle::SP_FileLinkIcon,         QStyle::SP_ArrowForward,           // mnupaste, mnuredo
        QStyle::SP_DialogSaveButton,     QStyle::SP_DriveFDIcon,            // mnusave, mnusaveas
        QStyle::SP_ArrowBack,            QStyle::SP_FileDialogListView,     // mnuundo, projectman
        QStyle::SP_DialogCloseButton,    QStyle::SP_FileDialogContentsView, // mnuexit, istlink
        QStyle::SP_DirIcon,              QStyle::SP_FileDialogStart,        // istimage, tblnew
        QStyle::SP_DirLinkIcon,          QStyle::SP_FileDialogInfoView,     // isttarget, cuspref
        QStyle::SP_TitleBarMenuButton,   QStyle::SP_MediaPlay,              // toolbox, istvideo
        QStyle::SP_DialogResetButton,    QStyle::SP_DialogApplyButton,      // extcut, extcopy
        QStyle::SP_DialogYesButton,      QStyle::SP_TrashIcon,              // extpaste, extdelete
    };
    // From a pixmap, so that a disabled button draws its picture greyed.
    for (auto f : figuras)
        imlMenu_.append(QIcon(style()->standardIcon(f).pixmap(16, 16)));

    toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setMovable(false);
    struct Botao {
        int figura;
        const char* dica;
    };
    const Botao botoes[9] = {{3, "Incluir Registros"}, {0, nullptr}, {5, "Limpar Formulário"},
                             {0, nullptr},             {24, "Excluir"}, {0, nullptr},
                             {2, "Pesquisar"},         {0, nullptr},    {13, "Fecha Tela"}};
    for (int pos = 1; pos <= 9; ++pos) {
        const Botao& b = botoes[pos - 1];
        QAction* acao = nullptr;
        if (!b.dica) {
            acao = toolbar1_->addSeparator();
        } else {
            acao = toolbar1_->addAction(imlMenu_.at(b.figura - 1), QString());
            acao->setToolTip(QString::fromUtf8(b.dica));
            Conecta(acao, &QAction::triggered, this, [this, pos] { clicaBotaoToolbar1(pos); });
        }
        acao->setObjectName(QStringLiteral("Toolbar1_%1").arg(pos));
        botoes1_.append(acao);
    }

    toolbar2_ = addToolBar(QStringLiteral("Toolbar2"));
    toolbar2_->setObjectName(QStringLiteral("Toolbar2"));
    QMenu* impressao = new QMenu(this);
    impressao->addAction(QStringLiteral("Vídeo"));
    impressao->addAction(QStringLiteral("Impressora"));
    impressao->addAction(QStringLiteral("Conf. Impressora"));
    QAction* imp = toolbar2_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());
    imp->setObjectName(QStringLiteral("IMPRESSAO"));
    imp->setToolTip(QStringLiteral("Opções de Impressão"));
    imp->setMenu(impressao);
    QAction* fil = toolbar2_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    fil->setObjectName(QStringLiteral("FILIAIS"));
    fil->setToolTip(QStringLiteral("Filiais da Empresa"));
    fil->setMenu(new QMenu(this));
    botoes2_ = {imp, fil};
    toolbar2_->setVisible(false);
}

void MDI_MENU::montaBarraStatus()
{
    const QString textos[6] = {QString(), QString(), QStringLiteral("INS"), QStringLiteral("CAPS"),
                               QStringLiteral("NUM"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))};
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 6; ++i) {
        auto* painel = new QLabel(textos[i], this);
        painel->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        painel->setFrameShape(QFrame::StyledPanel);
        painel->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            statusBar()->addWidget(painel, i == 0 ? 3 : 1);
        else
            statusBar()->addPermanentWidget(painel);
        paineis_.append(painel);
    }
}

QAction* MDI_MENU::botaoToolbar1(int posicao) const { return botoes1_.value(posicao - 1); }
QAction* MDI_MENU::botaoToolbar2(int posicao) const { return botoes2_.value(posicao - 1); }
QAction* MDI_MENU::itemAtalho(int indice) const { return atalhos_.value(indice); }

void MDI_MENU::defineFiguraBotao1(int indice)
{
    figuraBotao1_ = indice;
    botoes1_.at(0)->setIcon(imlMenu_.at(indice - 1));
}

QString MDI_MENU::textoPainel(int painel) const
{
    QLabel* l = paineis_.value(painel - 1);
    return l ? l->text() : QString();
}

void MDI_MENU::defineTextoPainel(int painel, const QString& texto)
{
    if (QLabel* l = paineis_.value(painel - 1))
        l->setText(texto);
}

void MDI_MENU::HabilitaMenus(bool) {}

QWidget* MDI_MENU::formularioAberto(const QString& nomeForm) const
{
    QPointer<QMdiSubWindow> sub = janelasAbertas_.value(nomeForm);
    return sub ? sub->widget() : nullptr;
}

QWidget* MDI_MENU::formularioAtivo() const
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

QWidget* MDI_MENU::mostraFormulario(const QString& nomeForm)
{
    QPointer<QMdiSubWindow> sub = janelasAbertas_.value(nomeForm);
    if (!sub) {
        QWidget* form = criaFormulario(nomeForm);
        if (!form)
            return nullptr;
        form->setAttribute(Qt::WA_DeleteOnClose);
        sub = mdi_->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A form taller or wider than the main window shows, opened or
        // restored, at most at the size of its area.
        Conecta(sub.data(), &QMdiSubWindow::windowStateChanged, this,
                [this, s = sub.data()](Qt::WindowStates, Qt::WindowStates agora) {
                    if (!(agora & (Qt::WindowMaximized | Qt::WindowMinimized)))
                        cabeNaArea(s, mdi_->viewport());
                });
        janelasAbertas_.insert(nomeForm, sub);
    }
    sub->show();
    if (!sub->isMaximized())
        cabeNaArea(sub, mdi_->viewport());
    sub->widget()->show();
    mdi_->setActiveSubWindow(sub);
    sub->raise();
    return sub->widget();
}

} // namespace kadrel
