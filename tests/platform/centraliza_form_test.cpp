/*
 * Checks that CentralizaForm puts a normal window's frame centre within a pixel of its screen's
 * centre, and leaves a maximized window where it was.
 */
#include "platform/widgets/centraliza_form.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kadrel;

TEST(CentralizaForm, CentralizaFormCentresOnlyNormalForms)
{
    QWidget form;
    form.resize(200, 100);
    // Starting at the corner means the test passes only if CentralizaForm moves the form.
    form.move(0, 0);
    const QRect tela = form.screen()->geometry();
    CentralizaForm(&form);
    EXPECT_NEAR(form.frameGeometry().center().x(), tela.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), tela.center().y(), 1);

    QWidget maximizado;
    maximizado.move(5, 7);
    // The window is maximized before the call, so the position (5, 7) set above must come back
    // unchanged.
    maximizado.setWindowState(Qt::WindowMaximized);
    CentralizaForm(&maximizado);
    EXPECT_EQ(maximizado.pos(), QPoint(5, 7));
}
