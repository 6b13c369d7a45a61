#include "shell/glb_relaprev.h"
#include "core/arquivo_exportacao.h"

#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/memoria.h"
#include "platform/pastas.h"
#include "platform/relatorios/exportacao_excel.h"
#include "platform/relatorios/relatorio.h"
#include "platform/relatorios/visor_relatorio.h"
#include "platform/widgets/dialogo_comum.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace kadrel {

using relatorios::Ferramenta;

namespace {

// The picture boxes' back colour. A bitmap file keeps no transparency: the
// pictures are drawn on it, and it is made transparent again once read back.
const QColor FundoFiguras(240, 240, 240);

QPixmap figuraNova()
{
    QPixmap p(16, 16);
    p.fill(FundoFiguras);
    return p;
}

// A small green sheet with an "X".
QPixmap figuraExportar()
{
    QPixmap p = figuraNova();
    QPainter t(&p);
    t.setRenderHint(QPainter::Antialiasing);
    t.setBrush(QColor(33, 115, 70));
    t.setPen(Qt::NoPen);
    t.drawRoundedRect(QRectF(1, 1, 14, 14), 2, 2);
    t.setPen(QPen(Qt::white, 2));
    t.drawLine(QPointF(5, 4.5), QPointF(11, 11.5));
    t.drawLine(QPointF(11, 4.5), QPointF(5, 11.5));
    return p;
}

// A red octagon with a white bar: the stop sign, unlike any other tool's picture.
QPixmap figuraParar()
{
    QPixmap p = figuraNova();
    QPainter t(&p);
    t.setRenderHint(QPainter::Antialiasing);
    t.setBrush(QColor(200, 30, 30));
    t.setPen(Qt::NoPen);
    t.drawPolygon(QPolygonF({{5, 1}, {11, 1}, {15, 5}, {15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5}}));
    t.setBrush(Qt::white);
    t.drawRect(QRectF(4, 6.5, 8, 3));
    return p;
}

// The picture with the boxes' back colour transparent.
QPixmap semFundo(const QImage& figura)
{
    QImage r = figura.convertToFormat(QImage::Format_ARGB32);
    const QRgb fundo = FundoFiguras.rgb();
    for (int y = 0; y < r.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if ((linha[x] | 0xFF000000u) == fundo)
                linha[x] = 0;
    }
    return QPixmap::fromImage(r);
}

} // namespace

GLB_RELAPREV::GLB_RELAPREV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"GLB_RELAPREV"_s);
    // The two pictures of the tools added to the viewer: holders of their
    // bitmaps, never shown (the viewer covers them).
    Picture1_ = new QLabel(this);
    Picture1_->setObjectName(u"Picture1"_s);
    Picture1_->setPixmap(figuraExportar());
    Picture1_->setGeometry(0, 0, 16, 16);
    Picture2_ = new QLabel(this);
    Picture2_->setObjectName(u"Picture2"_s);
    Picture2_->setPixmap(figuraParar());
    Picture2_->setGeometry(16, 0, 16, 16);
    Picture1_->hide();
    Picture2_->hide();
    Arv_ = new relatorios::VisorRelatorio(this);
    Arv_->setObjectName(u"Arv"_s);
    Cdlg_ = new DialogoComum(u"Cdlg"_s, this);
    Cdlg_->DefaultExt = u"xlsx"_s;
    Cdlg_->Filter = u"Excel (*.xlsx)|*.xlsx"_s;
    Conecta(Arv_, &relatorios::VisorRelatorio::ToolClick, this,
            [this](relatorios::Ferramenta& ferramenta) { aoClicarFerramenta(ferramenta); });
    Conecta(Arv_, &relatorios::VisorRelatorio::ArquivoGravado, this, [](const QString& arquivo) {
        MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo));
    });
    resize(800, 600);
}

void GLB_RELAPREV::Carrega()
{
    ConfiguraForm();
    repaint();
    setWindowState(windowState() | Qt::WindowMaximized);
    QPixmap vazio(16, 16);
    vazio.fill(Qt::transparent);
    setWindowIcon(QIcon(vazio));
}

