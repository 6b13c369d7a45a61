/*
 * Shows a Relatorio's laid-out pages on screen and drives them from a toolbar: paging, zoom, one
 * or two columns, printing, copying a page and searching its texts. QuadroPaginas is a scroll area
 * that places the pages in a grid and paints only the visible ones with DesenhaPagina. It reads
 * the page list through a callback into the viewer's Pages(), so it follows a report whose pages
 * are still being made. VisorRelatorio keeps its tools as Ferramenta objects, each wrapping a
 * QAction; triggering one runs executa and then emits ToolClick. While a report runs, paginaPronta
 * starts a 250 ms single-shot timer, so pages arriving in a burst refresh the scroll range and the
 * page box once; terminou refreshes at once.
 */
#include "platform/relatorios/visor_relatorio.h"

#include "platform/dialogos.h"
#include "platform/relatorios/desenho.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QPainter>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace kadrel::relatorios {

// The pages one under the other (or two side by side), each drawn from the
// report's own page data when it comes into sight: no picture of a page is
// kept, so a report of thousands of pages costs its data alone.
class QuadroPaginas : public QAbstractScrollArea {
public:
    // The callback is called on every paint and every arrange, so the grid tracks the list as it
    // grows without being told of each page.
    QuadroPaginas(std::function<const QList<Pagina>&()> paginas, QWidget* parent)
        : QAbstractScrollArea(parent), paginas_(std::move(paginas))
    {
        setFocusPolicy(Qt::StrongFocus);
        // paintEvent fills the whole viewport itself, so Qt's own background fill would only be
        // painted over.
        viewport()->setAutoFillBackground(false);
    }

    // Called when the user moves the current page, by scrolling or by Home/End; mostra never calls
    // it.
    std::function<void()> aoMudarPagina; // the page on screen changed by a scroll

