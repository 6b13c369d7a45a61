// Every selection of the fiscal run is served by an index: the query plan of
// each one (EXPLAIN QUERY PLAN on SQLite, EXPLAIN with sequential scans
// discouraged on PostgreSQL) reads no movement table whole, on a demo at scale.
#include "plano_consultas.h"

#include "demo_fiscal.h"
#include "app/demo_dados.h"
#include "core/estado.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

const QSet<QString> TabelasMovimento = {
    u"PDV_MAPA_RESUMO"_s, u"PDV_MAPA_RESUMO_CPL"_s, u"PDV_VD"_s, u"PDV_VD_IT"_s, u"EST_NF_ENT"_s,
    u"EST_NF_ENT_IT"_s, u"EST_NF_SAI"_s, u"EST_NF_SAI_IT"_s, u"PDV_VD_EST_NF_SAI"_s, u"CTB_EXP_MOV"_s,
};

// Table names by the aliases that the statement and the schema's views give them.
QHash<QString, QString> apelidos(const QString& sql)
{
    static const QRegularExpression apelido(u"\\b(\\w+)\\s+(?:AS\\s+)?(\\w+)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> r;
    for (const QString& texto : {sql, TextoEsquema()})
        for (auto it = apelido.globalMatch(texto); it.hasNext();) {
            const auto m = it.next();
            if (TabelasMovimento.contains(m.captured(1).toUpper()))
                r.insert(m.captured(2).toUpper(), m.captured(1).toUpper());
        }
    return r;
}

} // namespace

QStringList PlanoConsultas::SelecoesDaExportacao(bool analisa)
{
    abreSessao();
    auto& conexao = *EstadoDoCore().ConexaoBanco;
    demo::Preenche(conexao, 3);
    if (analisa)
        conexao.Execute(u"ANALYZE"_s, nullptr, ado::adExecuteNoRecords);
    QStringList selecoes;
    conexao.AoExecutar = [&](const QString& sql) {
        if (sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive) && !selecoes.contains(sql))
            selecoes << sql;
    };
    const bool exportou = !ExportaDemo(pastas.unidadeC() + u"/plano"_s).isEmpty();
    conexao.AoExecutar = nullptr;
    EXPECT_TRUE(exportou);
    return exportou ? selecoes : QStringList();
}

TEST_P(PlanoConsultas, NenhumaSelecaoDaExportacaoLeUmaTabelaDeMovimentoInteira)
{
    const QStringList selecoes = SelecoesDaExportacao();
    ASSERT_GT(selecoes.size(), 20);
    auto& conexao = *EstadoDoCore().ConexaoBanco;

    const bool servidor = banco().motor() == MotorTeste::PostgreSQL;
    // The item reads keep their joins in the written order: the session's
    // planner has its own choice back for whatever runs next.
    if (servidor) {
        EXPECT_EQ(conexao.Execute(u"SHOW join_collapse_limit"_s).Fields(0).Value().toString(), u"8"_s);
    }
    // Whether an index serves, not whether the planner prefers a tiny table whole.
    if (servidor) {
        conexao.Execute(u"SET enable_seqscan = off"_s, nullptr, ado::adExecuteNoRecords);
    } else {
        conexao.Execute(u"DELETE FROM sqlite_stat1"_s, nullptr, ado::adExecuteNoRecords);
        conexao.Execute(u"ANALYZE sqlite_master"_s, nullptr, ado::adExecuteNoRecords);
    }
    static const QRegularExpression varredura(u"^SCAN (\\w+)"_s);
    static const QRegularExpression sequencial(u"Seq Scan on (\\w+)"_s);
    for (const QString& sql : selecoes) {
        ado::Recordset plano = conexao.Execute((servidor ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) + sql);
        const auto nomes = apelidos(sql);
        for (; !plano.Eof(); plano.MoveNext()) {
            const QString linha = plano.Fields(servidor ? 0 : 3).Value().toString();
            const auto m = (servidor ? sequencial : varredura).match(linha.trimmed());
            if (!m.hasMatch())
                continue;
            const QString nome = m.captured(1).toUpper();
            const QString tabela = TabelasMovimento.contains(nome) ? nome : nomes.value(nome);
            EXPECT_TRUE(tabela.isEmpty()) << linha.toStdString() << "\n  in " << sql.toStdString();
        }
    }
    if (servidor)
        conexao.Execute(u"RESET enable_seqscan"_s, nullptr, ado::adExecuteNoRecords);
}

// With the statistics of a demo (a few products and clients, many coupons),
// SQLite's planner walked the products or clients first and read the
// reduction's coupons once for each: no selection of the run starts with a
// whole table that the coupons or their items are then read for.
TEST_P(PlanoConsultasSqlite, NenhumaSelecaoDaExportacaoLeOMovimentoUmaVezPorLinhaDeOutraTabela)
{
    const QStringList selecoes = SelecoesDaExportacao(true);
    ASSERT_GT(selecoes.size(), 20);
    auto& conexao = *EstadoDoCore().ConexaoBanco;

    static const QRegularExpression passo(u"^(SCAN|SEARCH) (\\w+)"_s);
    for (const QString& sql : selecoes) {
        ado::Recordset plano = conexao.Execute(u"EXPLAIN QUERY PLAN "_s + sql);
        const auto nomes = apelidos(sql);
        // The loops of one select, outer first: a whole table, then movement.
        QString inteira;
        for (; !plano.Eof(); plano.MoveNext()) {
            const QString linha = plano.Fields(3).Value().toString().trimmed();
            const auto m = passo.match(linha);
            if (!m.hasMatch()) {
                inteira.clear();   // a new select of a compound or subquery
                continue;
            }
            const QString nome = m.captured(2).toUpper();
            const QString tabela = TabelasMovimento.contains(nome) ? nome : nomes.value(nome);
            if (tabela == u"PDV_VD"_s || tabela == u"PDV_VD_IT"_s)
                EXPECT_TRUE(inteira.isEmpty()) << inteira.toStdString() << " before " << linha.toStdString()
                                               << "\n  in " << sql.toStdString();
            else if (tabela.isEmpty() && m.captured(1) == u"SCAN"_s && inteira.isEmpty())
                inteira = linha;
        }
    }
}

} // namespace kadrel::teste
