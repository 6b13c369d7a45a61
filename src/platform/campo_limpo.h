#pragma once
#include <QString>
#include <QStringView>

namespace kadrel {

// A text field as a file takes it: every control character (below 0x20, and
// 0x7F) and every character of `separadores` (the layout's own delimiters)
// becomes a blank, so that no stored text splits a record or shifts its fields.
QString CampoLimpo(QString texto, QStringView separadores = {});

// A name as the user meant it: without C0 and C1 controls, DEL, the line and
// paragraph separators (U+2028, U+2029), the zero-width characters
// (U+200B-U+200D, U+2060) and the byte-order mark (U+FEFF), which a paste
// brings along and nobody sees.
QString SemCaracteresDeControle(QString texto);

inline bool EhControle(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace kadrel
