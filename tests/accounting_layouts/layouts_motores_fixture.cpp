/*
 * Seeds a test database with an economic group of two branches and rows of CTB_EXP_MOV, then
 * drives the export form to write layout files and hands back their bytes. SetUp adds group 8 with
 * branches 21 and 22 and gives user 1 access to them. lancamento turns a map of SQL literals into
 * one insert. The movimento methods use it to build the Prosoft and ALTERDATA scenarios. gera,
 * geraCada and geraProsoft pass group 8 and the numbers 1 to 28 to escolhe, run the export, read
 * the file named by LBL_CAMINHO and delete it, so each run starts without the previous file.
 */
#include "layouts_motores.h"

#include "core/estado.h"
#include "platform/pastas.h"
#include "support/pastas_temporarias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

// Runs the base fixture first, so the tables it prepares exist before this method inserts into
// them.
void TesteLayoutsMotores::SetUp()
{
    TesteLayouts::SetUp();
    // Returns before seeding when the base fixture has marked the test as skipped.
    if (IsSkipped())
        return;
    // Group 8 links branches 21 and 22 of company 1. User 1 is given both branches and the group,
    // so choosing group 8 later covers both branches.
    executa({
        u"INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (8, 'REDE DO NORTE', 0)"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, ORDEM_LST_FILIAL, STS_FILIAL)"
        " VALUES (1, 21, 'NORTE UM', 'NORTE UM', 21, 0), (1, 22, 'NORTE DOIS', 'NORTE DOIS', 22, 0)"_s,
        u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (8, 1, 21), (8, 1, 22)"_s,
        u"INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 21), (1, 1, 22)"_s,
        u"INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 8)"_s,
    });
}

// Every value is a raw SQL literal: text and dates must carry their own single quotes, numbers go
// bare. Each call uses the next CD_LANC from proximoLancamento. Without overrides a row is a debit
// ('D') of 1 on branch 21 dated 2024-03-05, with no account columns at all.
void TesteLayoutsMotores::lancamento(const QMap<QString, QString>& colunas)
{
    QMap<QString, QString> c{
        {u"CD_LANC"_s, QString::number(proximoLancamento++)}, {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"21"_s},
        {u"CD_FILIAL_EXPORT"_s, u"21"_s}, {u"CD_FILIAL_CONTAB"_s, u"1"_s}, {u"DT_MOV"_s, u"'2024-03-05'"_s},
        {u"CD_MOVIMENTO"_s, u"2"_s}, {u"MOVIMENTO"_s, u"'MOVIMENTO DE VENDAS'"_s}, {u"OPERACAO"_s, u"'CREDITO'"_s},
        {u"OPERACAO_DEBITO"_s, u"'DEBITO'"_s}, {u"TP_TRANSA"_s, u"'D'"_s}, {u"HIST"_s, u"'LANCAMENTO'"_s},
        {u"VLR_LANC"_s, u"1"_s}, {u"RATEIO_CENTRO_CUSTO"_s, u"0"_s}, {u"NM_PROJETO"_s, u"'VANTREL'"_s},
        {u"ANO"_s, u"2024"_s}, {u"DT_GERACAO"_s, u"'2024-04-01'"_s}};
    // Overrides the defaults. Keys missing from the defaults, such as CD_CNT or NR_DOC, are added
    // as new columns.
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c[it.key()] = it.value();
    // Keeps the export branch equal to the row's branch; for example, CD_FILIAL 22 also sets
    // CD_FILIAL_EXPORT to 22. This happens after the loop, so it wins even over an explicit
    // CD_FILIAL_EXPORT.
    if (colunas.contains(u"CD_FILIAL"_s))
        c[u"CD_FILIAL_EXPORT"_s] = colunas[u"CD_FILIAL"_s];
    // QMap::keys() and values() follow the same key order, so each column lines up with its value.
    // Nothing is escaped here; callers quote text, for example through T.
    executa({u"INSERT INTO CTB_EXP_MOV ("_s + QStringList(c.keys()).join(u", "_s) + u") VALUES ("_s
             + QStringList(c.values()).join(u", "_s) + u")"_s});
}

