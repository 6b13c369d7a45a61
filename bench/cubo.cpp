// The pivot engine against SQLite in the same run: rows with two row
// dimensions (branch, product), one column dimension (month) and two facts
// (value, quantity). The cube is built from a client-side recordset and
// totalled (every sub-total and total of both axes); SQLite runs the GROUP BY
// of the same rows in an in-memory database. Also the cube's peak memory
// beyond what the process held before the build, against the rows' own size
// (their texts in UTF-8 plus 8 bytes per number). 100,000 and 1,000,000 rows.
// Then chains of 1,250 to 9,999 calculated facts, nested formulas, thousands
// of dimensions on the rows, and the hostile files a cube refuses (past its
// limits) or takes (at them). The tests guard the growth by counting the
// engine's work; these are the times.
#include "platform/ado.h"
#include "platform/cubo/cubo.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "memoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>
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

ado::Recordset milLinhas()
{
    QList<QVariantList> linhas;
    for (int i = 0; i < 1000; ++i) {
        const Linha l = linha(i);
        linhas.append({l.filial, l.produto, l.mes, l.valor, l.qtde});
    }
    return ado::Recordset::DeLinhas({{QStringLiteral("FILIAL"), ado::adVarChar},
                                     {QStringLiteral("PRODUTO"), ado::adVarChar},
                                     {QStringLiteral("MES"), ado::adVarChar},
                                     {QStringLiteral("VALOR"), ado::adDouble},
                                     {QStringLiteral("QTDE"), ado::adInteger}},
                                    linhas);
}

