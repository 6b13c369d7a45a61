// A lock's commit and the file it stands for, on each engine (instantiated in
// conclusao_bloqueio_test.cpp for SQLite and conclusao_bloqueio_pgtest.cpp for
// PostgreSQL): a run killed outright at each step of its conclusion, then the
// next start's tidying, leaves the file and the lock rows in agreement.
#include "conclusao_bloqueio.h"

#include "accounting_layouts/escrita_layout.h"
#include "core/arquivo_exportacao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "platform/dialogos.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {
// What the child run is told: the connection, the final file, the lock row's
// condition and its date literal; the step it dies at is KADREL_PARA_EM.
const char* const VariavelConexao = "KADREL_TESTE_CONCLUSAO";
const char* const VariavelArquivo = "KADREL_TESTE_CONCLUSAO_ARQUIVO";
const char* const VariavelCondicao = "KADREL_TESTE_CONCLUSAO_CONDICAO";
const char* const VariavelData = "KADREL_TESTE_CONCLUSAO_DATA";

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The child: an export that locks, as the accounting layouts conclude it.
TEST(ConclusaoBloqueioFilho, ExportaEBloqueia)
{
    const QString conexao = qEnvironmentVariable(VariavelConexao);
    if (conexao.isEmpty())
        GTEST_SKIP() << "run by ConclusaoBloqueio.AKillAtEachStepLeavesFileAndRowsInAgreement";
    DialogosRoteirizados roteiro;
    auto c = std::make_shared<ado::Conexao>();
    c->CursorLocation = ado::adUseClient;
    c->Open(conexao);
    EstadoDoCore().ConexaoBanco = c;
    const QString condicao = qEnvironmentVariable(VariavelCondicao);
    const QString dia = qEnvironmentVariable(VariavelData);
    ArquivoExportacao a;
    a.Abre(qEnvironmentVariable(VariavelArquivo));
    a.Escreve(QByteArray("novo"));
    (void)layout::ConcluiComBloqueio(a, [&] {
        ArquivoExportacao::AnotaBloqueio(u"CTB_CONTROLE_EXPORTACAO"_s, condicao,
                                         {u"LIBERADO"_s, u"CD_USU_FECHAMENTO"_s, u"DT_FECHAMENTO"_s},
                                         {u"'N'"_s, u"7"_s, dia});
        long afetados = 0;
        c->Execute(u"UPDATE CTB_CONTROLE_EXPORTACAO SET LIBERADO = 'N', CD_USU_FECHAMENTO = 7, DT_FECHAMENTO = "_s + dia
                       + u" WHERE "_s + condicao,
                   &afetados, ado::adExecuteNoRecords);
        if (afetados == 0)
            c->Execute(u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, "
                       u"CD_USU_FECHAMENTO, DT_FECHAMENTO) VALUES (1, 1, "_s
                           + dia + u", 'N', 7, "_s + dia + u')',
                       nullptr, ado::adExecuteNoRecords);
    });
    ADD_FAILURE() << "not killed";
}

