// Cases of the search set-ups and the search dialog that run alike on every
// engine (instantiated with the session fixture in usuario_test.cpp for SQLite
// and in usuario_pgtest.cpp for PostgreSQL).
#include "sessao_fixture.h"

#include "core/estado.h"
#include "shell/estado.h"
#include "shell/glb_pesquisa.h"
#include "shell/pesquisa.h"
#include "support/filhos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::Filho;
using kadrel::teste::FormAberto;
using kadrel::teste::TesteSessao;

namespace {

// Rows for every search: company 2 holds one row of each main table that no case may list, cost
// centre 8 takes no entries, client 3 has no city and client 12 an apostrophe, client 2 has a card
// administrator and an empty agreement card beside its own card, SAP codes exist for client 3 and
// suppliers 2 and 3, the unlisted expense rows each differ from the listed ones in one flag, and
// supplier 2 has no status, 3 and 9 are inactive and 4 has no city.
const QStringList dadosPesquisa = {
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES (1, 7, 70, '1.01', 'Administração', 1)"_s,
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES (1, 8, 80, '1.02', 'Vendas loja', 0)"_s,
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES (1, 12, 120, '1.03', 'Vendas atacado', 1)"_s,
    u"INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, CNT_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) VALUES (2, 9, 90, '2.01', 'Vendas de outra empresa', 1)"_s,
    u"INSERT INTO GLB_CID (CD_CID, DS_CID) VALUES (1, 'Campinas')"_s,
    u"INSERT INTO GLB_CID (CD_CID, DS_CID) VALUES (2, 'Santos')"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, CD_CID) VALUES (1, 1, 'ALFA COMERCIO', 'Alfa', '11.111.111/0001-11', 1)"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, CD_CID) VALUES (1, 2, 'BETA SERVICOS', 'Beta', '222.222.222-22', 2)"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, CD_CID) VALUES (1, 3, 'GAMA LTDA', 'Gama', '333.333.333-33', NULL)"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, CD_CID) VALUES (1, 12, 'D''AVILA E FILHOS', 'Davila', '444.444.444-44', 1)"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, RZ_CLI, NM_FANT, CGC_CPF, CD_CID) VALUES (2, 5, 'ALFA DE OUTRA EMPRESA', 'Alfa', '555', 1)"_s,
    u"INSERT INTO RC_CLI_CONV (CD_EMP, CD_CONV, DS_CONV) VALUES (1, 10, 'Convênio Saúde')"_s,
    u"INSERT INTO RC_CLI_CONV_RC_CLI VALUES (1, 10, 1)"_s,
    u"INSERT INTO RC_CLI_CONV_RC_CLI VALUES (1, 10, 2)"_s,
    u"INSERT INTO RC_CLI_FIDELI_CARTAO_CONV VALUES (1, 1, 10, 'CONV-0001')"_s,
    u"INSERT INTO RC_CLI_FIDELI_CARTAO_CONV VALUES (1, 2, 10, '')"_s,
    u"INSERT INTO RC_CLI_FIDELI_CARTAO VALUES (1, 1, 'OWN-1')"_s,
    u"INSERT INTO RC_CLI_FIDELI_CARTAO VALUES (1, 2, 'OWN-2')"_s,
    u"INSERT INTO RC_ADM_CARTAO_RC_CLI VALUES (1, 1, 2)"_s,
    u"INSERT INTO GLB_DEPARA VALUES ('SAP_CLI', 3, 'SAP-C-003')"_s,
    u"INSERT INTO GLB_DEPARA VALUES ('SAP_FOR', 2, 'SAP-F-002')"_s,
    u"INSERT INTO GLB_DEPARA VALUES ('SAP_FOR', 3, 'SAP-C-003')"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (1, 1, 'Aluguel', '3.1.01', 'Aluguel da loja', 0, 'S', 1, 0)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (1, 2, 'Venda de sucata', '4.1.01', 'Receita de sucata', 0, 'S', 1, 1)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (1, 3, 'Energia', '3.1.02', 'Conta de energia', 1, 'S', 1, 0)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (1, 4, 'Juros', '4.1.02', 'Juros recebidos', 0, 'N', 1, 1)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (1, 5, 'Frete', '3.1.03', 'Frete', 0, 'S', 2, 0)"_s,
    u"INSERT INTO GLB_DESP_REC (CD_EMP, CD_DESP_REC, DS_DESP_REC, NR_CNT, DS_HIST, STS_CNT, LIB_BC, TP, TP_DESP_REC) VALUES (2, 6, 'Aluguel', '3.1.01', 'Outra empresa', 0, 'S', 1, 0)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (1, 1, 'ACME DISTRIBUIDORA', 'Acme', '12.345.678/0001-90', 1, 0)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (1, 2, 'BRAVO ALIMENTOS', 'Bravo', '98.765.432/0001-10', 2, NULL)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (1, 3, 'CHARLIE INATIVA', 'Charlie', '11.222.333/0001-44', 1, 1)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (1, 4, 'DELTA SEM CIDADE', 'Delta', '55', NULL, 0)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (1, 9, 'ZULU EXTRA', 'Zulu', '99', 2, 1)"_s,
    u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, RZ_FORN, NM_FANT, CGC_CPF, CD_CID, STS_FORN) VALUES (2, 5, 'ECHO DE OUTRA EMPRESA', 'Echo', '66', 1, 0)"_s,
};

