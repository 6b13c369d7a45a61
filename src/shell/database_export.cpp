/*
 * Exports the current recordset as CSV, HTML or a spreadsheet. Each run goes through an Execucao,
 * which turns every failing step into an ExportError signal and stops or continues depending on
 * the listener. The two text formats share Execucao::texto: it checks that the target may be
 * replaced, opens the work file, sets the progress bar, moves to the first row, lets a format
 * lambda write lines, then puts the file in place. The spreadsheet path builds a workbook through
 * CriaAplicativo instead. ShowSave sets caminho_, which every export reads for its target.
 */
#include "shell/database_export.h"
#include "shell/execucao_form.h"
#include "shell/progresso.h"

#include "core/arquivo_exportacao.h"
#include "core/trata_erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/dialogo_comum.h"
#include "shell/controles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <vector>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

[[noreturn]] void naoDefinido(const QString& objeto)
{
    // The description carries the missing object's name, for example "(ADORecordset)".
    throw Erro(erros::ObjetoNaoDefinido, u"DatabaseExport"_s,
               u"Object variable or With block variable not set (%1)"_s.arg(objeto));
}

// A text file of the exports, Windows-1252 lines ended by CR LF, written
// through the export-file writer: a work file of its own, put in place only
// when closed, so a stopped export leaves no half file behind.
class ArquivoTexto {
public:
    void abre(const QString& caminho)
    {
        // The caller makes the folder; a missing one is a failed open, as it always was.
        const QString local = CaminhoLocal(caminho);
        // Only the folder is checked here; the open itself can still fail inside Abre.
        if (!QFileInfo(local).absoluteDir().exists())
            throw Erro(erros::AcessoArquivo, u"DatabaseExport"_s, u"Path/File access error"_s);
        arquivo_.Abre(local);
    }
    // Each call writes one line converted to Windows-1252, followed by CR LF.
    void linha(const QString& texto) { arquivo_.Escreve(ParaWindows1252(texto) + "\r\n"); }
    // False when the user kept a file that took the name meanwhile.
    bool fecha() { return arquivo_.Conclui(); }

private:
    ArquivoExportacao arquivo_;
};

// The text of a value, empty for Null.
QString textoValor(const QVariant& valor)
{
    // Null becomes empty text; any other value goes through TextoPadrao.
    return EhNulo(valor) ? QString() : TextoPadrao(valor);
}

} // namespace

// One run of an export under its error handler: every step that fails is
// reported through ExportError; a listener that clears the error lets the run
// go on with the next step (and the run no longer succeeds), otherwise the
// run stops at once.
class DatabaseExport::Execucao {
public:
    // Parada is thrown only by the step handler to unwind a run. texto and exportaPlanilha catch
    // it, so it never leaves an export method.
    struct Parada {};

    Execucao(DatabaseExport& exportador, int formato) : exportador_(exportador), formato_(formato) {}
    // The bar shows where the export ended.
    ~Execucao() { progresso::Mostra(); }
    Execucao(const Execucao&) = delete;
    Execucao& operator=(const Execucao&) = delete;

    template <class Passo>
    bool passo(Passo&& acao)
    {
        // The handler copies the current error into a record the listener may change. If Number is
        // still non-zero after the signal, Parada unwinds the run. If the listener set it to 0,
        // passo returns false and the run goes on.
        const bool passou = PassaPorCima(acao, [this] {
            const Erro erro = ErroAtual();
            ErroExportacao relatado{erro.numero(), erro.origem(), erro.descricao()};
            emit exportador_.ExportError(formato_, relatado);
            if (relatado.Number != 0)
                throw Parada{};
        });
        // Any failed step, even one the listener cleared, makes the final ExportComplete report
        // false.
        if (!passou)
            sucesso_ = false;
        return passou;
    }

    // Steps through the recordset from its position to the end: `linha` runs
    // the row's own steps, then the bar advances and the window messages get
    // their turn. A failed move ends the rows rather than repeating one.
    template <class Linha>
    void linhas(Linha&& linha, bool comBarra)
    {
        for (;;) {
            bool fim = true;
            // If reading Eof fails and is cleared, fim stays true, so the rows end there.
            passo([&] { fim = exportador_.registros().Eof(); });
            if (fim)
                return;
            linha();
            if (comBarra)
                passo([&] { exportador_.avancaBarra(); });
            // Events get their turn after every row, whether or not the bar is used.
            exportador_.ProcessaFilaMensagens();
            if (!passo([&] { exportador_.registros().MoveNext(); }))
                return;
        }
    }

