#pragma once
#include "platform/ado.h"
#include "platform/widgets/vetor_grade.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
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
class QTreeWidget;

namespace kadrel {

class Abas;
class CaixaMascara;
class DatabaseExport;
class DataCombo;
class GradeFlex;
class GradeVetor;
class ListaItens;
class PreVisaoTeclas;
struct ContagensConfiguracao;

// Registers "CTB_CONF" with the main window ("Configuração").
void RegistraFormularioConfiguracao();

// "Contabilidade - Parâmetros para exportação": the ledger accounts of the
// accounting export, one kind of entity per tab, and the export date locks.
// Every tab saves through GravaAbaAtual, which runs the saver of the tab shown
// inside one transaction. The savers are virtual: each tab's own file gives
// its saver; a tab without one saves nothing (the save is rolled back).
class CTB_CONF : public QWidget {
    Q_OBJECT
public:
    // Indexes of the tabs of SSTab1.
    enum Aba {
        AbaDoacao = 0, AbaFiliais, AbaBancos, AbaCartao, AbaConvenios, AbaPbm, AbaClientes, AbaBloqueios,
        AbaContasCaixa, AbaFornecedores, AbaCentroCustoCaixa, AbaNatureza
    };
    static const QString FonteErro;   // "Parametrização de contas contábeis"

    explicit CTB_CONF(QWidget* parent = nullptr);
    ~CTB_CONF() override;

    // The form's Load; false when the user may not open it (the form then closes).
    bool Carrega();

    // Members the main toolbar calls by name.
    Q_INVOKABLE void Limpar();
    Q_INVOKABLE void Valida() { GravaAbaAtual(); }
    Q_INVOKABLE void Desabilita_frm() {}

    void GravaAbaAtual();
    void LimparGrids();
    void CarregaCombosContas();
    // The text column of the supplier-type list (code with four digits, " - ", description).
    static QString TextoTiposFornecedor(const QString& TipoBanco);

    // ---- Savers of the tabs, run inside GravaAbaAtual's transaction. True
    // when everything was written; validation failures raise error 9999 with
    // FonteErro. Not given here: false.
    virtual bool GravaEntidadesDoacao();
    virtual bool ExcluiContasFiliais(ListaItens& Lista);
    virtual bool GravaContasFiliais();
    virtual bool GravaContasBancarias();
    virtual bool GravaContasAdmCartao();
    virtual bool GravaContasConvenios();
    virtual bool GravaContasConveniosPbm();
    virtual bool GravaContaCliente();
    virtual bool GravaContasClientes();
    virtual bool GravaContaCaixaFilial();
    virtual bool GravaContaFornecedor();
    virtual bool GravaContasFornecedores();
    virtual bool GravaCentroCustoCaixa();
    bool GravaContasNatureza();
    bool GravaVinculoFilial();
    // Fills MSHCNTPARAM with the cash account of each branch.
    virtual void MostraContasCaixa();

    // ---- Tab 11, the natures of movement.
    // 0 every active nature, 1 those without accounts, 2 those linked to the plan.
    void CarregaNaturezas(int Filtro = 0);
    void MostraContasNatureza();
    void LimpaVinculoFilial();
    void AplicaContaPlano(bool Debito);
    void AplicaCentroCusto(bool Credito);
    // The Click of CmdGravarMovOpContas: checks, then GravaAbaAtual.
    void ClicaGravarNatureza();

    // ---- Form state.
    bool GravacaoEfetuada = false;
    QStringList FiliaisSelecionadas;
    int ModoProsoft = 0;
    bool NovaContaCliente = false;
    bool NovaContaFornecedor = false;
    int TipoBloqueioAtual = -1;
    ado::Recordset RegistrosTela;
    VetorGrade VetorContasFiliais;
    VetorGrade VetorContasBancarias;
    VetorGrade VetorAdmCartao;
    VetorGrade VetorComissaoCartao;
    VetorGrade VetorConvenios;
    VetorGrade VetorConveniosPbm;
    VetorGrade VetorCentroCustoCaixa;
    VetorGrade VetorEntidadesDoacao;
    VetorGrade VetorClientes;
    VetorGrade VetorFornecedores;

