#include "platform/widgets/abas.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <limits>

namespace kadrel {

BarraAbas::BarraAbas(QWidget* pai) : QTabBar(pai)
{
    setDrawBase(false);
    setUsesScrollButtons(false);
    connect(this, &QTabBar::currentChanged, this, [this] { update(); });
}

int BarraAbas::larguraDisponivel() const
{
    const QWidget* abas = parentWidget();
    return std::max(1, abas ? abas->width() : width());
}

// Each tab as wide as its caption; a tab that does not fit the row starts the next.
QList<QRect> BarraAbas::areas(int largura) const
{
    QList<QRect> r;
    const QFontMetrics fm = fontMetrics();
    const int altura = fm.height() + 12;
    int x = 0, y = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = fm.horizontalAdvance(tabText(i).remove(QLatin1Char('&'))) + 24;
        if (!isTabVisible(i)) {
            r << QRect();
            continue;
        }
        if (x > 0 && x + w > largura) {
            x = 0;
            y += altura;
        }
        r << QRect(x, y, w, altura);
        x += w;
    }
    // The row of the tab shown is the one next to the page, as on the original control.
    const int atual = currentIndex();
    if (atual >= 0 && atual < r.size() && !r[atual].isNull() && r[atual].y() != y) {
        const int linhaAtual = r[atual].y();
        for (QRect& a : r) {
            if (a.isNull())
                continue;
            if (a.y() == linhaAtual)
                a.moveTop(y);
            else if (a.y() > linhaAtual)
                a.moveTop(a.y() - altura);
        }
    }
    return r;
}

QRect BarraAbas::AreaAba(int aba) const { return areas(larguraDisponivel()).value(aba); }

QSize BarraAbas::sizeHint() const
{
    // The width all tabs take in one row, never the width the bar has: a
    // dialog of fixed size would otherwise grow a little on every layout.
    int fundo = 0, umaLinha = 0;
    for (const QRect& a : areas(larguraDisponivel()))
        fundo = std::max(fundo, a.bottom() + 1);
    for (const QRect& a : areas(std::numeric_limits<int>::max()))
        umaLinha = std::max(umaLinha, a.right() + 1);
    return {umaLinha, fundo};
}

QSize BarraAbas::minimumSizeHint() const { return {0, sizeHint().height()}; }

void BarraAbas::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    const QList<QRect> r = areas(larguraDisponivel());
    for (int i = 0; i < count(); ++i) {
        if (r.value(i).isNull())
            continue;
        QStyleOptionTab opcao;
        initStyleOption(&opcao, i);
        opcao.rect = r[i];
        opcao.position = QStyleOptionTab::Middle;
        opcao.selectedPosition = QStyleOptionTab::NotAdjacent;
        if (i != currentIndex())
            opcao.state &= ~QStyle::State_Selected;
        p.drawControl(QStyle::CE_TabBarTab, opcao);
    }
}

void BarraAbas::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton)
        return;
    const QList<QRect> r = areas(larguraDisponivel());
    for (int i = 0; i < r.size(); ++i)
        if (r[i].contains(evento->position().toPoint()) && isTabEnabled(i)) {
            setCurrentIndex(i);
            return;
        }
}

void BarraAbas::mouseReleaseEvent(QMouseEvent*) {}
void BarraAbas::mouseMoveEvent(QMouseEvent*) {}

Abas::Abas(const QString& nome, const QStringList& legendas, QWidget* pai) : QTabWidget(pai)
{
    setObjectName(nome);
    setTabBar(new BarraAbas(this));
    for (const QString& l : legendas)
        addTab(new QWidget, l);
    anterior_ = currentIndex();
    connect(this, &QTabWidget::currentChanged, this, [this](int atual) {
        const int antes = anterior_;
        anterior_ = atual;
        emit Click(antes);
    });
}

void Abas::resizeEvent(QResizeEvent* evento)
{
    // The rows of tabs follow the width.
    tabBar()->updateGeometry();
    QTabWidget::resizeEvent(evento);
}

} // namespace kadrel