    // A text export: the file opened, the bar set, the rows from the first;
    // `conteudo(arquivo, campos)` writes, then the file is put in place.
    template <class Conteudo>
    void texto(Conteudo&& conteudo)
    {
        emit exportador_.ExportStarted(formato_);
        // The replace check comes after ExportStarted, so a refusal shows up to listeners as
        // Started followed by Complete(false), with no file opened.
        if (!ArquivoExportacao::PodeSubstituir(CaminhoLocal(exportador_.caminho_)))
            return recusada();
        try {
            ArquivoTexto arquivo;
            int campos = 0;
            passo([&] { arquivo.abre(exportador_.caminho_); });
            passo([&] { exportador_.preparaBarra(); });
            passo([&] { exportador_.registros().MoveFirst(); });
            // If counting fields fails and the failure is cleared, campos stays 0, and every row
            // is written with no fields.
            passo([&] { campos = exportador_.registros().FieldCount(); });
            conteudo(arquivo, campos);
            bool gravado = true;
            passo([&] { gravado = arquivo.fecha(); });
            // false from fecha is reported as a refusal, not as a completion.
            if (!gravado)
                return recusada();
            conclui();
        } catch (const Parada&) {
        }
    }

    // Reports sucesso_, which is false once any step failed.
    void conclui() { emit exportador_.ExportComplete(formato_, sucesso_); }
    // The user kept the file already under the export's name: the export ends
    // without writing and without success.
    void recusada() { emit exportador_.ExportComplete(formato_, false); }

private:
    DatabaseExport& exportador_;
    int formato_;
    bool sucesso_ = true;
};

// CriaAplicativo is a stored factory; by default each call makes a new AplicativoPlanilha.
DatabaseExport::DatabaseExport(QObject* parent)
    : QObject(parent), CriaAplicativo([] { return std::make_shared<AplicativoPlanilha>(); })
{
}

DatabaseExport::~DatabaseExport() = default;

ado::Recordset& DatabaseExport::registros() const
{
    // A missing recordset throws the not-set error instead of giving a null reference; barra does
    // the same for the bar.
    if (!registros_)
        naoDefinido(u"ADORecordset"_s);
    return *registros_;
}

QProgressBar& DatabaseExport::barra() const
{
    if (!barra_)
        naoDefinido(u"ProgressBar"_s);
    return *barra_;
}

void DatabaseExport::preparaBarra()
{
    QProgressBar& b = barra();
    // The count restarts at 0 on each run, and the range runs from 0 to the recordset's
    // RecordCount.
    valorBarra_ = 0;
    progresso::Faixa(&b, 0, int(registros().RecordCount()));
    progresso::Valor(&b, 0);
}

// Row by row: the bar is shown at the display's pace.
void DatabaseExport::avancaBarra()
{
    // The count is raised before it is shown, so after the first row the bar reads 1, and after N
    // rows it reads N.
    progresso::Valor(&barra(), ++valorBarra_);
}

// Lets the window messages run at the display's pace: often enough for the
// program to stay responsive, not on every row of a long export.
long DatabaseExport::ProcessaFilaMensagens()
{
    // Returns 0 when it is not yet events' turn and 1 when they ran. Events go through the bar
    // when there is one, otherwise through the parent.
    if (!progresso::Vez())
        return 0;
    PassaPorCima([this] { DeixaEventosRodarem(barra_ ? static_cast<QObject*>(barra_.data()) : parent()); });
    return 1;
}