    // ---- Controls (object names as on the form).
    Abas* SSTab1 = nullptr;
    // tab 0
    GradeVetor* TDBGDoacao = nullptr;
    QPushButton* CmdEntidade = nullptr;
    QPushButton* CmdGravarDoacao = nullptr;
    // tab 1
    ListaItens* LST_GRP_ECON = nullptr;
    ListaItens* LST_FILIAIS = nullptr;
    GradeVetor* TDBGCnt = nullptr;
    QPushButton* CMD_GRAVAR_FILIAIS = nullptr;
    QPushButton* CmdCopiarFiliais = nullptr;
    QFrame* pformReplica = nullptr;
    QLineEdit* TXT_CdCentroCustoFiliais = nullptr;
    QLineEdit* TXT_DsCentroCustoFiliais = nullptr;
    // tab 2
    ListaItens* LST_GRP_ECON_CNTS_BANC = nullptr;
    GradeVetor* TDBGBancos = nullptr;
    QPushButton* CmdCopiarCntBanc = nullptr;
    QPushButton* CMD_GRAVAR_Banco = nullptr;
    // tab 3
    GradeVetor* TDBGCartao = nullptr;
    GradeVetor* TDBGCartaoComissao = nullptr;
    QPushButton* CmdCopiarAdmCartaoAd = nullptr;
    QPushButton* CmdCopiarAdmComi = nullptr;
    QPushButton* CMD_GRAVAR_CARTAO = nullptr;
    QLineEdit* TxtNrCntCart = nullptr;
    QLineEdit* TxtNrCntRedCart = nullptr;
    QLineEdit* TxtNrCntCartAdm = nullptr;
    QLineEdit* TxtNrCntRedCartAdm = nullptr;
    // tab 4
    GradeVetor* TDBGConvenio = nullptr;
    QPushButton* CmdConv = nullptr;
    QPushButton* CMD_GRAVAR_CONV = nullptr;
    QLineEdit* TxtNrCntRedConv = nullptr;
    QLineEdit* TxtNrCntConv = nullptr;
    // tab 5
    GradeVetor* TDBGConvenioPBM = nullptr;
    QPushButton* CmdCopiarPbm = nullptr;
    QPushButton* CMD_GRAVAR_PBM = nullptr;
    QLineEdit* TxtNrCntRedPbm = nullptr;
    QLineEdit* TxtNrCntPbm = nullptr;
    // tab 6
    Abas* SSTabCliente = nullptr;
    QPushButton* cmd_gravar_clientes_cnt = nullptr;
    QLineEdit* TXT_CD_CLIENTE = nullptr;
    QLabel* LBL_NOME_CLIENTE = nullptr;
    QLabel* LBL_NOME_FANT_CLIENTE = nullptr;
    QLineEdit* TXT_CONTA_CONTABIL_CLIENTE = nullptr;
    QLineEdit* TXT_CONTA_REDUZIDA_CLIENTE = nullptr;
    QLabel* LBL_CNPJ_CLI = nullptr;
    QLabel* LBL_END_CLI = nullptr;
    QLabel* LBL_INSC_EST_CLI = nullptr;
    QLabel* LBL_CID_CLI = nullptr;
    GradeVetor* TDBGClientes = nullptr;
    QPushButton* CmdCopiarTpCliente = nullptr;
    QPushButton* CmdGravarClientes = nullptr;
    QPushButton* CmdCntClienteAplicar = nullptr;
    QComboBox* CboTipoCliente = nullptr;
    QCheckBox* ChkClientesSemConta = nullptr;
    QLineEdit* TXT_NR_CNT_CLIENTE = nullptr;
    QLineEdit* TXT_NR_CNT_RED_CLIENTE = nullptr;
    QLineEdit* TXT_TOT_CLI = nullptr;
    // tab 7 and the lock panel
    GradeFlex* flxDatasBloqueio = nullptr;
    QTreeWidget* trvParametroCont = nullptr;
    QPushButton* CmdCopiarBloqueios = nullptr;
    QComboBox* CboTipoBlqConta = nullptr;
    ListaItens* LST_GRP_ECO = nullptr;
    QFrame* PFDataControle = nullptr;
    QComboBox* CboTipoBloqueio = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LblFiial = nullptr;
    ListaItens* LST_FILIAIS_BLOQ = nullptr;
    ListaItens* LST_GRP_ECO_BLQ = nullptr;
    CaixaMascara* MSK_DATA_BLOQ_INI = nullptr;
    // tab 8
    GradeFlex* MSHCNTPARAM = nullptr;
    QPushButton* CmdCopiarCtb = nullptr;
    QPushButton* cmd_Gravar_param_contas = nullptr;
    QLineEdit* TXT_FILIAL = nullptr;
    QLineEdit* TXT_CD_CNT = nullptr;
    QLabel* LBL_FILIAL = nullptr;
    QLabel* LBL_CNT_HIST = nullptr;
    // tab 9
    Abas* SSTab_forn = nullptr;
    QPushButton* cmd_gravar_forn_cnt = nullptr;
    QLineEdit* TXT_CD_FORN = nullptr;
    QLabel* LBL_NOME_FORN = nullptr;
    QLabel* LBL_NOME_FANT_FORN = nullptr;
    QLineEdit* TXT_CONTA_CONTABIL_FORN = nullptr;
    QLineEdit* TXT_CONTA_REDUZIDA_FORN = nullptr;
    QLabel* LBL_CNPJ_FORN = nullptr;
    QLabel* LBL_END_FORN = nullptr;
    QLabel* LBL_INSC_EST_FORN = nullptr;
    QLabel* LBL_CID_FORN = nullptr;
    GradeVetor* TDBGForn = nullptr;
    QPushButton* CmdCopiarForn = nullptr;
    QPushButton* CMD_GravaForn = nullptr;
    QPushButton* CMD_FornAplicar = nullptr;
    ListaItens* LST_TP_FORN = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QCheckBox* CHK_TODOS_TP_FORN = nullptr;
    QCheckBox* CHK_EXCEL = nullptr;
    QLineEdit* TXT_NR_CNT_FORN = nullptr;
    QLineEdit* TXT_NR_CNT_RED_FORN = nullptr;
    QLineEdit* TXT_TOT_FORN = nullptr;
    // tab 10
    GradeVetor* TdbgCntCx = nullptr;
    QPushButton* CmdCopiarFechamento = nullptr;
    QPushButton* CMD_GRAVAR_CENTRO_CUSTO = nullptr;
    DataCombo* CBO_CENTRO_CUSTO = nullptr;
    ListaItens* LST_FILIAIS_FECH_CAIXA = nullptr;
    ListaItens* LST_GRP_ECON_FECHA = nullptr;
    // tab 11
    ListaItens* LstGlbMovOp = nullptr;
    QCheckBox* Chk_NaturezaSemConta = nullptr;
    QCheckBox* Chk_NaturezaVincPlanoContas = nullptr;
    QCheckBox* ChkUtilizarCentroCustoVinculadoFilial = nullptr;
    QLabel* LBL_DS_MOV_OP = nullptr;
    QComboBox* CboTipoConta = nullptr;
    QLineEdit* TxtDsMovimentacaoContabil = nullptr;
    QCheckBox* ChkNaoExportarContabilidade = nullptr;
    DataCombo* CboPlanoContasDeb = nullptr;
    QPushButton* CmdCntDebAplicar = nullptr;
    QLineEdit* TXT_NR_CONTA_MOV_OP_DEB = nullptr;
    QLineEdit* TXT_NR_CONTA_RED_MOV_OP_DEB = nullptr;
    QLabel* LBL_CNT_DEB = nullptr;
    QCheckBox* ChkAplicarCentroCustoDebito = nullptr;
    QLabel* LBL_VINC_PLANO_DEB = nullptr;
    DataCombo* CboPlanoContasCred = nullptr;
    QPushButton* CmdCntCredAplicar = nullptr;
    QLineEdit* TXT_NR_CONTA_MOV_OP_CRED = nullptr;
    QLineEdit* TXT_NR_CONTA_RED_MOV_OP_CRED = nullptr;
    QLabel* LBL_CNT_CRED = nullptr;
    QCheckBox* ChkAplicarCentroCustoCredito = nullptr;
    QLabel* LBL_VINC_PLANO_CRED = nullptr;
    QPushButton* CmdGravarMovOpContas = nullptr;
    QCheckBox* ChkCodTerceiroArqTexto = nullptr;
    QGroupBox* FrameProsoft = nullptr;
    DataCombo* CBO_FILIAL = nullptr;
    DataCombo* CboContasDebDePara = nullptr;
    DataCombo* CboContasCredDePara = nullptr;
    QLabel* LBL_DEPARA_DEB_CTB = nullptr;
    QLabel* LBL_DEPARA_DEB_RED = nullptr;
    QLabel* LBL_DEPARA_DEB_CNT = nullptr;
    QLabel* LBL_DEPARA_CRED_CTB = nullptr;
    QLabel* LBL_DEPARA_CRED_RED = nullptr;
    QLabel* LBL_DEPARA_CRED_CNT = nullptr;
    QCheckBox* ChkVincFilial = nullptr;

