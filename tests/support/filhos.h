#pragma once
#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>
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

// The top-level form of that name (a modal form loaded but not shown, in a
// test of scripted dialogs); nullptr when there is none.
inline QWidget* FormAberto(const QString& nome)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome)
            return w;
    return nullptr;
}

} // namespace kadrel::teste