// The old key row is always deleted and a row for company 1 holding valor is inserted only when
// valor is not null; a null valor therefore means no row, while "0" means a row that, as the cases
// expect, leaves the SAP parts out.
void chaveSap(const std::function<void(const QStringList&)>& executa, const QString& valor)
{
    executa({u"DELETE FROM PRC_EMP_CONFIG WHERE CD_CHAVE = 'GLB_PESQUISA_CODIGO_SAP'"_s});
    if (!valor.isNull())
        executa({u"INSERT INTO PRC_EMP_CONFIG VALUES (1, 'GLB_PESQUISA_CODIGO_SAP', '"_s + valor + u"')"_s});
}

// The open search dialog, or null when qobject_cast finds the form is not a GLB_PESQUISA.
GLB_PESQUISA* dialogoAberto()
{
    return qobject_cast<GLB_PESQUISA*>(FormAberto(u"GLB_PESQUISA"_s));
}

// The combo's item texts in the order the user is offered them.
QStringList ofertas(const QComboBox* cbo)
{
    QStringList t;
    for (int i = 0; i < cbo->count(); ++i)
        t << cbo->itemText(i);
    return t;
}

// The grid's rows, each as its cells joined by "|".
QStringList linhasDaGrade(const GLB_PESQUISA* d)
{
    const auto* grade = d->findChild<QTableWidget*>(u"GRD_PESQUISA"_s);
    QStringList linhas;
    for (int r = 0; r < grade->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < grade->columnCount(); ++c)
            celulas << (grade->item(r, c) ? grade->item(r, c)->text() : QString());
        linhas << celulas.join(u'|');
    }
    return linhas;
}

// Only the first cell of each row.
QStringList codigosDaGrade(const GLB_PESQUISA* d)
{
    QStringList codigos;
    for (const QString& l : linhasDaGrade(d))
        codigos << l.section(u'|', 0, 0);
    return codigos;
}

// Picks the criterion by its row in CriteriosPesquisa and types the text.
void filtra(GLB_PESQUISA* d, int criterio, const QString& texto)
{
    auto* cbo = d->findChild<QComboBox*>(u"CBO_CRITERIO"_s);
    // findData matches the row number held as each item's data rather than the item's index.
    cbo->setCurrentIndex(cbo->findData(criterio));
    ASSERT_EQ(cbo->currentData().toInt(), criterio);
    d->findChild<QLineEdit*>(u"TXT_PESQUISA"_s)->setText(texto);
}

// An empty matrix row: colunas invalid variants.
QVariantList vazia(int colunas) { return QVariantList(colunas); }

// One set-up case: the SAP key to store, the call to make, and what the dialog and the search
// state must hold after it.
struct CasoPreparo {
    const char* nome;
    QString chaveSap;   // null: no key row
    std::function<void()> chama;
    QString titulo;
    QString layout;
    // Expected fourth positional argument; its type is compared as well as its value, so an int 3
    // and a string differ.
    QVariant posicao4;
    int16_t modo;
    // Expected CriteriosPesquisa and PadroesPesquisa after the call.
    MatrizVariantes criterios;
    MatrizVariantes padroes;
    QString campos;     // empty: not compared (the client list is written per engine)
    QString tabela;
    QString condicao;
};

