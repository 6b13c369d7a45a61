/*
 * A modal search dialog that lets the user pick one record from a table. InicializaVariaveis_Pesq
 * must run first: it stores the arguments, clears the previous result, parses the column layout
 * and fills the criteria from estadoShell().CriteriosPesquisa. Pesquisa builds the condition from
 * the chosen criterion and typed text, selects the rows, and fills the grid while keeping each
 * row's first field. Escolhe puts that value in estadoShell().RetornoPesquisa and accepts; Cancela
 * clears it. MostraModal runs the dialog and returns that shared value.
 */
#include "shell/glb_pesquisa.h"

#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "shell/estado.h"
#include "shell/execucao_form.h"
#include "core/trata_erro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace kadrel {

// Layout entries are comma-separated, each with an optional leading '>' (right-aligned) or '<' and
// an optional trailing "(n)" width in characters. ">Código(6), Nome" gives a right-aligned
// "Código" of width 6 and "Nome" with no width set.
QList<ColunaPesquisa> LeLayoutPesquisa(const QString& layout)
{
    static const QRegularExpression largura(u"\\(\\s*(\\d+)\\s*\\)\\s*$"_s);
    QList<ColunaPesquisa> colunas;
    // A blank layout gives no columns, and the grid's headers then come from the field names.
    if (layout.trimmed().isEmpty())
        return colunas;
    // Every comma splits, so a title cannot contain one.
    for (QString entrada : layout.split(u',')) {
        ColunaPesquisa c;
        entrada = entrada.trimmed();
        if (entrada.startsWith(u'>') || entrada.startsWith(u'<')) {
            c.aDireita = entrada.front() == u'>';
            entrada.remove(0, 1);
        }
        const auto m = largura.match(entrada);
        if (m.hasMatch()) {
            c.largura = m.captured(1).toInt();
            // Cuts the "(n)" off before the title is trimmed.
            entrada.truncate(m.capturedStart());
        }
        c.titulo = entrada.trimmed();
        colunas << c;
    }
    return colunas;
}

