#include "platform/widgets/grade_flex.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/widgets/cores.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <vector>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace kadrel {

namespace {
constexpr int PapelFundo = Qt::UserRole + 1;
constexpr int TwipsPorPixel = 15;
constexpr int LarguraPadrao = 960;

// Whether a text reads as a number, without the full test where the answer
// is plain: digits alone are a number; a text with a character the regional
// reading never takes (anything but digits, blanks, signs, separators and the
// exponent letter), or without a digit, is not.
bool EhNumeroTexto(QStringView texto)
{
    bool digitos = !texto.isEmpty();
    for (const QChar c : texto)
        if (c < u'0' || c > u'9') {
            digitos = false;
            break;
        }
    if (digitos)
        return true;
    bool digito = false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digito = true;
        else if (!c.isSpace() && u != u'.' && u != u',' && u != u'+' && u != u'-' && u != u'e' && u != u'E'
                 && u != u'd' && u != u'D')
            return false;
    }
    return digito && EhNumerico(texto.toString());
}

// The look a cell was given; cells that look alike share one entry of the table.
struct Estilo {
    qint32 fundo = 0, frente = 0;
    int figura = 0;
    bool temFundo = false, temFrente = false, temFonte = false, negrito = false;
    bool operator==(const Estilo&) const = default;
};

size_t qHash(const Estilo& e, size_t semente = 0)
{
    return qHashMulti(semente, e.fundo, e.frente, e.figura, e.temFundo, e.temFrente, e.temFonte, e.negrito);
}

// One row: its cells' texts one after the other in one string, where each
// ends, and each cell's look; cells past either list are empty / plain. A row
// of the source holds no texts: its cells are the source's row `origem`.
struct Linha {
    QString texto;
    QList<quint32> fins;
    QList<quint32> estilos;
    qint32 dado = 0;
    qint32 origem = -1;

    QStringView celula(int c) const
    {
        if (c >= fins.size())
            return {};
        const quint32 inicio = c == 0 ? 0 : fins[c - 1];
        return QStringView(texto).sliced(inicio, fins[c] - inicio);
    }
    quint32 estilo(int c) const { return c < estilos.size() ? estilos[c] : 0; }
};

} // namespace

class ModeloGrade : public QAbstractTableModel {
public:
    explicit ModeloGrade(QObject* pai) : QAbstractTableModel(pai), estilos_(1) { busca_.insert(Estilo(), 0); }