// Column layouts each set-up hands the dialog, in the form LeLayoutPesquisa reads.
const QString centro = u">Código(6),>Reduzido(4),<Número conta(20),< Descrição(45)"_s;
const QString clientes = u"> Código(10),< Nome(31),<Nr. Cartão(22),<Cód. Conv(10),<Convênio(40),<CGC/CPF(18),<Cidade(20)"_s;
const QString despesas = u">Código(8),<Nº Conta(14),<Histórico(60)"_s;
const QString fornecedores = u"> Código(8),< Nome(35),<CGC/CPF(18),< Fantasia(35),Cidade(20),Status(10)"_s;

// Expected first row of PadroesPesquisa for every set-up but the expense ones, which write
// padroesDespesas instead.
const QVariantList p0000 = {0, u"0000"_s, QVariant()};
// Expected FROM part for clients: the left joins keep clients without a city, agreement or card,
// so clients 3 and 12 still appear in the lists.
const QString tabelaClientes =
    u"RC_CLI LEFT JOIN GLB_CID ON RC_CLI.CD_CID = GLB_CID.CD_CID LEFT OUTER JOIN (RC_CLI_CONV INNER JOIN "_s
    u"RC_CLI_CONV_RC_CLI ON RC_CLI_CONV.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP AND RC_CLI_CONV.CD_CONV = "_s
    u"RC_CLI_CONV_RC_CLI.CD_CONV) ON RC_CLI.CD_EMP = RC_CLI_CONV_RC_CLI.CD_EMP AND RC_CLI.CD_CLI = "_s
    u"RC_CLI_CONV_RC_CLI.CD_CLI LEFT OUTER JOIN RC_CLI_FIDELI_CARTAO_CONV ON RC_CLI_FIDELI_CARTAO_CONV.CD_EMP = "_s
    u"RC_CLI_CONV_RC_CLI.CD_EMP AND RC_CLI_FIDELI_CARTAO_CONV.CD_CLI = RC_CLI_CONV_RC_CLI.CD_CLI AND "_s
    u"RC_CLI_FIDELI_CARTAO_CONV.CD_CONV = RC_CLI_CONV_RC_CLI.CD_CONV LEFT OUTER JOIN V_RC_CLI_FIDELI_CARTAO ON "_s
    u"RC_CLI.CD_CLI = V_RC_CLI_FIDELI_CARTAO.CD_CLI AND RC_CLI.CD_EMP = V_RC_CLI_FIDELI_CARTAO.CD_EMP"_s;
// Six criteria rows, the last left empty; the SAP cases fill that row with the SAP code column.
const MatrizVariantes criteriosClientes = {
    {u"Nome razão social"_s, u"RZ_CLI"_s, u"LIKE"_s},
    {u"Nome fantasia"_s, u"NM_FANT"_s, u"LIKE"_s},
    {u"CGC/CPF "_s, u"CGC_CPF"_s, u"LIKE"_s},
    {u"Nr. Cartão"_s, u"V_RC_CLI_FIDELI_CARTAO.NR_CARTAO"_s, u"LIKE"_s},
    {u"Código do Cliente"_s, u"RC_CLI.CD_CLI"_s, u"LIKE"_s},
    vazia(3),
};
const MatrizVariantes criteriosDespesas = {
    {u"Descrição"_s, u"GLB_DESP_REC.DS_DESP_REC"_s, u"LIKE"_s},
    {u"Código contabil"_s, u"GLB_DESP_REC.Nr_Cnt"_s, u"LIKE"_s},
    {u"Histórico"_s, u"GLB_DESP_REC.DS_HIST"_s, u"LIKE"_s},
};
// Expense set-ups write two default rows: column 0 with "0000" and column 4 with "standard".
const MatrizVariantes padroesDespesas = {{0, u"0000"_s}, {4, u"standard"_s}};
// Base condition of every expense set-up: company 1, STS_CNT 0, LIB_BC 'S' and TP 1; receitas add
// TP_DESP_REC = 1, despesas 0, and type 2 adds nothing.
const QString despesasAtivas =
    u"GLB_DESP_REC.CD_EMP =1 AND GLB_DESP_REC.STS_CNT=0 AND GLB_DESP_REC.LIB_BC='S' AND GLB_DESP_REC.TP=1"_s;
