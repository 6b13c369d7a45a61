#pragma once
#include <QListWidget>

namespace kadrel {

// List box with item data: each item has a text, a 32-bit code (ItemData) and
// a selected flag. Indices count from 0. With `marcacao` the items carry check
// boxes and the selected flag is the tick (the "ticked" lists of the forms).
// Setting the current index from code raises Click, as a user's click does;
// on a single-selection list selecting an item makes it current. A tick the
// user gives or takes (mouse or Space) raises Click too; a tick set from code
// does not. A selection the user changes from the keyboard (arrows, Home, End,
// page keys, a typed letter) raises Click as a click on the item does.
class ListaItens : public QListWidget {
    Q_OBJECT
public:
    // multiSelect: 0 one item, 1 simple, 2 extended.
    explicit ListaItens(const QString& nome, QWidget* pai = nullptr, int multiSelect = 0,
                        bool marcacao = false);

    void AddItem(const QString& texto);
    void RemoveItem(int indice);
    void Clear();

    int ListCount() const { return count(); }
    QString List(int indice) const;
    qint32 ItemData(int indice) const;
    void SetItemData(int indice, qint32 valor);
    bool Selected(int indice) const;
    void SetSelected(int indice, bool selecionado);
    int SelCount() const;
    int ListIndex() const;
    void SetListIndex(int indice);
    int NewIndex() const { return novoIndice_; }
    int MultiSelect() const { return multiSelect_; }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QListWidgetItem* item_(int indice) const;
    void mudouItem(QListWidgetItem* item);
    // The current item and the selected ones, to tell whether a key changed them.
    QList<int> estadoSelecao() const;

    int multiSelect_;
    bool marcacao_;
    int novoIndice_ = -1;
    bool porCodigo_ = false;   // a change made by the list's own members
    bool soltandoMouse_ = false;   // the click that follows raises Click
};

} // namespace kadrel
