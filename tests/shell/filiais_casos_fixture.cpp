// Cases of the branch and economic-group lists that run alike on every engine
// (instantiated with the user-context cases).
#include "sessao_fixture.h"

#include "core/estado.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"
#include "shell/filiais.h"
#include "support/numero_do_erro.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::TesteSessao;

namespace {

// Company 1: branches 1 to 5; company 2: branch 1. User 1 works with
// branches 1, 2, 3 and 5 of company 1 and branch 1 of company 2, and with the
// groups 1, 2 and 4 (4 inactive). Group 1 holds branches 1, 3, 4; group 2
// branch 2; group 3 branch 5. Branch 3 is inactive; branch 4 is not the user's.
const QStringList filiais = {
    u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'Empresa')"_s,
    u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (2, 'Outra')"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, RZ_FILIAL, TEL, END_FILILAL, CGC, "
    "ORDEM_LST_FILIAL, STS_FILIAL, ESPECIE_FILIAL, FLAG_OPERADOR_LOG, FLAG_ANALISE_DRE, FILIAL_MTZ, FILIAL_MTZ_GRP_ECON) "
    "VALUES (1, 1, 'Loja Centro', ' centro ', 'Comercial Centro Ltda', '6133334444', 'Rua A, 1', '12345678000199', "
    "3, 0, 1, 0, 1, 1, 1)"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, RZ_FILIAL, ORDEM_LST_FILIAL, STS_FILIAL, ESPECIE_FILIAL, "
    "FLAG_OPERADOR_LOG) VALUES (1, 2, 'Loja Norte', 'Norte Ltda', 1, 0, 0, 1)"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, ORDEM_LST_FILIAL, STS_FILIAL) VALUES (1, 3, 'Loja Sul', 2, 1)"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, ORDEM_LST_FILIAL) VALUES (1, 4, 'Loja Leste', 4)"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, CGC, ORDEM_LST_FILIAL) "
    "VALUES (1, 5, 'Loja Oeste', '98765432000110', 5)"_s,
    u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, ORDEM_LST_FILIAL) VALUES (2, 1, 'Outra Empresa', 0)"_s,
    u"INSERT INTO GLB_USU_FILIAL VALUES (1, 1, 1)"_s,
    u"INSERT INTO GLB_USU_FILIAL VALUES (1, 1, 2)"_s,
    u"INSERT INTO GLB_USU_FILIAL VALUES (1, 1, 3)"_s,
    u"INSERT INTO GLB_USU_FILIAL VALUES (1, 1, 5)"_s,
    u"INSERT INTO GLB_USU_FILIAL VALUES (1, 2, 1)"_s,
    u"INSERT INTO PRC_GRP_ECON VALUES (1, 'Grupo Sul', 0)"_s,
    u"INSERT INTO PRC_GRP_ECON VALUES (2, 'Grupo Norte', 0)"_s,
    u"INSERT INTO PRC_GRP_ECON VALUES (3, 'Grupo Leste', 0)"_s,
    u"INSERT INTO PRC_GRP_ECON VALUES (4, 'Grupo Inativo', 1)"_s,
    u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL VALUES (1, 1, 1)"_s,
    u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL VALUES (1, 1, 3)"_s,
    u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL VALUES (1, 1, 4)"_s,
    u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL VALUES (2, 1, 2)"_s,
    u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL VALUES (3, 1, 5)"_s,
    u"INSERT INTO GLB_USU_PRC_GRP_ECON VALUES (1, 1)"_s,
    u"INSERT INTO GLB_USU_PRC_GRP_ECON VALUES (1, 2)"_s,
    u"INSERT INTO GLB_USU_PRC_GRP_ECON VALUES (1, 4)"_s,
    u"INSERT INTO PRC_BANDEIRA_PRC_FILIAL VALUES (5, 1, 1)"_s,
    u"INSERT INTO PRC_BANDEIRA_PRC_FILIAL VALUES (6, 1, 2)"_s,
    u"INSERT INTO TELE_PRC_FILIAL VALUES (1, 1, 1)"_s,
    u"INSERT INTO TELE_PRC_FILIAL VALUES (1, 2, 0)"_s,
    u"INSERT INTO PRC_REGIAO_FISCAL_PRC_FILIAL VALUES (7, 1, 1)"_s,
    u"INSERT INTO PRC_REGIAO_FILIAL_PRC_FILIAL VALUES (8, 1, 1)"_s,
    u"INSERT INTO PRC_FILIAL_DEPOSITO VALUES (1, 1, 9, 4)"_s,
    u"INSERT INTO PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL VALUES (1, 5, 2)"_s,
    u"INSERT INTO PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL VALUES (1, 1, 3)"_s,
    u"INSERT INTO EST_PRECIFICACAO_GRP_PRECO_FILIAL VALUES (3, 1, 1)"_s,
};

