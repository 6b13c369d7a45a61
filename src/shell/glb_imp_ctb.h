#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace kadrel {

class PreVisaoTeclas;

// The launcher: a small window that offers the three working forms as
// buttons, each shown modally. Nothing in the program opens it; closing it
// ends the program.
class GLB_IMP_CTB : public QWidget {
    Q_OBJECT
public:
    explicit GLB_IMP_CTB(QWidget* parent = nullptr);

    // The window's Load: version label, company, branch and user 1, the
    // connection, the forms registry.
    void Carrega();

    QPushButton* CmdConf = nullptr;
    QPushButton* CMD_FISCAL = nullptr;
    QPushButton* CMD_BANC = nullptr;
    QLabel* LBL_VERSAO = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    // Shows the form modally with the other two buttons disabled meanwhile.
    void abreFormulario(QPushButton* botao, const QString& nomeForm);

    PreVisaoTeclas* teclas_ = nullptr;
};

} // namespace kadrel