// The CASE reads only 0 as ATIVO: a NULL status fails the comparison and falls to ELSE, which is
// why supplier 2 lists as INATIVO.
const QString camposFornecedores =
    u"PG_FORN.CD_FORN,PG_FORN.RZ_FORN,PG_FORN.CGC_CPF,PG_FORN.NM_FANT,GLB_CID.DS_CID,"_s
    u"CASE WHEN PG_FORN.STS_FORN =0 THEN 'ATIVO' ELSE 'INATIVO' END AS STS_FORN"_s;
// An inner join on the city, so supplier 4, without one, is never listed.
const QString tabelaFornecedores = u"GLB_CID INNER JOIN PG_FORN ON GLB_CID.CD_CID = PG_FORN.CD_CID "_s;
const MatrizVariantes criteriosFornecedores = {
    {u"Nome Razão Social"_s, u"RZ_FORN"_s, u"LIKE"_s},
    {u"Nome Fantasia"_s, u"NM_FANT"_s, u"LIKE"_s},
    {u"CGC/CPF "_s, u"CGC_CPF"_s, u"LIKE"_s},
    vazia(3),
};

// Copy of m with one row swapped, used to add the SAP criterion.
MatrizVariantes comLinha(MatrizVariantes m, int linha, const QVariantList& valores)
{
    m[linha] = valores;
    return m;
}

} // namespace