// Opens the form only the first time, so later calls reuse the same form state.
QByteArray TesteLayoutsMotores::gera(const QString& layout)
{
    if (!form)
        abre();
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    exporta(layout);
    // CaminhoLocal maps the path shown on the form to the local file that the export wrote.
    const QString caminho = CaminhoLocal(form->LBL_CAMINHO->text());
    const QByteArray bytes = PastasTemporarias::Le(caminho);
    // Removes the file after reading it, so a later export cannot be confused with this one.
    QFile::remove(caminho);
    return bytes;
}

// Adds a credit and a debit with the same accounts, each of 138429 on 2024-03-04, and each
// carrying a cost-centre value of 100.
void TesteLayoutsMotores::lancamentoComCentro()
{
    for (const QString& lado : {u"C"_s, u"D"_s})
        lancamento({{u"DT_MOV"_s, u"'2024-03-04'"_s},
                    {u"TP_TRANSA"_s, u'\'' + lado + u'\''},
                    {u"CD_CNT"_s, u"'41010'"_s},
                    {u"CD_CNT_RED"_s, u"4101"_s},
                    {u"CD_CNT_DEBITO"_s, u"'11010'"_s},
                    {u"CD_CNT_RED_DEBITO"_s, u"1101"_s},
                    {u"VLR_LANC"_s, u"138429"_s},
                    {u"VLR_CENTRO_CUSTO"_s, u"100"_s}});
}

// The form must already be open, because the loop writes to TXT_EMPRESA before gera could open it.
QList<QByteArray> TesteLayoutsMotores::geraCada(const QStringList& layouts)
{
    QList<QByteArray> r;
    for (const QString& layout : layouts) {
        form->TXT_EMPRESA->setText(u"12"_s);
        // Clears the recorded dialogs so that the failure message below shows only the boxes
        // raised by this layout.
        dialogos.Limpa();
        r << gera(layout);
        // An empty file counts as a failure. The message names the layout and joins the texts of
        // the message boxes shown during the run.
        EXPECT_FALSE(r.last().isEmpty()) << layout.toStdString() << ": " << textosCaixas().join(u" / "_s).toStdString();
        // Empties the export control table after each layout, so every layout in the list starts
        // from the same control state.
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    }
    return r;
}

// Unlike gera, this does not open the form, so it must already be open. It sets the layout combo
// to Prosoft directly instead of calling exporta.
QByteArray TesteLayoutsMotores::geraProsoft(bool reduzida, const std::function<void(const QString&)>& ve)
{
    form->CHK_CNT_REDUZIDA->setChecked(reduzida);
    QList<int> todos;
    for (int i = 1; i <= 28; ++i)
        todos << i;
    escolhe(8, todos);
    layouts().CboLayoutDestino->setCurrentText(u"Prosoft"_s);
    // Runs the movement search before the callback is installed, so ve does not see the statements
    // of this search.
    layouts().PesquisarMovimentosTemporaria();
    // Hooks the caller's callback into the connection only around Despacha. It is cleared right
    // after, so later tests see no hook.
    EstadoDoCore().ConexaoBanco->AoExecutar = ve;
    layouts().Despacha();
    EstadoDoCore().ConexaoBanco->AoExecutar = nullptr;
    const QString caminho = CaminhoLocal(form->LBL_CAMINHO->text());
    const QByteArray bytes = PastasTemporarias::Le(caminho);
    QFile::remove(caminho);
    return bytes;
}


namespace {
using Colunas = QMap<QString, QString>;
// Makes an SQL text literal by doubling each single quote. For example, D'OR becomes 'D''OR'. The
// copy leaves the argument unchanged.
QString T(const QString& texto) { return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\''; }
} // namespace

