/*
 * Inspects a shown form for captions wider than their control, sibling controls whose rectangles
 * meet, and sizes beyond a 1280x800 screen. Each problem is returned as a readable line naming the
 * widget. Cortados and Sobrepostos walk every descendant of the root. ProblemasDeTela first lets
 * pending events run so geometry is laid out, then joins the three lists. CaixaForaDaTela shows a
 * real message box through the program's Qt dialogs and measures it from a zero-delay timer that
 * fires inside the box's modal loop.
 */
#include "support/telas.h"

#include "platform/widgets/abas.h"
#include "platform/widgets/dialogos_qt.h"
#include "platform/widgets/rotulo_elidido.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTabBar>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// Strips mnemonic ampersands the way they are shown. "&&" is parked on \x01 so it survives the
// removal of single '&', then becomes one '&': "Save && &Quit" becomes "Save & Quit".
QString semAtalho(QString t)
{
    t.replace(u"&&"_s, u"\x01"_s);
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

// Uses the object name, or, when it is empty, the direct parent's name in parentheses. The loop
// stops after one step because the result is no longer empty, so an unnamed parent gives "()".
QString nomeDe(const QWidget* w)
{
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); n.isEmpty() && p; p = p->parentWidget())
        n = u"("_s + p->objectName() + u")"_s;
    return n;
}

// The smallest screen the program is made for.
constexpr QSize Tela(1280, 800);

QString medida(QSize s)
{
    return QString::number(s.width()) + u"x"_s + QString::number(s.height());
}

// Both sides must fit: 1280x801 does not fit in 1280x800.
bool cabe(QSize s, QSize em)
{
    return s.width() <= em.width() && s.height() <= em.height();
}

} // namespace

QStringList ForaDaTela(const QWidget* w)
{
    QStringList r;
    // Three checks: the minimum size against the screen, a window's frame against the screen, and
    // the minimum size against the size the widget actually has.
    if (!cabe(w->minimumSizeHint(), Tela))
        r << u"needs at least "_s + medida(w->minimumSizeHint());
    if (w->isWindow() && !cabe(w->frameGeometry().size(), Tela))
        r << u"shown at "_s + medida(w->frameGeometry().size());
    if (!cabe(w->minimumSizeHint(), w->size()))
        r << u"cut: needs "_s + medida(w->minimumSizeHint()) + u", has "_s + medida(w->size());
    return r;
}

QStringList Cortados(QWidget* raiz)
{
    QStringList r;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        // Widgets hidden under the root or with no width yet are skipped, as their geometry says
        // nothing.
        if (!w->isVisibleTo(raiz) || w->width() <= 0)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        // An elided label is judged only by whether its full text is on its tool tip, never by
        // width.
        if (auto* c = qobject_cast<RotuloElidido*>(w)) {
            // A long path or status is cut on purpose, and whole on its tool tip.
            if (c->TextoVisivel() != c->text() && c->toolTip() != c->text())
                r << u"label "_s + nomeDe(c) + u" without its tool tip: "_s + c->text();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Wrapping, image and rich-text labels are skipped because their width is not one line
            // of text.
            if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
                continue;
            // Plain text shows '&' literally; in other formats ampersands are taken as mnemonics
            // and stripped before measuring.
            const QString t = l->textFormat() == Qt::PlainText ? l->text() : semAtalho(l->text());
            int largura = 0;
            for (const QString& linha : t.split(u'\n'))
                largura = std::max(largura, fm.horizontalAdvance(linha));
            // The widest line is compared with the contents width less a margin on each side.
            if (largura > l->contentsRect().width() - 2 * l->margin() - l->indent() * 0)
                r << u"label "_s + nomeDe(l) + u": "_s + t;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            // A button counts as cut when its preferred width exceeds its actual width by more
            // than one pixel.
            if (b->sizeHint().width() > b->width() + 1)
                r << u"button "_s + nomeDe(b) + u": "_s + semAtalho(b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty() && fm.horizontalAdvance(semAtalho(g->title())) + 16 > g->width())
                r << u"frame "_s + nomeDe(g) + u": "_s + g->title();
        } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
            auto* ba = qobject_cast<BarraAbas*>(tb);
            for (int i = 0; i < tb->count(); ++i) {
                // A BarraAbas gives its own tab area through AreaAba; other tab bars use tabRect.
                // A visible tab is reported when it is narrower than its text plus 8 pixels, or
                // when it reaches past the bar's right or bottom edge.
                const QRect a = ba ? ba->AreaAba(i) : tb->tabRect(i);
                if (tb->isTabVisible(i)
                    && (a.width() < fm.horizontalAdvance(semAtalho(tb->tabText(i))) + 8 || a.right() > tb->width()
                        || a.bottom() > tb->height()))
                    r << u"tab "_s + nomeDe(tb) + u": "_s + tb->tabText(i);
            }
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            // Only horizontal headers with a model are checked; hidden sections and sections of
            // width 1 or less are skipped.
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) <= 1)
                    continue;
                const QString t = h->model()->headerData(i, Qt::Horizontal).toString();
                int largura = 0;
                for (const QString& linha : t.split(u'\n'))
                    largura = std::max(largura, fm.horizontalAdvance(linha));
                // A multi-line header is judged by its widest line plus 8 pixels and reported
                // under its view's name.
                if (!t.isEmpty() && largura + 8 > h->sectionSize(i))
                    r << u"column "_s + nomeDe(h->parentWidget()) + u": "_s + t;
            }
        }
    }
    return r;
}

