#pragma once
#include "core/trata_erro.h"
#include "shell/erro_sistema.h"

#include <QList>

namespace kadrel::teste {

// The error dialogs (GLB_ERR_SIST) shown while it lives: recorded and
// answered Cancelar instead of shown; the program's dialog is put back at its
// end.
class ErrosCapturados : public QList<TelaErro> {
public:
    ErrosCapturados();
    ~ErrosCapturados();
    ErrosCapturados(const ErrosCapturados&) = delete;
    ErrosCapturados& operator=(const ErrosCapturados&) = delete;
};

} // namespace kadrel::teste
