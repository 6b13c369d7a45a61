// Cases of the date validation and the date locks that run alike on every
// engine (instantiated in datas_test.cpp and datas_pgtest.cpp).
#include "datas_motores.h"

#include "core/estado.h"
#include "platform/erro.h"
#include "shell/datas.h"
#include "support/numero_do_erro.h"

#include <QDate>
#include <QDateTime>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace kadrel::teste {

// Company 1: branch 1 the head office (activities since 01/03/2024), branch 2
// with no start of activities, branch 3 since 05/03/2024; the current branch
// is 1.
//  fiscal locks (CTB_EXP_CTR): branch 2 NULL on 05/03, 'S' on 06/03, 'N' on
//    08/03; branch 3 'N' on 05/03;
//  accounting locks: branch 1 'N' on 10/03, branch 2 'S' on 10/03, branch 3
//    'N' on 05/03;
//  stock closings: February for branch 1, April for branch 2;
//  balances of branch 1: unfinished on 20/03 10:00, finished on 15/03 09:00;
//  inventory of branch 2 on 12/03; reconciliation block on 25/03; blocked due
//  date 10/04.
void TesteDatas::SetUp()
{
    // The base set-up prepares the session for this engine; if it skipped the test, no rows are
    // inserted.
    TesteSessao::SetUp();
    if (IsSkipped())
        return;
    // The branch 2 row released on 06/03 also records the releasing user, which RegistraExportacao
    // later clears when it locks the day again.
    executa({
        u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'Empresa')"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, FILIAL_MTZ, DT_INI_SISTEMA) "
        "VALUES (1, 1, 'Matriz', 1, '2024-03-01')"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT) VALUES (1, 2, 'Loja Norte')"_s,
        u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, DT_INI_SISTEMA) "
        "VALUES (1, 3, 'Loja Sul', '2024-03-05')"_s,
        u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, LIBERADO) VALUES (1, 2, '2024-03-05', 0, NULL)"_s,
        u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, CD_USU, LIBERADO, DT_CAD_LIBERACAO, "
        "CD_USU_LIBERACAO) VALUES (1, 2, '2024-03-06', 0, 4, 'S', '2024-03-07 08:00:00', 4)"_s,
        u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, LIBERADO) VALUES (1, 2, '2024-03-08', 0, 'N')"_s,
        u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, LIBERADO) VALUES (1, 3, '2024-03-05', 0, 'N')"_s,
        u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 1, '2024-03-10', 'N')"_s,
        u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 2, '2024-03-10', 'S')"_s,
        u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO) VALUES (1, 3, '2024-03-05', 'N')"_s,
        u"INSERT INTO PRC_FILIAL_EST_FECHA VALUES (1, 1, 2024, 2)"_s,
        u"INSERT INTO PRC_FILIAL_EST_FECHA VALUES (1, 2, 2024, 4)"_s,
        u"INSERT INTO EST_PROD_BALAN VALUES (1, 1, 1, '2024-03-20 10:00:00', 1)"_s,
        u"INSERT INTO EST_PROD_BALAN VALUES (1, 1, 2, '2024-03-15 09:00:00', 2)"_s,
        u"INSERT INTO EST_PROD_INVENTARIO VALUES (1, 2, '2024-03-12')"_s,
        u"INSERT INTO BC_LANC_DT_CONC_BLQ VALUES ('2024-03-25')"_s,
        u"INSERT INTO PG_CRED_VENCTO_BLQ VALUES ('2024-04-10')"_s,
    });
}

