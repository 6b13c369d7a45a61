#pragma once
#include <QObject>
#include <gtest/gtest.h>

namespace kadrel::teste {

// A form's control by its name; the test fails when the form has none.
template <typename T>
T* Filho(const QObject* pai, const char* nome)
{
    T* w = pai->findChild<T*>(nome);
    EXPECT_TRUE(w) << "no control " << nome;
    return w;
}

} // namespace kadrel::teste
