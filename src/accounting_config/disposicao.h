#pragma once
// Controls laid out one under the other on a tab page of the configuration
// form: the pages only need their controls to exist with their names.
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kadrel::disposicao {

inline void acrescenta(QWidget* pai, QWidget* c)
{
    if (!pai->layout())
        new QVBoxLayout(pai);
    pai->layout()->addWidget(c);
}

template <typename T, typename... A>
T* poe(QWidget* pai, const char* nome, A&&... argumentos)
{
    auto* c = new T(std::forward<A>(argumentos)..., pai);
    c->setObjectName(QString::fromLatin1(nome));
    acrescenta(pai, c);
    return c;
}

inline QLineEdit* texto(QWidget* pai, const char* nome, int tamanho = 0)
{
    auto* t = poe<QLineEdit>(pai, nome);
    if (tamanho > 0)
        t->setMaxLength(tamanho);
    return t;
}
inline QLabel* rotulo(QWidget* pai, const char* nome, const QString& legenda = {}) { return poe<QLabel>(pai, nome, legenda); }
inline QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda) { return poe<QPushButton>(pai, nome, legenda); }
inline QCheckBox* caixa(QWidget* pai, const char* nome, const QString& legenda) { return poe<QCheckBox>(pai, nome, legenda); }

inline ListaItens* lista(QWidget* pai, const char* nome, int multiSelect = 0, bool marcacao = false)
{
    auto* l = new ListaItens(QString::fromLatin1(nome), pai, multiSelect, marcacao);
    acrescenta(pai, l);
    return l;
}
inline GradeVetor* grade(QWidget* pai, const char* nome, const QStringList& legendas)
{
    auto* g = new GradeVetor(QString::fromLatin1(nome), legendas, pai);
    acrescenta(pai, g);
    return g;
}
inline DataCombo* combo(QWidget* pai, const char* nome)
{
    auto* c = new DataCombo(QString::fromLatin1(nome), pai);
    acrescenta(pai, c);
    return c;
}

// The apply-to-all boxes of a tab in one row over its grid, each under the
// caption that names it, with their apply button.
inline void linhaAplicaTodos(QLineEdit* reduzida, QLineEdit* conta, QPushButton* aplica, QWidget* grade)
{
    QWidget* pagina = grade->parentWidget();
    auto* caixa = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!caixa)
        return;
    auto* linha = new QGridLayout;
    linha->addWidget(new QLabel(QStringLiteral("Reduzida:"), pagina), 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Contábil:"), pagina), 0, 1);
    linha->addWidget(reduzida, 1, 0);
    linha->addWidget(conta, 1, 1);
    linha->addWidget(aplica, 1, 2);
    linha->setColumnStretch(1, 1);
    reduzida->setMaximumWidth(reduzida->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    caixa->insertLayout(caixa->indexOf(grade), linha);
}
} // namespace kadrel::disposicao
