// Qt's own dialogs as the program shows them (file chooser, input box,
// standard buttons) speak Portuguese, whatever the machine's locale.
#include "platform/dialogos.h"
#include "platform/widgets/dialogos_qt.h"
#include "platform/widgets/dialogo_comum.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// The captions of the labels and buttons of the modal dialog that `abre`
// shows (shortcut marks removed); the dialog is then cancelled.
QStringList TextosDoDialogo(const std::function<void()>& abre)
{
    QStringList textos;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        espera.stop();
        for (const QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisibleTo(d))
                textos << l->text().remove(u'&');
        for (const QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(d) && !b->text().isEmpty())
                textos << b->text().remove(u'&');
        d->reject();
    });
    espera.start();
    abre();
    return textos;
}

} // namespace

TEST(TraducoesQt, FileChooserInputBoxAndStandardButtonsInPortuguese)
{
    // The Qt dialogs themselves, not the scripted ones the other tests use.
    ASSERT_EQ(typeid(DialogosAtuais()), typeid(DialogosQt));

    const QStringList arquivo = TextosDoDialogo([] {
        DialogoComum d(u"CommonDialog1"_s);
        d.Filter = u"Arquivo texto (*.txt)|*.txt"_s;
        EXPECT_FALSE(d.ShowOpen());
    });
    EXPECT_TRUE(arquivo.contains(u"Abrir"_s)) << arquivo.join(u" | "_s).toStdString();
    EXPECT_TRUE(arquivo.contains(u"Cancelar"_s)) << arquivo.join(u" | "_s).toStdString();
    EXPECT_TRUE(arquivo.contains(u"Procurar em:"_s))
        << arquivo.join(u" | "_s).toStdString();

    const QStringList entrada =
        TextosDoDialogo([] { EXPECT_EQ(CaixaEntrada(u"Digite um nome para o novo cenário"_s, u"Cenário"_s), QString()); });
    EXPECT_TRUE(entrada.contains(u"Cancelar"_s)) << entrada.join(u" | "_s).toStdString();

    const QStringList caixa = TextosDoDialogo([] {
        QMessageBox m(QMessageBox::Question, u"Cenário"_s, u"Continuar?"_s,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        m.exec();
    });
    for (const QString& t : {u"Sim"_s, u"Não"_s, u"Cancelar"_s})
        EXPECT_TRUE(caixa.contains(t)) << caixa.join(u" | "_s).toStdString();

    // Nothing of Qt's English is left.
    for (const QStringList* textos : {&arquivo, &entrada, &caixa})
        for (const QString& ingles : {u"Open"_s, u"Cancel"_s, u"Look in:"_s, u"File name:"_s, u"Yes"_s, u"No"_s})
            EXPECT_FALSE(textos->contains(ingles)) << ingles.toStdString();
}

// The input box with a limit takes no more characters than it.
TEST(TraducoesQt, CaixaEntradaTomaNoMaximoOTamanhoPedido)
{
    ASSERT_EQ(typeid(DialogosAtuais()), typeid(DialogosQt));
    int maximo = -1;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        espera.stop();
        if (auto* linha = d->findChild<QLineEdit*>()) {
            maximo = linha->maxLength();
            linha->insert(QString(4995, u'x'));
        }
        d->accept();
    });
    espera.start();
    EXPECT_EQ(CaixaEntrada(u"Digite um nome para o novo cenário"_s, u"Cenário"_s, {}, 100), QString(100, u'x'));
    EXPECT_EQ(maximo, 100);
}