namespace {

// The rule flags of ValidaData, all off unless a case sets them.
struct Regras {
    // Values are int16_t as ValidaData takes them. The cases show that -1 turns futura, fiscal and
    // the other checks on while 1 leaves futura and fiscal off, that inicioAtividades reacts to 1
    // as well, and that exata 1 restricts the fiscal and accounting checks to the exact day.
    int16_t futura = 0, estoque = 0, contabil = 0, fiscal = 0, conciliacao = 0, contasPagar = 0, balanco = 0,
            tipoMensagem = 0, passada = 0, inicioAtividades = 0, exata = 0, inventario = 0, concluido = 0,
            exigeFutura = 0, pesquisa = 0;
};

// Passes the fields in ValidaData's positional order; a flag added there has to be inserted at the
// same place here, or every later flag shifts.
bool valida(int16_t filial, const QString& inicio, const QString& fim, QString& mensagem, const Regras& r)
{
    return ValidaData(filial, inicio, fim, mensagem, r.futura, r.estoque, r.contabil, r.fiscal, r.conciliacao,
                      r.contasPagar, r.balanco, r.tipoMensagem, r.passada, r.inicioAtividades, r.exata,
                      r.inventario, r.concluido, r.exigeFutura, r.pesquisa);
}

// Keeps only the text of each box, so cases can compare the shown boxes against a plain
// QStringList.
QStringList textos(const QList<CaixaMensagem>& caixas)
{
    QStringList t;
    for (const auto& c : caixas)
        t << c.texto;
    return t;
}

// Shared text of the fiscal boxes; the tests compare it character for character with what is
// shown.
const QString fiscalRealizada = u"Data de movimentação com exportação fiscal já realizada."_s;
const QString desbloqueio = u"Para liberar, deverá efetuar desbloqueio, igual e superior a data selecionada."_s;
const QString desbloqueioFatura =
    u"Para liberar, deverá efetuar desbloqueio, igual e superior a data original da fatura."_s;
// Box text of the blocked due date, compared exactly, including its CRLF and path line.
const QString vencimentoBloqueado =
    u"Data de vencimento bloqueada para lançamento de títtulos.\r\n"
    "Caminho da tela:Contas a pagar>>Lançamentos>>Bloqueio de data de vencimento para lançamento."_s;

// Defaults mean a case names only what differs: branch 1, no end date, all rules off, accepted,
// with no message and no boxes.
struct CasoRegra {
    const char* nome;
    int16_t filial = 1;
    QString inicio;
    QString fim{};
    Regras regras{};
    bool aceita = true;
    QString mensagem{};
    QStringList caixas{};
};

const QString exportacaoFiscal = u"Data com exportação fiscal já realizada."_s;
const QString exportacaoContabil = u"Data com exportação contábil já realizada."_s;

// Traced from the fixture rows: branch 2 on 05/03 with fiscal on is rejected because the later
// 08/03 'N' row locks it. With exata 1, only the NULL 05/03 row counts, so the date passes. 06/03
// passes because it is released, 08/03 is rejected, and 09/03 passes because it comes after every
// fiscal row. Branch 1 has no fiscal rows, and branch 3 with both fiscal and accounting on reports
// the fiscal message.
const CasoRegra casosRegras[] = {
    // Fiscal locks: a later locked day locks the date too, unless the exact
    // day is asked for, which only DataExata 1 does.
    {.nome = "FiscalDiaTravadoDepois", .filial = 2, .inicio = u"05/03/2024"_s, .regras = {.fiscal = -1},
     .aceita = false, .mensagem = exportacaoFiscal},
    {.nome = "FiscalDiaExatoNuloLibera", .filial = 2, .inicio = u"05/03/2024"_s, .regras = {.fiscal = -1, .exata = 1}},
    {.nome = "FiscalMenosUmNaoEDiaExato", .filial = 2, .inicio = u"05/03/2024"_s,
     .regras = {.fiscal = -1, .exata = -1}, .aceita = false, .mensagem = exportacaoFiscal},
    {.nome = "FiscalDiaExatoLiberado", .filial = 2, .inicio = u"06/03/2024"_s, .regras = {.fiscal = -1, .exata = 1}},
    {.nome = "FiscalDiaExatoTravado", .filial = 2, .inicio = u"08/03/2024"_s, .regras = {.fiscal = -1, .exata = 1},
     .aceita = false, .mensagem = exportacaoFiscal},
    {.nome = "FiscalDepoisDoUltimo", .filial = 2, .inicio = u"09/03/2024"_s, .regras = {.fiscal = -1}},
    {.nome = "FiscalOutraFilial", .filial = 1, .inicio = u"05/03/2024"_s, .regras = {.fiscal = -1}},
    {.nome = "FiscalFlagUmNaoLiga", .filial = 2, .inicio = u"05/03/2024"_s, .regras = {.fiscal = 1}},
    {.nome = "FiscalCaixaTipo2", .filial = 3, .inicio = u"01/03/2024"_s, .regras = {.fiscal = -1, .tipoMensagem = 2},
     .aceita = false, .mensagem = exportacaoFiscal, .caixas = {fiscalRealizada + u"\r\nCancelamento não efetuado!"_s}},
    {.nome = "FiscalAntesDoContabil", .filial = 3, .inicio = u"01/03/2024"_s, .regras = {.contabil = -1, .fiscal = -1},
     .aceita = false, .mensagem = exportacaoFiscal},
    // Accounting locks: branch 0 is the head office.
    {.nome = "ContabilMatriz", .filial = 0, .inicio = u"01/03/2024"_s, .regras = {.contabil = -1}, .aceita = false,
     .mensagem = exportacaoContabil,
     .caixas = {u"Esta data está bloqueada pela contabilidade\r\nFilial.: 001\r\n"
                "Não é possível gerar/alterar movimentos para esta data"_s}},
    {.nome = "ContabilLiberado", .filial = 2, .inicio = u"01/03/2024"_s, .regras = {.contabil = -1}},
    {.nome = "ContabilDiaExato", .filial = 1, .inicio = u"10/03/2024"_s,
     .regras = {.contabil = -1, .tipoMensagem = 4, .exata = 1}, .aceita = false, .mensagem = exportacaoContabil,
     .caixas = {u"Data com bloqueio pela contabilidade.\r\n"_s + desbloqueio}},
    {.nome = "ContabilDiaExatoSemTrava", .filial = 1, .inicio = u"09/03/2024"_s,
     .regras = {.contabil = -1, .exata = 1}},
    // Stock closing: the current branch's month, whatever the branch given.
    {.nome = "EstoqueMesFechado", .filial = 2, .inicio = u"15/02/2024"_s, .regras = {.estoque = -1}, .aceita = false,
     .mensagem = u"Data com fechamento de estoque."_s, .caixas = {u"Data com fechamento de estoque já realizado."_s}},
    {.nome = "EstoqueSilencioso", .filial = 1, .inicio = u"29/02/2024"_s, .regras = {.estoque = -1, .tipoMensagem = 1},
     .aceita = false, .mensagem = u"Data com fechamento de estoque."_s},
    {.nome = "EstoqueIgnoraFilialDada", .filial = 2, .inicio = u"15/04/2024"_s, .regras = {.estoque = -1}},
    // Balances of the current branch.
    {.nome = "Balanco", .inicio = u"16/03/2024"_s, .regras = {.balanco = -1}, .aceita = false,
     .mensagem = u"Data com balanço eletrônico."_s,
     .caixas = {u"Data com balanço realizado posterior a ela.\r\nInforme data posterior ao balanço!"_s}},
    {.nome = "BalancoSoConcluidos", .inicio = u"16/03/2024"_s, .regras = {.balanco = -1, .concluido = -1}},
    {.nome = "BalancoConcluidoNoDia", .inicio = u"15/03/2024"_s, .regras = {.balanco = -1, .concluido = -1},
     .aceita = false, .mensagem = u"Data com balanço eletrônico."_s,
     .caixas = {u"Data com balanço realizado posterior a ela.\r\nInforme data posterior ao balanço!"_s}},
    {.nome = "BalancoDepoisDeTodos", .inicio = u"21/03/2024"_s, .regras = {.balanco = -1}},
    // Reconciliation, whole database.
    {.nome = "Conciliacao", .filial = 3, .inicio = u"25/03/2024"_s, .regras = {.conciliacao = -1}, .aceita = false,
     .mensagem = u"Data com fechamento de conciliação bancária."_s},
    {.nome = "ConciliacaoDepois", .filial = 3, .inicio = u"26/03/2024"_s, .regras = {.conciliacao = -1}},
    // Start of activities.
    {.nome = "InicioAtividadesAntes", .filial = 3, .inicio = u"04/03/2024"_s, .regras = {.inicioAtividades = 1},
     .aceita = false,
     .mensagem = u"Data de pesquisa inferior ao de inicio das atividades da filial,\r\n"
                 " consulta não podera ser inferior a.: 05/03/2024"_s},
    {.nome = "InicioAtividadesNoDia", .filial = 3, .inicio = u"05/03/2024"_s, .regras = {.inicioAtividades = -1}},
    {.nome = "InicioAtividadesNulo", .filial = 2, .inicio = u"01/01/2020"_s, .regras = {.inicioAtividades = 1},
     .mensagem = u"Data de inicio das atividades da filial nao informado."_s},
    {.nome = "InicioNuloDepoisInventario", .filial = 2, .inicio = u"12/03/2024"_s,
     .regras = {.inicioAtividades = 1, .inventario = -1}, .aceita = false,
     .mensagem = u"Data com fechamento de estoque realizado."_s},
    // Blocked due dates look at the end of the period.
    {.nome = "ContasPagar", .inicio = u"01/04/2024"_s, .fim = u"10/04/2024"_s, .regras = {.contasPagar = -1},
     .aceita = false, .mensagem = u"Data com fechamento de contas a pagar."_s, .caixas = {vencimentoBloqueado}},
    {.nome = "ContasPagarDepois", .inicio = u"01/04/2024"_s, .fim = u"11/04/2024"_s, .regras = {.contasPagar = -1}},
    {.nome = "ContasPagarSemFim", .inicio = u"01/04/2024"_s, .regras = {.contasPagar = -1}},
    // Inventories of the branch given.
    {.nome = "Inventario", .filial = 2, .inicio = u"12/03/2024"_s, .regras = {.inventario = -1}, .aceita = false,
     .mensagem = u"Data com fechamento de estoque realizado."_s},
    {.nome = "InventarioOutraFilial", .filial = 1, .inicio = u"12/03/2024"_s, .regras = {.inventario = -1}},
};

} // namespace

