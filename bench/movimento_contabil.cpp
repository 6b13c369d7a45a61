// A month of accounting movement (200,000 lines of CTB_EXP_MOV over three
// branches; the payments and receipts name their titles, the payables among
// them with instalments and cost-centre shares) on SQLite, and on PostgreSQL too when KADREL_PG_DSN names its ODBC
// data source (as scripts/pg-server sets it), in one run:
//  - the engine's own client (the sqlite3 C API, every column touched; psql
//    with its output thrown away) reading the search's rows;
//  - the form's search with the grid filled and painted ("Pesquisar"), and
//    apart from it its select read into a recordset (the rest is the grid);
//  - the Morvane file written from the search's rows, with the process's
//    memory before and after (the writer keeps no more than a block of lines).
// Usage: bench_movimento_contabil [lines [SQLITE|POSTGRESQL]] (the second: that engine only)
// Beyond the program: it writes the lines itself, not with "Gerar", so it runs
// the statistics step the generation runs after writing them (ANALYZE; on
// PostgreSQL VACUUM ANALYZE, which also settles the new rows' visibility).
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/movimento_contabil.h"
#include "app/demo_dados.h"
#include "core/dados.h"
#include "memoria.h"
#include "core/estado.h"
#include "core/leituras_antecipadas.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/sqlite_funcoes.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "banco_pg.h"
#include "psql.h"
#include "shell/controles.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <functional>
#include <QTemporaryDir>
#include <cstdio>

#include <sqlite3.h>

using namespace kadrel;
using bench::MemoriaKb;

namespace {

void Preenche(ado::Conexao& c, int total)
{
    for (const char* sql : {
             "INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'BENCH')",
             "INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO', 0)",
             "INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, ORDEM_LST_FILIAL, STS_FILIAL,"
             " FILIAL_MTZ_GRP_ECON) VALUES (1, 1, 'UM', 'UM', 1, 0, 1), (1, 2, 'DOIS', 'DOIS', 2, 0, 0),"
             " (1, 3, 'TRES', 'TRES', 3, 0, 0)",
             "INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)",
             "INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES (1, 1, 'M', 1, 0, 0, 1)",
             "INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)",
             "INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1)",
         })
        c.Execute(QString::fromUtf8(sql), nullptr, ado::adExecuteNoRecords);
    static const int tipos[] = {2, 3, 8, 16, 18, 20, 21};
    c.BeginTrans();
    QStringList valores, parcelas, rateios;
    // A title as the movement writes it: the year's last two digits, then the number in six.
    const auto titulo = [](int par) { return QStringLiteral("25%1, 2025").arg(par, 6, 10, QLatin1Char('0')); };
    for (int i = 1; i <= total; ++i) {
        const int par = (i - 1) / 2;
        const int tipo = tipos[par % 7];
        const bool credito = i % 2 == 0;
        valores << QStringLiteral("(%1, 1, %2, %2, %2, '2025-03-%3', %4, 'MOVIMENTO %4', 'OPERACAO CREDITO',"
                                  " 'OPERACAO DEBITO', '%5', '%6', '2.1.%7', %7, '1.1.%8', %8,"
                                  " 'HISTÓRICO DO LANÇAMENTO Nº %9, PAGTO.', %10.%11, 'P_EXP_CTB_MOV', 0, %12)")
                       .arg(i)
                       .arg(par % 3 + 1)
                       .arg(par % 31 + 1, 2, 10, QLatin1Char('0'))
                       .arg(tipo)
                       .arg(credito ? u'C' : u'D')
                       .arg(tipo == 3 || tipo == 8 ? u'X' : u'V')
                       .arg(2000 + par % 97)
                       .arg(1000 + par % 89)
                       .arg(par)
                       .arg(par % 5000)
                       .arg(par % 100, 2, 10, QLatin1Char('0'))
                       .arg(tipo == 16 || tipo == 18 ? titulo(par) : QStringLiteral("NULL, NULL"));
        if (tipo == 16 && credito) {
            const QString chave = QStringLiteral("1, %1, %2, 2025").arg(par % 3 + 1).arg(par);
            parcelas << chave + QStringLiteral(", 1, 100.00") << chave + QStringLiteral(", 2, 100.00");
            if (par % 2)
                rateios << chave + QStringLiteral(", 303, 1, 40.00") << chave + QStringLiteral(", 303, 2, 60.00");
        }
        if (valores.size() == 500 || i == total) {
            c.Execute(QStringLiteral("INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT,"
                                     " CD_FILIAL_CONTAB, DT_MOV, CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO,"
                                     " TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED, CD_CNT_DEBITO, CD_CNT_RED_DEBITO,"
                                     " HIST, VLR_LANC, NM_PROCEDURE, RATEIO_CENTRO_CUSTO, NR_DP, ANO) VALUES ")
                          + valores.join(u','),
                      nullptr, ado::adExecuteNoRecords);
            valores.clear();
        }
    }
    for (int i = 0; i < parcelas.size(); i += 500)
        c.Execute(QStringLiteral("INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, VLR_PARC) VALUES (")
                      + parcelas.mid(i, 500).join(QStringLiteral("), (")) + u')',
                  nullptr, ado::adExecuteNoRecords);
    for (int i = 0; i < rateios.size(); i += 500)
        c.Execute(QStringLiteral("INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC,"
                                 " CD_CENTRO_CTB, VLR_RAT) VALUES (")
                      + rateios.mid(i, 500).join(QStringLiteral("), (")) + u')',
                  nullptr, ado::adExecuteNoRecords);
    c.CommitTrans();
}

// The engine's own client on the statement the search sent.
double Nativo(const QString& arquivo, const QString& sql, long& valores)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The schema's date collation and exact sum, as the program's connection has them.
    sqlite::RegistraFuncoes(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("sqlite3: %s\n", sqlite3_errmsg(db));
        return 0;
    }
    valores = 0;
    const int colunas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < colunas; ++i)
            valores += sqlite3_column_type(st, i) != SQLITE_NULL && sqlite3_column_text(st, i);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

