#pragma once
#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;

namespace kadrel {

class EnvioEmail;

// The internal message viewer ("Email"): a caller fills the labels and the
// text and shows it; ticking the box marks the message received.
class GLB_EMAIL : public QWidget {
    Q_OBJECT
public:
    explicit GLB_EMAIL(QWidget* parent = nullptr);

    // The form's Load.
    void Carrega();
    void Limpar();
    // CHK_EMAIL's Click.
    void ClicaMarca();

    QCheckBox* CHK_EMAIL = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LBL_DE = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LBL_PARA = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LBL_ASSUNTO = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* txtMsg = nullptr;
    QLabel* LBL_FILIAL_ORIG = nullptr;
    QLabel* LBL_NR_CTR = nullptr;
    QLabel* Image4 = nullptr;
};

// The e-mail sender ("Envio de email"): EnviarEmail shows it modally; three
// seconds later it sends once, shows the server's lines and the progress,
// and closes itself whatever the outcome.
class GLB_EMAIL_ENVIAR : public QDialog {
    Q_OBJECT
public:
    explicit GLB_EMAIL_ENVIAR(QWidget* parent = nullptr);
    ~GLB_EMAIL_ENVIAR() override;

    void EnviarEmail(const QString& ServidorEmailEnvio, const QString& UsuarioServidor, const QString& SenhaServidor,
                     const QString& EmailEmitente, const QString& EmailDestino, const QString& TituloMensagem,
                     const QString& TextoEmail, const QString& AnexoEnderecoArquivos);

    // Timer1's Timer: the sending.
    void Timer1_Timer();

    // The component's events.
    void EnvioProgresso(int percentual);
    void EnvioFalhou(const QString& motivo);
    void EnvioConcluido();
    void EnvioStatus(const QString& linha);

    QTimer* Timer1 = nullptr;
    QLabel* lblStatus = nullptr;
    QListWidget* lstStatus = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblTime = nullptr;
    EnvioEmail* ComponenteEmail = nullptr;
    bool FalhaEnvio = false;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QString ServidorEmailEnvio_, UsuarioServidor_, SenhaServidor_, EmailEmitente_, EmailDestino_, TituloMensagem_,
        TextoEmail_, AnexoEnderecoArquivos_;
    bool enviando_ = false;
};

} // namespace kadrel
