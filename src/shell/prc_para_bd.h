#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kadrel {

class Abas;
class PreVisaoTeclas;

// The database kinds the dialog offers: those ConectaBanco can open on this
// platform.
const QStringList& TiposBancoOferecidos();

// Memory of this machine, in bytes, from /proc/meminfo (or the file given):
// physical total and available; "virtual" is physical plus swap.
struct MemoriaSistema {
    qint64 FisicaTotal = 0;
    qint64 FisicaLivre = 0;
    qint64 VirtualTotal = 0;
    qint64 VirtualLivre = 0;
};
MemoriaSistema LeMemoriaSistema(const QString& arquivo = QStringLiteral("/proc/meminfo"));

// Kilobytes grouped as "###,###,##0" and followed by "K".
QString TextoMemoria(qint64 bytes);

// Width in twips of a memory bar (at most 2,655 twips for all free).
qint64 LarguraBarraMemoria(qint64 livre, qint64 total);

// The connection-parameters dialog: edits "VOPA2.INI" in the Windows
// directory (never the alternative INI file), shows the server and machine
// information and repairs a SQLite database.
class PRC_PARA_BD : public QDialog {
    Q_OBJECT
public:
    explicit PRC_PARA_BD(QWidget* pai = nullptr);

    // The load: centres the window, clears and fills it, and checks the right
    // to open it. False (after "Usuário não autorizado!") when the user may
    // not: the dialog is then not to be shown.
    bool Carrega();

    void MostraParametros();
    void Limpar();
    // Checks the fields and writes the INI file; false after a refusal or
    // when the file could not be written (both say so).
    bool Valida();
    void Mostra_Impressora();

    // What the window does each time it becomes active: the folder labels and
    // one refresh of the memory figures.
    void Ativa();
    // One tick of the 1-second timer.
    void AtualizaMemoria();

    // The INI file the dialog edits.
    static QString CaminhoIni();

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaConexao(QWidget* pagina);
    void montaImpressoras(QWidget* pagina);
    void montaSistema(QWidget* pagina);
    void montaBanco(QWidget* pagina);

    void tipoEscolhido();
    void mostraInformacoesServidor();
    void procura();
    void grava();
    void repara();
    void mostraAviso(const QString& texto);
    bool reconecta();

    QList<QComboBox*> impressoras() const;

    Abas* SSTab1 = nullptr;
    QComboBox* Cbo_BD = nullptr;
    QLineEdit* Txt_Servidor = nullptr;
    QComboBox* Cbo_Fomat_Data = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Txt_Local_BD = nullptr;
    QPushButton* BTProc = nullptr;
    QLineEdit* Txt_User = nullptr;
    QLineEdit* Txt_Senha = nullptr;
    QComboBox* CBO_TP_CON = nullptr;
    QLineEdit* Txt_End_Serv = nullptr;

    QComboBox* CboImp_NF = nullptr;
    QComboBox* CboImp_Boleta = nullptr;
    QComboBox* CboImp_DUPL = nullptr;
    QComboBox* CboImp_Ped = nullptr;
    QComboBox* Cbo_Imp_EF = nullptr;
    QComboBox* CboImp_Diversos = nullptr;
    QComboBox* CboImp_OS = nullptr;

    QLabel* lblMemFisica = nullptr;
    QLabel* lblMemFisicaDisp = nullptr;
    QFrame* shpFisica = nullptr;
    QLabel* lblMemVirtual = nullptr;
    QLabel* lblMemVirtualDisp = nullptr;
    QFrame* shpVirtual = nullptr;
    QLabel* imgDisco = nullptr;
    QList<QPixmap> imgFiguras;
    int figura_ = 0;
    QLabel* lblWindows = nullptr;
    QLabel* lblSystem = nullptr;
    QLabel* lblTemp = nullptr;

    QLabel* lblConectadoBanco = nullptr;
    QLabel* lblNomeServidor = nullptr;
    QLabel* lblVersaoBanco = nullptr;
    QLabel* lblDataCriacaoBanco = nullptr;
    QLabel* lblSysdate = nullptr;

    QPushButton* Cmd_Grv = nullptr;
    QLabel* LBLInf = nullptr;
    QPushButton* CMD_REPA_BD = nullptr;
    QTimer* Timer1 = nullptr;

    PreVisaoTeclas* teclas_ = nullptr;   // owned by the dialog
    bool impressorasCarregadas_ = false;
    // "Conexao" as the file held it, written back unchanged when the field
    // still shows it (a file with several entries keeps one value per entry).
    QString conexaoLida_;
    // The file name last chosen with Procurar.
    QString arquivoEscolhido_;
};

// Shows the dialog modally (through the dialogs stand-in, form name
// "PRC_PARA_BD") unless its load refuses the user.
void MostraPRC_PARA_BD();

// Makes ConectaBanco show this dialog; the program's start-up calls it once.
void InstalaParametrosConexao();

} // namespace kadrel
