#pragma once
// How the participant and master writers turn database values into fields.
#include "platform/texto.h"
#include "platform/valor.h"

#include <QString>
#include <QVariant>

namespace kadrel::fiscal {

// A column copied as it is: its default text; a Null stops the writer (error 94).
inline QString Texto(const QVariant& v) { return TextoPadrao(v); }

// A column written empty when it is Null.
inline QString TextoOuVazio(const QVariant& v) { return EhNulo(v) ? QString() : TextoPadrao(v); }

// A date as "dd/mm/yyyy"; empty when Null.
inline QString Data(const QVariant& v) { return Formata(v, QStringLiteral("dd/mm/yyyy")); }

} // namespace kadrel::fiscal
