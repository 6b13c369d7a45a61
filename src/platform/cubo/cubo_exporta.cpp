#include "platform/cubo/cubo_exporta.h"

#include "platform/texto.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace kadrel::cubo {

namespace {

[[noreturn]] void muitoExtenso()
{
    throw Erro(erros::ArquivoMuitoExtenso, QStringLiteral("Cubo"), QStringLiteral("Arquivo muito extenso para exportação"));
}

QColor CorDe(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

bool Coberta(const CelulaGrade& c) { return c.Linhas == 0 && c.Colunas == 0; }

QStringList LinhasCabecalho(Cubo& cubo)
{
    const QString t = cubo.CabecalhoRelatorio().Texto;
    return t.isEmpty() ? QStringList() : t.split(QStringLiteral("\r\n"));
}

} // namespace

QByteArray ExportaHtml(Cubo& cubo)
{
    const Grade& g = cubo.Monta();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n")
             .arg(cubo.TituloRelatorio().Texto.toHtmlEscaped());
    if (!cubo.TituloRelatorio().Texto.isEmpty())
        h += QStringLiteral("<h1%1>%2</h1>\n")
                 .arg(cubo.TituloRelatorio().Ajuste == 2 ? QStringLiteral(" style=\"text-align:center\"") : QString(),
                      cubo.TituloRelatorio().Texto.toHtmlEscaped());
    for (const QString& l : LinhasCabecalho(cubo))
        h += QStringLiteral("<p>%1</p>\n").arg(l.toHtmlEscaped());
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    for (int l = 0; l < g.Linhas; ++l) {
        h += QStringLiteral("<tr>");
        for (int c = 0; c < g.Colunas; ++c) {
            const CelulaGrade& x = g.Celula(l, c);
            if (Coberta(x))
                continue;
            const bool dado = x.Tipo == CelulaGrade::Dado;
            QString atributos;
            if (x.Linhas > 1)
                atributos += QStringLiteral(" rowspan=\"%1\"").arg(x.Linhas);
            if (x.Colunas > 1)
                atributos += QStringLiteral(" colspan=\"%1\"").arg(x.Colunas);
            QString estilo;
            if (dado) {
                estilo += QStringLiteral("text-align:right;");
                const VisaoFato& v = cubo.VisaoFatoEm(x.VisaoFato);
                if (v.Cor)
                    estilo += QStringLiteral("color:%1;").arg(CorDe(*v.Cor).name());
                if (v.Negrito || x.Total)
                    estilo += QStringLiteral("font-weight:bold;");
            } else if (x.Tipo == CelulaGrade::CabecalhoLinha && x.Nivel > 0 && cubo.Linhas().ModoArvore()) {
                estilo += QStringLiteral("padding-left:%1em;").arg(x.Nivel * 2);
            }
            if (!estilo.isEmpty())
                atributos += QStringLiteral(" style=\"%1\"").arg(estilo);
            const QString marca = dado ? QStringLiteral("td") : QStringLiteral("th");
            h += QStringLiteral("<%1%2>%3</%1>").arg(marca, atributos, x.Texto.toHtmlEscaped());
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h.toUtf8();
}

QByteArray ExportaCsv(Cubo& cubo)
{
    const Grade& g = cubo.Monta();
    QString t;
    for (int l = 0; l < g.Linhas; ++l) {
        for (int c = 0; c < g.Colunas; ++c) {
            if (c)
                t += QLatin1Char(';');
            const CelulaGrade& x = g.Celula(l, c);
            if (Coberta(x))
                continue;
            QString v = x.Texto;
            if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n'))
                || v.contains(QLatin1Char('\r')))
                v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            t += v;
        }
        t += QStringLiteral("\r\n");
    }
    return ParaWindows1252(t);
}

QByteArray ExportaPlanilha(Cubo& cubo)
{
    const Grade& g = cubo.Monta();
    const QStringList cabecalho = LinhasCabecalho(cubo);
    const int topo = (cubo.TituloRelatorio().Texto.isEmpty() ? 0 : 1) + int(cabecalho.size())
                     + ((cubo.TituloRelatorio().Texto.isEmpty() && cabecalho.isEmpty()) ? 0 : 1);
    if (qint64(g.Linhas) + topo > MaxLinhasPlanilha || g.Colunas > MaxColunasPlanilha)
        muitoExtenso();
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Pasta temporária indisponível."));
    const QByteArray caminho = QFile::encodeName(pasta.filePath(QStringLiteral("cubo.xlsx")));
    lxw_workbook* wb = workbook_new(caminho.constData());
    if (!wb)
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível criar a planilha."));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    lxw_format* titulo = workbook_add_format(wb);
    format_set_bold(titulo);
    format_set_font_size(titulo, cubo.TituloRelatorio().TamanhoFonte > 0 ? cubo.TituloRelatorio().TamanhoFonte : 12);
    lxw_format* cab = workbook_add_format(wb);
    format_set_bold(cab);
    format_set_bg_color(cab, 0xE0E0E0);
    format_set_border(cab, LXW_BORDER_THIN);
    format_set_align(cab, LXW_ALIGN_VERTICAL_TOP);
    // One format per fact view (number format, colour, bold), plain and total.
    std::vector<std::array<lxw_format*, 2>> formatos(size_t(cubo.QtdeVisoesFato()));
    for (int i = 0; i < cubo.QtdeVisoesFato(); ++i) {
        const VisaoFato& v = cubo.VisaoFatoEm(i);
        for (int t = 0; t < 2; ++t) {
            lxw_format* f = workbook_add_format(wb);
            format_set_border(f, LXW_BORDER_THIN);
            if (!v.Formato.isEmpty())
                format_set_num_format(f, v.Formato.toUtf8().constData());
            if (v.Cor)
                format_set_font_color(f, lxw_color_t((*v.Cor & 0xFF) << 16 | (*v.Cor & 0xFF00) | (*v.Cor >> 16 & 0xFF)));
            if (v.Negrito || t)
                format_set_bold(f);
            formatos[size_t(i)][size_t(t)] = f;
        }
    }
    int linha = 0;
    if (!cubo.TituloRelatorio().Texto.isEmpty())
        worksheet_write_string(ws, lxw_row_t(linha++), 0, cubo.TituloRelatorio().Texto.toUtf8().constData(), titulo);
    for (const QString& l : cabecalho)
        worksheet_write_string(ws, lxw_row_t(linha++), 0, l.toUtf8().constData(), nullptr);
    linha = topo;
    for (int l = 0; l < g.Linhas; ++l) {
        for (int c = 0; c < g.Colunas; ++c) {
            const CelulaGrade& x = g.Celula(l, c);
            if (Coberta(x))
                continue;
            const auto r = lxw_row_t(linha + l);
            const auto k = lxw_col_t(c);
            if (x.Tipo == CelulaGrade::Dado) {
                lxw_format* f = formatos[size_t(x.VisaoFato)][x.Total ? 1 : 0];
                if (x.Valor)
                    worksheet_write_number(ws, r, k, *x.Valor, f);
                else
                    worksheet_write_blank(ws, r, k, f);
            } else if (x.Linhas > 1 || x.Colunas > 1) {
                worksheet_merge_range(ws, r, k, lxw_row_t(linha + l + x.Linhas - 1), lxw_col_t(c + x.Colunas - 1),
                                      x.Texto.toUtf8().constData(), cab);
            } else {
                worksheet_write_string(ws, r, k, x.Texto.toUtf8().constData(), cab);
            }
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível gravar a planilha."));
    QFile f(QFile::decodeName(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível ler a planilha."));
    return f.readAll();
}

namespace {

// Draws the title, the header and the grid on pages of `dispositivo`, the
// column headers again on each page.
void Desenha(Cubo& cubo, QPagedPaintDevice& dispositivo, QPainter& p, bool ajustaLargura)
{
    const Grade& g = cubo.Monta();
    const QRectF pagina(QPointF(0, 0), QSizeF(p.viewport().size()));
    QFont fonte(QStringLiteral("DejaVu Sans"), 8);
    fonte.setStyleStrategy(QFont::PreferNoShaping);   // no ligatures: the PDF's text reads as typed
    p.setFont(fonte);
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetricsF fm(negrito, &dispositivo);   // headers and totals are drawn bold
    const double altura = fm.height() * 1.5;
    const double folga = fm.horizontalAdvance(QLatin1Char('0'));
    // Column widths from the texts of single cells.
    std::vector<double> larguras(size_t(g.Colunas), folga * 4);
    for (int l = 0; l < g.Linhas; ++l)
        for (int c = 0; c < g.Colunas; ++c) {
            const CelulaGrade& x = g.Celula(l, c);
            if (x.Colunas == 1)
                larguras[size_t(c)] = std::max(larguras[size_t(c)], fm.horizontalAdvance(x.Texto) + folga * (2 + x.Nivel * 2));
        }
    double total = 0;
    for (double w : larguras)
        total += w;
    const double escala = (ajustaLargura || total > pagina.width()) && total > 0 ? pagina.width() / total : 1.0;
    std::vector<double> x0(size_t(g.Colunas) + 1, 0);
    for (int c = 0; c < g.Colunas; ++c)
        x0[size_t(c) + 1] = x0[size_t(c)] + larguras[size_t(c)] * escala;

    double y = 0;
    if (!cubo.TituloRelatorio().Texto.isEmpty()) {
        QFont f = fonte;
        f.setPointSizeF(cubo.TituloRelatorio().TamanhoFonte > 0 ? cubo.TituloRelatorio().TamanhoFonte : 12);
        f.setBold(true);
        p.setFont(f);
        const double h = QFontMetricsF(f, &dispositivo).height() * 1.3;
        p.drawText(QRectF(0, y, pagina.width(), h),
                   (cubo.TituloRelatorio().Ajuste == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                   cubo.TituloRelatorio().Texto);
        y += h;
        p.setFont(fonte);
    }
    for (const QString& l : LinhasCabecalho(cubo)) {
        p.drawText(QRectF(0, y, pagina.width(), altura), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += altura;
    }
    if (y > 0)
        y += altura / 2;

    const auto desenhaLinha = [&](int l, double topo, int primeiraDados) {
        for (int c = 0; c < g.Colunas; ++c) {
            const CelulaGrade& x = g.Celula(l, c);
            int linhas = x.Linhas, l0 = l;
            if (Coberta(x)) {
                // a span of row headers cut by the page starts again on the new page
                if (l != primeiraDados || x.Tipo != CelulaGrade::CabecalhoLinha)
                    continue;
                l0 = l;
                while (l0 > 0 && Coberta(g.Celula(l0, c)))
                    --l0;
                if (g.Celula(l0, c).Colunas == 0)
                    continue;
                linhas = g.Celula(l0, c).Linhas - (l - l0);
            }
            const CelulaGrade& y0 = g.Celula(l0, c);
            const QRectF r(x0[size_t(c)], topo, x0[size_t(c + y0.Colunas)] - x0[size_t(c)], altura * linhas);
            const bool dado = y0.Tipo == CelulaGrade::Dado;
            if (!dado)
                p.fillRect(r, QColor(235, 235, 235));
            p.setPen(QColor(160, 160, 160));
            p.drawRect(r);
            QFont f = fonte;
            if (dado) {
                const VisaoFato& v = cubo.VisaoFatoEm(y0.VisaoFato);
                f.setBold(v.Negrito || y0.Total);
                if (v.TamanhoFonte > 0)
                    f.setPointSizeF(v.TamanhoFonte);
                p.setPen(v.Cor ? CorDe(*v.Cor) : QColor(Qt::black));
            } else {
                f.setBold(y0.Total || y0.Destacada || y0.Tipo == CelulaGrade::CabecalhoColuna);
                p.setPen(Qt::black);
            }
            p.setFont(f);
            const double recuo = y0.Tipo == CelulaGrade::CabecalhoLinha ? folga * (1 + y0.Nivel * 2) * escala : folga * escala;
            p.drawText(r.adjusted(recuo, 0, -folga * escala, 0),
                       (dado ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, y0.Texto);
        }
    };
    // Column headers, then the data rows page by page.
    const auto cabecalhos = [&]() {
        for (int l = 0; l < g.LinhasCabecalho; ++l) {
            desenhaLinha(l, y, -1);
            y += altura;
        }
    };
    cabecalhos();
    int primeira = g.LinhasCabecalho;
    for (int l = g.LinhasCabecalho; l < g.Linhas; ++l) {
        if (y + altura > pagina.height()) {
            dispositivo.newPage();
            y = 0;
            cabecalhos();
            primeira = l;
        }
        desenhaLinha(l, y, primeira);
        y += altura;
    }
    p.setFont(fonte);
}

} // namespace

QByteArray ExportaPdf(Cubo& cubo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(cubo.TituloRelatorio().Texto);
        pdf.setCreator(QStringLiteral("Kadrel"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setResolution(300);
        QPainter p(&pdf);
        Desenha(cubo, pdf, p, false);
        p.end();
    }
    return bytes;
}

void Imprime(Cubo& cubo, QPrinter& impressora)
{
    const ConfiguracaoImpressao& c = cubo.Impressao();
    impressora.setPageMargins(QMarginsF(c.MargemEsquerda, c.MargemSuperior, c.MargemDireita, c.MargemInferior),
                              QPageLayout::Millimeter);
    impressora.setDocName(cubo.TituloRelatorio().Texto);
    QPainter p;
    if (!p.begin(&impressora))
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível imprimir."));
    Desenha(cubo, impressora, p, c.AjustaLargura);
    p.end();
}

QByteArray Exporta(Cubo& cubo, int tipo)
{
    switch (tipo) {
    case TipoHtml: return ExportaHtml(cubo);
    case TipoExcel: return ExportaPlanilha(cubo);
    case TipoCsv: return ExportaCsv(cubo);
    default:
        throw Erro(kadrel::erros::ArgumentoInvalido, QStringLiteral("Cubo"), QStringLiteral("Tipo de exportação inválido: %1").arg(tipo));
    }
}

} // namespace kadrel::cubo