// Each case starts from cleared dialogs and checks the accept result, the message written back and
// the boxes shown, so a case that should be silent fails if any box appears.
TEST_P(TesteDatas, RegrasLigadasPeloChamador)
{
    for (const CasoRegra& c : casosRegras) {
        SCOPED_TRACE(c.nome);
        dialogos.Limpa();
        QString mensagem;
        EXPECT_EQ(valida(c.filial, c.inicio, c.fim, mensagem, c.regras), c.aceita);
        EXPECT_EQ(mensagem, c.mensagem);
        EXPECT_EQ(textos(dialogos.Caixas()), c.caixas);
    }
}

// Besides its text, the due-date box is shown as critical, with a title starting with the
// inconsistency prefix; 01/04 as the end date is before the blocked 10/04, yet still shows the
// box.
TEST_P(TesteDatas, BloqueiosDeVencimentoSaoCaixasDeErro)
{
    QString mensagem;
    valida(1, u"01/04/2024"_s, u"01/04/2024"_s, mensagem, {.contasPagar = -1});
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Critico);
    EXPECT_TRUE(dialogos.Caixas()[0].titulo.startsWith(u"Inconsistência de dados "_s));
}

// Dates are built from today's date, so the future and past rules are checked against the current
// day. For example, one day ahead is rejected with futura -1, and pesquisa 1 only changes the
// wording.
TEST_P(TesteDatas, DataDoServidor)
{
    struct Caso {
        const char* nome;
        int dias;
        Regras regras;
        bool aceita;
        QString mensagem;
    };
    const Caso casos[] = {
        {"FuturaHojePassa", 0, {.futura = -1}, true, {}},
        {"FuturaAmanhaRecusada", 1, {.futura = -1}, false,
         u"Data de lançamento não poderá ser superior a data atual."_s},
        {"FuturaNaPesquisa", 1, {.futura = -1, .pesquisa = 1}, false,
         u"Data pesquisada não poderá ser superior a data atual."_s},
        {"FuturaFlagUmNaoLiga", 1, {.futura = 1}, true, {}},
        {"PassadaHojePassa", 0, {.passada = -1}, true, {}},
        {"PassadaOntemRecusada", -1, {.passada = -1}, false,
         u"Data de lançamento não poderá ser inferior a data atual."_s},
        {"ExigeFuturaHojeRecusada", 0, {.exigeFutura = -1}, false,
         u"Data de lançamento deverá ser superior a data atual."_s},
        {"ExigeFuturaAmanhaPassa", 1, {.exigeFutura = -1}, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Uses the same dd/MM/yyyy text the other cases pass, e.g. today plus 1 for the future
        // cases.
        const QString dia = QDate::currentDate().addDays(c.dias).toString(u"dd/MM/yyyy"_s);
        QString mensagem;
        EXPECT_EQ(valida(1, dia, {}, mensagem, c.regras), c.aceita);
        EXPECT_EQ(mensagem, c.mensagem);
    }
}

// Branch 3 has an 'N' fiscal row on 05/03, so each call reports a lock, and the kind only picks
// the box. Kinds 0 and 6 show none, 1 and 2 the standard text, 3 the caller's message trimmed ("
// Dia já enviado " becomes "Dia já enviado"), and 4 and 5 the unlock hints.
TEST_P(TesteDatas, CaixasDaTravaFiscal)
{
    const QString bloqueioFiscal = u"Data com bloqueio fiscal.\r\n"_s;
    const struct {
        int16_t tipo;
        QStringList caixas;
    } casos[] = {
        {0, {}},
        {1, {fiscalRealizada}},
        {2, {fiscalRealizada + u"\r\nCancelamento não efetuado!"_s}},
        {3, {u"Dia já enviado"_s}},
        {4, {bloqueioFiscal + desbloqueio}},
        {5, {bloqueioFiscal + desbloqueioFatura}},
        {6, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        dialogos.Limpa();
        EXPECT_TRUE(VerificaExportacao(3, u"05/03/2024"_s, 0, c.tipo, u"  Dia já enviado "_s, 1));
        EXPECT_EQ(textos(dialogos.Caixas()), c.caixas);
    }
}

// Branch 1's 'N' accounting row on 10/03 locks the day for every kind. Kind 0 shows the caller's
// message untrimmed, or the default text with branch 001 when the message is blank. Kinds 1, 3 and
// 9 show nothing, 4 shows the accounting hint, and 5 shows the fiscal wording.
TEST_P(TesteDatas, CaixasDaTravaContabil)
{
    const struct {
        int16_t tipo;
        QString mensagem;
        QStringList caixas;
    } casos[] = {
        {0, u"   "_s,
         {u"Esta data está bloqueada pela contabilidade\r\nFilial.: 001\r\n"
          "Não é possível gerar/alterar movimentos para esta data"_s}},
        {0, u"Dia fechado "_s, {u"Dia fechado "_s}},
        {1, {}, {}},
        {3, u"Dia fechado"_s, {}},
        {4, {}, {u"Data com bloqueio pela contabilidade.\r\n"_s + desbloqueio}},
        {5, {}, {u"Data com bloqueio fiscal.\r\n"_s + desbloqueioFatura}},
        {9, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        dialogos.Limpa();
        EXPECT_TRUE(VerificaBloqueioContabil(QDate(2024, 3, 10), 1, c.mensagem, c.tipo, 7));
        EXPECT_EQ(textos(dialogos.Caixas()), c.caixas);
    }
    // A released day of another branch is no lock, on the day or before it.
    EXPECT_FALSE(VerificaBloqueioContabil(QDate(2024, 3, 10), 2, {}, 0, 1));
    // With third argument 1 the answer follows the accounting rows, not the fiscal ones: branch
    // 2's 08/03 fiscal lock would report true, but its only accounting row is released. Branch 0
    // becomes branch 1, whose 10/03 row is not released.
    EXPECT_FALSE(VerificaExportacao(2, u"01/03/2024"_s, 1, 0, {}, 0));
    EXPECT_TRUE(VerificaExportacao(0, u"01/03/2024"_s, 1, 1, {}, 0));
}

// A zero branch is replaced by the current one (1), for which February is closed, and written
// back. A given branch 2 is kept and checked as given: February is open, April is closed. Only the
// third argument 1 adds a box; 0 and 5 add none.
TEST_P(TesteDatas, FechamentoDeEstoqueDevolveAFilialAtual)
{
    int32_t filial = 0;
    EXPECT_TRUE(VerificaFechamentoEstoque(u"01/02/2024"_s, 0, 1, filial));
    EXPECT_EQ(filial, 1);
    EXPECT_EQ(textos(dialogos.Caixas()),
              QStringList{u"  Data de entrada da nota fiscal com fechamento de estoque já realizado.\r\n"
                          "                             Cancelamento não efetuado!"_s});
    filial = 2;
    EXPECT_FALSE(VerificaFechamentoEstoque(u"01/02/2024"_s, 0, 0, filial));
    EXPECT_TRUE(VerificaFechamentoEstoque(u"30/04/2024"_s, 0, 5, filial));
    EXPECT_EQ(filial, 2);
    EXPECT_EQ(dialogos.Caixas().size(), 1);
}

// Returns the start date as dd/MM/yyyy, and an empty string both for a branch with a NULL start
// and for a branch that does not exist.
TEST_P(TesteDatas, DataInicioFilial)
{
    EXPECT_EQ(DataInicioFilial(1), u"01/03/2024"_s);
    EXPECT_EQ(DataInicioFilial(2), QString());
    EXPECT_EQ(DataInicioFilial(9), QString());
}

// Locking a released day again leaves one kind 0 row marked 'N', with user 7, today's date and no
// releasing user, and leaves the kind 3 row of the same day as it was.
TEST_P(TesteDatas, RegistraExportacaoTravaDeNovoODiaLiberado)
{
    auto& e = EstadoDoCore();
    e.UsuarioAtual = 7;
    // Beside the day released for kind 0, a row of kind 3 that the lock of kind 0 leaves alone.
    executa({u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, LIBERADO) "
             "VALUES (1, 2, '2024-03-06', 3, 'S')"_s});
    // The kind 0 row of this day is released, so before registering there is no lock.
    ASSERT_FALSE(VerificaExportacao(2, u"06/03/2024"_s, 0, 0, {}, 1));

    RegistraExportacao(2, u"06/03/2024"_s, 0);

    const QString outroTipo = u"CD_EMP = 1 AND CD_FILIAL = 2 AND DT_EXP = '2024-03-06' AND TP_EXP = 3"_s;
    EXPECT_EQ(conta(u"CTB_EXP_CTR"_s, outroTipo), 1);
    EXPECT_EQ(valor(u"SELECT LIBERADO FROM CTB_EXP_CTR WHERE "_s + outroTipo).toString(), u"S"_s);
    const QString doDia = u"CD_EMP = 1 AND CD_FILIAL = 2 AND DT_EXP = '2024-03-06' AND TP_EXP <> 3"_s;
    EXPECT_EQ(conta(u"CTB_EXP_CTR"_s, doDia), 1);
    EXPECT_EQ(valor(u"SELECT LIBERADO FROM CTB_EXP_CTR WHERE "_s + doDia).toString(), u"N"_s);
    EXPECT_EQ(valor(u"SELECT TP_EXP FROM CTB_EXP_CTR WHERE "_s + doDia).toInt(), 0);
    EXPECT_EQ(valor(u"SELECT CD_USU FROM CTB_EXP_CTR WHERE "_s + doDia).toInt(), 7);
    EXPECT_EQ(valor(u"SELECT DT_CAD FROM CTB_EXP_CTR WHERE "_s + doDia).toDate(), QDate::currentDate());
    EXPECT_TRUE(valor(u"SELECT CD_USU_LIBERACAO FROM CTB_EXP_CTR WHERE "_s + doDia).isNull());
    // Four fixture rows plus the kind 3 row make five, so the released row was reused and no row
    // was added.
    EXPECT_EQ(conta(u"CTB_EXP_CTR"_s), 5);
    // The condition of the row just written is left in the shared state, with its date in ISO
    // form.
    EXPECT_EQ(e.CondicaoPesquisa, u"CD_EMP=1 AND CD_FILIAL=2 AND DT_EXP='2024-03-06' AND TP_EXP=0"_s);

    EXPECT_TRUE(VerificaExportacao(2, u"06/03/2024"_s, 0, 0, {}, 1));
}

// A text that is not a date never reaches a query: the reader raises error 13.
TEST_P(TesteDatas, TextoQueNaoEDataNaoChegaAoBanco)
{
    // Covers an impossible day and two texts that carry SQL. Each reader has to reject them with
    // TipoIncompativel before building a query.
    const QStringList textos = {u"32/03/2024"_s, u"05/03/2024' OR '1'='1"_s, u"1 OR 1=1"_s};
    int32_t filial = 0;
    const std::function<void(const QString&)> leitores[] = {
        [](const QString& d) { VerificaExportacao(2, d, 0, 0, {}, 0); },
        [](const QString& d) { VerificaExportacao(2, d, 1, 0, {}, 0); },
        [&filial](const QString& d) { VerificaFechamentoEstoque(d, 0, 0, filial); },
        [](const QString& d) { VerificaBalanco(d, 0, 0, 0); },
        [](const QString& d) { VerificaInventario(2, d); },
        [](const QString& d) { VerificaConciliacao(d); },
        [](const QString& d) { VerificaVencimentoBloqueado(d); },
        [](const QString& d) { VerificaInicioSistema(2, d); },
        [](const QString& d) { RegistraExportacao(2, d, 0); },
    };
    for (const QString& t : textos) {
        for (size_t i = 0; i < std::size(leitores); ++i) {
            SCOPED_TRACE(t.toStdString() + " / " + std::to_string(i));
            // A sentinel value: if any query ran, UltimoSql would no longer be "-".
            EstadoDoCore().UltimoSql = u"-"_s;
            EXPECT_EQ(NumeroDoErro([&] { leitores[i](t); }), erros::TipoIncompativel);
            EXPECT_EQ(EstadoDoCore().UltimoSql, u"-"_s);
        }
    }
    // Still the four fixture rows, so RegistraExportacao wrote nothing for the rejected texts, and
    // no box was shown.
    EXPECT_EQ(conta(u"CTB_EXP_CTR"_s), 4);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

// Callers refill the shared SQL parts: each reader leaves its own query there.
TEST_P(TesteDatas, LeitoresDeixamSuaConsulta)
{
    auto& e = EstadoDoCore();
    VerificaInventario(2, u"12/03/2024"_s);
    EXPECT_EQ(e.TabelaPesquisa, u"EST_PROD_INVENTARIO"_s);
    EXPECT_EQ(e.CamposPesquisa, u"TOP 1 DT_REF"_s);
    // The date is written as yyyy-MM-dd, and the branch is the one passed in.
    EXPECT_EQ(e.CondicaoPesquisa, u"DT_REF >= '2024-03-12' AND CD_EMP = 1 AND CD_FILIAL = 2"_s);
    VerificaBloqueioContabil(QDate(2024, 3, 1), 0, {}, 1, 0);
    EXPECT_EQ(e.TabelaPesquisa, u"CTB_CONTROLE_EXPORTACAO"_s);
    // Branch 0 is replaced by the head office, 1, in the accounting condition, and only rows that
    // are not released are searched.
    EXPECT_EQ(e.CondicaoPesquisa, u"CD_EMP =1 AND CD_FILIAL = 1 AND DT_EXPORT >= '2024-03-01' AND LIBERADO = 'N'"_s);
}

} // namespace kadrel::teste