    // Rows the view knows of; rows added with redrawing off are told once, by Anuncia().
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : anunciadas_; }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : colunas_; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || i.row() >= int(linhas_.size()) || i.column() >= colunas_)
            return {};
        const Linha& l = linhas_[i.row()];
        switch (papel) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Texto(i.row(), i.column());
        case Qt::TextAlignmentRole: {
            Qt::Alignment h = Qt::AlignLeft;
            switch (alinhamentos_[i.column()]) {
            case GradeFlex::AlinhaCentro: h = Qt::AlignHCenter; break;
            case GradeFlex::AlinhaDireita: h = Qt::AlignRight; break;
            case GradeFlex::AlinhaEsquerda: break;
            default:
                h = (l.origem >= 0 ? EhNumeroTexto(Texto(i.row(), i.column())) : EhNumeroTexto(l.celula(i.column())))
                    ? Qt::AlignRight
                    : Qt::AlignLeft;
                break;
            }
            return int(h | Qt::AlignVCenter);
        }
        default: break;
        }
        const Estilo& e = estilos_[l.estilo(i.column())];
        switch (papel) {
        case Qt::BackgroundRole: return e.temFundo ? QVariant(QBrush(CorRgb(e.fundo))) : QVariant();
        case Qt::ForegroundRole: return e.temFrente ? QVariant(QBrush(CorRgb(e.frente))) : QVariant();
        case Qt::FontRole:
            if (e.temFonte) {
                QFont f;
                f.setBold(e.negrito);
                return f;
            }
            return {};
        case PapelFundo: return e.temFundo ? QVariant(e.fundo) : QVariant();
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    int Linhas() const { return int(linhas_.size()); }
    int Colunas() const { return colunas_; }

    void SetLinhas(int n)
    {
        Anuncia();
        const int antes = Linhas();
        if (n > antes) {
            beginInsertRows({}, antes, n - 1);
            linhas_.resize(n);
            anunciadas_ = n;
            endInsertRows();
        } else if (n < antes) {
            beginRemoveRows({}, n, antes - 1);
            for (int l = n; l < antes && daFonte_ > 0; ++l)
                daFonte_ -= linhas_[l].origem >= 0;
            linhas_.resize(n);
            // A grid emptied after a long list gives its memory back.
            if (linhas_.capacity() > 2 * size_t(n) + 1024)
                linhas_.shrink_to_fit();
            anunciadas_ = n;
            endRemoveRows();
            SoltaFonte();
        }
    }

    void SetColunas(int n)
    {
        Anuncia();
        const int antes = colunas_;
        if (n > antes) {
            beginInsertColumns({}, antes, n - 1);
            colunas_ = n;
            alinhamentos_.resize(n, GradeFlex::AlinhaGeral);
            endInsertColumns();
        } else if (n < antes) {
            beginRemoveColumns({}, n, antes - 1);
            colunas_ = n;
            alinhamentos_.resize(n);
            for (Linha& l : linhas_) {
                if (l.fins.size() > n) {
                    l.texto.truncate(n == 0 ? 0 : l.fins[n - 1]);
                    l.fins.resize(n);
                }
                if (l.estilos.size() > n)
                    l.estilos.resize(n);
            }
            endRemoveColumns();
        }
    }

    void InsereLinha(int indice)
    {
        Anuncia();
        beginInsertRows({}, indice, indice);
        linhas_.insert(linhas_.begin() + indice, Linha());
        anunciadas_ = Linhas();
        endInsertRows();
    }

    void RemoveLinha(int indice)
    {
        Anuncia();
        beginRemoveRows({}, indice, indice);
        daFonte_ -= linhas_[indice].origem >= 0;
        linhas_.erase(linhas_.begin() + indice);
        anunciadas_ = Linhas();
        endRemoveRows();
        SoltaFonte();
    }

    // A row at the end; the view hears of it now, or with the others when redrawing comes back.
    void AcrescentaLinha(qint32 origem = -1)
    {
        linhas_.emplace_back().origem = origem;
        daFonte_ += origem >= 0;
        if (!silencioso_)
            Anuncia();
    }

    // Rows of the source before keep their texts as their own.
    void SetFonte(GradeFlex::FonteTextos fonte)
    {
        for (Linha& l : linhas_)
            if (daFonte_ > 0 && l.origem >= 0)
                Materializa(l);
        fonte_ = std::move(fonte);
    }
    bool DaFonte(int l) const { return linhas_[l].origem >= 0; }
    int LinhasDaFonte() const { return daFonte_; }

    // The view is told of the rows added since it last heard.
    void Anuncia()
    {
        if (anunciadas_ >= Linhas())
            return;
        beginInsertRows({}, anunciadas_, Linhas() - 1);
        anunciadas_ = Linhas();
        endInsertRows();
    }

    // With redrawing off no change is told cell by cell; one notice covers them when it comes back.
    void SetSilencioso(bool silencioso)
    {
        silencioso_ = silencioso;
        if (silencioso)
            return;
        Anuncia();
        if (mudou_ && anunciadas_ > 0 && colunas_ > 0)
            emit dataChanged(index(0, 0), index(anunciadas_ - 1, colunas_ - 1));
        mudou_ = false;
    }

    QString Texto(int l, int c) const
    {
        const Linha& linha = linhas_[l];
        if (linha.origem >= 0)
            return c < colunas_ && fonte_ ? fonte_(linha.origem, c) : QString();
        return linha.celula(c).toString();
    }
    Linha& Dados(int l) { return linhas_[l]; }
    const Linha& Dados(int l) const { return linhas_[l]; }
    const Estilo& EstiloDe(int l, int c) const { return estilos_[linhas_[l].estilo(c)]; }

    void SetTexto(int l, int c, const QString& t)
    {
        Linha& linha = linhas_[l];
        Materializa(linha);
        if (c >= linha.fins.size()) {
            if (t.isEmpty())
                return;
            const quint32 fim = linha.fins.isEmpty() ? 0 : linha.fins.last();
            while (linha.fins.size() <= c)
                linha.fins.append(fim);
        }
        const quint32 inicio = c == 0 ? 0 : linha.fins[c - 1];
        const qsizetype antes = linha.fins[c] - inicio;
        if (linha.fins.size() == 1)
            linha.texto = t;   // a row of one cell shares the text given
        else
            linha.texto.replace(inicio, antes, t);
        const qsizetype diferenca = t.size() - antes;
        for (qsizetype k = c; k < linha.fins.size(); ++k)
            linha.fins[k] += quint32(diferenca);
        Mudou(l, l, c, c);
    }

    // The first `n` texts of a row at once (an empty one keeps its cell); a back colour other than 0 paints the row.
    void PreencheLinha(int l, const QString* textos, int n, qint32 corFundo)
    {
        n = std::min(n, colunas_);
        Linha& linha = linhas_[l];
        if (std::all_of(textos, textos + n, [](const QString& t) { return t.isEmpty(); }))
            n = 0;   // only the colour: the texts stay as they are
        if (n > 0) {
            Materializa(linha);
            Textos(linha, textos, n);
        }
        if (corFundo != 0)
            PintaLinha(linha, corFundo);
        Mudou(l, l, 0, colunas_ - 1);
    }

    void Textos(Linha& linha, const QString* textos, int n)
    {
        int ultima = int(linha.fins.size());   // cells up to the last with a text
        for (int c = n - 1; c >= ultima; --c)
            if (!textos[c].isEmpty()) {
                ultima = c + 1;
                break;
            }
        const auto celula = [&](int c) {
            return c < n && !textos[c].isEmpty() ? QStringView(textos[c]) : linha.celula(c);
        };
        qsizetype tamanho = 0;
        for (int c = 0; c < ultima; ++c)
            tamanho += celula(c).size();
        // The row's string made at its size and written straight.
        QString texto(tamanho, Qt::Uninitialized);
        QList<quint32> fins(ultima);
        QChar* p = texto.data();
        quint32* fim = fins.data();
        for (int c = 0; c < ultima; ++c) {
            const QStringView t = celula(c);
            std::copy(t.begin(), t.end(), p);
            p += t.size();
            fim[c] = quint32(p - texto.constData());
        }
        linha.texto = std::move(texto);
        linha.fins = std::move(fins);
    }

    // Every cell of a row takes the back colour; rows alike share their list of looks.
    void PintaLinha(Linha& linha, qint32 cor)
    {
        const bool simples = std::all_of(linha.estilos.cbegin(), linha.estilos.cend(), [&](quint32 e) {
            return e == 0 || (estilos_[e] == ComFundo(Estilo(), cor));
        });
        if (simples) {
            if (linhaPintada_.size() != colunas_ || corPintada_ != cor) {
                linhaPintada_ = QList<quint32>(colunas_, Indice(ComFundo(Estilo(), cor)));
                corPintada_ = cor;
            }
            linha.estilos = linhaPintada_;
            return;
        }
        linha.estilos.resize(colunas_);
        for (quint32& e : linha.estilos)
            e = Indice(ComFundo(estilos_[e], cor));
    }

    template <class Muda>
    void MudaEstilo(int l, int c, Muda muda)
    {
        Linha& linha = linhas_[l];
        Estilo e = estilos_[linha.estilo(c)];
        muda(e);
        const quint32 indice = Indice(e);
        if (indice == linha.estilo(c))
            return;
        if (linha.estilos.size() <= c)
            linha.estilos.resize(c + 1);
        linha.estilos[c] = indice;
        Mudou(l, l, c, c);
    }

    void SetAlinhamento(int c, int alinhamento)
    {
        alinhamentos_[c] = alinhamento;
        Mudou(0, Linhas() - 1, c, c);
    }
    int Alinhamento(int c) const { return alinhamentos_[c]; }

    // Texts emptied and pictures taken away; the rest stays.
    void Limpa()
    {
        for (Linha& l : linhas_) {
            l.origem = -1;
            l.texto.clear();
            l.fins.clear();
            for (quint32& e : l.estilos)
                if (estilos_[e].figura != 0) {
                    Estilo semFigura = estilos_[e];
                    semFigura.figura = 0;
                    e = Indice(semFigura);
                }
        }
        daFonte_ = 0;
        SoltaFonte();
        Mudou(0, Linhas() - 1, 0, colunas_ - 1);
    }

private:
    // A row of the source takes its texts as its own, before one of them changes.
    void Materializa(Linha& linha)
    {
        if (linha.origem < 0)
            return;
        std::vector<QString> textos(size_t(std::max(colunas_, 0)));
        for (int c = 0; c < colunas_ && fonte_; ++c)
            textos[size_t(c)] = fonte_(linha.origem, c);
        linha.origem = -1;
        --daFonte_;
        Textos(linha, textos.data(), colunas_);
        SoltaFonte();
    }

    // The source goes (with the rows it holds) once no row reads from it.
    void SoltaFonte()
    {
        if (daFonte_ <= 0) {
            daFonte_ = 0;
            fonte_ = {};
        }
    }

    static Estilo ComFundo(Estilo e, qint32 cor)
    {
        e.fundo = cor;
        e.temFundo = true;
        return e;
    }

    quint32 Indice(const Estilo& e)
    {
        auto it = busca_.constFind(e);
        if (it != busca_.constEnd())
            return *it;
        estilos_.push_back(e);
        return *busca_.insert(e, quint32(estilos_.size() - 1));
    }

    void Mudou(int l1, int l2, int c1, int c2)
    {
        if (silencioso_) {
            mudou_ = true;
            return;
        }
        l2 = std::min(l2, anunciadas_ - 1);
        if (l1 <= l2 && c1 <= c2 && c2 < colunas_)
            emit dataChanged(index(l1, c1), index(l2, c2));
    }

    std::vector<Linha> linhas_;
    int anunciadas_ = 0;
    int colunas_ = 0;
    std::vector<int> alinhamentos_;
    std::vector<Estilo> estilos_;
    QHash<Estilo, quint32> busca_;
    QList<quint32> linhaPintada_;   // the looks of a row painted whole, shared by such rows
    qint32 corPintada_ = 0;
    bool silencioso_ = false;
    bool mudou_ = false;
    GradeFlex::FonteTextos fonte_;
    int daFonte_ = 0; // rows that read from fonte_
};

