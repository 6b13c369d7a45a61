/*
 * Shows a cube's laid-out grid in a table. ModeloCubo copies the grid and the fact views from the
 * cube on Recarrega and answers the view's roles from those copies. ControleCubo owns the cube,
 * the title and header labels, the table and the model. The cube's change callback runs Atualiza,
 * which refreshes the labels, reloads the model, sets spans for cells that cover several rows or
 * columns, and sizes the columns. Clicks, double clicks and right presses are mapped from view
 * positions to data positions, with the header rows and columns taken off, before any signal goes
 * out.
 */
#include "platform/cubo/cubo_visao.h"

#include "platform/cubo/cubo_exporta.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

namespace kadrel::cubo {

// Holds the cube by reference; nothing is read from it until Recarrega.
ModeloCubo::ModeloCubo(Cubo& cubo, QObject* pai) : QAbstractTableModel(pai), cubo_(cubo) {}

// A valid parent has no children, so only the root index reports the grid's size.
int ModeloCubo::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : grade_.Linhas; }
int ModeloCubo::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : grade_.Colunas; }

void ModeloCubo::Recarrega()
{
    // The grid is made first: a cube that cannot be laid out leaves an empty one.
    Grade nova;
    // The fact views are copied together with the grid, so each cell's VisaoFato index points into
    // the list the grid was built against. An Erro in either step leaves both of them empty.
    std::vector<VisaoFato> visoes;
    try {
        nova = cubo_.Monta();
        for (int i = 0; i < cubo_.QtdeVisoesFato(); ++i)
            visoes.push_back(cubo_.VisaoFatoEm(i));
    } catch (const Erro&) {
        nova = Grade{};
        visoes.clear();
    }
    // The reset brackets only the swap, so the view never sees a new grid paired with old views.
    beginResetModel();
    grade_ = std::move(nova);
    visoes_ = std::move(visoes);
    endResetModel();
}

// Also used by ajustaColunas, so the width it measures comes from the same font that is painted. A
// size of 0 means the view's own size.
std::pair<bool, double> ModeloCubo::Fonte(int linha, int coluna) const
{
    const CelulaGrade& c = grade_.Celula(linha, coluna);
    const VisaoFato* v = c.Tipo == CelulaGrade::Dado && c.VisaoFato >= 0 && size_t(c.VisaoFato) < visoes_.size()
        ? &visoes_[size_t(c.VisaoFato)]
        : nullptr;
    if (v)
        return {v->Negrito || c.Total, v->TamanhoFonte};
    return {c.Total || c.Destacada || c.Tipo == CelulaGrade::CabecalhoColuna, 0};
}

QString ModeloCubo::Texto(int linha, int coluna) const
{
    const CelulaGrade& c = grade_.Celula(linha, coluna);
    // Indentation of four spaces per level is added only when all row headers share one column. A
    // level-2 header "Norte" shows as eight spaces followed by "Norte".
    if (c.Tipo == CelulaGrade::CabecalhoLinha && c.Nivel > 0 && grade_.ColunasCabecalho == 1)
        return QString(c.Nivel * 4, QLatin1Char(' ')) + c.Texto; // tree mode
    return c.Texto;
}

