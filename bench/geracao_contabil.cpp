// The accounting movement's generation (the stand-in of the server's
// P_EXP_CTB_EXP_MOV_PROC_ALL) of the demo company's month, at a scale of the
// demo (`kadrel-demo --escala N`), on SQLite, and on PostgreSQL too when
// KADREL_PG_DSN names its ODBC data source (as scripts/pg-server sets it):
//  - the engine's own client (the sqlite3 C API, every column touched; psql
//    with its output thrown away) reading once the source rows the generation
//    reads: the month's coupons, till expenses, receipts, payments and bank
//    entries of every branch, with the payables' and bank entries' shares;
//  - the generation itself, with the longest time between two of its steps
//    (where the form's bar moves and the window answers a close).
// Usage: bench_geracao_contabil [escala [SQLITE|POSTGRESQL]] (default 300, both engines)
// Beyond the program: on PostgreSQL an ANALYZE after the demo's fill, which the
// fill ends with itself; the generation's own statistics step is timed with it.
#include "accounting_export/movimento_contabil.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "banco_pg.h"
#include "psql.h"
#include "sqlite_leitura.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// Boxes answered with their default button, unseen.
class SemCaixas : public Dialogos {
public:
    int mostraMensagem(const CaixaMensagem& c) override { return c.respostaPadrao(); }
    QVariant mostraModal(const QString&, const std::function<QVariant()>&, const QVariant& padrao) override
    {
        return padrao;
    }
};

// The source rows of the month, each read once.
QStringList Fontes(const QString& filiais, bool pg)
{
    const QString fim = pg ? u"'2025-03-31 23:59:59'"_s : u"'2025-03-31 23:59:59'"_s;
    const QString escopo = u" WHERE CD_EMP = 1 AND CD_FILIAL IN ("_s + filiais + u") AND %1 BETWEEN '2025-03-01' AND "_s
        + fim;
    return {
        u"SELECT CD_FILIAL, DT_VD, VLR_VD FROM PDV_VD"_s + escopo.arg(u"DT_VD"_s) + u" AND COALESCE(ST_VD, 0) = 0"_s,
        u"SELECT CD_FILIAL, DT_DESP, CD_DESP, CD_DESP_REC, VLR_DESP, HIST FROM PDV_CX_DESP"_s
            + escopo.arg(u"DT_DESP"_s),
        u"SELECT CD_FILIAL, DT_RECEB, NR_DP, ANO, NR_PARC, CD_CLI, TP_RECEB, CD_CNT, VLR_PARC FROM RC_DP"_s
            + escopo.arg(u"DT_RECEB"_s),
        u"SELECT CD_FILIAL, DT_PGTO, NR_DP, ANO, NR_PARC, CD_FORN, CD_DESP_REC, CD_CNT, VLR_PARC, VLR_JUROS, NR_DOC"
        " FROM PG_CRED"_s
            + escopo.arg(u"DT_PGTO"_s),
        u"SELECT CD_FILIAL, DT_LANC, CD_BC_LANC, CD_CNT, CD_BC, TP_LANC, CD_DESP_REC, VLR_LANC, NR_DOC, HIST FROM BC_LANC"_s
            + escopo.arg(u"DT_LANC"_s),
        u"SELECT CD_FILIAL, NR_DP, ANO, CD_CENTRO_CTB, VLR_RAT FROM PG_DESP_RAT_PG_CRED WHERE CD_EMP = 1"_s,
        u"SELECT CD_BC_LANC, CD_CENTRO_CTB, VLR_DESP FROM BC_LANC_DESP_RAT WHERE CD_EMP = 1"_s};
}

struct Geracao {
    double ms = 0, maiorPasso = 0;
    long linhas = 0;
    QStringList passos;   // each step's milliseconds
};

Geracao Gera(ado::Conexao& c, const QString& filiais)
{
    Geracao g;
    QElapsedTimer t, passo;
    AcompanhaGeracao acompanha([&](int, int) {
        g.maiorPasso = std::max(g.maiorPasso, passo.nsecsElapsed() / 1e6);
        g.passos << QString::number(passo.nsecsElapsed() / 1e6, 'f', 0);
        passo.restart();
    });
    t.start();
    passo.start();
    QVariantList argumentos{1, filiais, QDate(2025, 3, 1), QDate(2025, 3, 31)};
    GeraMovimentoContabil(c, argumentos);
    g.ms = t.nsecsElapsed() / 1e6;
    g.maiorPasso = std::max(g.maiorPasso, passo.nsecsElapsed() / 1e6);
    g.passos << QString::number(passo.nsecsElapsed() / 1e6, 'f', 0);
    g.linhas = c.Execute(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s).Fields(0).Value().toLongLong();
    return g;
}

