#pragma once
// The cube's grid as files and on paper: HTML, CSV, workbook (.xlsx), PDF and
// print, each with the report title and header. The exports hand back bytes
// (the caller writes them through its export file); a result too large for
// a format raises error 0x8100013F and gives no bytes.
#include "platform/cubo/cubo.h"

#include <QByteArray>

class QPagedPaintDevice;
class QPrinter;

namespace kadrel::cubo {

QByteArray ExportaHtml(Cubo& cubo);      // UTF-8
QByteArray ExportaCsv(Cubo& cubo);       // Windows-1252, ";" between cells, CR LF
QByteArray ExportaPlanilha(Cubo& cubo);  // .xlsx
QByteArray ExportaPdf(Cubo& cubo);
// By the viewer's kind codes: 0 HTML, 1 workbook, 3 CSV; error 5 for another.
QByteArray Exporta(Cubo& cubo, int tipo);
// Prints with the print set-up's margins; its further option scales the grid
// to the page's width.
void Imprime(Cubo& cubo, QPrinter& impressora);

// The largest grid a workbook sheet holds.
constexpr int MaxLinhasPlanilha = 1048576;
constexpr int MaxColunasPlanilha = 16384;

} // namespace kadrel::cubo