QVariant ModeloCubo::data(const QModelIndex& indice, int papel) const
{
    // Positions outside the current grid give no value.
    if (!indice.isValid() || indice.row() >= grade_.Linhas || indice.column() >= grade_.Colunas)
        return {};
    const CelulaGrade& c = grade_.Celula(indice.row(), indice.column());
    const bool dado = c.Tipo == CelulaGrade::Dado;
    const VisaoFato* v = dado && c.VisaoFato >= 0 && size_t(c.VisaoFato) < visoes_.size() ? &visoes_[size_t(c.VisaoFato)] : nullptr;
    switch (papel) {
    case Qt::DisplayRole: return Texto(indice.row(), indice.column());
    case Qt::TextAlignmentRole:
        // Data cells are right-aligned and headers left-aligned, all centred vertically.
        return int((dado ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (v && v->Cor)
            return QBrush(QColor(int(*v->Cor & 0xFF), int((*v->Cor >> 8) & 0xFF), int((*v->Cor >> 16) & 0xFF)));
        return {};
    case Qt::BackgroundRole:
        // Every header cell gets a grey background; a data cell gets one only when it is a total.
        if (!dado)
            return QBrush(QColor(230, 230, 230));
        if (c.Total)
            return QBrush(QColor(245, 245, 235));
        return {};
    case Qt::FontRole: {
        const auto [negrito, tamanho] = Fonte(indice.row(), indice.column());
        QFont f;
        f.setBold(negrito);
        if (tamanho > 0)
            f.setPointSizeF(tamanho);
        return f;
    }
    case Qt::UserRole:
        // UserRole gives the cell's raw value, or an invalid QVariant when the cell has none.
        return c.Valor ? QVariant(*c.Valor) : QVariant();
    default: return {};
    }
}

ControleCubo::ControleCubo(QWidget* pai) : QWidget(pai)
{
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("TituloCubo"));
    // A long title is cut at the control's edge rather than widening the window.
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo_->setMinimumWidth(1);
    cabecalho_ = new QLabel(this);
    cabecalho_->setObjectName(QStringLiteral("CabecalhoCubo"));
    cabecalho_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The header's height is set by ajustaCabecalho, not by the length of its text.
    cabecalho_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cabecalho_->setMinimumWidth(1);
    tabela_ = new QTableView(this);
    tabela_->setObjectName(QStringLiteral("GradeCubo"));
    tabela_->horizontalHeader()->hide();
    tabela_->verticalHeader()->hide();
    tabela_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model reads cubo_, a member of this control that already exists at this point.
    modelo_ = new ModeloCubo(cubo_, this);
    tabela_->setModel(modelo_);
    // Right presses on the viewport reach eventFilter before the view handles them.
    tabela_->viewport()->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(titulo_);
    l->addWidget(cabecalho_);
    l->addWidget(tabela_, 1);
    // Clicks on headers are ignored. A data click selects the cell and reports positions counted
    // from the first data cell.
    connect(tabela_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        int linha = -1, coluna = -1;
        if (dadoEm(i, linha, coluna)) {
            SelecionaCelula(linha, coluna);
            emit CliqueCelula(linha, coluna);
        }
    });
    connect(tabela_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        int linha = -1, coluna = -1;
        if (dadoEm(i, linha, coluna))
            emit Detalhamento(cubo_.CaminhoCelula(linha, coluna));
    });
    // From now on, each change the cube reports redraws the control; the first draw is done
    // directly right after.
    cubo_.AoAlterar([this] { Atualiza(); });
    Atualiza();
}

// Clears the callback set in the constructor, since that callback captures this.
ControleCubo::~ControleCubo() { cubo_.AoAlterar({}); }

// Turns a view index into data coordinates. With 2 header rows and 1 header column, view cell
// (5,3) becomes data (3,2). An invalid index, or one inside the headers, returns false and leaves
// linha and coluna untouched.
bool ControleCubo::dadoEm(const QModelIndex& indice, int& linha, int& coluna) const
{
    const Grade& g = modelo_->grade();
    if (!indice.isValid() || indice.row() < g.LinhasCabecalho || indice.column() < g.ColunasCabecalho)
        return false;
    linha = indice.row() - g.LinhasCabecalho;
    coluna = indice.column() - g.ColunasCabecalho;
    return true;
}

// The cube's selection is set first, then the view's current index is mapped back by adding the
// header sizes. SelecaoFato is emitted only when the cube has a fact view for the selection.
void ControleCubo::SelecionaCelula(int linha, int coluna)
{
    cubo_.Seleciona(linha, coluna);
    const Grade& g = modelo_->grade();
    tabela_->setCurrentIndex(modelo_->index(linha + g.LinhasCabecalho, coluna + g.ColunasCabecalho));
    if (VisaoFato* v = cubo_.VisaoFatoSelecionada())
        emit SelecaoFato(v);
}

