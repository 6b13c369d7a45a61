#pragma once
#include <QApplication>

namespace kadrel {

// The program's application object (kadrel-export, the demo's windows, the
// tests). Handlers run inside their own error boundary (NoLimiteDeErro,
// core/trata_erro.h); this is the last net for one that lacks it: the trace
// log names the handler's event and receiver, the error is shown by
// TrataErro and the program goes on. The end of the program
// (ProgramaEncerrado) passes through.
class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

} // namespace kadrel