namespace {

// Fixed rows look like headers unless a colour was given to the cell.
class DelegadoFixas : public QStyledItemDelegate {
public:
    DelegadoFixas(GradeFlex* grade) : QStyledItemDelegate(grade), grade_(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (indice.row() < grade_->FixedRows()) {
            // The blanks that pad a title set its column's first width; shown
            // they would only cut the title in a column sized to its texts.
            opcao->text = opcao->text.trimmed();
            if (!indice.data(PapelFundo).isValid())
                opcao->backgroundBrush = grade_->palette().button();
        }
    }

    // A text cut by its column's width shows whole as the cell's tool tip (a long name in a list of
    // fixed widths).
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcao,
                   const QModelIndex& indice) override
    {
        if (evento->type() != QEvent::ToolTip || !indice.isValid())
            return QStyledItemDelegate::helpEvent(evento, vista, opcao, indice);
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        const QStyle* estilo = vista->style();
        const QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, vista);
        const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
        if (!o.text.isEmpty() && o.fontMetrics.horizontalAdvance(o.text) > area.width() - 2 * margem) {
            QToolTip::showText(evento->globalPos(), o.text, vista->viewport(), opcao.rect);
            return true;
        }
        QToolTip::hideText();
        evento->ignore();
        return false;
    }

