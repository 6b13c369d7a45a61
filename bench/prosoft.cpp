// The Prosoft file of a month of 200,000 general-movement lines (#MOV), against
// reading the same rows as the general search reads them back (every column,
// in its order) with the engine's own client, in one run. SQLite always; PostgreSQL through its ODBC data source when
// scripts/pg-server's variables (KADREL_PG_DSN ...) are set, against psql.
// Prints the look-up statements the file issued per row.
#include "accounting_layouts/arquivo_prosoft.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "app/demo_dados.h"
#include "banco_pg.h"
#include "sqlite_leitura.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

#include <sqlite3.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// The row count comes from KADREL_BENCH_LINHAS when it is a positive number; unset, zero, negative
// or unparsable values fall back to 200000.
const int Linhas = qEnvironmentVariableIntValue("KADREL_BENCH_LINHAS") > 0 ? qEnvironmentVariableIntValue("KADREL_BENCH_LINHAS") : 200000;

// Boxes answered with their default button, unseen.
class SemCaixas : public Dialogos {
public:
    // Every message box the generation raises returns its default answer at once, so the timed
    // runs never wait on a user.
    int mostraMensagem(const CaixaMensagem& c) override { return c.respostaPadrao(); }
    // The form's show function is never called, so no modal window opens; the caller gets back the
    // default it passed in.
    QVariant mostraModal(const QString&, const std::function<QVariant()>&, const QVariant& padrao) override
    {
        return padrao;
    }
};

// %1 is the engine's date type and %2 its money type, both filled in Preenche. The INSERT names no
// columns, so this order must match the tuple built in Linha position by position.
const char* ColunasMov =
    "CD_EMP INT, CD_FILIAL INT, MOVIMENTO VARCHAR(200), OPERACAO VARCHAR(200), CNT_CONTABIL VARCHAR(200), CD_LANC INT,"
    " CNT_REDUZIDA VARCHAR(200), CD_CNT_RED VARCHAR(200), CD_CNT VARCHAR(200), CD_CNT_RED_DEBITO VARCHAR(200),"
    " CD_CNT_DEBITO VARCHAR(100), DT_MOV %1, HIST VARCHAR(300), VLR_LANC %2, TP_TRANSA VARCHAR(1),"
    " DS_CENTRO_CUSTO VARCHAR(200), CNT_CENTRO_CUSTO VARCHAR(20), VLR_CENTRO_CUSTO %2, RATEIO_CENTRO_CUSTO INT,"
    " ORIG_CONTA VARCHAR(100), COD_CONTA INT, NM_PROCEDURE VARCHAR(80), CD_FILIAL_EXPORT INT, CD_FILIAL_CONTAB INT,"
    " CD_MOVIMENTO INT, CD_GRP_ECON INT, FILIAL_MTZ_GRP_ECON INT, NR_DOC VARCHAR(30), NR_DP VARCHAR(30), ANO INT,"
    " CD_BC_LANC INT, DT_GERACAO VARCHAR(13), CD_CENTRO_CTB_REDU INT, TIPO_LANCTO VARCHAR(1), CD_EVENTO INT, ID_MOV INT";

