#include "shell/aplicacao.h"
#include "core/trata_erro.h"

namespace kadrel {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receptor, QEvent* evento)
{
    bool tratado = false;
    // An exception through Qt's event loop ends the process: it stops at the
    // event that raised it, whose handler has already left its work.
    LimiteDeErro([&] { tratado = QApplication::notify(receptor, evento); });
    return tratado;
}

} // namespace kadrel
