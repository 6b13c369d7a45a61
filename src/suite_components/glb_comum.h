#pragma once
#include "platform/ado.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kadrel {

class GradeFlex;
class PreVisaoTeclas;

// What the caller hands the register in one text, split at ",":
// item name, title, article, table, code column, code pattern, description
// column, description length, no-company flag, extras flag[, keep-case flag].
struct ConfiguracaoCadastro {
    QString NomeItem;
    QString TituloCadastro;
    QString ArtigoItem;
    QString TabelaCadastro;
    QString CampoCodigo;
    QString MascaraCodigo;
    QString CampoDescricao;
    QString TamanhoDescricao;
    uint8_t SemEmpresa = 0;
    bool CamposExtras = false;
    bool MantemCaixa = false;
    // "'" for a text code (the pattern holds "&"), "" for a numeric one.
    QString DelimitadorCodigo;
};

// The suite's generic code-and-description register ("Cadastro"): lists,
// loads, creates, changes and deletes the rows of the configured table, with
// a few extra columns for six tables. The main toolbar drives it through the
// invokable members.
class GLB_COMUM : public QWidget {
    Q_OBJECT
public:
    explicit GLB_COMUM(QWidget* parent = nullptr);
    ~GLB_COMUM() override;

    // Stores the configuration; set it before Carrega. A missing part raises
    // error 9, a flag that is no number nor True/False error 13.
    void setInicializaVariaveis(const QString& Parametros);
    const ConfiguracaoCadastro& Configuracao() const { return cfg_; }

    // The form's Load.
    void Carrega();

    Q_INVOKABLE void Excluir();
    Q_INVOKABLE void Valida();
    Q_INVOKABLE void Limpar();
    Q_INVOKABLE void Gravar();
    Q_INVOKABLE void Acao_momento();
    Q_INVOKABLE void Libera_Frm();
    Q_INVOKABLE void Desabilita_frm();
    Q_INVOKABLE void Fechar();
    Q_INVOKABLE void Pesquisar();

    void CarregaRegistros();
    // The code lookup (the code field left, a grid row picked).
    void BuscaCodigo();
    // CMD_COPIAR: the grid on the clipboard.
    void CopiaGrid();
    // A grid row picked by double-click or Space.
    void EscolheLinha(int linha);
    // The Activate: the toolbar takes the form's state.
    void Ativa();

    int16_t EstadoTela = 0;
    ado::Recordset RsCadastro;

    // Controls (object names as on the form).
    QFrame* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* MSK_CD = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TXT_DS = nullptr;
    QPushButton* CMD_COPIAR = nullptr;
    QLabel* LblStatusBcGrupo = nullptr;
    QComboBox* CboStsBanco = nullptr;
    QLabel* lblQtdNfImpressaoBoleto = nullptr;
    QLineEdit* txtQtdNfImpressaoBoleto = nullptr;
    QLabel* LBL_TP_FORN = nullptr;
    QComboBox* CBO_TP_FORN = nullptr;
    QLabel* lblSiglaEspecialidade = nullptr;
    QLineEdit* txtSiglaEspecialidade = nullptr;
    QComboBox* CBO_STS = nullptr;
    QLabel* LblStatus = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    GradeFlex* MSHFlexGridRegistros = nullptr;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool textoCodigo() const { return !cfg_.DelimitadorCodigo.isEmpty(); }
    bool extras(const char* tabela) const;
    QString formatoCodigo() const;
    QString literalCodigo() const;
    QString condicaoChave() const;
    void preparaGravacao(bool inclusao);
    void preparaExtras();
    // Runs the steps of a save or delete under the form's error handling.
    void protegido(const std::function<void()>& passos);

    ConfiguracaoCadastro cfg_;
    PreVisaoTeclas* teclas_ = nullptr;
    // The loaded record's stored values its lists have no line for, as SQL numbers.
    QHash<const QComboBox*, QString> naoMostrados_;
};

} // namespace kadrel