// One line of #MOV: (branch, day, kind, document, side, account, origin, history, value, TIPO_LANCTO).
QString Linha(int i)
{
    // Lines come in pairs sharing par, and so sharing the branch, day and document. For example, i
    // = 7 gives par 3, branch 1 and day 04.
    const int par = i / 2, filial = par % 3 + 1, dia = par % 31 + 1;
    // Even lines are credits and odd lines debits, so each pair is one credit and one debit of the
    // same document.
    const bool credito = i % 2 == 0;
    int movimento = 2;
    QString origem = u"RECEITA"_s, doc = u"V"_s + QString::number(par), hist = u"VENDAS DO DIA"_s, tipo = u"V"_s;
    // par % 10 picks the kind: 0 and 1 are stock (a fifth of the pairs), 2 is payments, 3 is
    // receipts, and the other six keep the sales defaults set above.
    switch (par % 10) {
    case 0: case 1:   // stock, one invoice for every two documents
        // The stock case is only reached with par % 10 of 0 or 1, so par % 2 follows it: 13 for
        // even par, 14 for odd.
        movimento = 13 + par % 2;
        origem = credito ? u"NAT MOV 2-ICMS RECUPERAR"_s : u"NAT MOV 0-ESTOQUE"_s;
        // par / 4 makes two stock pairs share a number; par 10 and par 11 both give "2-1".
        doc = QString::number(par / 4) + u"-1"_s;
        hist = u"NOTA FISCAL DE MERCADORIAS"_s;
        break;
    case 2:   // supplier payments
        movimento = 16;
        origem = credito ? u"CNT BANC"_s : u"FORNECEDOR"_s;
        // par % 500 keeps the document among NF0 to NF499, the NR_DOC values of the titles
        // inserted further down.
        doc = u"NF"_s + QString::number(par % 500);
        hist = credito ? u"PAGTO FORNECEDOR TITULO"_s : u"FORNECEDOR TITULO"_s;
        break;
    case 3:   // customer receipts
        movimento = 18;
        origem = credito ? u"CLIENTES"_s : u"CNT BANC"_s;
        tipo = u"X"_s;
        hist = u"RECEBIMENTO DUPLICATA"_s;
        break;
    default: break;
    }
    // CD_LANC and ID_MOV both take i, and CD_FILIAL, CD_FILIAL_EXPORT and CD_FILIAL_CONTAB all
    // take the branch. For par 3 the value is 13.25, and the centre value is 5.00 only when par is
    // a multiple of 7.
    return u"(1, %1, 'MOV', 'OP', '%2', %3, '%4', '%4', '%2', '%5', '1.1.01', '2024-03-%6', '%7 %3', %8, '%9', NULL,"
           " '12', %10, 0, '%11', 1, 'P', %1, %1, %12, 1, 0, '%13', '%14', 2024, 0, '01/04/2024', 0, '%15', 0, %3)"_s
        .arg(filial)
        .arg(credito ? u"4.1.01"_s : u"1.1.04.001"_s)
        .arg(i)
        .arg(credito ? u"4101"_s : u"1104"_s)
        .arg(u"1104"_s)
        .arg(dia, 2, 10, QLatin1Char('0'))
        .arg(hist)
        .arg(QString::number(10 + par % 1000) + u".25"_s)
        .arg(credito ? u"C"_s : u"D"_s)
        .arg(par % 7 == 0 ? u"5.00"_s : u"0"_s)
        .arg(origem)
        .arg(movimento)
        .arg(doc)
        .arg(QString::number(24000000 + par % 1000))
        .arg(tipo);
}

