// Tab 1 of the configuration form: the accounts of each branch by type, the
// cost-centre boxes and the replication panel.
#include "filiais_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteFiliais;

namespace {

class Filiais : public TesteFiliais {
protected:
    CTB_CONF& abreNaAba()
    {
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
        return f;
    }
    // Only picks the branch, on a form that is already open, so a test can set boxes between
    // opening and picking.
    void mostra(CTB_CONF& f, qint32 filial)
    {
        f.LST_FILIAIS->SetListIndex(indice(*f.LST_FILIAIS, filial));
    }
};

// Returns the numbers de to ate inclusive as text, less those in fora. For example, numeros(0, 64,
// {2}) gives 64 strings: 0, 1, then 3 up to 64.
QStringList numeros(int de, int ate, const QList<int>& fora = {})
{
    QStringList r;
    for (int i = de; i <= ate; ++i)
        if (!fora.contains(i))
            r << QString::number(i);
    return r;
}

// Builds one INSERT of branch rows without a cost centre. Type t gets account C<t> and reduced
// account 100 + t, so linhasDe(2, {1, 7}) writes reduced accounts 101 and 107.
QString linhasDe(qint32 filial, const QList<int>& tipos)
{
    QStringList v;
    for (int t : tipos)
        v << u"(1, %1, %2, 'C%2', %3, NULL)"_s.arg(filial).arg(t).arg(100 + t);
    return u"INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED, CD_CENTRO_CTB) VALUES "_s
           + v.join(u", "_s);
}

// All 65 types, 0 to 64, one per grid row.
QList<int> todos()
{
    QList<int> t;
    for (int i = 0; i <= 64; ++i)
        t << i;
    return t;
}

// One view case: the rows seeded for branch 3, the state of the without-account box, and the
// expected columns 1 and 2 of the grid.
struct CasoVisao {
    const char* nome;
    QString linhas;     // rows of branch 3
    bool semConta;
    QStringList tipos;  // column 1 of the filled rows
    QStringList reduzidas;
};

TEST_P(Filiais, BranchViewMergesRowsWithTypes)
{
    const QStringList vazias(65, QString());
    QStringList sobra = vazias;
    // Only type 2 shows a reduced account: 102, that is 100 + 2 from linhasDe.
    sobra[2] = u"102"_s;
    const CasoVisao casos[] = {
        {"no rows", {}, false, numeros(0, 64), vazias},
        {"no rows, only types without account", {}, true, numeros(0, 64), vazias},
        {"all types, only types without account", linhasDe(3, todos()), true, {}, {}},
        // A second row of type 2 is never taken: the types after it show no accounts.
        {"duplicate type", linhasDe(3, {2, 2, 4}), false, numeros(0, 64), sobra},
        {"duplicate type, only types without account", linhasDe(3, {2, 2, 4}), true, numeros(0, 64, {2}),
         QStringList(64, QString())},
        // A type below 0 blocks every row after it.
        {"type out of range", linhasDe(3, {-1, 3}), false, numeros(0, 64), vazias},
        {"type out of range, only types without account", linhasDe(3, {-1, 3}), true, numeros(0, 64), vazias},
    };
    for (const CasoVisao& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with branch 3 holding only its own rows. The fixture seeds none for it.
        executa({u"DELETE FROM PRC_FILIAL_CNT_CTB WHERE CD_FILIAL = 3"_s});
        if (!c.linhas.isEmpty())
            executa({c.linhas});
        CTB_CONF& f = abreNaAba();
        f.CHK_FiliaisSemConta->setChecked(c.semConta);
        mostra(f, 3);
        EXPECT_EQ(coluna(f.VetorContasFiliais, 1), c.tipos);
        EXPECT_EQ(coluna(f.VetorContasFiliais, 2), c.reduzidas);
        // The grid's first dimension stays at 100 in every case, whatever number of rows is
        // filled.
        EXPECT_EQ(f.VetorContasFiliais.UpperBound(1), 100);
    }
}

TEST_P(Filiais, BranchRowsShowAccountsAndCostCentre)
{
    CTB_CONF& f = abreNaAba();
    mostra(f, 1);
    const VetorGrade& v = f.VetorContasFiliais;
    // The type 0 row shows its reduced account and account, then cost centre 10 by its reduced
    // code padded to six digits, with its description. Column 7 holds the centre's full code.
    const QStringList tipo0 = {u"0"_s, u"1101"_s, u"1.1.01"_s, u"000007"_s, u"LOJA SETE"_s, u"1"_s, u"10"_s};
    // Type 2 has reduced account 0 and no cost centre, so those columns show empty.
    const QStringList tipo2 = {u"2"_s, QString(), u"1.1.02"_s, QString(), QString(), u"1"_s, QString()};
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(v.Value(1, c).toString(), tipo0[c - 1]) << c;
        EXPECT_EQ(v.Value(3, c).toString(), tipo2[c - 1]) << c;
    }
    // Row 2 (type 1) has no database row and shows empty. Row 6 (type 5) shows 5005.
    EXPECT_EQ(v.Value(2, 2).toString(), QString());
    EXPECT_EQ(v.Value(6, 2).toString(), u"5005"_s);
}