    // ---- Agreement, PBM, bank-account and donation-entity tabs (4, 5, 2, 0).
    QPushButton* CMD_LISTAR_CONV = nullptr;
    QCheckBox* CHK_ConvSemConta = nullptr;
    QPushButton* CmdReplicaConta = nullptr;
    QPushButton* CMD_LISTA_CONV_PBM = nullptr;
    QCheckBox* CHK_PBMSemConta = nullptr;
    QPushButton* CmdReplicPbm = nullptr;
    QPushButton* CMD_LISTAR_BANCOS = nullptr;
    QCheckBox* CHK_ContaSemConta = nullptr;
    QCheckBox* CHK_CONTAS_INATIVAS = nullptr;
    QPushButton* CmdListarDoacao = nullptr;
    void ListaConvenios();
    void ListaConveniosPbm();
    void ListaContasBancarias();
    void ListaEntidadesDoacao();
    // The Click of CMD_LISTAR_BANCOS (also run by the form's Load).
    void ClicaListarBancos();
    // Copies the reduced account and the code into every listed row.
    void AplicaContaTodos(GradeVetor& Grade, VetorGrade& Vetor, const QString& Reduzida, const QString& Conta);
    // 0 when the cell reads as 0, else the cell as a whole number (error 13 when it is not one in full).
    static qint64 ReduzidaDaCelula(const QString& texto);

