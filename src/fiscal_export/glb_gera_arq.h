#pragma once
#include "fiscal_export/geracao_fiscal.h"
#include "shell/progresso.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>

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
// "|"-separated file of one branch and a period through its run
// (GeracaoFiscal), whose record writers the form keeps as forwards; tab 1
// keeps the accumulators by CFOP.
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

    // The run with the controls read into its parameters; its state lives there.
    GeracaoFiscal& Geracao();

    // A record writer run alone from the form: its bar and text show where it
    // ended (within a run they go at the display's pace).
    template <typename... P, typename... A>
    void sozinho(void (GeracaoFiscal::*escreve)(P...), A&&... argumentos)
    {
        (Geracao().*escreve)(std::forward<A>(argumentos)...);
        progresso::Mostra();
    }

    // ---- The run's members, by their names on the form.
    void CarregaAliquotasPisCofins() { Geracao().CarregaAliquotasPisCofins(); }
    bool CarregaCstPisCofins(int16_t& CodFilial) { return Geracao().CarregaCstPisCofins(CodFilial); }
    int16_t BuscaAcumulador(QString& CFOP, int16_t& SemMovimento, int16_t& Cancelamento, int16_t& Desconto)
    {
        return Geracao().BuscaAcumulador(CFOP, SemMovimento, Cancelamento, Desconto);
    }
    void Gera0000_IdentEmpresa() { sozinho(&GeracaoFiscal::Gera0000_IdentEmpresa); }
    void GeraParticipantes() { sozinho(&GeracaoFiscal::GeraParticipantes); }
    void Gera0010_Clientes(int32_t& CodCliente) { sozinho(&GeracaoFiscal::Gera0010_Clientes, CodCliente); }
    void Gera0020_Fornecedores(int32_t& CodFornecedor)
    {
        sozinho(&GeracaoFiscal::Gera0020_Fornecedores, CodFornecedor);
    }
    void Gera0020_Filiais(int32_t& CodFilial) { sozinho(&GeracaoFiscal::Gera0020_Filiais, CodFilial); }
    void Gera0100_Produtos() { sozinho(&GeracaoFiscal::Gera0100_Produtos); }
    void Gera0150_UnidadesdeMedida() { sozinho(&GeracaoFiscal::Gera0150_UnidadesdeMedida); }
    void Gera0160_GrupoProdutos() { sozinho(&GeracaoFiscal::Gera0160_GrupoProdutos); }
    void Gera0200_ContaContabil() { sozinho(&GeracaoFiscal::Gera0200_ContaContabil); }
    void Gera0220_HistoricosContabeis() { sozinho(&GeracaoFiscal::Gera0220_HistoricosContabeis); }
    void Gera0240_CentroCusto() { sozinho(&GeracaoFiscal::Gera0240_CentroCusto); }
    void Gera0300_MaquinasECF() { sozinho(&GeracaoFiscal::Gera0300_MaquinasECF); }
    void Gera0420_GrupoContabil() { sozinho(&GeracaoFiscal::Gera0420_GrupoContabil); }
    void Gera1000_NotasFiscais_Entradas() { sozinho(&GeracaoFiscal::Gera1000_NotasFiscais_Entradas); }
    void Gera2000_NotasFiscais_Saidas() { sozinho(&GeracaoFiscal::Gera2000_NotasFiscais_Saidas); }
    void Gera4000_Reducoes() { sozinho(&GeracaoFiscal::Gera4000_Reducoes); }
    void antecipaReducoes() { Geracao().antecipaReducoes(); }
    void Gera4010_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
    {
        sozinho(&GeracaoFiscal::Gera4010_ReducaoZ_SituacaoTributaria, CodFilial, DataReducao, CodCaixa);
    }
    void Gera4015_ReducaoZ_SituacaoTributaria(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa,
                                              QString& SituacaoTributaria, int16_t& AliquotaIcms)
    {
        sozinho(&GeracaoFiscal::Gera4015_ReducaoZ_SituacaoTributaria, CodFilial, DataReducao, CodCaixa,
                SituacaoTributaria, AliquotaIcms);
    }
    void Gera4020_ReducaoZ_Impostos(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
    {
        sozinho(&GeracaoFiscal::Gera4020_ReducaoZ_Impostos, CodFilial, DataReducao, CodCaixa);
    }
    void Gera4700_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa)
    {
        sozinho(&GeracaoFiscal::Gera4700_CuponsFiscais, CodFilial, DataReducao, CodCaixa);
    }
    void Gera4710_CuponsFiscais(int16_t& CodFilial, QString& DataReducao, int16_t& CodCaixa, int32_t& CodVenda,
                                int16_t& SituacaoCupom)
    {
        sozinho(&GeracaoFiscal::Gera4710_CuponsFiscais, CodFilial, DataReducao, CodCaixa, CodVenda, SituacaoCupom);
    }
    void Gera4750_Situacoes_Tributarias(int16_t& CodFilial, int32_t& CodVenda)
    {
        sozinho(&GeracaoFiscal::Gera4750_Situacoes_Tributarias, CodFilial, CodVenda);
    }

    // ---- Fields of the form (kept from one run to the next).
    QString CaminhoArquivo;      // the file of the last run
    int32_t FilialEscolhida = 0; // set by the Click of LST_FILIAL
    bool ArquivoGerado = false;  // the last run reached its end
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
    GeracaoFiscal geracao_;
    ParametrosGeracao parametros();
    void fimDaGeracao(DesfechoGeracao desfecho);
    void liberaForm();
    void montaAba0(QWidget* pagina);
    void montaAba1(QWidget* pagina);
    PreVisaoTeclas* teclas_ = nullptr;
};

} // namespace kadrel
