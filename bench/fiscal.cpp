// The fiscal exchange file of the demo company (branch 1, March 2025) at the
// scales given, against the engine's own client reading the same rows once and
// writing a file of the same size, in the same run:
//   QT_QPA_PLATFORM=offscreen bench_fiscal [N ...]          (default 30 75 300)
// SQLite always (the sqlite3 C API); PostgreSQL too when KADREL_PG_DSN names the
// ODBC data source of an empty database and KADREL_PG_HOST, _PORT, _DATABASE and
// _USER (PGPASSWORD) reach it with psql. Each scale runs in a process of its own,
// so the peak memory printed is that of one export; beside it, how much of it
// is the database file's pages that SQLite reads through its memory map.
// Beyond the program: on PostgreSQL it fills the demo in one transaction and
// then runs ANALYZE, as the demo's own fill ends with (which inside that
// transaction does not count the rows it has not committed yet).
#include "app/demo_dados.h"
#include "banco_pg.h"
#include "sessao.h"
#include "memoria.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/sqlite_funcoes.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

const char* const inicio = "'2025-03-01'";
const char* const fim = "'2025-03-31'";

// The rows the export reads, each once: Z reductions with their till and tax
// rows, coupons with their client, items with product, unit, branch data and
// client's state, the invoices of both views.
QStringList selecoes()
{
    const QString periodo = u" BETWEEN "_s + QLatin1String(inicio) + u" AND "_s + QLatin1String(fim);
    return {
        u"SELECT R.*, X.NR_SERIE_IMP FROM PDV_MAPA_RESUMO R INNER JOIN PDV_CX X ON X.CD_EMP = R.CD_EMP"
        " AND X.CD_FILIAL = R.CD_FILIAL AND X.CD_CX = R.CD_CX WHERE R.CD_FILIAL = 1 AND R.DT_ECF"_s + periodo,
        u"SELECT C.* FROM PDV_MAPA_RESUMO_CPL C INNER JOIN PDV_MAPA_RESUMO R ON R.CD_EMP = C.CD_EMP"
        " AND R.CD_FILIAL = C.CD_FILIAL AND R.CD_CTR = C.CD_CTR WHERE R.CD_FILIAL = 1 AND R.DT_ECF"_s + periodo,
        u"SELECT VD.*, CL.CGC_CPF FROM PDV_VD VD INNER JOIN RC_CLI CL ON CL.CD_EMP = VD.CD_EMP AND CL.CD_CLI = VD.CD_CLI"
        " WHERE VD.CD_FILIAL = 1 AND VD.DT_VD"_s + periodo,
        u"SELECT IT.*, P.PIS_COFINS, U.DS_UN, C.TP_PROD, G.UF FROM PDV_VD_IT IT INNER JOIN PDV_VD VD"
        " ON VD.CD_EMP = IT.CD_EMP AND VD.CD_FILIAL = IT.CD_FILIAL AND VD.CD_VD = IT.CD_VD"
        " INNER JOIN EST_PROD P ON P.CD_EMP = IT.CD_EMP AND P.CD_PROD = IT.CD_PROD"
        " INNER JOIN EST_PROD_UN_MED U ON U.CD_EMP = P.CD_EMP AND U.CD_CTR_UN = P.CD_UN_VD"
        " INNER JOIN EST_PROD_CPL C ON C.CD_EMP = IT.CD_EMP AND C.CD_FILIAL = IT.CD_FILIAL AND C.CD_PROD = IT.CD_PROD"
        " INNER JOIN RC_CLI CL ON CL.CD_EMP = VD.CD_EMP AND CL.CD_CLI = VD.CD_CLI LEFT JOIN GLB_CID G ON G.CD_CID = CL.CD_CID"
        " WHERE VD.CD_FILIAL = 1 AND VD.DT_VD"_s + periodo,
        u"SELECT * FROM V_EST_NF_ENT WHERE CD_FILIAL = 1 AND DT_ENT"_s + periodo,
        u"SELECT * FROM V_EST_NF_SAI WHERE CD_FILIAL = 1 AND DT_EMI_NF"_s + periodo,
    };
}

void completa(const QString& arquivo, qint64 tamanho)
{
    QFile f(arquivo);
    f.open(QIODevice::Append);
    const QByteArray linha(200, ' ');
    while (f.size() + linha.size() <= tamanho)
        f.write(linha);
    f.write(QByteArray(std::max<qint64>(0, tamanho - f.size()), ' '));
}

