#pragma once
#include "platform/relatorios/relatorio.h"

class QPainter;
class QPrinter;

namespace kadrel::relatorios {

// Draws a laid-out page on the painter's device, from the paper's top left
// corner, at the device's resolution.
void DesenhaPagina(QPainter& painter, const Pagina& pagina, int totalPaginas);

// Prints the pages on the printer, one sheet each, on the report's paper.
void ImprimePaginas(QPrinter& impressora, const QPageLayout& papel, const QList<Pagina>& paginas);

} // namespace kadrel::relatorios
