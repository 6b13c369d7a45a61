// The generation stand-in on the demo company's month writes, on every
// engine, the same lines (and cost-centre shares) it has always written: the
// golden file holds every column but the row keys, the entries' codes (as
// their order) and the time of the generation.
#include "geracao_demo.h"

#include "accounting_export/movimento_contabil.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "support/golden.h"

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// A value as every engine gives it: "-" for null, money with two decimals,
// dates with their time, texts as they are, whole numbers without decimals.
QString Texto(const QVariant& v, const QString& coluna)
{
    // Null and empty come first, so a null money or date column prints "-" instead of "0.00" or an
    // invalid date.
    if (EhNulo(v) || EhVazio(v))
        return u"-"_s;
    // The column's prefix picks the format, whatever numeric type the engine returns: a VLR_LANC
    // of 12.5 prints as "12.50".
    if (coluna.startsWith(u"VLR_"_s))
        return QString::number(ParaDouble(v), 'f', 2);
    // A date with no time part prints with 00:00:00, so an engine that stores dates and one that
    // stores timestamps give the same text.
    if (coluna.startsWith(u"DT_"_s))
        return ParaData(v).toString(u"dd/MM/yyyy hh:mm:ss"_s);
    static const QStringList textos = {u"MOVIMENTO"_s,        u"OPERACAO"_s,    u"OPERACAO_DEBITO"_s,
                                       u"TP_TRANSA"_s,        u"TIPO_LANCTO"_s, u"CD_CNT"_s,
                                       u"CD_CNT_DEBITO"_s,    u"HIST"_s,        u"DS_CENTRO_CUSTO"_s,
                                       u"CNT_CENTRO_CUSTO"_s, u"ORIG_CONTA"_s,  u"NM_PROCEDURE"_s,
                                       u"NR_DOC"_s,           u"NM_PROJETO"_s};
    // Listed text columns skip the integer path below, which would turn a code such as "0301" into
    // "301".
    if (textos.contains(coluna))
        return v.toString();
    // Any other value that reads as a whole number is printed again, so "007" gives "7". A value
    // that does not parse, such as "5.0", is returned as it stands.
    bool inteiro = false;
    const qlonglong n = v.toString().toLongLong(&inteiro);
    return inteiro ? QString::number(n) : v.toString();
}

} // namespace

TEST_P(GeracaoDemo, DemoMonthGivesTheLinesOfEveryEntry)
{
    abreSessao();
    auto& c = *EstadoDoCore().ConexaoBanco;
    // Fills the demo company 1 before the generation runs, so the tables read below hold only what
    // the generation wrote from that data.
    demo::Preenche(c, 1);
    QStringList filiais;
    // Every branch of company 1, in code order. They are joined below into the comma-separated
    // branch argument.
    for (ado::Recordset f = c.Execute(u"SELECT CD_FILIAL FROM PRC_FILIAL WHERE CD_EMP = 1 ORDER BY CD_FILIAL"_s);
         !f.Eof(); f.MoveNext())
        filiais << f.Fields(0).Value().toString();
    // Company, branch list, and the first and last day of March 2025.
    QVariantList argumentos{1, filiais.join(u','), QDate(2025, 3, 1), QDate(2025, 3, 31)};
    GeraMovimentoContabil(c, argumentos);

    const QStringList colunas = {u"CD_EMP"_s,
                                 u"CD_FILIAL"_s,
                                 u"CD_FILIAL_EXPORT"_s,
                                 u"CD_FILIAL_CONTAB"_s,
                                 u"DT_MOV"_s,
                                 u"CD_MOVIMENTO"_s,
                                 u"MOVIMENTO"_s,
                                 u"OPERACAO"_s,
                                 u"OPERACAO_DEBITO"_s,
                                 u"TP_TRANSA"_s,
                                 u"TIPO_LANCTO"_s,
                                 u"CD_CNT"_s,
                                 u"CD_CNT_RED"_s,
                                 u"CD_CNT_DEBITO"_s,
                                 u"CD_CNT_RED_DEBITO"_s,
                                 u"HIST"_s,
                                 u"VLR_LANC"_s,
                                 u"DS_CENTRO_CUSTO"_s,
                                 u"CNT_CENTRO_CUSTO"_s,
                                 u"VLR_CENTRO_CUSTO"_s,
                                 u"RATEIO_CENTRO_CUSTO"_s,
                                 u"ORIG_CONTA"_s,
                                 u"COD_CONTA"_s,
                                 u"NM_PROCEDURE"_s,
                                 u"NR_DOC"_s,
                                 u"NR_DP"_s,
                                 u"ANO"_s,
                                 u"CD_BC_LANC"_s,
                                 u"CD_BC"_s,
                                 u"DT_CONTABILIZAR"_s,
                                 u"CD_CENTRO_CTB_REDU"_s,
                                 u"COD_INTERNO"_s,
                                 u"LOTE"_s,
                                 u"NM_PROJETO"_s};
    // Entries by their code's order; within one, its lines as written.
    QHash<qlonglong, int> entradas;
    // The header line names the entry number column and then each compared column, in the same
    // order as the data lines.
    QByteArray texto = u"ENTRADA|"_s.toUtf8() + colunas.join(u'|').toUtf8() + '\n';
    // CD_LANC is field 0, each listed column is field i + 1 and DT_GERACAO comes last. ORDER BY
    // CD_LANC, ID_MOV fixes the order of lines within an entry.
    ado::Recordset rs = c.Execute(u"SELECT CD_LANC, "_s + colunas.join(u", "_s)
                                  + u", DT_GERACAO FROM CTB_EXP_MOV ORDER BY CD_LANC, ID_MOV"_s);
    const QDate hoje = QDate::currentDate();
    int linhas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++linhas) {
        const qlonglong lancamento = rs.Fields(0).Value().toLongLong();
        // Entries are numbered by first appearance in code order: codes 40, 41 and 57 become 1, 2
        // and 3. This keeps the golden file free of the codes themselves.
        if (!entradas.contains(lancamento))
            entradas.insert(lancamento, int(entradas.size()) + 1);
        QStringList campos{QString::number(entradas.value(lancamento))};
        for (int i = 0; i < colunas.size(); ++i)
            campos << Texto(rs.Fields(i + 1).Value(), colunas[i]);
        texto += campos.join(u'|').toUtf8() + '\n';
        // The generation time stays out of the golden file. It is only checked to be today or
        // yesterday, so a run that crosses midnight still passes.
        const QDate geracao = ParaData(rs.Fields(int(colunas.size()) + 1).Value()).date();
        EXPECT_TRUE(geracao == hoje || geracao == hoje.addDays(-1)) << geracao.toString().toStdString();
    }
    ASSERT_GT(linhas, 100);
    // A debit and a credit line per entry; a payment with a discount has a second credit line.
    rs = c.Execute(u"SELECT COUNT(*) FROM CTB_EXP_MOV WHERE HIST LIKE 'DESCONTOS OBTIDOS%'"_s);
    const int descontos = rs.Fields(0).Value().toInt();
    EXPECT_GT(descontos, 0);
    // For example, 60 entries with 4 discount lines must give 124 lines.
    EXPECT_EQ(linhas, 2 * entradas.size() + descontos);
    texto += "ENTRADA|CD_CENTRO_CTB|VLR_CENTRO_CUSTO\n";
    rs = c.Execute(u"SELECT CD_LANC, CD_CENTRO_CTB, VLR_CENTRO_CUSTO FROM CTB_EXP_MOV_CENTRO_CUSTO"
                   " ORDER BY CD_LANC, CD_CENTRO_CTB"_s);
    int rateios = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++rateios) {
        // A share whose code was not seen above would be written with entry number 0, because
        // QHash::value returns a default-constructed value for a missing key.
        EXPECT_TRUE(entradas.contains(rs.Fields(0).Value().toLongLong()));
        texto += (QStringList{QString::number(entradas.value(rs.Fields(0).Value().toLongLong())),
                              Texto(rs.Fields(1).Value(), u"CD_CENTRO_CTB"_s),
                              Texto(rs.Fields(2).Value(), u"VLR_CENTRO_CUSTO"_s)}
                      .join(u'|')
                  + u'\n')
                     .toUtf8();
    }
    EXPECT_GT(rateios, 0);
    // The whole text, both sections, must match the stored golden file.
    EXPECT_TRUE(ConfereGolden(texto, u"contabil/geracao_demo.txt"_s));
}

