// The general-movement search and the EBS file over a month of 200,000
// movement lines, against reading the same rows with the engine's own client
// in the same run: the sqlite3 C API, and psql when KADREL_PG_DSN names the
// ODBC data source of a PostgreSQL server (as scripts/pg-server sets it).
// The search copies the lines into #MOV, reads them back and fills the general
// grid: the copy and the read are timed apart too, the rest is the grid's.
// The EBS writer walks the result once.
// Usage: bench_layouts_contabeis [SQLITE|POSTGRESQL] (that engine only)
// Beyond the program: it writes the lines itself, not with "Gerar"; on
// PostgreSQL it then runs VACUUM ANALYZE, the generation's statistics step and
// the settling of the new rows' visibility that a database in use has had.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/sqlite_funcoes.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "memoria.h"
#include "banco_pg.h"
#include "psql.h"
#include "shell/controles.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>

#include <sqlite3.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

constexpr int linhas = 200000;

void preenche(ado::Conexao& c)
{
    c.BeginTrans();
    c.Execute(u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, CGC, FILIAL_MTZ_GRP_ECON, CD_FILIAL_CONTAB) VALUES"
              " (1, 1, 'UM', '12.345.678/0001-90', 1, 11), (1, 2, 'DOIS', '12.345.678/0002-71', 0, 12),"
              " (1, 3, 'TRES', '12.345.678/0003-52', 0, 13)"_s);
    c.Execute(u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"_s);
    for (int i = 1; i <= linhas; i += 500) {
        QStringList v;
        for (int k = i; k < i + 500 && k <= linhas; ++k) {
            const int dia = k % 31 + 1;
            const bool credito = k % 2;
            v << u"(%1, 1, %2, %2, %2, '2024-03-%3', %4, 'MOVIMENTO %4', 'OPERACAO', 'OPERACAO DEBITO', '%5', 'V',"
                 " '4.1.01.%6', %6, '1.1.01.%7', %7, 'HISTORICO DO LANCAMENTO %1 DA FILIAL %2 NO DIA %3', %8.%9,"
                 " '%10', 0, 'P_BENCH', 'NF%1', '%1', 2024, '2024-04-01')"_s
                     .arg(k)
                     .arg(k % 3 + 1)
                     .arg(dia, 2, 10, QLatin1Char('0'))
                     .arg(QList<int>{2, 16, 18}[k % 3])
                     .arg(credito ? u"C"_s : u"D"_s)
                     .arg(4000 + k % 90)
                     .arg(1100 + k % 40)
                     .arg(10 + k % 9000)
                     .arg(k % 100, 2, 10, QLatin1Char('0'))
                     .arg(k % 5 ? u"12"_s : u"123456"_s);
        }
        c.Execute(u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
                  " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED,"
                  " CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, CNT_CENTRO_CUSTO, RATEIO_CENTRO_CUSTO,"
                  " NM_PROCEDURE, NR_DOC, NR_DP, ANO, DT_GERACAO) VALUES "_s
                      + v.join(u','),
                  nullptr, ado::adExecuteNoRecords);
    }
    c.CommitTrans();
}

// What the engine's own client reads: the lines the search copies.
const char* const SqlCliente =
    "SELECT CTB_EXP_MOV.*, PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON, PRC_FILIAL.FILIAL_MTZ_GRP_ECON"
    " FROM CTB_EXP_MOV INNER JOIN PRC_FILIAL ON CTB_EXP_MOV.CD_EMP = PRC_FILIAL.CD_EMP AND"
    " CTB_EXP_MOV.CD_FILIAL = PRC_FILIAL.CD_FILIAL INNER JOIN PRC_GRP_ECON_PRC_FILIAL ON"
    " PRC_FILIAL.CD_EMP = PRC_GRP_ECON_PRC_FILIAL.CD_EMP AND PRC_FILIAL.CD_FILIAL ="
    " PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL WHERE CD_FILIAL_EXPORT IN (1,2,3) AND CD_MOVIMENTO IN"
    " (2,16,18) AND DT_MOV BETWEEN '2024-03-01' AND '2024-03-31' AND VLR_LANC > 0"
    " ORDER BY CTB_EXP_MOV.CD_FILIAL, CTB_EXP_MOV.DT_MOV, CD_MOVIMENTO, NR_DOC, TP_TRANSA";

