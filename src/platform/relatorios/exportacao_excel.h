#pragma once
// Stand-in for the report engine's Excel export filter: the texts of the
// pages as cells of one worksheet, written with libxlsxwriter. The file is a
// real .xlsx and carries that extension.
#include "platform/relatorios/relatorio.h"

#include <QDateTime>

namespace kadrel::relatorios {

struct CelulaPlanilha {
    int linha = 0;
    int coluna = 0;
    QString texto;
    bool negrito = false;
    bool aDireita = false;
};

struct Planilha {
    QList<CelulaPlanilha> celulas;
    QList<double> largurasColunas;   // in characters
};

// Texts at the same height make a row and texts that start at the same left
// edge a column; the pages follow one another.
Planilha MontaPlanilha(const QList<Pagina>& paginas);

class ExportacaoExcel {
public:
    QString FileName;
    // Stored in the workbook; the same pages and date give the same bytes.
    QDateTime DataCriacao = QDateTime::currentDateTime();

    // The name the file gets: FileName ending in ".xlsx" ("x.xls" becomes "x.xlsx").
    QString NomeArquivo() const;

    // Writes the workbook through a temporary file in the same folder, put in
    // place only once complete; error 75 when it cannot be written.
    void Export(const QList<Pagina>& paginas) const;
};

} // namespace kadrel::relatorios