TEST_P(Filiais, SaveWritesTheGridToEverySelectedBranch)
{
    // Branch 2 starts with types 1 and 7, which the save must replace.
    executa({linhasDe(2, {1, 7})});
    CTB_CONF& f = abreNaAba();
    mostra(f, 1);
    // Row 2 (type 1) gets a blank reduced account and row 4 (type 3) a zero one, and neither is
    // expected to be saved. Row 8 (type 7) gets an account containing a quote, which is expected
    // upper-cased; the SQL check below writes it with the quote doubled.
    f.VetorContasFiliais.SetValue(2, 2, u"  "_s);
    f.VetorContasFiliais.SetValue(4, 2, u"0"_s);
    f.VetorContasFiliais.SetValue(4, 3, u"zero"_s);
    f.VetorContasFiliais.SetValue(8, 2, u"707"_s);
    f.VetorContasFiliais.SetValue(8, 3, u"7.o'k"_s);
    seleciona(*f.LST_FILIAIS, {2, 3});
    dialogos.Responde(respostas::Sim);
    f.GravaAbaAtual();
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    for (qint32 filial : {2, 3}) {
        SCOPED_TRACE(filial);
        // Three rows each: types 0, 5 and 7.
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = %1"_s.arg(filial)), 3);
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s,
                        u"CD_FILIAL = %1 AND TP_CNT_CTB = 0 AND CD_CTB_CNT_RED = 1101 AND CD_CENTRO_CTB = 10"_s.arg(filial)),
                  1);
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s,
                        u"CD_FILIAL = %1 AND TP_CNT_CTB = 7 AND CD_CTB_CNT = '7.O''K' AND CD_CENTRO_CTB IS NULL"_s.arg(filial)),
                  1);
        // Blank, zero and empty reduced accounts write nothing, and branch 2's old type 1 row is
        // gone.
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = %1 AND TP_CNT_CTB IN (1, 2, 3)"_s.arg(filial)), 0);
    }
    // Branch 1 was shown but not selected, so its rows stay as seeded.
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(Filiais, SaveWithoutBranchOrWithBadAccountChangesNothing)
{
    struct Caso {
        const char* nome;
        QList<qint32> filiais;
        QString reduzida;
    } casos[] = {{"no branch selected", {}, u"1"_s}, {"reduced account not a number", {1}, u"12ab"_s}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CTB_CONF& f = abreNaAba();
        mostra(f, 1);
        // Row 10 is type 9.
        f.VetorContasFiliais.SetValue(10, 2, c.reduzida);
        seleciona(*f.LST_FILIAIS, c.filiais);
        dialogos.Responde(respostas::Sim);
        f.GravaAbaAtual();
        // The total stays at the three seeded rows and branch 1's type 2 row survives, so nothing
        // was deleted.
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s), 3);
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND TP_CNT_CTB = 2"_s), 1);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

TEST_P(Filiais, CostCentreBox)
{
    // digitado is typed into the code box. codigo and descricao are the box texts expected
    // afterwards, and completo is the expected selected centre. For example, 007 finds reduced
    // centre 7, so the box shows 7 and the selected centre becomes its full code 10. Centre 8
    // exists but takes no entries, so the message shows and 99 stays.
    struct Caso {
        const char* nome;
        QString digitado;
        QString codigo, descricao;
        qint32 completo;
        bool naoEncontrado;
    } casos[] = {
        {"zero", u"0"_s, u"000000"_s, QString(), 99, false},
        {"cleared", QString(), u"000000"_s, QString(), 99, false},
        {"found", u"007"_s, u"7"_s, u"LOJA SETE"_s, 10, false},
        {"receives no entries", u"8"_s, u"8"_s, u"ANTES"_s, 99, true},
        {"unknown", u"55"_s, u"55"_s, u"ANTES"_s, 99, true},
    };
    CTB_CONF& f = abreNaAba();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.Limpa();
        // Sentinels: 99 and ANTES reveal whether validation overwrote the selected centre and the
        // description.
        f.CentroCustoSelecionado = 99;
        f.TXT_CdCentroCusto->setText(c.digitado);
        f.TXT_DsCentroCusto->setText(u"ANTES"_s);
        f.ValidaCentroCusto(*f.TXT_CdCentroCusto, *f.TXT_DsCentroCusto, f.CentroCustoSelecionado);
        EXPECT_EQ(f.TXT_CdCentroCusto->text(), c.codigo);
        EXPECT_EQ(f.TXT_DsCentroCusto->text(), c.descricao);
        EXPECT_EQ(f.CentroCustoSelecionado, c.completo);
        EXPECT_EQ(textos().contains(u"Centro de custo não encontrado ou não recebe lançamentos."_s), c.naoEncontrado);
    }
}

