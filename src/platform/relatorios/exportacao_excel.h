#pragma once
// Stand-in for the report engine's Excel export filter: the texts of the
// pages as cells of one worksheet, saved as a workbook (a real .xlsx that
// carries that extension).
#include "platform/planilha.h"
#include "platform/relatorios/relatorio.h"

#include <QDateTime>

namespace kadrel::relatorios {

// Texts at the same height make a row and texts that start at the same left
// edge a column; the pages follow one another. Bold texts are bold and
// right-aligned ones right-aligned; each column is as wide as the page gave it.
Planilha MontaPlanilha(const QList<Pagina>& paginas);

class ExportacaoExcel {
public:
    QString FileName;
    // Stored in the workbook; the same pages and date give the same bytes.
    QDateTime DataCriacao = QDateTime::currentDateTime();

    // The workbook is written a row at a time as the pages give the rows
    // (PlanilhaEmFluxo): the pages are never copied into a whole sheet.
    // Saves the workbook as Planilha::SalvaComo does: named with ".xlsx"
    // ("x.xls" becomes "x.xlsx"), complete or not at all; error 75 when it
    // cannot be written.
    void Export(const QList<Pagina>& paginas) const;
    // The workbook's bytes, for a writer that puts the file in place itself.
    QByteArray Conteudo(const QList<Pagina>& paginas) const;
};

} // namespace kadrel::relatorios
