#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QTableWidget;

// The search dialog: lists the rows of a table (select list, table or join
// text and WHERE text handed by the search set-ups), filtered by the text the
// user types for one of the criteria of CriteriosPesquisa, and leaves the
// first column of the row the user picks in RetornoPesquisa (Empty when the
// user closes it without a pick). Columns take their captions, alignments and
// widths from the layout text and their display formats from PadroesPesquisa.
namespace kadrel {

// One entry of a layout text such as ">Código(6),< Descrição(45)".
struct ColunaPesquisa {
    QString titulo;
    int largura = 0;            // in characters; 0 when the entry gives none
    bool aDireita = false;      // ">" aligns right; "<" or no mark, left
    bool operator==(const ColunaPesquisa&) const = default;
};
QList<ColunaPesquisa> LeLayoutPesquisa(const QString& layout);

class GLB_PESQUISA : public QDialog {
    Q_OBJECT
public:
    // What InicializaVariaveis_Pesq received, in its order.
    struct Argumentos {
        QString titulo;
        QString layout;
        int16_t posicao3 = 0;
        QVariant posicao4;
        QString campos;
        QString condicao;
        int16_t modo = 0;
        QString tabela;
    };

    explicit GLB_PESQUISA(QWidget* pai = nullptr);

    // Takes what the set-up hands over (the table text last, as the value of
    // the property), the criteria and formats of the shell state, and forgets
    // any earlier pick.
    void InicializaVariaveis_Pesq(const QString& Titulo, const QString& Layout, int16_t Posicao3,
                                  const QVariant& Posicao4, const QString& Campos, const QString& Condicao,
                                  int16_t ModoPesquisa, const QString& Tabela);
    const Argumentos& ArgumentosRecebidos() const { return args_; }

    // Lists the rows whose criterion column contains the typed text (every row
    // when the text is empty).
    void Pesquisa();
    // The WHERE text of the search for the current criterion and typed text.
    QString CondicaoFiltrada() const;
    // Picks a listed row: its first column goes to RetornoPesquisa and the
    // dialog closes. A row outside the list is no pick.
    void Escolhe(int linha);
    void Cancela();

    // Shows the dialog modally (tests answer it by name "GLB_PESQUISA") and
    // returns the value picked.
    QVariant MostraModal();

private:
    void montaColunas_(int colunas, const QStringList& nomesCampos);

    Argumentos args_;
    QList<ColunaPesquisa> layout_;
    QVariantList valores_;   // first column of each listed row
    QComboBox* cboCriterio_;
    QLineEdit* txtPesquisa_;
    QTableWidget* grdPesquisa_;
};

} // namespace kadrel
