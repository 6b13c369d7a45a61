#include "platform/widgets/dialogos_qt.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
struct Botao {
    int resposta;
    QMessageBox::StandardButton padraoQt;
    const char16_t* texto;
};

const Botao BotoesQt[] = {
    {respostas::OK, QMessageBox::Ok, u"OK"},
    {respostas::Cancelar, QMessageBox::Cancel, u"Cancelar"},
    {respostas::Abortar, QMessageBox::Abort, u"Anular"},
    {respostas::Repetir, QMessageBox::Retry, u"Repetir"},
    {respostas::Ignorar, QMessageBox::Ignore, u"Ignorar"},
    {respostas::Sim, QMessageBox::Yes, u"Sim"},
    {respostas::Nao, QMessageBox::No, u"Não"},
};

const Botao& botao(int resposta)
{
    for (const auto& b : BotoesQt)
        if (b.resposta == resposta)
            return b;
    return BotoesQt[0];
}

// The MDI child form in use when a box opens stays the one in front when it
// closes: the window system hands the focus back to the main window, whose
// focus may then land on another child form and bring that one forward.
class FormEmUso {
public:
    FormEmUso()
    {
        QWidget* foco = QApplication::focusWidget();
        for (QWidget* w = foco; w && !filha_; w = w->parentWidget())
            filha_ = qobject_cast<QMdiSubWindow*>(w);
        if (!filha_)
            if (QWidget* janela = QApplication::activeWindow())
                if (auto* area = janela->findChild<QMdiArea*>())
                    filha_ = area->activeSubWindow();
        if (filha_ && foco && filha_->isAncestorOf(foco))
            foco_ = foco;
    }
    ~FormEmUso()
    {
        if (!filha_ || !filha_->mdiArea() || !filha_->isVisible())
            return;
        filha_->mdiArea()->setActiveSubWindow(filha_);
        filha_->raise();
        if (foco_ && foco_->isEnabled() && foco_->isVisible())
            foco_->setFocus();
    }
    FormEmUso(const FormEmUso&) = delete;
    FormEmUso& operator=(const FormEmUso&) = delete;

private:
    QPointer<QMdiSubWindow> filha_;
    QPointer<QWidget> foco_;
};
int caixasAbertas = 0;
QPointer<QWidget> fechamentoAdiado;

// Held while a box or a modal form is open: a close of a window it blocked is
// carried out once the last one is answered.
class CaixaAberta {
public:
    CaixaAberta() { ++caixasAbertas; }
    ~CaixaAberta()
    {
        if (--caixasAbertas > 0 || !fechamentoAdiado)
            return;
        // Posted, as the user's own close would come: the command that showed
        // the box goes on first and refuses it until its work is over.
        const QPointer<QWidget> janela = std::exchange(fechamentoAdiado, nullptr);
        QTimer::singleShot(0, janela.data(), [janela] {
            if (janela)
                janela->close();
        });
    }
    CaixaAberta(const CaixaAberta&) = delete;
    CaixaAberta& operator=(const CaixaAberta&) = delete;
};

// X11: Qt drops the window manager's close (WM_PROTOCOLS / WM_DELETE_WINDOW)
// of a window a modal box blocks. The filter sees it first and notes it. The
// atoms come from the xcb library the platform plugin has loaded: the program
// itself links no X library.
class FechamentoX11 : public QAbstractNativeEventFilter {
public:
    // The event as the protocol lays it out (xcb_client_message_event_t).
    struct MensagemCliente {
        uint8_t tipoResposta;
        uint8_t formato;
        uint16_t sequencia;
        uint32_t janela;
        uint32_t tipo;
        uint32_t dados[5];
    };

    static void Instala()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return;
        static FechamentoX11 filtro;
        if (filtro.protocolos_ != 0)
            return;
        filtro.protocolos_ = atomo(x11->connection(), "WM_PROTOCOLS");
        filtro.fecha_ = atomo(x11->connection(), "WM_DELETE_WINDOW");
        if (filtro.protocolos_ != 0 && filtro.fecha_ != 0)
            qApp->installNativeEventFilter(&filtro);
    }

    bool nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr*) override
    {
        if (caixasAbertas == 0 || tipo != "xcb_generic_event_t")
            return false;
        const auto* m = static_cast<const MensagemCliente*>(mensagem);
        constexpr uint8_t ClientMessage = 33;
        if ((m->tipoResposta & 0x7f) != ClientMessage || m->formato != 32 || m->tipo != protocolos_
            || m->dados[0] != fecha_)
            return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == m->janela)
                FechamentoSobCaixa(w);
        // Qt still sees it: a box's own close goes on as before.
        return false;
    }

private:
    static uint32_t atomo(xcb_connection_t* conexao, const char* nome)
    {
        struct Cookie {
            unsigned int sequencia;
        };
        struct Resposta {
            uint8_t tipoResposta;
            uint8_t pad;
            uint16_t sequencia;
            uint32_t tamanho;
            uint32_t atomo;
        };
        using Pede = Cookie (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
        using Recebe = Resposta* (*)(xcb_connection_t*, Cookie, void**);
        void* biblioteca = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!biblioteca)
            return 0;
        uint32_t valor = 0;
        auto pede = reinterpret_cast<Pede>(dlsym(biblioteca, "xcb_intern_atom"));
        auto recebe = reinterpret_cast<Recebe>(dlsym(biblioteca, "xcb_intern_atom_reply"));
        if (pede && recebe) {
            if (Resposta* r = recebe(conexao, pede(conexao, 1, uint16_t(qstrlen(nome)), nome), nullptr)) {
                valor = r->atomo;
                std::free(r);
            }
        }
        dlclose(biblioteca);
        return valor;
    }

    uint32_t protocolos_ = 0;
    uint32_t fecha_ = 0;
};

