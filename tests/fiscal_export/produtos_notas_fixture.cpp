/*
 * Implements the product and invoice fixture. SetUp inserts the shared master rows, builds a fresh
 * form for branch 1 and opens the output file. The row helpers merge per-table defaults, key
 * columns and overrides into one INSERT each. roda runs a writer, keeps the number of any Erro it
 * raises, closes the file and reads its bytes back. The parsing helpers split that Windows-1252,
 * CRLF-separated text on '|' so tests can compare record types, single fields, or the whole bytes
 * with a golden file.
 */
#include "form_fiscal.h"
#include "produtos_notas_fixture.h"

#include "core/estado.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// Defaults of an entry invoice header, as SQL literals, so text values carry their own quotes;
// CD_NF is absent because notaEntrada supplies it as the key.
const Colunas notaEntradaPadrao = {
    {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"1"_s}, {u"CD_FORN"_s, u"7"_s}, {u"CD_CID"_s, u"10"_s},
    {u"CD_NF_SERIE"_s, u"1"_s}, {u"NR_NF"_s, u"1001"_s}, {u"SERIE"_s, u"'U-1'"_s},
    {u"CGC_CPF"_s, u"'11.222.333/0001-81'"_s}, {u"INSC_EST"_s, u"'07.345.678/001-23'"_s}, {u"CFOP"_s, u"'1.102'"_s},
    {u"DT_ENT"_s, u"'2025-03-05'"_s}, {u"DT_EMI_NF"_s, u"'2025-03-03'"_s}, {u"VLR_NF"_s, u"150.00"_s},
    {u"VLR_FRETE"_s, u"0"_s}, {u"VLR_TOT_PROD"_s, u"150.00"_s}, {u"VLR_BASE_ICMS"_s, u"100.00"_s},
    {u"VLR_ICMS"_s, u"18.00"_s}, {u"VLR_BASE_ICMS_SUBS"_s, u"0"_s}, {u"VRL_ISENTAS"_s, u"50.00"_s},
    {u"VLR_OUTROS"_s, u"0"_s}, {u"OBS1"_s, u"''"_s}, {u"OBS2"_s, u"''"_s}, {u"OBS3"_s, u"''"_s},
    {u"OBS4"_s, u"''"_s}, {u"OBS5"_s, u"''"_s}, {u"OBS6"_s, u"''"_s}, {u"OBS7"_s, u"''"_s},
};

// Defaults of an entry item; CD_NF and NR_ITEM come from itemEntrada, and product 101 is one that
// SetUp gives data at branch 1.
const Colunas itemEntradaPadrao = {
    {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"1"_s}, {u"CD_PROD"_s, u"101"_s}, {u"QT_IT"_s, u"10"_s},
    {u"VLR_IT"_s, u"2.50"_s}, {u"VLR_DESC_IT"_s, u"0"_s}, {u"VLR_TOT_IT"_s, u"25.00"_s}, {u"PERC_IPI"_s, u"0"_s},
    {u"CD_TRIB_FC"_s, u"'000'"_s}, {u"ALIQ_ICMS"_s, u"18"_s}, {u"VLR_BASE_ICMS_IT"_s, u"25.00"_s},
    {u"VLR_ICMS_IT"_s, u"4.50"_s}, {u"VLR_BASE_SUBS_IT"_s, u"0"_s}, {u"VLR_ICMS_SUBS_IT"_s, u"0"_s},
    {u"VLR_PIS"_s, u"0.41"_s}, {u"VLR_BASE_PIS"_s, u"25.00"_s}, {u"VLR_COFINS"_s, u"1.90"_s},
    {u"VLR_BASE_COFINS"_s, u"25.00"_s}, {u"PERC_ALIQ_PIS"_s, u"1.65"_s}, {u"PERC_ALIQ_COFINS"_s, u"7.6"_s},
    {u"UN"_s, u"'CX'"_s}, {u"VLR_PRC_CUSTO"_s, u"2.4500"_s}, {u"LISTA_PROD"_s, u"0"_s},
};

