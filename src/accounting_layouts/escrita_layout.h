#pragma once
// What the layout writers read from the accounting-movement form, read once
// before the run, and the pieces of text they share. The writers know no
// widget: the grid's rows come as LinhasLayout, progress and status go back
// through the callbacks.
#include "core/arquivo_exportacao.h"
#include "platform/erro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace kadrel {

namespace ado {
class Recordset;
}
class ArquivoExportacao;

// The rows of the general grid Flex_Mov_Geral below its titles, read a cell at
// a time (the form's grid is read in place, not copied).
class LinhasLayout {
public:
    virtual ~LinhasLayout() = default;
    virtual int Quantidade() const = 0;
    // A cell of a row (from 0); a column the rows lack reads empty.
    virtual QString Celula(int linha, int coluna) const = 0;
};

// Rows held as texts, each the texts of its cells.
class LinhasTexto : public LinhasLayout {
public:
    int Quantidade() const override { return int(linhas.size()); }
    QString Celula(int linha, int coluna) const override { return linhas[linha].value(coluna); }
    QList<QStringList> linhas;
};

// The progress bar ProgressBar1: value and maximum (-1 keeps the maximum).
using ProgressoLayout = std::function<void(int valor, int maximo)>;

struct EntradaLayout {
    std::shared_ptr<const LinhasLayout> linhas;   // Flex_Mov_Geral (the grid-fed writers)
    ado::Recordset* movimentos = nullptr;  // RsMovimentos (EBS, Cordilheira, Mult, RADAR)
    QString caminho;                       // the local path of LBL_CAMINHO's file
    bool contaReduzida = false;            // CHK_CNT_REDUZIDA ticked
    bool semMensagens = false;             // CHK_MSG ticked
    QString empresa;                       // TXT_EMPRESA
    QDate inicio, fim;                     // MskDtInicial, MskFim
    QString fimTexto;                      // MskFim as "dd/mm/yyyy" (the Cordilheira header)
    int32_t grupo = 0;                     // GrupoSelecionado (Cordilheira of several branches)
    bool variasFiliais = false;            // more than one branch selected in LST_FILIAL (Cordilheira)
    QString totalCreditos;                 // caption of LBL_TOTAL_CRED
    QString filtroValores;                 // FiltroValores as MontarFiltroValores(1) builds it
    ProgressoLayout progresso;             // ProgressBar1
    std::function<void(const QString&)> situacao;   // LBL_STATUS
    // The form's exported-date and exported-branch lists.
    std::function<void(const QString&)> adicionaData;
    std::function<void(int16_t)> adicionaFilial;
    // Locks the exported branches (GravarBloqueioExportacao), its rows noted
    // in the run of that file; an error it raises reaches the caller.
    std::function<void(ArquivoExportacao&)> gravaBloqueio;
};

// What a run of a writer came to.
struct ResultadoLayout {
    bool gerado = false;          // the file took its final name
    bool inconsistente = false;   // a record lacked its account
    qint64 consultas = 0;         // look-up statements run besides the passes' own queries
    bool recusado = false;        // a value wider than its field: no file, nothing locked
};