TEST_P(Filiais, ApplyCostCentreToEveryListedRow)
{
    CTB_CONF& f = abreNaAba();
    mostra(f, 3);
    f.TXT_CdCentroCusto->setText(u"7"_s);
    f.ValidaCentroCusto(*f.TXT_CdCentroCusto, *f.TXT_DsCentroCusto, f.CentroCustoSelecionado);
    // Branch 3 has no rows, so all 65 type rows are listed and each gets centre 7 with full code
    // 10. Row 66 stays empty, and nothing is written to the database.
    f.AplicaCentroCustoFiliais();
    EXPECT_EQ(coluna(f.VetorContasFiliais, 4), QStringList(65, u"000007"_s));
    EXPECT_EQ(coluna(f.VetorContasFiliais, 7), QStringList(65, u"10"_s));
    EXPECT_TRUE(f.VetorContasFiliais.Value(66, 4).toString().isEmpty());
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 3"_s), 0);
}

TEST_P(Filiais, ReplicationCopiesTheOriginWithTheLastValidatedCostCentre)
{
    struct Caso {
        const char* nome;
        QList<qint32> destinos;
        QString pergunta;
    } casos[] = {
        {"one destination", {2}, QString()},
        {"two destinations", {2, 3},
         u"Os dados das filiais 2,3 serão substituídos pelas novas informações.\r\nDeseja prosseguir?"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Branches 2 and 3 start with one type 9 row each, so replacing a destination is visible.
        executa({u"DELETE FROM PRC_FILIAL_CNT_CTB WHERE CD_FILIAL <> 1"_s, linhasDe(2, {9}), linhasDe(3, {9})});
        dialogos.Limpa();
        CTB_CONF& f = abreNaAba();
        mostra(f, 1);
        f.AbreReplicacao();
        ASSERT_EQ(f.LST_FILIAIS_ORIGEM->ItemData(f.LST_FILIAIS_ORIGEM->ListIndex()), 1);
        // The origin is not offered as a destination.
        EXPECT_EQ(indice(*f.LST_FILIAIS_DESTINO, 1), -1);
        // Centre 7 validates and sets the selected centre to 10, and the rejected 8 afterwards
        // leaves it in place.
        f.TXT_CdCentroCustoFiliais->setText(u"7"_s);
        f.ValidaCentroCusto(*f.TXT_CdCentroCustoFiliais, *f.TXT_DsCentroCustoFiliais, f.CentroCustoSelecionado);
        // Not found: the centre validated before it stays.
        f.TXT_CdCentroCustoFiliais->setText(u"8"_s);
        f.ValidaCentroCusto(*f.TXT_CdCentroCustoFiliais, *f.TXT_DsCentroCustoFiliais, f.CentroCustoSelecionado);
        seleciona(*f.LST_FILIAIS_DESTINO, c.destinos);
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        f.GravaReplicacao();
        // The confirmation is asked only for more than one destination, naming them joined by
        // commas.
        EXPECT_EQ(textos().contains(c.pergunta), !c.pergunta.isEmpty());
        for (qint32 d : c.destinos) {
            // Each destination holds exactly branch 1's three rows, with its type 9 row gone. All
            // carry centre 10, though the origin's types 2 and 5 have none.
            EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = %1"_s.arg(d)), 3);
            EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = %1 AND CD_CENTRO_CTB = 10"_s.arg(d)), 3);
            EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = %1 AND TP_CNT_CTB = 5 AND CD_CTB_CNT_RED = 5005"_s.arg(d)), 1);
        }
        // The origin keeps its seeded rows, with types 2 and 5 still without a centre.
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_FILIAL = 1 AND CD_CENTRO_CTB IS NULL"_s), 2);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

TEST_P(Filiais, ReplicationWithoutDestinationChangesNothing)
{
    CTB_CONF& f = abreNaAba();
    mostra(f, 1);
    f.AbreReplicacao();
    f.TXT_CdCentroCustoFiliais->setText(u"7"_s);
    f.ValidaCentroCusto(*f.TXT_CdCentroCustoFiliais, *f.TXT_DsCentroCustoFiliais, f.CentroCustoSelecionado);
    seleciona(*f.LST_FILIAIS_DESTINO, {});
    f.GravaReplicacao();
    // With no destination, nothing is written and no transaction is left open.
    EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s), 3);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    // Closing the panel hides it and enables the branch list again.
    f.FechaReplicacao();
    EXPECT_TRUE(f.LST_FILIAIS->isEnabled());
    EXPECT_TRUE(f.pformReplica->isHidden());
}

INSTANTIATE_TEST_SUITE_P(SQLite, Filiais, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

} // namespace
