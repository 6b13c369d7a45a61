#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace kadrel {

// The common-dialog control, for its save and open dialogs. The dialog is
// shown as the modal form named as the control (see DialogosAtuais), whose
// answer is the chosen file name, "" when cancelled.
class DialogoComum : public QObject {
    Q_OBJECT
public:
    explicit DialogoComum(const QString& nome, QWidget* formulario = nullptr);

    bool CancelError = false;   // a cancel raises error 32755
    QString DialogTitle;
    QString FileName;           // proposed before, chosen after
    QString Filter;             // "description|patterns|description|patterns"
    int FilterIndex = 0;        // the pattern selected, from 1 (0 is the first too)
    QString DefaultExt;         // added to a chosen name without extension

    // True when the user chose a name; a cancel leaves FileName as it was.
    bool ShowSave();
    // The same for an existing file to open.
    bool ShowOpen();

    // The filter as Qt's file dialogs take it: "Arquivo CSV (*.csv);;Text Files (*.txt)".
    static QString FiltroQt(const QString& filtro);

private:
    bool mostra(bool salvar);
    QWidget* formulario_;
};

namespace erros {
constexpr int DialogoCancelado = 32755;
}

} // namespace kadrel
