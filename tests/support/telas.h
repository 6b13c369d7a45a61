#pragma once
// What a render test of a form asserts: no caption cut off, no control lying
// over another.
#include <QStringList>

class QWidget;

namespace kadrel::teste {

// The captions of `raiz` that are shown but do not fit their control.
QStringList Cortados(QWidget* raiz);
// The controls of `raiz` shown over a sibling control.
QStringList Sobrepostos(QWidget* raiz);
// Both, after the pending window messages have run.
QStringList ProblemasDeTela(QWidget* raiz);

} // namespace kadrel::teste
