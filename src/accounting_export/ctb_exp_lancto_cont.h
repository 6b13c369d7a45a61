#pragma once
#include "platform/ado.h"
#include "shell/execucao_form.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kadrel {

class CaixaMascara;
struct EntradaMovimento;
class GradeFlex;
class ListaItens;
class PreVisaoTeclas;

// The writers of the other accounting systems (a library of their own) plug
// into the form through this.
class LayoutsFormulario {
public:
    virtual ~LayoutsFormulario() = default;
    // The export for the chosen target once the export folder is ready: names
    // the file in LBL_CAMINHO and runs its writer. False for the form's own
    // targets ("Morvane", "LayoutSimplificado"), which the form writes itself.
    virtual bool Despacha() = 0;
    // The search that the chosen target reads; false when it is the form's own.
    virtual bool Pesquisa() = 0;
    // The end of the form's Load: the user's saved choices.
    virtual void Carrega() = 0;
    // The end of the form's reset: the controls the chosen target asks for.
    virtual void Limpa() {}
    // True when the chosen target reads the general grid's search.
    virtual bool LeGradeGeral() const { return false; }
    // The simplified-layout box changed, within the box's own command.
    virtual void LayoutSimplificado(bool /*marcada*/) {}
};

// Registers "CTB_EXP_LANCTO_CONT" with the main window ("Movimentação
// Contábil") and the stand-in of the generation procedure.
void RegistraFormularioContabil();

// The condition that takes, of an entry's lines (which share CD_LANC), the
// one its cost-centre rows belong to, so that a join on the code gives each
// share once.
inline const QString RateadaMovimento = QStringLiteral(" AND CTB_EXP_MOV.RATEIO_CENTRO_CUSTO = 1");

// The movement kinds: the fixed table of all 28 (code order) and the lists
// the cash-closing and financial boxes load. Rows: text, code.
const QList<QVariantList>& MovimentosPadrao();
const QList<QVariantList>& MovimentosFechamentoCaixa();
const QList<QVariantList>& MovimentosFinanceiros();

// "Contabilidade - Exportar movimento contábil": the server generates the
// period's accounting movement for the chosen branches into CTB_EXP_MOV; the
// form stamps it, lists its kinds, and reviews and exports it.
class CTB_EXP_LANCTO_CONT : public QWidget {
    Q_OBJECT
public:
    static const QString Titulo;          // "Contabilidade - Exportar movimento contábil"
    static const QString PastaPadrao;     // "c:\ExportacaoContabil"
    // Column formats of the review grid and of the cost-centre grid.
    static const QString FormatoGradeMovimentos;
    static const QString FormatoGradeCentroCusto;
    // The row of Frame1's grid whose columns 3 to 6 hold the target chooser
    // of the other accounting systems, when they are linked.
    static constexpr int LinhaEscolhaLayout = 5;

    explicit CTB_EXP_LANCTO_CONT(QWidget* parent = nullptr);
    ~CTB_EXP_LANCTO_CONT() override;

    // The form's Load.
    void Carrega();
    // The form's Activate: hands EstadoTela to the main toolbar.
    void Ativa();

    // Members the main toolbar calls by name.
    Q_INVOKABLE void Limpar();
    Q_INVOKABLE void Fechar();
    // The Click of CMD_GERAR.
    void GerarRegistros();

    // ---- The search and its review grid.
    // The Click of CmdRealizarPesquisa (without the pointer): RsMovimentos,
    // Flex_Mov_Morvane with its day subtotals, and the totals.
    void PesquisarMovimentos();
    // Paints the credit rows (column 1 "C") of Flex_Mov_Morvane.
    void DestacarCreditos();
    // Selecting kind 2 selects kind 4 too, unless ChkTodosMovimentos is ticked.
    void MarcarMovimentosVinculados();
    // The history cleaner of every accounting-movement file.
    static QString RetiraCaracteresEspeciaisContabil(const QString& Texto);
    // The command chosen in a grid's context menu (0 none); 1 shows the
    // line's cost-centre apportionment.
    void TratarMenuCentroCusto(int16_t Opcao, int32_t CodLancamento, int32_t NumeroControle, int16_t Ano,
                               int32_t CodLancamentoBanco, int16_t CodDespesaReceita);
    void MostrarRateioCentroCusto(int32_t CodLancamento, int32_t NumeroControle, int16_t Ano,
                                  int32_t CodLancamentoBanco, int16_t CodDespesaReceita);
    // A grid cell as a whole number; 0 when empty, not whole or out of range.
    static int32_t InteiroCelula(const QString& Texto, int32_t Maximo = 2147483647);
    // The economic group of each branch as a derived table named `Apelido`
    // (CD_EMP, CD_FILIAL, CD_GRP_ECON): a branch linked to several groups counts
    // once, under the lowest of the groups chosen in LST_GRP_ECO.
    QString GrupoDasFiliais(const QString& Apelido) const;

