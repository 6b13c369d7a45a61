#pragma once
// The fiscal export form as the writer tests take it: one branch in
// LST_FILIAL, selected, and the period March 2025.
#include "fiscal_export/glb_gera_arq.h"

#include <QString>

namespace kadrel::teste {

void FilialEmMarco(GLB_GERA_ARQ& form, const QString& nome, int filial);

} // namespace kadrel::teste
