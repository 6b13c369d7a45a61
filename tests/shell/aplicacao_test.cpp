// No exception leaves a Qt event handler: the application shows it with the
// error dialog and the program goes on; the program's end passes through.
#include "shell/aplicacao.h"

#include "core/fim_programa.h"
#include "shell/erro_sistema.h"
#include "support/filhos.h"
#include "platform/dialogos.h"
#include "platform/erro.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

struct CasoExcecao {
    const char* nome;
    void (*lanca)();
    const char* texto; // what the dialog's details name
};

class ExcecaoEmEvento : public ::testing::TestWithParam<CasoExcecao> {};

TEST_P(ExcecaoEmEvento, IsShownAndTheProgramGoesOn)
{
    ASSERT_TRUE(dynamic_cast<Aplicacao*>(QCoreApplication::instance()));
    DialogosRoteirizados dialogos;
    QString detalhe;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (auto* d = qobject_cast<GLB_ERR_SIST*>(teste::FormAberto(nome)))
            detalhe = d->txtErro->toPlainText();
    });
    QPushButton botao;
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
}

INSTANTIATE_TEST_SUITE_P(
    Excecoes, ExcecaoEmEvento,
    ::testing::Values(
        CasoExcecao{"Erro", [] { throw Erro(5, u"Teste"_s, u"Falha do manipulador"_s); }, "Falha do manipulador"},
        CasoExcecao{"StdException", [] { throw std::runtime_error("falha da biblioteca"); }, "falha da biblioteca"}),
    [](const auto& info) { return std::string(info.param.nome); });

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