// Defaults of an exit invoice header; 18% of the 75.00 ICMS base gives the 13.50 of VLR_ICMS, the
// same figures as the item defaults below.
const Colunas notaSaidaPadrao = {
    {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"1"_s}, {u"CD_CLI"_s, u"30"_s}, {u"CD_CID"_s, u"10"_s},
    {u"CD_NF_SERIE"_s, u"1"_s}, {u"NF_NF"_s, u"5001"_s}, {u"SERIE"_s, u"'1'"_s},
    {u"CGC_CPF"_s, u"'123.456.789-09'"_s}, {u"INSC_EST"_s, u"'ISENTO'"_s}, {u"INSC_MUNI"_s, u"'98765'"_s},
    {u"UF"_s, u"'DF'"_s}, {u"CD_NT_OP_FC"_s, u"'5.102'"_s}, {u"DT_CAD"_s, u"'2025-03-11'"_s},
    {u"DT_EMI_NF"_s, u"'2025-03-12'"_s}, {u"VLR_NF"_s, u"80.00"_s}, {u"VLR_FRETE"_s, u"5.00"_s},
    {u"VLR_TOT_PROD"_s, u"75.00"_s}, {u"VLR_BASE_ICMS"_s, u"75.00"_s}, {u"VLR_ICMS"_s, u"13.50"_s},
    {u"VLR_ISENTO"_s, u"0"_s}, {u"VLR_OUTROS"_s, u"5.00"_s}, {u"SUBS_TRIB"_s, u"0"_s},
    {u"OBS1"_s, u"'ENTREGA'"_s}, {u"OBS2"_s, u"'NO BALCAO'"_s}, {u"OBS3"_s, u"''"_s}, {u"OBS4"_s, u"''"_s},
};

// Defaults of an exit item: 3 × 25.00 = 75.00 total and 18% of 75.00 = 13.50 ICMS.
const Colunas itemSaidaPadrao = {
    {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"1"_s}, {u"CD_PROD"_s, u"103"_s}, {u"QT_IT"_s, u"3"_s},
    {u"VLR_IT"_s, u"25.00"_s}, {u"VLR_DESC_IT"_s, u"0"_s}, {u"VLR_TOT_IT"_s, u"75.00"_s}, {u"PERC_IPI"_s, u"0"_s},
    {u"CD_TRIB_FC"_s, u"'000'"_s}, {u"ALIQ_ICMS"_s, u"18"_s}, {u"VLR_BASE_ICMS_IT"_s, u"75.00"_s},
    {u"VLR_ICMS_IT"_s, u"13.50"_s}, {u"VLR_BASE_SUBS"_s, u"0"_s}, {u"VLR_ICMS_SUBS"_s, u"0"_s},
    {u"LISTA_PROD"_s, u"0"_s},
};

// Coupon items default to product 101 with tax code '060', rate 18 and list 1; CD_VD and NR_ITEM
// come from itemCupom, the coupon header from cupom.
const Colunas itemCupomPadrao = {
    {u"CD_EMP"_s, u"1"_s}, {u"CD_FILIAL"_s, u"1"_s}, {u"CD_PROD"_s, u"101"_s}, {u"CD_TRIB_FC"_s, u"'060'"_s},
    {u"TX_ICMS_IT"_s, u"18"_s}, {u"LISTA_PROD"_s, u"1"_s},
};

} // namespace

