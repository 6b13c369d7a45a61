#pragma once
// A session on a fresh test database: the core's connection is the test
// database (already open, so the connection routine only reads its INI file),
// the current company, branch and user are 1, the folders are temporary and
// the dialogs are scripted.
#include "platform/dialogos.h"
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace kadrel::teste {

class TesteSessao : public TesteMotores {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements straight on the test connection (fixture rows).
    void executa(const QStringList& comandos);
    // The first field of the first row, or an invalid QVariant.
    QVariant valor(const QString& sql);
    qint64 conta(const QString& tabela, const QString& condicao = {});
    // The trace log switch of the INI file.
    void ligaLog();
    // Every trace log file written so far, as one text.
    QByteArray textoLogs() const;

    std::unique_ptr<PastasTemporarias> pastas;
    std::unique_ptr<DialogosRoteirizados> dialogos;
};

} // namespace kadrel::teste
