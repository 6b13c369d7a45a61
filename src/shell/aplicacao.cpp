#include "shell/aplicacao.h"
#include "core/dados.h"
#include "core/trata_erro.h"

#include <QEvent>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace kadrel {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receptor, QEvent* evento)
{
    bool tratado = false;
    // Each handler has its own boundary (NoLimiteDeErro): one that reaches
    // here has already unwound through Qt's frames, so the trace log names it
    // for it to get one. The program goes on as the handler's boundary would.
    PassaPorCima([&] { tratado = QApplication::notify(receptor, evento); },
                 [&] {
                     const Erro erro = ErroAtual();
                     PassaPorCima([&] {
                         const QString tipo = QString::fromLatin1(
                             QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type()));
                         const QString alvo = receptor ? QString::fromLatin1(receptor->metaObject()->className())
                                 + u" \""_s + receptor->objectName() + u'"'
                                                       : u"(nenhum)"_s;
                         GravaLog(u"Exceção escapou de um manipulador de eventos: "_s + alvo + u", evento "_s
                                  + (tipo.isEmpty() ? QString::number(int(evento->type())) : tipo) + u": "_s
                                  + QString::number(erro.numero()) + u" - "_s + erro.descricao());
                     });
                     TrataErro(erro, {});
                 });
    return tratado;
}

} // namespace kadrel
