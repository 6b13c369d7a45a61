// A start's tidying on each engine (instantiated with ConclusaoBloqueio for
// SQLite and PostgreSQL) while another program holds the lock rows' table:
// it waits a few seconds in all, whatever the number of journals, and tells
// once, in one box, which files the journals it keeps hold.
#include "conclusao_bloqueio.h"

#include "core/arquivo_exportacao.h"
#include "core/sessao_exportacao.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/dialeto.h"
#include "support/bloqueio_externo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {
QByteArray cod(const QString& t)
{
    return QFile::encodeName(t).toPercentEncoding();
}

// A file's identity as a run journals it.
QByteArray identidade(const QString& arquivo)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    const auto ns = [](const timespec& t) { return qlonglong(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' '
        + QByteArray::number(qlonglong(st.st_size)) + ' ' + QByteArray::number(ns(st.st_mtim)) + ' '
        + QByteArray::number(ns(st.st_ctim));
}

// An earlier version's journal of a run killed at its commit: the older file
// under the work name, the new one under the final name, and a line kind this
// version does not read (the lock as a condition).
QByteArray diarioAnterior(const QString& final, const QString& trabalho)
{
    return "K 1 - -\nF " + cod(final) + "\nN T " + cod(trabalho) + "\nI T " + identidade(trabalho) + "\nO "
        + identidade(trabalho) + "\nC CD_EMP%20%3D%201\nP\n";
}

// Each statement the shared connection runs, with the time-out it was given.
struct Comandos {
    QList<std::pair<QString, int>> lista;
    explicit Comandos(ado::Conexao& c) : c_(c)
    {
        c.AoExecutar = [this](const QString& sql) { lista.append({sql, c_.CommandTimeout}); };
    }
    ~Comandos() { c_.AoExecutar = nullptr; }
    qsizetype com(const QString& parte) const
    {
        return std::count_if(lista.cbegin(), lista.cend(), [&](const auto& x) { return x.first.contains(parte); });
    }
    int somaTempos(const QString& parte) const
    {
        int soma = 0;
        for (const auto& x : lista)
            soma += x.first.contains(parte) ? x.second : 0;
        return soma;
    }

private:
    ado::Conexao& c_;
};
} // namespace

