#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace kadrel {

class PreVisaoTeclas;

// The launcher: the three working forms as buttons, each shown modally. No
// screen of the program opens it; closing it ends the program.
class GLB_IMP_CTB : public QWidget {
    Q_OBJECT
public:
    explicit GLB_IMP_CTB(QWidget* parent = nullptr);

    // The Load: top left of the screen, version label, session 1, a new
    // connection, the forms registry.
    void Carrega();

    // Shows the form modally with the other two buttons disabled meanwhile.
    void mostraModal(QPushButton* botao, const QString& nomeForm);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QPushButton* CmdConf_;
    QPushButton* CMD_FISCAL_;
    QPushButton* CMD_BANC_;
    QLabel* LBL_VERSAO_;
    PreVisaoTeclas* teclas_;
};

} // namespace kadrel