    // ---- Cash account per branch (tab 8) and cash-closing cost centres (tab 10).
    QPushButton* Cmd_Pesq_cnt_contab = nullptr;
    QPushButton* cmd_excluir_param_contas = nullptr;
    QPushButton* CmdDescAplicar = nullptr;
    void VerificaFilialCaixa();     // lost focus of TXT_FILIAL
    bool VerificandoFilialCaixa = false;
    void BuscaContaCaixa();         // lost focus of TXT_CD_CNT
    void ExcluiContaCaixaFilial();  // Click of cmd_excluir_param_contas
    void CarregaCentroCustoCaixa();
    void ListaCentroCustoCaixa();
    // The check of the cash-closing grid; its message goes to avisoDaGravacao_.
    bool ValidaContasReduzidas();

private:
    void montaAbasConveniosCaixa();
    void montaAbasCaixa();
    void listaConvenios(bool pbm);
    bool gravaContasLinhas(GradeVetor& Grade, VetorGrade& Vetor, const QString& Tabela, const QString& Chave,
                           bool apagaBrancos);
    QString condicaoContaCaixa() const;
    // A saver's message, shown once the save's transaction has ended.
    QString avisoDaGravacao_;

public:
    // A save refused for missing input: the box to fill in and the message.
    struct Falta {
        QWidget* caixa;
        QString mensagem;
    };

private:
    std::optional<Falta> faltaNaAbaAtual() const;
    std::optional<Falta> faltaContaCaixa() const;
    std::optional<Falta> faltaContaCliente() const;
    std::optional<Falta> faltaContaFornecedor() const;

private:
    void montaAbas();
    void criaPaginasContas();
    void criaPaginaClientes();
    void criaPaginaBloqueios();
    void criaPaginaContasCaixa();
    void criaPaginaFornecedores();
    void criaPaginaCentroCustoCaixa();
    void montaAbaNatureza(QWidget* pagina);
    void montaLadoNatureza(QGridLayout* Grade, QWidget* Pagina, bool Debito, int Linha);
    void montaVinculoFilial(QGridLayout* Grade, QWidget* Pagina);
    void conectaAbaNatureza();
    void limpaCaixas();
    void associaVetores(const ContagensConfiguracao& Linhas);
    void limpaPaineis();
    // Reads the chosen branches into FiliaisSelecionadas; with two or more, asks Antes + codes + Depois.
    bool confirmaFiliais(ListaItens& Lista, const QString& Antes, const QString& Depois);
    void limpaContaIndividual(QLineEdit* Codigo, QLabel* Nome, QLabel* Fantasia, QLineEdit* Conta, QLineEdit* Reduzida);
    void limpaContasLista(QLineEdit* Conta, QLineEdit* Reduzida, Abas* Fichario, QPushButton* Gravar,
                          QPushButton* Aplicar);
    void conectaBotoes();
    void poeLegendas();
    // The branch tab in rows, so that its grid keeps most of the page.
    void dispoeAbaFiliais();
    void executaGravador();
    QList<GradeVetor*> grades() const;
    // LimparGrids keeping the branch chosen in Mantida (the list whose grid is refilled next).
    void limpaGrades(ListaItens* Mantida);
    QList<VetorGrade*> vetores();
    PreVisaoTeclas* teclas_ = nullptr;

