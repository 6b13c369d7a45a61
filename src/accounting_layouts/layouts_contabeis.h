#pragma once
// The files of the accounting systems other than Morvane, written from the
// accounting-movement form: the target chooser, the dispatch, the export lock,
// the general-movement search over #MOV and the writers.
#include "accounting_export/ctb_exp_lancto_cont.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLabel;
class QPoint;

namespace kadrel {

class ArquivoExportacao;

// Plugs the writers into every accounting-movement form made from now on.
void RegistraLayoutsContabeis();

// The identifiers of the dispatch, in compare order.
const QStringList& IdentificadoresLayout();

// The file (Windows form, in "C:\ExportacaoContabil\") that the dispatch names
// for a target and period; "" for the form's own targets. `grupo` is the name
// of the economic group (ALTERDATA), `codigoGrupo` its code (Prosoft).
QString ArquivoDoLayout(const QString& layout, const QDate& inicio, const QDate& fim, const QString& grupo,
                        int32_t codigoGrupo);

// The general grid's titles, alignments and widths (its format string).
QString FormatoGradeGeral();

// The lists of exported dates and branches.
void AdicionarDataExportada(const QString& DataExportada, QStringList& ListaDatas);
void AdicionarFilialExportada(int16_t CodFilialExportada, QStringList& ListaFiliais);

class LayoutsContabeis : public QObject, public LayoutsFormulario {
    Q_OBJECT
public:
    static const QString PastaExportacao;   // "C:\ExportacaoContabil\"

    explicit LayoutsContabeis(CTB_EXP_LANCTO_CONT& form);
    ~LayoutsContabeis() override;

    bool Despacha() override;
    bool Pesquisa() override;
    void Carrega() override;
    void Limpa() override;
    bool LeGradeGeral() const override;
    void LayoutSimplificado(bool marcada) override;

    CTB_EXP_LANCTO_CONT& Form;
    // "Layout de destino": "Morvane", "LayoutSimplificado" and the identifiers of the dispatch.
    QComboBox* CboLayoutDestino = nullptr;
    QLabel* LblLayoutDestino = nullptr;

    // Exported dates and branches of the grid-fed and Prosoft writers; emptied
    // at the start of each export, so an export locks only its own branches.
    QStringList DatasExportadas;
    QStringList FiliaisExportadas;
    QString FiltroValores;
    int NumeroArquivoProsoft = 0;

    // The target the combo holds; the form's own ones follow CHK_LAYOUT_SIMPL.
    QString LayoutEscolhido() const;
    // True when the chosen target reads the general-movement search.
    static bool LeGradeGeral(const QString& layout);

    // ---- Dispatch and lock.
    void DespachaLayout();
    // Locks every branch of the list at the end date, in one transaction;
    // error 9999 on failure (nothing of the list is then locked).
    void GravarBloqueioExportacao(ArquivoExportacao& arquivo, const QStringList& ListaFiliais);

    // ---- General-movement search.
    void PesquisarMovimentosTemporaria();
    void MontarFiltroValores(int16_t& TipoFiltro);
    void PesquisaMovimento();
    QString SqlMovimento;
    // The #MOV name of the connection's engine.
    static QString TabelaMov();

    // ---- Writers: each runs its target's row of the dispatch (feed and writer).
    void GerarArquivoEBS();
    void GerarArquivoCordilheira(bool VariasFiliais);
    void GerarArquivoMult();
    void GerarArquivoRadar();
    QString ObterCnpjMatrizGrupo();
    void GerarArquivoPadrao();
    void GerarArquivoMM();
    void GerarArquivoFortes();
    void GerarArquivoAlterdata();
    void GerarArquivoProsoft();

private:
    void montaEscolha();
    void escolheLayout(int indice);
    // TXT_EMPRESA and its caption, enabled while the chosen target asks for the company code.
    void habilitaEmpresa();
    void clicaGrade();
    void menuGrade(const QPoint& posicao);
    // The general search's steps: CTB_EXP_MOV copied into #MOV, then the grid
    // filled from the form's recordset with day totals and the totals.
    void copiaMovimentos();
    void preencheGradeGeral();
    bool sincronizando_ = false;
    bool carregando_ = false;
};

} // namespace kadrel
