#include "platform/widgets/rotulo_elidido.h"

#include <QPainter>
#include <QStyle>

namespace kadrel {

namespace {
// What the label asks for at most, whatever its text.
constexpr int LarguraPreferida = 40;   // in average characters
constexpr int LarguraMinima = 12;
} // namespace

RotuloElidido::RotuloElidido(const QString& nome, QWidget* pai, Qt::TextElideMode corte) : QLabel(pai), corte_(corte)
{
    setObjectName(nome);
    setTextFormat(Qt::PlainText);
}

QSize RotuloElidido::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    return {std::min(s.width(), fontMetrics().averageCharWidth() * LarguraMinima), s.height()};
}

QSize RotuloElidido::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    return {std::min(s.width(), fontMetrics().averageCharWidth() * LarguraPreferida), s.height()};
}

QString RotuloElidido::TextoVisivel() const
{
    return fontMetrics().elidedText(text(), corte_, contentsRect().width() - 2 * margin());
}

void RotuloElidido::paintEvent(QPaintEvent*)
{
    const QString visivel = TextoVisivel();
    // The whole text on the tool tip only when it is cut.
    const QString dica = visivel == text() ? QString() : text();
    if (toolTip() != dica)
        setToolTip(dica);
    QPainter p(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          visivel, foregroundRole());
}

} // namespace kadrel
