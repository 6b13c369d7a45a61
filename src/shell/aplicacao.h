#pragma once
#include <QApplication>

namespace kadrel {

// The program's application object (kadrel-export, the demo's windows, the
// tests): no exception leaves a Qt event handler. An error that escaped a
// handler is shown by TrataErro and the program goes on; the end of the
// program (ProgramaEncerrado) passes through.
class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

} // namespace kadrel