private:
    GradeFlex* grade_;
};

} // namespace

GradeFlex::GradeFlex(const QString& nome, QWidget* pai) : QTableView(pai), modelo_(new ModeloGrade(this))
{
    setObjectName(nome);
    setModel(modelo_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A cell keeps to one line, as in the original grid.
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DelegadoFixas(this));
    SetCols(2);
    SetRows(2);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (atual.isValid()) {
                    linha_ = atual.row();
                    coluna_ = atual.column();
                }
                emit currentCellChanged(atual.row(), atual.column(), anterior.row(), anterior.column());
            });
}

int GradeFlex::Rows() const { return modelo_->Linhas(); }
int GradeFlex::Cols() const { return modelo_->Colunas(); }

void GradeFlex::setCurrentCell(int linha, int coluna) { setCurrentIndex(modelo_->index(linha, coluna)); }

int GradeFlex::alturaFixas_() const
{
    if (fixas_ <= 0 || modelo_->rowCount() == 0 || rowViewportPosition(0) >= 0)
        return 0;
    int altura = 0;
    for (int r = 0; r < fixas_ && r < modelo_->rowCount(); ++r)
        if (!isRowHidden(r))
            altura += rowHeight(r);
    return altura;
}

void GradeFlex::paintEvent(QPaintEvent* evento)
{
    QTableView::paintEvent(evento);
    if (alturaFixas_() == 0)
        return;
    QPainter p(viewport());
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    p.setPen(palette().color(QPalette::Mid));
    int y = 0;
    for (int r = 0; r < fixas_ && r < modelo_->rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int h = rowHeight(r);
        for (int c = 0; c < modelo_->columnCount(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0)
                continue;
            const QRect area(columnViewportPosition(c), y, columnWidth(c), h);
            p.fillRect(area, palette().button());
            opcao.rect = area;
            itemDelegate()->paint(&p, opcao, modelo_->index(r, c));
            p.drawLine(area.topRight(), area.bottomRight());
            p.drawLine(area.bottomLeft(), area.bottomRight());
        }
        y += h;
    }
}

