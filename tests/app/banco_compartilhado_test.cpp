// The demo database is an ordinary SQLite file: once the program has closed
// it, the sqlite3 shell checks it, selects every view, finds the fiscal run's
// rows of the month as the program does and writes a coupon with a date that
// the program reads back. A file of an earlier version (its date columns
// under the program's own collation) is converted when the program opens it.
#include "demo_aberto.h"

#include "core/datas_sql.h"
#include "shell/erro_sistema.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "fiscal_export/reducoes.h"
#include "platform/ado.h"
#include "platform/erro.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPlainTextEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

const QString FixtureAnterior = QStringLiteral(KADREL_TESTS_DIR "/app/demo_versao_anterior.db");

struct Shell {
    int codigo = -1;
    QStringList linhas;
    QString erros;
};

// The sqlite3 command-line shell on the file, stopping at the first error.
Shell sqlite3(const QString& arquivo, const QString& sql)
{
    QProcess p;
    p.start(u"sqlite3"_s, {u"-bail"_s, arquivo});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    Shell r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray md5(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

class BancoCompartilhado : public teste::DemoAberto {
protected:
    ado::Conexao& conexao() { return *EstadoDoCore().ConexaoBanco; }

    void reabre() { conexao().Open(EstadoDoCore().StringConexao); }

    // The counts of the fiscal run's selections of March 2025, branch 1, with
    // the date conditions the run writes: the month's period, and the day of
    // each Z reduction of its first and last day.
    QStringList consultasDoMes()
    {
        const QString periodo = u" BETWEEN "_s + FormataDataBanco(QVariant(u"01/03/2025"_s)) + u" AND "_s
            + FormataDataBanco(QVariant(u"31/03/2025"_s));
        QStringList sql = {
            u"SELECT COUNT(*) FROM PDV_MAPA_RESUMO WHERE CD_FILIAL = 1 AND DT_ECF"_s + periodo,
            u"SELECT COUNT(*) FROM PDV_VD WHERE CD_FILIAL = 1 AND DT_VD"_s + periodo,
            u"SELECT COUNT(*) FROM V_PDV_VD_IT WHERE CD_FILIAL = 1 AND DT_VD"_s + periodo,
            u"SELECT COUNT(*) FROM V_PDV_VD_IT_CANCEL WHERE CD_FILIAL = 1 AND DT_VD"_s + periodo,
            u"SELECT COUNT(*) FROM V_EST_NF_ENT WHERE CD_FILIAL = 1 AND DT_ENT"_s + periodo,
            u"SELECT COUNT(*) FROM V_EST_NF_SAI WHERE CD_FILIAL = 1 AND DT_EMI_NF"_s + periodo,
        };
        for (const QString& dia : {u"01/03/2025"_s, u"31/03/2025"_s}) {
            ado::Recordset caixas = conexao().Execute(u"SELECT DISTINCT CD_CX FROM PDV_MAPA_RESUMO WHERE CD_FILIAL = 1"
                                                      " ORDER BY CD_CX"_s);
            for (; !caixas.Eof(); caixas.MoveNext())
                sql << u"SELECT COUNT(*) FROM PDV_VD WHERE "_s
                        + fiscal::CondicaoReducao(QString(), u"DT_VD"_s, 1, dia,
                                                  int16_t(caixas.Fields(0).Value().toInt()), true);
        }
        return sql;
    }

    QStringList contagensDoPrograma(const QStringList& consultas)
    {
        QStringList r;
        for (const QString& sql : consultas)
            r << QString::number(conexao().Execute(sql).Fields(0).Value().toLongLong());
        return r;
    }

    QVariant dataDoCupom(int cupom)
    {
        return consulta(u"SELECT DT_VD FROM PDV_VD WHERE CD_EMP = 1 AND CD_FILIAL = 1 AND CD_VD = "_s
                        + QString::number(cupom));
    }

    // The program has the file open and closes it; then everything through the shell.
    void confereComOShell()
    {
        const QStringList consultas = consultasDoMes();
        const QStringList doPrograma = contagensDoPrograma(consultas);
        conexao().Close();

        const Shell verificacao = sqlite3(banco, u"PRAGMA integrity_check;"_s);
        EXPECT_EQ(verificacao.codigo, 0) << verificacao.erros.toStdString();
        EXPECT_EQ(verificacao.linhas, QStringList{u"ok"_s}) << verificacao.erros.toStdString();

        const Shell visoes = sqlite3(banco, u"SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name;"_s);
        ASSERT_GE(visoes.linhas.size(), 9);
        QString todas;
        for (const QString& v : visoes.linhas)
            todas += u"SELECT COUNT(*) FROM "_s + v + u";\n"_s;
        const Shell selecoes = sqlite3(banco, todas);
        EXPECT_EQ(selecoes.codigo, 0) << selecoes.erros.toStdString();
        EXPECT_EQ(selecoes.linhas.size(), visoes.linhas.size());

        const Shell contagens = sqlite3(banco, consultas.join(u";\n"_s) + u';');
        EXPECT_EQ(contagens.codigo, 0) << contagens.erros.toStdString();
        EXPECT_EQ(contagens.linhas, doPrograma) << consultas.join(u'\n').toStdString();
        EXPECT_NE(doPrograma.value(1), u"0"_s);

        // A coupon written at midnight of the last day (as a time-stamped text)
        // is in the month; one moved to a later time of that day is not.
        const Shell movido = sqlite3(banco, u"SELECT MIN(CD_VD) FROM PDV_VD WHERE CD_FILIAL = 1 AND DT_VD = '2025-03-15';"_s);
        const int cupomMovido = movido.linhas.value(0).toInt();
        ASSERT_GT(cupomMovido, 0) << movido.erros.toStdString();
        const Shell escrita = sqlite3(
            banco, u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, VLR_VD, ST_VD)"
                   " SELECT CD_EMP, CD_FILIAL, 990001, CD_CX, CD_CLI, '2025-03-31T00:00:00', 12.5, 0 FROM PDV_VD"
                   " WHERE CD_FILIAL = 1 ORDER BY CD_VD LIMIT 1;\n"
                   "UPDATE PDV_VD SET DT_VD = '2025-03-31 18:45:10' WHERE CD_FILIAL = 1 AND CD_VD = %1;\n"
                   "SELECT changes();\n"
                   "SELECT DT_VD FROM PDV_VD WHERE CD_FILIAL = 1 AND CD_VD IN (990001, %1) ORDER BY CD_VD DESC;"_s
                       .arg(cupomMovido));
        EXPECT_EQ(escrita.codigo, 0) << escrita.erros.toStdString();
        EXPECT_EQ(escrita.linhas, (QStringList{u"1"_s, u"2025-03-31"_s, u"2025-03-31 18:45:10"_s}));

        reabre();
        EXPECT_EQ(dataDoCupom(990001).toDateTime(), QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
        EXPECT_EQ(dataDoCupom(cupomMovido).toDateTime(), QDateTime(QDate(2025, 3, 31), QTime(18, 45, 10)));
        const QStringList depois = contagensDoPrograma(consultas);
        // One coupon came in at midnight of the last day, one left at a later time: the month keeps its count.
        EXPECT_EQ(depois.value(1), doPrograma.value(1));
        const Shell ultimoDia = sqlite3(banco, u"SELECT COUNT(*) FROM PDV_VD WHERE CD_FILIAL = 1 AND DT_VD = '2025-03-31';"_s);
        EXPECT_EQ(ultimoDia.linhas,
                  QStringList{QString::number(consulta(u"SELECT COUNT(*) FROM PDV_VD WHERE CD_FILIAL = 1 AND DT_VD = "_s
                                                       + FormataDataBanco(QVariant(u"31/03/2025"_s)))
                                                  .toLongLong())});
    }
};

} // namespace

TEST_F(BancoCompartilhado, DemoDatabaseWorksInTheSqliteShell)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    confereComOShell();
}

