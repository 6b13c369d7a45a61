#pragma once
#include "fiscal_export/arquivo_fiscal.h"
#include "fiscal_export/leitura_cupons.h"
#include "fiscal_export/reducoes.h"
#include "shell/execucao_form.h"

#include <QHash>
#include <functional>
#include <optional>

#include <QString>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kadrel {

class Abas;
class CaixaMascara;
class ListaItens;
class PreVisaoTeclas;

// The fiscal exchange file form ("Movimentação Fiscal"): tab 0 writes the
// "|"-separated file of one branch and a period; tab 1 keeps the accumulators
// by CFOP. The record writers are members (Gera plus the record number) and
// share the run state below; each is implemented beside its records.
class GLB_GERA_ARQ : public QWidget {
    Q_OBJECT
public:
    explicit GLB_GERA_ARQ(QWidget* parent = nullptr);
    ~GLB_GERA_ARQ() override;

    // The form's Load.
    void Carrega();

    // Members the main toolbar calls by name.
    Q_INVOKABLE void Limpar();
    Q_INVOKABLE void Fechar();

    bool Valida();
    // The Click of CMD_GERA: question, checks, run, success message.
    void ClicaGerar();
    // The generation run; its outcome is ArquivoGerado.
    void GeraArquivo();
    void CarregaAliquotasPisCofins();
    bool CarregaCstPisCofins(int16_t& CodFilial);
    int16_t BuscaAcumulador(QString& CFOP, int16_t& SemMovimento, int16_t& Cancelamento, int16_t& Desconto);

    // ---- Record writers, in the order of the file.
    void Gera0000_IdentEmpresa();
    void GeraParticipantes();
    void Gera0010_Clientes(int32_t& CodCliente);
    void Gera0020_Fornecedores(int32_t& CodFornecedor);
    void Gera0020_Filiais(int32_t& CodFilial);
    void Gera0100_Produtos();
    void Gera0150_UnidadesdeMedida();
    void Gera0160_GrupoProdutos();
    void Gera0200_ContaContabil();
    void Gera0220_HistoricosContabeis();
    void Gera0240_CentroCusto();
    void Gera0300_MaquinasECF();
    void Gera0420_GrupoContabil();
    void Gera1000_NotasFiscais_Entradas();
    void Gera2000_NotasFiscais_Saidas();
    void Gera4000_Reducoes();
    // Queues the reads of the reduction group that need none of its rows yet
    // (where a run reads ahead: core/leituras_antecipadas.h).
    void antecipaReducoes();
    void Gera4010_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa);
    void Gera4015_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa,
                                              QString& SituacaoTributaria, int16_t& AliquotaIcms);
    void Gera4020_ReducaoZ_Impostos(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa);
    void Gera4700_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa);
    void Gera4710_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa, int32_t& CodVenda,
                                int16_t& SituacaoCupom);
    void Gera4750_Situacoes_Tributarias(int16_t& CodFilial, int32_t& CodVenda);

    // ---- What the writers share.
    // The branch condition "CD_FILIAL IN (7)" and the period's SQL date literals.
    QString CondicaoFilial() const;
    QString DataInicialSql() const;
    QString DataFinalSql() const;
    // Lets the window repaint between rows while the form stays disabled
    // (every few milliseconds: a row costs microseconds).
    void DeixaEventosRodarem();

    // ---- Run state (fields of the form; kept from one run to the next).
    ArquivoFiscal NumArquivo;          // the open fiscal file of the run
    QString CaminhoArquivo;
    int32_t FilialEscolhida = 0;
    QString UfFilial;
    double AliquotaPis = 0;
    double AliquotaCofins = 0;
    int16_t CstPisCofins[3][2] = {};   // by product list (0..2) and transaction type (0 entry, 1 exit)
    QString NaturezaReceita[3][2];
    int16_t AcumuladorAtual = 0;
    bool ArquivoGerado = false;
    bool TodasNaturezas = false;

    // ---- Controls of tab 0 (object names as on the form).
    Abas* SSTab2 = nullptr;
    ListaItens* LST_FILIAL = nullptr;
    CaixaMascara* MSK_DT_INI = nullptr;
    CaixaMascara* MSK_DT_FIM = nullptr;
    QCheckBox* CHK_CENTRO_CUSTO = nullptr;
    QCheckBox* CHK_CNT_CTB = nullptr;
    QCheckBox* CHK_UNIDADE = nullptr;
    QCheckBox* CHK_CONS_FINAL = nullptr;
    QCheckBox* CHK_UN = nullptr;
    QCheckBox* CHK_LISTA_PIS_COFINS = nullptr;
    QComboBox* CBO_CFOP = nullptr;
    QLabel* TXT_CAM = nullptr;
    QPushButton* CMD_GERA = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LBL_INF = nullptr;
    QLabel* lblVersion = nullptr;

