#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace kadrel {

// SQL date and time literals for the current database kind. An omitted value
// (std::nullopt) takes the server's or the computer's current date or time as
// the kind says; an Empty or Null QVariant is a value given.
QString FormataDataBanco(const std::optional<QVariant>& Data = std::nullopt, int16_t SomenteValor = 0,
                         int16_t ComHora = 0, int16_t FimDoDia = 0);
QString FormataHoraBanco(const std::optional<QVariant>& Hora = std::nullopt, int16_t SomenteValor = 0,
                         int16_t ComData = 0);

} // namespace kadrel