// The generation leaves the planner figures that count the lines and shares
// it wrote (the demo's own were taken before there were any).
TEST_P(GeracaoDemo, GenerationUpdatesThePlannerFiguresOfWhatItWrote)
{
    abreSessao();
    auto& c = *EstadoDoCore().ConexaoBanco;
    demo::Preenche(c, 1);
    // The branches are given here as a fixed list rather than read from PRC_FILIAL.
    QVariantList argumentos{1, u"1,2,3"_s, QDate(2025, 3, 1), QDate(2025, 3, 31)};
    GeraMovimentoContabil(c, argumentos);
    // Reads the first field of the first row as an integer; each query passed to it is a single
    // COUNT or figure.
    const auto numero = [&](const QString& sql) { return c.Execute(sql).Fields(0).Value().toLongLong(); };
    for (const QString& tabela : {u"CTB_EXP_MOV"_s, u"CTB_EXP_MOV_CENTRO_CUSTO"_s}) {
        SCOPED_TRACE(tabela.toStdString());
        const qlonglong linhas = numero(u"SELECT COUNT(*) FROM "_s + tabela);
        ASSERT_GT(linhas, 0);
        // An engine that cannot be told apart is treated as Outro, which fails the test.
        switch (c.motor().value_or(dialeto::Motor::Outro)) {
        case dialeto::Motor::SQLite:
            // Each index's figures begin with the table's row count.
            EXPECT_EQ(numero(u"SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = '"_s + tabela
                             + u"' AND CAST(stat AS INTEGER) = "_s + QString::number(linhas)),
                      numero(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '"_s + tabela
                             + u"'"_s));
            break;
        case dialeto::Motor::PostgreSQL:
            // The table name is lowercased because PostgreSQL folds unquoted identifiers, so the
            // catalog holds it in lower case. The row estimate must equal the exact count.
            EXPECT_EQ(numero(u"SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE relname = '"_s + tabela.toLower()
                             + u"'"_s),
                      linhas);
            // Rows in pg_stats show that column statistics were gathered as well as the row
            // estimate.
            EXPECT_GT(numero(u"SELECT COUNT(*) FROM pg_stats WHERE tablename = '"_s + tabela.toLower() + u"'"_s), 0);
            break;
        default: FAIL() << "an engine the tests do not run on";
        }
    }
}

} // namespace kadrel::teste
