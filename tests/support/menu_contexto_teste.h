#pragma once
// A context menu driven as the user does, from inside its own event loop.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAbstractItemView;

namespace kadrel::teste {

// While it lives, chooses by its text an item of the next context menu shown.
// The open popup is looked for every few milliseconds instead of once: work
// that lets the message loop run before the menu opens (a command trying the
// connection) would have a one-shot timer fire too early and leave the menu
// waiting for ever. A menu without the item is dismissed; one still open
// after `limiteMs` is closed, so a test never hangs in it.
class EscolhaNoMenu {
public:
    explicit EscolhaNoMenu(QString item, int limiteMs = 30000);
    ~EscolhaNoMenu();
    EscolhaNoMenu(const EscolhaNoMenu&) = delete;
    EscolhaNoMenu& operator=(const EscolhaNoMenu&) = delete;

    // Whether a menu was shown and the item chosen in it.
    bool Escolheu() const { return escolheu_; }
    // The texts of the menu that was shown.
    const QStringList& Itens() const { return itens_; }

private:
    void procura();

    QString item_;
    int limiteMs_;
    QTimer timer_;
    QElapsedTimer relogio_;
    QStringList itens_;
    bool viu_ = false;
    bool escolheu_ = false;
};

// A right click on a cell of a grid: the press makes it current, then the
// context menu's event (what the window system sends after the press).
void ClicaComDireito(QAbstractItemView& grade, int linha, int coluna);

} // namespace kadrel::teste
