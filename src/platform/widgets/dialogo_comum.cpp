#include "platform/widgets/dialogo_comum.h"

#include "platform/dialogos.h"
#include "platform/erro.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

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

void DialogoComum::ShowSave()
{
    const QStringList filtros = FiltroQt(Filter).split(QStringLiteral(";;"));
    const QVariant escolhido = DialogosAtuais().Modal(
        objectName(),
        [&] {
            QString selecionado = filtros.value(std::max(0, FilterIndex - 1));
            return QVariant(QFileDialog::getSaveFileName(formulario_, DialogTitle, FileName,
                                                         filtros.join(QStringLiteral(";;")), &selecionado));
        },
        QVariant(QString()));
    const QString nome = escolhido.toString();
    if (nome.isEmpty()) {
        if (CancelError)
            throw Erro(erros::DialogoCancelado, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
        return;
    }
    FileName = nome;
}

} // namespace kadrel
