/*
 * Turns a cube's assembled grid (from Monta) into HTML, semicolon-separated CSV in Windows-1252,
 * an XLSX workbook, a PDF or a print job. Each cell with zero rows and zero columns sits under
 * another cell's span and is skipped; the span's origin cell carries the span. The workbook is
 * written by libxlsxwriter into a temporary folder, read back and passed through
 * NumerosCurtosNaPlanilha. PDF and printing share the Paginas painter, which splits the columns
 * into bands and the rows into pages, repeating headers on each page. Exporta dispatches HTML,
 * Excel and CSV by type code.
 */
#include "platform/cubo/cubo_exporta.h"

#include "platform/numeros_xlsx.h"
#include "platform/texto.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>
#include <xlsxwriter.h>

namespace kadrel::cubo {

namespace {

// Raised when the grid plus the rows above it exceed the sheet's row or column limits.
[[noreturn]] void muitoExtenso()
{
    throw Erro(erros::ArquivoMuitoExtenso, QStringLiteral("Cubo"), QStringLiteral("Arquivo muito extenso para exportação"));
}

// The stored colour keeps red in the low byte and blue in bits 16 to 23, so 0x0000FF gives
// QColor(255, 0, 0).
QColor CorDe(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// A cell spanning no rows and no columns lies inside another cell's span; every exporter skips it.
bool Coberta(const CelulaGrade& c) { return c.Linhas == 0 && c.Colunas == 0; }

// Decimal places a number format shows ("#,##0.00" 2, "0.0%" 3); -1 without a format
// and for a date's, whose time is the value's fraction.
int CasasDoFormato(const QString& formato)
{
    if (formato.isEmpty() || EhPadraoData(formato))
        return -1;
    int casas = 0;
    // Counts only the 0 and # characters right after the first dot, so "0.00 \"kg\"" gives 2.
    if (const qsizetype ponto = formato.indexOf(u'.'); ponto >= 0)
        for (qsizetype i = ponto + 1; i < formato.size() && (formato[i] == u'0' || formato[i] == u'#'); ++i)
            ++casas;
    // A percent format shows the value times 100, so the stored fraction needs two more places:
    // "0.0%" gives 1 + 2 = 3.
    return formato.contains(u'%') ? casas + 2 : casas;
}

// A cell's value as the grid shows it: rounded to its format's places.
double Arredondado(double valor, int casas)
{
    // Rounds by printing with fixed decimals and parsing back: 2.3456 with 2 places becomes 2.35;
    // -1 leaves the value as is.
    return casas < 0 ? valor : QString::number(valor, 'f', casas).toDouble();
}

QStringList LinhasCabecalho(Cubo& cubo)
{
    const QString t = cubo.CabecalhoRelatorio().Texto;
    // Header text is split on CRLF; empty text yields no lines rather than one empty line.
    return t.isEmpty() ? QStringList() : t.split(QStringLiteral("\r\n"));
}

} // namespace

QByteArray ExportaHtml(Cubo& cubo)
{
    const Grade& g = cubo.Monta();
    QString h;
    // The page title is the escaped report title, even when that title is empty.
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
            // The spanning cell's rowspan and colspan already fill this place in the table.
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
            // Data cells become td; every header kind becomes th.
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
            // The separator is written before the covered-cell check, so a covered cell still
            // leaves an empty field and every row has Colunas - 1 semicolons.
            if (c)
                t += QLatin1Char(';');
            const CelulaGrade& x = g.Celula(l, c);
            if (Coberta(x))
                continue;
            QString v = x.Texto;
            // A field holding a semicolon, quote, CR or LF is quoted with inner quotes doubled:
            // a"b becomes "a""b".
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
    // Rows above the grid: one for the title, one per header line, and one blank separator if
    // either exists. A title with two header lines gives 4, so the grid starts at sheet row 4.
    const int topo = (cubo.TituloRelatorio().Texto.isEmpty() ? 0 : 1) + int(cabecalho.size())
                     + ((cubo.TituloRelatorio().Texto.isEmpty() && cabecalho.isEmpty()) ? 0 : 1);
    // Widened to 64 bits so the addition cannot overflow int.
    if (qint64(g.Linhas) + topo > MaxLinhasPlanilha || g.Colunas > MaxColunasPlanilha)
        muitoExtenso();
    // The folder and the workbook in it are removed when pasta leaves scope, after the file has
    // been read.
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
    // A member that is a day goes in as a date, in the header's look.
    lxw_format* cabData = workbook_add_format(wb);
    format_set_bold(cabData);
    format_set_bg_color(cabData, 0xE0E0E0);
    format_set_border(cabData, LXW_BORDER_THIN);
    format_set_align(cabData, LXW_ALIGN_VERTICAL_TOP);
    format_set_align(cabData, LXW_ALIGN_LEFT);
    format_set_num_format(cabData, "dd/mm/yyyy");
    // One format per fact view (number format, colour, bold), plain and total.
    std::vector<std::array<lxw_format*, 2>> formatos(size_t(cubo.QtdeVisoesFato()));
    std::vector<int> casas(size_t(cubo.QtdeVisoesFato()));
    for (int i = 0; i < cubo.QtdeVisoesFato(); ++i) {
        const VisaoFato& v = cubo.VisaoFatoEm(i);
        casas[size_t(i)] = CasasDoFormato(v.Formato);
        for (int t = 0; t < 2; ++t) {
            lxw_format* f = workbook_add_format(wb);
            format_set_border(f, LXW_BORDER_THIN);
            if (!v.Formato.isEmpty())
                format_set_num_format(f, v.Formato.toUtf8().constData());
            if (v.Cor)
                format_set_font_color(f, lxw_color_t((*v.Cor & 0xFF) << 16 | (*v.Cor & 0xFF00) | (*v.Cor >> 16 & 0xFF)));
            // Index 1 is the total cell's format, always bold.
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
    // Jumps past the blank separator row to the grid's first sheet row.
    linha = topo;
    for (int l = 0; l < g.Linhas; ++l) {
        for (int c = 0; c < g.Colunas; ++c) {
            const CelulaGrade& x = g.Celula(l, c);
            if (Coberta(x))
                continue;
            // Grid row l lands at sheet row topo + l.
            const auto r = lxw_row_t(linha + l);
            const auto k = lxw_col_t(c);
            if (x.Tipo == CelulaGrade::Dado) {
                lxw_format* f = formatos[size_t(x.VisaoFato)][x.Total ? 1 : 0];
                // Blank as in the grid: no value, or a number no date holds under a date's format.
                const bool semData = x.Texto.isEmpty() && EhPadraoData(cubo.VisaoFatoEm(x.VisaoFato).Formato);
                // The number is rounded to the format's places so the sheet holds what the grid
                // shows: 2.3456 under "0.00" is written as 2.35.
                if (x.Valor && !semData)
                    worksheet_write_number(ws, r, k, Arredondado(*x.Valor, casas[size_t(x.VisaoFato)]), f);
                else
                    worksheet_write_blank(ws, r, k, f);
            } else {
                // Only header text in dd/MM/yyyy parses; any other text gives an invalid date.
                const QDate dia = QDate::fromString(x.Texto, QStringLiteral("dd/MM/yyyy"));
                // A span is merged over its whole range with its text. For a date, the datetime
                // written next replaces the text at the top-left cell.
                if (x.Linhas > 1 || x.Colunas > 1)
                    worksheet_merge_range(ws, r, k, lxw_row_t(linha + l + x.Linhas - 1), lxw_col_t(c + x.Colunas - 1),
                                          x.Texto.toUtf8().constData(), dia.isValid() ? cabData : cab);
                if (dia.isValid()) {
                    lxw_datetime d{dia.year(), uint8_t(dia.month()), uint8_t(dia.day()), 0, 0, 0};
                    worksheet_write_datetime(ws, r, k, &d, cabData);
                } else if (x.Linhas == 1 && x.Colunas == 1) {
                    worksheet_write_string(ws, r, k, x.Texto.toUtf8().constData(), cab);
                }
            }
        }
    }
    // Closing writes the file to disk; failure surfaces only here, not at each earlier write call.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível gravar a planilha."));
    QFile f(QFile::decodeName(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível ler a planilha."));
    return NumerosCurtosNaPlanilha(f.readAll());
}

namespace {

// Draws the title, the header and the grid on pages of `dispositivo`, the
// column headers again on each page.
class Paginas {
public:
    // The page rectangle is the painter viewport's size at construction. Row height and the gap
    // come from bold metrics, since headers and totals are bold. fixas_ is the count of row-header
    // columns, capped at the grid's width. medeColunas needs folga_, and divideEmFaixas needs the
    // widths, so the order matters.
    Paginas(Cubo& cubo, QPagedPaintDevice& dispositivo, QPainter& p, bool ajustaLargura)
        : cubo_(cubo), g_(cubo.Monta()), dispositivo_(dispositivo), p_(p),
          pagina_(QPointF(0, 0), QSizeF(p.viewport().size())), fonte_(QStringLiteral("DejaVu Sans"), 8)
    {
        fonte_.setStyleStrategy(QFont::PreferNoShaping); // no ligatures: the PDF's text reads as typed
        p_.setFont(fonte_);
        QFont negrito = fonte_;
        negrito.setBold(true);
        const QFontMetricsF fm(negrito, &dispositivo_); // headers and totals are drawn bold
        // One row is 1.5 times the bold font's line height; folga_ is the width of a '0' and is
        // used as the padding unit.
        altura_ = fm.height() * 1.5;
        folga_ = fm.horizontalAdvance(QLatin1Char('0'));
        fixas_ = std::min(g_.ColunasCabecalho, g_.Colunas);
        medeColunas(fm);
        divideEmFaixas(ajustaLargura);
    }

    void desenha()
    {
        // Title and header lines appear only on the first band's first page.
        const double topoDados = desenhaTitulo();
        // Each band of columns from the top of a page: the column headers, then
        // the data rows page by page.
        for (size_t k = 0; k < faixas_.size(); ++k) {
            // Each band after the first starts on a fresh page at y 0.
            if (k > 0)
                dispositivo_.newPage();
            desenhaFaixa(faixas_[k], k == 0 ? topoDados : 0, k == 0);
        }
        // Cells leave their own font set on the painter; this restores the base font.
        p_.setFont(fonte_);
    }

private:
    // Data columns [de, ate) of one band.
    struct Faixa {
        // de is the first data column of the band; ate is one past its last.
        int de, ate;
    };

    // Column widths from the texts of single cells.
    void medeColunas(const QFontMetricsF& fm)
    {
        // Each column starts at four gaps. A single-column cell widens it to text + (2 + 2 ×
        // level) gaps: with a gap of 5, a level-1 text 50 wide needs 70. Spanning cells are
        // ignored.
        larguras_.assign(size_t(g_.Colunas), folga_ * 4);
        for (int l = 0; l < g_.Linhas; ++l)
            for (int c = 0; c < g_.Colunas; ++c) {
                const CelulaGrade& x = g_.Celula(l, c);
                if (x.Colunas == 1)
                    larguras_[size_t(c)] = std::max(larguras_[size_t(c)],
                                                    fm.horizontalAdvance(x.Texto) + folga_ * (2 + x.Nivel * 2));
            }
    }

    // Fitted to the width (printing with that option) everything shrinks onto
    // one band; otherwise columns that do not fit go on to further pages, the
    // row headers repeated on each.
    void divideEmFaixas(bool ajustaLargura)
    {
        double total = 0;
        for (double w : larguras_)
            total += w;
        // With fit-to-width the scale also grows a narrower grid: total 2000 on a page 1000 wide
        // gives 0.5, total 500 gives 2.
        if (ajustaLargura || total <= pagina_.width()) {
            if (ajustaLargura && total > 0)
                escala_ = pagina_.width() / total;
            faixas_.push_back({fixas_, g_.Colunas});
            return;
        }
        double cabecalho = 0;
        for (int c = 0; c < fixas_; ++c)
            cabecalho += larguras_[size_t(c)];
        // Row headers wider than half a page are narrowed to half of it.
        if (cabecalho > pagina_.width() / 2) {
            // Headers 800 wide on a page 1000 wide give f = 0.625, making them 500.
            const double f = pagina_.width() / 2 / cabecalho;
            for (int c = 0; c < fixas_; ++c)
                larguras_[size_t(c)] *= f;
            cabecalho = pagina_.width() / 2;
        }
        const double livre = pagina_.width() - cabecalho;
        for (int c = fixas_; c < g_.Colunas;) {
            Faixa f{c, c};
            double usado = 0;
            // Each band takes at least one column. A column wider than the free space counts only
            // as that space, which posiciona clips it to. With 500 free and widths 200, 200, 200,
            // the bands hold two columns, then one.
            while (f.ate < g_.Colunas && (f.ate == f.de || usado + larguras_[size_t(f.ate)] <= livre))
                usado += std::min(larguras_[size_t(f.ate++)], livre);
            faixas_.push_back(f);
            c = f.ate;
        }
        // Reached when every column is a row header; one empty band still prints those headers.
        if (faixas_.empty())
            faixas_.push_back({fixas_, g_.Colunas});
    }

    // x0_[c] is column c's left edge on the page. Row-header columns run from 0, and the band's
    // first column follows them directly. Every other entry stays 0, so only fixed and band
    // columns may be looked up.
    void posiciona(const Faixa& f)
    {
        x0_.assign(size_t(g_.Colunas) + 1, 0);
        for (int c = 0; c < fixas_; ++c)
            x0_[size_t(c) + 1] = x0_[size_t(c)] + larguras_[size_t(c)] * escala_;
        // Columns of earlier bands are skipped, so the band starts right after the row headers.
        x0_[size_t(f.de)] = x0_[size_t(fixas_)];
        for (int c = f.de; c < f.ate; ++c)
            x0_[size_t(c) + 1] = x0_[size_t(c)]
                + std::min(larguras_[size_t(c)] * escala_, pagina_.width() - x0_[size_t(fixas_)]);
    }

    // The title and the header lines; where the grid starts.
    double desenhaTitulo()
    {
        // The title uses its font size (12 by default), bold, in a row 1.3 times its line height.
        // Header lines use the grid's row height, and half a row separates them from the grid;
        // with neither, the grid starts at 0.
        double y = 0;
        const Titulo& t = cubo_.TituloRelatorio();
        if (!t.Texto.isEmpty()) {
            QFont f = fonte_;
            f.setPointSizeF(t.TamanhoFonte > 0 ? t.TamanhoFonte : 12);
            f.setBold(true);
            p_.setFont(f);
            const double h = QFontMetricsF(f, &dispositivo_).height() * 1.3;
            p_.drawText(QRectF(0, y, pagina_.width(), h),
                        (t.Ajuste == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, t.Texto);
            y += h;
            p_.setFont(fonte_);
        }
        for (const QString& l : LinhasCabecalho(cubo_)) {
            p_.drawText(QRectF(0, y, pagina_.width(), altura_), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += altura_;
        }
        return y > 0 ? y + altura_ / 2 : y;
    }

    // One band from `y`: the column headers on each page, the data rows page by page.
    void desenhaFaixa(const Faixa& faixa, double y, bool primeiraFaixa)
    {
        posiciona(faixa);
        // Rows per later page: the page height less the repeated header rows, divided by the row
        // height, at least 1. Page 1000, row 20 and 3 header rows give 47.
        const int porPaginaLinhas = std::max(1, int((pagina_.height() - g_.LinhasCabecalho * altura_) / altura_));
        int primeira = g_.LinhasCabecalho;
        while (true) {
            // The first page of the first band also loses the title's height y.
            const int cabem = primeiraFaixa && primeira == g_.LinhasCabecalho
                ? std::max(1, int((pagina_.height() - y - g_.LinhasCabecalho * altura_) / altura_))
                : porPaginaLinhas;
            const int fim = std::min(g_.Linhas, primeira + cabem);
            // The column-header rows are redrawn at the top of every page.
            for (int l = 0; l < g_.LinhasCabecalho; ++l) {
                desenhaLinha(l, y, primeira, fim, faixa);
                y += altura_;
            }
            for (int l = primeira; l < fim; ++l) {
                desenhaLinha(l, y, primeira, fim, faixa);
                y += altura_;
            }
            // Once the last row is drawn the band ends; otherwise the next page continues from
            // fim.
            if (fim >= g_.Linhas)
                break;
            dispositivo_.newPage();
            y = 0;
            primeira = fim;
        }
    }

    // The cell whose span covers (l, c); {-1, -1} for none.
    std::pair<int, int> origem(int l, int c) const
    {
        // Columns are scanned leftwards and each column upwards from row l. The first uncovered
        // cell met ends that column: it is the origin if its span reaches (l, c), otherwise the
        // scan moves one column left.
        for (int c0 = c; c0 >= 0; --c0)
            for (int l0 = l; l0 >= 0; --l0) {
                const CelulaGrade& x = g_.Celula(l0, c0);
                if (Coberta(x))
                    continue;
                if (l0 + x.Linhas > l && c0 + x.Colunas > c)
                    return {l0, c0};
                break;
            }
        return {-1, -1};
    }

    // Row l of the grid at `topo`: each cell at the first row and column of its
    // span that this page shows (spans cut by a page or a band start again);
    // rows [primeiraDados, fimDados) are the page's data rows.
    void desenhaLinha(int l, double topo, int primeiraDados, int fimDados, const Faixa& faixa)
    {
        // Row-header spans stop at fixas_ and band spans at the band's end, so neither region
        // paints into the other.
        for (int c = 0; c < fixas_; ++c)
            desenhaCelula(l, c, fixas_, topo, primeiraDados, fimDados, faixa);
        for (int c = faixa.de; c < faixa.ate; ++c)
            desenhaCelula(l, c, faixa.ate, topo, primeiraDados, fimDados, faixa);
    }

    void desenhaCelula(int l, int c, int fimRegiao, double topo, int primeiraDados, int fimDados, const Faixa& faixa)
    {
        int l0 = l, c0 = c;
        if (Coberta(g_.Celula(l, c))) {
            std::tie(l0, c0) = origem(l, c);
            if (l0 < 0)
                return;
        }
        const CelulaGrade& y0 = g_.Celula(l0, c0);
        // Header rows keep their own start, since they repeat on every page. A data span that
        // began above this page restarts at primeiraDados, and a column span from an earlier band
        // restarts at faixa.de. Only that one visible cell draws the span.
        const int linhaVisivel = l0 < g_.LinhasCabecalho ? l0 : std::max(l0, primeiraDados);
        const int colunaVisivel = c0 < fixas_ ? c0 : std::max(c0, faixa.de);
        if (linhaVisivel != l || colunaVisivel != c)
            return;
        // Data spans are cut at the page's last row: a 4-row span from row 10 on a page starting
        // at row 12 is drawn from row 12 with 2 rows.
        const int ultimaLinha = l0 < g_.LinhasCabecalho ? l0 + y0.Linhas : std::min(l0 + y0.Linhas, fimDados);
        const int ultimaColuna = std::min(c0 + y0.Colunas, fimRegiao);
        const QRectF r(x0_[size_t(c)], topo, x0_[size_t(ultimaColuna)] - x0_[size_t(c)], altura_ * (ultimaLinha - l));
        const bool dado = y0.Tipo == CelulaGrade::Dado;
        // Header cells get a light grey fill; every cell gets a mid-grey border.
        if (!dado)
            p_.fillRect(r, QColor(235, 235, 235));
        p_.setPen(QColor(160, 160, 160));
        p_.drawRect(r);
        QFont f = fonte_;
        if (dado) {
            const VisaoFato& v = cubo_.VisaoFatoEm(y0.VisaoFato);
            f.setBold(v.Negrito || y0.Total);
            // A fact view's own font size replaces the base size of 8 only when positive.
            if (v.TamanhoFonte > 0)
                f.setPointSizeF(v.TamanhoFonte);
            p_.setPen(v.Cor ? CorDe(*v.Cor) : QColor(Qt::black));
        } else {
            f.setBold(y0.Total || y0.Destacada || y0.Tipo == CelulaGrade::CabecalhoColuna);
            p_.setPen(Qt::black);
        }
        p_.setFont(f);
        // Row headers indent (1 + 2 × level) gaps, so level 2 indents 5; other cells indent one
        // gap. Both are scaled.
        const double recuo = y0.Tipo == CelulaGrade::CabecalhoLinha ? folga_ * (1 + y0.Nivel * 2) * escala_
                                                                    : folga_ * escala_;
        p_.drawText(r.adjusted(recuo, 0, -folga_ * escala_, 0),
                    (dado ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, y0.Texto);
    }

    Cubo& cubo_;
    // Refers to the grid Monta returned at construction; it is read throughout drawing.
    const Grade& g_;
    QPagedPaintDevice& dispositivo_;
    QPainter& p_;
    const QRectF pagina_;
    QFont fonte_;
    // escala_ stays 1 unless fit-to-width set it in divideEmFaixas.
    double altura_ = 0, folga_ = 0, escala_ = 1.0;
    int fixas_ = 0;
    std::vector<double> larguras_;
    std::vector<Faixa> faixas_;
    // Refilled by posiciona for each band.
    std::vector<double> x0_;
};

void Desenha(Cubo& cubo, QPagedPaintDevice& dispositivo, QPainter& p, bool ajustaLargura)
{
    // The painter is built and fully drawn in one step; no state survives between calls.
    Paginas(cubo, dispositivo, p, ajustaLargura).desenha();
}

} // namespace

// Renders A4 landscape with 10 mm margins at 300 dpi into memory, never fitting columns to the
// width.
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

// Margins in millimetres and fit-to-width come from the cube's print settings; the document name
// is the report title.
void Imprime(Cubo& cubo, QPrinter& impressora)
{
    const ConfiguracaoImpressao& c = cubo.Impressao();
    impressora.setPageMargins(QMarginsF(c.MargemEsquerda, c.MargemSuperior, c.MargemDireita, c.MargemInferior),
                              QPageLayout::Millimeter);
    impressora.setDocName(cubo.TituloRelatorio().Texto);
    QPainter p;
    // begin fails when the printer cannot be opened; that becomes an error instead of a silent
    // blank print.
    if (!p.begin(&impressora))
        throw Erro(kadrel::erros::AcessoArquivo, QStringLiteral("Cubo"), QStringLiteral("Não foi possível imprimir."));
    Desenha(cubo, impressora, p, c.AjustaLargura);
    p.end();
}

QByteArray Exporta(Cubo& cubo, int tipo)
{
    // Any other tipo value throws ArgumentoInvalido with that value in the message.
    switch (tipo) {
    case TipoHtml: return ExportaHtml(cubo);
    case TipoExcel: return ExportaPlanilha(cubo);
    case TipoCsv: return ExportaCsv(cubo);
    default:
        throw Erro(kadrel::erros::ArgumentoInvalido, QStringLiteral("Cubo"), QStringLiteral("Tipo de exportação inválido: %1").arg(tipo));
    }
}

} // namespace kadrel::cubo
