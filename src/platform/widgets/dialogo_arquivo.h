#pragma once
// Stand-in for the common dialog used to choose a file name for saving. It is
// shown through the installed dialogs under its own name, so that tests answer
// it with a file name (or an empty text for Cancelar).
#include <QObject>
#include <QString>

class QWidget;

namespace kadrel {

class DialogoArquivo : public QObject {
    Q_OBJECT
public:
    DialogoArquivo(QWidget* dono, const QString& nome);

    QString FileName;     // proposed before, chosen after
    QString Filter;       // "description|pattern|description|pattern..."
    int FilterIndex = 1;  // the pattern selected, from 1
    QString DefaultExt;   // added to a chosen name without extension
    QString DialogTitle;

    // Shows the dialog for saving; true when the user chose a name.
    bool ShowSave();

private:
    QWidget* dono_;
};

} // namespace kadrel
