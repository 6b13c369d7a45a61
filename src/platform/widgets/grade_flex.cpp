#include "platform/widgets/grade_flex.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/widgets/cores.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>

namespace kadrel {

namespace {
constexpr int PapelFundo = Qt::UserRole + 1;
constexpr int PapelTexto = Qt::UserRole + 2;
constexpr int PapelFigura = Qt::UserRole + 3;
constexpr int TwipsPorPixel = 15;
constexpr int LarguraPadrao = 960;

// Fixed rows look like headers unless a colour was given to the cell.
class DelegadoFixas : public QStyledItemDelegate {
public:
    DelegadoFixas(GradeFlex* grade) : QStyledItemDelegate(grade), grade_(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (indice.row() < grade_->FixedRows() && !indice.data(PapelFundo).isValid())
            opcao->backgroundBrush = grade_->palette().button();
    }

private:
    GradeFlex* grade_;
};

} // namespace

GradeFlex::GradeFlex(const QString& nome, QWidget* pai) : QTableWidget(pai)
{
    setObjectName(nome);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A cell keeps to one line, as in the original grid.
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DelegadoFixas(this));
    SetCols(2);
    SetRows(2);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        if (linha >= 0 && coluna >= 0) {
            linha_ = linha;
            coluna_ = coluna;
        }
    });
}

int GradeFlex::alturaFixas_() const
{
    if (fixas_ <= 0 || rowCount() == 0 || rowViewportPosition(0) >= 0)
        return 0;
    int altura = 0;
    for (int r = 0; r < fixas_ && r < rowCount(); ++r)
        if (!isRowHidden(r))
            altura += rowHeight(r);
    return altura;
}

void GradeFlex::paintEvent(QPaintEvent* evento)
{
    QTableWidget::paintEvent(evento);
    if (alturaFixas_() == 0)
        return;
    QPainter p(viewport());
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    p.setPen(palette().color(QPalette::Mid));
    int y = 0;
    for (int r = 0; r < fixas_ && r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int h = rowHeight(r);
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0)
                continue;
            const QRect area(columnViewportPosition(c), y, columnWidth(c), h);
            p.fillRect(area, palette().button());
            opcao.rect = area;
            itemDelegate()->paint(&p, opcao, model()->index(r, c));
            p.drawLine(area.topRight(), area.bottomRight());
            p.drawLine(area.bottomLeft(), area.bottomRight());
        }
        y += h;
    }
}

void GradeFlex::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    // The pinned rows were moved with the rest: paint them again in place.
    if (dy != 0 && fixas_ > 0)
        viewport()->update();
}

QModelIndex GradeFlex::indexAt(const QPoint& ponto) const
{
    const int altura = alturaFixas_();
    if (altura > 0 && ponto.y() >= 0 && ponto.y() < altura) {
        int y = 0;
        for (int r = 0; r < fixas_ && r < rowCount(); ++r) {
            if (isRowHidden(r))
                continue;
            y += rowHeight(r);
            if (ponto.y() < y)
                return model()->index(r, columnAt(ponto.x()));
        }
    }
    return QTableWidget::indexAt(ponto);
}

void GradeFlex::confere_(int linha, int coluna) const
{
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
}

QTableWidgetItem* GradeFlex::celula_(int linha, int coluna)
{
    confere_(linha, coluna);
    QTableWidgetItem* i = item(linha, coluna);
    if (!i) {
        i = new QTableWidgetItem;
        setItem(linha, coluna, i);
    }
    return i;
}

const QTableWidgetItem* GradeFlex::celulaLeitura_(int linha, int coluna) const
{
    confere_(linha, coluna);
    return item(linha, coluna);
}

void GradeFlex::SetRows(int linhas)
{
    if (linhas < 0)
        throw Erro(30009, objectName(), QStringLiteral("Valor de linha inválido"));
    setRowCount(linhas);
    dadosLinha_.resize(linhas);
    if (linha_ >= linhas)
        linha_ = std::max(0, linhas - 1);
}

void GradeFlex::SetCols(int colunas)
{
    if (colunas < 0)
        throw Erro(30010, objectName(), QStringLiteral("Valor de coluna inválido"));
    const int antes = columnCount();
    setColumnCount(colunas);
    larguras_.resize(colunas);
    alinhamentos_.resize(colunas);
    for (int c = antes; c < colunas; ++c) {
        alinhamentos_[c] = AlinhaGeral;
        SetColWidth(c, LarguraPadrao);
    }
    if (coluna_ >= colunas)
        coluna_ = std::max(0, colunas - 1);
}

void GradeFlex::SetFixedRows(int linhas)
{
    fixas_ = std::max(0, linhas);
    viewport()->update();
}

QString GradeFlex::TextMatrix(int linha, int coluna) const
{
    const QTableWidgetItem* i = celulaLeitura_(linha, coluna);
    return i ? i->text() : QString();
}