void DatabaseExport::ExportToCSV(bool PrintHeader)
{
    Execucao ex(*this, FormatoCSV);
    ex.texto([&](ArquivoTexto& arquivo, int campos) {
        // Header names are joined by commas without quotes.
        if (PrintHeader) {
            ex.passo([&] {
                QStringList nomes;
                for (int k = 0; k < campos; ++k)
                    nomes << registros().Fields(k).Name();
                arquivo.linha(nomes.join(u','));
            });
        }
        ex.linhas(
            [&] {
                QStringList valores(campos);
                // Every line holds one slot per field. A Null value, or a field whose read failed
                // and was cleared, leaves its slot empty and unquoted. For example, "Ana " and
                // Null give "Ana" in quotes followed by a lone comma.
                for (int k = 0; k < campos; ++k) {
                    ex.passo([&] {
                        const QVariant& v = registros().Fields(k).Value();
                        if (!EhNulo(v))
                            valores[k] = u'"' + SemBrancos(TextoPadrao(v)) + u'"';
                    });
                }
                ex.passo([&] { arquivo.linha(valores.join(u',')); });
            },
            true);
    });
}

void DatabaseExport::ExportToHTML(const QString& TitleOfHTML, const QString& TitleFont, const QString& HeaderFont,
                                  quint8 TitleFontSize, quint8 HeaderFontSize, qint16 TableBorder,
                                  qint16 CellPadding, qint16 CellSpacing, const QString& hexBodyBackground,
                                  const QString& hexTitleBackground, const QString& hexTitleForeground,
                                  const QString& hexHeaderBackground, const QString& hexHeaderForeground,
                                  const QString& hexRecordsForeground, const QVariant& hexTableBackground,
                                  const QVariant& hexTableForeground, const QString& hexBorderColor)
{
    // The header cells take the header colour; the table colour has no place
    // of its own in the page.
    Q_UNUSED(hexTableForeground);
    const QChar q = u'"';
    Execucao ex(*this, FormatoHTML);
    ex.texto([&](ArquivoTexto& arquivo, int campos) {
        // Every line is a step of its own, so a write failure the listener clears loses only that
        // line.
        const auto escreve = [&](const QString& linha) { ex.passo([&] { arquivo.linha(linha); }); };
        escreve(u"<HTML><HEAD><TITLE>"_s + TitleOfHTML + u"</TITLE></HEAD>"_s);
        escreve(u"<BODY BGCOLOR= "_s + q + hexBodyBackground + q + u" Text = "_s + q + hexRecordsForeground + q
                + u'>');
        QString fundoTabela;
        // The table background comes from a variant, and a Null one gives an empty attribute.
        ex.passo([&] { fundoTabela = textoValor(hexTableBackground); });
        escreve(u"<TABLE BORDER= "_s + q + QString::number(TableBorder) + q + u" CellPadding = "_s + q
                + QString::number(CellPadding) + q + u" CellSpacing = "_s + q + QString::number(CellSpacing) + q
                + u" BODERCOLOR = "_s + hexBorderColor + u" BGCOLOR = "_s + q + fundoTabela + q + u" Width = "_s
                + q + u"100%"_s + q + u'>');
        // The title cell spans all columns: 5 fields give COLSPAN="5".
        escreve(u"<TR><TD WIDTH="_s + q + u"100%"_s + q + u" COLSPAN="_s + q + QString::number(campos) + q
                + u" BGCOLOR="_s + q + hexTitleBackground + q + u'>');
        escreve(u"<FONT COLOR = "_s + q + hexTitleForeground + q + u"FACE="_s + TitleFont + u" SIZE="_s + q
                + QString::number(TitleFontSize) + q + u"><B>"_s + TitleOfHTML + u"</B></FONT></TD></TR>"_s);
        escreve({});
        escreve(u"<!-- Database Headers are are listed below -->"_s);
        escreve({});
        escreve(u"     <TR>"_s);
        for (int k = 0; k < campos; ++k) {
            QString nome;
            // A header whose name cannot be read is written with an empty name if the failure is
            // cleared.
            ex.passo([&] { nome = registros().Fields(k).Name(); });
            escreve(u"          <TD BGCOLOR="_s + hexHeaderBackground + u"><B>"_s);
            escreve(u"          <FONT COLOR="_s + q + hexHeaderForeground + q + u" FACE="_s + q + HeaderFont + q
                    + u" SIZE="_s + q + QString::number(HeaderFontSize) + q + u'>' + nome
                    + u"</FONT></B></TD>"_s);
        }
        escreve(u"     </TR>"_s);
        escreve({});
        escreve(u"<!-- Database Records are are listed below -->"_s);
        escreve({});
        // One table row per record, with Null values written as empty cells.
        ex.linhas(
            [&] {
                escreve(u"  <TR>"_s);
                for (int k = 0; k < campos; ++k) {
                    QString valor;
                    ex.passo([&] { valor = textoValor(registros().Fields(k).Value()); });
                    escreve(u"    <TD>"_s + valor + u"</TD>"_s);
                }
                escreve(u"  </TR>"_s);
            },
            true);
        escreve(u"</TABLE></BODY></HTML>"_s);
    });
}