GLB_PESQUISA::GLB_PESQUISA(QWidget* pai)
    : QDialog(pai)
{
    setObjectName(u"GLB_PESQUISA"_s);
    setModal(true);
    resize(760, 420);
    auto* grade = new QGridLayout(this);
    cboCriterio_ = new QComboBox(this);
    cboCriterio_->setObjectName(u"CBO_CRITERIO"_s);
    txtPesquisa_ = new QLineEdit(this);
    txtPesquisa_->setObjectName(u"TXT_PESQUISA"_s);
    auto* pesquisar = new QPushButton(u"&Pesquisar"_s, this);
    pesquisar->setObjectName(u"CMD_PESQUISAR"_s);
    grdPesquisa_ = new QTableWidget(this);
    grdPesquisa_->setObjectName(u"GRD_PESQUISA"_s);
    // Read-only grid with a single whole-row selection, so a pick always means one row.
    grdPesquisa_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPesquisa_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPesquisa_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPesquisa_->verticalHeader()->hide();
    auto* escolher = new QPushButton(u"&Selecionar"_s, this);
    escolher->setObjectName(u"CMD_SELECIONAR"_s);
    auto* cancelar = new QPushButton(u"&Cancelar"_s, this);
    cancelar->setObjectName(u"CMD_CANCELAR"_s);
    // Enter runs the search in the text field and picks in the grid, never a
    // dialog button.
    for (QPushButton* b : {pesquisar, escolher, cancelar})
        b->setAutoDefault(false);

    grade->addWidget(new QLabel(u"Pesquisar por:"_s, this), 0, 0);
    grade->addWidget(cboCriterio_, 0, 1);
    grade->addWidget(txtPesquisa_, 0, 2);
    grade->addWidget(pesquisar, 0, 3);
    grade->addWidget(grdPesquisa_, 1, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(escolher);
    botoes->addWidget(cancelar);
    grade->addLayout(botoes, 2, 0, 1, 4);
    grade->setColumnStretch(2, 1);

    Conecta(txtPesquisa_, &QLineEdit::returnPressed, this, [this] { Pesquisa(); });
    Conecta(pesquisar, &QPushButton::clicked, this, [this] { Pesquisa(); });
    // Activating a cell picks its row, the same as the Select button.
    Conecta(grdPesquisa_, &QTableWidget::activated, this, [this](const QModelIndex& i) { Escolhe(i.row()); });
    Conecta(escolher, &QPushButton::clicked, this, [this] { Escolhe(grdPesquisa_->currentRow()); });
    Conecta(cancelar, &QPushButton::clicked, this, [this] { Cancela(); });
}

void GLB_PESQUISA::InicializaVariaveis_Pesq(const QString& Titulo, const QString& Layout, int16_t Posicao3,
                                            const QVariant& Posicao4, const QString& Campos,
                                            const QString& Condicao, int16_t ModoPesquisa, const QString& Tabela)
{
    // Kept for Pesquisa and CondicaoFiltrada, which run later on each search.
    args_ = {Titulo, Layout, Posicao3, Posicao4, Campos, Condicao, ModoPesquisa, Tabela};
    // Cleared so that a dialog closed without a pick returns a null value.
    estadoShell().RetornoPesquisa = QVariant();
    setWindowTitle(Titulo);
    layout_ = LeLayoutPesquisa(Layout);

    // Criteria rows left empty by the set-up are not offered.
    cboCriterio_->clear();
    // Each criterion row holds the label at [0], the column at [1] and the operator at [2]. An
    // item's data is the row's index in the matrix, so skipped rows do not shift later lookups.
    const MatrizVariantes& criterios = estadoShell().CriteriosPesquisa;
    for (qsizetype i = 0; i < criterios.size(); ++i) {
        const QVariantList& c = criterios[i];
        if (c.size() >= 2 && !c[0].toString().isEmpty() && !c[1].toString().trimmed().isEmpty())
            cboCriterio_->addItem(c[0].toString(), int(i));
    }
    txtPesquisa_->clear();
    valores_.clear();
    grdPesquisa_->setRowCount(0);
    // Before any search the headers come from the layout alone.
    montaColunas_(int(layout_.size()), {});
}

void GLB_PESQUISA::montaColunas_(int colunas, const QStringList& nomesCampos)
{
    grdPesquisa_->setColumnCount(colunas);
    const int caractere = grdPesquisa_->fontMetrics().averageCharWidth();
    for (int c = 0; c < colunas; ++c) {
        // Past the layout's end, value() gives a default column, so extra columns take the field
        // name as title and get no fixed width.
        const ColunaPesquisa coluna = layout_.value(c);
        const QString titulo = c < layout_.size() ? coluna.titulo : nomesCampos.value(c);
        auto* cabecalho = new QTableWidgetItem(titulo);
        cabecalho->setTextAlignment(Qt::AlignVCenter | (coluna.aDireita ? Qt::AlignRight : Qt::AlignLeft));
        grdPesquisa_->setHorizontalHeaderItem(c, cabecalho);
        if (coluna.largura > 0)
            grdPesquisa_->setColumnWidth(c, coluna.largura * caractere + 8);
    }
}

QString GLB_PESQUISA::CondicaoFiltrada() const
{
    const QString texto = txtPesquisa_->text().trimmed();
    const QVariant linha = cboCriterio_->currentData();
    // With no typed text or no criterion, the set-up condition is used unchanged.
    if (texto.isEmpty() || !linha.isValid())
        return args_.condicao;
    const QVariantList criterio = estadoShell().CriteriosPesquisa.value(linha.toInt());
    const QString coluna = criterio.value(1).toString();
    const QString operador = criterio.value(2).toString().trimmed();
    // The typed text goes into the statement only as a quoted literal.
    const QString literal = dialeto::TextoSql(u'%' + texto + u'%');
    // A blank operator or LIKE uses the dialect's Semelhante; any other operator is written
    // between the column and the '%'-wrapped literal.
    const QString filtro = operador.isEmpty() || operador.compare(u"LIKE"_s, Qt::CaseInsensitive) == 0
        ? dialeto::Semelhante(EstadoDoCore().TipoBanco, coluna, literal)
        : coluna + u' ' + operador + u' ' + literal;
    // The set-up's condition may end in a caller's own OR: keep it together.
    if (args_.condicao.trimmed().isEmpty())
        return filtro;
    return u'(' + args_.condicao + u") AND "_s + filtro;
}

void GLB_PESQUISA::Pesquisa()
{
    // The whole search runs as a command of the dialog, so a close during it is deferred.
    const TrabalhoDoForm trabalho(this);
    valores_.clear();
    grdPesquisa_->setRowCount(0);

    // Display formats per column: each PadroesPesquisa row holds a column index at [0] and a
    // format at [1].
    QMap<int, QString> formatos;
    for (const QVariantList& p : estadoShell().PadroesPesquisa)
        if (p.size() >= 2 && !EhVazio(p[0]) && !p[1].toString().isEmpty())
            formatos.insert(p[0].toInt(), p[1].toString());

    const QVariant linha = cboCriterio_->currentData();
    // The results are ordered by the chosen criterion's column; with no criterion no order is
    // given.
    const QString ordem = linha.isValid()
        ? estadoShell().CriteriosPesquisa.value(linha.toInt()).value(1).toString().trimmed()
        : QString();

    // The dialog waits for the user inside the command that showed it: the
    // connection is tried again here, which a nested command does not do.
    if (!ReabreConexaoSeCaiu())
        return;
    ado::Recordset rs;
    // A failed select returns with the grid already emptied.
    if (!SelecionaRegistros(rs, args_.tabela, args_.campos, CondicaoFiltrada(), ordem))
        return;
    QStringList nomes;
    for (int c = 0; c < rs.FieldCount(); ++c)
        nomes << rs.Fields(c).Name();
    // Enough columns for both the layout and the fields returned.
    montaColunas_(std::max(int(layout_.size()), rs.FieldCount()), nomes);

    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = grdPesquisa_->rowCount();
        grdPesquisa_->insertRow(r);
        // The first field's raw value is what a pick returns, stored in the same order as the
        // grid's rows.
        valores_ << rs.Fields(0).Value();
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant& v = rs.Fields(c).Value();
            const QString formato = formatos.value(c);
            const QString texto = EhNulo(v) || EhVazio(v) ? QString()
                : formato.isEmpty()                     ? TextoPadrao(v)
                                                        : Formata(v, formato);
            auto* item = new QTableWidgetItem(texto);
            item->setTextAlignment(Qt::AlignVCenter | (layout_.value(c).aDireita ? Qt::AlignRight : Qt::AlignLeft));
            grdPesquisa_->setItem(r, c, item);
        }
    }
    grdPesquisa_->setCurrentCell(0, 0);
}

void GLB_PESQUISA::Escolhe(int linha)
{
    // -1 (no current row) or a row outside the results does nothing, and the dialog stays open.
    if (linha < 0 || linha >= valores_.size())
        return;
    estadoShell().RetornoPesquisa = valores_[linha];
    accept();
}

void GLB_PESQUISA::Cancela()
{
    // Cancelling leaves a null result for MostraModal.
    estadoShell().RetornoPesquisa = QVariant();
    reject();
}

QVariant GLB_PESQUISA::MostraModal()
{
    // exec blocks until Escolhe or Cancela ends the dialog; the shared return value then holds the
    // pick, or null.
    return DialogosAtuais().Modal(objectName(), [this] { exec(); return estadoShell().RetornoPesquisa; },
                                  QVariant());
}

} // namespace kadrel