// The sqlite3 C API: each row's columns as text, "|"-joined, into a file.
double clienteSqlite(const QString& banco, const QString& saida, qint64 tamanho)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite::RegistraFuncoes(db);
    std::FILE* f = std::fopen(QFile::encodeName(saida).constData(), "wb");
    long linhas = 0;
    for (const QString& sql : selecoes()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            continue;
        }
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                std::fputc('|', f);
                if (const unsigned char* v = sqlite3_column_text(st, i))
                    std::fwrite(v, 1, size_t(sqlite3_column_bytes(st, i)), f);
            }
            std::fputs("|\r\n", f);
            ++linhas;
        }
        sqlite3_finalize(st);
    }
    std::fclose(f);
    sqlite3_close(db);
    completa(saida, tamanho);
    const double s = t.nsecsElapsed() / 1e9;
    std::fprintf(stderr, "  sqlite3 client: %ld rows\n", linhas);
    return s;
}

// psql copying the same rows out into a file.
double clientePsql(const QString& saida, qint64 tamanho)
{
    QElapsedTimer t;
    t.start();
    QStringList args = {u"-h"_s, qEnvironmentVariable("KADREL_PG_HOST"), u"-p"_s, qEnvironmentVariable("KADREL_PG_PORT"),
                        u"-U"_s, qEnvironmentVariable("KADREL_PG_USER"), u"-d"_s,
                        qEnvironmentVariable("KADREL_PG_DATABASE"), u"-q"_s, u"-o"_s, saida};
    for (const QString& sql : selecoes())
        args << u"-c"_s << u"COPY ("_s + sql + u") TO STDOUT WITH (DELIMITER '|')"_s;
    QProcess psql;
    // The server asks the user's password over TCP.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    if (!ambiente.contains(u"PGPASSWORD"_s))
        ambiente.insert(u"PGPASSWORD"_s, qEnvironmentVariable("KADREL_PG_PASSWORD"));
    psql.setProcessEnvironment(ambiente);
    psql.start(qEnvironmentVariable("KADREL_PSQL", u"psql"_s), args);
    psql.waitForFinished(-1);
    if (psql.exitCode() != 0)
        std::fprintf(stderr, "psql: %s\n", psql.readAllStandardError().constData());
    completa(saida, tamanho);
    return t.nsecsElapsed() / 1e9;
}

// One export in this process: prints seconds, bytes and the peak memory.
int exporta(const QString& tipo, const QString& conexao, const QString& pasta)
{
    auto& e = bench::AbreSessao(tipo, conexao, pasta);
    if (!qEnvironmentVariableIsEmpty("KADREL_BENCH_PERFIL") && e.ConexaoBanco->motor() == dialeto::Motor::SQLite) {
        // Each statement's time past the milliseconds the variable gives (any
        // number below 0.001 lists every statement), for finding the slow ones.
        static const double limite = qEnvironmentVariable("KADREL_BENCH_PERFIL").toDouble();
        const QVariant h = e.ConexaoBanco->banco().driver()->handle();
        sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, [](unsigned, void*, void* st, void* ns) {
            const double ms = double(*static_cast<sqlite3_int64*>(ns)) / 1e6;
            if (ms >= limite)
                std::fprintf(stderr, "%8.3f ms %.4000s\n", ms, sqlite3_sql(static_cast<sqlite3_stmt*>(st)));
            return 0;
        }, nullptr);
    }
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;

    GLB_GERA_ARQ form;
    form.LST_FILIAL->AddItem(u"CENTRO"_s);
    form.LST_FILIAL->SetItemData(0, 1);
    form.LST_FILIAL->SetSelected(0, true);
    form.FilialEscolhida = 1;
    form.MSK_DT_INI->SetText(u"01/03/2025"_s);
    form.MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form.CBO_CFOP->addItems({u"5.403"_s, u"5.405"_s});
    form.CBO_CFOP->setCurrentIndex(1);
    form.TXT_CAM->setText(pasta);

    const long mapeadoAntes = bench::MemoriaKb("RssFile:");
    QElapsedTimer t;
    t.start();
    form.GeraArquivo();
    const double s = t.nsecsElapsed() / 1e9;
    // The peak of this process's own memory: getrusage's maximum would keep
    // the benchmark parent's size at the fork.
    const long pico = bench::MemoriaKb("VmHWM:");
    // Of the peak, the database file's pages the engine maps (SQLite) and still holds.
    const long mapeado = bench::MemoriaKb("RssFile:");
    e.ConexaoBanco->Close();
    if (!form.ArquivoGerado)
        return 1;
    std::printf("%.3f %lld %ld %ld %s\n", s, QFileInfo(form.CaminhoArquivo).size(), pico, mapeado - mapeadoAntes,
                qPrintable(form.CaminhoArquivo));
    std::fflush(stdout);
    return 0;
}

