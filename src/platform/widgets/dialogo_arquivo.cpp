/*
 * Shows a save dialog as the modal named by objectName() through DialogosAtuais, with Filter
 * converted to Qt's name filters first. The chosen name goes back into FileName, with DefaultExt
 * added when it has no extension. An empty answer counts as a cancel and leaves FileName as it
 * was.
 */
#include "platform/widgets/dialogo_arquivo.h"

#include "platform/dialogos.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace kadrel {

DialogoArquivo::DialogoArquivo(QWidget* dono, const QString& nome)
    : QObject(dono)
    , dono_(dono)
{
    setObjectName(nome);
}

bool DialogoArquivo::ShowSave()
{
    // "Excel (*.xlsx)|*.xlsx" in the dialog's own form "Excel (*.xlsx)".
    const QStringList partes = Filter.split(QLatin1Char('|'));
    QStringList filtros;
    // Parts are taken two at a time, and an odd last part is dropped. "CSV|*.csv;*.txt" gives "CSV
    // (*.csv *.txt)", while a description that already holds "(" is kept as it is.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros.append(partes[i].contains(QLatin1Char('('))
                           ? partes[i]
                           : QStringLiteral("%1 (%2)").arg(partes[i], QString(partes[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))));
    const QVariant escolhido = DialogosAtuais().Modal(
        objectName(),
        [&] {
            QFileDialog d(dono_, DialogTitle);
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setNameFilters(filtros);
            if (FilterIndex >= 1 && FilterIndex <= filtros.size())
                d.selectNameFilter(filtros[FilterIndex - 1]);
            d.setDefaultSuffix(DefaultExt);
            d.selectFile(FileName);
            return QVariant(d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                                          : QString());
        },
        QVariant(QString()));
    QString nome = escolhido.toString();
    if (nome.isEmpty())
        return false;
    // "rel" with DefaultExt "xlsx" becomes "rel.xlsx", and "rel.csv" keeps its own extension.
    if (QFileInfo(nome).suffix().isEmpty() && !DefaultExt.isEmpty())
        nome += QLatin1Char('.') + DefaultExt;
    FileName = nome;
    return true;
}

} // namespace kadrel
