#pragma once
#include "platform/erro.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kadrel {

// The error dialog TrataErro (core/trata_erro.h) shows: the explanation of the error by its number, the number
// and description in a details area that opens downwards, and the answers the
// caller offers. Its controls carry their names. The answer goes to
// EstadoDoCore().RespostaErro.
class GLB_ERR_SIST : public QDialog {
    Q_OBJECT
public:
    // Sizes in twips, 15 to a pixel.
    static constexpr int LarguraTwips = 7170;
    static constexpr int AlturaFechadaTwips = 2925;
    static constexpr int AlturaAbertaTwips = 8490;
    static constexpr int TwipsPorPixel = 15;

    explicit GLB_ERR_SIST(QWidget* pai = nullptr);
    ~GLB_ERR_SIST() override;

    // Opens the details area when it is closed and closes it when it is open.
    void AlternaDetalhes();
    bool DetalhesAbertos() const;

    // The explanation shown for an error number.
    static QString Explicacao(int numero);
    // The one shown for an error: its cause's, when the error knows it, else its number's.
    static QString Explicacao(const Erro& erro);

    QLabel* LblNmTelaProcedimento;
    QLabel* imgFigura;
    QPlainTextEdit* lblErro;
    QLabel* lblVersion;
    QPushButton* BTN_SQL;
    QPushButton* btnRepetir;
    QPushButton* btnCancelar;
    QPushButton* btnAbortar;
    QPushButton* btnDetalhes;
    QPushButton* btnParamConexao;
    QPlainTextEdit* txtErro;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    int larguraPx_ = LarguraTwips / TwipsPorPixel;
    void responde(const QString& resposta);
    void defineAltura(int twips);
};

// Installs the dialog as TrataErro's.
void InstalaDialogoErro();

} // namespace kadrel
