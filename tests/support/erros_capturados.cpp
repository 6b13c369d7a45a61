/*
 * Records each error screen shown and answers CANCELAR, then reinstalls the program's dialog at
 * destruction.
 */
#include "support/erros_capturados.h"

using namespace Qt::StringLiterals;

namespace kadrel::teste {

ErrosCapturados::ErrosCapturados()
{
    DefineDialogoErro([this](const TelaErro& t) {
        append(t);
        return u"CANCELAR"_s;
    });
}

ErrosCapturados::~ErrosCapturados()
{
    InstalaDialogoErro();
}

} // namespace kadrel::teste