    // The paper size is kept in inches and turned into pixels by tamanhoPagina with the screen's
    // dpi and the zoom.
    void setPapel(const QSizeF& polegadas)
    {
        papel_ = polegadas;
        arruma();
    }
    double zoom() const { return zoom_; }
    void setZoom(double fator)
    {
        // atual_ is read before the range changes, then scrolled back to, so the same page stays
        // on screen at the new size.
        const int pagina = atual_;
        // The factor is clamped to 0.1–10, the same 10–1000 percent bounds VisorRelatorio::setZoom
        // applies.
        zoom_ = std::clamp(fator, 0.1, 10.0);
        arruma();
        mostra(pagina);
    }
    void setColunas(int colunas)
    {
        const int pagina = atual_;
        // Must be at least 1: arruma and mostra divide by it.
        colunas_ = colunas;
        arruma();
        mostra(pagina);
    }
    int total() const { return int(paginas_().size()); }
    // atual_ can lie outside the current page count, so it is clamped to 1..total, and 0 is
    // returned when there are no pages.
    int atual() const { return total() == 0 ? 0 : std::clamp(atual_, 1, total()); }
    // The page count changed: the scroll range follows, the page on screen stays.
    void arruma()
    {
        const QSizeF pagina = tamanhoPagina();
        // Rows round up: 5 pages in 2 columns give (5 + 1) / 2 = 3 rows.
        const int linhas = (total() + colunas_ - 1) / colunas_;
        // Each column is a page plus a margin, plus one closing margin. For A4 at 96 dpi and zoom
        // 1: 8.27 × 96 = 793.92, plus 10 is 803.92, and one column gives 813.92, rounded up to 814
        // px.
        const int largura = int(std::ceil(colunas_ * (pagina.width() + Margem) + Margem));
        const int altura = int(std::ceil(linhas * (pagina.height() + Margem) + Margem));
        const QSize vista = viewport()->size();
        // The range is the content minus the view and never below 0. Content narrower than the
        // view does not scroll; paintEvent centres it.
        horizontalScrollBar()->setRange(0, std::max(0, largura - vista.width()));
        horizontalScrollBar()->setPageStep(vista.width());
        horizontalScrollBar()->setSingleStep(20);
        verticalScrollBar()->setRange(0, std::max(0, altura - vista.height()));
        verticalScrollBar()->setPageStep(vista.height());
        verticalScrollBar()->setSingleStep(20);
        viewport()->update();
    }
    // Puts page `numero` (from 1) at the top of the view.
    void mostra(int numero)
    {
        if (total() == 0) {
            atual_ = 0;
            return;
        }
        atual_ = std::clamp(numero, 1, total());
        // The row of the page, e.g. page 3 in two columns is row 1. Scrolling to row × step leaves
        // that page one margin below the top.
        const int linha = (atual_ - 1) / colunas_;
        // proprio_ keeps scrollContentsBy, which setValue triggers, from recomputing atual_ from
        // the position. The asked page stays current even when the scroll maximum stops short of
        // it, as near the last page.
        proprio_ = true;
        verticalScrollBar()->setValue(int(linha * (tamanhoPagina().height() + Margem)));
        proprio_ = false;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), QColor(128, 128, 128));
        const QList<Pagina>& paginas = paginas_();
        if (paginas.isEmpty())
            return;
        const QSizeF pagina = tamanhoPagina();
        const double passo = pagina.height() + Margem;
        const double largura = colunas_ * (pagina.width() + Margem) + Margem;
        // Content narrower than the view is centred; otherwise the horizontal scroll value shifts
        // it left.
        const double x0 = largura < viewport()->width() ? (viewport()->width() - largura) / 2
                                                        : -double(horizontalScrollBar()->value());
        const double topo = verticalScrollBar()->value();
        // The first and last rows touching the view. With a step of 1132.24 and top at 2000, the
        // first is int(1990 / 1132.24) = 1.
        const int primeira = std::max(0, int((topo - Margem) / passo));
        const int ultima = int((topo + viewport()->height()) / passo);
        const int n = int(paginas.size());
        for (int linha = primeira; linha <= ultima; ++linha)
            for (int c = 0; c < colunas_; ++c) {
                const int i = linha * colunas_ + c;
                // Indices run row by row, so the first one past the end means every later one is
                // too.
                if (i >= n)
                    return;
                const QRectF area(x0 + Margem + c * (pagina.width() + Margem), Margem + linha * passo - topo,
                                  pagina.width(), pagina.height());
                // A dark offset rectangle drawn first shows as a 3 px shadow behind the white
                // sheet.
                p.fillRect(area.translated(3, 3), QColor(64, 64, 64));
                p.fillRect(area, Qt::white);
                p.save();
                p.setClipRect(area);
                p.translate(area.topLeft());
                // The clip keeps elements inside the sheet, and the zoom is applied by scaling.
                // The page count n is passed so page-total texts show the current count.
                p.scale(zoom_, zoom_);
                DesenhaPagina(p, paginas[i], n);
                p.restore();
            }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        // A new viewport size changes both the scroll ranges and the page steps.
        arruma();
    }
    void scrollContentsBy(int, int) override
    {
        // The content is always painted by hand from the scroll values, so every scroll simply
        // repaints.
        viewport()->update();
        if (proprio_ || total() == 0)
            return;
        // The page that fills the top of the view; at the end of the scroll, the last one.
        const double passo = tamanhoPagina().height() + Margem;
        QScrollBar* v = verticalScrollBar();
        // The current row is the one at a quarter of the view height below the top. With value
        // 1000 and height 800, (1000 + 200) / 1132.24 gives row 1.
        const int linha = std::max(0, int((v->value() + viewport()->height() / 4.0) / passo));
        // At the scroll maximum the last page counts as current, since the last rows may never
        // reach the top. The value > 0 test keeps a report that fits in the view on page 1.
        atual_ = v->value() > 0 && v->value() == v->maximum() ? total() : std::min(total(), linha * colunas_ + 1);
        if (aoMudarPagina)
            aoMudarPagina();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) {
            // mostra does not notify, so the callback is called here after Home or End.
            mostra(e->key() == Qt::Key_Home ? 1 : total());
            if (aoMudarPagina)
                aoMudarPagina();
            return;
        }
        QAbstractScrollArea::keyPressEvent(e);
    }