namespace layout {

// Number texts of the layouts, read from a grid cell ("1.234,50") under the
// Brazilian settings, whatever the machine's locale.
QString NumeroSimples(const QString& celula);     // 1234,5
QString DuasDecimais(double valor);               // 1234,50 (no sign, no grouping)
QString DuasDecimais(const QString& celula);
QString PontoFixo(const QString& celula);         // " 1234.5"
// A cell that holds a number greater than 0.
bool Positivo(const QString& celula);
// A number cell in a pattern ("0000"); an empty cell (a Null of the search) as 0.
QString Numero(const QString& celula, const QString& padrao);
// A cell in a pattern as Formata writes it ("0000"; a cell of digits padded without the general reader).
QString Zeros(const QString& celula, const QString& padrao);
// A date cell ("dd/mm/yyyy") in another pattern ("yyyymmdd").
QString Data(const QString& celula, const QString& padrao);

// Text laid into fixed columns: `texto` filled with blanks (or cut) to `largura`
// bytes, given back as the file holds it (ComoWindows1252).
QString Esquerda(const QString& texto, int largura);            // left-aligned, never cut
QString Direita(const QString& texto, int largura);             // right-aligned, never cut
QString Corta(const QString& texto, int largura);               // left-aligned and cut

QString Limpa(const QString& texto);   // the accounting cleaner of the form

// The zero-account warning of one record and the question that follows; true
// while the warnings go on.
bool AvisaContaZerada(int16_t filial, const QString& historico, const QString& valor);

// The end message of the writers that lock, naming the file written.
void MensagemFinalBloqueio(bool inconsistente, const QString& caminho);

// A layout file: lines ended by CR LF in Windows-1252, written under a work
// name and renamed when complete (ArquivoExportacao). Each line goes through
// CampoLimpo: a control character of any field is a blank, so that a record is
// one line and its columns hold.
class ArquivoLayout {
public:
    ArquivoLayout();
    ~ArquivoLayout();
    // Asks before replacing an existing file and opens the work file; false
    // when the run ends here (answer "Não", or the file cannot be made:
    // "Erro ao abrir o arquivo para exportação.").
    bool Abre(const QString& caminho);
    void Linha(const QString& texto);
    // False when the user kept a file that took the name during the run.
    // With `bloqueio`, the file and the lock are one unit (ConcluiComBloqueio).
    [[nodiscard]] bool Conclui(const std::function<void(ArquivoExportacao&)>& bloqueio = {});
    // The work file dropped: the run ends with no file.
    void Descarta();
    qint64 Linhas() const { return linhas_; }
    const QString& Caminho() const;

private:
    struct Interno;
    std::unique_ptr<Interno> d_;
    qint64 linhas_ = 0;
};

// The progress of a run as the bar shows it: Progresso sets the value (and the
// maximum unless -1), Avanca steps one and stops at the maximum.
class Andamento {
public:
    explicit Andamento(const ProgressoLayout& informa) : informa_(informa) {}
    void Progresso(int valor, int maximo = -1);
    void Avanca();
    // The work is written: the bar shows its end before the run sets it back.
    void Fim() { Progresso(maximo_); }
    int Valor() const { return valor_; }
    int Maximo() const { return maximo_; }

private:
    const ProgressoLayout& informa_;
    int valor_ = 0;
    int maximo_ = 100;
};

// An error of a run, called where it is caught: the error dialog (Cancelar only),
// or the message of a value that does not fit (NaoCabe); the work file is dropped.
void MostraErro();

// A value wider than its field in a fixed-column file: a reader that goes by
// columns would misread the rest of the record, so the run ends before the
// file takes its name (the work file dropped, nothing locked) and says so in
// one message. An overflow error, so that a caller without handling of its
// own still shows it.
class NaoCabe : public Erro {
public:
    explicit NaoCabe(const QString& mensagem);
};

// The one shape of that message: "<oQue> não cabe nas <largura> posições
// <onde>." and, on a line of its own, what to do.
QString MensagemNaoCabe(const QString& oQue, int largura, const QString& onde, const QString& conselho);
// Shows it (MsgInconsistencia).
void RecusaNaoCabe(const NaoCabe& recusa);

// A field of a fixed-column record.
struct CampoFixo {
    QString nome;   // as the message names it before the value: "o número de sequência"
    int coluna = 1; // its first column
    int largura = 1;
    QString conselho; // what to do about a value that does not fit
};

// Throws NaoCabe when `texto` takes more bytes than `campo` has columns, naming the record (its kind,
// "registro de histórico", and its line) and the target; `mostrado` is the value
// as the message shows it (`texto` without its outer blanks when empty).
void ConfereCampo(const QString& texto, const CampoFixo& campo, const QString& registro, qint64 linha,
                  const QString& destino, const QString& mostrado = {});

// The file and the lock of its branches as one unit: the lock rows are written
// in a transaction of the shared connection, the file takes its final name,
// then the transaction commits. When a step fails nothing of the unit stays:
// the rows rolled back, the work file dropped, the file that had the name
// before left as it was; the error goes on to the caller. A file that took the
// name meanwhile is asked about before the transaction opens (a name taken
// again under it rolls the transaction back and asks again): false, with
// nothing written either, when the user keeps it. Without `bloqueio`, Conclui alone.
[[nodiscard]] bool ConcluiComBloqueio(ArquivoExportacao& arquivo,
                                      const std::function<void(ArquivoExportacao&)>& bloqueio);

// The lock row of one exported branch's last day (CTB_CONTROLE_EXPORTACAO,
// LIBERADO 'N'): the one description both the statement that writes it
// (GravarBloqueioExportacao) and the run's journal take.
LinhaDeBloqueio BloqueioDaFilial(qlonglong empresa, qlonglong filial, const QDate& fim);
} // namespace layout

} // namespace kadrel
