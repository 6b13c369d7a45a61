// The pivot engine against SQLite in the same run: rows with two row
// dimensions (branch, product), one column dimension (month) and two facts
// (value, quantity). The cube is built from a client-side recordset and
// totalled (every sub-total and total of both axes); SQLite runs the GROUP BY
// of the same rows in an in-memory database. Also the cube's peak memory
// beyond what the process held before the build, against the rows' own size
// (their texts in UTF-8 plus 8 bytes per number). 100,000 and 1,000,000 rows.
// Then chains of 1,250 to 20,000 calculated facts.
#include "platform/ado.h"
#include "platform/cubo/cubo.h"
#include "memoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <malloc.h>

#include <sqlite3.h>

using namespace kadrel;

namespace {

struct Linha {
    QString filial, produto, mes;
    double valor;
    int qtde;
};

Linha linha(int i)
{
    return {QStringLiteral("Filial %1").arg(i % 50, 3, 10, QLatin1Char('0')),
            QStringLiteral("Produto %1").arg((i * 7919) % 2000, 5, 10, QLatin1Char('0')),
            QStringLiteral("2024-%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0')), (i % 10000) / 100.0, i % 17 + 1};
}

struct Resultado {
    double ms;
    double total;
};

Resultado sqlite(int n)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE V (FILIAL TEXT, PRODUTO TEXT, MES TEXT, VALOR REAL, QTDE INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO V VALUES (?, ?, ?, ?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < n; ++i) {
        const Linha l = linha(i);
        const QByteArray f = l.filial.toUtf8(), p = l.produto.toUtf8(), m = l.mes.toUtf8();
        sqlite3_bind_text(ins, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 4, l.valor);
        sqlite3_bind_int(ins, 5, l.qtde);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT FILIAL, PRODUTO, MES, SUM(VALOR), SUM(QTDE) FROM V GROUP BY FILIAL, PRODUTO, MES",
                       -1, &q, nullptr);
    double total = 0;
    while (sqlite3_step(q) == SQLITE_ROW)
        total += sqlite3_column_double(q, 3);
    sqlite3_finalize(q);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return {ms, total};
}

void mede(int n)
{
    double bytesProprios = 0;
    QList<QVariantList> linhas;
    linhas.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Linha l = linha(i);
        bytesProprios += l.filial.toUtf8().size() + l.produto.toUtf8().size() + l.mes.toUtf8().size() + 16;
        linhas.append({l.filial, l.produto, l.mes, l.valor, l.qtde});
    }
    ado::Recordset rs = ado::Recordset::DeLinhas({{QStringLiteral("FILIAL"), ado::adVarChar},
                                                  {QStringLiteral("PRODUTO"), ado::adVarChar},
                                                  {QStringLiteral("MES"), ado::adVarChar},
                                                  {QStringLiteral("VALOR"), ado::adDouble},
                                                  {QStringLiteral("QTDE"), ado::adInteger}},
                                                 linhas);
    linhas.clear();
    linhas.squeeze();

    const Resultado s = sqlite(n);

    bench::ZeraPico();   // what was freed goes back, so the peak counts the cube's own
    const long antes = bench::MemoriaKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    cubo::Cubo c;
    c.AdicionaDimensao(QStringLiteral("Filial"), QStringLiteral("FILIAL"), 0, cubo::NasLinhas);
    c.AdicionaDimensao(QStringLiteral("Produto"), QStringLiteral("PRODUTO"), 0, cubo::NasLinhas);
    c.AdicionaDimensao(QStringLiteral("Mes"), QStringLiteral("MES"), 0, cubo::NasColunas);
    c.AdicionaCampoFonte(QStringLiteral("VALOR"));
    c.AdicionaCampoFonte(QStringLiteral("QTDE"));
    c.AdicionaFato(QStringLiteral("Valor"), QStringLiteral("VALOR"), 1);
    c.AdicionaFato(QStringLiteral("Qtde"), QStringLiteral("QTDE"), 1);
    c.Vincula(rs);
    const cubo::Grade& g = c.Monta();
    const double total = c.Valor(QStringLiteral("Valor"), {}, {}).value_or(0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const long pico = bench::MemoriaKb("VmHWM:");
    const double extraMb = double(pico - antes) / 1024.0;
    const double propriosMb = bytesProprios / (1024.0 * 1024.0);

    std::printf("%9d linhas: cubo %8.1f ms (grade %dx%d) | SQLite GROUP BY %8.1f ms | cubo/SQLite %.2f | "
                "totais %.2f / %.2f\n",
                n, ms, g.Linhas, g.Colunas, s.ms, ms / s.ms, total, s.total);
    std::printf("%9s         memória de pico do cubo %7.1f MB, linhas %7.1f MB: %.2fx\n", "", extraMb, propriosMb,
                extraMb / propriosMb);
}

// A chain of calculated facts, each naming the one before: added, the cube's
// file written and opened, the grid laid out. The tests hold its growth (four
// times the facts within twelve times the time); these are its figures.
void cadeia(int n)
{
    QList<QVariantList> linhas;
    for (int i = 0; i < 1000; ++i) {
        const Linha l = linha(i);
        linhas.append({l.filial, l.produto, l.mes, l.valor, l.qtde});
    }
    ado::Recordset rs = ado::Recordset::DeLinhas({{QStringLiteral("FILIAL"), ado::adVarChar},
                                                  {QStringLiteral("PRODUTO"), ado::adVarChar},
                                                  {QStringLiteral("MES"), ado::adVarChar},
                                                  {QStringLiteral("VALOR"), ado::adDouble},
                                                  {QStringLiteral("QTDE"), ado::adInteger}},
                                                 linhas);
    cubo::Cubo c;
    c.AdicionaDimensao(QStringLiteral("Filial"), QStringLiteral("FILIAL"), 0, cubo::NasLinhas);
    c.AdicionaCampoFonte(QStringLiteral("VALOR"));
    c.AdicionaFato(QStringLiteral("Valor"), QStringLiteral("VALOR"), 1);
    c.Vincula(rs);
    QElapsedTimer t;
    t.start();
    c.AdicionaFatoCalculado(QStringLiteral("H0"), QStringLiteral("Valor"));
    for (int i = 1; i < n; ++i)
        c.AdicionaFatoCalculado(QStringLiteral("H%1").arg(i), QStringLiteral("H%1 + 1").arg(i - 1));
    const double acrescimo = double(t.nsecsElapsed()) / 1e6;
    const QByteArray arquivo = c.BytesCubo();
    t.restart();
    cubo::Cubo d;
    d.DeBytesCubo(arquivo);
    const double abertura = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const cubo::Grade& g = d.Monta();
    const double grade = double(t.nsecsElapsed()) / 1e6;
    std::printf("%6d fatos em cadeia: acrescentados %7.1f ms, arquivo aberto %7.1f ms, grade %dx%d em %7.1f ms\n", n,
                acrescimo, abertura, g.Linhas, g.Colunas, grade);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int n : {100000, 1000000})
        mede(n);
    for (int n : {1250, 5000, 20000})
        cadeia(n);
    return 0;
}