TEST_F(BancoCompartilhado, DatabaseOfAnEarlierVersionIsConvertedWhenOpened)
{
    QFile::remove(banco);
    ASSERT_TRUE(QFile::copy(FixtureAnterior, banco));
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = md5(banco);
    // Today's shell cannot even check it.
    const Shell antes = sqlite3(banco, u"PRAGMA quick_check;"_s);
    EXPECT_NE(antes.codigo, 0);
    EXPECT_TRUE(antes.erros.contains(u"DATA_HORA"_s)) << antes.erros.toStdString();

    ASSERT_TRUE(janela->Carrega(QString()));
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    const QString copia = banco + u".antes-da-conversao"_s;
    EXPECT_EQ(md5(copia), original);
    // Earlier versions stored midnight with its time and the ISO "T" form: each
    // is now the one text, so the shell and the program find the same rows.
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM PDV_VD WHERE DT_VD LIKE '%T%' OR DT_VD LIKE '% 00:00:00'"_s).toInt(), 0);
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM PDV_VD WHERE CD_FILIAL = 1 AND DT_VD = '2025-03-31 14:30:00'"_s).toInt(), 1);
    confereComOShell();

    // Opened again, there is nothing left to convert.
    conexao().Close();
    const QByteArray convertido = md5(banco);
    reabre();
    conexao().Close();
    EXPECT_EQ(md5(banco), convertido);
    EXPECT_FALSE(QFileInfo::exists(banco + u".antes-da-conversao-2"_s));
}