struct Medida {
    double segundos = 0;
    qint64 bytes = 0;
    long kb = 0;
    long mapeadoKb = 0;
    QString arquivo;
};

Medida exportaEmProcesso(const QString& tipo, const QString& conexao, const QString& pasta)
{
    QDir().mkpath(pasta);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {u"--exporta"_s, tipo, conexao, pasta});
    p.waitForFinished(-1);
    const QStringList r = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    Medida m;
    if (p.exitCode() != 0 || r.size() < 5) {
        std::fprintf(stderr, "export failed (%s)\n", qPrintable(tipo));
        return m;
    }
    m.segundos = r[0].toDouble();
    m.bytes = r[1].toLongLong();
    m.kb = r[2].toLong();
    m.mapeadoKb = r[3].toLong();
    m.arquivo = r[4];
    return m;
}

void relata(const char* motor, int n, const Medida& m, const char* cliente, double base)
{
    std::printf("%-10s N=%-4d export %8.2f s  %-28s %6.2f s  ratio %5.2fx  file %9lld bytes  peak %6.1f MB"
                " (database pages mapped %5.1f MB)\n",
                motor, n, m.segundos, cliente, base, base > 0 ? m.segundos / base : 0, m.bytes, m.kb / 1024.0,
                m.mapeadoKb / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstalaTelasQt();
    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(u"windows"_s).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(u"programa"_s).toUtf8());
    if (argc == 5 && QByteArray(argv[1]) == "--exporta")
        return exporta(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    QList<int> escalas;
    for (int i = 1; i < argc; ++i)
        escalas << atoi(argv[i]);
    if (escalas.isEmpty())
        escalas = {30, 75, 300};
    const bool comPg = !qEnvironmentVariable("KADREL_PG_DSN").isEmpty();
    for (int n : escalas) {
        const QString banco = pasta.filePath(u"demo-%1.db"_s.arg(n));
        demo::CriaBanco(banco, n);
        const Medida m = exportaEmProcesso(u"SQLITE"_s, u"Provider=SQLite;Data Source="_s + banco,
                                           pasta.filePath(u"sqlite-%1"_s.arg(n)));
        const double base = clienteSqlite(banco, pasta.filePath(u"cliente-%1.txt"_s.arg(n)), m.bytes);
        relata("SQLite", n, m, "sqlite3 C API + file", base);
        if (qEnvironmentVariableIsEmpty("KADREL_BENCH_MANTEM"))
            QFile::remove(banco);
        else
            QFile::copy(banco, qEnvironmentVariable("KADREL_BENCH_MANTEM") + u"-%1.db"_s.arg(n));
        if (!comPg)
            continue;
        {
            ado::Conexao c;
            c.Open(ConexaoPgTeste());
            RecriaBancoPg(c);
            c.BeginTrans();
            demo::Preenche(c, n);
            c.CommitTrans();
            c.Execute(u"ANALYZE"_s);
        }
        const Medida pg = exportaEmProcesso(u"POSTGRESQL"_s, ConexaoPgTeste(), pasta.filePath(u"pg-%1"_s.arg(n)));
        const double basePg = clientePsql(pasta.filePath(u"psql-%1.txt"_s.arg(n)), pg.bytes);
        relata("PostgreSQL", n, pg, "psql COPY + file", basePg);
        // Same bytes on both engines.
        QFile a(m.arquivo), b(pg.arquivo);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        const QList<QByteArray> la = a.readAll().split('\n'), lb = b.readAll().split('\n');
        std::printf("%-10s N=%-4d files of both engines %s\n", "", n, la == lb ? "equal" : "DIFFER");
        for (qsizetype i = 0, mostradas = 0; i < std::max(la.size(), lb.size()) && mostradas < 6; ++i)
            if (la.value(i) != lb.value(i)) {
                std::printf("  line %lld\n    SQLite     %s\n    PostgreSQL %s\n", static_cast<long long>(i + 1),
                            la.value(i).trimmed().left(160).constData(), lb.value(i).trimmed().left(160).constData());
                ++mostradas;
            }
    }
    return 0;
}
