/*
 * Tests two things. An Erro thrown and caught keeps its number, source and description.
 * CausaDeFalhaEmArquivo turns an errno into a Causa, or, when errno is zero, reads the cause from
 * the state of the file's file system. The file-system checks need a small file system mounted by
 * the test support, and the rest of that test is skipped where it cannot be mounted.
 */
#include "platform/erro.h"
#include "support/bloqueio_externo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using kadrel::Erro;

TEST(Erro, KeepsNumberSourceAndDescription)
{
    try {
        throw Erro(9999, QStringLiteral("Erro banco de dados"), QStringLiteral("tabela inexistente"));
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 9999);
        EXPECT_EQ(e.origem(), QStringLiteral("Erro banco de dados"));
        EXPECT_EQ(e.descricao(), QStringLiteral("tabela inexistente"));
        // what() joins only the number and the description with " - "; the source is left out of
        // it.
        EXPECT_STREQ(e.what(), "9999 - tabela inexistente");
    }
}

namespace {
// Gives each Causa its enumerator name so that a failed EXPECT_STREQ prints readable names; a
// value outside the listed cases yields "?".
const char* nomeCausa(kadrel::Causa c)
{
    using kadrel::Causa;
    switch (c) {
    case Causa::Nenhuma: return "Nenhuma";
    case Causa::DiscoCheio: return "DiscoCheio";
    case Causa::PastaSomenteLeitura: return "PastaSomenteLeitura";
    case Causa::ArquivoSomenteLeitura: return "ArquivoSomenteLeitura";
    case Causa::ArquivoEmUso: return "ArquivoEmUso";
    case Causa::BancoEmUso: return "BancoEmUso";
    case Causa::BancoSomenteLeitura: return "BancoSomenteLeitura";
    case Causa::BancoDanificado: return "BancoDanificado";
    case Causa::ServidorInacessivel: return "ServidorInacessivel";
    case Causa::ConexaoEncerrada: return "ConexaoEncerrada";
    case Causa::CommitRecusado: return "CommitRecusado";
    case Causa::PastaNaoCriada: return "PastaNaoCriada";
    case Causa::PastaRemovida: return "PastaRemovida";
    case Causa::NaoEPasta: return "NaoEPasta";
    case Causa::CaminhoEPasta: return "CaminhoEPasta";
    case Causa::SenhaRecusada: return "SenhaRecusada";
    case Causa::ValorLongo: return "ValorLongo";
    case Causa::TabelaInexistente: return "TabelaInexistente";
    case Causa::BancoInexistente: return "BancoInexistente";
    case Causa::NaoEArquivo: return "NaoEArquivo";
    case Causa::TravaRecusada: return "TravaRecusada";
    case Causa::PastaDiario: return "PastaDiario";
    case Causa::PastaDiarioAlheia: return "PastaDiarioAlheia";
    case Causa::NomeLongo: return "NomeLongo";
    case Causa::CaminhoLongo: return "CaminhoLongo";
    }
    return "?";
}
} // namespace

// A failed file operation names what a person can act on: by its errno, and
// when the file classes lost it, by what the folder shows.
TEST(Erro, CauseOfAFileFailureByErrnoOrByTheFolder)
{
    using kadrel::Causa;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("D01.txt"));
    const struct {
        int numeroErrno;
        Causa causa;
    } casos[] = {
        {ENOSPC, Causa::DiscoCheio}, {EDQUOT, Causa::DiscoCheio},      {EROFS, Causa::PastaSomenteLeitura},
        {EACCES, Causa::PastaSomenteLeitura}, {EPERM, Causa::PastaSomenteLeitura}, {EBUSY, Causa::ArquivoEmUso},
        {ETXTBSY, Causa::ArquivoEmUso},  {0, Causa::Nenhuma},           {EIO, Causa::Nenhuma},
    };
    // On an ordinary temporary folder each errno alone decides the cause: several errnos share one
    // cause, and errno 0 and EIO both give Nenhuma.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numeroErrno);
        EXPECT_STREQ(nomeCausa(kadrel::CausaDeFalhaEmArquivo(c.numeroErrno, arquivo)), nomeCausa(c.causa));
    }
    // An empty path still gets its cause from a nonzero errno.
    EXPECT_EQ(kadrel::CausaDeFalhaEmArquivo(ENOSPC, QString()), Causa::DiscoCheio);

    // No errno: a full file system, then the same mounted read-only.
    kadrel::teste::SistemaArquivosPequeno pequeno(16);
    if (!pequeno.disponivel())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const QString noPequeno = QDir(pequeno.pasta()).filePath(QStringLiteral("D01.txt"));
    // With room left and no errno, nothing in the file system explains a failure, so no cause is
    // named.
    EXPECT_EQ(kadrel::CausaDeFalhaEmArquivo(0, noPequeno), Causa::Nenhuma);
    {
        QFile cheio(QDir(pequeno.pasta()).filePath(QStringLiteral("cheio")));
        ASSERT_TRUE(cheio.open(QIODevice::WriteOnly));
        // Fills the small file system so that the same path, still with errno 0, now reads as a
        // full disk.
        cheio.write(QByteArray(64 * 1024, 'x'));
        cheio.close();
    }
    EXPECT_STREQ(nomeCausa(kadrel::CausaDeFalhaEmArquivo(0, noPequeno)), "DiscoCheio");
    // Once the full file system is remounted read-only, the read-only state is what the cause
    // names, not the full disk.
    ASSERT_TRUE(pequeno.SomenteLeitura());
    EXPECT_STREQ(nomeCausa(kadrel::CausaDeFalhaEmArquivo(0, noPequeno)), "PastaSomenteLeitura");
}
