// A month of accounting movement (200,000 lines of CTB_EXP_MOV over three
// branches) on SQLite, in one run:
//  - the engine's own client (sqlite3 C API) reading the search's rows, every
//    column touched;
//  - the form's search with the grid filled and painted ("Pesquisar");
//  - the Morvane file written from the search's rows, with the process's
//    memory before and after (the writer keeps no more than a block of lines).
// Usage: bench_movimento_contabil [lines]
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/movimento_contabil.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include <sqlite3.h>

using namespace kadrel;

namespace {

long MemoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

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
    QStringList valores;
    for (int i = 1; i <= total; ++i) {
        const int par = (i - 1) / 2;
        const int tipo = tipos[par % 7];
        const bool credito = i % 2 == 0;
        valores << QStringLiteral("(%1, 1, %2, %2, %2, '2025-03-%3', %4, 'MOVIMENTO %4', 'OPERACAO CREDITO',"
                                  " 'OPERACAO DEBITO', '%5', '%6', '2.1.%7', %7, '1.1.%8', %8,"
                                  " 'HISTÓRICO DO LANÇAMENTO Nº %9, PAGTO.', %10.%11, 'P_EXP_CTB_MOV', 0)")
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
                       .arg(par % 100, 2, 10, QLatin1Char('0'));
        if (valores.size() == 500 || i == total) {
            c.Execute(QStringLiteral("INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT,"
                                     " CD_FILIAL_CONTAB, DT_MOV, CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO,"
                                     " TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED, CD_CNT_DEBITO, CD_CNT_RED_DEBITO,"
                                     " HIST, VLR_LANC, NM_PROCEDURE, RATEIO_CENTRO_CUSTO) VALUES ")
                          + valores.join(u','),
                      nullptr, ado::adExecuteNoRecords);
            valores.clear();
        }
    }
    c.CommitTrans();
}

// The engine's own client on the statement the search sent.
double Nativo(const QString& arquivo, const QString& sql, long& valores)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(QStringLiteral("win")).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(QStringLiteral("home")).toUtf8());
    qputenv("KADREL_DRIVE_C", pasta.filePath(QStringLiteral("c")).toUtf8());
    QDir().mkpath(pasta.filePath(QStringLiteral("win")));
    const QString arquivo = pasta.filePath(QStringLiteral("bench.db"));
    esquema::CriaBancoSQLite(arquivo, demo::Esquema());

    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta.filePath(QStringLiteral("win/VOPA2.INI"));
    GravaPerfilPrivado(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), QStringLiteral("SQLITE"), e.ArquivoIni);
    GravaPerfilPrivado(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"),
                       e.ArquivoIni);
    e.TipoBanco = QStringLiteral("SQLITE");
    e.DelimitadorData = e.DelimitadorHora = QStringLiteral("'");
    e.FormatoDataSql = QStringLiteral("yyyy-mm-dd");
    e.StringConexao = QStringLiteral("Provider=SQLite;Data Source=") + arquivo;
    e.ConexaoBanco->Open(e.StringConexao);
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    Preenche(*e.ConexaoBanco, total);
    RegistraMovimentoContabil();
    DialogosRoteirizados dialogos;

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
    std::printf("%d movement lines, SQLite\n", total);

    std::printf("best of 3 runs each\n");
    QElapsedTimer t;
    double pesquisa = 1e18, nativo = 1e18, morvane = 1e18;
    long valores = 0;
    for (int r = 0; r < 3; ++r) {
        t.restart();
        form.PesquisarMovimentos();
        pesquisa = std::min(pesquisa, t.nsecsElapsed() / 1e6);
        nativo = std::min(nativo, Nativo(arquivo, e.UltimoSql, valores));
    }
    std::printf("%-44s %9.1f ms  (%ld rows, %ld values)\n", "sqlite3 C API reading the search's rows", nativo,
                form.RsMovimentos.RecordCount(), valores);
    std::printf("%-44s %9.1f ms  %5.2fx  (%d grid rows)\n", "search with the grid filled (Pesquisar)", pesquisa,
                pesquisa / nativo, form.Flex_Mov_Morvane->Rows());

    const long antes = MemoriaKb("VmRSS:");
    for (int r = 0; r < 3; ++r) {
        dialogos.Responde(6);   // start
        dialogos.Responde(6);   // replace the file of the run before
        t.restart();
        form.ExportarArquivo();
        morvane = std::min(morvane, t.nsecsElapsed() / 1e6);
    }
    const long depois = MemoriaKb("VmRSS:");
    QFile f(pasta.filePath(QStringLiteral("c/ExportacaoContabil/Mov_01032025_a_31032025.txt")));
    std::printf("%-44s %9.1f ms  %5.2fx  (%lld bytes, %s)\n", "Morvane file from the search's rows", morvane,
                morvane / nativo, f.size(),
                dialogos.Caixas().isEmpty() ? "" : dialogos.Caixas().last().texto.toUtf8().constData());
    std::printf("%-44s %6ld kB before, %ld kB after three files (+%ld kB)\n", "resident memory", antes, depois,
                depois - antes);
    return 0;
}