private:
    static constexpr double Margem = 10;
    QSizeF tamanhoPagina() const
    {
        // Inches × logical dpi × zoom give the page size in pixels.
        return QSizeF(papel_.width() * viewport()->logicalDpiX() * zoom_,
                      papel_.height() * viewport()->logicalDpiY() * zoom_);
    }

    std::function<const QList<Pagina>&()> paginas_;
    // A4 in inches, used until setPapel gives the report's paper.
    QSizeF papel_{8.27, 11.69};
    double zoom_ = 1;
    int colunas_ = 1;
    int atual_ = 1;
    bool proprio_ = false;
};

// A tool's caption, tooltip and picture live on its QAction.
QString Ferramenta::Caption() const { return action_->text(); }
void Ferramenta::setCaption(const QString& texto) { action_->setText(texto); }
QString Ferramenta::ToolTip() const { return action_->toolTip(); }
void Ferramenta::setToolTip(const QString& texto)
{
    action_->setToolTip(texto);
    // Widget tools (the zoom and page boxes) show their widget in place of a button, so the tip
    // must go on the widget too.
    if (auto* w = qobject_cast<QWidgetAction*>(action_))
        if (w->defaultWidget())
            w->defaultWidget()->setToolTip(texto);
}
QIcon Ferramenta::Picture() const { return action_->icon(); }
void Ferramenta::setPicture(const QIcon& figura) { action_->setIcon(figura); }

VisorRelatorio::VisorRelatorio(QWidget* parent)
    : QWidget(parent), barra_(new QToolBar(this)), atualizacao_(new QTimer(this))
{
    barra_->setObjectName(QStringLiteral("barra"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The lambda goes through Pages(), so the frame sees whichever report setReportSource sets
    // later.
    previa_ = new QuadroPaginas([this]() -> const QList<Pagina>& { return Pages(); }, this);
    previa_->setObjectName(QStringLiteral("previa"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barra_);
    l->addWidget(previa_, 1);

    // The engine's own tools, with its own texts.
    QStyle* s = style();
    using F = Ferramenta;
    struct Propria {
        F::Acao acao;
        const char* caption;
        const char* dica;
        QStyle::StandardPixmap figura;
    };
    // Each entry is appended at NumeroFerramentas(), so this order is the toolbar's. SP_CustomBase
    // marks a tool with no standard icon.
    const Propria proprias[] = {
        {F::Conteudo, "", "Table of Contents", QStyle::SP_FileDialogListView},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::Imprimir, "&Print...", "Print", QStyle::SP_CustomBase},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::Copiar, "", "Copy", QStyle::SP_FileDialogContentsView},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::Localizar, "", "Find", QStyle::SP_FileDialogDetailedView},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::UmaPagina, "", "Single Page", QStyle::SP_FileIcon},
        {F::VariasPaginas, "", "Multiple Pages", QStyle::SP_DirIcon},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::AumentarZoom, "", "Zoom In", QStyle::SP_ArrowUp},
        {F::DiminuirZoom, "", "Zoom Out", QStyle::SP_ArrowDown},
        {F::Zoom, "", "Zoom", QStyle::SP_CustomBase},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::Voltar, "", "Backward", QStyle::SP_ArrowBack},
        {F::Avancar, "", "Forward", QStyle::SP_ArrowForward},
        {F::NumeroPagina, "", "Page Number", QStyle::SP_CustomBase},
        {F::Separador, "", "", QStyle::SP_CustomBase},
        {F::PaginaAnterior, "Previous", "Previous Page", QStyle::SP_MediaSeekBackward},
        {F::ProximaPagina, "Next", "Next Page", QStyle::SP_MediaSeekForward},
    };
    for (const Propria& p : proprias) {
        Ferramenta& f = cria(NumeroFerramentas(), p.acao, QString::fromUtf8(p.caption), QString::fromUtf8(p.dica));
        if (p.acao == F::Imprimir)
            f.setPicture(QIcon::fromTheme(QStringLiteral("document-print"), s->standardIcon(QStyle::SP_ComputerIcon)));
        else if (p.figura != QStyle::SP_CustomBase)
            f.setPicture(s->standardIcon(p.figura));
    }

    // Single-shot, so a stream of paginaPronta signals gives one refresh per 250 ms, not one per
    // page.
    atualizacao_->setSingleShot(true);
    atualizacao_->setInterval(250);
    connect(atualizacao_, &QTimer::timeout, this, &VisorRelatorio::atualizaPrevia);
    previa_->aoMudarPagina = [this] { mostraPaginaAtual(); };
    // Runs after the tools are made, so the zoom box exists to show 100%.
    setZoom(100);
}