// Collects the ItemData of every list item in display order, so one comparison checks both which
// branch codes were loaded and their order.
QList<qint32> codigos(const ListaItens& lista)
{
    QList<qint32> c{};
    for (int i = 0; i < lista.ListCount(); ++i)
        c << lista.ItemData(i);
    return c;
}

// One CarregaFiliais call per case, with the fields in the call's parameter order and usuario set
// as the current user. Zero or empty leaves a filter off, and most flags switch on with -1.
// esperado lists the branch codes in the order they must appear.
struct CasoFiliais {
    const char* nome;
    int16_t grupo = 0;
    int16_t marca = 0;
    QString extra{};
    int16_t semOperadorLog = 0;
    int16_t todas = 0;
    int16_t especieUm = 0;
    QString grupos{};
    int16_t polo = 0;
    QString regioesFiscais{};
    int16_t bandeira = 0;
    QString bandeiras{};
    int16_t deposito = 0;
    int16_t controleDeposito = 0;
    QString envio{};
    int16_t codigoCgc = 0;
    QString gruposPreco{};
    QString regioesFilial{};
    int16_t dre = 0;
    int16_t inativas = 0;
    int32_t usuario = 1;
    QList<qint32> esperado{};
};

} // namespace

// Worked through the fixture: user 1's active branches of company 1 are 1, 2 and 5.
// ORDEM_LST_FILIAL (branch 2→1, 1→3, 5→5) orders them {2, 1, 5}. Adding inactive branch 3 (order
// 2) gives {2, 3, 1, 5}. todas also brings branch 1 of company 2 (order 0) and branch 4.
TEST_P(TesteSessao, CarregaFiliaisAplicaCadaFiltro)
{
    executa(filiais);
    // Precedence shown by the cases: todas returns every branch even for user 9 and ignores the
    // extra condition, yet especieUm still applies and leaves only branch 1. A group code beats
    // the group list, and a bandeira discards the group (group 2 with bandeira 5 gives {1}, not an
    // empty intersection). envio discards both and returns branches 1 and 5 of
    // PRC_FILIAL_GRP_EST_PED_ELETR_ENVIO_CPL; the bandeiras list 2 then keeps only branch 5, whose
    // row holds 2.
    const CasoFiliais casos[] = {
        {.nome = "sem filtro: ativas do usuário, pela ordem", .esperado = {2, 1, 5}},
        {.nome = "usuário sem filiais", .usuario = 9, .esperado = {}},
        {.nome = "com as inativas", .inativas = -1, .esperado = {2, 3, 1, 5}},
        {.nome = "todas as filiais de todas as empresas", .todas = -1, .esperado = {1, 2, 3, 1, 4, 5}},
        {.nome = "todas ignora usuário e condição", .extra = u" AND 1 = 0"_s, .todas = -1, .usuario = 9,
         .esperado = {1, 2, 3, 1, 4, 5}},
        {.nome = "um grupo", .grupo = 1, .esperado = {1}},
        {.nome = "lista de grupos", .grupos = u"1,2"_s, .esperado = {2, 1}},
        {.nome = "grupo que não é do usuário", .grupos = u"3"_s, .esperado = {}},
        {.nome = "código do grupo vence a lista", .grupo = 2, .grupos = u"1"_s, .esperado = {2}},
        {.nome = "bandeira", .bandeira = 5, .esperado = {1}},
        {.nome = "lista de bandeiras", .bandeiras = u"5,6"_s, .esperado = {2, 1}},
        {.nome = "bandeira descarta o grupo", .grupo = 2, .bandeira = 5, .esperado = {1}},
        {.nome = "grupo de envio com controles", .bandeiras = u"2"_s, .envio = u"S"_s, .esperado = {5}},
        {.nome = "grupo de envio descarta bandeira e grupo", .grupo = 2, .bandeira = 6, .envio = u"S"_s,
         .esperado = {1, 5}},
        {.nome = "polo de televendas", .polo = -1, .esperado = {1}},
        {.nome = "regiões fiscais", .regioesFiscais = u"7"_s, .esperado = {1}},
        {.nome = "regiões de filial", .regioesFilial = u"8,9"_s, .esperado = {1}},
        {.nome = "sem operador logístico", .semOperadorLog = -1, .esperado = {1, 5}},
        {.nome = "filial depósito", .deposito = 9, .esperado = {1}},
        {.nome = "controle de depósito", .controleDeposito = 4, .esperado = {1}},
        {.nome = "controle de depósito sem filial", .controleDeposito = 99, .esperado = {}},
        {.nome = "grupos de preço", .gruposPreco = u"3"_s, .esperado = {1}},
        {.nome = "análise DRE", .dre = 1, .esperado = {1}},
        {.nome = "espécie um", .especieUm = -1, .esperado = {1}},
        {.nome = "espécie um em todas", .todas = -1, .especieUm = -1, .esperado = {1}},
        {.nome = "condição extra", .extra = u" AND PRC_FILIAL.CD_FILIAL <> 2"_s, .esperado = {1, 5}},
        {.nome = "todas marcadas", .marca = -1, .esperado = {2, 1, 5}},
    };
    // One list is reused across every case, so each load must replace what the previous case left.
    ListaItens lista(u"LST_FILIAL"_s, nullptr, 2);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Branch access comes from GLB_USU_FILIAL for this user. User 9 has no rows there, so only
        // todas returns branches for it.
        EstadoDoCore().UsuarioAtual = c.usuario;
        // A leftover item is added first. The exact match of codigos against esperado proves that
        // each load clears the list before filling it.
        lista.AddItem(u"resto de outra carga"_s);
        // The positional 0 between envio and gruposPreco is the CGC display flag, kept off so the
        // names stay plain.
        CarregaFiliais(lista, c.grupo, c.marca, c.extra, c.semOperadorLog, c.todas, c.especieUm, c.grupos, c.polo,
                       c.regioesFiscais, c.bandeira, c.bandeiras, c.deposito, c.controleDeposito, c.envio, 0,
                       c.gruposPreco, c.regioesFilial, c.dre, c.inativas);
        // On failure, the last SQL recorded by the data layer is printed beside the codes.
        EXPECT_EQ(codigos(lista), c.esperado) << EstadoDoCore().UltimoSql.toStdString();
        // After a load the first row is current; an empty result leaves no current row, reported
        // as -1.
        EXPECT_EQ(lista.ListIndex(), c.esperado.isEmpty() ? -1 : 0);
        // marca -1 selects every loaded row, while marca 0 leaves none selected.
        EXPECT_EQ(lista.SelCount(), c.marca == -1 ? lista.ListCount() : 0);
        // The search order column is set on every call, even with todas or an empty result.
        EXPECT_EQ(EstadoDoCore().OrdemPesquisa, u" PRC_FILIAL.ORDEM_LST_FILIAL"_s);
    }
}