// A file whose movement table is keyed by CD_LANC (one code per line) gets
// the row key of its own when opened: every line keeps its values, its code
// and its order, the table its indexes and triggers, and the lines of one
// entry may share a code from then on.
TEST_F(BancoCompartilhado, MovementKeyedByItsCodeIsConvertedWhenOpened)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    const QString definicao =
        consulta(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'CTB_EXP_MOV'"_s).toString();
    QString antiga = definicao;
    antiga.replace(QRegularExpression(
                       u"ID_MOV\\s+INTEGER\\s+PRIMARY KEY AUTOINCREMENT,\\s*CD_LANC(\\s+)INTEGER(\\s+)NOT NULL"_s),
                   u"CD_LANC\\1INTEGER\\2NOT NULL PRIMARY KEY"_s);
    ASSERT_NE(antiga, definicao);
    QStringList dependentes;
    ado::Recordset rs = conexao().Execute(u"SELECT sql FROM sqlite_master WHERE tbl_name = 'CTB_EXP_MOV'"
                                          " AND type IN ('index', 'trigger') AND name <> 'CTB_EXP_MOV_LANC'"
                                          " AND sql IS NOT NULL"_s);
    for (; !rs.Eof(); rs.MoveNext())
        dependentes << rs.Fields(0).Value().toString();
    ASSERT_GE(dependentes.size(), 4);
    conexao().Execute(u"DROP TABLE CTB_EXP_MOV"_s);
    conexao().Execute(antiga);
    for (const QString& d : std::as_const(dependentes))
        conexao().Execute(d);
    conexao().Execute(u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, TP_TRANSA,"
                      " VLR_LANC, HIST, RATEIO_CENTRO_CUSTO) VALUES (9, 1, 1, 1, '2025-03-03', 'C', 10.5, 'VENDA', 0),"
                      " (5, 1, 1, 1, '2025-03-02', 'D', 7.25, 'DESPESA', 1), (6, 1, 1, 1, '2025-03-02', 'C', 7.25,"
                      " 'DESPESA', 0)"_s);
    conexao().Execute(
        u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB, VLR_CENTRO_CUSTO) VALUES (5, 1, 7.25)"_s);
    conexao().Close();
    const QByteArray original = md5(banco);

    reabre();
    EXPECT_EQ(md5(banco + u".antes-da-conversao"_s), original);
    EXPECT_EQ(consulta(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'CTB_EXP_MOV'"_s)
                  .toString()
                  .simplified(),
              definicao.simplified());
    rs = conexao().Execute(
        u"SELECT ID_MOV, CD_LANC, DT_MOV, TP_TRANSA, VLR_LANC, HIST FROM CTB_EXP_MOV ORDER BY ID_MOV"_s);
    QStringList linhas;
    for (; !rs.Eof(); rs.MoveNext())
        linhas << QStringList{rs.Fields(0).Value().toString(),
                              rs.Fields(1).Value().toString(),
                              rs.Fields(2).Value().toDate().toString(u"dd/MM"_s),
                              rs.Fields(3).Value().toString(),
                              QString::number(rs.Fields(4).Value().toDouble(), 'f', 2),
                              rs.Fields(5).Value().toString()}
                      .join(u'|');
    EXPECT_EQ(linhas,
              (QStringList{u"5|5|02/03|D|7.25|DESPESA"_s, u"6|6|02/03|C|7.25|DESPESA"_s,
                           u"9|9|03/03|C|10.50|VENDA"_s}));
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'CTB_EXP_MOV'"
                       " AND type IN ('index', 'trigger')"_s)
                  .toInt(),
              dependentes.size() + 1);
    // One entry, two lines of one code; the row keys go on after the last.
    conexao().Execute(u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, DT_MOV, TP_TRANSA, VLR_LANC) VALUES"
                      " (10, 1, 1, '2025-03-04T00:00:00', 'D', 1), (10, 1, 1, '2025-03-04', 'C', 1)"_s);
    EXPECT_EQ(consulta(
                  u"SELECT COUNT(*) FROM CTB_EXP_MOV WHERE CD_LANC = 10 AND ID_MOV > 9 AND DT_MOV = '2025-03-04'"_s)
                  .toInt(),
              2);
    EXPECT_EQ(consulta(
                  u"SELECT COUNT(*) FROM CTB_EXP_MOV E INNER JOIN CTB_EXP_MOV_CENTRO_CUSTO C ON C.CD_LANC = E.CD_LANC"
                  " WHERE E.TP_TRANSA = 'D'"_s)
                  .toInt(),
              1);
    conexao().Close();
    const Shell verificacao = sqlite3(banco, u"PRAGMA integrity_check;"_s);
    EXPECT_EQ(verificacao.linhas, QStringList{u"ok"_s}) << verificacao.erros.toStdString();
    // Opened again, there is nothing left to convert.
    const QByteArray convertido = md5(banco);
    reabre();
    conexao().Close();
    EXPECT_EQ(md5(banco), convertido);
    EXPECT_FALSE(QFileInfo::exists(banco + u".antes-da-conversao-2"_s));
}

