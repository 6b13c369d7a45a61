#pragma once
// A fresh test database of each engine with what a test of the program needs
// around it: the Windows directory, program folder and drive C in temporary
// folders, scripted dialogs, and the core's state reset before and after the
// test. abreSessao() makes the test database the shared connection, as the
// main window leaves it after its start-up.
#include "platform/dialogos.h"
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QStringList>
#include <QVariant>

namespace kadrel::teste {

class SessaoTeste : public TesteMotores {
protected:
    void SetUp() override;
    void TearDown() override;
    // The state reset before and after each test; a fixture of a higher
    // layer adds its own.
    virtual void reiniciaEstado();

    // The shared connection open on the test database with its kind's
    // settings, the INI file naming the kind with the trace log off, and
    // company, branch and user 1.
    void abreSessao();

    QString caminhoIni() const;   // "VOPA2.INI" in the Windows directory
    // On PostgreSQL, the shared connection opened again as the program opens
    // it, from an INI entry naming the test server, so that the program can
    // open it again after the server dropped it; nothing on SQLite.
    void conectaPeloIni();
    // The trace log switch of the INI file.
    void ligaLog();
    // Statements straight on the shared connection (fixture rows).
    void executa(const QStringList& comandos);
    // The first field of the first row, or an invalid QVariant.
    QVariant valor(const QString& sql);
    qint64 conta(const QString& tabela, const QString& condicao = {});
    // Every trace log file written so far, as one text.
    QByteArray textoLogs() const;
    // The statements of the trace log, in order.
    QStringList comandosRegistrados() const;

    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
};

} // namespace kadrel::teste
