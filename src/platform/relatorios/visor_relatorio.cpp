#include "platform/relatorios/visor_relatorio.h"

#include "platform/dialogos.h"
#include "platform/relatorios/desenho.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QPainter>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace kadrel::relatorios {

QString Ferramenta::Caption() const { return action_->text(); }
void Ferramenta::setCaption(const QString& texto) { action_->setText(texto); }
QString Ferramenta::ToolTip() const { return action_->toolTip(); }
void Ferramenta::setToolTip(const QString& texto)
{
    action_->setToolTip(texto);
    if (auto* w = qobject_cast<QWidgetAction*>(action_))
        if (w->defaultWidget())
            w->defaultWidget()->setToolTip(texto);
}
QIcon Ferramenta::Picture() const { return action_->icon(); }
void Ferramenta::setPicture(const QIcon& figura) { action_->setIcon(figura); }

VisorRelatorio::VisorRelatorio(QWidget* parent)
    : QWidget(parent)
    , barra_(new QToolBar(this))
    , impressoraPrevia_(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
    , atualizacao_(new QTimer(this))
{
    barra_->setObjectName(QStringLiteral("barra"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    previa_ = new QPrintPreviewWidget(impressoraPrevia_.get(), this);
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

    atualizacao_->setSingleShot(true);
    atualizacao_->setInterval(250);
    connect(atualizacao_, &QTimer::timeout, this, &VisorRelatorio::atualizaPrevia);
    connect(previa_, &QPrintPreviewWidget::paintRequested, this, &VisorRelatorio::pintaPrevia);
    connect(previa_, &QPrintPreviewWidget::previewChanged, this, [this] {
        paginaCaixa_->blockSignals(true);
        paginaCaixa_->setRange(previa_->pageCount() > 0 ? 1 : 0, previa_->pageCount());
        paginaCaixa_->setValue(previa_->currentPage());
        paginaCaixa_->blockSignals(false);
        mostraZoom();
    });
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
        connect(zoomCaixa_, &QComboBox::activated, this,
                [this](int i) { setZoom(zoomCaixa_->itemData(i).toInt()); });
        w->setDefaultWidget(zoomCaixa_);
        a = w;
    } else if (acao == Ferramenta::NumeroPagina) {
        auto* w = new QWidgetAction(this);
        paginaCaixa_ = new QSpinBox;
        paginaCaixa_->setRange(0, 0);
        connect(paginaCaixa_, &QSpinBox::valueChanged, this, [this](int n) { vaiPara(n, true); });
        w->setDefaultWidget(paginaCaixa_);
        a = w;
    } else {
        a = new QAction(this);
        a->setSeparator(acao == Ferramenta::Separador);
    }
    auto f = std::make_unique<Ferramenta>(acao, a);
    Ferramenta* ptr = f.get();
    f->setCaption(caption);
    f->setToolTip(dica);
    connect(a, &QAction::triggered, this, [this, ptr] {
        executa(*ptr);
        emit ToolClick(*ptr);
    });
    QAction* antes = posicao < NumeroFerramentas() ? ferramentas_[size_t(posicao)]->action() : nullptr;
    barra_->insertAction(antes, a);
    ferramentas_.insert(ferramentas_.begin() + posicao, std::move(f));
    return *ptr;
}

Ferramenta& VisorRelatorio::ferramenta(int posicao)
{
    if (posicao < 0 || posicao >= NumeroFerramentas())
        throw Erro(ado::erros::ItemNaoEncontrado, QStringLiteral("Tools"),
                   QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado."));
    return *ferramentas_[size_t(posicao)];
}

Ferramenta& VisorRelatorio::InsereFerramenta(int posicao, const QString& caption)
{
    return cria(std::clamp(posicao, 0, NumeroFerramentas()), Ferramenta::DoUsuario, caption, QString());
}

void VisorRelatorio::Clica(int posicao)
{
    ferramenta(posicao).action()->trigger();
}

void VisorRelatorio::setReportSource(Relatorio* relatorio)
{
    if (relatorio_)
        disconnect(relatorio_, nullptr, this, nullptr);
    relatorio_ = relatorio;
    historico_.clear();
    posicaoHistorico_ = -1;
    if (relatorio_) {
        impressoraPrevia_->setPageLayout(relatorio_->pagina);
        impressoraPrevia_->setFullPage(true);   // the pages carry their margins
        // New pages are gathered for a moment: the preview redraws them all.
        connect(relatorio_, &Relatorio::paginaPronta, this, [this] {
            if (!atualizacao_->isActive())
                atualizacao_->start();
        });
        connect(relatorio_, &Relatorio::terminou, this, &VisorRelatorio::atualizaPrevia);
    }
    atualizaPrevia();
}

const QList<Pagina>& VisorRelatorio::Pages() const
{
    return relatorio_ ? relatorio_->Paginas() : semPaginas_;
}

void VisorRelatorio::atualizaPrevia()
{
    atualizacao_->stop();
    const int atual = previa_->currentPage();
    previa_->updatePreview();
    if (atual > 1)
        previa_->setCurrentPage(atual);
}

void VisorRelatorio::pintaPrevia(QPrinter* impressora)
{
    const QList<Pagina>& paginas = Pages();
    if (paginas.isEmpty())
        return;
    QPainter painter(impressora);
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            impressora->newPage();
        DesenhaPagina(painter, paginas[i], int(paginas.size()));
    }
}

void VisorRelatorio::setZoom(int percentual)
{
    zoom_ = std::clamp(percentual, 10, 1000);
    previa_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    previa_->setZoomFactor(zoom_ / 100.0);
    mostraZoom();
}

void VisorRelatorio::mostraZoom()
{
    zoom_ = int(std::lround(previa_->zoomFactor() * 100));
    if (zoomCaixa_)
        zoomCaixa_->setEditText(QStringLiteral("%1%").arg(zoom_));
}

int VisorRelatorio::PaginaAtual() const
{
    return Pages().isEmpty() ? 0 : previa_->currentPage();
}

void VisorRelatorio::MostraPagina(int numero)
{
    vaiPara(numero, true);
}

void VisorRelatorio::vaiPara(int numero, bool registra)
{
    if (Pages().isEmpty())
        return;
    numero = std::clamp(numero, 1, int(Pages().size()));
    previa_->setCurrentPage(numero);
    if (registra) {
        historico_ = historico_.mid(0, posicaoHistorico_ + 1);
        historico_.append(numero);
        posicaoHistorico_ = int(historico_.size()) - 1;
    }
}

void VisorRelatorio::Imprime(QPrinter& impressora)
{
    ImprimePaginas(impressora, relatorio_ ? relatorio_->pagina : QPageLayout(), Pages());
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
            for (const Elemento& e : paginas[i].elementos)
                if (TextoElemento(e, total).contains(procurado, Qt::CaseInsensitive)) {
                    vaiPara(i + 1, true);
                    return;
                }
        }
        return;
    }
    case Ferramenta::UmaPagina:
        previa_->setSinglePageViewMode();
        return;
    case Ferramenta::VariasPaginas:
        previa_->setFacingPagesViewMode();
        return;
    case Ferramenta::AumentarZoom:
        previa_->zoomIn();
        mostraZoom();
        return;
    case Ferramenta::DiminuirZoom:
        previa_->zoomOut();
        mostraZoom();
        return;
    case Ferramenta::Voltar:
        if (posicaoHistorico_ > 0)
            vaiPara(historico_[--posicaoHistorico_], false);
        return;
    case Ferramenta::Avancar:
        if (posicaoHistorico_ + 1 < historico_.size())
            vaiPara(historico_[++posicaoHistorico_], false);
        return;
    case Ferramenta::PaginaAnterior:
        vaiPara(PaginaAtual() - 1, true);
        return;
    case Ferramenta::ProximaPagina:
        vaiPara(PaginaAtual() + 1, true);
        return;
    default:
        // The table of contents has no entries in these layouts; separators,
        // the zoom box, the page number and the caller's tools do nothing here.
        return;
    }
}

} // namespace kadrel::relatorios
