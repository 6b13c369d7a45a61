#pragma once
#include <QTabBar>
#include <QTabWidget>

namespace kadrel {

// The tabs of a tab control in as many rows as its width needs, every caption
// whole (the original control put its tabs in rows, never behind arrows).
class BarraAbas : public QTabBar {
    Q_OBJECT
public:
    explicit BarraAbas(QWidget* pai = nullptr);
    // Where tab `aba` is drawn.
    QRect AreaAba(int aba) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    QList<QRect> areas(int largura) const;
    int larguraDisponivel() const;
};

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

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    int anterior_ = 0;
};

} // namespace kadrel
