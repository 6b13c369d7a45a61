#include "shell/estado.h"

#include <QMessageBox>

namespace kadrel {

namespace {
EstadoShell novoEstado()
{
    EstadoShell e;
    e.ligacoes.selecionaLinhas = [](const QString&, const QString&, const QString&, const QString&,
                                    const QString&) { return LinhasDados{}; };
    e.ligacoes.advertencia = [](const QString& texto) {
        QMessageBox::warning(nullptr, QStringLiteral("Advertência"), texto);
    };
    e.ligacoes.informacao = [](const QString& texto) {
        QMessageBox::information(nullptr, QStringLiteral("Informação"), texto);
    };
    return e;
}
} // namespace

EstadoShell& estadoShell()
{
    static EstadoShell estado = novoEstado();
    return estado;
}

void reiniciaEstadoShell() { estadoShell() = novoEstado(); }

} // namespace kadrel