VisorRelatorio::~VisorRelatorio() = default;

Ferramenta& VisorRelatorio::cria(int posicao, Ferramenta::Acao acao, const QString& caption, const QString& dica)
{
    QAction* a = nullptr;
    if (acao == Ferramenta::Zoom) {
        auto* w = new QWidgetAction(this);
        zoomCaixa_ = new QComboBox;
        zoomCaixa_->setEditable(true);
        for (int z : {25, 50, 75, 100, 150, 200, 400})
            zoomCaixa_->addItem(QStringLiteral("%1%").arg(z), z);
        // activated fires only on a user choice; the item's data holds the percent.
        connect(zoomCaixa_, &QComboBox::activated, this,
                [this](int i) { setZoom(zoomCaixa_->itemData(i).toInt()); });
        w->setDefaultWidget(zoomCaixa_);
        a = w;
    } else if (acao == Ferramenta::NumeroPagina) {
        auto* w = new QWidgetAction(this);
        paginaCaixa_ = new QSpinBox;
        // 0..0 until mostraPaginaAtual learns the page count.
        paginaCaixa_->setRange(0, 0);
        // mostraPaginaAtual blocks these signals while it sets the box, so only a user's change
        // reaches vaiPara.
        connect(paginaCaixa_, &QSpinBox::valueChanged, this, [this](int n) { vaiPara(n); });
        w->setDefaultWidget(paginaCaixa_);
        a = w;
    } else {
        a = new QAction(this);
        a->setSeparator(acao == Ferramenta::Separador);
    }
    auto f = std::make_unique<Ferramenta>(acao, a);
    // The Ferramenta lives on the heap, so this pointer stays valid after the unique_ptr moves
    // into ferramentas_; the lambda keeps it.
    Ferramenta* ptr = f.get();
    f->setCaption(caption);
    f->setToolTip(dica);
    // The built-in behaviour runs first, so ToolClick handlers see the view already changed.
    connect(a, &QAction::triggered, this, [this, ptr] {
        executa(*ptr);
        emit ToolClick(*ptr);
    });
    // The new action goes before the one now at that position, or at the end when there is none,
    // keeping the toolbar and ferramentas_ in the same order.
    QAction* antes = posicao < NumeroFerramentas() ? ferramentas_[size_t(posicao)]->action() : nullptr;
    barra_->insertAction(antes, a);
    ferramentas_.insert(ferramentas_.begin() + posicao, std::move(f));
    return *ptr;
}