void DatabaseExport::ExportToExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                                   const QString& WriteResPassword, bool ReadOnlyRecommended,
                                   const QString& HeaderFont, qint16 HeaderFontSize)
{
    // ExportToExcel writes field names and row values.
    exportaPlanilha(false, SaveFile, VisibleInstance, Password, WriteResPassword, ReadOnlyRecommended, HeaderFont,
                    HeaderFontSize);
}

void DatabaseExport::ExportarParaExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                                       const QString& WriteResPassword, bool ReadOnlyRecommended,
                                       const QString& HeaderFont, qint16 HeaderFontSize)
{
    // ExportarParaExcel writes fixed divergence titles and copies the recordset in one call.
    exportaPlanilha(true, SaveFile, VisibleInstance, Password, WriteResPassword, ReadOnlyRecommended, HeaderFont,
                    HeaderFontSize);
}

void DatabaseExport::exportaPlanilha(bool divergencia, bool SaveFile, bool VisibleInstance, const QString& Password,
                                     const QString& WriteResPassword, bool ReadOnlyRecommended,
                                     const QString& HeaderFont, qint16 HeaderFontSize)
{
    // The Execucao is built before ExportStarted, so its destructor refreshes the bar on every
    // return, including a refusal.
    Execucao ex(*this, FormatoPlanilha);
    emit ExportStarted(FormatoPlanilha);
    // The replace check applies only when the workbook is to be saved.
    if (SaveFile && !ArquivoExportacao::PodeSubstituir(Planilha::NomeArquivo(caminho_)))
        return ex.recusada();
    try {
        Planilha* pasta = nullptr;
        // folha throws the not-set error when the workbook was never created, for example after a
        // cleared failure in the step below.
        const auto folha = [&]() -> Planilha& {
            if (!pasta)
                naoDefinido(u"Workbook"_s);
            return *pasta;
        };
        ex.passo([&] { registros().MoveFirst(); });
        // The previous application is released before a new one is made, so a failed creation
        // leaves none.
        aplicativo_.reset();
        ex.passo([&] {
            aplicativo_ = CriaAplicativo();
            if (!aplicativo_)
                naoDefinido(u"Excel.Application"_s);
            aplicativo_->Visible = VisibleInstance;
            pasta = &aplicativo_->AdicionaPasta();
        });

        if (divergencia) {
            // The titles go into row 1 in Tahoma 12 bold, one per column from column 1.
            TitulosDivergencia();
            for (int k = 0; k < titulosDivergencia_.size(); ++k) {
                ex.passo([&] {
                    folha().DefineValor(1, k + 1, titulosDivergencia_[k]);
                    folha().Fonte(1, k + 1) = FonteCelula{u"Tahoma"_s, 12, true};
                });
            }
            ex.passo([&] { folha().DefineNegrito(u"A1:K1"_s, true); });
            // The recordset is copied from row 2, column 1. This path sets no bar and has no
            // per-row loop.
            ex.passo([&] { folha().CopiaRecordset(registros(), 2, 1); });
        } else {
            int campos = 0;
            ex.passo([&] { campos = registros().FieldCount(); });
            for (int k = 0; k < campos; ++k) {
                ex.passo([&] {
                    folha().DefineValor(1, k + 1, registros().Fields(k).Name());
                    folha().Fonte(1, k + 1) = FonteCelula{HeaderFont, double(HeaderFontSize), true};
                });
            }
            ex.passo([&] { preparaBarra(); });
            ex.linhas(
                [&] {
                    long posicao = 0;
                    // The sheet row comes from the record's position: position 1 goes to row 2,
                    // under the header in row 1.
                    ex.passo([&] { posicao = registros().AbsolutePosition(); });
                    for (int k = 0; k < campos; ++k)
                        ex.passo([&] { folha().DefineValor(int(posicao) + 1, k + 1, registros().Fields(k).Value()); });
                },
                true);
        }

        ex.passo([&] { folha().AjustaColunas(1, 1); });
        bool gravado = true;
        if (SaveFile)
            ex.passo([&] {
                // The file name is derived from caminho_. The passwords and the read-only
                // recommendation go into the content that is written.
                gravado = GravaArquivoExportacao(Planilha::NomeArquivo(caminho_),
                                                 folha().Conteudo(Password, WriteResPassword, ReadOnlyRecommended));
            });
        // On a refusal, the application is quit and no completion is reported.
        if (!gravado) {
            ex.passo([&] {
                if (aplicativo_)
                    aplicativo_->Quit();
            });
            return ex.recusada();
        }
        ex.passo([&] {
            if (!aplicativo_)
                naoDefinido(u"Application"_s);
            // A visible instance is shown with the saved name, or with an empty name when nothing
            // was saved; a hidden one is quit.
            if (VisibleInstance)
                aplicativo_->Mostra(SaveFile ? Planilha::NomeArquivo(caminho_) : QString());
            else
                aplicativo_->Quit();
        });
        // Only the divergence path restores the normal pointer.
        if (divergencia)
            ex.passo([] { CursorNormal(); });
        ex.conclui();
    } catch (const Execucao::Parada&) {
    }
}

