#pragma once
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace kadrel::teste {

// Compares bytes with the golden file tests/golden/<nome>, byte for byte.
// With KADREL_GRAVA_GOLDEN=1 in the environment the file is written instead
// (then review the change before committing it).
::testing::AssertionResult ConfereGolden(const QByteArray& obtido, const QString& nome);

} // namespace kadrel::teste