void Preenche(ado::Conexao& c, const QString& tipo)
{
    // The column types are resolved for the engine before the temporary table is created.
    const QString colunas = QString::fromLatin1(ColunasMov)
                                .arg(dialeto::TipoColuna(tipo, u"DATETIME"_s), dialeto::TipoColuna(tipo, u"MONEY"_s));
    c.Execute(dialeto::CriaTabelaTemporaria(tipo, u"#MOV"_s, colunas), nullptr, ado::adExecuteNoRecords);
    // Later statements use the engine's name for the temporary table, not the literal #MOV.
    const QString mov = dialeto::NomeTabelaTemporaria(tipo, u"#MOV"_s);
    c.BeginTrans();
    // Rows go in 500 per INSERT, with k < Linhas cutting the last batch short; 1201 lines give
    // batches of 500, 500 and 201, all inside one transaction.
    for (int i = 0; i < Linhas; i += 500) {
        QStringList v;
        for (int k = i; k < i + 500 && k < Linhas; ++k)
            v << Linha(k);
        c.Execute(u"INSERT INTO "_s + mov + u" VALUES "_s + v.join(u','), nullptr, ado::adExecuteNoRecords);
    }
    c.CommitTrans();
    // What the look-ups find: invoices of the stock documents and the payable titles.
    c.BeginTrans();
    // The operation row has code 2, the same CD_MOV_OP the exit invoices below carry.
    c.Execute(u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT) VALUES (2, 0, 0)"_s);
    // The loop steps by 250 while nf < Linhas / 40 + 1. For 200000 lines that is 21 batches,
    // numbering invoices 0 to 5249 in each branch.
    for (int nf = 0; nf < Linhas / 40 + 1; nf += 250) {
        QStringList e, it, s, si;
        for (int k = nf; k < nf + 250; ++k)
            for (int filial = 1; filial <= 3; ++filial) {
                // The header and its item share the key (company 1, branch, number), so each
                // invoice has one item in both the entry and exit tables.
                const QString chave = QString::number(filial) + u", "_s + QString::number(k);
                e << u"(1, "_s + chave + u", "_s + QString::number(k) + u", '12.345.678/0001-95', '2024-03-01', 2)"_s;
                it << u"(1, "_s + chave + u", 1)"_s;
                s << u"(1, "_s + chave + u", "_s + QString::number(k) + u", '123.456.789-09', '2024-03-01', 2)"_s;
                si << u"(1, "_s + chave + u", 1)"_s;
            }
        c.Execute(u"INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, NR_NF, CGC_CPF, DT_ENT, CD_NT_MOV) VALUES "_s + e.join(u','));
        c.Execute(u"INSERT INTO EST_NF_ENT_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM) VALUES "_s + it.join(u','));
        c.Execute(u"INSERT INTO EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, NF_NF, CGC_CPF, DT_EMI_NF, CD_MOV_OP) VALUES "_s + s.join(u','));
        c.Execute(u"INSERT INTO EST_NF_SAI_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM) VALUES "_s + si.join(u','));
    }
    c.Execute(u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, CGC_CPF) VALUES (1, 1, 'FORNECEDOR', '98.765.432/0001-10')"_s);
    QStringList t;
    // This gives 500 titles per branch, numbered like the payment documents NF0 to NF499, sent as
    // 1500 rows in a single INSERT.
    for (int k = 0; k < 500; ++k)
        for (int filial = 1; filial <= 3; ++filial)
            t << u"(1, %1, %2, 2024, 1, 1, 100, 1, 'NF%2', 2, 3)"_s.arg(filial).arg(k);
    c.Execute(u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, VLR_PARC, VLR_JUROS, NR_DOC,"
              " VLR_DESP_OUTR, VLR_DESC) VALUES "_s + t.join(u','));
    c.CommitTrans();
}

// The previous output is deleted first so every run writes a new file. Only GerarArquivoProsoft is
// timed, and r receives its result, including the look-up count.
double Arquivo(const QString& caminho, ResultadoLayout& r)
{
    EntradaLayout e;
    e.caminho = caminho;
    e.contaReduzida = true;
    QFile::remove(caminho);
    QElapsedTimer t;
    t.start();
    r = GerarArquivoProsoft(e);
    return t.nsecsElapsed() / 1e6;
}

// The general search's read of #MOV.
QStringList Consultas(const QString& tipo)
{
    // A single statement, ordered as the general search orders #MOV.
    return {u"SELECT * FROM "_s + dialeto::NomeTabelaTemporaria(tipo, u"#MOV"_s)
            + u" ORDER BY CD_FILIAL, DT_MOV, CD_MOVIMENTO, NR_DOC, TP_TRANSA, CD_LANC, ID_MOV"_s};
}

