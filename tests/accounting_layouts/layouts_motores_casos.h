#pragma once
// Cases run on each engine (instantiated in layouts_motores_test.cpp for
// SQLite and layouts_motores_pgtest.cpp for PostgreSQL): the files must come
// out byte for byte the same.
#include "layouts_motores.h"

#include "accounting_layouts/arquivo_prosoft.h"
#include "accounting_layouts/layouts_grade.h"
#include "core/estado.h"
#include "platform/campo_limpo.h"
#include "platform/dialeto.h"
#include "platform/pastas.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "support/golden.h"
#include "support/textos_que_compoem.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteLayoutsMotores;

namespace {

QList<QByteArray> Linhas(const QByteArray& arquivo)
{
    QList<QByteArray> l = arquivo.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A value as SQLite stores it, ordered as its ORDER BY orders values: Null
// first, then numbers by value (integer or real alike), then texts by their
// UTF-8 bytes.
struct Armazenado {
    int classe = 0; // 0 Null, 1 number, 2 text
    double numero = 0;
    QByteArray texto;
    static Armazenado Texto(const char* t) { return {2, 0, QByteArray(t)}; }
    // From typeof() and hex(), the bytes of its text as stored (read as
    // bytes, so that no layer turns a text that looks like a date into one).
    static Armazenado De(const QString& tipo, const QString& hex)
    {
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        if (tipo == u"null"_s)
            return {};
        if (tipo == u"integer"_s || tipo == u"real"_s)
            return {1, bytes.toDouble(), {}};
        return {2, 0, bytes};
    }
    bool operator==(const Armazenado& o) const { return Ordem(o) == 0; }
    int Ordem(const Armazenado& o) const
    {
        if (classe != o.classe)
            return classe < o.classe ? -1 : 1;
        if (classe == 1)
            return numero < o.numero ? -1 : numero > o.numero ? 1 : 0;
        const int c = std::memcmp(texto.constData(), o.texto.constData(),
                                  size_t(std::min(texto.size(), o.texto.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return texto.size() < o.texto.size() ? -1 : texto.size() > o.texto.size() ? 1 : 0;
    }
};

// One term of an ORDER BY: a value, descending or not.
struct Termo {
    Armazenado valor;
    bool decrescente = false;
};

int Compara(const std::vector<Termo>& a, const std::vector<Termo>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int c = a[i].valor.Ordem(b[i].valor); c != 0)
            return a[i].decrescente ? -c : c;
    return 0;
}

} // namespace

TEST_P(TesteLayoutsMotores, ProsoftThreePasses)
{
    movimentoProsoft();
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    // A reduced account wider than its five columns is refused, never cut ("34567" is another account).
    executa({u"UPDATE CTB_EXP_MOV SET CD_CNT_RED_DEBITO = 1234567 WHERE CD_CNT_RED_DEBITO = 34567"_s});
    dialogos.Limpa();
    EXPECT_TRUE(gera(u"Prosoft"_s).isEmpty());
    ASSERT_EQ(dialogos.Caixas().size(), 1) << textosCaixas().join(u" / "_s).toStdString();
    EXPECT_EQ(dialogos.Caixas().last().texto,
              u"A conta de débito 1234567 não cabe nas 5 posições (colunas 69 a 73) do registro LC1 da linha 3 do"
              " arquivo Prosoft.\r\nCadastre as contas e os centros de custo do movimento com códigos reduzidos de até"
              " 5 dígitos."_s);
    EXPECT_TRUE(
        QFileInfo(CaminhoLocal(form->LBL_CAMINHO->text())).dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
    executa({u"UPDATE CTB_EXP_MOV SET CD_CNT_RED_DEBITO = 34567 WHERE CD_CNT_RED_DEBITO = 1234567"_s});
    const QByteArray reduzida = gera(u"Prosoft"_s);
    EXPECT_TRUE(teste::ConfereGolden(reduzida, u"layouts/prosoft_reduzida.txt"_s));
    form->CHK_CNT_REDUZIDA->setChecked(false);
    // Full mode: an account longer than the five columns ("1.1.01") ends the
    // export before the file is written, naming the account.
    dialogos.Limpa();
    // Refused before any file is made: no work file while the refusal is shown.
    QStringList naRecusa{u"(no refusal)"_s};
    dialogos.AoMostrarCaixa([&](const CaixaMensagem& c) {
        if (c.texto.startsWith(u"A conta contábil"_s))
            naRecusa = QFileInfo(CaminhoLocal(form->LBL_CAMINHO->text())).dir().entryList(QDir::Files | QDir::Hidden);
    });
    EXPECT_TRUE(gera(u"Prosoft"_s).isEmpty());
    dialogos.AoMostrarCaixa({});
    EXPECT_EQ(naRecusa, QStringList());
    EXPECT_EQ(dialogos.Caixas().last().texto,
              u"A conta contábil 1.1.01 não cabe nas 5 posições da conta do arquivo Prosoft.\r\nMarque \"Gerar"
              " arquivo com Conta Reduzida, ignorar Conta Contábil\" para gerar o arquivo com as contas reduzidas."_s);
    // Full accounts of five characters: every payment record names its credit account too.
    executa({u"UPDATE CTB_EXP_MOV SET CD_CNT = SUBSTR(REPLACE(CD_CNT, '.', ''), 1, 5),"
             " CD_CNT_DEBITO = SUBSTR(REPLACE(CD_CNT_DEBITO, '.', ''), 1, 5)"_s});
    EXPECT_TRUE(teste::ConfereGolden(gera(u"Prosoft"_s), u"layouts/prosoft_completa.txt"_s));
    // The message names the file written.
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Arquivo gerado com sucesso!\r\n"_s + CaminhoLocal(form->LBL_CAMINHO->text()));
    EXPECT_EQ(form->LBL_CAMINHO->text().section(QDir::separator(), -1), u"CTBLCTOS00801032024_a_31032024.txt"_s);

    const QList<QByteArray> l = Linhas(reduzida);
    // Pass 1 numbers its 10 records, then pass 2 and pass 3 start again at 00001.
    QList<QByteArray> sequencias;
    for (const QByteArray& linha : l)
        sequencias << linha.mid(3, 5);
    EXPECT_EQ(sequencias.count("00001"), 3);
    for (const QByteArray& linha : l) {
        EXPECT_EQ(linha.left(3), "LC1");
        EXPECT_EQ(linha.mid(3, 5), linha.mid(30, 5));
        EXPECT_TRUE(linha.endsWith('\r'));
    }
    // The lone debit at the start: blank credit side.
    EXPECT_EQ(l[0].mid(68, 5), "01101");
    EXPECT_EQ(l[0].mid(92, 24), QByteArray(24, ' '));
    // One document of 100,00: ten blanks then the amount, and the cost centre of each side.
    EXPECT_EQ(l[1].mid(116, 16), "          100.00");
    EXPECT_EQ(l[1].mid(87, 5), "00012");
    EXPECT_EQ(l[1].mid(92, 5), "04101");
}

// Each of the three passes takes its rows from #MOV in one select ordered by
// the engine, however many rows the month holds, in both modes (full mode one
// more, its accounts' check). The work of an export is counted in statements,
// not timed.
TEST_P(TesteLayoutsMotores, ProsoftReadsEachPassOnce)
{
    movimentoProsoft();
    // Full accounts of five characters, so that full mode writes its file too.
    executa({u"UPDATE CTB_EXP_MOV SET CD_CNT = SUBSTR(REPLACE(CD_CNT, '.', ''), 1, 5),"
             " CD_CNT_DEBITO = SUBSTR(REPLACE(CD_CNT_DEBITO, '.', ''), 1, 5)"_s});
    abre();
    const QRegularExpression leMov(u"\\bFROM\\s+"_s + LayoutsContabeis::TabelaMov() + u"\\b"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    // The statements of one export that read #MOV, and its file's records.
    struct Contagem {
        int leituras = 0;
        qsizetype registros = 0;
    };
    const auto conta = [&](bool reduzida) {
        Contagem c;
        c.registros = Linhas(geraProsoft(reduzida, [&](const QString& sql) {
                          if (leMov.match(sql).hasMatch())
                              ++c.leituras;
                      })).size();
        return c;
    };
    const Contagem reduzida = conta(true), completa = conta(false);
    EXPECT_EQ(reduzida.registros, 18);
    EXPECT_EQ(completa.registros, 18);
    // The passes' rows; the payable titles by the payments' documents, without reading #MOV again.
    EXPECT_EQ(reduzida.leituras, 3);
    EXPECT_EQ(completa.leituras, 4);
    // Four hundred rows more of every pass: as many statements.
    for (int i = 0; i < 100; ++i)
        for (const char* lado : {"C", "D"}) {
            const QString l = QString::fromLatin1(lado);
            lancamento({{u"DT_MOV"_s, u"'2024-03-20'"_s},
                        {u"NR_DOC"_s, u"'G"_s + QString::number(i) + u"'"_s},
                        {u"TP_TRANSA"_s, u"'"_s + l + u"'"_s},
                        {u"CD_CNT_RED"_s, u"4101"_s},
                        {u"CD_CNT_RED_DEBITO"_s, u"1101"_s},
                        {u"VLR_LANC"_s, QString::number(i + 1)}});
            lancamento({{u"DT_MOV"_s, u"'2024-03-21'"_s},
                        {u"CD_MOVIMENTO"_s, u"16"_s},
                        {u"NR_DOC"_s, u"'NF-777'"_s},
                        {u"NR_DP"_s, QString::number(24001000 + i)},
                        {u"TP_TRANSA"_s, u"'"_s + l + u"'"_s},
                        {u"HIST"_s, u"'FORNECEDOR TIT 777'"_s},
                        {u"CD_CNT_RED"_s, u"1150"_s},
                        {u"CD_CNT_RED_DEBITO"_s, u"2101"_s},
                        {u"VLR_LANC"_s, QString::number(i + 1)}});
        }
    const Contagem maior = conta(true);
    EXPECT_EQ(maior.registros, 18 + 100 + 100);
    EXPECT_EQ(maior.leituras, reduzida.leituras);
}

// The statements of an export do not grow with the month: the payable titles
// of every payment's document come in one statement, however many documents
// (more than one list of them), beside the passes' own selects.
TEST_P(TesteLayoutsMotores, ProsoftSendsAsManyStatementsForMoreTitles)
{
    movimentoProsoft();
    abre();
    const QRegularExpression titulos(u"\\bFROM\\s+V_PG_CRED\\b"_s, QRegularExpression::CaseInsensitiveOption);
    struct Contagem {
        int comandos = 0, titulos = 0;
        qsizetype registros = 0;
    };
    const auto conta = [&] {
        Contagem c;
        c.registros = Linhas(geraProsoft(true, [&](const QString& sql) {
                          ++c.comandos;
                          if (titulos.match(sql).hasMatch())
                              ++c.titulos;
                      })).size();
        return c;
    };
    const Contagem antes = conta();
    EXPECT_EQ(antes.titulos, 1);
    // 600 payments more, each of a document of its own: more than one list of documents.
    for (int i = 0; i < 600; ++i)
        for (const char* lado : {"D", "C"})
            lancamento({{u"DT_MOV"_s, u"'2024-03-22'"_s},
                        {u"CD_MOVIMENTO"_s, u"16"_s},
                        {u"NR_DOC"_s, u"'NF-"_s + QString::number(5000 + i) + u"'"_s},
                        {u"TP_TRANSA"_s, u"'"_s + QString::fromLatin1(lado) + u"'"_s},
                        {u"ORIG_CONTA"_s, u"'FORNECEDOR'"_s},
                        {u"HIST"_s, u"'PAGTO FORNECEDOR'"_s},
                        {u"CD_CNT_RED"_s, u"1150"_s},
                        {u"CD_CNT_RED_DEBITO"_s, u"2101"_s},
                        {u"VLR_LANC"_s, QString::number(i + 1)}});
    const Contagem depois = conta();
    EXPECT_EQ(depois.registros, antes.registros + 600);
    EXPECT_EQ(depois.titulos, 1);
    EXPECT_EQ(depois.comandos, antes.comandos);
}

// Where a column keeps values of every kind (SQLite), each pass still comes in
// the order the engine's ORDER BY gives its select: Nulls first, numbers by
// value whatever their kind, a text kept in a column of numbers after them,
// texts by their bytes (case, accents, characters beyond U+FFFF, blanks), dates
// as they are stored, and ties decided by the row key. The order expected is
// worked out here from the stored values, not asked of the engine.
TEST_P(TesteLayoutsMotores, ProsoftOrdersEachPassAsTheEngine)
{
    if (EstadoDoCore().TipoBanco != u"SQLITE"_s)
        GTEST_SKIP() << "only SQLite keeps values of every kind in one column";
    abre();
    escolhe(8);
    layouts().PesquisarMovimentosTemporaria(); // makes #MOV on the connection
    const QString mov = LayoutsContabeis::TabelaMov();
    QStringList linhas;
    int id = 1;
    // Row keys against the order the rows are stored in: a tie left to the engine shows.
    const auto linha = [&](const QString& filial, const QString& dia, const QString& movimento, const QString& doc,
                           const QString& valor, const QString& lado, const QString& lanc,
                           const QString& dp = u"NULL"_s, const QString& origem = u"NULL"_s,
                           const QString& tipo = u"NULL"_s) {
        linhas << u"("_s + filial + u", "_s + dia + u", "_s + movimento + u", "_s + doc + u", "_s + valor + u", "_s
                + lado + u", "_s + lanc + u", "_s + dp + u", "_s + origem + u", "_s + tipo + u", "_s
                + QString::number(1000 - id++) + u")"_s;
    };
    // The general movements: kinds of value mixed in the key columns.
    const QStringList docs = {u"NULL"_s,         u"''"_s,       u"'a'"_s,      u"'B'"_s,  u"'b'"_s,
                              u"'É'"_s,          u"'e'"_s,      u"' 9'"_s,     u"'10'"_s, u"'9'"_s,
                              u"'\U0001F600'"_s, u"'\uE000'"_s, u"'\uFFFD'"_s, u"'a '"_s};
    const QStringList valores = {u"10"_s, u"10.0"_s, u"9.99"_s, u"-1"_s, u"0"_s, u"NULL"_s, u"'abc'"_s, u"1e15"_s};
    const QStringList lados = {u"'C'"_s, u"'D'"_s, u"'c'"_s, u"NULL"_s};
    const QStringList dias = {u"'2024-03-05'"_s, u"'2024-03-05 10:00:00'"_s, u"'2024-03-04 23:59:59'"_s, u"NULL"_s,
                              u"'2024-03-05T09:00:00'"_s};
    for (int i = 0; i < 160; ++i)
        linha(i % 7 == 0 ? u"NULL"_s : QString::number(21 + i % 2), dias[i % 5], QString::number(2 + (i / 3) % 2 * 11),
              docs[i % docs.size()], valores[(i / 2) % valores.size()], lados[(i / 5) % lados.size()],
              i % 11 == 0       ? u"NULL"_s
                  : i % 13 == 0 ? u"'x'"_s
                                : QString::number(1000 - i % 9));
    // Payments and receipts: clean kinds in each key, texts of every sort.
    const QStringList dps = {u"NULL"_s, u"''"_s, u"'24000123'"_s, u"'2400012'"_s, u"'A'"_s, u"'a'"_s};
    const QStringList origens = {u"NULL"_s,       u"''"_s,         u"'CNT BANC'"_s, u"'FORNECEDOR'"_s,
                                 u"'CLIENTES'"_s, u"'clientes'"_s, u"'CNT  BANC'"_s};
    for (int i = 0; i < 120; ++i) {
        const bool recebe = i % 2 == 1;
        linha(QString::number(21 + i % 2), dias[(i + i / 3) % 5], recebe ? u"18"_s : u"16"_s,
              docs[(i / 2) % docs.size()], QString::number(i % 5), lados[i % 2], QString::number(500 + i % 4),
              dps[(i / 3) % dps.size()], origens[(i / 2) % origens.size()], i % 4 == 1 ? u"'X'"_s : u"'T'"_s);
    }
    // Ties the rows above never make: a Null document and an empty one of the
    // same branch, day and kind (the amount decides), and a receipt's two sides
    // under one document ('D' first).
    linha(u"21"_s, u"'2024-03-06'"_s, u"2"_s, u"NULL"_s, u"1"_s, u"'C'"_s, u"700"_s);
    linha(u"21"_s, u"'2024-03-06'"_s, u"2"_s, u"''"_s, u"5"_s, u"'C'"_s, u"700"_s);
    for (const QString& lado : {u"'C'"_s, u"'D'"_s})
        linha(u"22"_s, u"'2024-03-06'"_s, u"18"_s, u"'R1'"_s, u"1"_s, lado, u"700"_s, u"NULL"_s, u"'CLIENTES'"_s,
              u"'T'"_s);
    executa({u"DELETE FROM "_s + mov,
             u"INSERT INTO "_s + mov
                 + u" (CD_FILIAL, DT_MOV, CD_MOVIMENTO, NR_DOC, VLR_LANC, TP_TRANSA, CD_LANC, NR_DP, ORIG_CONTA,"
                   " TIPO_LANCTO, ID_MOV) VALUES "_s
                 + linhas.join(u", "_s)});

    // The stored values, as SQLite keeps them (kind and bytes), row by row.
    struct Linha {
        qint64 id;
        Armazenado filial, dia, movimento, doc, valor, lado, lanc, dp, origem, tipo;
    };
    std::vector<Linha> guardadas;
    {
        QStringList colunas;
        for (const char* c : {"CD_FILIAL", "DT_MOV", "CD_MOVIMENTO", "NR_DOC", "VLR_LANC", "TP_TRANSA", "CD_LANC",
                              "NR_DP", "ORIG_CONTA", "TIPO_LANCTO"})
            colunas << u"typeof(%1), hex(%1)"_s.arg(QLatin1String(c));
        ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(u"SELECT ID_MOV, "_s + colunas.join(u", "_s)
                                                                 + u" FROM "_s + mov);
        for (; !rs.Eof(); rs.MoveNext()) {
            std::array<Armazenado, 10> v;
            for (int i = 0; i < 10; ++i)
                v[size_t(i)] = Armazenado::De(rs.Fields(1 + 2 * i).Value().toString(),
                                              rs.Fields(2 + 2 * i).Value().toString());
            guardadas.push_back(
                {rs.Fields(0).Value().toLongLong(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        }
    }
    ASSERT_EQ(guardadas.size(), 284u);
    // The order each pass must come in, stated here on its own: the general
    // movements by branch, day, kind, document (Null as empty), amount from the
    // largest, side and entry; the payments by day, title (Null as empty), the
    // bank's row first then the supplier's, and entry; the receipts their
    // duplicates ('X', by title) before their titles (by document), then by
    // branch, day, document, side from 'D', account's origin (Null as empty)
    // and entry. The row key decides a tie.
    const Armazenado vazio = Armazenado::Texto("");
    const auto ou = [&](const Armazenado& v) { return v.classe == 0 ? vazio : v; };
    const auto numero = [](double n) { return Armazenado{1, n, {}}; };
    std::array<std::vector<std::pair<std::vector<Termo>, qint64>>, 3> chaves;
    for (const Linha& r : guardadas) {
        const Armazenado id = numero(double(r.id));
        if (r.movimento == numero(16)) {
            const double registro = r.origem == Armazenado::Texto("CNT BANC") ? 0
                : r.origem == Armazenado::Texto("FORNECEDOR")                 ? 1
                                                                              : 2;
            chaves[1].push_back({{{r.dia}, {ou(r.dp)}, {numero(registro)}, {r.lanc}, {id}}, r.id});
        } else if (r.movimento == numero(18)) {
            const bool duplicata = r.tipo == Armazenado::Texto("X");
            if (!duplicata && !(r.tipo == Armazenado::Texto("T")))
                continue;
            chaves[2].push_back({{{numero(duplicata ? 0 : 1)},
                                  {r.filial},
                                  {r.dia},
                                  {ou(duplicata ? r.dp : r.doc)},
                                  {r.lado, true},
                                  {ou(r.origem)},
                                  {r.lanc},
                                  {id}},
                                 r.id});
        } else {
            chaves[0].push_back(
                {{{r.filial}, {r.dia}, {r.movimento}, {ou(r.doc)}, {r.valor, true}, {r.lado}, {r.lanc}, {id}}, r.id});
        }
    }
    std::array<QList<qint64>, 3> esperado, lido;
    prosoft::LinhasProsoft l;
    ASSERT_TRUE(prosoft::LeLinhas(u"SQLITE"_s, {}, l));
    for (size_t p = 0; p < 3; ++p) {
        std::ranges::sort(chaves[p], [](const auto& a, const auto& b) { return Compara(a.first, b.first) < 0; });
        for (const auto& c : chaves[p])
            esperado[p] << c.second;
        for (const long posicao : l.passadas[p]) {
            l.rs[p].setAbsolutePosition(posicao);
            lido[p] << l.rs[p].Fields(u"ID_MOV"_s).Value().toLongLong();
        }
    }
    EXPECT_EQ(esperado[0].size(), 162);
    EXPECT_EQ(esperado[1].size() + esperado[2].size(), 122);
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(lido[p], esperado[p]) << "pass " << p;
}

// DT_MOV kept in the three forms a date takes in the search's table, the same
// rows in each pass: the file's records come in the order of the engine's
// ORDER BY over the stored values (on SQLite the stored text's, where
// "2024-03-05 09:00:00" comes before "2024-03-05T08:00:00"), each dated by its day.
// A third party's CNPJ/CPF wider than its 14 columns would move the account,
// cost-centre and amount columns after it: the file is refused.
TEST_P(TesteLayoutsMotores, ProsoftRefusesAThirdPartyWiderThanItsColumns)
{
    movimentoProsoft();
    executa({u"UPDATE PG_FORN SET CGC_CPF = '987654321000110' WHERE CD_FORN = 10"_s});
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    EXPECT_TRUE(gera(u"Prosoft"_s).isEmpty());
    const QString texto = dialogos.Caixas().last().texto;
    EXPECT_TRUE(texto.startsWith(u"O CNPJ/CPF do terceiro a "_s) && texto.contains(u" 987654321000110 não cabe nas 14 posições (colunas "_s)
                && texto.endsWith(u"do arquivo Prosoft.\r\nConfira o CNPJ/CPF no cadastro do terceiro."_s))
        << texto.toStdString();
    EXPECT_TRUE(QFileInfo(CaminhoLocal(form->LBL_CAMINHO->text())).dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_P(TesteLayoutsMotores, ProsoftWritesTheStoredDateFormsInTheEngineOrder)
{
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    layouts().CboLayoutDestino->setCurrentText(u"Prosoft"_s);
    layouts().PesquisarMovimentosTemporaria(); // makes #MOV on the connection
    const QString mov = LayoutsContabeis::TabelaMov();
    const QStringList dias = {u"2024-03-06T10:00:00"_s, u"2024-03-06 11:00:00"_s, u"2024-03-05T08:00:00"_s,
                              u"2024-03-05 09:00:00"_s, u"2024-03-06"_s};
    // Each pass's rows alike in every key but the day: a debit writes the
    // general movements' and payments' records, a credit the receipts'.
    struct Passada {
        QString prefixo, movimento, lado, tipo;
    };
    const Passada passadas[] = {{u"G"_s, u"2"_s, u"D"_s, u"NULL"_s},
                                {u"P"_s, u"16"_s, u"D"_s, u"NULL"_s},
                                {u"R"_s, u"18"_s, u"C"_s, u"'T'"_s}};
    QStringList linhas;
    int id = 1;
    for (const Passada& p : passadas)
        for (int i = 0; i < dias.size(); ++i)
            linhas << u"(21, '"_s + dias[i] + u"', "_s + p.movimento + u", 'D1', 10, '"_s + p.lado + u"', 500, '"_s
                    + p.prefixo + QString::number(i + 1) + u"', "_s + p.tipo + u", 4101, 1101, "_s
                    + QString::number(id++) + u")"_s;
    executa({u"DELETE FROM "_s + mov,
             u"INSERT INTO "_s + mov
                 + u" (CD_FILIAL, DT_MOV, CD_MOVIMENTO, NR_DOC, VLR_LANC, TP_TRANSA, CD_LANC, HIST, TIPO_LANCTO,"
                   " CNT_REDUZIDA, CD_CNT_RED_DEBITO, ID_MOV) VALUES "_s
                 + linhas.join(u", "_s)});
    // The engine's order: pass by pass, then the day as stored, then the row key.
    QStringList esperado;
    ado::Recordset motor = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT HIST FROM "_s + mov
        + u" ORDER BY CASE CD_MOVIMENTO WHEN 2 THEN 0 WHEN 16 THEN 1 ELSE 2 END, DT_MOV, ID_MOV"_s);
    for (; !motor.Eof(); motor.MoveNext())
        esperado << motor.Fields(0).Value().toString();

    layouts().Despacha();
    const QString caminho = CaminhoLocal(form->LBL_CAMINHO->text());
    const QList<QByteArray> registros = Linhas(teste::PastasTemporarias::Le(caminho));
    QFile::remove(caminho);
    QStringList escritos;
    for (const QByteArray& r : registros) {
        const QString historico = QString::fromLatin1(r.mid(132)).chopped(1);
        escritos << historico;
        // The record's date is its row's day, whatever form it was kept in.
        const QString dia = dias[historico.mid(1).toInt() - 1].left(10);
        EXPECT_EQ(r.mid(12, 8), dia.mid(8, 2).toLatin1() + dia.mid(5, 2).toLatin1() + dia.left(4).toLatin1())
            << r.constData();
    }
    ASSERT_EQ(esperado.size(), 15);
    EXPECT_EQ(escritos, esperado);
    if (EstadoDoCore().TipoBanco == u"SQLITE"_s)
        EXPECT_EQ(escritos.mid(0, 5), (QStringList{u"G4"_s, u"G3"_s, u"G5"_s, u"G2"_s, u"G1"_s}));
    else
        EXPECT_EQ(escritos.mid(0, 5), (QStringList{u"G3"_s, u"G4"_s, u"G5"_s, u"G1"_s, u"G2"_s}));
}

// No pass finds rows: the file is written empty, with the usual end message.
TEST_P(TesteLayoutsMotores, ProsoftWithoutRowsWritesAnEmptyFile)
{
    abre();
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    exporta(u"Prosoft"_s);
    const QString caminho = CaminhoLocal(form->LBL_CAMINHO->text());
    EXPECT_TRUE(caminho.endsWith(u"CTBLCTOS00801032024_a_31032024.txt"_s));
    ASSERT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(QFileInfo(caminho).size(), 0);
    EXPECT_EQ(textosCaixas(),
              (QStringList{u"Registro solicitado não localizado."_s, u"Arquivo gerado com sucesso!\r\n"_s + caminho}));
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

TEST_P(TesteLayoutsMotores, AlterdataApportionedDocuments)
{
    movimentoAlterdata();
    abre();
    const QByteArray comCentros = gera(u"ALTERDATA"_s);
    EXPECT_EQ(form->LBL_CAMINHO->text().section(QDir::separator(), -1), u"AlterdataRededoNorte010324.txt"_s);
    EXPECT_TRUE(teste::ConfereGolden(comCentros, u"layouts/alterdata.txt"_s));
    form->CHK_CNT_REDUZIDA->setChecked(true);
    EXPECT_TRUE(teste::ConfereGolden(gera(u"ALTERDATA"_s), u"layouts/alterdata_reduzida.txt"_s));
    form->CHK_CNT_REDUZIDA->setChecked(false);
    executa({u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'IGNORAR_CENTRO_CUSTO_EXP_CONTABIL', '1')"_s});
    const QByteArray semCentros = gera(u"ALTERDATA"_s);
    EXPECT_TRUE(teste::ConfereGolden(semCentros, u"layouts/alterdata_sem_centros.txt"_s));

    const QList<QByteArray> l = Linhas(comCentros);
    // Title 201 by its internal code: two shares, then nothing for its debit row.
    EXPECT_EQ(l.value(0), "\"\",\"3102\",\"1.1.01.002\",\"15/03/2024\",\"300,00\",\"11\",\"\",\"\",\"PAGTO TITULO NF-901\",\"24000201\"\r");
    EXPECT_TRUE(l.value(1).contains("\"200,00\",\"12\""));
    // The plain credit of 1.500,00 and the history with its quote doubled.
    bool credito = false;
    for (const QByteArray& linha : l)
        if (linha.startsWith("\"\",\"\",\"2.1.01\",\"18/03/2024\",\"1500,00\",\"\",\"\",\"\",\"PAGTO 01 03 2024 \"\"ESPECIAL\"\" NOTA\",\"123\""))
            credito = true;
    EXPECT_TRUE(credito);
    for (const QByteArray& linha : Linhas(semCentros))
        EXPECT_EQ(linha.count("\",\""), 7);
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"CD_FILIAL = 21 AND LIBERADO = 'N'"_s), 1);
}

// The shares of every apportioned document of the run come from three
// statements on the apportionment views, however many documents the run holds
// (a statement per row read the views again for each).
TEST_P(TesteLayoutsMotores, AlterdataReadsTheSharesOncePerRun)
{
    movimentoAlterdata();
    abre();
    QStringList rateios;
    EstadoDoCore().ConexaoBanco->AoExecutar = [&rateios](const QString& sql) {
        if (sql.contains(u"V_PG_DESP_RAT_"_s))
            rateios << sql;
    };
    const QByteArray arquivo = gera(u"ALTERDATA"_s);
    EstadoDoCore().ConexaoBanco->AoExecutar = nullptr;
    EXPECT_TRUE(teste::ConfereGolden(arquivo, u"layouts/alterdata.txt"_s));
    EXPECT_EQ(rateios.size(), 3) << rateios.join(u"\n"_s).toStdString();
}

// A month of many apportioned titles: the titles' lists are cut at 500
// items a statement (SQL Server and Oracle take no list of tens of
// thousands), and the file is the one the documents give read whole: the
// small month's lines first, then each title's two shares.
TEST_P(TesteLayoutsMotores, AlterdataListsHoldAtMost500Items)
{
    movimentoAlterdata();
    constexpr int titulos = 1100;
    QStringList creditos, partes, movimento;
    for (int i = 0; i < titulos; ++i) {
        const QString nr = QString::number(1000 + i);
        const QString dp = u"24"_s + QStringLiteral("%1").arg(1000 + i, 6, 10, QLatin1Char('0'));
        // Two instalments: the shares come from the payables' view.
        for (int parcela : {1, 2})
            creditos << u"(1, 21, "_s + nr + u", 2024, "_s + QString::number(parcela) + u", 10, 50, 'NF-"_s + nr
                    + u"', "_s + QString::number(parcela * 20000 + i) + u", '2024-02-20')"_s;
        partes << u"(1, 21, "_s + nr + u", 2024, 103, 1, 60)"_s << u"(1, 21, "_s + nr + u", 2024, 103, 2, 40)"_s;
        for (const char* lado : {"C", "D"})
            movimento << u"("_s + QString::number(proximoLancamento++)
                    + u", 1, 21, 21, 1, '2024-03-25', 16,"
                      " 'MOVIMENTO DE VENDAS', 'CREDITO', 'DEBITO', '"_s
                    + QString::fromLatin1(lado) + u"', 'PAGTO TITULO NF-"_s + nr
                    + u"', 100, 1, 'VANTREL', 2024,"
                      " '2024-04-01', 'NF-"_s
                    + nr + u"', "_s + dp + u", '1.1.01.002', 1150, '3.1.02', 3102)"_s;
    }
    executa({u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, VLR_PARC, NR_DOC, CD_PG_CRED,"
             " DT_CAD) VALUES "_s
                 + creditos.join(u", "_s),
             u"INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT)"
             " VALUES "_s
                 + partes.join(u", "_s),
             u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
             " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, HIST, VLR_LANC, RATEIO_CENTRO_CUSTO,"
             " NM_PROJETO, ANO, DT_GERACAO, NR_DOC, NR_DP, CD_CNT, CD_CNT_RED, CD_CNT_DEBITO, CD_CNT_RED_DEBITO)"
             " VALUES "_s
                 + movimento.join(u", "_s)});
    abre();
    QStringList listas;
    int maior = 0;
    EstadoDoCore().ConexaoBanco->AoExecutar = [&](const QString& sql) {
        if (!sql.contains(u"V_PG_"_s) && !sql.contains(u"CTB_EXP_MOV.CD_LANC IN"_s))
            return;
        static const QRegularExpression lista(u"IN \\(([^)]*)\\)"_s);
        for (auto m = lista.globalMatch(sql); m.hasNext();)
            maior = std::max(maior, int(m.next().captured(1).count(u',') + 1));
        listas << sql;
    };
    const QByteArray arquivo = gera(u"ALTERDATA"_s);
    EstadoDoCore().ConexaoBanco->AoExecutar = nullptr;
    EXPECT_EQ(maior, 500);
    // The movement's entries and the internal codes, each in three lists.
    EXPECT_GE(listas.size(), 9) << listas.size();

    const QByteArray pequeno = teste::PastasTemporarias::Le(
        QStringLiteral(KADREL_TESTS_DIR "/golden/layouts/alterdata.txt"));
    ASSERT_FALSE(pequeno.isEmpty());
    ASSERT_TRUE(arquivo.startsWith(pequeno));
    const QList<QByteArray> l = Linhas(arquivo.mid(pequeno.size()));
    ASSERT_EQ(l.size(), 2 * titulos);
    for (int i = 0; i < titulos; ++i) {
        const QByteArray nr = QByteArray::number(1000 + i);
        const QByteArray fim = "\"25/03/2024\",\"%1\",\"%2\",\"\",\"\",\"PAGTO TITULO NF-" + nr + "\",\"24"
            + QByteArray::number(1000 + i).rightJustified(6, '0') + "\"\r";
        EXPECT_EQ(l[2 * i],
                  "\"\",\"3102\",\"1.1.01.002\"," + QByteArray(fim).replace("%1", "60,00").replace("%2", "11"));
        EXPECT_EQ(l[2 * i + 1],
                  "\"\",\"3102\",\"1.1.01.002\"," + QByteArray(fim).replace("%1", "40,00").replace("%2", "12"));
    }
}

TEST_P(TesteLayoutsMotores, GridLayoutsFromTheSearch)
{
    movimentoAlterdata();
    abre();
    form->TXT_EMPRESA->setText(u" 12 "_s);
    form->CHK_MSG->setChecked(true);
    const struct {
        QString layout, golden;
    } casos[] = {
        {u"KADREL"_s, u"layouts/padrao_pesquisa.txt"_s},
        {u"MM"_s, u"layouts/mm_pesquisa.txt"_s},
        {u"FORTES"_s, u"layouts/fortes_pesquisa.ct"_s},
    };
    for (const auto& c : casos)
        EXPECT_TRUE(teste::ConfereGolden(gera(c.layout), c.golden)) << c.layout.toStdString();
}

// Every row of the dispatch that writes a file of its own, chosen on the screen
// and run through the search button and the export command, writes its golden
// file layouts/destinos/<identifier>.<extension of its file>: a target added
// without its golden fails here. The form's own targets (Morvane, simplified)
// have theirs under contabil/.
TEST_P(TesteLayoutsMotores, EveryTargetOfTheDispatchWritesItsGolden)
{
    int destinos = 0;
    for (const QString& id : IdentificadoresLayout()) {
        if (ArquivoDoLayout(id, {}, {}, {}, 0).isEmpty())
            continue;
        ++destinos;
        SCOPED_TRACE(id.toStdString());
        auto& f = abre(id);
        f.TXT_EMPRESA->setText(u" 12 "_s);
        f.CHK_MSG->setChecked(true);
        // Prosoft's five account columns take no full account with points.
        f.CHK_CNT_REDUZIDA->setChecked(id == u"Prosoft"_s);
        escolhe(5);
        emit f.LstMovimento->Click();   // enables the search button
        f.CmdRealizarPesquisa->click();
        dialogos.Limpa();
        f.ExportarArquivo();
        EXPECT_EQ(f.LayoutDestino, id);
        const QString caminho = CaminhoLocal(f.LBL_CAMINHO->text());
        ASSERT_TRUE(QFileInfo(caminho).isFile()) << caminho.toStdString() << " "
                                                 << textosCaixas().join(u" / "_s).toStdString();
        const QString golden = u"layouts/destinos/"_s + id + u'.' + QFileInfo(caminho).suffix();
        EXPECT_TRUE(QFile::exists(QStringLiteral(KADREL_TESTS_DIR "/golden/") + golden))
            << "no golden file " << golden.toStdString();
        EXPECT_TRUE(teste::ConfereGolden(teste::PastasTemporarias::Le(caminho), golden));
        QFile::remove(caminho);
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    }
    EXPECT_GE(destinos, 10);
}

TEST_P(TesteLayoutsMotores, ProsoftPassThatFailsLeavesNoFile)
{
    movimentoProsoft();
    abre();
    escolhe(8);
    // No search has made #MOV on this connection: the first pass fails.
    const QString caminho = CaminhoLocal(LayoutsContabeis::PastaExportacao) + u"/CTBLCTOS.txt"_s;
    form->LBL_CAMINHO->setText(caminho);
    layouts().GerarArquivoProsoft();
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    for (const QString& t : textosCaixas())
        EXPECT_FALSE(t.startsWith(u"Arquivo gerado"_s));
}

TEST_P(TesteLayoutsMotores, ProsoftValueFilterRestrictsEveryPass)
{
    movimentoProsoft();
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    form->CboTipoPesq->setCurrentIndex(0);   // "Igual"
    form->TxtVlrIni->setText(u"100"_s);
    const QList<QByteArray> l = Linhas(gera(u"Prosoft"_s));
    // One general record of 100,00 and one receipt of 100,00; no payment is of 100,00.
    ASSERT_EQ(l.size(), 2);
    for (const QByteArray& linha : l)
        EXPECT_EQ(linha.mid(116, 16), "          100.00");
}

// A Null share value of the apportionment views gives an empty field; an
// empty cell in any column of the grid that ALTERDATA reads never stops it.
TEST_P(TesteLayoutsMotores, AlterdataTakesANullShareAndEmptyCells)
{
    movimentoAlterdata();
    executa({u"UPDATE PG_DESP_RAT_PG_CRED SET VLR_RAT = NULL"_s, u"UPDATE BC_LANC_DESP_RAT SET VLR_DESP = NULL"_s});
    abre();
    const QList<QByteArray> l = Linhas(gera(u"ALTERDATA"_s));
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_EQ(l.value(0), "\"\",\"3102\",\"1.1.01.002\",\"15/03/2024\",\"\",\"11\",\"\",\"\",\"PAGTO TITULO NF-901\",\"24000201\"\r");
    int semValor = 0;
    for (const QByteArray& linha : l)
        semValor += linha.contains("\",\"15/03/2024\",\"\",\"");
    EXPECT_EQ(semValor, 6);   // the two shares of each of the three apportioned documents
    // The row without reduced account makes it inconsistent, as without Nulls.
    EXPECT_TRUE(textosCaixas().value(textosCaixas().size() - 1)
                    .startsWith(u"O Arquivo foi gerado mas existem inconsistências no mesmo! Favor verificar!\r\n"
                                u"Movimento bloqueado para Filial(is) e Data(s) Exportadas.\r\n"_s));

    namespace col = layout::coluna;
    const QList<int> colunas{col::Transacao, col::Data, col::Conta, col::Reduzida, col::Historico, col::Valor,
                             col::Lancamento, col::Documento, col::Controle, col::Ano, col::LancamentoBanco,
                             col::Rateio, col::CentroReduzido, col::ContaCentro, col::ValorCentro, col::CodMovimento,
                             col::CodInterno, col::Parcelado};
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    const QString caminho = CaminhoLocal(LayoutsContabeis::PastaExportacao) + u"/alterdata_vazio.txt"_s;
    for (const int c : colunas) {
        SCOPED_TRACE(c);
        layouts().PesquisarMovimentosTemporaria();
        GradeFlex& g = *form->Flex_Mov_Geral;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, col::Filial).isEmpty())
                g.SetTextMatrix(r, c, QString());
        form->LBL_CAMINHO->setText(caminho);
        dialogos.Limpa();
        layouts().GerarArquivoAlterdata();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        EXPECT_TRUE(QFile::exists(caminho));
        QFile::remove(caminho);
    }
}

// A Null in any column of #MOV that the Prosoft passes read gives an empty
// (or zero) field and never stops the run.
TEST_P(TesteLayoutsMotores, ProsoftTakesANullInEveryColumn)
{
    movimentoProsoft();
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    const QString caminho = CaminhoLocal(LayoutsContabeis::PastaExportacao) + u"/prosoft_nulo.txt"_s;
    const QStringList colunas{u"CD_FILIAL"_s, u"DT_MOV"_s, u"CD_MOVIMENTO"_s, u"CD_LANC"_s, u"NR_DOC"_s, u"NR_DP"_s,
                              u"TP_TRANSA"_s, u"HIST"_s, u"VLR_LANC"_s, u"CNT_CONTABIL"_s, u"CNT_REDUZIDA"_s,
                              u"CD_CNT_RED"_s, u"CD_CNT"_s, u"CD_CNT_RED_DEBITO"_s, u"ORIG_CONTA"_s,
                              u"VLR_CENTRO_CUSTO"_s, u"CNT_CENTRO_CUSTO"_s, u"TIPO_LANCTO"_s};
    for (const QString& c : colunas) {
        SCOPED_TRACE(c.toStdString());
        layouts().PesquisarMovimentosTemporaria();
        executa({u"UPDATE "_s + LayoutsContabeis::TabelaMov() + u" SET "_s + c + u" = NULL"_s});
        form->LBL_CAMINHO->setText(caminho);
        dialogos.Limpa();
        layouts().GerarArquivoProsoft();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        EXPECT_EQ(textosCaixas().value(textosCaixas().size() - 1), u"Arquivo gerado com sucesso!\r\n"_s + caminho);
        ASSERT_TRUE(QFile::exists(caminho));
        for (const QByteArray& l : Linhas(teste::PastasTemporarias::Le(caminho))) {
            EXPECT_TRUE(l.startsWith("LC1")) << l.toStdString();
            EXPECT_GE(l.size(), 133) << l.toStdString();
            EXPECT_EQ(l.mid(3, 5), l.mid(30, 5));
        }
        QFile::remove(caminho);
    }
}

// A history and a cost centre with characters outside the basic plane (two
// UTF-16 units each, one byte "?" in the file): every fixed record keeps its
// width in bytes and every field after them its columns, on each target.
TEST_P(TesteLayoutsMotores, CharactersOutsideTheBasicPlaneKeepEveryColumn)
{
    const QString historico = u"VENDAS \U0001F600 DO DIA 04/03/2024 LOJA \U0001D400\U0001D401\U0001D402 FIM"_s;
    // Branch 21 the group's head office: the Cordilheira file of several branches.
    executa({u"UPDATE PRC_FILIAL SET FILIAL_MTZ_GRP_ECON = 1, CGC = '12.345.678/0021-00' WHERE CD_FILIAL = 21"_s});
    for (const QString& lado : {u"C"_s, u"D"_s})
        lancamento({{u"DT_MOV"_s, u"'2024-03-04'"_s},
                    {u"NR_DOC"_s, u"'E1'"_s},
                    {u"TP_TRANSA"_s, u'\'' + lado + u'\''},
                    {u"CD_CNT"_s, u"'41010'"_s},
                    {u"CD_CNT_RED"_s, u"4101"_s},
                    {u"CD_CNT_DEBITO"_s, u"'11010'"_s},
                    {u"CD_CNT_RED_DEBITO"_s, u"1101"_s},
                    {u"VLR_LANC"_s, u"138429"_s},
                    {u"HIST"_s, dialeto::TextoSql(historico)},
                    {u"VLR_CENTRO_CUSTO"_s, u"100"_s},
                    {u"CNT_CENTRO_CUSTO"_s, dialeto::TextoSql(u"\U0001F600\U0001F600\U0001F600"_s)}});
    abre();
    form->TXT_EMPRESA->setText(u"12"_s);
    form->CHK_MSG->setChecked(true);
    const QByteArray noArquivo = "VENDAS ? DO DIA 04/03/2024 LOJA ??? FIM"; // 39 bytes
    // Every line that starts with `inicio` is `largura` bytes and holds each text at its column (from 1).
    struct Registro {
        QByteArray inicio;
        int largura;
        QList<std::pair<int, QByteArray>> campos;
    };
    const struct {
        QString layout, golden;
        QList<Registro> registros;
    } casos[] = {
        {u"EBS"_s,
         u"layouts/fora_do_plano_basico/ebs.txt"_s,
         {{"C", 100, {}},
          {"L", 199, {{25, noArquivo.left(25)}, {50, "000000013842900"}, {65, "???"}, {192, "000000"}}},
          {"H", 100, {{2, noArquivo.leftJustified(50)}}}}},
        {u"Brisanel"_s,
         u"layouts/fora_do_plano_basico/brisanel.txt"_s,
         {{"C", 150, {{50, "12345678002100"}}},
          {"L",
           150,
           {{25, noArquivo.left(25)},
            {50, "000000013842900"},
            {65, "???"},
            {96, "021000000"},
            {105, "12345678002100"}}},
          {"H", 150, {{2, noArquivo.leftJustified(50)}}}}},
        {u"FORTES"_s,
         u"layouts/fora_do_plano_basico/fortes.ct"_s,
         {{"10050C0",
           115,
           {{17, "41010" + QByteArray(10, ' ') + "0021001"}, {61, noArquivo.leftJustified(40) + "         138429"}}},
          {"10050D0",
           115,
           {{17, "11010" + QByteArray(10, ' ') + "0021001"}, {61, noArquivo.leftJustified(40) + "         138429"}}}}},
        {u"MM"_s,
         u"layouts/fora_do_plano_basico/mm.txt"_s,
         {{"04/03/2024", 58 + 39, {{39, QByteArray(6, ' ') + "138429,00" + QByteArray(5, ' ') + noArquivo}}}}},
        {u"Prosoft"_s,
         u"layouts/fora_do_plano_basico/prosoft.txt"_s,
         {{"LC1",
           132 + 39,
           {{69, "11010" + QByteArray(14, ' ') + "???  41010"}, {117, QByteArray(7, ' ') + "138429.00" + noArquivo}}}}},
        // The delimited files have no widths: the history whole, in its field.
        {u"Mult"_s, u"layouts/fora_do_plano_basico/mult.txt"_s, {}},
        {u"RADAR"_s, u"layouts/fora_do_plano_basico/radar.txt"_s, {}},
        {u"KADREL"_s, u"layouts/fora_do_plano_basico/kadrel.txt"_s, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout.toStdString());
        dialogos.Limpa();
        const QByteArray arquivo = gera(c.layout);
        EXPECT_TRUE(teste::ConfereGolden(arquivo, c.golden)) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_TRUE(arquivo.contains(noArquivo));
        for (const Registro& r : c.registros) {
            int vistos = 0;
            for (const QByteArray& linha : Linhas(arquivo)) {
                if (!linha.startsWith(r.inicio))
                    continue;
                ++vistos;
                ASSERT_TRUE(linha.endsWith('\r'));
                EXPECT_EQ(linha.size() - 1, r.largura) << linha.toStdString();
                for (const auto& [coluna, texto] : r.campos)
                    EXPECT_EQ(linha.mid(coluna - 1, texto.size()), texto) << linha.toStdString();
            }
            EXPECT_GT(vistos, 0) << r.inicio.toStdString();
        }
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    }
}

// Line breaks (CR, LF, CR LF, U+0085, U+2028, U+2029), tabs and other controls
// stored in a history, a cost centre (MM's "12" CR LF "34", written when the
// row's cost-centre amount is above 0), a cost centre's name, a document and a
// branch's CNPJ: on every target each of them is a blank, whatever its field,
// so each record stays one line and every column holds. The file is byte for
// byte the one written from the same rows with blanks stored in their place. A
// decomposed accent ("e" and U+0301) is the code page's letter, as composed.
TEST_P(TesteLayoutsMotores, ControlCharactersNeverSplitARecordOrMoveAColumn)
{
    const QString historico = u"VENDAS\r1\n2\r\n3\t4\u0085"
                              u"5\u2028"
                              u"6\u2029"
                              u"7\u000B8\u001F9\u007F cafe\u0301 FIM"_s;
    const QString centro = u"12\r\n34"_s;
    const QString nomeCentro = u"LOJA\r\nCENTRO\tUM\u2028"_s;
    const QString documento = u"E\r\n1\t"_s;
    const QString cnpj = u"12.345.678/0021-00\r\n"_s;
    // The same texts as a clean source stores them.
    const auto limpo = [](const QString& t) { return CampoLimpo(t).normalized(QString::NormalizationForm_C); };
    const auto textos = [&](const auto& como) {
        executa({u"UPDATE PRC_FILIAL SET FILIAL_MTZ_GRP_ECON = 1, CGC = "_s + dialeto::TextoSql(como(cnpj))
                     + u" WHERE CD_FILIAL = 21"_s,
                 u"UPDATE CTB_EXP_MOV SET HIST = "_s + dialeto::TextoSql(como(historico)) + u", CNT_CENTRO_CUSTO = "_s
                     + dialeto::TextoSql(como(centro)) + u", DS_CENTRO_CUSTO = "_s + dialeto::TextoSql(como(nomeCentro))
                     + u", NR_DOC = "_s + dialeto::TextoSql(como(documento)) + u" WHERE CD_FILIAL = 21"_s});
    };
    lancamentoComCentro();
    abre();
    form->CHK_MSG->setChecked(true);
    const struct {
        QString layout, golden;
    } casos[] = {
        {u"EBS"_s, u"layouts/controles/ebs.txt"_s},
        {u"Brisanel"_s, u"layouts/controles/brisanel.txt"_s},
        {u"FORTES"_s, u"layouts/controles/fortes.ct"_s},
        {u"MM"_s, u"layouts/controles/mm.txt"_s},
        {u"Prosoft"_s, u"layouts/controles/prosoft.txt"_s},
        {u"Mult"_s, u"layouts/controles/mult.txt"_s},
        {u"RADAR"_s, u"layouts/controles/radar.txt"_s},
        {u"KADREL"_s, u"layouts/controles/kadrel.txt"_s},
        {u"ALTERDATA"_s, u"layouts/controles/alterdata.txt"_s},
    };
    QStringList layouts;
    for (const auto& c : casos)
        layouts << c.layout;
    const auto gravados = [&] { return geraCada(layouts); };
    textos([](const QString& t) { return t; });
    const QList<QByteArray> hostis = gravados();
    textos(limpo);
    const QList<QByteArray> limpos = gravados();
    ASSERT_EQ(hostis.size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].layout.toStdString());
        EXPECT_TRUE(teste::ConfereGolden(hostis[i], casos[i].golden));
        EXPECT_EQ(hostis[i], limpos[i]);
        // No control byte but the CR LF that ends each record.
        const QByteArray semQuebras = QByteArray(hostis[i]).replace("\r\n", "");
        EXPECT_FALSE(std::any_of(semQuebras.begin(), semQuebras.end(), [](char b) {
            return (unsigned char)b < 0x20 || b == 0x7F;
        })) << hostis[i].toStdString();
        EXPECT_TRUE(hostis[i].endsWith("\r\n"));
    }
}

// Text whose composition crosses a field's edge (a mark after a record's "H"), grows (U+0958), shrinks
// (Hangul L V T) or yields a separator (U+037E is ";") in the history at every cut of every target, at
// the start of the cost centre, its name and the document: every file has the records of the same
// text with plain letters in their place, each of the same width and with as many separators.
TEST_P(TesteLayoutsMotores, TextThatComposesKeepsEveryRecordsWidthAndFields)
{
    lancamentoComCentro();
    // Entries of the next day whose history's parts each start with a mark: a block of the file that
    // holds them shrinks where it is composed, whatever a text that composing would grow does beside it.
    const QString marcas = QString(u"\u0302"_s + QString(49, u'y')).repeated(3);
    for (int i = 0; i < 24; ++i)
        lancamento({{u"DT_MOV"_s, u"'2024-03-05'"_s},
                    {u"TP_TRANSA"_s, i % 2 ? u"'C'"_s : u"'D'"_s},
                    {u"CD_CNT"_s, u"'41010'"_s},
                    {u"CD_CNT_RED"_s, u"4101"_s},
                    {u"CD_CNT_DEBITO"_s, u"'11010'"_s},
                    {u"CD_CNT_RED_DEBITO"_s, u"1101"_s},
                    {u"VLR_LANC"_s, u"2500"_s},
                    {u"HIST"_s, dialeto::TextoSql(marcas)}});
    executa({u"UPDATE PRC_FILIAL SET FILIAL_MTZ_GRP_ECON = 1, CGC = '12.345.678/0021-00' WHERE CD_FILIAL = 21"_s});
    abre();
    form->CHK_MSG->setChecked(true);
    // Each target's separator of fields (none for the fixed columns).
    const struct {
        QString layout;
        char separador;
    } casos[] = {{u"EBS"_s, 0},    {u"Brisanel"_s, 0}, {u"FORTES"_s, 0},   {u"MM"_s, 0},         {u"Prosoft"_s, 0},
                 {u"Mult"_s, ','}, {u"RADAR"_s, ','},  {u"KADREL"_s, '|'}, {u"ALTERDATA"_s, ','}};
    // The edges of the histories' cuts: EBS's 25 and parts of 50, FORTES's pieces of 40, 100 and 120.
    const QList<int> posicoes = {0, 24, 40, 50, 79, 100, 119, 140};
    // The history takes the text at each edge of its cuts; the other fields start with it.
    const auto gravados = [&](const QString& texto, qsizetype bytes) {
        const auto campo = [&](const QString& resto) { return dialeto::TextoSql(texto + resto); };
        executa({u"UPDATE CTB_EXP_MOV SET HIST = "_s + dialeto::TextoSql(teste::Espalhado(texto, bytes, posicoes, 150))
                 + u", CNT_CENTRO_CUSTO = "_s + campo(u"1"_s) + u", DS_CENTRO_CUSTO = "_s + campo(u"CENTRO"_s)
                 + u", NR_DOC = "_s + campo(u"1"_s) + u" WHERE CD_FILIAL = 21 AND VLR_LANC = 138429"_s});
        QStringList layouts;
        for (const auto& c : casos)
            layouts << c.layout;
        return geraCada(layouts);
    };
    for (const teste::TextoQueCompoe& t : teste::TextosQueCompoem()) {
        SCOPED_TRACE(t.nome);
        const QList<QByteArray> hostis = gravados(t.texto, t.bytes), limpos = gravados(QString(t.bytes, u'Z'), t.bytes);
        ASSERT_EQ(hostis.size(), limpos.size());
        for (qsizetype i = 0; i < hostis.size(); ++i) {
            SCOPED_TRACE(casos[i].layout.toStdString());
            const QList<QByteArray> h = Linhas(hostis[i]), l = Linhas(limpos[i]);
            ASSERT_EQ(h.size(), l.size()) << hostis[i].toStdString();
            for (qsizetype j = 0; j < h.size(); ++j) {
                EXPECT_EQ(h[j].size(), l[j].size()) << h[j].toStdString() << "\n" << l[j].toStdString();
                if (casos[i].separador) {
                    EXPECT_EQ(h[j].count(casos[i].separador), l[j].count(casos[i].separador)) << h[j].toStdString();
                }
            }
        }
    }
}