// The examples of the Prosoft passes.
void TesteLayoutsMotores::movimentoProsoft()
{
    // Operation 3, the nature of inbound invoice 1300, and supplier 11, the owner of title 888,
    // both have FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT set to 1. The other natures and supplier 10
    // have it at 0 or have no flag row.
    executa({
        // Plan accounts, a branch link from stock 102 to cost 101, natures of the invoices.
        u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, TP_DESP_REC, CD_CNT_CTB_RED) VALUES"
        " (1, 101, 'CUSTO', '3.1.01.001', 0, 3101), (1, 102, 'ESTOQUE', '1.1.04.001', 0, 1104),"
        " (1, 201, 'RECEITA', '4.1.01.001', 1, 4101)"_s,
        u"INSERT INTO GLB_MOV_OP_CNT_CTB_PRC_FILIAL (CD_FILIAL, CD_MOV_OP, CD_CTA_DEB, CD_CTA_DEB_VINC) VALUES (21, 2, 102, 101)"_s,
        u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT) VALUES"
        " (2, 0, 0), (3, 0, 1), (4, 0, 0)"_s,
        u"INSERT INTO EST_NF_ENT (CD_EMP, CD_FILIAL, CD_NF, NR_NF, CGC_CPF, DT_ENT, CD_NT_MOV) VALUES"
        " (1, 21, 1, 1234, '12.345.678/0001-95', '2024-03-05', 2), (1, 21, 2, 1300, '11.111.111/0001-11', '2024-03-06', 3)"_s,
        u"INSERT INTO EST_NF_ENT_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM) VALUES (1, 21, 1, 1), (1, 21, 1, 2), (1, 21, 2, 1)"_s,
        u"INSERT INTO EST_NF_SAI (CD_EMP, CD_FILIAL, CD_NF, NF_NF, CGC_CPF, DT_EMI_NF, CD_MOV_OP) VALUES"
        " (1, 21, 1, 555, '123.456.789-09', '2024-03-07', 4)"_s,
        u"INSERT INTO EST_NF_SAI_IT (CD_EMP, CD_FILIAL, CD_NF, NR_ITEM) VALUES (1, 21, 1, 1)"_s,
        // Payable titles: 777 with other expenses, interest and discount; 888 of a supplier left out.
        u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, CGC_CPF) VALUES (1, 10, 'DISTRIBUIDORA', '98.765.432/0001-10'),"
        " (1, 11, 'LABORATORIO', '22.222.222/0001-22')"_s,
        u"INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT) VALUES (1, 11, 0, 1)"_s,
        u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, VLR_PARC, VLR_JUROS, NR_DOC, CD_PG_CRED,"
        " VLR_DESP_OUTR, VLR_DESC) VALUES (1, 21, 123, 2024, 1, 10, 1000, 5, 'NF-777', 501, 10, 20),"
        " (1, 21, 124, 2024, 1, 11, 300, 0, 'NF-888', 502, 0, 0)"_s,
    });
    // Used as the history of every row of invoice 1234-1.
    const QString longo = u"ESTOQUE DE MERCADORIAS RECEBIDAS NA LOJA CONFORME NOTA FISCAL DE ENTRADA, "
                          "CONFERIDA E LANÇADA PELO SETOR DE COMPRAS EM 05/03/2024 - SEGUNDO VOLUME DO PEDIDO"_s;
    // Pass 1. A debit with no credit before it; kind 2 sales; two debits after one credit; a credit alone.
    lancamento({{u"DT_MOV"_s, u"'2024-03-01'"_s}, {u"CD_MOVIMENTO"_s, u"1"_s}, {u"NR_DOC"_s, u"'A1'"_s},
                {u"CD_CNT_DEBITO"_s, u"'1.1.01'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1101"_s}, {u"VLR_LANC"_s, u"50"_s},
                {u"HIST"_s, u"'SUPRIMENTO DE CAIXA'"_s}});
    // A credit and debit pair of the default kind 2 for document D100, each of 100, with cost
    // centre '12'.
    for (const char* lado : {"C", "D"})
        lancamento({{u"DT_MOV"_s, u"'2024-03-02'"_s}, {u"NR_DOC"_s, u"'D100'"_s}, {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))},
                    {u"CD_CNT"_s, u"'4.1.01.001'"_s}, {u"CD_CNT_RED"_s, u"4101"_s}, {u"CD_CNT_DEBITO"_s, u"'1.1.01'"_s},
                    {u"CD_CNT_RED_DEBITO"_s, u"1101"_s}, {u"VLR_LANC"_s, u"100"_s}, {u"HIST"_s, u"'VENDAS DO DIA 02/03/2024'"_s},
                    {u"VLR_CENTRO_CUSTO"_s, u"100"_s}, {u"CNT_CENTRO_CUSTO"_s, u"'12'"_s}});
    // A credit of 30 on D200. The two debits that follow, 20 and 10, add up to the same 30.
    lancamento({{u"DT_MOV"_s, u"'2024-03-03'"_s}, {u"NR_DOC"_s, u"'D200'"_s}, {u"TP_TRANSA"_s, u"'C'"_s},
                {u"CD_CNT"_s, u"'4.1.01.001'"_s}, {u"CD_CNT_RED"_s, u"4101"_s}, {u"VLR_LANC"_s, u"30"_s}});
    for (const char* v : {"20", "10"})
        lancamento({{u"DT_MOV"_s, u"'2024-03-03'"_s},
                    {u"NR_DOC"_s, u"'D200'"_s},
                    {u"CD_CNT_DEBITO"_s, u"'1.1.02'"_s},
                    {u"CD_CNT_RED_DEBITO"_s, u"34567"_s},
                    {u"VLR_LANC"_s, QString::fromLatin1(v)}});
    // Kind 13: the inbound invoice 1234-1 with its supplier, ICMS and PIS.
    const auto entrada = [&](const char* lado, const QString& origem, const QString& valor, const Colunas& mais) {
        // Kind 13 rows keep the default date 2024-03-05, the entry date of invoice 1234 in
        // EST_NF_ENT. QMap::insert of a map replaces keys that already exist, so mais can override
        // these fields.
        Colunas c{{u"CD_MOVIMENTO"_s, u"13"_s}, {u"MOVIMENTO"_s, u"'MOVIMENTACAO ESTOQUE ENTRADA'"_s},
                  {u"NR_DOC"_s, u"'1234-1'"_s}, {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))}, {u"ORIG_CONTA"_s, T(origem)},
                  {u"VLR_LANC"_s, valor}, {u"HIST"_s, T(longo)}};
        c.insert(mais);
        lancamento(c);
    };
    // The supplier credit and the stock debit are both 1000. Then come the PIS pair of 16.5 and
    // the ICMS pair of 12, each as a credit and a debit.
    entrada("C", u"FORNECEDOR"_s, u"1000"_s, {{u"CD_CNT"_s, u"'2.1.01'"_s}, {u"CD_CNT_RED"_s, u"2101"_s}});
    entrada("D", u"NAT MOV 0-ESTOQUE"_s, u"1000"_s,
            {{u"CD_CNT_DEBITO"_s, u"'1.1.04.001'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1104"_s}});
    entrada("C", u"NAT MOV 3-PIS RECUPERAR"_s, u"16.5"_s, {{u"CD_CNT"_s, u"'1.1.06'"_s}, {u"CD_CNT_RED"_s, u"2203"_s}});
    entrada("D", u"NAT MOV 3-PIS RECUPERAR"_s, u"16.5"_s, {{u"CD_CNT_DEBITO"_s, u"'3.3.01'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"3303"_s}});
    entrada("C", u"NAT MOV 2-ICMS RECUPERAR"_s, u"12"_s, {{u"CD_CNT"_s, u"'1.1.05'"_s}, {u"CD_CNT_RED"_s, u"2201"_s}});
    entrada("D", u"NAT MOV 2-ICMS RECUPERAR"_s, u"12"_s, {{u"CD_CNT_DEBITO"_s, u"'3.3.02'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"3302"_s}});
    // Kind 13 of a nature that leaves the counterparty out; kind 14 with a CPF.
    for (const char* lado : {"C", "D"})
        lancamento({{u"DT_MOV"_s, u"'2024-03-06'"_s}, {u"CD_MOVIMENTO"_s, u"13"_s}, {u"NR_DOC"_s, u"'1300'"_s},
                    {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))}, {u"ORIG_CONTA"_s, u"'NAT MOV 0-ESTOQUE'"_s},
                    {u"CD_CNT"_s, u"'2.1.01'"_s}, {u"CD_CNT_RED"_s, u"2101"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1104"_s},
                    {u"VLR_LANC"_s, u"40"_s}});
    // Document 555 on 2024-03-07 matches outbound invoice 555 of the same date, whose CGC_CPF is a
    // CPF.
    for (const char* lado : {"C", "D"})
        lancamento({{u"DT_MOV"_s, u"'2024-03-07'"_s}, {u"CD_MOVIMENTO"_s, u"14"_s}, {u"NR_DOC"_s, u"'555'"_s},
                    {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))}, {u"ORIG_CONTA"_s, u"'NAT MOV 0-ESTOQUE'"_s},
                    {u"CD_CNT"_s, u"'4.1.01.001'"_s}, {u"CD_CNT_RED"_s, u"4101"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1201"_s},
                    {u"VLR_LANC"_s, u"200"_s}});
    // The only row on branch 22. It is a credit of 7 with a reduced account but no CD_CNT;
    // lancamento also sets its export branch to 22.
    lancamento({{u"CD_FILIAL"_s, u"22"_s}, {u"DT_MOV"_s, u"'2024-03-09'"_s},
                {u"NR_DOC"_s, u"'Z9'"_s}, {u"TP_TRANSA"_s, u"'C'"_s}, {u"CD_CNT_RED"_s, u"4101"_s}, {u"VLR_LANC"_s, u"7"_s}});

    // Pass 2: title 777 (bank, supplier, discounts, interest, bank charges), 888 and 999.
    const auto pagamento = [&](const QString& doc, const QString& dp, const char* lado, const QString& origem,
                               const QString& hist, const QString& reduzida, const QString& valor) {
        // The side picks which pair of account columns is filled. The full account is "9."
        // followed by the reduced one, so 4301 gives '9.4301'.
        lancamento({{u"DT_MOV"_s, u"'2024-03-10'"_s}, {u"CD_MOVIMENTO"_s, u"16"_s},
                    {u"MOVIMENTO"_s, u"'PAGAMENTO FORNECEDOR'"_s}, {u"NR_DOC"_s, T(doc)}, {u"NR_DP"_s, dp},
                    {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))}, {u"ORIG_CONTA"_s, T(origem)}, {u"HIST"_s, T(hist)},
                    {lado[0] == 'C' ? u"CD_CNT_RED"_s : u"CD_CNT_RED_DEBITO"_s, reduzida},
                    {lado[0] == 'C' ? u"CD_CNT"_s : u"CD_CNT_DEBITO"_s, T(u"9."_s + reduzida)}, {u"VLR_LANC"_s, valor}});
    };
    // The two discount credits, 20 and 2, differ in their accounts and in the case of their
    // histories.
    pagamento(u"NF-777"_s, u"24000123"_s, "C", u"DESCONTOS"_s, u"DESCONTOS OBTIDOS TIT 777"_s, u"4301"_s, u"20"_s);
    pagamento(u"NF-777"_s, u"24000123"_s, "C", u"DESCONTOS"_s, u"descontos obtidos tit 777"_s, u"4302"_s, u"2"_s);
    // Interest of 5 on title 777, the VLR_JUROS of PG_CRED 501.
    pagamento(u"NF-777"_s, u"24000123"_s, "D", u"JUROS"_s, u"JUROS S/ DUPL. TIT 777"_s, u"3301"_s, u"5"_s);
    pagamento(u"NF-777"_s, u"24000123"_s, "D", u"DESPESAS"_s, u"DESPESAS BANCARIAS TIT 777"_s, u"3304"_s, u"3.5"_s);
    pagamento(u"NF-777"_s, u"24000123"_s, "D", u"FORNECEDOR"_s, u"FORNECEDOR DISTRIBUIDORA TIT 777"_s, u"2101"_s, u"1000"_s);
    pagamento(u"NF-777"_s, u"24000123"_s, "C", u"CNT BANC"_s, u"PAGTO FORNECEDOR TIT 777"_s, u"1150"_s, u"995"_s);
    // Title 888 belongs to supplier 11, whose PG_FORN_CNT_CTB row has the flag set.
    pagamento(u"NF-888"_s, u"24000124"_s, "C", u"CNT BANC"_s, u"PAGTO FORNECEDOR TIT 888"_s, u"1151"_s, u"300"_s);
    pagamento(u"NF-888"_s, u"24000124"_s, "D", u"FORNECEDOR"_s, u"FORNECEDOR LABORATORIO TIT 888"_s, u"2102"_s, u"300"_s);
    // NF-999 and NR_DP 24000125 have no matching PG_CRED row.
    pagamento(u"NF-999"_s, u"24000125"_s, "C", u"CNT BANC"_s, u"PAGTO FORNECEDOR TIT 999"_s, u"1150"_s, u"80"_s);
    pagamento(u"NF-999"_s, u"24000125"_s, "D", u"FORNECEDOR"_s, u"FORNECEDOR SEM TITULO TIT 999"_s, u"2103"_s, u"80"_s);

    // Pass 3: a receipt of two titles at the bank ('X'), one of the till ('T'), one of no pass ('V').
    const auto recebimento = [&](const char* tipo, const QString& dp, const QString& doc, const char* lado,
                                 const QString& origem, const QString& reduzida, const QString& valor) {
        // Kind 18 rows on 2024-03-12. Here the full account is "8." followed by the reduced one,
        // and the history is "RECEB DUPL " followed by the document.
        lancamento({{u"DT_MOV"_s, u"'2024-03-12'"_s}, {u"CD_MOVIMENTO"_s, u"18"_s},
                    {u"MOVIMENTO"_s, u"'RECEBIMENTO DUPLICATA CLIENTE'"_s}, {u"TIPO_LANCTO"_s, T(QString::fromLatin1(tipo))},
                    {u"NR_DP"_s, dp}, {u"NR_DOC"_s, T(doc)}, {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))},
                    {u"ORIG_CONTA"_s, T(origem)}, {lado[0] == 'C' ? u"CD_CNT_RED"_s : u"CD_CNT_RED_DEBITO"_s, reduzida},
                    {lado[0] == 'C' ? u"CD_CNT"_s : u"CD_CNT_DEBITO"_s, T(u"8."_s + reduzida)}, {u"VLR_LANC"_s, valor},
                    {u"HIST"_s, T(u"RECEB DUPL "_s + doc)}});
    };
    // The till receipt T77 has NR_DP 0 and one credit and one debit, both of 40.
    recebimento("T", u"0"_s, u"T77"_s, "C", u"CLIENTES"_s, u"1132"_s, u"40"_s);
    recebimento("T", u"0"_s, u"T77"_s, "D", u"CNT BANC"_s, u"1001"_s, u"40"_s);
    // The two bank credits, 100 and 50, add up to the single debit of 150 on document 500.
    recebimento("X", u"24000500"_s, u"500/1"_s, "C", u"CLIENTES"_s, u"1130"_s, u"100"_s);
    recebimento("X", u"24000500"_s, u"500/2"_s, "C", u"CLIENTES"_s, u"1131"_s, u"50"_s);
    recebimento("X", u"24000500"_s, u"500"_s, "D", u"CNT BANC"_s, u"1150"_s, u"150"_s);
    // A debit of 60 alone, with no credit on its side.
    recebimento("V", u"24000600"_s, u"600"_s, "D", u"CNT BANC"_s, u"1150"_s, u"60"_s);
}

