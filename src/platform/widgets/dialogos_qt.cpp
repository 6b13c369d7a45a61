#include "platform/widgets/dialogos_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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
} // namespace

void InstalaDialogosQt()
{
    static DialogosQt qt;
    InstalaDialogosDoPrograma(&qt);
}

int DialogosQt::Mensagem(const CaixaMensagem& caixa)
{
    static const QMessageBox::Icon icones[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Question,
                                               QMessageBox::Warning, QMessageBox::Information};
    QMessageBox box(icones[int(caixa.icone)], caixa.titulo, caixa.texto, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<int> respostasCaixa = RespostasDe(caixa.botoes);
    for (int r : respostasCaixa) {
        QPushButton* b = box.addButton(botao(r).padraoQt);
        b->setText(QString::fromUtf16(botao(r).texto));
        if (r == caixa.respostaPadrao())
            box.setDefaultButton(b);
    }
    // Esc closes only a box that offers OK alone or Cancelar, as on Windows.
    if (respostasCaixa.contains(respostas::Cancelar))
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    else if (caixa.botoes == Botoes::OK)
        box.setEscapeButton(box.button(QMessageBox::Ok));
    {
        FormEmUso emUso;
        box.exec();
    }
    for (int r : respostasCaixa)
        if (box.clickedButton() == box.button(botao(r).padraoQt))
            return r;
    return caixa.respostaPadrao();
}

QVariant DialogosQt::Modal(const QString&, const std::function<QVariant()>& mostra, const QVariant&)
{
    FormEmUso emUso;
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