QString Filiais(ado::Conexao& c)
{
    QStringList r;
    for (ado::Recordset f = c.Execute(u"SELECT CD_FILIAL FROM PRC_FILIAL WHERE CD_EMP = 1 ORDER BY CD_FILIAL"_s);
         !f.Eof(); f.MoveNext())
        r << f.Fields(0).Value().toString();
    return r.join(u',');
}

void Relata(const char* motor, const char* o, double ms, double base, const QString& extra = {})
{
    std::printf("%-10s %-46s %9.1f ms  %6.2fx  %s\n", motor, o, ms, ms / base, extra.toUtf8().constData());
    std::fflush(stdout);
}

constexpr int Rodadas = 3;

// The best of the runs, reported against the client's figure.
void MedeGeracao(const char* motor, ado::Conexao& c, const QString& filiais, double base)
{
    Geracao melhor;
    melhor.ms = 1e18;
    for (int i = 0; i < Rodadas; ++i) {
        const Geracao g = Gera(c, filiais);
        if (g.ms < melhor.ms)
            melhor = g;
    }
    Relata(motor, "generation (P_EXP_CTB_EXP_MOV_PROC_ALL)", melhor.ms, base,
           QString::number(melhor.linhas) + u" lines; longest step "_s + QString::number(melhor.maiorPasso, 'f', 0)
               + u" ms ("_s + melhor.passos.join(u'/') + u")"_s);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int escala = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    const QString so = argc > 2 ? QString::fromLocal8Bit(argv[2]).toUpper() : QString();
    SemCaixas caixas;
    InstalaDialogos(&caixas);
    RegistraMovimentoContabil();
    QTemporaryDir pasta;
    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta.filePath(u"VOPA2.INI"_s);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, e.ArquivoIni);
    e.EmpresaAtual = e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    // Date literals as both engines take them.
    e.DelimitadorData = e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    std::printf("Generation of the demo's month (01/03/2025-31/03/2025) at scale %d, best of %d runs\n", escala,
                Rodadas);

    if (so.isEmpty() || so == u"SQLITE"_s) {
        const QString banco = pasta.filePath(u"bench.db"_s);
        esquema::CriaBancoSQLite(banco, demo::Esquema());
        e.TipoBanco = u"SQLITE"_s;
        auto& c = *e.ConexaoBanco;
        c.Open(u"Provider=SQLite;Data Source="_s + banco);
        demo::Preenche(c, escala);
        const QString filiais = Filiais(c);
        sqlite3* db = *static_cast<sqlite3* const*>(c.banco().driver()->handle().data());
        long valores = 0;
        double nativo = 1e18;
        for (int i = 0; i < Rodadas; ++i)
            nativo = std::min(nativo, SqliteLendo(db, Fontes(filiais, false), valores));
        Relata("SQLite", "sqlite3 C API, the source rows once", nativo, nativo,
               QString::number(valores) + u" values"_s);
        MedeGeracao("SQLite", c, filiais, nativo);
        c.Close();
    }

    if ((so.isEmpty() || so == u"POSTGRESQL"_s) && !qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
        e.TipoBanco = u"POSTGRESQL"_s;
        auto& pg = *e.ConexaoBanco;
        pg.Open(ConexaoPgTeste());
        RecriaBancoPg(pg);
        demo::Preenche(pg, escala);
        pg.Execute(u"ANALYZE"_s);
        const QString filiais = Filiais(pg);
        double qt = 1e18;
        for (int i = 0; i < Rodadas; ++i)
            qt = std::min(qt, PsqlLendo(Fontes(filiais, true).join(u";\n"_s)));
        Relata("PostgreSQL", "psql, the source rows once", qt, qt);
        MedeGeracao("PostgreSQL", pg, filiais, qt);
        pg.Close();
    }
    InstalaDialogos(nullptr);
    return 0;
}