// The text is NM_FILIAL_LISTA when set, otherwise NM_FANT, trimmed and upper-cased: branch 1's '
// centro ' shows as CENTRO.
TEST_P(TesteSessao, CarregaFiliaisMostraNomeDaListaOuCodigoECgc)
{
    executa(filiais);
    ListaItens lista(u"LST_FILIAL"_s);
    CarregaFiliais(lista);
    QStringList textos{};
    for (int i = 0; i < lista.ListCount(); ++i)
        textos << lista.List(i);
    EXPECT_EQ(textos, (QStringList{u"LOJA NORTE"_s, u"CENTRO"_s, u"LOJA OESTE"_s}));

    // With the CGC flag on, a branch that has a CGC shows its code padded to four digits, ' / '
    // and the CGC. A branch without one falls back to its name. This form of the statement has no
    // Order By, so the rows are compared as a set.
    CarregaFiliais(lista, 0, 0, {}, 0, 0, 0, {}, 0, {}, 0, {}, 0, 0, {}, 1);
    QSet<QString> comCgc;
    for (int i = 0; i < lista.ListCount(); ++i)
        comCgc << lista.List(i) + u'=' + QString::number(lista.ItemData(i));
    EXPECT_EQ(comCgc, (QSet<QString>{u"0001 / 12345678000199=1"_s, u"LOJA NORTE=2"_s, u"0005 / 98765432000110=5"_s}));
}