void GradeFlex::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The pinned rows were moved with the rest: paint them again in place.
    if (dy != 0 && fixas_ > 0)
        viewport()->update();
}

void GradeFlex::mousePressEvent(QMouseEvent* evento)
{
    // The clicked cell is in sight already. Left on, the view would bring it
    // into view a moment after the click: a cell wider than the grid (the
    // register's description) would go to the left edge, taking the columns
    // before it and the titles out of sight.
    const bool rola = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(evento);
    setAutoScroll(rola);
}

void GradeFlex::rowsAboutToBeRemoved(const QModelIndex& pai, int inicio, int fim)
{
    // The view would bring the new current cell into sight: one of a column
    // wider than the grid (the register's description) would go to the left
    // edge, so that a grid emptied and filled again (a save reloading it) came
    // back scrolled, its first columns out of sight.
    const bool rola = hasAutoScroll();
    setAutoScroll(false);
    QTableView::rowsAboutToBeRemoved(pai, inicio, fim);
    setAutoScroll(rola);
}

QModelIndex GradeFlex::indexAt(const QPoint& ponto) const
{
    const int altura = alturaFixas_();
    if (altura > 0 && ponto.y() >= 0 && ponto.y() < altura) {
        int y = 0;
        for (int r = 0; r < fixas_ && r < modelo_->rowCount(); ++r) {
            if (isRowHidden(r))
                continue;
            y += rowHeight(r);
            if (ponto.y() < y)
                return modelo_->index(r, columnAt(ponto.x()));
        }
    }
    return QTableView::indexAt(ponto);
}

void GradeFlex::confere_(int linha, int coluna) const
{
    if (linha < 0 || linha >= Rows() || coluna < 0 || coluna >= Cols())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
}

void GradeFlex::SetRows(int linhas)
{
    if (linhas < 0)
        throw Erro(30009, objectName(), QStringLiteral("Valor de linha inválido"));
    modelo_->SetLinhas(linhas);
    if (linha_ >= linhas)
        linha_ = std::max(0, linhas - 1);
}