Ferramenta& VisorRelatorio::ferramenta(int posicao)
{
    // Out of range raises ItemNaoEncontrado with "Tools" as its source.
    if (posicao < 0 || posicao >= NumeroFerramentas())
        throw Erro(ado::erros::ItemNaoEncontrado, QStringLiteral("Tools"),
                   QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado."));
    return *ferramentas_[size_t(posicao)];
}

Ferramenta& VisorRelatorio::InsereFerramenta(int posicao, const QString& caption)
{
    // The position is clamped, so any value inserts at one end or within. DoUsuario tools reach
    // executa's default case and act only through ToolClick.
    return cria(std::clamp(posicao, 0, NumeroFerramentas()), Ferramenta::DoUsuario, caption, QString());
}

void VisorRelatorio::Clica(int posicao)
{
    // Triggers the action, taking the same path as a click, ToolClick included.
    ferramenta(posicao).action()->trigger();
}

void VisorRelatorio::setReportSource(Relatorio* relatorio)
{
    // Drops the old report's connections so its late pages no longer start the timer or refresh
    // this view.
    if (relatorio_)
        disconnect(relatorio_, nullptr, this, nullptr);
    relatorio_ = relatorio;
    if (relatorio_) {
        // The full rect includes the margins, so the sheet on screen is the whole paper.
        previa_->setPapel(relatorio_->pagina.fullRect(QPageLayout::Inch).size());
        // New pages are gathered for a moment: the box and the scroll follow them.
        connect(relatorio_, &Relatorio::paginaPronta, this, [this] {
            if (!atualizacao_->isActive())
                atualizacao_->start();
        });
        connect(relatorio_, &Relatorio::terminou, this, &VisorRelatorio::atualizaPrevia);
    }
    atualizaPrevia();
    previa_->mostra(1);
    mostraPaginaAtual();
}

const QList<Pagina>& VisorRelatorio::Pages() const
{
    return relatorio_ ? relatorio_->Paginas() : semPaginas_;
}

void VisorRelatorio::atualizaPrevia()
{
    // A refresh made now makes a pending timer tick redundant.
    atualizacao_->stop();
    previa_->arruma();
    mostraPaginaAtual();
}

void VisorRelatorio::mostraPaginaAtual()
{
    if (!paginaCaixa_)
        return;
    // The box takes every page of the report, and is as wide as their count.
    paginaCaixa_->blockSignals(true);
    // With pages the box runs 1..total; with none, 0..0.
    paginaCaixa_->setRange(previa_->total() > 0 ? 1 : 0, previa_->total());
    paginaCaixa_->setValue(previa_->atual());
    paginaCaixa_->blockSignals(false);
    // A larger count widens the box, so the toolbar must lay it out again.
    paginaCaixa_->updateGeometry();
}

void VisorRelatorio::setZoom(int percentual)
{
    zoom_ = std::clamp(percentual, 10, 1000);
    previa_->setZoom(zoom_ / 100.0);
    mostraZoom();
}

void VisorRelatorio::mostraZoom()
{
    // Reads the frame's clamped factor back as a rounded percent; zooming in from 100 gives 110,
    // 121, then 133 (133.1 rounded).
    zoom_ = int(std::lround(previa_->zoom() * 100));
    if (zoomCaixa_)
        zoomCaixa_->setEditText(QStringLiteral("%1%").arg(zoom_));
}

int VisorRelatorio::PaginaAtual() const
{
    return previa_->atual();
}

void VisorRelatorio::MostraPagina(int numero)
{
    vaiPara(numero);
}

void VisorRelatorio::vaiPara(int numero)
{
    if (Pages().isEmpty())
        return;
    // Out-of-range numbers go to the first or last page.
    previa_->mostra(std::clamp(numero, 1, int(Pages().size())));
    mostraPaginaAtual();
}

void VisorRelatorio::Imprime(QPrinter& impressora)
{
    // With no report, a default page layout is passed along with the empty page list.
    ImprimePaginas(impressora, relatorio_ ? relatorio_->pagina : QPageLayout(), Pages());
    // ArquivoGravado is emitted only for PDF output to a named file that exists after printing.
    if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty()
        && QFileInfo::exists(impressora.outputFileName()))
        emit ArquivoGravado(impressora.outputFileName());
}

