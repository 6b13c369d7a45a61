#include "core/execucao.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/traducoes.h"
#include "shell/aplicacao.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <gtest/gtest.h>

// Forms and widgets need an application object; tests run offscreen, on a
// screen of 1280x800 (the smallest the program is made for), with Qt's own
// texts in Portuguese as the program has them.
int main(int argc, char** argv)
{
    QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        plataforma = "offscreen:configfile=" KADREL_TESTS_DIR "/support/tela_1280x800.json";
    qputenv("QT_QPA_PLATFORM", plataforma);
    kadrel::Aplicacao app(argc, argv);
    kadrel::InstalaTraducoesQt();
    // The program's forms, as main installs them; each test scripts its own answers over them.
    kadrel::InstalaTelasQt();
    // A box or form that waits for the user while a transaction is open holds every other writer.
    kadrel::InstalaAvisoDialogoEmTransacao([](const QString& descricao) {
        ADD_FAILURE() << "dialog shown while a transaction is open: " << descricao.toStdString();
    });
    // A transaction is ended only by the command that began it.
    kadrel::ado::DefineAoTerminarDeOutro([](quint64 dono, quint64 outro) {
        ADD_FAILURE() << "transaction of command " << dono << " ended by " << (outro ? "command " : "no command ")
                      << outro;
    });
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    // The shared connection is closed while Qt SQL still exists.
    kadrel::LiberaEstadoCore();
    return resultado;
}