// The examples of the ALTERDATA layout: documents apportioned through the
// internal code (title 201), the payables (title 202 in two instalments) and a
// bank entry (71), one marked apportioned without shares, and plain rows.
void TesteLayoutsMotores::movimentoAlterdata()
{
    // The shares of title 201 add up to its 500 (300 and 200). The shares of title 202, 400 and
    // 100, add up to its two instalments of 250. Bank entry 71 is split 60 and 30, which make the
    // 90 of its row below.
    executa({
        u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, TP_DESP_REC, CD_CNT_CTB_RED) VALUES"
        " (1, 103, 'ALUGUEL', '3.1.02', 0, 3102), (1, 104, 'MANUTENCAO', '3.1.03', 0, 3103),"
        " (1, 105, 'TARIFAS', '3.1.04', 0, 3104)"_s,
        u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB) VALUES"
        " (1, 1, 11, '4.01', 'LOJA'), (1, 2, 12, '4.02', 'ESCRITORIO')"_s,
        u"INSERT INTO PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, NR_PARC, CD_FORN, VLR_PARC, NR_DOC, CD_PG_CRED, DT_CAD) VALUES"
        " (1, 21, 201, 2024, 1, 10, 500, 'NF-901', 601, '2024-02-20'),"
        " (1, 21, 202, 2024, 1, 10, 250, 'NF-902', 602, '2024-02-21'),"
        " (1, 21, 202, 2024, 2, 10, 250, 'NF-902', 603, '2024-02-21')"_s,
        u"INSERT INTO PG_DESP_RAT_PG_CRED (CD_EMP, CD_FILIAL, NR_DP, ANO, CD_DESP_REC, CD_CENTRO_CTB, VLR_RAT) VALUES"
        " (1, 21, 201, 2024, 103, 1, 300), (1, 21, 201, 2024, 103, 2, 200),"
        " (1, 21, 202, 2024, 104, 1, 400), (1, 21, 202, 2024, 104, 2, 100)"_s,
        u"INSERT INTO BC_LANC_DESP_RAT (CD_EMP, CD_BC_LANC, CD_DESP_REC, CD_CENTRO_CTB, VLR_DESP) VALUES"
        " (1, 71, 105, 1, 60), (1, 71, 105, 2, 30)"_s,
    });
    // Writes a credit and a debit with identical fields. The history drops the quotes of the
    // document literal, so 'NF-901' gives PAGTO TITULO NF-901. mais is merged last and can replace
    // any field.
    const auto par = [&](const QString& dia, int movimento, const QString& doc, const QString& dp, const QString& valor,
                         const QMap<QString, QString>& mais) {
        for (const char* lado : {"C", "D"}) {
            QMap<QString, QString> c{{u"DT_MOV"_s, dia}, {u"CD_MOVIMENTO"_s, QString::number(movimento)},
                                     {u"NR_DOC"_s, doc}, {u"NR_DP"_s, dp}, {u"TP_TRANSA"_s, T(QString::fromLatin1(lado))},
                                     {u"CD_CNT"_s, u"'1.1.01.002'"_s}, {u"CD_CNT_RED"_s, u"1150"_s},
                                     {u"CD_CNT_DEBITO"_s, u"'3.1.02'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"3102"_s},
                                     {u"VLR_LANC"_s, valor}, {u"HIST"_s, T(u"PAGTO TITULO "_s + doc.mid(1, doc.size() - 2))}};
            c.insert(mais);
            lancamento(c);
        }
    };
    // The flag alone, with no COD_INTERNO.
    const QMap<QString, QString> rateio{{u"RATEIO_CENTRO_CUSTO"_s, u"1"_s}};
    // COD_INTERNO 601 is the CD_PG_CRED of title 201, the only document here that is linked
    // through the internal code.
    par(u"'2024-03-15'"_s, 16, u"'NF-901'"_s, u"24000201"_s, u"500"_s,
        {{u"RATEIO_CENTRO_CUSTO"_s, u"1"_s}, {u"COD_INTERNO"_s, u"601"_s}});
    // NF-902 is marked apportioned without an internal code.
    par(u"'2024-03-15'"_s, 16, u"'NF-902'"_s, u"24000202"_s, u"250"_s, rateio);
    // NF-903 has no PG_CRED or share rows, so it is the document marked apportioned without
    // shares.
    par(u"'2024-03-15'"_s, 16, u"'NF-903'"_s, u"24000203"_s, u"70"_s, rateio);
    // The same document number on another day is not part of the apportioned document.
    par(u"'2024-03-16'"_s, 16, u"'NF-901'"_s, u"0"_s, u"10"_s, {});
    // Bank entry 71 of kind 20, a debit of 90 marked apportioned.
    lancamento({{u"DT_MOV"_s, u"'2024-03-15'"_s}, {u"CD_MOVIMENTO"_s, u"20"_s}, {u"CD_BC_LANC"_s, u"71"_s},
                {u"CD_CNT_DEBITO"_s, u"'3.1.04'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"3104"_s}, {u"VLR_LANC"_s, u"90"_s},
                {u"RATEIO_CENTRO_CUSTO"_s, u"1"_s}, {u"HIST"_s, u"'TARIFA BANCARIA'"_s}});
    // lancamento post-increments proximoLancamento, so minus one is the CD_LANC just given to
    // entry 71. This insert must therefore come right after that call.
    executa({u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB, VLR_CENTRO_CUSTO) VALUES ("_s
                 + QString::number(proximoLancamento - 1) + u", 1, 60), ("_s + QString::number(proximoLancamento - 1)
                 + u", 2, 30)"_s});
    // Plain rows: the credit of 1.500,00, a debit with its cost centre, one whose cost centre reads "0",
    // the document fields and a row without reduced account.
    lancamento({{u"DT_MOV"_s, u"'2024-03-18'"_s}, {u"NR_DOC"_s, u"'123'"_s}, {u"NR_DP"_s, u"0"_s},
                {u"TP_TRANSA"_s, u"'C'"_s}, {u"CD_CNT"_s, u"'2.1.01'"_s}, {u"CD_CNT_RED"_s, u"2101"_s},
                {u"VLR_LANC"_s, u"1500"_s}, {u"HIST"_s, u"'PAGTO 01/03/2024 \"ESPECIAL\", NOTA'"_s}});
    // The cost centre 4.01 with reduced code 11 is centre 1 of CTB_CENTRO_CUSTO.
    lancamento({{u"DT_MOV"_s, u"'2024-03-18'"_s}, {u"NR_DOC"_s, u"'123'"_s}, {u"NR_DP"_s, u"45"_s},
                {u"CD_CNT_DEBITO"_s, u"'1.1.01'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1101"_s}, {u"VLR_LANC"_s, u"1500"_s},
                {u"VLR_CENTRO_CUSTO"_s, u"1500"_s}, {u"CNT_CENTRO_CUSTO"_s, u"'4.01'"_s},
                {u"CD_CENTRO_CTB_REDU"_s, u"11"_s}});
    // The cost-centre account, reduced centre and bank entry are all zero.
    lancamento({{u"DT_MOV"_s, u"'2024-03-19'"_s}, {u"CD_CNT_DEBITO"_s, u"'1.1.01'"_s}, {u"CD_CNT_RED_DEBITO"_s, u"1101"_s},
                {u"VLR_LANC"_s, u"10"_s}, {u"VLR_CENTRO_CUSTO"_s, u"10"_s}, {u"CNT_CENTRO_CUSTO"_s, u"'0'"_s},
                {u"CD_CENTRO_CTB_REDU"_s, u"0"_s}, {u"CD_BC_LANC"_s, u"0"_s}});
    // Only a document and a value of 3. It keeps the default debit side and has no account column
    // at all.
    lancamento({{u"DT_MOV"_s, u"'2024-03-20'"_s}, {u"NR_DOC"_s, u"'77'"_s}, {u"VLR_LANC"_s, u"3"_s}});
}

} // namespace kadrel::teste
