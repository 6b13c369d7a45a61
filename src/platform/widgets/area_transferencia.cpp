/*
 * Thin wrappers over the application's clipboard that clear it, set its text and read its text
 * through QGuiApplication's clipboard.
 */
#include "platform/widgets/area_transferencia.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kadrel {

void LimpaAreaTransferencia() { QGuiApplication::clipboard()->clear(); }

void DefineTextoAreaTransferencia(const QString& texto) { QGuiApplication::clipboard()->setText(texto); }

QString TextoAreaTransferencia() { return QGuiApplication::clipboard()->text(); }

} // namespace kadrel