// A chain of calculated facts, each naming the one before: added, the cube's
// file written and opened, the grid laid out. The tests hold its growth (four
// times the facts within six times the work); these are its times.
void cadeia(int n)
{
    ado::Recordset rs = milLinhas();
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

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The base of the cubes below: 1,000 rows, the branch on the rows, the value.
void base(cubo::Cubo& c, ado::Recordset& rs, bool linhas = true)
{
    if (linhas)
        c.AdicionaDimensao(QStringLiteral("Filial"), QStringLiteral("FILIAL"), 0, cubo::NasLinhas);
    c.AdicionaDimensao(QStringLiteral("Mes"), QStringLiteral("MES"), 0, cubo::NasColunas);
    c.AdicionaCampoFonte(QStringLiteral("VALOR"));
    c.AdicionaFato(QStringLiteral("Valor"), QStringLiteral("VALOR"), 1);
    c.Vincula(rs);
}

// Formulas that nest: PercentsToTotal inside itself, and facts each naming the one before twice.
void aninhados(int n)
{
    ado::Recordset rs = milLinhas();
    cubo::Cubo c;
    base(c, rs);
    c.AdicionaFatoCalculado(QStringLiteral("P"),
                            QStringLiteral("PercentsToTotal(").repeated(n) + QStringLiteral("Valor")
                                + QStringLiteral(")").repeated(n));
    c.AdicionaFatoCalculado(QStringLiteral("E0"), QStringLiteral("Valor"));
    for (int i = 1; i <= n; ++i)
        c.AdicionaFatoCalculado(QStringLiteral("E%1").arg(i), QStringLiteral("E%1 + E%1").arg(i - 1));
    QElapsedTimer t;
    t.start();
    const cubo::Grade& g = c.Monta();
    std::printf("%6d níveis de PercentsToTotal e de fatos que citam o anterior duas vezes: grade %dx%d em %7.1f ms\n",
                n, g.Linhas, g.Colunas, ms(t));
}

// n dimensions on the rows, expanded to the last: the data bound and the grid laid out; the
// file opened when it may hold them.
void dimensoes(int n)
{
    ado::Recordset rs = milLinhas();
    cubo::Cubo c;
    for (int i = 0; i < n; ++i)
        c.AdicionaDimensao(QStringLiteral("D%1").arg(i), QStringLiteral("FILIAL"), 0, cubo::NasLinhas);
    c.Linhas().DefineProfundidadeExpandida(n - 1);
    QElapsedTimer t;
    t.start();
    base(c, rs, false);
    const cubo::Grade& g = c.Monta();
    const double montado = ms(t);
    const QByteArray arquivo = c.BytesCubo();
    cubo::Cubo d;
    t.restart();
    QString aberto;
    try {
        d.DeBytesCubo(arquivo);
        d.Monta();
        aberto = QStringLiteral("aberto com a grade em %1 ms").arg(ms(t), 0, 'f', 1);
    } catch (const Erro& e) {
        aberto = QStringLiteral("recusado em %1 ms (%2)").arg(ms(t), 0, 'f', 1).arg(e.descricao());
    }
    std::printf("%6d dimensões nas linhas: vinculadas e grade %dx%d em %7.1f ms; arquivo %s\n", n, g.Linhas, g.Colunas,
                montado, qPrintable(aberto));
}

// Files past the limits, refused, and at them, taken: the time from the bytes to the answer.
void hostis()
{
    ado::Recordset rs = milLinhas();
    const auto arquivo = [&](const std::function<void(cubo::Cubo&)>& muda) {
        cubo::Cubo c;
        base(c, rs);
        muda(c);
        return c.BytesCubo();
    };
    const struct {
        const char* nome;
        std::function<void(cubo::Cubo&)> muda;
    } casos[] = {
        {"formato de 1.000 zeros",
         [](cubo::Cubo& c) { c.VisaoDeFato(QStringLiteral("Valor")).Formato = QString(1000, u'0'); }},
        {"formato de 30.000 zeros",
         [](cubo::Cubo& c) { c.VisaoDeFato(QStringLiteral("Valor")).Formato = QString(30000, u'0'); }},
        {"nome de 1.000 caracteres",
         [](cubo::Cubo& c) { c.VisaoDeFato(QStringLiteral("Valor")).Legenda = QString(1000, u'N'); }},
        {"nome de 10 MB",
         [](cubo::Cubo& c) { c.VisaoDeFato(QStringLiteral("Valor")).Legenda = QString(5000000, u'N'); }},
        {"fonte de 1e9 pontos", [](cubo::Cubo& c) { c.VisaoDeFato(QStringLiteral("Valor")).TamanhoFonte = 1e9; }},
        {"10.001 fatos",
         [](cubo::Cubo& c) {
             for (int i = c.QtdeFatos(); i <= cubo::limites::Fatos; ++i)
                 c.AdicionaFato(QStringLiteral("V%1").arg(i), QStringLiteral("VALOR"), 1);
         }},
    };
    for (const auto& caso : casos) {
        const QByteArray bytes = arquivo(caso.muda);
        cubo::Cubo d;
        QElapsedTimer t;
        t.start();
        QString resposta;
        try {
            d.DeBytesCubo(bytes);
            d.Monta();
            resposta = QStringLiteral("aberto com a grade");
        } catch (const Erro& e) {
            resposta = QStringLiteral("recusado");
        }
        std::printf("%-28s (%6.1f MB): %s em %7.1f ms\n", caso.nome, bytes.size() / 1048576.0, qPrintable(resposta),
                    ms(t));
    }
    // The format alone, 30,000 zeros, as the viewer would have drawn it.
    QElapsedTimer t;
    t.start();
    const QString texto = Formata(42.0, QString(30000, u'0'));
    std::printf("Formata(42, 30.000 zeros): %d caracteres em %7.1f ms\n", int(texto.size()), ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int n : {100000, 1000000})
        mede(n);
    for (int n : {1250, 5000, 9999})
        cadeia(n);
    for (int n : {10, 40, 200})
        aninhados(n);
    for (int n : {250, cubo::limites::Dimensoes - 1, 4 * (cubo::limites::Dimensoes - 1)})
        dimensoes(n);
    hostis();
    return 0;
}
