/*
 * Paints laid-out report pages, whose coordinates are in twips, onto any paint device by
 * converting them to the device's pixels. Each element becomes a fill, a line or one line of text.
 * ImprimePaginas sets the printer's paper, opens one painter for the whole job and draws each page
 * on its own sheet, giving every page the total page count.
 */
#include "platform/relatorios/desenho.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace kadrel::relatorios {

void DesenhaPagina(QPainter& painter, const Pagina& pagina, int totalPaginas)
{
    QPaintDevice* d = painter.device();
    // Coordinates are scaled by hand: a scaled painter would scale the fonts'
    // point sizes a second time.
    const double sx = d->logicalDpiX() / TwipsPorPolegada, sy = d->logicalDpiY() / TwipsPorPolegada;
    // Converts a twip rectangle to device pixels; one inch of twips becomes logicalDpi pixels on
    // that axis.
    const auto emPontos = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    // save and restore leave the caller's pen and font as they were.
    painter.save();
    for (qsizetype i = 0; i < pagina.NumeroElementos(); ++i) {
        const Elemento e = pagina.ElementoEm(i);
        const QRectF r = emPontos(e.area);
        switch (e.tipo) {
        case Elemento::Retangulo:
            painter.fillRect(r, e.cor);
            break;
        case Elemento::Linha: {
            QPen caneta(e.cor);
            caneta.setStyle(e.tracejada ? Qt::DashLine : Qt::SolidLine);
            painter.setPen(caneta);
            // A line runs along the diagonal of its area, so a horizontal line is an area with
            // zero height.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case Elemento::Texto: {
            // Falls back to DejaVu Sans when the element names no font.
            QFont fonte(e.fonte.isEmpty() ? QStringLiteral("DejaVu Sans") : e.fonte);
            fonte.setPointSizeF(e.tamanhoFonte);
            fonte.setBold(e.negrito);
            painter.setFont(fonte);
            painter.setPen(e.cor);
            // Total-page elements show totalPaginas here instead of their stored text.
            painter.drawText(r, int(e.alinhamento) | Qt::TextSingleLine, TextoElemento(e, totalPaginas));
            break;
        }
        }
    }
    painter.restore();
}

void ImprimePaginas(QPrinter& impressora, const QPageLayout& papel, const QList<Pagina>& paginas)
{
    // A new page layout resets the full-page mode: the pages carry their margins.
    impressora.setPageLayout(papel);
    // Full-page mode puts the origin at the paper's corner rather than the printable area, which
    // matches the page coordinates that already include the margins.
    impressora.setFullPage(true);
    QPainter painter;
    // If the printer cannot be opened, this is reported as a file-access error.
    if (!painter.begin(&impressora))
        throw Erro(erros::AcessoArquivo, QStringLiteral("Impressora"), QStringLiteral("Erro de acesso a caminho/arquivo"));
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        // New sheets are started only between pages, never before the first one.
        if (i > 0)
            impressora.newPage();
        DesenhaPagina(painter, paginas[i], int(paginas.size()));
    }
    painter.end();
}

} // namespace kadrel::relatorios