private:
    EventosDeTempoEmTempo eventos_{this};
    // The coupons of the Z reductions, their sold items and their totals by
    // tax situation: within a run, some days of its reductions at a time
    // (read as the reduction loop reaches them); alone, the one reduction's.
    fiscal::LeituraReducoes cuponsZ_;
    fiscal::LeituraReducoes itensZ_;
    fiscal::LeituraReducoes situacoesCuponsZ_;
    // The reduction whose coupon loop runs, for its coupons' tax totals.
    std::optional<fiscal::ChaveReducao> reducaoDosCupons_;
    // The accumulators found during a run, by the condition that found them:
    // the records of every Z reduction ask for the same few.
    std::optional<QHash<QString, int16_t>> acumuladoresDaExportacao_;
    // The Z-reduction group's cancelled-item counts, tax situations (4010),
    // their details (4015) and PIS/COFINS totals (4020), by reduction: read
    // once for the whole run while its reduction loop runs.
    fiscal::LeituraReducoes canceladosZ_;
    fiscal::LeituraReducoes situacoesZ_;
    fiscal::LeituraReducoes detalhesZ_;
    fiscal::LeituraReducoes impostosZ_;
    fiscal::LeituraReducoes itensCanceladosZ_;
    QString textoReducoes() const;
    fiscal::EscopoReducoes periodoDaExportacao() const;
    QString textoCanceladosZ(const fiscal::EscopoReducoes& escopo) const;
    QString textoSituacoesZ(const fiscal::EscopoReducoes& escopo) const;
    QString textoDetalhesZ(const fiscal::EscopoReducoes& escopo) const;
    QString textoImpostosZ(const fiscal::EscopoReducoes& escopo) const;
    // Queues the reads of one reduction's coupons, items and tax totals.
    void antecipaCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa);
    void carregaCanceladosZ(const fiscal::EscopoReducoes& escopo);
    void carregaSituacoesZ(const fiscal::EscopoReducoes& escopo);
    void carregaDetalhesZ(const fiscal::EscopoReducoes& escopo);
    void carregaImpostosZ(const fiscal::EscopoReducoes& escopo);
    void carregaItensCanceladosZ(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa);
    void carregaItensCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa);
    void carregaSituacoesCupons(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa);
    // The run's reductions while its reduction loop runs.
    std::optional<fiscal::EscopoReducoes> escopoDaExportacao_;
    friend int16_t BuscaCancelmentos(GLB_GERA_ARQ&, int16_t&, QString&, int16_t&);
    // The reductions a read from this one takes: `dias` days of the run's (from
    // `inicio` to the day before `fim`) or, alone or with no days, this one.
    fiscal::EscopoReducoes escopoDaLeitura(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa, int dias,
                                           QDate* inicio = nullptr, QDate* fim = nullptr) const;
    // Within a run, the window of `dias` days (counted from its first day) that holds `dia`;
    // of the run `base` when the loop has not begun.
    fiscal::EscopoReducoes escopoDaJanela(const QDate& dia, int dias, QDate* inicio = nullptr, QDate* fim = nullptr,
                                          const fiscal::EscopoReducoes* base = nullptr) const;
    // Reads into `leitura` what `le` selects for the reductions in scope from this one on
    // (rows by reduction, then by `colunaCupom` when there is one).
    void carregaDesdeReducao(fiscal::LeituraReducoes& leitura, int16_t CodFilial, const QString& DataReducao,
                             int16_t CodCaixa, int dias,
                             const std::function<ado::Recordset(const fiscal::EscopoReducoes&)>& le,
                             const QString& colunaCupom = QStringLiteral("CD_VD"));
    // Days of the run's reductions each read of the 4015 details takes: the
    // first week's is ready before the loop, the next ones are read as it goes.
    static constexpr int DiasDetalhesZ = 7;
    void montaAba0(QWidget* pagina);
    void montaAba1(QWidget* pagina);
    PreVisaoTeclas* teclas_ = nullptr;
};

} // namespace kadrel