// A conversion that fails (here a trigger of another program refuses the
// update of the dates) leaves the file byte for byte as it was, keeps no copy
// and says so, naming the file.
TEST_F(BancoCompartilhado, FailedConversionLeavesTheFileAsItWas)
{
    QFile::remove(banco);
    ASSERT_TRUE(QFile::copy(FixtureAnterior, banco));
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    const Shell gatilho = sqlite3(banco, u"CREATE TRIGGER OUTRO_PROGRAMA BEFORE UPDATE OF DT_VD ON PDV_VD"
                                         " BEGIN SELECT RAISE(ABORT, 'alteração recusada'); END;"_s);
    ASSERT_EQ(gatilho.codigo, 0) << gatilho.erros.toStdString();
    const QByteArray antes = md5(banco);

    ado::Conexao c;
    try {
        c.Open(u"Provider=SQLite;Data Source="_s + banco);
        FAIL() << "the conversion must fail";
    } catch (const Erro& e) {
        // A connection that cannot be opened, as the error dialog explains it.
        EXPECT_EQ(e.numero(), ado::erros::FalhaGeral);
        EXPECT_TRUE(e.descricao().contains(u"\""_s + QDir::toNativeSeparators(QFileInfo(banco).absoluteFilePath())
                                           + u"\" foi criado por uma versão anterior do sistema e não pôde ser "
                                             "convertido (alteração recusada). O arquivo ficou como estava."_s))
            << e.descricao().toStdString();
    }
    EXPECT_EQ(c.State(), ado::adStateClosed);
    EXPECT_EQ(md5(banco), antes);

    // At the program's start the error dialog carries it; Cancelar ends the program.
    QString mostrado;
    dialogos.AoMostrarModal([&](const QString& nome) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<GLB_ERR_SIST*>(w); d && nome == u"GLB_ERR_SIST"_s)
                mostrado = d->txtErro->toPlainText();
    });
    dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"CANCELAR"_s);
    try {
        janela->Carrega(QString());
    } catch (const ProgramaEncerrado&) {
    }
    dialogos.AoMostrarModal({});
    EXPECT_TRUE(mostrado.contains(u"não pôde ser convertido (alteração recusada). O arquivo ficou como estava."_s))
        << mostrado.toStdString();
    EXPECT_EQ(md5(banco), antes);
    EXPECT_FALSE(QFileInfo::exists(banco + u".antes-da-conversao"_s));
    EXPECT_TRUE(QFileInfo::exists(banco));
}