void GradeFlex::SetCols(int colunas)
{
    if (colunas < 0)
        throw Erro(30010, objectName(), QStringLiteral("Valor de coluna inválido"));
    const int antes = Cols();
    modelo_->SetColunas(colunas);
    larguras_.resize(colunas);
    for (int c = antes; c < colunas; ++c)
        SetColWidth(c, LarguraPadrao);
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
    confere_(linha, coluna);
    const Linha& l = modelo_->Dados(linha);
    // A row of one cell hands its own text out, without a copy.
    if (l.fins.size() == 1 && coluna == 0 && l.origem < 0)
        return l.texto;
    return modelo_->Texto(linha, coluna);
}

void GradeFlex::SetTextMatrix(int linha, int coluna, const QString& texto)
{
    confere_(linha, coluna);
    modelo_->SetTexto(linha, coluna, texto);
}

void GradeFlex::PreencheLinha(int linha, const QString* textos, int n, qint32 corFundo)
{
    confere_(linha, 0);
    modelo_->PreencheLinha(linha, textos, n, corFundo);
}

void GradeFlex::AdicionaLinha(const QString* textos, int n, qint32 corFundo)
{
    modelo_->AcrescentaLinha();
    modelo_->PreencheLinha(Rows() - 1, textos, n, corFundo);
}

void GradeFlex::SetFonte(FonteTextos fonte)
{
    modelo_->SetFonte(std::move(fonte));
}

void GradeFlex::AdicionaLinhaDaFonte(qint32 origem, qint32 corFundo)
{
    modelo_->AcrescentaLinha(origem);
    if (corFundo != 0)
        modelo_->PreencheLinha(Rows() - 1, nullptr, 0, corFundo);
}

void GradeFlex::SetRow(int linha)
{
    if (linha < 0 || linha >= Rows())
        throw Erro(30009, objectName(), QStringLiteral("Valor de linha inválido"));
    linha_ = linha;
}

void GradeFlex::SetCol(int coluna)
{
    if (coluna < 0 || coluna >= Cols())
        throw Erro(30010, objectName(), QStringLiteral("Valor de coluna inválido"));
    coluna_ = coluna;
}

template <class Campo>
auto GradeFlex::estiloAtual_(Campo campo) const
{
    confere_(linha_, coluna_);
    return modelo_->EstiloDe(linha_, coluna_).*campo;
}

template <class Muda>
void GradeFlex::mudaEstiloAtual_(Muda muda)
{
    confere_(linha_, coluna_);
    modelo_->MudaEstilo(linha_, coluna_, muda);
}

qint32 GradeFlex::CellBackColor() const
{
    return estiloAtual_(&Estilo::fundo);
}

void GradeFlex::SetCellBackColor(qint32 cor)
{
    mudaEstiloAtual_([cor](Estilo& e) {
        e.fundo = cor;
        e.temFundo = true;
    });
}

qint32 GradeFlex::CellForeColor() const
{
    return estiloAtual_(&Estilo::frente);
}

void GradeFlex::SetCellForeColor(qint32 cor)
{
    mudaEstiloAtual_([cor](Estilo& e) {
        e.frente = cor;
        e.temFrente = true;
    });
}

bool GradeFlex::CellFontBold() const
{
    return estiloAtual_(&Estilo::negrito);
}

void GradeFlex::SetCellFontBold(bool negrito)
{
    mudaEstiloAtual_([negrito](Estilo& e) {
        e.negrito = negrito;
        e.temFonte = true;
    });
}

int GradeFlex::CellPicture() const
{
    return estiloAtual_(&Estilo::figura);
}

void GradeFlex::SetCellPicture(int figura)
{
    mudaEstiloAtual_([figura](Estilo& e) { e.figura = figura; });
}

int GradeFlex::ColWidth(int coluna) const
{
    if (coluna < 0 || coluna >= Cols())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    return larguras_[coluna];
}

void GradeFlex::SetColWidth(int coluna, int larguraTwips)
{
    if (coluna < 0 || coluna >= Cols())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    larguras_[coluna] = larguraTwips;
    setColumnHidden(coluna, larguraTwips < 1);
    if (larguraTwips >= 1)
        setColumnWidth(coluna, std::max(1, larguraTwips / TwipsPorPixel));
}