// The combo gets a row source rather than list items. Without filters, user 1 gets {2, 1}: branch
// 5, whose ESPECIE_FILIAL is unset, is left out, since only kinds 0 and 1 come back.
TEST_P(TesteSessao, CarregaFiliaisUsuarioListaSoFiliaisDosGruposDoUsuario)
{
    executa(filiais);
    struct Caso {
        const char* nome;
        int16_t matriz, operadorLog, especieUm, matrizGrupo, aplica;
        QString extra;
        int16_t todas;
        int32_t usuario;
        QList<qint32> esperado;
    };
    // matriz 1 keeps the branch with FILIAL_MTZ set (1). operadorLog 0 keeps only branch 2, the
    // one whose FLAG_OPERADOR_LOG is 1. matrizGrupo 1 keeps branch 1 through FILIAL_MTZ_GRP_ECON.
    // todas returns all six rows of both companies even for user 9. The extra condition uses the
    // alias F, as the order column does.
    const Caso casos[] = {
        {"como o form de configuração", -1, -1, 0, -1, -1, {}, 0, 1, {2, 1}},
        {"sem filtros aplicados: espécies 0 e 1", 0, 0, 0, 0, 0, {}, 0, 1, {2, 1}},
        {"matriz", 1, -1, 0, -1, -1, {}, 0, 1, {1}},
        {"operador logístico 0 filtra os que têm", -1, 0, 0, -1, -1, {}, 0, 1, {2}},
        {"matriz do grupo", -1, -1, 0, 1, -1, {}, 0, 1, {1}},
        {"espécie um", -1, -1, -1, -1, -1, {}, 0, 1, {1}},
        {"condição extra", -1, -1, 0, -1, -1, u"AND F.CD_FILIAL <> 1"_s, 0, 1, {2}},
        {"todas", -1, -1, 0, -1, 0, {}, -1, 9, {1, 2, 3, 1, 4, 5}},
        {"usuário sem filiais", -1, -1, 0, -1, -1, {}, 0, 9, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EstadoDoCore().UsuarioAtual = c.usuario;
        // A fresh combo per case, so an empty result cannot show the previous case's row source.
        DataCombo combo(u"CBO_FILIAL"_s);
        CarregaFiliaisUsuario(combo, c.matriz, c.operadorLog, c.especieUm, c.matrizGrupo, c.aplica, c.extra, 0,
                              c.todas);
        QList<qint32> obtidos;
        // RowSource is null when nothing was loaded, and the codes then stay empty for the
        // comparison.
        if (const LinhasDados* linhas = combo.RowSource()) {
            const int col = linhas->indiceCampo(u"CD_FILIAL"_s);
            // NM_FANT must be column 0; CD_FILIAL is found by name wherever it sits.
            EXPECT_EQ(linhas->indiceCampo(u"NM_FANT"_s), 0);
            for (const auto& l : linhas->linhas)
                obtidos << l.value(col).toInt();
        }
        EXPECT_EQ(obtidos, c.esperado);
        EXPECT_EQ(combo.HasRowSource(), !c.esperado.isEmpty());
        EXPECT_EQ(EstadoDoCore().OrdemPesquisa, u" F.ORDEM_LST_FILIAL"_s);
    }
}

TEST_P(TesteSessao, CarregaGruposEconomicosAtivos)
{
    executa(filiais);
    const struct {
        const char* nome;
        int32_t usuario;
        QString extra;
        int16_t todos;
        QList<qint32> esperado;
    } casos[] = {
        {"do usuário, por nome", 1, {}, 0, {2, 1}},
        {"com condição extra", 1, u"AND PRC_GRP_ECON.CD_GRP_ECON <> 2"_s, 0, {1}},
        {"usuário sem grupos", 9, {}, 0, {}},
        {"todos, sem usuário nem condição", 9, u"AND 1 = 0"_s, -1, {3, 2, 1}},
    };
    ListaItens lista(u"LST_GRUPO"_s, nullptr, 1, true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        CarregaGruposEconomicos(lista, c.usuario, -1, c.extra, c.todos);
        EXPECT_EQ(codigos(lista), c.esperado);
        // Every loaded group ends up selected in each case, and in the empty case both counts are
        // 0.
        EXPECT_EQ(lista.SelCount(), lista.ListCount());
    }
    // Called with only the list and the user, the names come back upper-cased.
    CarregaGruposEconomicos(lista, 1);
    EXPECT_EQ(lista.List(0), u"GRUPO NORTE"_s);
}

// A filial of 0 checks FilialAtual instead and uses its own refusal text. Each refusal shows
// exactly one critical message box, and an authorized call shows none.
TEST_P(TesteSessao, UsuarioAutorizadoFilialEMatriz)
{
    executa(filiais);
    const struct {
        const char* nome;
        int32_t usuario;
        int32_t filial;
        int16_t filialAtual;
        bool esperado;
        QString mensagem;
    } casos[] = {
        {"filial do usuário", 1, 2, 1, true, {}},
        {"filial de outro", 1, 4, 1, false, u"Usuário não autorizado a efetuar lançamentos na filial solicitada!"_s},
        {"filial atual do usuário", 1, 0, 1, true, {}},
        {"filial atual de outro", 1, 0, 4, false, u"Usuário não autorizado a entrar na filial solicitada!"_s},
        {"outro usuário", 9, 1, 1, false, u"Usuário não autorizado a efetuar lançamentos na filial solicitada!"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the boxes recorded in the previous case so the count check sees only this call.
        dialogos.Limpa();
        EstadoDoCore().FilialAtual = c.filialAtual;
        EXPECT_EQ(UsuarioAutorizadoFilial(c.usuario, c.filial), c.esperado);
        ASSERT_EQ(dialogos.Caixas().size(), c.mensagem.isEmpty() ? 0 : 1);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(dialogos.Caixas().first().texto, c.mensagem);
            EXPECT_EQ(dialogos.Caixas().first().icone, Icone::Critico);
        }
    }
    // Company 1's matrix is branch 1, its only branch with FILIAL_MTZ set. Company 2 has none and
    // yields -1.
    EstadoDoCore().EmpresaAtual = 1;
    EXPECT_EQ(BuscaFilialMatriz(), 1);
    EstadoDoCore().EmpresaAtual = 2;
    EXPECT_EQ(BuscaFilialMatriz(), -1);
}

TEST_P(TesteSessao, CabecalhoFilialDeCadaTipo)
{
    executa(filiais);
    // With FilialAtual at 1, a filial of 0 in the cases below means branch 1.
    EstadoDoCore().FilialAtual = 1;
    // Type 5 pads the code to three digits (002), and type 8 punctuates the CGC as
    // 12.345.678/0001-99. Unknown type 200 gives the plain name, like type 1. Branch 2's missing
    // phone, address and CGC leave nothing after the separator. A cgc made of the first digits of
    // a stored CGC finds that branch over filial: 1234 with filial 4 gives branch 1's CGC. An
    // unmatched cgc, missing branch 77 or quoted text gives an empty result.
    const struct {
        int tipo;
        int32_t filial;
        QString cgc;
        QString esperado;
    } casos[] = {
        {0, 0, {}, u"Comercial Centro Ltda - FONE: 6133334444"_s},
        {1, 0, {}, u"Loja Centro"_s},
        {3, 1, {}, u"Comercial Centro Ltda"_s},
        {5, 1, {}, u"001 - Comercial Centro Ltda"_s},
        {7, 1, {}, u"Loja Centro - Rua A, 1"_s},
        {8, 1, {}, u"Loja Centro - 12.345.678/0001-99"_s},
        {9, 1, {}, u"Comercial Centro Ltda - 12345678000199"_s},
        {10, 1, {}, u"12345678000199"_s},
        {200, 1, {}, u"Loja Centro"_s},
        {0, 2, {}, u"Norte Ltda - FONE: "_s},
        {5, 2, {}, u"002 - Norte Ltda"_s},
        {7, 2, {}, u"Loja Norte - "_s},
        {8, 2, {}, u"Loja Norte - "_s},
        {9, 2, {}, u"Norte Ltda - "_s},
        {1, 0, u"98765"_s, u"Loja Oeste"_s},
        {10, 4, u"1234"_s, u"12345678000199"_s},
        {1, 0, u"5555"_s, {}},
        {1, 77, {}, {}},
        {1, 0, u"x' OR 'a'='a"_s, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.filial) + " " + c.cgc.toStdString());
        EXPECT_EQ(CabecalhoFilial(uint8_t(c.tipo), c.filial, c.cgc), c.esperado);
    }
    // The lookup table is recorded as PRC_FILIAL.
    EXPECT_EQ(EstadoDoCore().TabelaPesquisa, u"PRC_FILIAL"_s);
    // A single column that is Null cannot be shown.
    for (int tipo : {3, 10}) {
        // Branch 4 has neither RZ_FILIAL nor CGC, the single columns shown by types 3 and 10, so
        // both calls end in error 94 instead of returning text.
        EXPECT_EQ(teste::NumeroDoErro([&] { CabecalhoFilial(uint8_t(tipo), 4); }), 94) << tipo;
    }
}

