#pragma once
#include <QLabel>

namespace kadrel {

// A label whose text may be longer than the room it has (a path, a status
// line): a longer text is cut ("/home/…/ExportacaoContabil/" for a path, cut
// in the middle) and shown whole as the tool tip, so that it never widens its
// form. text() stays the whole text.
class RotuloElidido : public QLabel {
    Q_OBJECT
public:
    explicit RotuloElidido(const QString& nome, QWidget* pai = nullptr, Qt::TextElideMode corte = Qt::ElideMiddle);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // What the label shows at its present width.
    QString TextoVisivel() const;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Qt::TextElideMode corte_;
};

} // namespace kadrel