TEST_P(TesteSessao, PesquisaPreparaODialogoEAsPartesSql)
{
    // Adapts the fixture's executa to the std::function chaveSap takes.
    const auto executaAqui = [this](const QStringList& c) { executa(c); };
    // Client condition with no NOT EXISTS; its leading space is part of the expected text.
    const QString semNotExists = u" RC_CLI.CD_EMP = 1"_s;
    // Traced from the table: a SAP key of 0 builds the clients as no key does, while key 1 adds
    // the SAP criterion row and a GLB_DEPARA left join; a second argument of 1 adds the NOT EXISTS
    // on card administrators to clients and drops the status test for suppliers, whose extra text
    // is appended with no space, giving "=1AND"; expense type 2 leaves both the title and the
    // TP_DESP_REC test out, and type 7 builds as type 0.
    const CasoPreparo casos[] = {
        {"centro de custo", {}, [] { PesquisaCentroCusto(0); }, u"Consulta do Centro de Custo"_s, centro,
         QString(), 0, {{u"Descrição do Centro"_s, u"DS_CENTRO_CTB"_s, u"LIKE"_s}, vazia(3), vazia(3)},
         {p0000, vazia(3), vazia(3)}, u"CD_CENTRO_CTB,CD_CENTRO_CTB_REDU,CNT_CENTRO_CTB, DS_CENTRO_CTB"_s,
         u"CTB_CENTRO_CUSTO"_s, u"CD_EMP=1"_s},
        {"centro de custo que recebe lançamentos", {}, [] { PesquisaCentroCusto(1); },
         u"Consulta do Centro de Custo"_s, centro, QString(), 1,
         {{u"Descrição do Centro"_s, u"DS_CENTRO_CTB"_s, u"LIKE"_s}, vazia(3), vazia(3)}, {p0000, vazia(3), vazia(3)},
         u"CD_CENTRO_CTB,CD_CENTRO_CTB_REDU,CNT_CENTRO_CTB, DS_CENTRO_CTB"_s, u"CTB_CENTRO_CUSTO"_s,
         u"CD_EMP=1 AND CNT_LANCTO=1"_s},
        {"clientes sem a chave SAP", {}, [] { PesquisaCliente(0, 0, {}); }, u"Consulta de clientes"_s, clientes, 3, 0,
         criteriosClientes, {p0000, vazia(3), vazia(3)}, {}, tabelaClientes, semNotExists},
        {"clientes com a chave SAP em 0", u"0"_s, [] { PesquisaCliente(0, 0, u"RC_CLI_CONV"_s); },
         u"Consulta de clientes"_s, clientes, 3, 0, criteriosClientes, {p0000, vazia(3), vazia(3)}, {},
         tabelaClientes, semNotExists},
        {"clientes conveniados sem administradora, com código SAP", u"1"_s,
         [] { PesquisaCliente(2, 1, u"RC_CLI_CONV_SIMP"_s); }, u"Consulta de clientes conveniados"_s, clientes,
         QString(), 2, comLinha(criteriosClientes, 5, {u"Cód. Cliente SAP"_s, u"D_P.FK_REG"_s, u"LIKE"_s}),
         {p0000, vazia(3), vazia(3)}, {},
         tabelaClientes + u" LEFT JOIN GLB_DEPARA d_p ON RC_CLI.CD_CLI = d_p.PK_REG AND d_p.TP_REG = 'SAP_CLI'"_s,
         semNotExists
             + u" AND NOT EXISTS(SELECT CD_EMP FROM RC_ADM_CARTAO_RC_CLI WHERE RC_CLI.CD_EMP = "_s
               u"RC_ADM_CARTAO_RC_CLI.CD_EMP AND RC_CLI.CD_CLI = RC_ADM_CARTAO_RC_CLI.CD_CLI)"_s},
        {"receitas", {}, [] { PesquisaDespesaReceita(0, 1); }, u"Consulta receita"_s, despesas, QString(), 0,
         criteriosDespesas, padroesDespesas, u"GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.NR_CNT, GLB_DESP_REC.DS_HIST"_s,
         u"GLB_DESP_REC"_s, despesasAtivas + u" AND TP_DESP_REC = 1"_s},
        {"despesas e receitas juntas, sem título", {}, [] { PesquisaDespesaReceita(0, 2); }, QString(), despesas,
         QString(), 0, criteriosDespesas, padroesDespesas,
         u"GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.NR_CNT, GLB_DESP_REC.DS_HIST"_s, u"GLB_DESP_REC"_s, despesasAtivas},
        {"despesas", {}, [] { PesquisaDespesaReceita(0, 0); }, u"Consulta despesa"_s, despesas, QString(), 0,
         criteriosDespesas, padroesDespesas, u"GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.NR_CNT, GLB_DESP_REC.DS_HIST"_s,
         u"GLB_DESP_REC"_s, despesasAtivas + u" AND TP_DESP_REC = 0"_s},
        {"tipo desconhecido também busca despesas", {}, [] { PesquisaDespesaReceita(0, 7); }, u"Consulta despesa"_s,
         despesas, QString(), 0, criteriosDespesas, padroesDespesas,
         u"GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.NR_CNT, GLB_DESP_REC.DS_HIST"_s, u"GLB_DESP_REC"_s,
         despesasAtivas + u" AND TP_DESP_REC = 0"_s},
        {"fornecedores ativos", {}, [] { PesquisaFornecedor(0, 0, {}); }, u"Consulta Fornecedores"_s, fornecedores,
         QString(), 0, criteriosFornecedores, {p0000, vazia(3), vazia(3)}, camposFornecedores, tabelaFornecedores,
         u"PG_FORN.CD_EMP=1 AND (PG_FORN.STS_FORN = 0 OR PG_FORN.STS_FORN IS NULL)"_s},
        {"fornecedores com inativos, condição extra colada e código SAP", u"1"_s,
         [] { PesquisaFornecedor(2, 1, u"AND PG_FORN.CD_FORN > 1"_s); }, u"Consulta Fornecedores"_s, fornecedores,
         QString(), 1, comLinha(criteriosFornecedores, 3, {u"Cód. Forn. SAP"_s, u"D_P.FK_REG"_s, u"LIKE"_s}),
         {p0000, vazia(3), vazia(3)}, camposFornecedores,
         tabelaFornecedores + u" LEFT JOIN GLB_DEPARA d_p ON PG_FORN.CD_FORN = d_p.PK_REG AND d_p.TP_REG = 'SAP_FOR'"_s,
         u"PG_FORN.CD_EMP=1AND PG_FORN.CD_FORN > 1"_s},
    };
    for (const CasoPreparo& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case rewrites the SAP key, since the cases differ in it and share one database.
        chaveSap(executaAqui, caso.chaveSap);
        dialogos.Limpa();
        auto& core = EstadoDoCore();
        // Marker values show which parts the set-up writes: campos, tabela and condição must be
        // replaced, and the order must survive untouched.
        core.CamposPesquisa = u"CAMPOS_DO_CHAMADOR"_s;
        core.TabelaPesquisa = u"TABELA_DO_CHAMADOR"_s;
        core.CondicaoPesquisa = u"CONDICAO_DO_CHAMADOR"_s;
        core.OrdemPesquisa = u"ORDEM_DO_CHAMADOR"_s;
        // A 9 by 5 matrix of empty rows, larger than any expected one, so a set-up that did not
        // write the criteria fails the comparison.
        estadoShell().CriteriosPesquisa = MatrizVariantes(9, vazia(5));
        // Starts at 0; the scripted answer 42 below must end up here.
        estadoShell().RetornoPesquisa = 0;
        dialogos.RespondeModal(u"GLB_PESQUISA"_s, 42);
        GLB_PESQUISA::Argumentos recebidos;
        QStringList oferecidos;
        // Reads, while the dialog is up, the arguments it was given and the criteria its combo
        // offers.
        dialogos.AoMostrarModal([&](const QString& nome) {
            ASSERT_EQ(nome, u"GLB_PESQUISA"_s);
            GLB_PESQUISA* d = dialogoAberto();
            ASSERT_TRUE(d);
            recebidos = d->ArgumentosRecebidos();
            oferecidos = ofertas(Filho<QComboBox>(d, "CBO_CRITERIO"));
            EXPECT_EQ(d->windowTitle(), caso.titulo);
        });

        // The call shows the dialog modally; the callback above runs inside it.
        caso.chama();

        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_PESQUISA"_s});
        // No message box may appear during a set-up.
        EXPECT_TRUE(dialogos.Caixas().isEmpty());
        EXPECT_EQ(estadoShell().RetornoPesquisa, QVariant(42));
        EXPECT_EQ(estadoShell().CriteriosPesquisa, caso.criterios);
        EXPECT_EQ(estadoShell().PadroesPesquisa, caso.padroes);
        // Client fields are written per engine, so only the other set-ups compare them; the dialog
        // must still receive whatever the core holds, as checked further down.
        if (!caso.campos.isEmpty()) {
            EXPECT_EQ(core.CamposPesquisa, caso.campos);
        }
        EXPECT_EQ(core.TabelaPesquisa, caso.tabela);
        EXPECT_EQ(core.CondicaoPesquisa, caso.condicao);
        EXPECT_EQ(core.OrdemPesquisa, u"ORDEM_DO_CHAMADOR"_s);

        EXPECT_EQ(recebidos.titulo, caso.titulo);
        EXPECT_EQ(recebidos.layout, caso.layout);
        // The third positional argument is 0 in every case.
        EXPECT_EQ(recebidos.posicao3, 0);
        EXPECT_EQ(recebidos.posicao4, caso.posicao4);
        EXPECT_EQ(recebidos.posicao4.typeId(), caso.posicao4.typeId());
        EXPECT_EQ(recebidos.campos, core.CamposPesquisa);
        EXPECT_EQ(recebidos.condicao, caso.condicao);
        EXPECT_EQ(recebidos.modo, caso.modo);
        EXPECT_EQ(recebidos.tabela, caso.tabela);
        // The combo offers the first cell of each criteria row whose first cell is not empty, in
        // row order: the cost-centre cases offer only "Descrição do Centro".
        QStringList esperados;
        for (const QVariantList& c : caso.criterios)
            if (!c[0].toString().isEmpty())
                esperados << c[0].toString();
        EXPECT_EQ(oferecidos, esperados);
    }
}