void GradeFlex::AlargaColunasAoTexto()
{
    const QFontMetrics medida(font());
    // Measuring every cell of a hundred thousand rows would take seconds: some
    // 4,000 of the rows read from the source, and as many of those that hold
    // their own texts (all of them when there are fewer); off that sample, a
    // text of the grid's own is measured when it is longer than any measured
    // before it in its column (a day's total among the entries).
    constexpr int Amostra = 4000;
    const int passoFonte = std::max(1, modelo_->LinhasDaFonte() / Amostra);
    const int passoTexto = std::max(1, (Rows() - fixas_ - modelo_->LinhasDaFonte()) / Amostra);
    for (int c = 0; c < Cols(); ++c) {
        if (larguras_[c] < 1)
            continue;
        int maior = 0;
        qsizetype maisLongo = -1;
        for (int l = 0; l < Rows(); ++l) {
            if (l >= fixas_) {
                const bool daFonte = modelo_->DaFonte(l);
                const int passo = daFonte ? passoFonte : passoTexto;
                if (passo > 1 && l % passo != 0 && (daFonte || modelo_->Dados(l).celula(c).size() <= maisLongo))
                    continue;
            }
            const QString texto = TextMatrix(l, c);
            // A title is drawn by the header, with its margins.
            if (l < fixas_) {
                maior = std::max(maior, medida.horizontalAdvance(texto.trimmed()) + 24);
            } else {
                maior = std::max(maior, medida.horizontalAdvance(texto) + 10);
                maisLongo = std::max(maisLongo, texto.size());
            }
        }
        SetColWidth(c, maior * TwipsPorPixel);
    }
}

int GradeFlex::ColAlignment(int coluna) const
{
    if (coluna < 0 || coluna >= Cols())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    return modelo_->Alinhamento(coluna);
}

void GradeFlex::SetColAlignment(int coluna, int alinhamento)
{
    if (coluna < 0 || coluna >= Cols())
        throw Erro(381, objectName(), QStringLiteral("Subscrito inválido"));
    modelo_->SetAlinhamento(coluna, alinhamento);
}

qint32 GradeFlex::RowData(int linha) const
{
    confere_(linha, 0);
    return modelo_->Dados(linha).dado;
}

void GradeFlex::SetRowData(int linha, qint32 valor)
{
    confere_(linha, 0);
    modelo_->Dados(linha).dado = valor;
}

void GradeFlex::SetFormatString(const QString& formato)
{
    const QStringList partes = formato.split(QLatin1Char('|'));
    SetCols(int(partes.size()));
    if (Rows() < std::max(1, fixas_))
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
        modelo_->SetAlinhamento(c, alinhamento);
        SetTextMatrix(0, c, legenda);
        SetColWidth(c, (medida.horizontalAdvance(legenda) + 8) * TwipsPorPixel);
    }
}

void GradeFlex::AddItem(const QString& linha, int indice)
{
    if (indice < 0 || indice > Rows())
        indice = Rows();
    modelo_->InsereLinha(indice);
    const QStringList campos = linha.split(QLatin1Char('\t'));
    modelo_->PreencheLinha(indice, campos.constData(), int(campos.size()), 0);
}

void GradeFlex::RemoveItem(int linha)
{
    confere_(linha, 0);
    if (Rows() <= fixas_ + 1)
        throw Erro(30015, objectName(), QStringLiteral("Não é possível remover a última linha não fixa"));
    removeRow(linha);
}

void GradeFlex::removeRow(int linha)
{
    if (linha < 0 || linha >= Rows())
        return;
    modelo_->RemoveLinha(linha);
    if (linha_ >= Rows())
        linha_ = std::max(0, Rows() - 1);
}

void GradeFlex::Clear() { modelo_->Limpa(); }

void GradeFlex::SetRedraw(bool ligado)
{
    redesenha_ = ligado;
    modelo_->SetSilencioso(!ligado);
    setUpdatesEnabled(ligado);
    if (ligado)
        viewport()->update();
}

void GradeFlex::Refresh() { viewport()->update(); }

} // namespace kadrel
