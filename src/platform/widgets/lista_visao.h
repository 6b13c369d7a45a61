#pragma once
#include <QTreeWidget>

namespace kadrel {

// List view in report mode: items with a text (column 0) and sub-items
// (columns 1 on). Indices count from 0.
class ListaVisao : public QTreeWidget {
    Q_OBJECT
public:
    ListaVisao(const QString& nome, const QStringList& cabecalhos, QWidget* pai = nullptr);

    // Adds an item and returns its index.
    int AdicionaItem(const QString& texto, const QStringList& subItens = {});
    int ItemCount() const { return topLevelItemCount(); }
    QString ItemText(int indice) const;
    QString SubItem(int indice, int coluna) const;
    // The first item with a sub-item whose whole text equals `texto`; -1 when none.
    int LocalizaSubItem(const QString& texto) const;
    void EnsureVisible(int indice);
    void Seleciona(int indice);
    // The selected item's index; -1 when none.
    int SelectedItem() const;
    void Remove(int indice);
};

} // namespace kadrel