// A search case: SAP key, set-up call, criterion row and typed text, then the expected first cells
// in grid order and, when given, the whole rows.
struct CasoBusca {
    const char* nome;
    QString chaveSap;
    std::function<void()> chama;
    int criterio;
    QString texto;
    QStringList codigos;
    QStringList linhas{};   // whole rows, when the case checks them
};

TEST_P(TesteSessao, PesquisaListaAsLinhasFiltradas)
{
    // The rows go in once; the cases only read them, apart from the SAP key each one resets.
    executa(dadosPesquisa);
    const auto executaAqui = [this](const QStringList& c) { executa(c); };
    // Among the cases: codes come back four digits wide, 7 as 0007, in name or description order;
    // text matches regardless of case; an apostrophe and a text shaped like SQL are matched as
    // plain text, the latter finding nothing; a second argument of 1 drops client 2, which has a
    // card administrator; and the typed filter binds the caller's OR as well, so ZULU never joins
    // BRAVO.
    const CasoBusca casos[] = {
        {"centros da empresa, pela descrição", {}, [] { PesquisaCentroCusto(0); }, 0, {},
         {u"0007"_s, u"0012"_s, u"0008"_s},
         {u"0007|70|1.01|Administração"_s, u"0012|120|1.03|Vendas atacado"_s, u"0008|80|1.02|Vendas loja"_s}},
        {"texto sem distinção de caixa", {}, [] { PesquisaCentroCusto(0); }, 0, u"VENDAS"_s, {u"0012"_s, u"0008"_s}},
        {"só centros que recebem lançamentos", {}, [] { PesquisaCentroCusto(1); }, 0, u"vendas"_s, {u"0012"_s}},
        {"clientes: cartão do convênio, senão o próprio", {}, [] { PesquisaCliente(0, 0, {}); }, 0, {},
         {u"0001"_s, u"0002"_s, u"0012"_s, u"0003"_s},
         {u"0001|ALFA COMERCIO|CONV-0001|10|Convênio Saúde|11.111.111/0001-11|Campinas"_s,
          u"0002|BETA SERVICOS|OWN-2|10|Convênio Saúde|222.222.222-22|Santos"_s,
          u"0012|D'AVILA E FILHOS||||444.444.444-44|Campinas"_s, u"0003|GAMA LTDA||||333.333.333-33|"_s}},
        {"cliente pelo código numérico", {}, [] { PesquisaCliente(0, 0, {}); }, 4, u"12"_s, {u"0012"_s}},
        {"cliente com apóstrofo no nome", {}, [] { PesquisaCliente(0, 0, {}); }, 0, u"d'av"_s, {u"0012"_s}},
        {"texto do usuário não vira SQL", {}, [] { PesquisaCliente(0, 0, {}); }, 0, u"x' OR '1'='1"_s, {}},
        {"cliente pelo cartão próprio", {}, [] { PesquisaCliente(0, 0, {}); }, 3, u"own"_s, {u"0001"_s, u"0002"_s}},
        {"clientes sem administradora de cartão", {}, [] { PesquisaCliente(0, 1, {}); }, 0, {},
         {u"0001"_s, u"0012"_s, u"0003"_s}},
        {"a junção SAP não tira clientes", u"1"_s, [] { PesquisaCliente(0, 0, {}); }, 0, {},
         {u"0001"_s, u"0002"_s, u"0012"_s, u"0003"_s}},
        {"cliente pelo código SAP", u"1"_s, [] { PesquisaCliente(0, 0, {}); }, 5, u"sap-c"_s, {u"0003"_s}},
        {"receitas ativas e liberadas", {}, [] { PesquisaDespesaReceita(0, 1); }, 0, {}, {u"0002"_s},
         {u"0002|4.1.01|Receita de sucata"_s}},
        {"despesas e receitas", {}, [] { PesquisaDespesaReceita(0, 2); }, 0, {}, {u"0001"_s, u"0002"_s}},
        {"despesas", {}, [] { PesquisaDespesaReceita(0, 0); }, 0, {}, {u"0001"_s}},
        {"pela conta contábil", {}, [] { PesquisaDespesaReceita(0, 2); }, 1, u"4.1"_s, {u"0002"_s}},
        {"fornecedores ativos e sem status, este lido INATIVO", {}, [] { PesquisaFornecedor(0, 0, {}); }, 0, {},
         {u"0001"_s, u"0002"_s},
         {u"0001|ACME DISTRIBUIDORA|12.345.678/0001-90|Acme|Campinas|ATIVO"_s,
          // Listed as the statement lists it: a supplier without status reads INATIVO.
          u"0002|BRAVO ALIMENTOS|98.765.432/0001-10|Bravo|Santos|INATIVO"_s}},
        {"fornecedores com inativos", {}, [] { PesquisaFornecedor(0, 1, {}); }, 0, {},
         {u"0001"_s, u"0002"_s, u"0003"_s, u"0009"_s}},
        {"condição extra do chamador", {}, [] { PesquisaFornecedor(0, 0, u" AND PG_FORN.CD_FORN > 1"_s); }, 0, {},
         {u"0002"_s}},
        {"o filtro vale também para o OR do chamador", {},
         [] { PesquisaFornecedor(0, 0, u" OR PG_FORN.CD_FORN = 9"_s); }, 0, u"bravo"_s, {u"0002"_s}},
        {"fornecedor pelo código SAP", u"1"_s, [] { PesquisaFornecedor(0, 0, {}); }, 3, u"f-002"_s, {u"0002"_s}},
    };
    for (const CasoBusca& caso : casos) {
        SCOPED_TRACE(caso.nome);
        chaveSap(executaAqui, caso.chaveSap);
        dialogos.Limpa();
        QStringList codigos;
        QStringList linhas;
        QString condicaoDaBusca;
        // Inside the modal show: picks the criterion, types the text, searches, then reads the
        // grid and the core condition as the search left them.
        dialogos.AoMostrarModal([&](const QString&) {
            GLB_PESQUISA* d = dialogoAberto();
            ASSERT_TRUE(d);
            filtra(d, caso.criterio, caso.texto);
            d->Pesquisa();
            codigos = codigosDaGrade(d);
            linhas = linhasDaGrade(d);
            condicaoDaBusca = EstadoDoCore().CondicaoPesquisa;
        });
        caso.chama();
        EXPECT_EQ(codigos, caso.codigos);
        if (!caso.linhas.isEmpty()) {
            EXPECT_EQ(linhas, caso.linhas);
        }
        // Even a search that finds nothing, as with the SQL-shaped text, raises no message box.
        EXPECT_TRUE(dialogos.Caixas().isEmpty());
        // The dialog's own search leaves the set-up's parts alone.
        EXPECT_EQ(condicaoDaBusca, EstadoDoCore().CondicaoPesquisa);
    }
}