TEST_P(TesteSessao, CarregaFiliaisMandaAoSqlServerOTextoDeSempre)
{
    // The statement is built for SQL Server; this engine refuses it, and the
    // data layer keeps its text.
    EstadoDoCore().TipoBanco = u"SQL SERVER"_s;
    ListaItens lista(u"LST_FILIAL"_s);
    const struct {
        int16_t codigoCgc;
        QString sql;
    } casos[] = {
        {0, u"Select DISTINCT top 32767 ISNULL (PRC_FILIAL.NM_FILIAL_LISTA, PRC_FILIAL.NM_FANT) NM_FANT,"
            "PRC_FILIAL.CD_FILIAL , PRC_FILIAL.ORDEM_LST_FILIAL  From GLB_USU_FILIAL,PRC_FILIAL Where  "
            "GLB_USU_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND GLB_USU_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND "
            "GLB_USU_FILIAL.CD_EMP =1 AND GLB_USU_FILIAL.CD_USU =1 AND PRC_FILIAL.STS_FILIAL=0 "
            "Order By  PRC_FILIAL.ORDEM_LST_FILIAL"_s},
        {1, u"Select DISTINCT top 32767 ISNULL((DBO.F_PAD_STRING(convert(varchar,PRC_FILIAL.CD_FILIAL,10),'0',4,0)+ "
            "' / ' + PRC_FILIAL.CGC),NM_FANT) NM_FANT,PRC_FILIAL.CD_FILIAL  From GLB_USU_FILIAL,PRC_FILIAL Where  "
            "GLB_USU_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND GLB_USU_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND "
            "GLB_USU_FILIAL.CD_EMP =1 AND GLB_USU_FILIAL.CD_USU =1 AND PRC_FILIAL.STS_FILIAL=0"_s},
    };
    // Both runs leave the list empty because the statement fails on this engine, yet UltimoSql
    // still holds the full text.
    for (const auto& c : casos) {
        CarregaFiliais(lista, 0, 0, {}, 0, 0, 0, {}, 0, {}, 0, {}, 0, 0, {}, c.codigoCgc);
        EXPECT_EQ(EstadoDoCore().UltimoSql, c.sql);
        EXPECT_EQ(lista.ListCount(), 0);
    }

    // Turns on every filter at once except bandeira, envio and todas: group 2, the operator flag,
    // kind one, polo, fiscal region 7, depot 9, price group 3, branch region 8 and DRE.
    CarregaFiliais(lista, 2, 0, u"AND X=1"_s, -1, 0, -1, {}, -1, u"7"_s, 0, {}, 9, 0, {}, 0, u"3"_s, u"8"_s, 1, 0);
    // Each active filter adds its table after GLB_USU_FILIAL and PRC_FILIAL in a fixed order, and
    // the depot filter reads the view V_PRC_FILIAL_DEPOSITO.
    EXPECT_EQ(EstadoDoCore().TabelaPesquisa,
              u"GLB_USU_FILIAL,PRC_FILIAL,PRC_GRP_ECON_PRC_FILIAL,GLB_USU_PRC_GRP_ECON,TELE_PRC_FILIAL,"
              "PRC_REGIAO_FISCAL_PRC_FILIAL,PRC_REGIAO_FILIAL_PRC_FILIAL,V_PRC_FILIAL_DEPOSITO,"
              "EST_PRECIFICACAO_GRP_PRECO_FILIAL"_s);
    // The condition follows the same order: the group joins, then the user and company checks,
    // then each filter's join and value. Here the extra text follows the DRE filter, and the
    // kind-one test comes last.
    EXPECT_EQ(EstadoDoCore().CondicaoPesquisa,
              u"PRC_FILIAL.CD_EMP = PRC_GRP_ECON_PRC_FILIAL.CD_EMP "
              " AND PRC_FILIAL.CD_FILIAL = PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL "
              " AND GLB_USU_FILIAL.CD_USU = GLB_USU_PRC_GRP_ECON.CD_USU"
              " AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = GLB_USU_PRC_GRP_ECON.CD_GRP_ECON"
              " AND PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON = 2"
              " AND "
              " GLB_USU_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"
              " GLB_USU_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL AND"
              " GLB_USU_FILIAL.CD_EMP =1"
              " AND GLB_USU_FILIAL.CD_USU =1"
              " AND PRC_FILIAL.STS_FILIAL=0"
              " AND TELE_PRC_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"
              " TELE_PRC_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL"
              " AND TELE_PRC_FILIAL.FILIAL_POLO=1"
              " AND PRC_REGIAO_FISCAL_PRC_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"
              " PRC_REGIAO_FISCAL_PRC_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL"
              " AND PRC_REGIAO_FISCAL_PRC_FILIAL.CD_REGIAO_FISCAL IN (7)"
              " AND PRC_REGIAO_FILIAL_PRC_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"
              " PRC_REGIAO_FILIAL_PRC_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL"
              " AND PRC_REGIAO_FILIAL_PRC_FILIAL.CD_REGIAO_FILIAL IN (8)"
              " AND PRC_FILIAL.FLAG_OPERADOR_LOG=0"
              " AND PRC_FILIAL.CD_EMP = V_PRC_FILIAL_DEPOSITO.CD_EMP AND"
              " PRC_FILIAL.CD_FILIAL = V_PRC_FILIAL_DEPOSITO.CD_FILIAL"
              " AND CD_FILIAL_DEPO = 9"
              " AND EST_PRECIFICACAO_GRP_PRECO_FILIAL.CD_EMP = PRC_FILIAL.CD_EMP AND"
              " EST_PRECIFICACAO_GRP_PRECO_FILIAL.CD_FILIAL = PRC_FILIAL.CD_FILIAL"
              " AND EST_PRECIFICACAO_GRP_PRECO_FILIAL.CD_GRUPO IN (3)"
              " AND PRC_FILIAL.FLAG_ANALISE_DRE = 1"
              " AND X=1"
              " AND  PRC_FILIAL.ESPECIE_FILIAL = 1"_s);
}