    // ---- Export: the Click of CMDEXPORTAR, and the target it dispatches to
    // ("Morvane", "LayoutSimplificado" or another system's identifier).
    void ExportarArquivo();
    // LBL_CAMINHO names the export folder, no file: before an export, after
    // one that made no file, and after a generation.
    void MostraPastaExportacao();
    // TXT_EMPRESA and its caption enabled or not; a disabled box shows no code
    // (none is used), and the code comes back when it is enabled again.
    void HabilitaEmpresa(bool habilitada);
    QString LayoutDestino;
    // ProgressBar1 as the runs report it: the value, and the maximum unless -1.
    // While the form works (FormTrabalhando) the form repaints at the display's pace.
    void MostraProgresso(int valor, int maximo = -1);

    // ---- The standing search. The rows of RsMovimentos, the grids and the
    // totals belong to the search made for one grid with the period, groups,
    // branches and kinds of the boxes; a change of any of them, or of the
    // target to the other grid, drops them, so that no file is named after
    // one scope and written from another's rows.
    // Called by a search that ran (rows found or none) for its grid.
    void RegistraPesquisa(bool gradeGeral);
    // Drops the rows when the boxes or the chosen target's grid no longer
    // match the search's.
    void ConfereEscopo();
    // Both grids and the totals emptied, the rows dropped, Exportar, Imprimir
    // and Copiar disabled.
    void DescartaPesquisa();
    // True when a search stands for the chosen target's grid and the boxes.
    bool PesquisaVale() const;

    // ---- Check reports.
    Q_INVOKABLE void Imprimir();
    void ImprimirSaldo();
    void ImprimirDevolucao();
    // The Click of cmdImprimir.
    void ImprimirEscolhido();

    // ---- Form state shared with the search, the writers and the reports.
    int16_t EstadoTela = 0;
    ado::Recordset RsMovimentos;
    // The period of the search in RsMovimentos ("01/03/2025 a 31/03/2025"), for its report.
    QString PeriodoMovimentos;
    QString PastaExportacao;
    int32_t GrupoSelecionado = 0;
    QString SqlExportacao;
    std::unique_ptr<LayoutsFormulario> Layouts;
    // Set when the program links the other writers; the constructor calls it.
    static std::function<std::unique_ptr<LayoutsFormulario>(CTB_EXP_LANCTO_CONT&)> CriaLayouts;

