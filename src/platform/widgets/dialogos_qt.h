#pragma once
#include "platform/dialogos.h"

class QWidget;

namespace kadrel {

// The Qt implementation: message boxes with the runtime's captions, modal
// forms shown as they are.
class DialogosQt : public Dialogos {
protected:
    int mostraMensagem(const CaixaMensagem& caixa) override;
    QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                         const QVariant& padrao) override;
};

// Installs the Qt implementation as the program's (at start, before any box).
void InstalaDialogosQt();

// The window system asked to close `janela` while a box or a modal form
// blocked it (Qt drops such a close): the close is carried out once the last
// box open is answered, and a question answered meanwhile gets the answer
// that starts nothing (Cancelar, else Não). The program notes it itself under X11.
void FechamentoSobCaixa(QWidget* janela);

// The runtime's input box, shown as the modal form "InputBox": the text typed,
// "" when cancelled. With `tamanhoMaximo` the box takes no more characters
// than that, and no longer text comes back.
QString CaixaEntrada(const QString& pergunta, const QString& titulo, const QString& padrao = {}, int tamanhoMaximo = 0);

} // namespace kadrel
