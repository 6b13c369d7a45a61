/*
 * Backs the common-dialog control with QFileDialog, with ShowSave and ShowOpen both going through
 * mostra. That method converts Filter with FiltroQt and shows the dialog as the modal named by
 * objectName() through DialogosAtuais. It stores the chosen name in FileName. An empty answer is a
 * cancel: it returns false, or throws DialogoCancelado when CancelError is set.
 */
#include "platform/widgets/dialogo_comum.h"

#include "platform/dialogos.h"
#include "platform/erro.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace kadrel {

DialogoComum::DialogoComum(const QString& nome, QWidget* formulario)
    : QObject(formulario), formulario_(formulario)
{
    setObjectName(nome);
}

QString DialogoComum::FiltroQt(const QString& filtro)
{
    // Pairs of description and patterns; the description's own parenthesised
    // list is replaced by the patterns, which Qt separates with blanks.
    static const QRegularExpression listaFinal(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList partes = filtro.split(u'|');
    QStringList filtros;
    // A pair whose two parts are both empty, as a trailing "||" leaves, adds no filter. "Arquivo
    // CSV (*.csv)|*.csv;*.txt" loses the description's own "(*.csv)" and comes out as "Arquivo CSV
    // (*.csv *.txt)".
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        if (partes[i].isEmpty() && partes[i + 1].isEmpty())
            continue;
        QString descricao = partes[i];
        descricao.remove(listaFinal);
        QString padroes = partes[i + 1];
        padroes.replace(u';', u' ');
        filtros << QStringLiteral("%1 (%2)").arg(descricao, padroes);
    }
    return filtros.join(QStringLiteral(";;"));
}

bool DialogoComum::ShowSave() { return mostra(true); }

bool DialogoComum::ShowOpen() { return mostra(false); }

bool DialogoComum::mostra(bool salvar)
{
    // SkipEmptyParts turns an empty Filter into no filters at all rather than one empty entry.
    const QStringList filtros = FiltroQt(Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    const QVariant escolhido = DialogosAtuais().Modal(
        objectName(),
        [&] {
            QFileDialog d(formulario_, DialogTitle);
            d.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            if (!salvar)
                d.setFileMode(QFileDialog::ExistingFile);
            // The writer asks before it replaces a file, under the name it really writes.
            d.setOption(QFileDialog::DontConfirmOverwrite);
            d.setNameFilters(filtros);
            if (!filtros.isEmpty())
                d.selectNameFilter(filtros.value(std::max(0, FilterIndex - 1)));
            d.setDefaultSuffix(DefaultExt);
            d.selectFile(FileName);
            return QVariant(d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                                          : QString());
        },
        QVariant(QString()));
    QString nome = escolhido.toString();
    if (nome.isEmpty()) {
        if (CancelError)
            throw Erro(erros::DialogoCancelado, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
        return false;
    }
    // "dados" with DefaultExt "csv" becomes "dados.csv", and a name that already has an extension
    // is kept.
    if (QFileInfo(nome).suffix().isEmpty() && !DefaultExt.isEmpty())
        nome += u'.' + DefaultExt;
    FileName = nome;
    return true;
}

} // namespace kadrel