void GradeFlex::aplicaAlinhamento_(QTableWidgetItem* item, int coluna) const
{
    Qt::Alignment h = Qt::AlignLeft;
    switch (alinhamentos_.value(coluna, AlinhaGeral)) {
    case AlinhaCentro: h = Qt::AlignHCenter; break;
    case AlinhaDireita: h = Qt::AlignRight; break;
    case AlinhaEsquerda: h = Qt::AlignLeft; break;
    default: h = EhNumerico(item->text()) ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    item->setTextAlignment(h | Qt::AlignVCenter);
}

void GradeFlex::SetTextMatrix(int linha, int coluna, const QString& texto)
{
    QTableWidgetItem* i = celula_(linha, coluna);
    i->setText(texto);
    aplicaAlinhamento_(i, coluna);
}

void GradeFlex::SetRow(int linha)
{
    if (linha < 0 || linha >= rowCount())
        throw Erro(30009, objectName(), QStringLiteral("Valor de linha inválido"));
    linha_ = linha;
}

void GradeFlex::SetCol(int coluna)
{
    if (coluna < 0 || coluna >= columnCount())
        throw Erro(30010, objectName(), QStringLiteral("Valor de coluna inválido"));
    coluna_ = coluna;
}

qint32 GradeFlex::CellBackColor() const
{
    const QTableWidgetItem* i = celulaLeitura_(linha_, coluna_);
    return i ? i->data(PapelFundo).toInt() : 0;
}

void GradeFlex::SetCellBackColor(qint32 cor)
{
    QTableWidgetItem* i = celula_(linha_, coluna_);
    i->setData(PapelFundo, cor);
    i->setBackground(CorRgb(cor));
}

qint32 GradeFlex::CellForeColor() const
{
    const QTableWidgetItem* i = celulaLeitura_(linha_, coluna_);
    return i ? i->data(PapelTexto).toInt() : 0;
}

void GradeFlex::SetCellForeColor(qint32 cor)
{
    QTableWidgetItem* i = celula_(linha_, coluna_);
    i->setData(PapelTexto, cor);
    i->setForeground(CorRgb(cor));
}

bool GradeFlex::CellFontBold() const
{
    const QTableWidgetItem* i = celulaLeitura_(linha_, coluna_);
    return i && i->font().bold();
}

void GradeFlex::SetCellFontBold(bool negrito)
{
    QTableWidgetItem* i = celula_(linha_, coluna_);
    QFont f = i->font();
    f.setBold(negrito);
    i->setFont(f);
}

int GradeFlex::CellPicture() const
{
    const QTableWidgetItem* i = celulaLeitura_(linha_, coluna_);
    return i ? i->data(PapelFigura).toInt() : 0;
}

void GradeFlex::SetCellPicture(int figura) { celula_(linha_, coluna_)->setData(PapelFigura, figura); }

int GradeFlex::ColWidth(int coluna) const
{
    if (coluna < 0 || coluna >= columnCount())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    return larguras_[coluna];
}

void GradeFlex::SetColWidth(int coluna, int larguraTwips)
{
    if (coluna < 0 || coluna >= columnCount())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    larguras_[coluna] = larguraTwips;
    setColumnHidden(coluna, larguraTwips < 1);
    if (larguraTwips >= 1)
        setColumnWidth(coluna, std::max(1, larguraTwips / TwipsPorPixel));
}

int GradeFlex::ColAlignment(int coluna) const
{
    if (coluna < 0 || coluna >= columnCount())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    return alinhamentos_[coluna];
}

void GradeFlex::SetColAlignment(int coluna, int alinhamento)
{
    if (coluna < 0 || coluna >= columnCount())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    alinhamentos_[coluna] = alinhamento;
    for (int l = 0; l < rowCount(); ++l)
        if (QTableWidgetItem* i = item(l, coluna))
            aplicaAlinhamento_(i, coluna);
}

qint32 GradeFlex::RowData(int linha) const
{
    confere_(linha, 0);
    return dadosLinha_[linha];
}

void GradeFlex::SetRowData(int linha, qint32 valor)
{
    confere_(linha, 0);
    dadosLinha_[linha] = valor;
}

void GradeFlex::SetFormatString(const QString& formato)
{
    const QStringList partes = formato.split(QLatin1Char('|'));
    SetCols(int(partes.size()));
    if (rowCount() < std::max(1, fixas_))
        SetRows(std::max(1, fixas_));
    const QFontMetrics medida(font());
    for (int c = 0; c < partes.size(); ++c) {
        QString legenda = partes[c];
        int alinhamento = AlinhaGeral;
        if (legenda.startsWith(QLatin1Char('<')))
            alinhamento = AlinhaEsquerda;
        else if (legenda.startsWith(QLatin1Char('^')))
            alinhamento = AlinhaCentro;
        else if (legenda.startsWith(QLatin1Char('>')))
            alinhamento = AlinhaDireita;
        if (alinhamento != AlinhaGeral)
            legenda.remove(0, 1);
        alinhamentos_[c] = alinhamento;
        SetTextMatrix(0, c, legenda);
        SetColWidth(c, (medida.horizontalAdvance(legenda) + 8) * TwipsPorPixel);
    }
}

void GradeFlex::AddItem(const QString& linha, int indice)
{
    if (indice < 0 || indice > rowCount())
        indice = rowCount();
    insertRow(indice);
    dadosLinha_.insert(indice, 0);
    const QStringList campos = linha.split(QLatin1Char('\t'));
    for (int c = 0; c < campos.size() && c < columnCount(); ++c)
        SetTextMatrix(indice, c, campos[c]);
}

void GradeFlex::RemoveItem(int linha)
{
    confere_(linha, 0);
    if (rowCount() <= fixas_ + 1)
        throw Erro(30015, objectName(), QStringLiteral("Não é possível remover a última linha não fixa"));
    removeRow(linha);
    dadosLinha_.remove(linha);
    if (linha_ >= rowCount())
        linha_ = rowCount() - 1;
}

void GradeFlex::Clear()
{
    for (int l = 0; l < rowCount(); ++l)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* i = item(l, c)) {
                i->setText(QString());
                i->setData(PapelFigura, QVariant());
            }
}

void GradeFlex::SetRedraw(bool ligado)
{
    redesenha_ = ligado;
    setUpdatesEnabled(ligado);
    if (ligado)
        viewport()->update();
}

void GradeFlex::Refresh() { viewport()->update(); }

} // namespace kadrel
