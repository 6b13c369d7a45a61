// No exception leaves a Qt event handler: the application shows it with the
// error dialog, names it in the trace log (the handler lacked its own
// boundary) and the program goes on; the program's end passes through.
#include "shell/aplicacao.h"

#include "core/arquivo_ini.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "shell/erro_sistema.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"
#include "platform/dialogos.h"
#include "platform/erro.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// Counts a widget's paint events.
class ReacaoPintura : public QObject {
public:
    ReacaoPintura(QWidget* w, std::function<void()> f) : f_(std::move(f)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};

struct CasoExcecao {
    const char* nome;
    void (*lanca)();
    const char* texto; // what the dialog's details name
};

class ExcecaoEmEvento : public ::testing::TestWithParam<CasoExcecao> {};

TEST_P(ExcecaoEmEvento, IsShownAndTheProgramGoesOn)
{
    ASSERT_TRUE(dynamic_cast<Aplicacao*>(QCoreApplication::instance()));
    teste::PastasTemporarias pastas;
    ReiniciaEstadoCore();
    EstadoDoCore().ArquivoIni = pastas.windows() + u"/VOPA2.INI"_s;
    GravaIni(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"1"_s, EstadoDoCore().ArquivoIni);
    DialogosRoteirizados dialogos;
    QString detalhe;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (auto* d = qobject_cast<GLB_ERR_SIST*>(teste::FormAberto(nome)))
            detalhe = d->txtErro->toPlainText();
    });
    QPushButton botao;
    botao.setObjectName(u"CMD_FALHA"_s);
    QObject::connect(&botao, &QPushButton::pressed, GetParam().lanca);
    int depois = 0;
    // The click (an event through the application) throws; the loop goes on.
    QTimer::singleShot(0, &botao, [&] { QTest::mouseClick(&botao, Qt::LeftButton); });
    QTimer::singleShot(20, [&] { ++depois; });
    QTimer::singleShot(40, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_EQ(depois, 1);
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    // The error shown is the one thrown.
    EXPECT_TRUE(detalhe.contains(QString::fromUtf8(GetParam().texto))) << detalhe.toStdString();
    // The trace log names the handler that let it escape.
    QString log;
    for (const QFileInfo& f : QDir(pastas.programa() + u"/Logs"_s).entryInfoList(QDir::Files))
        log += QString::fromLatin1(teste::PastasTemporarias::Le(f.filePath()));
    EXPECT_TRUE(log.contains(u"QPushButton \"CMD_FALHA\", evento MouseButtonPress"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().texto))) << log.toStdString();
    ReiniciaEstadoCore();
}

INSTANTIATE_TEST_SUITE_P(
    Excecoes, ExcecaoEmEvento,
    ::testing::Values(
        CasoExcecao{"Erro", [] { throw Erro(5, u"Teste"_s, u"Falha do manipulador"_s); }, "Falha do manipulador"},
        CasoExcecao{"StdException", [] { throw std::runtime_error("falha da biblioteca"); }, "falha da biblioteca"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A handler connected through NoLimiteDeErro that throws: the error is shown
// at its own boundary, nothing reaches the application; the check box
// repaints and the next click toggles it and reaches the handler again.
TEST(ExcecaoEmEvento, CaughtAtTheHandlersBoundaryTheWidgetGoesOn)
{
    teste::PastasTemporarias pastas;
    ReiniciaEstadoCore();
    EstadoDoCore().ArquivoIni = pastas.windows() + u"/VOPA2.INI"_s;
    GravaIni(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"1"_s, EstadoDoCore().ArquivoIni);
    DialogosRoteirizados dialogos;
    QCheckBox caixa(u"Caixa"_s);
    caixa.resize(200, 40);
    caixa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caixa));
    int chamadas = 0;
    QObject::connect(&caixa, &QCheckBox::toggled, &caixa, NoLimiteDeErro([&](bool) {
                         ++chamadas;
                         throw Erro(5, u"Teste"_s, u"Falha do manipulador"_s);
                     }));
    int pinturas = 0;
    ReacaoPintura conta(&caixa, [&] { ++pinturas; });
    QTest::mouseClick(&caixa, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(caixa.isChecked());
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    // A change of its state repaints it (Qt's own refresh, which a handler's
    // exception through its frames left blocked).
    pinturas = 0;
    caixa.setDown(true);
    QTest::qWait(50);
    EXPECT_GT(pinturas, 0);
    caixa.setDown(false);
    QTest::mouseClick(&caixa, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(chamadas, 2);
    EXPECT_FALSE(caixa.isChecked());
    EXPECT_EQ(dialogos.FormsMostrados().size(), 2);
    EXPECT_FALSE(QDir(pastas.programa() + u"/Logs"_s).exists());
    ReiniciaEstadoCore();
}

// The program's end (as tests simulate it) is no error: it leaves the handler.
TEST(ExcecaoEmEvento, TheProgramsEndPassesThrough)
{
    DialogosRoteirizados dialogos;
    const EncerramentoSimulado fim;
    QPushButton botao;
    QObject::connect(&botao, &QPushButton::pressed, [] { EncerraPrograma(3); });
    int codigo = -1;
    try {
        QTest::mouseClick(&botao, Qt::LeftButton);
    } catch (const ProgramaEncerrado& e) {
        codigo = e.codigo;
    }
    EXPECT_EQ(codigo, 3);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

} // namespace