void DatabaseExport::TitulosDivergencia()
{
    // 27 titles, in sheet order from column 1.
    titulosDivergencia_ = {
        u"CdEmp"_s, u"CodFilial"_s, u"CodBalanco"_s, u"CodProduto"_s, u"QtEstAntesBalanco"_s,
        u"ValorVendaAntesBalanco"_s, u"Descricao"_s, u"Fabricante"_s, u"Linha"_s, u"Equivalencia"_s,
        u"Apresentacao"_s, u"Curva"_s, u"QtEstAposBalanco"_s, u"ValorVendaAposBalanco"_s,
        u"ValorCustoMDAposBalanco"_s, u"ValorCustoMDAntesBalanco"_s, u"QtdeDivergencia"_s,
        u"ValorDivergenciaVenda"_s, u"ValorDivergenciaCustoMD"_s, u"TipoDivergencia"_s, u"Endereco"_s,
        u"Diferenca"_s, u"QtdeSku"_s, u"Categoria"_s, u"Departamento"_s, u"AreaAtendimento"_s, u"CodBarras"_s,
    };
}

bool DatabaseExport::ShowSave(DialogoComum& cmdlg, int ExportMode, const QString& DialogTitle)
{
    bool escolhido = false;
    PassaPorCima([&] {
        QString filtro;
        // The filter is written as pipe-separated pairs of description and pattern. An unknown
        // mode gives only the all-files pair appended below.
        switch (ExportMode) {
        case FormatoCSV: filtro = u"Arquivo CSV (*.csv)|*.csv|Text Files (*.txt)|*.txt|"_s; break;
        case FormatoHTML: filtro = u"Arquivo HTML (*.htm,*.html)|*.htm;*.html|"_s; break;
        case FormatoPlanilha: filtro = u"Microsoft Excel (*.xlsx)|*.xlsx|"_s; break;
        default: break;
        }
        filtro += u"Todos os arquivos (*.*)|*.*"_s;
        cmdlg.CancelError = false;
        cmdlg.DialogTitle = DialogTitle;
        // FileName is cleared before showing, so a dialog that returns without a name leaves it
        // empty and the call returns false.
        cmdlg.FileName.clear();
        cmdlg.Filter = filtro;
        cmdlg.FilterIndex = 0;
        cmdlg.ShowSave();
        // caminho_ is overwritten even with an empty name, so a cancel also drops the previous
        // choice.
        caminho_ = cmdlg.FileName;
        escolhido = !caminho_.isEmpty();
    });
    return escolhido;
}

} // namespace kadrel
