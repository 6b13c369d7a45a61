#include "platform/widgets/abas.h"

namespace kadrel {

Abas::Abas(const QString& nome, const QStringList& legendas, QWidget* pai) : QTabWidget(pai)
{
    setObjectName(nome);
    for (const QString& l : legendas)
        addTab(new QWidget, l);
    anterior_ = currentIndex();
    connect(this, &QTabWidget::currentChanged, this, [this](int atual) {
        const int antes = anterior_;
        anterior_ = atual;
        emit Click(antes);
    });
}

} // namespace kadrel