void TesteProdutosNotas::SetUp()
{
    TesteSessao::SetUp();
    // A skipped test gets no rows and no form, so form stays null.
    if (IsSkipped())
        return;
    // Products 101–103 have branch data (EST_PROD_CPL) at branch 1, product 104 only at branch 2;
    // cases that move 104 at branch 1 rely on it having none there.
    executa({
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, CGC, DT_INI_SISTEMA) VALUES"
        u" (1, 1, 'CENTRO', '12.345.678/0001-95', '2020-01-02'), (1, 2, 'NORTE', '12.345.678/0002-76', '2021-05-10')"_s,
        u"INSERT INTO EST_PROD_UN_MED (CD_UN, CD_EMP, CD_CTR_UN, DS_UN) VALUES (1, 1, 1, 'UN'), (2, 1, 2, 'CX')"_s,
        u"INSERT INTO EST_ARV_MERC_LINHA (CD_EMP, CD_ARV_MERC_LINHA, DS_ARV_MERC_LINHA) VALUES"
        u" (1, 2, 'MEDICAMENTOS'), (1, 5, '10'), (1, 7, 'PERFUMARIA')"_s,
        u"INSERT INTO EST_PROD (CD_EMP, CD_PROD, DS_PROD, NR_NCM, CD_UN_VD, APRES_QT_CP, APRES_QT_VD) VALUES"
        u" (1, 101, 'DIPIRONA 500MG 10 COMP', '30049099', 1, 12, 1),"
        u" (1, 102, 'SABONETE ERVA-DOCE', NULL, 2, 24, 1),"
        u" (1, 103, 'COLÔNIA LAVANDA', '33030010', 1, 6, 1),"
        u" (1, 104, 'FRALDA INFANTIL', '96190000', 1, 4, 1)"_s,
        u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD, VLR_CONS, QT_EST) VALUES"
        u" (1, 1, 101, 0, 2.45, 40), (1, 1, 102, 2, 1.20, 0), (1, 1, 103, 1, 31.90, -2), (1, 2, 104, 0, 9.90, 8)"_s,
        u"INSERT INTO EST_PROD_EST_ARV_MERCADOLOGICA (CD_EMP, CD_PROD, CD_ARV_MERC_LINHA) VALUES"
        u" (1, 101, 2), (1, 102, 5), (1, 103, 7), (1, 104, 2)"_s,
        u"INSERT INTO EST_PROD_CD_BARRA (CD_EMP, CD_PROD, CD_BARRA) VALUES"
        u" (1, 101, '7891000000017'), (1, 101, '7891000000024'), (1, 103, '7893000000011')"_s,
        u"INSERT INTO GLB_PAIS (CD_PAIS) VALUES (1058)"_s,
        u"INSERT INTO GLB_CID (CD_CID, CD_PAIS) VALUES (10, 1058), (11, 1058)"_s,
        u"INSERT INTO GLB_MUNICIPIO (CD_MUNICIPIO, COD_MUNICIPIO_SINTEGRA) VALUES (500, '5300108')"_s,
        u"INSERT INTO GLB_CID_GLB_MUNICIPIO (CD_CID, CD_MUNICIPIO) VALUES (10, 500)"_s,
        u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, INSC_MUNI) VALUES (1, 7, 'ISS-4455'), (1, 8, NULL)"_s,
        u"INSERT INTO RC_CLI (CD_EMP, CD_CLI) VALUES (1, 30), (1, 31)"_s,
        u"INSERT INTO EST_NF_SERIE (CD_NF_SERIE) VALUES (1)"_s,
    });
    // A new form on each SetUp: tests that loop over cases call TearDown and SetUp, so no state of
    // the previous writer run survives.
    form = std::make_unique<GLB_GERA_ARQ>();
    FilialEmMarco(*form, u"CENTRO"_s, 1);
    form->FilialEscolhida = 1;
    form->Geracao().UfFilial = u"DF"_s;
    form->Geracao().AliquotaPis = 1.65;
    form->Geracao().AliquotaCofins = 7.6;
    // The temporary folder is created first, because opening the file inside it needs the folder
    // to exist.
    QDir().mkpath(pastas.unidadeC());
    // The path is kept so that roda can read the written file back.
    caminho = pastas.unidadeC() + u"/D01042025.txt"_s;
    // The file is opened once per SetUp and roda closes it; a second writer run in one test
    // therefore needs a new SetUp.
    form->Geracao().NumArquivo.Abre(caminho);
}

void TesteProdutosNotas::TearDown()
{
    // The form goes before the session's teardown, while the database connection still exists.
    form.reset();
    TesteSessao::TearDown();
}

void TesteProdutosNotas::insere(const QString& tabela, const Colunas& padroes, const Colunas& valores)
{
    // Overrides replace defaults by column name; a name that has no default adds a column.
    Colunas todas = padroes;
    for (auto it = valores.begin(); it != valores.end(); ++it)
        todas[it.key()] = it.value();
    // keys() and values() of one QMap follow the same sorted key order, so each column lines up
    // with its value; e.g. defaults {A: 1, B: 2} and override {B: NULL} give "INSERT INTO t (A, B)
    // VALUES (1, NULL)".
    executa({u"INSERT INTO "_s + tabela + u" ("_s + todas.keys().join(u", "_s) + u") VALUES ("_s
             + todas.values().join(u", "_s) + u')'});
}

void TesteProdutosNotas::linhaComChaves(const QString& tabela, const Colunas& padroes, const Colunas& chaves,
                                        const Colunas& valores)
{
    Colunas v = valores;
    // insert replaces any value of the same column, so the keys win over anything given for them
    // in valores.
    for (auto it = chaves.begin(); it != chaves.end(); ++it)
        v.insert(it.key(), it.value());
    insere(tabela, padroes, v);
}

void TesteProdutosNotas::notaEntrada(int cdNf, const Colunas& valores)
{
    linhaComChaves(u"EST_NF_ENT"_s, notaEntradaPadrao, {{u"CD_NF"_s, QString::number(cdNf)}}, valores);
}

