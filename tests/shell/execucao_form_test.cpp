#include "shell/execucao_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kadrel;

namespace {
void esperaAte(const std::function<bool()>& condicao)
{
    QElapsedTimer t;
    t.start();
    while (!condicao() && t.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

// A form closed by the user while its work lets the message loop run is not
// destroyed under the work: the close waits for the work's end, and the work
// can see that it was asked to stop.
TEST(ExecucaoForm, CloseDuringTheWorkWaitsForItsEnd)
{
    for (bool mdi : {true, false}) {
        SCOPED_TRACE(mdi ? "child window" : "top-level window");
        QMdiArea area;
        auto* form = new QWidget;
        form->setAttribute(Qt::WA_DeleteOnClose);
        auto* controle = new QLabel(form);
        QPointer<QWidget> vivo(form);
        QMdiSubWindow* janela = nullptr;
        if (mdi) {
            janela = area.addSubWindow(form);
            janela->setAttribute(Qt::WA_DeleteOnClose);
            area.show();
        }
        form->show();
        // The user's close arrives while the work runs.
        QTimer::singleShot(0, [&] {
            if (janela)
                janela->close();
            else
                form->close();
        });
        bool pedido = false;
        for (int i = 0; i < 20; ++i) {
            DeixaEventosRodarem(controle);
            ASSERT_TRUE(vivo) << "destroyed during the work, step " << i;
            pedido = pedido || FechamentoPedido(form);
        }
        EXPECT_TRUE(pedido);
        EXPECT_TRUE(form->isVisible());
        // Back in the main loop, the close is done.
        esperaAte([&] { return vivo.isNull(); });
        EXPECT_TRUE(vivo.isNull());
        if (mdi) {
            EXPECT_TRUE(area.subWindowList().isEmpty());
        }
    }
}

TEST(ExecucaoForm, CloseOutsideAnyWorkIsImmediate)
{
    auto* form = new QWidget;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> vivo(form);
    DeixaEventosRodarem(form);
    EXPECT_FALSE(FechamentoPedido(form));
    form->close();
    esperaAte([&] { return vivo.isNull(); });
    EXPECT_TRUE(vivo.isNull());
}

// A close refused during the work is tried again from the message loop that
// a message box after the work runs: the command still holds the form, so
// the close waits for the command's end instead of destroying the form under it.
TEST(ExecucaoForm, ACommandHoldsItsFormUntilItsEnd)
{
    QMdiArea area;
    auto* form = new QWidget;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> vivo(form);
    QMdiSubWindow* janela = area.addSubWindow(form);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    form->show();
    {
        const TrabalhoDoForm comando(form);
        QTimer::singleShot(0, janela, [janela] { janela->close(); });
        DeixaEventosRodarem(form);
        EXPECT_TRUE(FechamentoPedido(form));
        // The message after the work: its own loop runs for a while.
        QElapsedTimer t;
        t.start();
        esperaAte([&] { return t.elapsed() > 300; });
        ASSERT_TRUE(vivo) << "destroyed while its command ran";
    }
    esperaAte([&] { return vivo.isNull(); });
    EXPECT_TRUE(vivo.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}