    // ---- Tabs 9, 6 and 3: supplier, client and card-administrator accounts.
public:
    bool ListaFornecedores();
    void ClicaListarFornecedores();
    void AplicaContaFornecedores();
    void BuscaFornecedor();
    void ClicaPesquisarFornecedor();
    void ListaClientesTipo();
    void ClicaListarClientes();
    void AplicaContaClientes();
    void BuscaCliente();
    void ClicaPesquisarCliente();
    void ListaAdmCartao();
    void ClicaListarCartao();
    void AplicaContaCartao(bool Comissao);
    // The exporter of the last Excel list of suppliers (owned by the form).
    DatabaseExport* ExportadorLista = nullptr;
    QPushButton* cmd_pesq_forn = nullptr;
    QCheckBox* ChkCodTerceiroArqTextoForInd = nullptr;
    QCheckBox* CHK_FornSemConta = nullptr;
    QPushButton* CMD_ListaForn = nullptr;
    QPushButton* CMD_LISTA_CLIENTE = nullptr;
    QPushButton* CmdListarClientes = nullptr;
    QCheckBox* CHK_AdmSemConta = nullptr;
    QPushButton* CMD_LISTAR_CARTAO = nullptr;
    QPushButton* CmdReplicaCatao = nullptr;
    QPushButton* CmdReplicaCartAdm = nullptr;

private:
    void montaAbasContas();
    // ---- Tab 1, the accounts of each branch, and the replication panel.
public:
    QStringList TiposContaFilial;
    int MaiorTipoContaFilial = 0;
    // Full code of the cost centre validated last, by either box of the tab.
    qint32 CentroCustoSelecionado = 0;
    void CarregaTiposContaFilial();
    void MostraContasFilial(int16_t CodFilial);
    // The grid was loaded with only the types without a row: its save replaces those types alone.
    bool GradeFiliaisSemConta = false;
    // The cost-centre code typed into the grid's "Código" column; false cancels the edit.
    bool EntraCentroCustoGrade(int Linha, QVariant& Valor);
    void ValidaCentroCusto(QLineEdit& Codigo, QLineEdit& Descricao, qint32& CodigoCompleto);
    void PesquisaCentroCustoFilial(QLineEdit& Codigo, QLineEdit& Descricao);
    void AplicaCentroCustoFiliais();
    void AbreReplicacao();
    void FechaReplicacao();
    void GravaReplicacao();
    QCheckBox* CHK_FiliaisSemConta = nullptr;
    QLineEdit* TXT_CdCentroCusto = nullptr;
    QLineEdit* TXT_DsCentroCusto = nullptr;
    QPushButton* CmdPesqCentroCusto1 = nullptr;
    QPushButton* CMD_AplicaCentroCusto = nullptr;
    QPushButton* CMD_LIMPAR_FILIAIS = nullptr;
    QPushButton* CMD_Replica = nullptr;
    ListaItens* LST_FILIAIS_ORIGEM = nullptr;
    ListaItens* LST_FILIAIS_DESTINO = nullptr;
    QPushButton* CmdPesqCentroCusto = nullptr;
    QPushButton* CMD_GravaReplicacao = nullptr;
    QPushButton* CMD_Fecha = nullptr;

    // ---- Tab 7, the export date locks, and the lock panel.
    void MontaArvoreBloqueios(const QString& Grupo);
    void MostraDatasBloqueio(int16_t CodFilial, const QString& Grupo, const QString& Dia);
    static void PintaLinhaGrid(GradeFlex& Grade, qint32 Cor, int Linha, int PrimeiraColuna);
    void AbrePainelBloqueio(bool Bloqueio);
    void FechaPainelBloqueio();
    void EfetuaBloqueio();
    CaixaMascara* MSK_DT_INI = nullptr;
    CaixaMascara* MSK_DT_FIM = nullptr;
    QPushButton* Cmd_Eft_Bloq = nullptr;
    QPushButton* Cmd_Eft_Desb = nullptr;
    QCheckBox* CHK_TODAS = nullptr;
    CaixaMascara* MSK_DATA_BLOQ_FIM = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label31 = nullptr;
    QPushButton* CMD_EFETUAR_BLOQUEIO = nullptr;
    QPushButton* Image1 = nullptr;

private:
    void montaAbaFiliais();
    void montaAbaBloqueios();
    // The lock panel's controls in rows under its title, and its place over the page.
    void dispoePainelBloqueio();
    void poePainelBloqueio();
};

} // namespace kadrel
