/*
 * Prepares a database with one company, two economic groups, three branches, a master user who can
 * reach all of them, and eight CTB_EXP_MOV rows, then offers helpers that drive the export form
 * and read back what a run produced. SetUp fills the tables before any test opens the form. abre
 * must come first, because escolhe and soFiliais work on the form it creates. exporta chooses the
 * layout again through layouts(), runs the movement search and dispatches. arquivo and
 * textosCaixas then read the written file and the message boxes. TearDown drops the form before
 * the base session ends.
 */
#include "layouts.h"

#include "core/datas_sql.h"
#include "platform/dialeto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"

#include <QComboBox>
#include <QDate>
#include <QDir>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// One CTB_EXP_MOV row as the fixture varies it: a null char pointer, an invalid QVariant or a null
// hist each become SQL NULL in the insert.
struct Linha {
    int lanc, filial;
    QDate dia;
    int movimento;
    const char* transa;
    const char* cnt;
    QVariant red;
    const char* cntDeb;
    QVariant redDeb;
    QString hist;
    const char* valor;
    QVariant centro;
    int rateio;
    const char* doc;
};

// A null pointer gives the bare word NULL; any other text is read as UTF-8 and quoted by
// dialeto::TextoSql.
QString texto(const char* t) { return t ? dialeto::TextoSql(QString::fromUtf8(t)) : u"NULL"_s; }
// An invalid variant gives NULL; otherwise its string goes in unquoted, e.g. 5678 gives 5678.
QString numero(const QVariant& v) { return v.isValid() ? v.toString() : u"NULL"_s; }

} // namespace

void TesteLayouts::SetUp()
{
    TesteSessao::SetUp();
    // When the base SetUp skips the test, nothing is registered or inserted.
    if (IsSkipped())
        return;
    RegistraLayoutsContabeis();
    // Branch 1 is the only group matrix and has contabil code 1, branch 7 has no contabil code and
    // shares group 5 with branch 1, and branch 9 has no CGC and sits alone in group 6.
    executa({
        u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'EMPRESA', 0)"_s,
        u"INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (5, 'REDE SUL', 0), (6, 'SEM MATRIZ', 0)"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, ORDEM_LST_FILIAL, STS_FILIAL, CGC,"
        " FILIAL_MTZ_GRP_ECON, CD_FILIAL_CONTAB) VALUES (1, 1, 'LOJA UM', 'UM', 1, 0, '12.345.678/0001-90', 1, 1),"
        " (1, 7, 'LOJA SETE', 'SETE', 2, 0, '12.345.678/0007-12', 0, NULL), (1, 9, 'LOJA NOVE', 'NOVE', 3, 0, NULL, 0, 9)"_s,
        u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (5, 1, 1), (5, 1, 7), (6, 1, 9)"_s,
        u"INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES (1, 1, 'MASTER', 1, 0, 0, 1)"_s,
        u"INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 7), (1, 1, 9)"_s,
        u"INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 5), (1, 6)"_s,
    });
    // The prefix holds an accent, quotes, a comma and ª, so writers that change or drop such
    // characters meet them inside a long history.
    const QString longo = u"VENDA, À VISTA \"BALCAO\" ª LOJA UM - "_s + QString(84, u'X');   // 120 characters
    // The rows cover edge cases: row 1 has rateio 1 and centre 123; row 4 has no account, no
    // history, a value of 0.50 and a six-digit centre; row 5 has a space-padded account, a
    // 51-character history and a centre with a leading space on the last day of March; row 6 is
    // zero; row 7 falls in April; row 8 is on branch 9.
    const QList<Linha> linhas = {
        {1, 1, {2024, 3, 1}, 16, "C", "2.1.01.003", 5678, "1.1.01.001", 1234, u"PAGTO FORNECEDOR"_s, "1500.75", u"123"_s, 1, "NF10"},
        {2, 1, {2024, 3, 1}, 16, "D", "2.1.01.003", 5678, "1.1.01.001", 1234, u"PAGTO FORNECEDOR"_s, "1500.75", {}, 0, "NF10"},
        {3, 1, {2024, 3, 2}, 2, "C", "4.1.01", 4101, "1.1.01", 1101, longo, "1234.50", u"15"_s, 0, "NF11"},
        {4, 7, {2024, 3, 2}, 2, "D", nullptr, {}, nullptr, {}, QString(), "0.50", u"123456"_s, 0, "NF12"},
        {5, 7, {2024, 3, 31}, 18, "C", " 3.1.01 ", 3101, "1.1.02", 1102, QString(51, u'H'), "100.00", u" 77"_s, 0, "NF13"},
        {6, 1, {2024, 3, 5}, 2, "C", "4.1.01", 4101, "1.1.01", 1101, u"ZERO"_s, "0", {}, 0, "NF14"},
        {7, 1, {2024, 4, 1}, 2, "C", "4.1.01", 4101, "1.1.01", 1101, u"ABRIL"_s, "9.00", {}, 0, "NF15"},
        {8, 9, {2024, 3, 10}, 2, "C", "4.1.01", 4101, "1.1.01", 1101, u"NOVE"_s, "9.00", {}, 0, "NF16"},
    };
    QStringList comandos;
    // The branch fills CD_FILIAL, CD_FILIAL_EXPORT and CD_FILIAL_CONTAB alike, MOVIMENTO is built
    // from the code (16 gives 'MOVIMENTO 16'), and the value goes in unquoted as a numeric
    // literal.
    for (const Linha& l : linhas)
        comandos << u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
                    " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED,"
                    " CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, CNT_CENTRO_CUSTO, RATEIO_CENTRO_CUSTO, NM_PROCEDURE,"
                    " NR_DOC, NR_DP, ANO, DT_GERACAO) VALUES ("_s
                + QStringList{QString::number(l.lanc), u"1"_s, QString::number(l.filial), QString::number(l.filial),
                              QString::number(l.filial), FormataDataBanco(QVariant(l.dia)), QString::number(l.movimento),
                              u"'MOVIMENTO "_s + QString::number(l.movimento) + u"'"_s, u"'OPERACAO CREDITO'"_s,
                              u"'OPERACAO DEBITO'"_s, texto(l.transa), u"'V'"_s, texto(l.cnt), numero(l.red),
                              texto(l.cntDeb), numero(l.redDeb), l.hist.isNull() ? u"NULL"_s : dialeto::TextoSql(l.hist),
                              QString::fromLatin1(l.valor),
                              l.centro.isValid() ? dialeto::TextoSql(l.centro.toString()) : u"NULL"_s,
                              QString::number(l.rateio), u"'P_TESTE'"_s, texto(l.doc), u"'0012'"_s, u"2024"_s,
                              FormataDataBanco(QVariant(QDate(2024, 4, 2)))}
                      .join(u", "_s)
                + u")"_s;
    executa(comandos);
}