QStringList Sobrepostos(QWidget* raiz)
{
    QStringList r;
    // A widget counts as drawn when it is visible under the root, is not a separate window, has a
    // non-zero size and is not a "qt_" internal child. A label also needs text, a pixmap, a frame
    // or a filled background.
    const auto mostrado = [&](const QWidget* w) {
        if (!w->isVisibleTo(raiz) || w->isWindow() || w->width() <= 0 || w->height() <= 0
            || w->objectName().startsWith(u"qt_"_s))
            return false;
        // An empty caption draws nothing.
        const auto* l = qobject_cast<const QLabel*>(w);
        return !l || !l->text().isEmpty() || !l->pixmap().isNull() || l->frameShape() != QFrame::NoFrame
               || l->autoFillBackground();
    };
    QList<QWidget*> pais = raiz->findChildren<QWidget*>();
    // The root is added so its own children are compared too, whether or not the root itself
    // passes mostrado.
    pais << raiz;
    for (QWidget* pai : pais) {
        // The parts of a scroll area or a tab control are its own.
        if (!mostrado(pai) && pai != raiz)
            continue;
        if (qobject_cast<QAbstractScrollArea*>(pai) || qobject_cast<QTabBar*>(pai))
            continue;
        QList<QWidget*> filhos;
        for (QObject* o : pai->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && mostrado(w))
                filhos << w;
        // Each pair of shown siblings is tested once in parent coordinates, and only rectangles
        // sharing a pixel count: (0,0,10,10) and (10,0,10,10) merely touch.
        for (int i = 0; i < filhos.size(); ++i)
            for (int j = i + 1; j < filhos.size(); ++j)
                if (filhos[i]->geometry().intersects(filhos[j]->geometry()))
                    r << u"over "_s + nomeDe(filhos[i]) + u" / "_s + nomeDe(filhos[j]);
    }
    return r;
}

QStringList ProblemasDeTela(QWidget* raiz)
{
    // Pending layout and show events run first, so the sizes read below are the laid-out ones.
    QApplication::processEvents();
    return Cortados(raiz) + Sobrepostos(raiz) + ForaDaTela(raiz);
}

QString CaixaForaDaTela(const QString& texto, const QString& nome)
{
    // The program's boxes, not the tests' scripted ones, for this one.
    class Programa : public DialogosQt {
    public:
        // Gives this function a way to call mostraMensagem, so the box shown is the program's own
        // Qt box.
        int mostra(const CaixaMensagem& c) { return mostraMensagem(c); }
    } programa;
    QRect caixa, ok, tela;
    // The zero-delay timer fires once the box's modal loop handles events, so the active modal
    // widget is the box. It records the box's frame, the screen's available area and the OK button
    // in global coordinates, then closes the box so that mostra returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QApplication::processEvents();
        caixa = box->frameGeometry();
        tela = box->screen()->availableGeometry();
        if (QAbstractButton* botao = box->button(QMessageBox::Ok))
            ok = QRect(botao->mapToGlobal(QPoint(0, 0)), botao->size());
        // With KADREL_PNG_CAIXA set to saida.png and nome "_longa", the grab is saved as
        // saida_longa.png.
        if (const QByteArray png = qgetenv("KADREL_PNG_CAIXA"); !png.isEmpty())
            box->grab().save(QString::fromLocal8Bit(png).replace(u".png"_s, nome + u".png"_s));
        box->done(0);
    });
    programa.mostra({u"Inconsistência de dados"_s, texto, Icone::Critico, Botoes::OK, 1});
    // Invalid rectangles mean the timer found no message box or no OK button.
    if (!caixa.isValid() || !ok.isValid())
        return u"nenhuma caixa com OK"_s;
    // The measure only holds on a 1280x800 available area, so any other screen size is reported
    // instead.
    if (tela.size() != QSize(1280, 800))
        return u"tela de %1x%2"_s.arg(tela.width()).arg(tela.height());
    // Both the whole frame and the OK button must lie inside the available area.
    if (!tela.contains(caixa) || !tela.contains(ok))
        return u"caixa de %1x%2 em (%3,%4), OK em (%5,%6)"_s.arg(caixa.width())
            .arg(caixa.height())
            .arg(caixa.x())
            .arg(caixa.y())
            .arg(ok.x())
            .arg(ok.y());
    return {};
}

} // namespace kadrel::teste