TEST_P(TesteSessao, PesquisaDevolveAPrimeiraColunaDaLinhaEscolhida)
{
    executa(dadosPesquisa);
    PesquisaDespesaReceita(0, 2);   // scripted: leaves the arrays and the parts as the dialog wants them
    const auto& core = EstadoDoCore();

    // Each case acts on a freshly loaded dialog and states the RetornoPesquisa and dialog result
    // expected.
    struct Caso {
        const char* nome;
        std::function<void(GLB_PESQUISA&)> acao;
        QVariant retorno;
        bool aceito;
    };
    // The set-up lists 0001 and 0002, so row 1 returns 2, the current row 0 returns 1, row 2 lies
    // past the end and returns nothing, and Cancelar leaves RetornoPesquisa invalid and the dialog
    // not accepted.
    const Caso casos[] = {
        {"escolhe a segunda linha", [](GLB_PESQUISA& d) { d.Escolhe(1); }, 2, true},
        {"escolhe pelo botão a linha corrente",
         [](GLB_PESQUISA& d) {
             d.findChild<QTableWidget*>(u"GRD_PESQUISA"_s)->setCurrentCell(0, 1);
             Filho<QPushButton>(&d, "CMD_SELECIONAR")->click();
         },
         1, true},
        {"linha fora da lista não escolhe nada", [](GLB_PESQUISA& d) { d.Escolhe(2); }, QVariant(), false},
        {"cancelar deixa vazio", [](GLB_PESQUISA& d) { Filho<QPushButton>(&d, "CMD_CANCELAR")->click(); }, QVariant(),
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Seeded with 99 so the check after loading shows that loading a search clears the last
        // pick.
        estadoShell().RetornoPesquisa = 99;
        GLB_PESQUISA d;
        // Hands the dialog the parts the set-up left in the core, with the expense layout and mode
        // 0.
        d.InicializaVariaveis_Pesq(u"Consulta"_s, despesas, 0, QString(), core.CamposPesquisa, core.CondicaoPesquisa,
                                   0, core.TabelaPesquisa);
        EXPECT_FALSE(estadoShell().RetornoPesquisa.isValid()) << "a new search forgets the last pick";
        // With no text typed the search lists every row the set-up allows.
        d.Pesquisa();
        caso.acao(d);
        EXPECT_EQ(estadoShell().RetornoPesquisa, caso.retorno);
        EXPECT_EQ(d.result() == QDialog::Accepted, caso.aceito);
    }
}