void TesteLayouts::TearDown()
{
    // The form is destroyed before the base TearDown, so it never outlives the session it was
    // loaded in.
    form.reset();
    TesteSessao::TearDown();
}

// Replaces any earlier form with a fresh one and loads it through Carrega before choosing the
// layout by its combo text.
CTB_EXP_LANCTO_CONT& TesteLayouts::abre(const QString& layout)
{
    form = std::make_unique<CTB_EXP_LANCTO_CONT>();
    form->Carrega();
    layouts().CboLayoutDestino->setCurrentText(layout);
    return *form;
}

// Every row whose data equals grupo is selected, made current and has Click emitted on the list,
// so the form reacts as it does to a user's click. Each movement row is then selected exactly when
// its data is in movimentos, and every other row is deselected.
void TesteLayouts::escolhe(int grupo, const QList<int>& movimentos, const QString& inicio, const QString& fim)
{
    ListaItens& g = *form->LST_GRP_ECO;
    for (int i = 0; i < g.ListCount(); ++i)
        if (g.ItemData(i) == grupo) {
            g.SetSelected(i, true);
            g.setCurrentRow(i);
            emit g.Click();
        }
    ListaItens& m = *form->LstMovimento;
    for (int i = 0; i < m.ListCount(); ++i)
        m.SetSelected(i, movimentos.contains(m.ItemData(i)));
    form->MskDtInicial->SetText(inicio);
    form->MskFim->SetText(fim);
}

// Leaves selected only the branches whose data is in filiais and deselects all the others.
void TesteLayouts::soFiliais(const QList<int>& filiais)
{
    ListaItens& f = *form->LST_FILIAL;
    for (int i = 0; i < f.ListCount(); ++i)
        f.SetSelected(i, filiais.contains(f.ItemData(i)));
}

// The layout is set again, and the temporary search runs before Despacha, in that order.
void TesteLayouts::exporta(const QString& layout)
{
    layouts().CboLayoutDestino->setCurrentText(layout);
    layouts().PesquisarMovimentosTemporaria();
    layouts().Despacha();
}

QByteArray TesteLayouts::arquivo(const QString& nome) const { return PastasTemporarias::Le(final(nome)); }

// The export path is the ExportacaoContabil folder under the temporary C folder; arquivo reads
// that same path.
QString TesteLayouts::final(const QString& nome) const
{
    return QDir(pastas.unidadeC()).filePath(u"ExportacaoContabil/"_s + nome);
}

// Gives the texts of every message box that dialogos recorded, in the order they were shown.
QStringList TesteLayouts::textosCaixas() const
{
    QStringList r;
    for (const CaixaMensagem& c : dialogos.Caixas())
        r << c.texto;
    return r;
}

} // namespace kadrel::teste
