#pragma once
// What a render test of a form asserts: no caption cut off, no control lying
// over another, nothing larger than a 1280x800 screen.
#include <QStringList>

class QWidget;

namespace kadrel::teste {

// The captions of `raiz` that are shown but do not fit their control.
QStringList Cortados(QWidget* raiz);
// The controls of `raiz` shown over a sibling control.
QStringList Sobrepostos(QWidget* raiz);
// What of `w` does not fit the screen or the room it was given.
QStringList ForaDaTela(const QWidget* w);
// All three, after the pending window messages have run.
QStringList ProblemasDeTela(QWidget* raiz);
// A box of the program's own (its Qt one) showing `texto`, measured on the tests' screen: what of it
// lies off the screen (the box or its OK button), empty when it fits. Saved as a PNG, when the variable
// KADREL_PNG_CAIXA names a path, with `nome` before its ".png".
QString CaixaForaDaTela(const QString& texto, const QString& nome = {});

} // namespace kadrel::teste
