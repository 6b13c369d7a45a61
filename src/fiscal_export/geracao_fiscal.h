#pragma once
#include "fiscal_export/arquivo_fiscal.h"
#include "fiscal_export/leitura_cupons.h"
#include "fiscal_export/reducoes.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace kadrel {

// How a run ended when no failure stopped it.
enum class DesfechoGeracao {
    Gerado,          // the file took its final name
    NaoGerado,       // the user kept a file that took the name during the run
    SemCstPisCofins, // the branch has no CST PIS/COFINS codes: nothing was exported
};

// What a run reports as it goes; any may be left empty.
struct AvisosGeracao {
    std::function<void(const QString&)> texto; // what the run is doing now
    std::function<void()> mostraTexto;         // the file is open: the text is shown from now on
    std::function<void(int)> maximo;           // the progress bar's maximum
    std::function<void(int)> valor;            // and its value
    // Between rows: the window repaints (at the display's pace); throws
    // ExecucaoInterrompida to stop the run.
    std::function<void()> eventos;
    std::function<void()> ponteiroPadrao; // the form's own mouse pointer back to the arrow
    std::function<void(const QString& caminho, DesfechoGeracao)> fim;
};

// What the form reads from its controls once, for the run.
struct ParametrosGeracao {
    QString Filiais;                // the chosen branches as the list gives them: "(7)"
    int32_t FilialEscolhida = 0;    // the branch whose CST PIS/COFINS codes are loaded
    QString DataInicial, DataFinal; // the period as typed, "dd/mm/yyyy"
    QString Arquivo;                // the final path of the run's file
    bool CentroCusto = false;       // CHK_CENTRO_CUSTO: records 0240
    bool ContasContabeis = false;   // CHK_CNT_CTB: records 0200
    bool Unidades = false;          // CHK_UNIDADE: records 0120
    bool ConsumidorFinal = false;   // CHK_CONS_FINAL
    bool UnidadeFixa = false;       // CHK_UN: unit "UN" on every product and item
    QString CfopSubstituicao;       // CBO_CFOP: "5.405"
    AvisosGeracao Avisos;
};

// The fiscal exchange file run of one branch and period, with no widget: the
// record writers (Gera plus the record number) are its members and share the
// run state below; each is implemented beside its records.
class GeracaoFiscal {
public:
    explicit GeracaoFiscal(ParametrosGeracao parametros = {});
    ~GeracaoFiscal();
    GeracaoFiscal(const GeracaoFiscal&) = delete;
    GeracaoFiscal& operator=(const GeracaoFiscal&) = delete;

    ParametrosGeracao& Parametros() { return p_; }
    const ParametrosGeracao& Parametros() const { return p_; }

    // The whole run into Parametros().Arquivo; its outcome goes to Avisos.fim.
    // A failure discards the work file and reaches the caller.
    void Executa();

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
    // Lets the window repaint between rows (the form does it at the display's pace).
    void DeixaEventosRodarem();
    // The text and the progress bar the run shows.
    void Informa(const QString& texto);
    void DefineMaximo(int maximo);
    void DefineValor(int valor);
    int Valor() const { return valor_; }
    int Maximo() const { return maximo_; }

    // ---- Run state (kept from one run to the next).
    ArquivoFiscal NumArquivo; // the open fiscal file of the run
    QString UfFilial;
    double AliquotaPis = 0;
    double AliquotaCofins = 0;
    int16_t CstPisCofins[3][2] = {}; // by product list (0..2) and transaction type (0 entry, 1 exit)
    QString NaturezaReceita[3][2];
    int16_t AcumuladorAtual = 0;

private:
    ParametrosGeracao p_;
    int valor_ = 0;
    int maximo_ = 0;
    // The run state the records need; false when the branch has no CST codes.
    bool carregaEstado();
    void ponteiroPadrao();
    void escreveRegistros();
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
    // The items of one coupon (a cancelled one's from the cancelled items), read with its
    // reduction's and positioned on its first; none when it has no item.
    fiscal::LeituraReducoes* itensDoCupom(int16_t CodFilial, const QString& DataReducao, int16_t CodCaixa,
                                          int32_t CodVenda, bool cancelado);
    // The run's reductions while its reduction loop runs.
    std::optional<fiscal::EscopoReducoes> escopoDaExportacao_;
    friend int16_t BuscaCancelmentos(GeracaoFiscal&, int16_t&, QString&, int16_t&);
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
};

} // namespace kadrel
