#pragma once
#include <QTabWidget>

namespace kadrel {

// Tab control: one page per caption; Tab is the index (from 0) of the page
// shown, and changing it, by the user or from code, raises Click with the
// tab shown before.
class Abas : public QTabWidget {
    Q_OBJECT
public:
    Abas(const QString& nome, const QStringList& legendas, QWidget* pai = nullptr);

    int Tab() const { return currentIndex(); }
    void SetTab(int aba) { setCurrentIndex(aba); }
    int Tabs() const { return count(); }
    QString TabCaption(int aba) const { return tabText(aba); }
    void SetTabCaption(int aba, const QString& legenda) { setTabText(aba, legenda); }
    bool TabEnabled(int aba) const { return isTabEnabled(aba); }
    void SetTabEnabled(int aba, bool habilitada) { setTabEnabled(aba, habilitada); }
    // The page that holds the controls of a tab.
    QWidget* Pagina(int aba) const { return widget(aba); }

signals:
    void Click(int abaAnterior);

private:
    int anterior_ = 0;
};

} // namespace kadrel
