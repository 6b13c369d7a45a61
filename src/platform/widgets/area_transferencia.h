#pragma once
#include <QString>

namespace kadrel {

// The clipboard's text.
void LimpaAreaTransferencia();
void DefineTextoAreaTransferencia(const QString& texto);
QString TextoAreaTransferencia();

} // namespace kadrel
