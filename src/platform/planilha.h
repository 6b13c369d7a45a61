#pragma once
// Stand-in for the spreadsheet application driven by automation: a workbook
// of one sheet kept in memory (values with their types, fonts, column widths)
// and saved as a real .xlsx file through libxlsxwriter.
#include "platform/ado.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace kadrel {

struct FonteCelula {
    QString nome = QStringLiteral("Calibri");
    double tamanho = 11;
    bool negrito = false;
    bool operator==(const FonteCelula&) const = default;
};

class Planilha {
public:
    // Rows and columns count from 1. A value keeps its type: text, numbers
    // (Decimal too), booleans, dates and times; Null and Empty leave the cell
    // blank; any other type raises error 13.
    void DefineValor(int linha, int coluna, const QVariant& valor);
    QVariant Valor(int linha, int coluna) const;   // Empty for a blank cell
    FonteCelula& Fonte(int linha, int coluna);
    FonteCelula FonteDe(int linha, int coluna) const;
    // A range in A1 form ("A1:K1" or "B2").
    void DefineNegrito(const QString& intervalo, bool negrito);
    // Horizontal alignment (left, right or centre); none is the General one.
    void DefineAlinhamento(int linha, int coluna, Qt::Alignment alinhamento);
    Qt::Alignment AlinhamentoDe(int linha, int coluna) const;
    // The number format of a number or date cell ("#,##0.00", "dd/mm/yy"); empty
    // is the General one for numbers and the regional date for dates.
    void DefineFormatoNumero(int linha, int coluna, const QString& formato);
    QString FormatoNumeroDe(int linha, int coluna) const;

    // Copies the rows from the recordset's position to its end, the first row
    // at (linha, coluna); the recordset ends at EOF.
    void CopiaRecordset(ado::Recordset& registros, int linha, int coluna);

    // Auto-fits the columns of the current region around the cell: the block
    // of non-blank cells connected to it, bounded by blank rows and columns.
    void AjustaColunas(int linha, int coluna);
    struct Regiao { int linha1, coluna1, linha2, coluna2; };
    Regiao RegiaoAtual(int linha, int coluna) const;
    double LarguraColuna(int coluna) const;   // in characters; 8.43 until fitted
    void DefineLarguraColuna(int coluna, double largura);

    int UltimaLinha() const { return int(linhas_.size()); }
    int UltimaColuna() const;

    // Written into the file as its creation time; the current time when unset.
    QDateTime Criacao;

    // Saves as `arquivo` (a "C:\..." path is mapped): ".xls" becomes ".xlsx"
    // and a name without ".xlsx" gets it. The file appears only once complete.
    // This format offers no password to open nor a write-reservation password:
    // a non-empty one raises error 5 and nothing is written, rather than
    // leaving an unprotected file behind. Failures raise error 75.
    void SalvaComo(const QString& arquivo, const QString& senha = {}, const QString& senhaGravacao = {},
                   bool somenteLeituraRecomendado = false) const;
    // The bytes of the .xlsx file, for a writer that puts them in place
    // itself; the same refusals as SalvaComo.
    QByteArray Conteudo(const QString& senha = {}, const QString& senhaGravacao = {},
                        bool somenteLeituraRecomendado = false) const;
    static QString NomeArquivo(const QString& arquivo);

private:
    struct Celula {
        QVariant valor;
        FonteCelula fonte;
        bool temFonte = false;
        Qt::Alignment alinhamento;
        QString formatoNumero;
    };
    Celula* celula(int linha, int coluna, bool cria);
    const Celula* celula(int linha, int coluna) const;
    bool ocupada(int linha, int coluna) const;

    std::vector<std::vector<Celula>> linhas_;
    std::vector<double> larguras_;
};

// A workbook of one sheet written row by row as it is given (the library's
// constant-memory mode), for sheets too big to be kept whole: only the row
// being written is held, the rest waits in a work file. Rows come in
// ascending order (a cell of a row already left is an error); texts are
// written into their cells, not into a table of shared strings. Cells,
// formats and numbers are written as Planilha::Conteudo writes them.
class PlanilhaEmFluxo {
public:
    PlanilhaEmFluxo(); // error 75 when the work file cannot be made
    ~PlanilhaEmFluxo();
    PlanilhaEmFluxo(const PlanilhaEmFluxo&) = delete;
    PlanilhaEmFluxo& operator=(const PlanilhaEmFluxo&) = delete;

    // Written into the file as its creation time; the current time when unset.
    QDateTime Criacao;

    // As in Planilha: rows and columns from 1, a value of the types it takes;
    // `fonte` nullptr is the sheet's own font, an empty `formatoNumero` the
    // General one (the regional one for dates).
    void DefineCelula(int linha, int coluna, const QVariant& valor, const FonteCelula* fonte = nullptr,
                      Qt::Alignment alinhamento = {}, const QString& formatoNumero = {});
    // May come at any time before the end.
    void DefineLarguraColuna(int coluna, double largura);

    // Ends the workbook: its bytes, or the file (as Planilha::SalvaComo names and
    // writes it). Either may be called once.
    QByteArray Conteudo();
    void SalvaComo(const QString& arquivo);

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

// The application: visible or not, with the workbooks it added, until Quit.
class AplicativoPlanilha {
public:
    virtual ~AplicativoPlanilha() = default;

    bool Visible = false;
    virtual Planilha& AdicionaPasta();
    Planilha* PastaAtiva();   // the last one added; nullptr once quit or before
    void Quit();
    bool Aberto() const { return aberto_; }

    // Leaves the workbook with the user: opens the saved file (or, when it was
    // not saved, a copy in the temporary folder) in the desktop's spreadsheet
    // program.
    virtual void Mostra(const QString& arquivoSalvo);

private:
    std::vector<std::unique_ptr<Planilha>> pastas_;
    bool aberto_ = true;
};

} // namespace kadrel
