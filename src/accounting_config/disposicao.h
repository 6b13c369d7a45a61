#pragma once
// Controls laid out one under the other on a tab page of the configuration
// form, with the captions and frames that name them.
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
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

// The box layout of `c`'s page and the place of `c` in it.
inline QBoxLayout* caixaDe(QWidget* c, int& posicao)
{
    auto* caixa = c->parentWidget() ? qobject_cast<QBoxLayout*>(c->parentWidget()->layout()) : nullptr;
    posicao = caixa ? caixa->indexOf(c) : -1;
    return posicao >= 0 ? caixa : nullptr;
}

// A caption over `c`.
inline void legendaAcima(QWidget* c, const QString& legenda)
{
    int posicao;
    if (QBoxLayout* caixa = caixaDe(c, posicao))
        caixa->insertWidget(posicao, new QLabel(legenda, c->parentWidget()));
}

// A caption left of `c`, in one row with it.
inline void legendaAoLado(QWidget* c, const QString& legenda)
{
    int posicao;
    QBoxLayout* caixa = caixaDe(c, posicao);
    if (!caixa)
        return;
    caixa->removeWidget(c);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(legenda, c->parentWidget()));
    linha->addWidget(c, 1);
    caixa->insertLayout(posicao, linha);
}

// `b` right of `a`, in one row where `a` stood, a blank line over them.
inline void ladoALado(QWidget* a, QWidget* b)
{
    int posicao;
    QBoxLayout* caixa = caixaDe(a, posicao);
    if (!caixa)
        return;
    caixa->removeWidget(a);
    caixa->removeWidget(b);
    auto* linha = new QHBoxLayout;
    linha->addWidget(a);
    linha->addWidget(b);
    caixa->insertSpacing(posicao, a->fontMetrics().height());
    caixa->insertLayout(posicao + 1, linha);
}

// A titled frame around `controles`, where the first of them stood.
inline QGroupBox* moldura(const QString& titulo, std::initializer_list<QWidget*> controles)
{
    int posicao;
    QBoxLayout* caixa = caixaDe(*controles.begin(), posicao);
    if (!caixa)
        return nullptr;
    auto* g = new QGroupBox(titulo, (*controles.begin())->parentWidget());
    auto* dentro = new QVBoxLayout(g);
    for (QWidget* c : controles) {
        caixa->removeWidget(c);
        dentro->addWidget(c);
    }
    caixa->insertWidget(posicao, g);
    return g;
}

// The apply-to-all boxes of a tab in one row over its grid, each under the
// caption that names it, with their apply button; `titulo`, when given, names
// the row at its left.
inline void linhaAplicaTodos(QLineEdit* reduzida, QLineEdit* conta, QPushButton* aplica, QWidget* grade,
                             const QString& titulo = {})
{
    QWidget* pagina = grade->parentWidget();
    auto* caixa = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!caixa)
        return;
    auto* linha = new QGridLayout;
    const int c = titulo.isEmpty() ? 0 : 1;
    if (c)
        linha->addWidget(new QLabel(titulo, pagina), 1, 0);
    linha->addWidget(new QLabel(QStringLiteral("Reduzida:"), pagina), 0, c);
    linha->addWidget(new QLabel(QStringLiteral("Contábil:"), pagina), 0, c + 1);
    linha->addWidget(reduzida, 1, c);
    linha->addWidget(conta, 1, c + 1);
    linha->addWidget(aplica, 1, c + 2);
    linha->setColumnStretch(c + 1, 1);
    reduzida->setMaximumWidth(reduzida->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    caixa->insertLayout(caixa->indexOf(grade), linha);
}
} // namespace kadrel::disposicao