// How the label of a box lays out a line of its text in `fonte` at `largura` pixels (a tab to the next of
// its stops, each glyph as wide and as high as it is drawn), a word wider than a row broken where the row ends.
FileirasDaLinha fileirasNaFonte(const QFont& fonte, int largura)
{
    return [fonte, largura](QStringView linha, qreal altura) {
        QTextLayout layout(linha.toString(), fonte);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        QList<Fileira> fileiras;
        qreal usada = 0;
        layout.beginLayout();
        while (usada <= altura) {
            QTextLine fileira = layout.createLine();
            if (!fileira.isValid())
                break;
            fileira.setLineWidth(largura);
            fileiras.append(Fileira{fileira.textLength(), fileira.height()});
            usada += fileira.height();
        }
        layout.endLayout();
        return fileiras;
    };
}

// Every box fits its screen, its buttons in sight: the text cut where the rows its label lays it out in
// would run past the screen, the rest counted.
QString textoQueCabeNaCaixa(QMessageBox& box, const QString& texto)
{
    const QScreen* tela = box.screen();
    if (!tela)
        return texto;
    const QRect area = tela->availableGeometry();
    // Qt makes the box of a long text half the screen wide (at most 500 pixels): its label gets that, less
    // the icon and the margins, as the box's layout gives them.
    const int largura = std::min(area.width() / 2, 500);
    const auto* rotulo = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
    QFont fonte = box.font();
    int larguraTexto = largura - 100;
    if (rotulo && box.layout()) {
        box.layout()->activate();
        box.layout()->setGeometry(QRect(0, 0, largura, area.height()));
        fonte = rotulo->font();
        larguraTexto = rotulo->width();
    }
    // 240 pixels kept for the title bar, the margins and the buttons.
    return TextoQueCabe(texto, area.height() - 240, fileirasNaFonte(fonte, std::max(1, larguraTexto)));
}

} // namespace

void FechamentoSobCaixa(QWidget* janela)
{
    // A box's own close is its answer: only the windows under it wait.
    if (!janela || qobject_cast<QDialog*>(janela))
        return;
    fechamentoAdiado = janela;
    if (caixasAbertas == 0) {
        // Answered meanwhile: carried out now.
        const CaixaAberta fim;
    }
}

void InstalaDialogosQt()
{
    static DialogosQt qt;
    InstalaDialogosDoPrograma(&qt);
    FechamentoX11::Instala();
}

int DialogosQt::mostraMensagem(const CaixaMensagem& caixa)
{
    static const QMessageBox::Icon icones[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Question,
                                               QMessageBox::Warning, QMessageBox::Information};
    QMessageBox box(icones[int(caixa.icone)], caixa.titulo, QString(), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The text as it is, never read as markup: a name "<b>" is shown, and measured, as typed.
    box.setTextFormat(Qt::PlainText);
    const QList<int> respostasCaixa = RespostasDe(caixa.botoes);
    for (int r : respostasCaixa) {
        QPushButton* b = box.addButton(botao(r).padraoQt);
        b->setText(QString::fromUtf16(botao(r).texto));
        if (r == caixa.respostaPadrao())
            box.setDefaultButton(b);
    }
    box.setText(textoQueCabeNaCaixa(box, caixa.texto));
    // Esc closes only a box that offers OK alone or Cancelar, as on Windows.
    if (respostasCaixa.contains(respostas::Cancelar))
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    else if (caixa.botoes == Botoes::OK)
        box.setEscapeButton(box.button(QMessageBox::Ok));
    bool fechamentoPendente = false;
    {
        FormEmUso emUso;
        const CaixaAberta aberta;
        box.exec();
        fechamentoPendente = fechamentoAdiado != nullptr;
    }
    // A window closed while the question was open is closed once it is
    // answered: whatever the button, the answer is the one that starts nothing.
    if (fechamentoPendente && respostasCaixa.size() > 1)
        for (int r : {respostas::Cancelar, respostas::Nao, respostas::Abortar})
            if (respostasCaixa.contains(r))
                return r;
    for (int r : respostasCaixa)
        if (box.clickedButton() == box.button(botao(r).padraoQt))
            return r;
    return caixa.respostaPadrao();
}

QVariant DialogosQt::mostraModal(const QString&, const std::function<QVariant()>& mostra, const QVariant&)
{
    FormEmUso emUso;
    const CaixaAberta aberta;
    return mostra();
}

QString CaixaEntrada(const QString& pergunta, const QString& titulo, const QString& padrao, int tamanhoMaximo)
{
    const QString texto = DialogosAtuais()
                              .Modal(
                                  QStringLiteral("InputBox"),
                                  [&] {
                                      QInputDialog caixa(QApplication::activeWindow());
                                      caixa.setWindowTitle(titulo);
                                      caixa.setLabelText(pergunta);
                                      caixa.setInputMode(QInputDialog::TextInput);
                                      caixa.setTextValue(padrao);
                                      if (auto* linha = caixa.findChild<QLineEdit*>(); linha && tamanhoMaximo > 0)
                                          linha->setMaxLength(tamanhoMaximo);
                                      return QVariant(caixa.exec() == QDialog::Accepted ? caixa.textValue()
                                                                                        : QString());
                                  },
                                  QVariant(QString()))
                              .toString();
    return tamanhoMaximo > 0 ? texto.left(tamanhoMaximo) : texto;
}

} // namespace kadrel