// Three runs killed after their COMMIT, an earlier version's journal and one
// of another database; another program holds the lock rows' table. The start
// asks the database once (a lock refused ends its wait) and gives its
// statements five seconds in all; it tells, in one box, the files of the two
// journals it keeps (the older file under its work name included), and not
// again at the next start. Once the lock is gone the three runs are settled
// by a start that asks who the database is once.
TEST_P(ConclusaoBloqueio, AStartUnderAnotherProgramsLockWaitsOnceAndTellsWhatItKeeps)
{
    abreSessao();
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    QTemporaryDir exportacao;
    const auto em = [&](const QString& nome) { return QDir(exportacao.path()).filePath(nome); };
    // Each run in a folder of its own: an export tidies its folder first.
    const QStringList runs{u"1/Mov1.txt"_s, u"2/Mov2.txt"_s, u"3/Mov3.txt"_s};
    const auto arquivosExportados = [&] {
        QStringList l;
        for (QDirIterator i(exportacao.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); i.hasNext();)
            l << i.next();
        l.sort();
        return l;
    };
    for (const QString& nome : runs) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(em(nome)).path()));
        grava(em(nome), "antigo");
        QProcess filho;
        const qint64 sessoes = outrasSessoes();
        iniciaFilho(filho, em(nome), u"depois-commit"_s);
        ASSERT_TRUE(filho.waitForFinished(120000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
        esperaSessoesDoFilho(sessoes);
    }
    const QString pastaDiarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
    ASSERT_EQ(diarios().size(), 3);
    // Another database's journal: a real one naming a database this is not.
    QByteArray outro = le(QDir(pastaDiarios).filePath(diarios().constFirst()));
    const qsizetype b = outro.indexOf("\nB ");
    ASSERT_GE(b, 0);
    outro.insert(outro.indexOf('\n', b + 1), "0");
    grava(QDir(pastaDiarios).filePath(u"9.outro.diario"_s), outro);
    const QString antigo = em(u"Antigo.txt"_s), trabalho = em(u"Antigo.txt.abc1234.parcial"_s);
    grava(antigo, "novo");
    grava(trabalho, "do usuario");
    grava(QDir(pastaDiarios).filePath(u"8.anterior.diario"_s), diarioAnterior(antigo, trabalho));
    const QStringList arquivos = arquivosExportados();
    const QStringList todos = diarios();
    ASSERT_EQ(todos.size(), 5);

    const bool sqlite = banco().motor() == MotorTeste::SQLite;
    const auto outroPrograma = sqlite ? BloqueioExterno::SQLite(banco().stringConexao().section(u'=', -1))
                                      : BloqueioExterno::PostgreSQL(u"CTB_CONTROLE_EXPORTACAO"_s);
    if (!outroPrograma->disponivel())
        GTEST_SKIP() << outroPrograma->motivo().toStdString();
    outroPrograma->LiberaApos(300); // a wait without end would hold the test for ever
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    const QString identidadeBanco = dialeto::ConsultaIdentidadeBanco(*conexao.motor());
    for (int inicio = 0; inicio < 2; ++inicio) {
        SCOPED_TRACE(inicio == 0 ? "first start" : "second start");
        Comandos comandos(conexao);
        ArquivoExportacao::Arruma();
        EXPECT_EQ(comandos.com(u"CTB_CONTROLE_EXPORTACAO"_s), 1);
        EXPECT_LE(comandos.somaTempos(u"CTB_CONTROLE_EXPORTACAO"_s), 5);
        for (const auto& [sql, tempo] : comandos.lista) {
            EXPECT_GT(tempo, 0) << sql.toStdString();
            EXPECT_LE(tempo, 5) << sql.toStdString();
        }
        if (!identidadeBanco.isEmpty()) {
            EXPECT_EQ(comandos.com(identidadeBanco), 1);
        }
        EXPECT_EQ(diarios(), todos);
        EXPECT_EQ(arquivosExportados(), arquivos);
        ASSERT_EQ(dialogos.Caixas().size(), 1);
    }
    const CaixaMensagem caixa = dialogos.Caixas().constFirst();
    EXPECT_EQ(caixa.icone, Icone::Informacao);
    EXPECT_TRUE(caixa.titulo.startsWith(u"Informação "_s)) << caixa.titulo.toStdString();
    EXPECT_TRUE(caixa.texto.contains(antigo + u'\n')) << caixa.texto.toStdString();
    EXPECT_TRUE(caixa.texto.contains(trabalho + u" (arquivo de trabalho, ou o arquivo anterior)"_s))
        << caixa.texto.toStdString();
    // The other database's journal names the first run's final name; the waiting runs are not told.
    EXPECT_TRUE(caixa.texto.contains(em(runs[0]) + u'\n')) << caixa.texto.toStdString();
    EXPECT_FALSE(caixa.texto.contains(u"Mov2"_s) || caixa.texto.contains(u"Mov3"_s)) << caixa.texto.toStdString();
    EXPECT_TRUE(caixa.texto.contains(pastaDiarios)) << caixa.texto.toStdString();
    EXPECT_EQ(le(trabalho), QByteArray("do usuario"));

    outroPrograma->Libera();
    // A start that settles the three runs tells the database by its identity once.
    const qint64 perguntas = arquivo_interno::VezesBancoAtual();
    ArquivoExportacao::Arruma();
    EXPECT_EQ(arquivo_interno::VezesBancoAtual() - perguntas, 1);
    EXPECT_EQ(diarios(), (QStringList{u"8.anterior.diario"_s, u"9.outro.diario"_s}));
    for (const QString& nome : runs)
        EXPECT_EQ(le(em(nome)), QByteArray("novo")) << nome.toStdString();
    EXPECT_EQ(dialogos.Caixas().size(), 1);

    // A journal the user removed takes its mark along; a new kept one is told alone.
    QFile::remove(QDir(pastaDiarios).filePath(u"9.outro.diario"_s));
    const QString outroAntigo = em(u"Outro.txt"_s), outroTrabalho = em(u"Outro.txt.xyz9876.parcial"_s);
    grava(outroAntigo, "novo");
    grava(outroTrabalho, "do usuario");
    grava(QDir(pastaDiarios).filePath(u"7.anterior.diario"_s), diarioAnterior(outroAntigo, outroTrabalho));
    ArquivoExportacao::Arruma();
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_TRUE(dialogos.Caixas().last().texto.contains(outroTrabalho)) << dialogos.Caixas().last().texto.toStdString();
    EXPECT_FALSE(dialogos.Caixas().last().texto.contains(antigo)) << dialogos.Caixas().last().texto.toStdString();
    EXPECT_EQ(QDir(QDir(pastaDiarios).filePath(u"avisados"_s)).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"7.anterior.diario"_s, u"8.anterior.diario"_s}));
}

// Forty kept journals, each holding a file: one box, a screenful of files and
// the count of the rest; none of them is acted on.
TEST_P(ConclusaoBloqueio, ALongListOfKeptFilesIsCutWithACountOfTheRest)
{
    abreSessao();
    QTemporaryDir exportacao;
    const QString pastaDiarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
    ASSERT_TRUE(QDir().mkpath(pastaDiarios));
    for (int i = 0; i < 40; ++i) {
        const QString final = QDir(exportacao.path()).filePath(u"Arq%1.txt"_s.arg(i, 2, 10, QChar(u'0')));
        grava(final, "novo");
        grava(QDir(pastaDiarios).filePath(u"%1.velho.diario"_s.arg(i)), "K 1 - -\nF " + cod(final) + "\nC x\n");
    }
    ArquivoExportacao::Arruma();
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    const QString texto = dialogos.Caixas().constFirst().texto;
    EXPECT_EQ(texto.count(exportacao.path()), 12) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"... e mais 28 arquivo(s)."_s)) << texto.toStdString();
    EXPECT_LE(texto.count(u'\n'), 20);
    EXPECT_EQ(diarios().size(), 40);
    EXPECT_EQ(QDir(exportacao.path()).entryList(QDir::Files).size(), 40);
    ArquivoExportacao::Arruma();
    EXPECT_EQ(dialogos.Caixas().size(), 1);
}

} // namespace kadrel::teste