    // ---- Controls (object names as on the form).
    QFrame* Frame1 = nullptr;
    ListaItens* LST_GRP_ECO = nullptr;
    QCheckBox* CHK_GRUPOS_ECON = nullptr;
    ListaItens* LST_FILIAL = nullptr;
    QCheckBox* CHK_TODAS = nullptr;
    CaixaMascara* MskDtInicial = nullptr;
    CaixaMascara* MskFim = nullptr;
    ListaItens* LstMovimento = nullptr;
    QCheckBox* ChkTodosMovimentos = nullptr;
    QCheckBox* CHK_CARREGA_MOV = nullptr;
    QCheckBox* CHK_FECH_CX = nullptr;
    QCheckBox* CHK_MOV_FINAN = nullptr;
    QCheckBox* CHK_CNT_REDUZIDA = nullptr;
    QCheckBox* CHK_LAYOUT_SIMPL = nullptr;
    QCheckBox* ChkFilialMatrizGrpEco = nullptr;
    QCheckBox* CHK_MSG = nullptr;
    QCheckBox* CHK_TIPO_PESQ_DT = nullptr;
    QCheckBox* CHK_BLOQUEAR_DATAS = nullptr;
    QLabel* LBL_CAMINHO = nullptr;
    QLabel* LBL_TEMP = nullptr;
    QLabel* LBL_STATUS = nullptr;
    QLabel* LBL_TOTAL_DEB = nullptr;
    QLabel* LBL_TOTAL_CRED = nullptr;
    QLabel* LBL_DIF = nullptr;
    QLabel* LBL_TOT_C_CUSTO = nullptr;
    QLabel* LBL_EMPRESA = nullptr;
    QLineEdit* TXT_EMPRESA = nullptr;
    QLabel* LBL_LOTE_EBS = nullptr;
    QLineEdit* TXT_LOTE_EBS = nullptr;
    QGroupBox* FRA_VLR = nullptr;
    QComboBox* CboTipoPesq = nullptr;
    QLineEdit* TxtVlrIni = nullptr;
    QLineEdit* TxtVlrFim = nullptr;
    QLineEdit* TxtCtrDupl = nullptr;
    QLineEdit* TxtDocto = nullptr;
    QPushButton* CMD_GERAR = nullptr;
    QPushButton* CmdRealizarPesquisa = nullptr;
    QPushButton* CmdCopiar = nullptr;
    QPushButton* CMDEXPORTAR = nullptr;
    QPushButton* CMD_IMPRIMIR = nullptr;
    GradeFlex* Flex_Mov_Morvane = nullptr;
    GradeFlex* Flex_Mov_Geral = nullptr;
    QFrame* PF_RateioCentroCusto = nullptr;
    GradeFlex* MSHFlexGridCentroCusto = nullptr;
    QPushButton* CMD_FecharConfigPont = nullptr;
    QFrame* PFormImprimir = nullptr;
    QRadioButton* optImprimir[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdFecharImprimir = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    // The GotFocus of MskFim: a valid start date is copied into it.
    void EntraDataFinal();
    void CarregarMovimentosPadrao();
    // Makes the export folder when missing; false, said to the user, when it cannot be made.
    bool CriaPastaExportacao(const QString& pasta);
    bool ValidarParametros();
    void CarregarMovimentosGerados();
    void executaGeracao();
    void ClicaGrupo();
    // CHK_TODAS shows whether every branch listed is ticked.
    void acompanhaTodasFiliais();
    void ClicaCarregaMovimentos();
    void ClicaCaixaMovimentos(QCheckBox* caixa, QCheckBox* outra, const QList<QVariantList>& lista);
    void montaControles();
    // The controls placed: the grid of Frame1, then the movement grids and the totals.
    void dispoeControles(QVBoxLayout& raiz, QGridLayout& g);
    void montaPaineis();
    void ClicaTipoPesquisa();
    void ClicaLayoutSimplificado();
    void MenuGrade(const QPoint& posicaoTela);
    void GerarArquivoMorvane();
    void GerarArquivoSimplificado();
    // What the two writers read from the controls.
    EntradaMovimento entradaArquivo();
    QString SqlPesquisa() const;
    // The search's conditions: branches, kinds, period and the value boxes.
    QStringList condicoesPesquisa() const;
    void PreencheGrade();

    PreVisaoTeclas* teclas_ = nullptr;
    bool marcandoFiliais_ = false;

    // The scope of a search: its grid and the boxes it read.
    struct Escopo {
        bool gradeGeral = false;
        QString inicio, fim, grupos, filiais, movimentos;
    };
    Escopo escopoAtual() const;
    bool mesmoEscopo(const Escopo& pesquisado) const;
    std::optional<Escopo> pesquisa_;

    // A command of the form (TrabalhoDoForm) that first reads the list of
    // kinds of a generation stored but not read back (the connection lost
    // after its commit).
    class Comando;
    void leListaPendente();
    bool listaPendente_ = false;

    friend class FormTrabalhando;
    int trabalhos_ = 0;
};

// While it lives the form shows that it works, as its searches do: the busy
// pointer, `texto` on the bar when given ("Pesquisando..."), the form
// repainted at once (no ghost of a box just closed) and then while the work
// reports its progress; what the user clicks or types in the form meanwhile
// is dropped, not done once the work has ended. A message box
// shown meanwhile has the normal pointer, and the form is repainted when it
// closes. The bar and the pointer are given back at the end.
class FormTrabalhando {
public:
    explicit FormTrabalhando(CTB_EXP_LANCTO_CONT& form, const QString& texto = {});
    ~FormTrabalhando();
    FormTrabalhando(const FormTrabalhando&) = delete;
    FormTrabalhando& operator=(const FormTrabalhando&) = delete;

    // The form repainted; the user's input is held for the end, which drops it.
    static void Repinta(CTB_EXP_LANCTO_CONT& form);

private:
    class Caixas;
    // The other windows wait for the work's end, the held input dropped included.
    BancoRetido retido_;
    // First, so that it goes last: the input held for the form is dropped once the bar and pointer are back.
    EntradaDescartada entrada_;
    CTB_EXP_LANCTO_CONT& form_;
    const bool texto_;
    // The bar as the work found it, given back at its end.
    int minimo_ = 0, maximo_ = 0, valor_ = 0;
    QString formato_;
    std::unique_ptr<Caixas> caixas_;
};

} // namespace kadrel