// The rows of the search, every column read as text by SQLite's own client.
long leituraSqlite(const QString& arquivo)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The database's own date collation and exact sum, as the program registers them.
    sqlite::RegistraFuncoes(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, SqlCliente, -1, &st, nullptr);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_text(st, c))
                ++n;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

template <class F>
double mede(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

// The movement written on the open connection, the search and the EBS file
// timed against the engine's own client; the best of three runs each but the file's.
void medeMotor(const char* motor, const QString& pasta, const std::function<double()>& cliente, const char* nomeCliente,
               const DialogosRoteirizados& dialogos)
{
    EstadoCore& e = EstadoDoCore();
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    std::printf("\n%s: filling %d movement lines...\n", motor, linhas);
    preenche(*e.ConexaoBanco);
    // The server's statistics and row visibility settled, as on a database in use
    // (else the first reader of the new rows pays for both).
    if (e.TipoBanco == u"POSTGRESQL"_s)
        e.ConexaoBanco->Execute(u"VACUUM ANALYZE"_s, nullptr, ado::adExecuteNoRecords);

    CTB_EXP_LANCTO_CONT form;
    auto& layouts = static_cast<LayoutsContabeis&>(*form.Layouts);
    form.Limpar();
    for (int f = 1; f <= 3; ++f) {
        form.LST_FILIAL->AddItem(QString::number(f));
        form.LST_FILIAL->SetItemData(f - 1, f);
        form.LST_FILIAL->SetSelected(f - 1, true);
    }
    for (int i = 0; i < form.LstMovimento->ListCount(); ++i)
        form.LstMovimento->SetSelected(i, QList<int>{2, 16, 18}.contains(form.LstMovimento->ItemData(i)));
    form.MskDtInicial->SetText(u"01/03/2024"_s);
    form.MskFim->SetText(u"31/03/2024"_s);

    // The statements the search sends: #MOV emptied (or made) and filled, then read.
    QStringList copia;
    e.ConexaoBanco->AoExecutar = [&copia](const QString& sql) {
        if (!sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive))
            copia << sql;
    };
    double base = 1e18, pesquisa = 1e18, primeira = 0, segunda = 0, copiaMs = 1e18, leitura = 1e18, ebs = 0;
    long vazia = 0, cheia = 0, pico = 0;
    for (int r = 0; r < 3; ++r) {
        copia.clear();
        if (r == 0) {
            bench::ZeraPico();
            vazia = bench::MemoriaKb("VmRSS:");
        }
        const double ms = mede([&] { layouts.PesquisarMovimentosTemporaria(); });
        if (r == 0) {
            primeira = ms;
            pico = bench::MemoriaKb("VmHWM:");
            cheia = bench::MemoriaKb("VmRSS:");
        } else if (r == 1) {
            segunda = ms;
        }
        pesquisa = std::min(pesquisa, ms);
        base = std::min(base, cliente());
    }
    e.ConexaoBanco->AoExecutar = nullptr;
    const long registros = form.RsMovimentos.RecordCount();
    const int linhasGrade = form.Flex_Mov_Geral->Rows();
    const QString selecao = e.UltimoSql;
    // The grid's own share: what the process gives back when its rows go.
    const long comGrade = bench::MemoriaKb("VmRSS:");
    int vazias = 0;
    LimpaGrid(*form.Flex_Mov_Geral, vazias);
    malloc_trim(0);
    const long semGrade = bench::MemoriaKb("VmRSS:");
    layouts.PesquisarMovimentosTemporaria();
    for (int r = 0; r < 3; ++r) {
        copiaMs = std::min(copiaMs, mede([&] {
            for (const QString& sql : copia)
                if (sql.contains(u"INSERT"_s, Qt::CaseInsensitive) || sql.contains(u"DELETE"_s, Qt::CaseInsensitive)
                    || sql.contains(u"TRUNCATE"_s, Qt::CaseInsensitive))
                    e.ConexaoBanco->Execute(sql, nullptr, ado::adExecuteNoRecords);
        }));
        ado::Recordset rs;
        leitura = std::min(leitura, mede([&] { SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, selecao); }));
    }
    form.LBL_CAMINHO->setText(pasta + u"/ebs.txt"_s);
    QFile::remove(pasta + u"/ebs.txt"_s);
    ebs = mede([&] { layouts.GerarArquivoEBS(); });   // once: the writer leaves the result behind it
    std::printf("%-44s %9.1f ms\n", nomeCliente, base);
    std::printf("%-44s %9.1f ms  %5.2fx  (%ld rows, %d grid rows)\n", "general search (#MOV, recordset, grid)", pesquisa,
                pesquisa / base, registros, linhasGrade);
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  the first (an empty grid before it)", primeira, primeira / base);
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  the second (a full grid before it)", segunda, segunda / base);
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  the copy into #MOV", copiaMs, copiaMs / base);
    std::printf("%-44s %9.1f ms  %5.2fx\n", "  #MOV read into the recordset", leitura, leitura / base);
    std::printf("%-44s %9.1f ms\n", "  the rest: the grid filled", pesquisa - copiaMs - leitura);
    std::printf("%-44s %6ld kB before, %ld kB after, peak %ld kB (+%ld kB)\n",
                "  memory of the first search (rows + grid)", vazia, cheia, pico, pico - vazia);
    std::printf("%-44s %6ld kB\n", "  the filled grid alone (freed when emptied)", comGrade - semGrade);
    std::printf("%-44s %9.1f ms  %5.2fx  (%lld bytes%s%s)\n", "EBS file from the search result", ebs, ebs / base,
                QFileInfo(pasta + u"/ebs.txt"_s).size(), dialogos.Caixas().isEmpty() ? "" : ", ",
                dialogos.Caixas().isEmpty() ? "" : qPrintable(dialogos.Caixas().last().texto));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir pasta;
    qputenv("KADREL_DRIVE_C", pasta.path().toUtf8());
    QApplication app(argc, argv);
    InstalaTelasQt();
    DialogosRoteirizados dialogos;
    const QString arquivo = pasta.filePath(u"bench.db"_s);
    esquema::CriaBancoSQLite(arquivo, demo::Esquema());

    const QString so = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUpper() : QString();
    EstadoCore& e = EstadoDoCore();
    e.DelimitadorData = u"'"_s;
    e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    RegistraLayoutsContabeis();
    if (so.isEmpty() || so == u"SQLITE"_s) {
        e.TipoBanco = u"SQLITE"_s;
        e.ConexaoBanco->Open(u"Provider=SQLite;Data Source="_s + arquivo);
        long valores = 0;
        medeMotor("SQLite", pasta.path(), [&] { return mede([&] { valores = leituraSqlite(arquivo); }); },
                  "sqlite3 C API, the search's rows read", dialogos);
        e.ConexaoBanco->Close();
    }
    if (!qEnvironmentVariable("KADREL_PG_DSN").isEmpty() && (so.isEmpty() || so == u"POSTGRESQL"_s)) {
        e.TipoBanco = u"POSTGRESQL"_s;
        e.ConexaoBanco = std::make_shared<ado::Conexao>();
        e.ConexaoBanco->CursorLocation = ado::adUseClient;
        e.ConexaoBanco->Open(ConexaoPgTeste());
        RecriaBancoPg(*e.ConexaoBanco);
        medeMotor("PostgreSQL", pasta.path(), [] { return PsqlLendo(QString::fromUtf8(SqlCliente)); },
                  "psql, the search's rows read", dialogos);
        e.ConexaoBanco->Close();
    }
    return 0;
}