// psql on the statement the search sent.
double Psql(const QString& sql, long& valores)
{
    valores = 0;
    return PsqlLendo(sql);
}

// The session on the connection string, the movement written, the form
// opened on it, and the timings printed.
void Mede(const char* motor, const QString& tipo, const QString& conexao, int total, const QString& pastaC,
          DialogosRoteirizados& dialogos, const std::function<double(const QString&, long&)>& nativo,
          const char* cliente)
{
    auto& e = EstadoDoCore();
    GravaPerfilPrivado(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), tipo, e.ArquivoIni);
    e.TipoBanco = tipo;
    e.DelimitadorData = e.DelimitadorHora = QStringLiteral("'");
    e.FormatoDataSql = QStringLiteral("yyyy-mm-dd");
    e.StringConexao = conexao;
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    e.ConexaoBanco->CursorLocation = ado::adUseClient;
    e.ConexaoBanco->Open(e.StringConexao);
    if (tipo == QStringLiteral("POSTGRESQL"))
        RecriaBancoPg(*e.ConexaoBanco);
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    Preenche(*e.ConexaoBanco, total);
    // The engine's statistics (and the server's row visibility) settled, as on a
    // database in use (else the first reader of the new rows pays for them).
    e.ConexaoBanco->Execute(tipo == QStringLiteral("POSTGRESQL") ? QStringLiteral("VACUUM ANALYZE")
                                                                 : QStringLiteral("ANALYZE"),
                            nullptr, ado::adExecuteNoRecords);
    QFile::remove(pastaC + QStringLiteral("/ExportacaoContabil/Mov_01032025_a_31032025.txt"));

    CTB_EXP_LANCTO_CONT form;
    form.resize(1400, 900);
    form.show();
    form.Carrega();
    form.LST_GRP_ECO->SetSelected(0, true);
    form.LST_GRP_ECO->setCurrentRow(0);
    emit form.LST_GRP_ECO->Click();
    form.MskDtInicial->SetText(QStringLiteral("01/03/2025"));
    form.MskFim->SetText(QStringLiteral("31/03/2025"));
    form.ChkTodosMovimentos->setChecked(true);
    std::printf("\n%d movement lines, %s, best of 3 runs each\n", total, motor);

    QElapsedTimer t;
    double pesquisa = 1e18, base = 1e18, morvane = 1e18, primeira = 0, pior = 0;
    long valores = 0, vazia = 0, cheia = 0, pico = 0;
    for (int r = 0; r < 3; ++r) {
        if (r == 0) {
            bench::ZeraPico();
            vazia = MemoriaKb("VmRSS:");
        }
        t.restart();
        form.PesquisarMovimentos();
        const double ms = t.nsecsElapsed() / 1e6;
        if (r == 0) {
            primeira = ms;
            pico = MemoriaKb("VmHWM:");
            cheia = MemoriaKb("VmRSS:");
        }
        pesquisa = std::min(pesquisa, ms);
        pior = std::max(pior, ms);
        base = std::min(base, nativo(e.UltimoSql, valores));
    }
    std::printf("%-44s %9.1f ms  (%ld rows)\n", cliente, base, form.RsMovimentos.RecordCount());
    std::printf("%-44s %9.1f ms  %5.2fx  (%d grid rows)\n", "search with the grid filled (Pesquisar)", pesquisa,
                pesquisa / base, form.Flex_Mov_Morvane->Rows());
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  the first search (an empty grid before it)", primeira, primeira / base);
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  the slowest (a full grid cleared first)", pior, pior / base);
    // The grid's own share: what the process gives back when the rows go (what
    // the read freed before, in its thread's heap too, given back first).
    malloc_trim(0);
    const long comGrade = MemoriaKb("VmRSS:");
    int duas = 2;
    LimpaGrid(*form.Flex_Mov_Morvane, duas);
    malloc_trim(0);
    const long semGrade = MemoriaKb("VmRSS:");
    std::printf("%-44s %6ld kB before, %ld kB after, peak %ld kB (+%ld kB)\n",
                "  memory of the first search (rows + grid)", vazia, cheia, pico, pico - vazia);
    std::printf("%-44s %6ld kB\n", "  the filled grid alone (freed when emptied)", comGrade - semGrade);
    form.PesquisarMovimentos();
    // The search's select alone, read into a recordset as the search reads it
    // (on a connection of its own).
    const QString sql = e.UltimoSql;
    double leitura = 1e18;
    for (int r = 0; r < 3; ++r) {
        ado::Recordset rs;
        t.restart();
        LeiturasAntecipadas apartada(*e.ConexaoBanco, 1);
        AntecipaSelecao(sql, -1);
        SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, sql);
        leitura = std::min(leitura, t.nsecsElapsed() / 1e6);
    }
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  its select read into a recordset", leitura, leitura / base);
    std::printf("%-44s %9.1f ms\n", "  the rest: the grid filled and painted", pesquisa - leitura);

    {
        t.restart();
        CopiaGridMemoria(*form.Flex_Mov_Morvane, 0);
        std::printf("%-44s %9.1f ms\n", "copy of the filled grid (Copiar)", t.nsecsElapsed() / 1e6);
    }
    const long antes = MemoriaKb("VmRSS:");
    for (int r = 0; r < 3; ++r) {
        dialogos.Responde(6);   // start
        dialogos.Responde(6);   // replace the file of the run before
        t.restart();
        form.ExportarArquivo();
        morvane = std::min(morvane, t.nsecsElapsed() / 1e6);
    }
    const long depois = MemoriaKb("VmRSS:");
    QFile f(pastaC + QStringLiteral("/ExportacaoContabil/Mov_01032025_a_31032025.txt"));
    std::printf("%-44s %9.1f ms  %5.2fx  (%lld bytes, %s)\n", "Morvane file from the search's rows", morvane,
                morvane / base, f.size(),
                dialogos.Caixas().isEmpty() ? "" : dialogos.Caixas().last().texto.toUtf8().constData());
    std::printf("%-44s %6ld kB before, %ld kB after three files (+%ld kB)\n", "resident memory", antes, depois,
                depois - antes);
    e.ConexaoBanco->Close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // each figure as it comes, also into a file
    QApplication app(argc, argv);
    InstalaTelasQt();
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(QStringLiteral("win")).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(QStringLiteral("home")).toUtf8());
    qputenv("KADREL_DRIVE_C", pasta.filePath(QStringLiteral("c")).toUtf8());
    QDir().mkpath(pasta.filePath(QStringLiteral("win")));
    EstadoDoCore().ArquivoIni = pasta.filePath(QStringLiteral("win/VOPA2.INI"));
    GravaPerfilPrivado(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"),
                       EstadoDoCore().ArquivoIni);
    RegistraMovimentoContabil();
    DialogosRoteirizados dialogos;

    const QString so = argc > 2 ? QString::fromLocal8Bit(argv[2]).toUpper() : QString();
    const QString arquivo = pasta.filePath(QStringLiteral("bench.db"));
    esquema::CriaBancoSQLite(arquivo, demo::Esquema());
    if (so.isEmpty() || so == QStringLiteral("SQLITE"))
        Mede("SQLite", QStringLiteral("SQLITE"), QStringLiteral("Provider=SQLite;Data Source=") + arquivo, total,
             pasta.filePath(QStringLiteral("c")), dialogos,
             [&arquivo](const QString& sql, long& valores) { return Nativo(arquivo, sql, valores); },
             "sqlite3 C API reading the search's rows");

    if (!qEnvironmentVariable("KADREL_PG_DSN").isEmpty() && (so.isEmpty() || so == QStringLiteral("POSTGRESQL")))
        Mede("PostgreSQL", QStringLiteral("POSTGRESQL"),
             ConexaoPgTeste(),
             total, pasta.filePath(QStringLiteral("c")), dialogos, Psql, "psql reading the search's rows");
    return 0;
}