void ControleCubo::Atualiza()
{
    const Titulo& t = cubo_.TituloRelatorio();
    titulo_->setVisible(!t.Texto.isEmpty());
    titulo_->setText(t.Texto);
    QFont f = titulo_->font();
    // A title size of 0 or less falls back to 12 points.
    f.setPointSizeF(t.TamanhoFonte > 0 ? t.TamanhoFonte : 12);
    f.setBold(true);
    titulo_->setFont(f);
    // An Ajuste of 2 centres the title; any other value aligns it left.
    titulo_->setAlignment((t.Ajuste == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    const Cabecalho& c = cubo_.CabecalhoRelatorio();
    cabecalho_->setVisible(!c.Texto.isEmpty());
    // Each CR-LF pair becomes a single newline, so each line break counts once in the label.
    cabecalho_->setText(QString(c.Texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Done before the grid reload, because it depends only on the header text and the control's
    // size.
    ajustaCabecalho();

    modelo_->Recarrega();
    // Spans from the previous grid are cleared first, since the new layout can place them
    // differently.
    tabela_->clearSpans();
    const Grade& g = modelo_->grade();
    // Vista counts work done: one unit per grid cell here, and in ajustaColunas one per measured
    // cell and one per column.
    TrabalhoFeito().Vista += qint64(g.Linhas) * g.Colunas;
    for (int l = 0; l < g.Linhas; ++l)
        for (int k = 0; k < g.Colunas; ++k) {
            const CelulaGrade& x = g.Celula(l, k);
            // A spanning cell sets its span from its top-left position. The cells it covers carry
            // 0 rows and 0 columns and are skipped when measuring.
            if (x.Linhas > 1 || x.Colunas > 1)
                tabela_->setSpan(l, k, x.Linhas, x.Colunas);
        }
    tabela_->setWordWrap(cubo_.Quebra());
    // Columns are sized before rows, so resizeRowsToContents wraps text at the final widths.
    ajustaColunas();
    if (cubo_.Quebra())
        tabela_->resizeRowsToContents();
}

void ControleCubo::ajustaCabecalho()
{
    // The header as high as asked (or as its text), but never more than a third of the control:
    // the grid stays in sight below a header of many lines.
    const Cabecalho& c = cubo_.CabecalhoRelatorio();
    // The ceiling is a third of the control's height, but never less than one text line. A
    // 90-pixel control with 15-pixel line spacing allows 30 pixels.
    const int teto = std::max(height() / 3, cabecalho_->fontMetrics().lineSpacing());
    // An explicit Altura wins. Otherwise the label's height for the current width is used, or its
    // size hint when it gives none.
    const int altura = c.Altura > 0               ? c.Altura
        : cabecalho_->heightForWidth(width()) > 0 ? cabecalho_->heightForWidth(width())
                                                  : cabecalho_->sizeHint().height();
    cabecalho_->setFixedHeight(std::min(altura, teto));
}

void ControleCubo::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    // With no header text the label is hidden, so no height is recomputed.
    if (!cubo_.CabecalhoRelatorio().Texto.isEmpty())
        ajustaCabecalho();
}

void ControleCubo::ajustaColunas()
{
    // Measured here over the whole grid: the view's own fit reads only the rows in sight, so a total
    // below them (wider, in bold) or a row header of other rows would show cut.
    const Grade& g = modelo_->grade();
    const qint64 celulas = qint64(g.Linhas) * g.Colunas;
    // Past this many cells a sample of the data rows spread over them is measured, with every header
    // and total row.
    constexpr qint64 MaximoMedido = 200000;
    // The sample step is the ceiling of cells divided by the maximum. For example, 450000 cells
    // give a step of 3, so every third data row is measured.
    const int passo = celulas > MaximoMedido ? int((celulas + MaximoMedido - 1) / MaximoMedido) : 1;
    // One set of metrics per (bold, size) pair, built the first time that pair appears, however
    // many cells share it.
    std::map<std::pair<bool, double>, QFontMetrics> medidas;
    const auto medida = [&](const std::pair<bool, double>& fonte) -> const QFontMetrics& {
        auto it = medidas.find(fonte);
        if (it == medidas.end()) {
            QFont f = tabela_->font();
            f.setBold(fonte.first);
            if (fonte.second > 0)
                f.setPointSizeF(fonte.second);
            it = medidas.emplace(fonte, QFontMetrics(f)).first;
        }
        return it->second;
    };
    // Room the view's cell takes beside its text.
    const int margem = 2 * (tabela_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabela_) + 1) + 8;
    std::vector<int> larguras(size_t(g.Colunas), 0);
    struct Vao {
        int linha, coluna, largura;
    };
    std::vector<Vao> vaos;
    for (int l = 0; l < g.Linhas; ++l) {
        // Header rows are always measured; other rows are measured only on the sample step.
        const bool medeTudo = l < g.LinhasCabecalho || passo == 1 || l % passo == 0;
        for (int k = 0; k < g.Colunas; ++k) {
            const CelulaGrade& x = g.Celula(l, k);
            // Cells covered by a span (0 rows and 0 columns) and empty texts take no width.
            if ((x.Linhas == 0 && x.Colunas == 0) || x.Texto.isEmpty())
                continue;
            // Outside the sample only plain data cells are skipped; headers and totals in those
            // rows are still measured.
            if (!medeTudo && !x.Total && x.Tipo == CelulaGrade::Dado)
                continue;
            ++TrabalhoFeito().Vista;
            const int largura = medida(modelo_->Fonte(l, k)).horizontalAdvance(modelo_->Texto(l, k)) + margem;
            // Spanning texts are set aside until every single-column width is known.
            if (x.Colunas > 1)
                vaos.push_back({l, k, largura});
            else
                larguras[size_t(k)] = std::max(larguras[size_t(k)], largura);
        }
    }
    // A text over several columns widens the last of them by what they lack.
    for (const Vao& v : vaos) {
        const CelulaGrade& x = g.Celula(v.linha, v.coluna);
        int soma = 0;
        // For example, a 300-pixel text over columns of 100 and 120 adds 80 to the second column.
        for (int j = v.coluna; j < v.coluna + x.Colunas; ++j)
            soma += larguras[size_t(j)];
        if (v.largura > soma)
            larguras[size_t(v.coluna + x.Colunas - 1)] += v.largura - soma;
    }
    // Each width set with the header's painting off: otherwise every one places the sections after it
    // again, and thousands of columns take the square of their number.
    QHeaderView* cabecalho = tabela_->horizontalHeader();
    const bool pintava = cabecalho->updatesEnabled();
    cabecalho->setUpdatesEnabled(false);
    // No column goes below the header's minimum section size, even one with no measured text.
    const int minimo = cabecalho->minimumSectionSize();
    TrabalhoFeito().Vista += g.Colunas;
    for (int k = 0; k < g.Colunas; ++k)
        tabela_->setColumnWidth(k, std::max(larguras[size_t(k)], minimo));
    // Painting goes back to its earlier state, not simply on.
    cabecalho->setUpdatesEnabled(pintava);
}

void ControleCubo::Imprime()
{
    // The printing itself is done by cubo::Imprime from the cube.
    QPrinter impressora(QPrinter::HighResolution);
    cubo::Imprime(cubo_, impressora);
}

bool ControleCubo::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only mouse presses on the table's viewport are looked at; everything else takes the normal
    // path.
    if (objeto == tabela_->viewport() && evento->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() == Qt::RightButton) {
            int linha = -1, coluna = -1;
            // Off the data, on a header or on empty area, the header menu is requested instead of
            // a selection.
            if (!dadoEm(tabela_->indexAt(m->position().toPoint()), linha, coluna)) {
                emit MenuCabecalho(m->globalPosition().toPoint());
                return true;
            }
            // The cell is selected before BotaoMouse is emitted, so receivers find it already
            // selected; 2 stands for the right button.
            SelecionaCelula(linha, coluna);
            emit BotaoMouse(2, m->globalPosition().toPoint());
            // The right press is consumed either way, so the view does not act on it.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace kadrel::cubo
