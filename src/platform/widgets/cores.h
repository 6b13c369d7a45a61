#pragma once
#include <QColor>

namespace kadrel {

// Colours as the forms give them: 24-bit values with red in the low byte.
inline QColor CorRgb(qint32 valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

inline qint32 ValorCor(const QColor& cor)
{
    return cor.red() | (cor.green() << 8) | (cor.blue() << 16);
}

} // namespace kadrel