void GLB_RELAPREV::ConfiguraForm()
{
    Arv_->InsereFerramenta(1, u"Exportar"_s);
    Arv_->InsereFerramenta(22, u"Parar"_s);

    struct Texto {
        int posicao;
        const char16_t* caption;   // nullptr: the viewer's own
        const char16_t* dica;
    };
    static const Texto textos[] = {
        {0, nullptr, u"Conteúdo"},
        {1, u"Exportar", u"Exportar para excel"},
        {3, u"Imprimir", u"Imprimir"},
        {5, nullptr, u"Copiar"},
        {7, nullptr, u"Localizar"},
        {9, nullptr, u"Visualizar única página"},
        {10, nullptr, u"Visualizar varias páginas"},
        {12, nullptr, u"Aumentar Zoom"},
        {13, nullptr, u"Diminuir Zoom"},
        {16, nullptr, u"Voltar"},
        {17, nullptr, u"Avançar"},
        {18, nullptr, u"Número da página"},
        {20, u"Voltar", u"Voltar página"},
        {21, u"Avançar", u"Avançar para proxima página"},
        {22, u"Parar", u"Parar Visualização"},
    };
    for (const Texto& t : textos) {
        Ferramenta& f = Arv_->ferramenta(t.posicao);
        if (t.caption)
            f.setCaption(QString::fromUtf16(t.caption));
        f.setToolTip(QString::fromUtf16(t.dica));
    }

    // Each picture goes to its tool through the bitmap file "icone.bmp" in the
    // program folder; when the folder cannot hold it, the picture goes as it is.
    const QString arquivo = QDir(PastaPrograma()).filePath(u"icone.bmp"_s);
    QDir().mkpath(PastaPrograma());
    const std::pair<int, QLabel*> figuras[] = {{1, Picture1_}, {22, Picture2_}};
    for (const auto& [posicao, quadro] : figuras) {
        QImage figura = quadro->pixmap().toImage();
        // Read as an image: QPixmap::load answers from its cache by name and
        // time, which would give the second tool the first one's picture.
        QImage lida;
        if (quadro->pixmap().save(arquivo, "BMP") && lida.load(arquivo, "BMP"))
            figura = lida;
        Arv_->ferramenta(posicao).setPicture(QIcon(semFundo(figura)));
    }

    Arv_->setZoom(100);
    repaint();
    QFile::remove(arquivo);
}

void GLB_RELAPREV::resizeEvent(QResizeEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        QDialog::resizeEvent(evento);
        Arv_->setGeometry(0, 0, width(), height());
    });
}

void GLB_RELAPREV::aoClicarFerramenta(Ferramenta& ferramenta)
{
    if (ferramenta.Caption() == u"Exportar"_s) {
        exporta();
    } else if (ferramenta.Caption() == u"Parar"_s) {
        if (relatorios::Relatorio* r = Arv_->ReportSource()) {
            unsetCursor();
            r->Para();
        }
    }
}

void GLB_RELAPREV::exporta()
{
    Cdlg_->FileName = RemoveAcentos(windowTitle());
    Cdlg_->FilterIndex = 1;
    if (!Cdlg_->ShowSave())
        return;
    // A failed export is told to the user; the window stays open.
    LimiteDeErro(
        [this] {
            relatorios::ExportacaoExcel filtro;
            filtro.FileName = Cdlg_->FileName;
            if (filtro.FileName.trimmed().isEmpty())
                throw Erro(erros::AcessoArquivo, u"ExportacaoExcel"_s, u"Nome de arquivo inválido"_s);
            const QString destino = Planilha::NomeArquivo(filtro.FileName);
            if (!QFileInfo(destino).absoluteDir().exists())
                throw Erro(erros::AcessoArquivo, u"ExportacaoExcel"_s, u"Path/File access error"_s);
            if (!ArquivoExportacao::PodeSubstituir(destino))
                return;
            // A workbook holds the whole report: the pages still to come are made first.
            if (relatorios::Relatorio* r = Arv_->ReportSource(); r && !r->Completo()) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                const auto volta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
                r->Completa();
            }
            // "Não" to a file that took the name meanwhile keeps that file: nothing more to do.
            bool gravado = false;
            {
                const QByteArray livro = filtro.Conteudo(Arv_->Pages());
                gravado = GravaArquivoExportacao(destino, livro);
            }
            // The workbook's buffers went: their pages go back before the message waits on the user.
            DevolveMemoriaLivre();
            if (gravado)
                MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, destino));
        },
        {.tela = objectName()});
    DevolveMemoriaLivre(); // also after a failed export
}

void VisualizaRelatorio(relatorios::Relatorio& Relatorio, const QString& Titulo, int16_t ModoExibicao)
{
    auto* form = new GLB_RELAPREV(QApplication::activeWindow());
    form->Carrega();
    try {
        Relatorio.Executa();
    } catch (...) {
        delete form;
        throw;
    }
    form->Arv()->setReportSource(nullptr);
    form->Arv()->setReportSource(&Relatorio);
    // The busy pointer says pages are still coming; "Parar" or the end puts it back.
    if (Relatorio.Executando()) {
        form->setCursor(Qt::BusyCursor);
        Conecta(&Relatorio, &relatorios::Relatorio::terminou, form, [form] { form->unsetCursor(); });
    }
    form->Arv()->setZoom(100);
    form->setWindowTitle(Titulo);
    if (ModoExibicao == 1) {
        DialogosAtuais().Modal(
            form->objectName(),
            [form] {
                form->exec();
                return QVariant();
            },
            QVariant());
        delete form;
        // The window, the report's pages and its rows are gone: so is their memory.
        const auto devolve = qScopeGuard([] { DevolveMemoriaLivre(); });
        Relatorio.Encerra();
        QApplication::processEvents();
        return;
    }
    // Modeless: the report is ended when its window closes, not while it shows.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<relatorios::Relatorio> relatorio(&Relatorio);
    QObject::connect(form, &QObject::destroyed, [relatorio] {
        LimiteDeErro(
            [&] {
                if (relatorio)
                    relatorio->Encerra();
                DevolveMemoriaLivre();
            },
            {.tela = u"GLB_RELAPREV"_s});
    });
    form->show();
}

} // namespace kadrel
