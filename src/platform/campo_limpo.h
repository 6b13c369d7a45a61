#pragma once
#include <QString>
#include <QStringView>

namespace kadrel {

// A text field as a file takes it: every control character (below 0x20, and
// 0x7F) and every character of `separadores` (the layout's own delimiters)
// becomes a blank, so that no stored text splits a record or shifts its fields.
QString CampoLimpo(QString texto, QStringView separadores = {});

inline bool EhControle(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace kadrel