void Relata(const char* motor, const char* o, double ms, double base, const QString& extra = {})
{
    // The reference line is passed with base equal to ms, so it prints 1.00x.
    std::printf("%-10s %-40s %9.1f ms  %5.2fx  %s\n", motor, o, ms, ms / base, extra.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstalaTelasQt();
    SemCaixas caixas;
    // The boxes stay installed until the end of main and are removed before caixas goes out of
    // scope.
    InstalaDialogos(&caixas);
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(u"bench.db"_s);
    esquema::CriaBancoSQLite(banco, demo::Esquema());
    auto& e = EstadoDoCore();
    // The INI file as the program has it: trace log off.
    e.ArquivoIni = pasta.filePath(u"VOPA2.INI"_s);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, e.ArquivoIni);
    e.TipoBanco = u"SQLITE"_s;
    e.DelimitadorData = e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    e.EmpresaAtual = e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    e.ConexaoBanco->Open(u"Provider=SQLite;Data Source="_s + banco);
    Preenche(*e.ConexaoBanco, e.TipoBanco);
    std::printf("Prosoft file of %d #MOV lines, best of 3 runs\n", Linhas);

    const QString saida = pasta.filePath(u"CTBLCTOS.txt"_s);
    ResultadoLayout r;
    double arquivo = 1e18;
    // Each run overwrites the same path, and the best of three is kept.
    for (int i = 0; i < 3; ++i)
        arquivo = std::min(arquivo, Arquivo(saida, r));

    // The same rows through sqlite3 on the same connection's
    // database: a temporary table lives in its connection, so it is read there.
    double nativo = 1e18;
    long valores = 0;
    sqlite3* db = nullptr;
    const QVariant alca = e.ConexaoBanco->banco().driver()->handle();
    // The Qt SQLite driver's handle holds the connection's sqlite3 pointer, which is read from the
    // variant's data.
    db = *static_cast<sqlite3* const*>(alca.data());
    for (int i = 0; i < 3; ++i)
        nativo = std::min(nativo, SqliteLendo(db, Consultas(e.TipoBanco), valores));
    Relata("SQLite", "sqlite3 C API, the search's read", nativo, nativo, QString::number(valores) + u" values"_s);
    Relata("SQLite", "Prosoft file (queries, look-ups, file)", arquivo, nativo,
           QString::number(QFileInfo(saida).size()) + u" bytes, "_s + QString::number(r.consultas)
               + u" look-ups = "_s + QString::number(double(r.consultas) / Linhas, 'f', 4) + u" per row"_s);
    e.ConexaoBanco->Close();

    // The same connection object is reopened on the PostgreSQL data source after its SQLite
    // session was closed.
    if (!qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
        e.TipoBanco = u"POSTGRESQL"_s;
        auto& pg = *e.ConexaoBanco;
        pg.Open(ConexaoPgTeste());
        RecriaBancoPg(pg);
        Preenche(pg, e.TipoBanco);
        double arquivoPg = 1e18;
        for (int i = 0; i < 3; ++i)
            arquivoPg = std::min(arquivoPg, Arquivo(saida, r));
        // psql, the engine's own client, reads the same rows (over a
        // copy of #MOV that its own session can see), each row to /dev/null.
        pg.Execute(u"DROP TABLE IF EXISTS MOV_BENCH"_s);
        // The copy is an ordinary table, so psql's separate session can read rows that the
        // temporary table keeps to this session.
        pg.Execute(u"CREATE TABLE MOV_BENCH AS SELECT * FROM pg_temp.MOV"_s);
        // \o sends the query output to /dev/null, so the timing covers reading and formatting the
        // rows but not writing them anywhere.
        QString script = u"\\o /dev/null\n"_s;
        for (QString sql : Consultas(e.TipoBanco))
            script += sql.replace(u" MOV "_s, u" MOV_BENCH "_s) + u";\n"_s;
        double qt = 1e18;
        for (int i = 0; i < 3; ++i) {
            QProcess psql;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            // PGPASSWORD is set so that psql reads the password from the environment rather than
            // prompting.
            ambiente.insert(u"PGPASSWORD"_s, qEnvironmentVariable("KADREL_PG_PASSWORD"));
            psql.setProcessEnvironment(ambiente);
            QElapsedTimer t;
            t.start();
            // -X skips the user's startup file, -q silences notices and -A prints unaligned; the
            // script is fed on standard input.
            psql.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-A"_s, u"-h"_s, qEnvironmentVariable("KADREL_PG_HOST"), u"-p"_s,
                                   qEnvironmentVariable("KADREL_PG_PORT"), u"-U"_s, qEnvironmentVariable("KADREL_PG_USER"),
                                   u"-d"_s, qEnvironmentVariable("KADREL_PG_DATABASE")});
            psql.write(script.toUtf8());
            // Closing standard input ends the script so psql exits, and waitForFinished(-1) waits
            // with no timeout. The timer includes the process start.
            psql.closeWriteChannel();
            psql.waitForFinished(-1);
            qt = std::min(qt, t.nsecsElapsed() / 1e6);
        }
        pg.Execute(u"DROP TABLE MOV_BENCH"_s);
        Relata("PostgreSQL", "psql, the search's read", qt, qt);
        // r here is the result of the last PostgreSQL run.
        Relata("PostgreSQL", "Prosoft file (queries, look-ups, file)", arquivoPg, qt,
               QString::number(r.consultas) + u" look-ups = "_s + QString::number(double(r.consultas) / Linhas, 'f', 4)
                   + u" per row"_s);
    }
    // The dialog hook is cleared before caixas is destroyed.
    InstalaDialogos(nullptr);
    return 0;
}
