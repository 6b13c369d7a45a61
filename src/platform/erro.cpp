#include "platform/erro.h"

namespace kadrel {

Erro::Erro(int numero, QString origem, QString descricao)
    : numero_(numero), origem_(std::move(origem)), descricao_(std::move(descricao)),
      texto_(QStringLiteral("%1 - %2").arg(numero_).arg(descricao_).toStdString())
{
}

} // namespace kadrel
