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
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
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
const char* const VariavelOutro = "KADREL_TESTE_CONCLUSAO_OUTRO";

// Writes `bytes` over the start of the file in place (same inode, no
// truncation) and puts its modification time back, as `touch -d` does.
void gravaNoLugar(const QString& caminho, const QByteArray& bytes)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat antes {};
    ASSERT_EQ(::stat(nome.constData(), &antes), 0);
    const int fd = ::open(nome.constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
    const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::futimens(fd, tempos), 0);
    ::close(fd);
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
    ArquivoExportacao a, outro;
    a.Abre(qEnvironmentVariable(VariavelArquivo));
    a.Escreve(QByteArray("novo"));
    (void)layout::ConcluiComBloqueio(a, [&](ArquivoExportacao& arquivo) {
        arquivo.AnotaBloqueio(layout::BloqueioDaFilial(1, 1, QDate(2024, 1, 31)));
        // Another file of the process opened meanwhile keeps this run's rows.
        if (qEnvironmentVariableIsSet(VariavelOutro))
            outro.Abre(qEnvironmentVariable(VariavelOutro));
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

qint64 ConclusaoBloqueio::outrasSessoes()
{
    if (banco().motor() != MotorTeste::PostgreSQL)
        return 0;
    return valor(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"_s)
        .toLongLong();
}

void ConclusaoBloqueio::esperaSessoesDoFilho(qint64 antes)
{
    for (int i = 0; i < 200 && outrasSessoes() > antes; ++i)
        QThread::msleep(50);
    EXPECT_LE(outrasSessoes(), antes);
}

void ConclusaoBloqueio::iniciaFilho(QProcess& filho, const QString& caminho, const QString& passo, const QString& outro)
{
    const QString dia = FormataDataBanco(QVariant(QDate(2024, 1, 31)));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(VariavelConexao), banco().stringConexao());
    ambiente.insert(QString::fromLatin1(VariavelArquivo), caminho);
    ambiente.insert(QString::fromLatin1(VariavelCondicao), u"CD_EMP = 1 AND CD_FILIAL = 1 AND DT_EXPORT = "_s + dia);
    ambiente.insert(QString::fromLatin1(VariavelData), dia);
    if (!passo.isEmpty())
        ambiente.insert(u"KADREL_PARA_EM"_s, passo);
    if (!outro.isEmpty())
        ambiente.insert(QString::fromLatin1(VariavelOutro), outro);
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=ConclusaoBloqueioFilho.ExportaEBloqueia"_s});
}

void ConclusaoBloqueio::mataFilhoEm(const QString& caminho, const QString& passo)
{
    QProcess filho;
    const qint64 sessoes = outrasSessoes();
    iniciaFilho(filho, caminho, passo);
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
    esperaSessoesDoFilho(sessoes);
}

void ConclusaoBloqueio::semResumo(const QString& diario)
{
    QList<QByteArray> linhas = le(diario).split('\n');
    const qsizetype antes = linhas.size();
    linhas.removeIf([](const QByteArray& l) { return l.startsWith("H "); });
    ASSERT_EQ(linhas.size(), antes - 1);
    grava(diario, linhas.join('\n'));
}

QStringList ConclusaoBloqueio::diarios()
{
    return QDir(QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s)).entryList(QDir::Files | QDir::Hidden);
}

// kill -9 as the journal is made (before its lock, before its first lines,
// before it is named), before BEGIN, after the rows, after the COMMIT and
// after the mark's removal, over an older file or none, and over a lock row
// already there:
// while the database is not at hand the dead run's files wait, and then the
// tidying keeps the new file exactly when the rows stand. A file the user
// writes over the final name after the kill, or deletes and makes again,
// stays theirs; the older file the run had moved aside is kept. Killed right
// after the new file and the older one exchanged names: a file the user then
// writes over in place with bytes of the same size and its modification time
// put back is told from the run's by its bytes, and stays.
TEST_P(ConclusaoBloqueio, AKillAtEachStepLeavesFileAndRowsInAgreement)
{
    abreSessao();
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    const QString dia = FormataDataBanco(QVariant(QDate(2024, 1, 31)));
    enum class Usuario { Nada, Reescreve, Recria, NoLugar };
    QTemporaryDir outraPasta;
    const struct {
        const char* passo;
        bool anterior;
        bool linhaLiberada; // a released row of that day already there
        bool commit;
        Usuario usuario = Usuario::Nada; // what the user does at the final name after the kill
        bool outro = false; // a second file of the process opened while the rows are noted
    } casos[] = {
        {"diario-criado", true, false, false},
        {"diario-trancado", false, false, false},
        {"diario-escrito", true, false, false},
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
        {"depois-commit", true, false, true, Usuario::Nada, true},
        {"depois-troca", true, false, false},
        {"depois-troca", true, false, false, Usuario::NoLugar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.passo) + (c.anterior ? " over an older file" : " over none")
                     + (c.linhaLiberada ? ", a row there" : "")
                     + (c.usuario != Usuario::Nada ? ", the user's file" : "")
                     + (c.outro ? ", another file opened" : ""));
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
        if (c.linhaLiberada)
            executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, "_s
                     + dia + u", 'S')"_s});
        QFile::remove(caminho);
        if (c.anterior)
            grava(caminho, "antigo");

        QProcess filho;
        const qint64 sessoes = outrasSessoes();
        iniciaFilho(filho, caminho, QString::fromLatin1(c.passo),
                    c.outro ? QDir(outraPasta.path()).filePath(u"Outro.txt"_s) : QString());
        ASSERT_TRUE(filho.waitForFinished(120000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
        esperaSessoesDoFilho(sessoes);

        const auto arquivos = [&] { return QDir(exportacao.path()).entryList(QDir::Files | QDir::Hidden); };
        if (c.usuario == Usuario::Recria)
            QFile::remove(caminho);
        // The user's bytes: of the new file's size when written in place.
        const QByteArray doUsuario = c.usuario == Usuario::NoLugar ? QByteArray("NOVO") : QByteArray("do usuario");
        if (c.usuario == Usuario::NoLugar)
            gravaNoLugar(caminho, doUsuario);
        else if (c.usuario != Usuario::Nada)
            grava(caminho, doUsuario);
        const auto journais = [&] { return diarios(); };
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
            EXPECT_EQ(le(caminho), doUsuario);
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

namespace kadrel::teste {

// A journal of an earlier version has no digest of the run's bytes: killed
// right after the exchange of names, the file at the final name is in doubt
// (renamed, so a later change time is allowed) and is kept, the user's bytes
// written in place or not, with the older file where the run put it and the
// journal, told once.
TEST_P(ConclusaoBloqueio, AnEarlierVersionsJournalKeepsAFileInDoubt)
{
    abreSessao();
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    const QString pastaDiarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
    for (const bool doUsuario : {false, true}) {
        SCOPED_TRACE(doUsuario ? "the user's bytes in place" : "the run's bytes");
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
        for (const QString& f : QDir(exportacao.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(exportacao.path()).filePath(f));
        grava(caminho, "antigo");
        ASSERT_NO_FATAL_FAILURE(mataFilhoEm(caminho, u"depois-troca"_s));
        if (doUsuario)
            gravaNoLugar(caminho, "NOVO");
        ASSERT_EQ(diarios().size(), 1);
        const QString diario = QDir(pastaDiarios).filePath(diarios().constFirst());
        ASSERT_NO_FATAL_FAILURE(semResumo(diario));
        ArquivoExportacao::Arruma();
        EXPECT_EQ(le(caminho), doUsuario ? QByteArray("NOVO") : QByteArray("novo"));
        QStringList outros = QDir(exportacao.path()).entryList(QDir::Files | QDir::Hidden);
        outros.removeAll(u"Mov.txt"_s);
        ASSERT_EQ(outros.size(), 1);
        EXPECT_EQ(le(QDir(exportacao.path()).filePath(outros.first())), QByteArray("antigo"));
        EXPECT_EQ(diarios().size(), 1);
        // The journal kept is told once, with the file in doubt and the older one under its work name.
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        const QString texto = dialogos.Caixas().constFirst().texto;
        EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(caminho))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(outros.first())) << texto.toStdString();
        dialogos.Limpa();
        ArquivoExportacao::Arruma();
        EXPECT_TRUE(dialogos.Caixas().isEmpty());
        QFile::remove(diario);
    }
}

// The same journal whose lock row stands (its COMMIT landed before the kill):
// the older file the user agreed to replace goes, the file in doubt and the
// journal stay, and the box tells each file with what was done to it.
TEST_P(ConclusaoBloqueio, AKeptJournalsBoxTellsWhatWasDoneToEachFile)
{
    abreSessao();
    QTemporaryDir exportacao;
    const QString caminho = QDir(exportacao.path()).filePath(u"Mov.txt"_s);
    const QString pastaDiarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    grava(caminho, "antigo");
    ASSERT_NO_FATAL_FAILURE(mataFilhoEm(caminho, u"depois-troca"_s));
    ASSERT_EQ(diarios().size(), 1);
    const QString diario = QDir(pastaDiarios).filePath(diarios().constFirst());
    ASSERT_NO_FATAL_FAILURE(semResumo(diario));
    // After the exchange of names the older file is at the work name.
    const QStringList outros = QDir(exportacao.path()).entryList({u"*.parcial"_s}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(outros.size(), 1);
    const QString anterior = QDir(exportacao.path()).filePath(outros.first());
    ASSERT_EQ(le(anterior), QByteArray("antigo"));
    const QString dia = FormataDataBanco(QVariant(QDate(2024, 1, 31)));
    executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, "_s + dia
             + u", 'N')"_s});

    ArquivoExportacao::Arruma();
    EXPECT_EQ(le(caminho), QByteArray("novo"));
    EXPECT_EQ(le(anterior), QByteArray("<ausente>"));
    EXPECT_EQ(diarios().size(), 1);
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    const QString texto = dialogos.Caixas().constFirst().texto;
    const auto linha = [&](const QString& inicio) {
        for (const QString& l : texto.split(u'\n'))
            if (l.startsWith(inicio))
                return l;
        return QString();
    };
    // The file kept as it is, under the words that say so; the older one told as removed, and why.
    const qsizetype mantidos = texto.indexOf(u"manteve como estão"_s);
    const qsizetype feitos = texto.indexOf(u"O que o sistema fez com arquivos dessas exportações:"_s);
    ASSERT_GE(mantidos, 0) << texto.toStdString();
    ASSERT_GT(feitos, mantidos) << texto.toStdString();
    EXPECT_EQ(linha(caminho), caminho) << texto.toStdString();
    EXPECT_LT(texto.indexOf(caminho + u'\n'), feitos);
    EXPECT_EQ(linha(anterior),
              anterior + u" (arquivo anterior, removido: a exportação que o substituiu foi confirmada)"_s)
        << texto.toStdString();
    EXPECT_GT(texto.indexOf(anterior), feitos);
    dialogos.Limpa();
    ArquivoExportacao::Arruma();
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(le(caminho), QByteArray("novo"));
    QFile::remove(diario);
}

// A journal is data. From a real run's journal (killed after its COMMIT), a
// line of SQL in the lock's table or values, an entry outside the export
// folder or of a shape no run makes, a line that does not read, or another
// database: the tidying runs no SQL of it, touches no file, and keeps the
// journal, told once with the files it names. The real journal itself is
// then settled.
TEST_P(ConclusaoBloqueio, AForgedOrForeignJournalIsKeptAndNeverActedOn)
{
    abreSessao();
    executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    QTemporaryDir raiz, fora;
    const QString pasta = QDir(raiz.path()).filePath(u"exp"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(u"Mov.txt"_s);
    grava(caminho, "antigo");
    // The user's files a forged entry names, each with its own identity in the journal.
    const QString acima = QDir(raiz.path()).filePath(u"planilha.ods"_s);
    const QString outraPasta = QDir(fora.path()).filePath(u"Mov.txt.abcdefg.parcial"_s);
    const QString outraForma = QDir(pasta).filePath(u"planilha.ods"_s);
    for (const QString& f : {acima, outraPasta, outraForma})
        grava(f, "do usuario");

    QProcess filho;
    const qint64 sessoes = outrasSessoes();
    iniciaFilho(filho, caminho, u"depois-commit"_s);
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
    esperaSessoesDoFilho(sessoes);
    const QString pastaDiarios = QDir(pastas.programa()).filePath(u"exportacoes-em-curso"_s);
    ASSERT_EQ(diarios().size(), 1);
    const QString real = QDir(pastaDiarios).filePath(diarios().constFirst());
    const QByteArray texto = le(real);
    ASSERT_TRUE(QFile::rename(real, QDir(raiz.path()).filePath(u"guardado"_s)));

    const auto cod = [](const QString& t) { return QFile::encodeName(t).toPercentEncoding(); };
    const auto entrada = [&](const QByteArray& nome, const QString& arquivo) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
        // The file's whole identity, as a run enters it: only the name is forged.
        const auto ns = [](const timespec& t) { return qlonglong(t.tv_sec) * 1000000000LL + t.tv_nsec; };
        return "N T " + nome + "\nI T " + QByteArray::number(qulonglong(st.st_dev)) + ' '
            + QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' '
            + QByteArray::number(ns(st.st_mtim)) + ' ' + QByteArray::number(ns(st.st_ctim));
    };
    QList<QByteArray> linhas = texto.trimmed().split('\n');
    const auto comLinha = [&](const QByteArray& inicio, const QByteArray& nova) {
        QList<QByteArray> l = linhas;
        for (QByteArray& x : l)
            if (x.startsWith(inicio))
                x = nova;
        return l.join('\n') + '\n';
    };
    // The table's name forged in its description and in its row alike.
    const auto comTabela = [&](const QByteArray& tabela) {
        QByteArray l = '\n' + linhas.join('\n') + '\n';
        l.replace("\nC CTB_CONTROLE_EXPORTACAO ", "\nC " + tabela + ' ');
        l.replace("\nL CTB_CONTROLE_EXPORTACAO ", "\nL " + tabela + ' ');
        return l.mid(1);
    };
    const auto depoisDoFinal = [&](const QByteArray& extra) {
        QList<QByteArray> l = linhas;
        l.insert(2, extra);
        return l.join('\n') + '\n';
    };
    QByteArray banco;
    for (const QByteArray& x : linhas)
        if (x.startsWith("B "))
            banco = QByteArray::fromPercentEncoding(x.mid(2));
    ASSERT_FALSE(banco.isEmpty());
    const struct {
        const char* nome;
        QByteArray texto;
    } casos[] = {
        {"SQL as the table",
         comLinha("L ", "L CTB_CONTROLE_EXPORTACAO%20WHERE%201%3D1%3B%20DELETE%20FROM%20PRC_EMP%3B-- 1 1 2024-01-31")},
        {"a table not of the lock", comLinha("L ", "L PRC_EMP 1 1 2024-01-31")},
        {"SQL as a value", comLinha("L ", "L CTB_CONTROLE_EXPORTACAO 1 1%20OR%201%3D1 2024-01-31")},
        {"SQL after a date", comLinha("L ", "L CTB_CONTROLE_EXPORTACAO 1 1 2024-01-31');DELETE%20FROM%20PRC_EMP;--")},
        {"a condition as before",
         comLinha("L ", "L CTB_CONTROLE_EXPORTACAO CD_EMP%20%3D%201)%3B%20DELETE%20FROM%20PRC_EMP%3B--")},
        {"a value too many", comLinha("L ", "L CTB_CONTROLE_EXPORTACAO 1 1 2024-01-31 1")},
        {"SQL as a column",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO=N CD_EMP:n CD_FILIAL%3D1%20OR:n DT_EXPORT:d")},
        {"SQL as the locked value",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO=N'%20OR%20'1 CD_EMP:n CD_FILIAL:n DT_EXPORT:d")},
        {"a kind no column has",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO=N CD_EMP:n CD_FILIAL:n DT_EXPORT:x")},
        {"a column fewer than the row's values",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO=N CD_EMP:n CD_FILIAL:n")},
        {"a row of no table described", comLinha("C ", "C CTB_CONTROLE LIBERADO=N CD_EMP:n CD_FILIAL:n DT_EXPORT:d")},
        // Names a count would run as it stands and read as the run's rows: only the plain-name check stops them.
        {"a key column that comments out the rest",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO=N CD_EMP:n CD_FILIAL:n DT_EXPORT=DT_EXPORT--:d")},
        {"a locked column that comments out the rest",
         comLinha("C ", "C CTB_CONTROLE_EXPORTACAO LIBERADO<>'X'--=N CD_EMP:n CD_FILIAL:n DT_EXPORT:d")},
        {"a table with a comment in it", comTabela("CTB_CONTROLE_EXPORTACAO/**/")},
        {"../ of the folder", depoisDoFinal(entrada("..%2Fplanilha.ods", acima))},
        {"an absolute path through ..", depoisDoFinal(entrada(cod(pasta + u"/../planilha.ods"_s), acima))},
        {"an absolute path elsewhere", depoisDoFinal(entrada(cod(outraPasta), outraPasta))},
        {"a shape no run makes", depoisDoFinal(entrada(cod(outraForma), outraForma))},
        {"the final name as a work file", depoisDoFinal(entrada(cod(caminho), caminho))},
        {"a line that does not read", depoisDoFinal("Z DELETE FROM PRC_EMP")},
        {"an identity that does not read", depoisDoFinal("I T x y")},
        {"another database", comLinha("B ", "B " + cod(QString::fromUtf8(banco + '0')))},
        {"another database's name",
         comLinha("B ",
                  "B "
                      + cod(QString::fromUtf8(banco).replace(u"servidor="_s, u"servidor=outro"_s)
                            + (banco.contains("servidor=") ? u""_s : u"x"_s)))},
    };
    const qint64 empresas = conta(u"PRC_EMP"_s);
    const QStringList arquivos = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    qsizetype contados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NE(c.texto, texto); // each case forges something
        const QString forjado = QDir(pastaDiarios).filePath(u"1.forjado.diario"_s);
        grava(forjado, c.texto);
        ArquivoExportacao::Arruma();
        EXPECT_EQ(diarios(), QStringList{u"1.forjado.diario"_s});
        EXPECT_EQ(le(forjado), c.texto);
        EXPECT_EQ(conta(u"PRC_EMP"_s), empresas);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N'"_s), 1);
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), arquivos);
        EXPECT_EQ(le(caminho), QByteArray("novo"));
        for (const QString& f : {acima, outraPasta, outraForma})
            EXPECT_EQ(le(f), QByteArray("do usuario")) << f.toStdString();
        // Kept, and told once with the final name it holds.
        // (EXPECT, and counted from what came: a case not told still lets the others show.)
        EXPECT_EQ(dialogos.Caixas().size(), contados + 1);
        contados = dialogos.Caixas().size();
        if (contados > 0) {
            EXPECT_TRUE(dialogos.Caixas().last().texto.contains(caminho + u'\n'))
                << dialogos.Caixas().last().texto.toStdString();
        }
        ArquivoExportacao::Arruma();
        EXPECT_EQ(dialogos.Caixas().size(), contados);
        QFile::remove(forjado);
    }
    // The run's own journal, as it was written, is settled: the new file stands.
    ASSERT_TRUE(QFile::rename(QDir(raiz.path()).filePath(u"guardado"_s), real));
    ArquivoExportacao::Arruma();
    EXPECT_EQ(diarios(), QStringList());
    EXPECT_EQ(le(caminho), QByteArray("novo"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), (QStringList{u"Mov.txt"_s, u"planilha.ods"_s}));
    EXPECT_EQ(dialogos.Caixas().size(), contados);
}

} // namespace kadrel::teste