void TesteProdutosNotas::itemEntrada(int cdNf, int item, const Colunas& valores)
{
    linhaComChaves(u"EST_NF_ENT_IT"_s, itemEntradaPadrao,
                   {{u"CD_NF"_s, QString::number(cdNf)}, {u"NR_ITEM"_s, QString::number(item)}}, valores);
}

void TesteProdutosNotas::notaSaida(int cdNf, const Colunas& valores)
{
    linhaComChaves(u"EST_NF_SAI"_s, notaSaidaPadrao, {{u"CD_NF"_s, QString::number(cdNf)}}, valores);
}

void TesteProdutosNotas::itemSaida(int cdNf, int item, const Colunas& valores)
{
    linhaComChaves(u"EST_NF_SAI_IT"_s, itemSaidaPadrao,
                   {{u"CD_NF"_s, QString::number(cdNf)}, {u"NR_ITEM"_s, QString::number(item)}}, valores);
}

// data is pasted in raw, so it must be a quoted SQL literal such as "'2025-04-02'"; the cash
// register (1) and client (30) are fixed.
void TesteProdutosNotas::cupom(int cdVd, int situacao, const QString& data)
{
    executa({u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, DT_VD, CD_CLI, ST_VD) VALUES (1, 1, %1, 1, %2, 30, %3)"_s
                 .arg(cdVd)
                 .arg(data)
                 .arg(situacao)});
}

void TesteProdutosNotas::itemCupom(int cdVd, int item, const Colunas& valores)
{
    linhaComChaves(u"PDV_VD_IT"_s, itemCupomPadrao,
                   {{u"CD_VD"_s, QString::number(cdVd)}, {u"NR_ITEM"_s, QString::number(item)}}, valores);
}

QByteArray TesteProdutosNotas::roda(const std::function<void()>& escritor)
{
    // Reset first, so a run without an error reports 0 even after a failing one.
    erro = 0;
    try {
        escritor();
    } catch (const Erro& e) {
        // Only Erro is caught; any other exception leaves roda without closing the file.
        erro = e.numero();
    }
    (void)form->Geracao().NumArquivo.Conclui();
    return PastasTemporarias::Le(caminho);
}

QStringList TesteProdutosNotas::linhas(const QByteArray& arquivo)
{
    // An empty file gives no lines, not the single empty string that split would return.
    if (arquivo.isEmpty())
        return {};
    return DeWindows1252(arquivo).split(u"\r\n"_s);
}

// Lines start with '|', so part 0 is empty, part 1 is the record type and field n is part n + 1;
// e.g. "|0100|ABC|X|" gives "ABC" for field 1 and "<sem campo>" for field 5.
QString TesteProdutosNotas::campo(const QString& linha, int numero)
{
    const QStringList partes = linha.split(u'|');
    return numero + 1 < partes.size() ? partes[numero + 1] : u"<sem campo>"_s;
}

QStringList TesteProdutosNotas::tipos(const QByteArray& arquivo)
{
    QStringList t;
    // The record type is the text between the first and second '|'; a line with no '|' gives an
    // empty type.
    for (const QString& l : linhas(arquivo))
        t << l.section(u'|', 1, 1);
    return t;
}

QStringList TesteProdutosNotas::camposDe(const QByteArray& arquivo, const QString& tipo, int numero)
{
    QStringList r;
    // Lines of other types are skipped, so the result keeps the file order of the chosen type
    // only.
    for (const QString& l : linhas(arquivo))
        if (l.section(u'|', 1, 1) == tipo)
            r << campo(l, numero);
    return r;
}

QByteArray TesteProdutosNotas::golden(const QString& nome)
{
    // Golden files are read from the source tree, not from the build folder.
    QByteArray bytes = PastasTemporarias::Le(QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/") + nome);
    // The placeholder lets a golden file that holds the run's date match on any day.
    return bytes.replace("{HOJE}", QDate::currentDate().toString(u"dd/MM/yyyy"_s).toLatin1());
}

void TesteProdutosNotas::comparaGolden(const QString& nome, const QByteArray& arquivo)
{
    const QByteArray esperado = golden(nome);
    // The ".atual" file is written into the current directory only on a mismatch; a passing run
    // leaves no file.
    if (esperado != arquivo)
        PastasTemporarias::Escreve(QDir::current().filePath(nome + u".atual"_s), arquivo);
    EXPECT_EQ(arquivo, esperado) << nome.toStdString();
}

} // namespace kadrel::teste