void VisorRelatorio::executa(Ferramenta& f)
{
    switch (f.acao()) {
    case Ferramenta::Imprimir: {
        if (!relatorio_)
            return;
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setPageLayout(relatorio_->pagina);
        // The print dialog runs through DialogosAtuais under the name "Imprimir", with false as
        // the fallback result; anything but acceptance skips printing.
        const bool imprime = DialogosAtuais()
                                 .Modal(QStringLiteral("Imprimir"),
                                        [&] {
                                            QPrintDialog d(&impressora, this);
                                            return QVariant(d.exec() == QDialog::Accepted);
                                        },
                                        QVariant(false))
                                 .toBool();
        if (imprime)
            Imprime(impressora);
        return;
    }
    case Ferramenta::Copiar: {
        const int n = PaginaAtual();
        if (n == 0)
            return;
        const QSizeF tamanho = relatorio_->pagina.fullRect(QPageLayout::Inch).size();
        // The image is the full paper at 96 dpi (A4: 793 × 1122). 3780 dots per metre is that same
        // 96 dpi (96 / 0.0254 ≈ 3779.5), so pasted images keep their size.
        QImage imagem(QSize(int(tamanho.width() * 96), int(tamanho.height() * 96)), QImage::Format_RGB32);
        imagem.setDotsPerMeterX(3780);
        imagem.setDotsPerMeterY(3780);
        imagem.fill(Qt::white);
        QPainter p(&imagem);
        DesenhaPagina(p, Pages().at(n - 1), int(Pages().size()));
        p.end();
        QApplication::clipboard()->setImage(imagem);
        return;
    }
    case Ferramenta::Localizar: {
        const QString procurado = DialogosAtuais()
                                      .Modal(QStringLiteral("Localizar"),
                                             [&] { return QVariant(QInputDialog::getText(this, f.ToolTip(), QString())); },
                                             QVariant(QString()))
                                      .toString();
        const QList<Pagina>& paginas = Pages();
        if (procurado.isEmpty() || paginas.isEmpty())
            return;
        // From the page after the one on screen, round to it again.
        const int total = int(paginas.size());
        for (int k = 1; k <= total; ++k) {
            const int i = (PaginaAtual() - 1 + k) % total;
            for (qsizetype k2 = 0; k2 < paginas[i].NumeroElementos(); ++k2)
                if (TextoElemento(paginas[i].ElementoEm(k2), total).contains(procurado, Qt::CaseInsensitive)) {
                    vaiPara(i + 1);
                    return;
                }
        }
        return;
    }
    case Ferramenta::UmaPagina: previa_->setColunas(1); return;
    case Ferramenta::VariasPaginas: previa_->setColunas(2); return;
    case Ferramenta::AumentarZoom:
        // Each step multiplies or divides the zoom by 1.1, then the box shows the clamped result.
        previa_->setZoom(previa_->zoom() * 1.1);
        mostraZoom();
        return;
    case Ferramenta::DiminuirZoom:
        previa_->setZoom(previa_->zoom() / 1.1);
        mostraZoom();
        return;
    // The arrows page as the captioned tools do: these layouts hold no links
    // nor contents to go back and forth between.
    case Ferramenta::Voltar:
    // vaiPara clamps, so going back from page 1 stays on page 1.
    case Ferramenta::PaginaAnterior: vaiPara(PaginaAtual() - 1); return;
    case Ferramenta::Avancar:
    case Ferramenta::ProximaPagina: vaiPara(PaginaAtual() + 1); return;
    default:
        // The table of contents has no entries in these layouts; separators,
        // the zoom box, the page number and the caller's tools do nothing here.
        return;
    }
}

} // namespace kadrel::relatorios
