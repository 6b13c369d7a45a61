#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// The supervisor-authorisation dialogs of the rights check. A supervisor
// proves authority with a user code and password of GLB_USU; the user must
// belong to an active full-privilege group, or to a group authorised for the
// procedure (GLB_GRP_USU_AUTR, TP_PROCD 1). Before closing, each dialog
// leaves its answer in the shell state: -1 authorised, 0 not.
namespace kadrel {

// True when the supervisor's password matches and one of the supervisor's
// groups grants the procedure.
bool SupervisorAutoriza(int32_t CodSupervisor, const QString& Senha, int32_t CodProcedimento);

class DialogoAutorizacao : public QDialog {
    Q_OBJECT
public:
    // Checks the typed supervisor; on success closes the dialog authorised,
    // otherwise tells the user and stays open.
    void Autoriza();
    void Cancela();
    // Shows the dialog modally (tests answer it by name) and returns the answer
    // it left in the shell state.
    int16_t MostraModal();

protected:
    explicit DialogoAutorizacao(const QString& nome, QWidget* pai);
    void defineTexto(const QString& texto);
    virtual int32_t procedimento() const = 0;
    virtual int16_t& resposta() const = 0;

private:
    QLabel* lblTexto_;
    QLineEdit* txtUsuario_;
    QLineEdit* txtSenha_;
};

// The procedure-authorisation dialog (answer in AutorizacaoProcedimento).
class GLB_AUTORIZA_PROCD : public DialogoAutorizacao {
    Q_OBJECT
public:
    explicit GLB_AUTORIZA_PROCD(QWidget* pai = nullptr);
    void IniciaVariaveis(int32_t CodProcedimento, const QString& DescricaoProcedimento, int16_t ParametroAutorizacao,
                         const QString& NomeForm, int16_t CodVendedor, double PercentualDesconto,
                         int32_t AcaoPermissao);

protected:
    int32_t procedimento() const override { return codProcedimento_; }
    int16_t& resposta() const override;

private:
    int32_t codProcedimento_ = 0;
};

// The discount-authorisation dialog (answer in AutorizacaoDesconto).
class GLB_AUTORIZA_DESC : public DialogoAutorizacao {
    Q_OBJECT
public:
    explicit GLB_AUTORIZA_DESC(QWidget* pai = nullptr);
    void InicializaVariaveis(int16_t AcaoPermissao, int16_t Tipo);

protected:
    int32_t procedimento() const override;
    int16_t& resposta() const override;
};

} // namespace kadrel
