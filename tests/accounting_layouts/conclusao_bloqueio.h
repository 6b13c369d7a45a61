#pragma once
// A lock's commit and its file on each engine: a fresh session on the test database.
#include "support/sessao_teste.h"
#include "support/pastas_temporarias.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace kadrel::teste {

// The bytes of a file, "<ausente>" when there is none.
inline QByteArray le(const QString& caminho)
{
    return PastasTemporarias::LeOuAusente(caminho);
}

// A file written whole with `bytes`: the test fails when it cannot be.
inline void grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << caminho.toStdString();
}

class ConclusaoBloqueio : public SessaoTeste {
protected:
    // Starts the child run: an export to `caminho` that locks branch 1 of
    // company 1 on 2024-01-31, dying at `passo` (KADREL_PARA_EM; empty: none);
    // with `outro`, a second file of the same process is opened while the
    // lock's rows are noted.
    void iniciaFilho(QProcess& filho, const QString& caminho, const QString& passo, const QString& outro = {});
    // The journals in the program folder.
    QStringList diarios();
    // The server's sessions on the test database besides this connection's (0 on SQLite).
    qint64 outrasSessoes();
    // After a child is killed: its sessions end when the server notices the dropped
    // connection, in its own time; until then its session lock rightly holds the
    // tidying back. Waits (at most 10 s) until the sessions are as `antes`.
    void esperaSessoesDoFilho(qint64 antes);
    // The child run to `caminho` killed at `passo`, its sessions gone.
    void mataFilhoEm(const QString& caminho, const QString& passo);
    // A run's journal made as an earlier version wrote it: without the digest of its bytes.
    void semResumo(const QString& diario);
};

} // namespace kadrel::teste