namespace kadrel::teste {

// kill -9 before BEGIN, after the rows, after the COMMIT and after the mark's
// removal, over an older file or none, and over a lock row already there:
// while the database is not at hand the dead run's files wait, and then the
// tidying keeps the new file exactly when the rows stand. A file the user
// writes over the final name after the kill, or deletes and makes again,
// stays theirs; the older file the run had moved aside is kept.
TEST_P(ConclusaoBloqueio, AKillAtEachStepLeavesFileAndRowsInAgreement)
{
    abreSessao();
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    const QString dia = FormataDataBanco(QVariant(QDate(2024, 1, 31)));
    const QString condicao = u"CD_EMP = 1 AND CD_FILIAL = 1 AND DT_EXPORT = "_s + dia;
    enum class Usuario { Nada, Reescreve, Recria };
    const struct {
        const char* passo;
        bool anterior;
        bool linhaLiberada; // a released row of that day already there
        bool commit;
        Usuario usuario = Usuario::Nada; // what the user does at the final name after the kill
    } casos[] = {
        {"antes-begin", true, false, false},
        {"depois-linhas", true, false, false},
        {"depois-linhas", false, true, false},
        {"depois-commit", true, false, true},
        {"depois-commit", false, true, true},
        {"depois-marca", true, false, true},
        {"antes-begin", true, false, false, Usuario::Reescreve},
        {"depois-linhas", false, false, false, Usuario::Recria},
        {"depois-commit", true, false, true, Usuario::Recria},
        {"depois-marca", false, false, true, Usuario::Reescreve},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.passo) + (c.anterior ? " over an older file" : " over none")
                     + (c.linhaLiberada ? ", a row there" : "")
                     + (c.usuario != Usuario::Nada ? ", the user's file" : ""));
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
        if (c.linhaLiberada)
            executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, "_s
                     + dia + u", 'S')"_s});
        QFile::remove(caminho);
        if (c.anterior)
            grava(caminho, "antigo");

        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(VariavelConexao), banco().stringConexao());
        ambiente.insert(QString::fromLatin1(VariavelArquivo), caminho);
        ambiente.insert(QString::fromLatin1(VariavelCondicao), condicao);
        ambiente.insert(QString::fromLatin1(VariavelData), dia);
        ambiente.insert(u"KADREL_PARA_EM"_s, QString::fromLatin1(c.passo));
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=ConclusaoBloqueioFilho.ExportaEBloqueia"_s});
        ASSERT_TRUE(filho.waitForFinished(120000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();

        const auto arquivos = [&] { return QDir(exportacao.path()).entryList(QDir::Files | QDir::Hidden); };
        if (c.usuario == Usuario::Recria)
            QFile::remove(caminho);
        if (c.usuario != Usuario::Nada)
            grava(caminho, "do usuario");
        const QString diarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
        const auto journais = [&] { return QDir(diarios).entryList(QDir::Files | QDir::Hidden); };
        if (c.commit) {
            // No database at hand: the entry and the dead run's files wait.
            const QStringList antes = arquivos();
            const auto aberta = EstadoDoCore().ConexaoBanco;
            EstadoDoCore().ConexaoBanco = std::make_shared<ado::Conexao>();
            ArquivoExportacao::Arruma();
            EstadoDoCore().ConexaoBanco = aberta;
            EXPECT_EQ(arquivos(), antes);
            EXPECT_EQ(journais().size(), 1);
        }
        ArquivoExportacao::Arruma();
        const qint64 travadas = conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N'"_s);
        EXPECT_EQ(travadas, c.commit ? 1 : 0);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), (c.commit || c.linhaLiberada) ? 1 : 0);
        if (c.usuario != Usuario::Nada) {
            EXPECT_EQ(le(caminho), QByteArray("do usuario"));
            QStringList outros = arquivos();
            outros.removeAll(u"Mov.txt"_s);
            // Before BEGIN no name has moved yet: the older file is the one the user wrote over.
            const bool aparte = c.anterior && !c.commit && std::string(c.passo) != "antes-begin";
            ASSERT_EQ(outros.size(), aparte ? 1 : 0) << outros.join(u' ').toStdString();
            if (!outros.isEmpty()) {
                EXPECT_EQ(le(QDir(exportacao.path()).filePath(outros.first())), QByteArray("antigo"));
            }
        } else {
            EXPECT_EQ(le(caminho),
                      c.commit         ? QByteArray("novo")
                          : c.anterior ? QByteArray("antigo")
                                       : QByteArray("<ausente>"));
            EXPECT_EQ(arquivos(), (c.commit || c.anterior) ? QStringList{u"Mov.txt"_s} : QStringList());
        }
        EXPECT_EQ(journais(), QStringList());
        EXPECT_TRUE(dialogos.Caixas().isEmpty());
    }
}

} // namespace kadrel::teste
