#pragma once
// Controls placed where the forms' designs put them, in twips (15 to a pixel).
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

namespace kadrel::posicoes {

inline QRect Tw(int esquerda, int topo, int largura, int altura)
{
    return QRect(esquerda / 15, topo / 15, largura / 15, altura / 15);
}

template <typename T>
T* Cria(QWidget* pai, const char* nome, const QRect& lugar = {})
{
    auto* w = new T(pai);
    w->setObjectName(QLatin1String(nome));
    if (!lugar.isNull())
        w->setGeometry(lugar);
    return w;
}

// The form's name, caption and fixed size in twips, in the designs' 8-point
// face (their captions fit above their boxes in it).
inline void Forma(QWidget* form, const QString& nome, const QString& legenda, int largura, int altura)
{
    form->setObjectName(nome);
    form->setWindowTitle(legenda);
    form->setFixedSize(largura / 15, altura / 15);
    QFont fonte = form->font();
    fonte.setPointSizeF(8);
    form->setFont(fonte);
}

// A caption as wide as its text.
inline QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto, int esquerda, int topo)
{
    auto* l = Cria<QLabel>(pai, nome);
    l->setText(texto);
    l->move(esquerda / 15, topo / 15);
    l->adjustSize();
    return l;
}

} // namespace kadrel::posicoes
