/*
 * Tests the GLB_GERA_ARQ export form in two ways. FormFiscal builds the form on its own after a
 * core reset, with scripted dialogs that record each message box and with temporary folders.
 * SessaoFiscal runs the database tests, here on SQLite. Tests drive the form through its widgets,
 * its signals, Valida and ClicaGerar. They then check dialog texts and icons, widget state, files
 * left on disk and rows written. Within one test, cases share the same form, so each case clears
 * the branch list before preenche runs again.
 */
#include "sessao_fiscal.h"

#include "core/estado.h"
#include "core/trata_erro.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/erro_sistema.h"
#include "support/bloqueio_externo.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::SessaoFiscal;

// NomeMotor gives each instance its engine's name, so the SQLite run and the PostgreSQL run of one
// test show under separate names.
INSTANTIATE_TEST_SUITE_P(SQLite, SessaoFiscal, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

namespace {

// The form alone, reset, with scripted dialogs and temporary folders.
class FormFiscal : public ::testing::Test {
protected:
    // The form member is built before SetUp runs, so the core reset comes first and Limpar then
    // reloads the form from that reset state; this is why a test sees a first opening with no
    // stored CFOP.
    void SetUp() override
    {
        ReiniciaEstadoCore();
        form.Limpar();
    }
    // Gives every field Valida checks a passing value: branch CENTRO with item data 7, selected;
    // CFOP 5.405; all of March 2025. AddItem appends, so the list must be empty first or the data
    // and selection land on the wrong item.
    void preenche()
    {
        form.LST_FILIAL->AddItem(u"CENTRO"_s);
        form.LST_FILIAL->SetItemData(0, 7);
        form.LST_FILIAL->SetSelected(0, true);
        form.CBO_CFOP->setCurrentIndex(1);
        form.MSK_DT_INI->SetText(u"01/03/2025"_s);
        form.MSK_DT_FIM->SetText(u"31/03/2025"_s);
    }
    teste::PastasTemporarias pastas;
    // Records each message box the form raises and answers it from the scripted responses, so a
    // dialog never waits for a person.
    DialogosRoteirizados dialogos;
    // Declared last, so it is built after the dialogs and folders it uses and destroyed before
    // them.
    GLB_GERA_ARQ form;
};

} // namespace

TEST_F(FormFiscal, TabZeroControlsAndTheirStart)
{
    EXPECT_EQ(form.windowTitle(), u"Geração de arquivos para troca de informação Morvane"_s);
    for (const char* nome : {"LST_FILIAL", "MSK_DT_INI", "MSK_DT_FIM", "CHK_CENTRO_CUSTO", "CHK_CNT_CTB", "CHK_UNIDADE",
                             "CHK_CONS_FINAL", "CHK_UN", "CHK_LISTA_PIS_COFINS", "CBO_CFOP", "TXT_CAM", "CMD_GERA",
                             "ProgressBar1", "LBL_INF", "lblVersion", "SSTab2"})
        EXPECT_TRUE(form.findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    EXPECT_EQ(form.CBO_CFOP->count(), 2);
    EXPECT_EQ(form.CBO_CFOP->itemText(0), u"5.403"_s);
    EXPECT_EQ(form.CBO_CFOP->itemText(1), u"5.405"_s);
    // A first opening without a stored choice leaves the CFOP unchosen.
    EXPECT_EQ(form.CBO_CFOP->currentIndex(), -1);
    EXPECT_TRUE(form.CBO_CFOP->currentText().isEmpty());
    // The default folder is compared through CaminhoLocal, the same mapping the form is expected
    // to apply.
    EXPECT_EQ(form.TXT_CAM->text(), CaminhoLocal(u"C:\\MORVANE"_s));
    EXPECT_TRUE(form.CHK_LISTA_PIS_COFINS->isChecked());
    EXPECT_TRUE(form.CHK_LISTA_PIS_COFINS->isHidden());
    EXPECT_TRUE(form.LBL_INF->isHidden());
    // The accumulator code starts as five zeros, and the save button stays disabled until
    // something enables it.
    EXPECT_EQ(teste::Filho<QLineEdit>(&form, "MSK_ACUM_CFOP")->text(), u"00000"_s);
    EXPECT_FALSE(teste::Filho<QPushButton>(&form, "CMD_GRAVA_VINC")->isEnabled());
}

// Both directions are checked: marking either box disables the other, and unmarking it enables the
// other again.
TEST_F(FormFiscal, FixedUnitAndUnitRecordsExcludeEachOther)
{
    struct Caso {
        QCheckBox* marcada;
        QCheckBox* outra;
    } casos[] = {{form.CHK_UN, form.CHK_UNIDADE}, {form.CHK_UNIDADE, form.CHK_UN}};
    for (const Caso& c : casos) {
        c.marcada->setChecked(true);
        EXPECT_FALSE(c.outra->isEnabled()) << c.marcada->objectName().toStdString();
        c.marcada->setChecked(false);
        EXPECT_TRUE(c.outra->isEnabled()) << c.marcada->objectName().toStdString();
    }
}

// Only the activated signal stores the choice; setCurrentIndex alone does not emit it, so the test
// emits it by hand. A second form's Limpar then reads the stored value back.
TEST_F(FormFiscal, CfopChoiceIsRememberedForTheUser)
{
    form.CBO_CFOP->setCurrentIndex(1);
    emit form.CBO_CFOP->activated(1);
    GLB_GERA_ARQ outra;
    outra.Limpar();
    EXPECT_EQ(outra.CBO_CFOP->currentText(), u"5.405"_s);
    // A stored value that is no index of the list leaves no choice.
    outra.CBO_CFOP->setCurrentIndex(0);
    // The list holds indexes 0 and 1, so a stored 7 matches no item and Limpar leaves the box
    // unchosen.
    emit outra.CBO_CFOP->activated(7);
    outra.Limpar();
    EXPECT_EQ(outra.CBO_CFOP->currentIndex(), -1);
}

// The Windows folder read-only: the choice is told once, in the user's words,
// and stays on the screen; nothing is stored.
TEST_F(FormFiscal, CfopChoiceThatCannotBeKeptIsToldOnce)
{
    teste::SistemaArquivosPequeno pequeno(64);
    // The read-only case needs a mounted tmpfs; where mounting is refused the test is skipped, not
    // failed.
    if (!pequeno.disponivel())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    // The Windows folder is redirected through KADREL_WINDIR. The scope guard restores it and
    // reinstalls the normal error dialog even when an ASSERT leaves early.
    const QByteArray antes = qgetenv("KADREL_WINDIR");
    qputenv("KADREL_WINDIR", pequeno.pasta().toLocal8Bit());
    QList<TelaErro> erros;
    // Swaps the error screen for one that records each TelaErro and answers CANCELAR, so the test
    // can count the reports.
    DefineDialogoErro([&](const TelaErro& t) {
        erros << t;
        return u"CANCELAR"_s;
    });
    const auto volta = qScopeGuard([&] {
        qputenv("KADREL_WINDIR", antes);
        InstalaDialogoErro();
    });
    ASSERT_TRUE(pequeno.SomenteLeitura());
    form.CBO_CFOP->setCurrentIndex(1);
    emit form.CBO_CFOP->activated(1);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0].titulo, u"Kadrel"_s);
    EXPECT_EQ(erros[0].tela, u"GLB_GERA_ARQ"_s);
    EXPECT_TRUE(erros[0].explicacao.startsWith(u"Pasta somente leitura"_s)) << erros[0].explicacao.toStdString();
    // The failure comes only through the error screen, with no message box. The combo keeps 5.405,
    // and the folder holds no file, hidden ones included.
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(form.CBO_CFOP->currentText(), u"5.405"_s);
    EXPECT_TRUE(QDir(pequeno.pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each case starts from a passing form and changes one thing; a null message means Valida returns
// true and shows no box.
TEST_F(FormFiscal, ChecksBeforeARun)
{
    struct Caso {
        const char* nome;
        std::function<void(GLB_GERA_ARQ&)> muda;
        const char* mensagem;   // nullptr: the checks pass
    } casos[] = {
        {"cfop", [](GLB_GERA_ARQ& f) { f.CBO_CFOP->setCurrentIndex(-1); },
         "Informe o CFOP do produto Substituição no cupom!"},
        {"folder", [](GLB_GERA_ARQ& f) { f.TXT_CAM->setText(u"   "_s); }, "Informe a caminho do arquivo!"},
        {"branch", [](GLB_GERA_ARQ& f) { f.LST_FILIAL->Clear(); }, "Informe a filial!"},
        {"start", [](GLB_GERA_ARQ& f) { f.MSK_DT_INI->SetText(u"31/02/2025"_s); }, "Data inválida!"},
        {"end", [](GLB_GERA_ARQ& f) { f.MSK_DT_FIM->SetText(QString()); }, "Data inválida!"},
        // Refused: such a run wrote a file of headers only and reported success.
        {"end before start", [](GLB_GERA_ARQ& f) { f.MSK_DT_FIM->SetText(u"01/02/2025"_s); },
         "A data final é anterior à data inicial!"},
        {"one day", [](GLB_GERA_ARQ& f) { f.MSK_DT_FIM->SetText(f.MSK_DT_INI->Text()); }, nullptr},
        {"typed cfop", [](GLB_GERA_ARQ& f) { f.CBO_CFOP->setEditText(u"5.102"_s); }, nullptr},
    };
    for (const Caso& c : casos) {
        // The folder case blanks TXT_CAM and the branch case empties the list, so both are
        // restored before each case.
        form.LST_FILIAL->Clear();
        form.TXT_CAM->setText(u"/tmp"_s);
        preenche();
        c.muda(form);
        dialogos.Limpa();
        // Valida's result must match whether a message is expected, and a refusal shows exactly
        // one exclamation box.
        EXPECT_EQ(form.Valida(), c.mensagem == nullptr) << c.nome;
        if (c.mensagem) {
            ASSERT_EQ(dialogos.Caixas().size(), 1) << c.nome;
            EXPECT_EQ(dialogos.Caixas().at(0).texto, QString::fromUtf8(c.mensagem)) << c.nome;
            EXPECT_EQ(dialogos.Caixas().at(0).icone, Icone::Exclamacao) << c.nome;
        } else {
            EXPECT_TRUE(dialogos.Caixas().isEmpty()) << c.nome;
        }
    }
}

// The editable CFOP box: only a digit, a point and three digits, as the list
// writes them, reach a run; anything else is refused before it, nothing written.
TEST_F(FormFiscal, OnlyACfopAsTheListWritesItStartsARun)
{
    // Every refused text gets this one message, whatever was wrong with it.
    const QString recusa =
        u"CFOP do produto Substituição no cupom inválido! Informe um dígito, um ponto e três dígitos, como 5.405."_s;
    // Only the exact shape is accepted, so 6.102 passes though the list lacks it. Surrounding
    // spaces, a comma, a letter O, a second point and Arabic-Indic digits are all refused.
    struct Caso {
        QString texto;
        bool aceito;
    } casos[] = {
        {u"5.403"_s, true},          {u"5.405"_s, true},          {u"6.102"_s, true},
        {QString(300, u'X'), false}, {u"5.XXX"_s, false},         {u"5405"_s, false},
        {u"5.40"_s, false},          {u"5.4050"_s, false},        {u"55.405"_s, false},
        {u"5,405"_s, false},         {u" 5.405"_s, false},        {u"5.405 "_s, false},
        {u"5.4O5"_s, false},         {u"5.4.5"_s, false},         {u"\u0665.\u0664\u0660\u0665"_s, false},
    };
    // The export goes into a temporary folder, so an empty folder after ClicaGerar shows that this
    // run wrote nothing.
    form.TXT_CAM->setText(pastas.unidadeC() + u"/MORVANE"_s);
    for (const Caso& c : casos) {
        // The trace keeps the first 20 characters, so the 300-character case stays readable.
        SCOPED_TRACE(c.texto.left(20).toStdString());
        form.LST_FILIAL->Clear();
        preenche();
        form.CBO_CFOP->setEditText(c.texto);
        dialogos.Limpa();
        EXPECT_EQ(form.Valida(), c.aceito);
        if (c.aceito) {
            EXPECT_TRUE(dialogos.Caixas().isEmpty());
            continue;
        }
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas().at(0).texto, recusa);
        EXPECT_EQ(dialogos.Caixas().at(0).icone, Icone::Exclamacao);
        // The command stops there: no file, no success.
        dialogos.Limpa();
        // Answering Sim gets past the confirmation, so the refusal shows as the second box and the
        // run stops there.
        dialogos.Responde(respostas::Sim);
        form.ClicaGerar();
        EXPECT_EQ(dialogos.Textos(), (QStringList{u"Confirma a exportação do Layout ?"_s, recusa}));
        EXPECT_FALSE(form.ArquivoGerado);
        EXPECT_TRUE(QDir(form.TXT_CAM->text()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Confirmation comes before any check: answering Não shows that single box and nothing more.
TEST_F(FormFiscal, GenerateAsksFirstThenChecks)
{
    // Não: nothing else happens.
    dialogos.Responde(respostas::Nao);
    form.ClicaGerar();
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas().at(0).texto, u"Confirma a exportação do Layout ?"_s);
    EXPECT_EQ(dialogos.Caixas().at(0).botaoPadrao, 1);
    // Sim on a first opening: the CFOP is missing.
    dialogos.Limpa();
    dialogos.Responde(respostas::Sim);
    // Branch and dates are also empty here, yet the message is about the CFOP, so the CFOP is
    // checked before them.
    form.ClicaGerar();
    ASSERT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(dialogos.Caixas().at(1).texto, u"Informe o CFOP do produto Substituição no cupom!"_s);
    EXPECT_FALSE(form.ArquivoGerado);
}

TEST_F(FormFiscal, BranchChoiceAndItsRefresh)
{
    // preenche selects the item whose data is 7, which becomes FilialEscolhida.
    preenche();
    EXPECT_EQ(form.FilialEscolhida, 7);
    form.FilialEscolhida = 0;
    // With FilialEscolhida at 0 the refresh leaves it at 0. With a nonzero value such as 3 it
    // takes the selected item's data, 7.
    AtualizaFilial(form);
    EXPECT_EQ(form.FilialEscolhida, 0);
    form.FilialEscolhida = 3;
    AtualizaFilial(form);
    EXPECT_EQ(form.FilialEscolhida, 7);
}

TEST_F(FormFiscal, KeysInUpperCaseAndTheAccumulatorCodeTakesDigitsOnly)
{
    auto* descricao = teste::Filho<QLineEdit>(&form, "TXT_DS_ACUM_CFOP");
    auto* codigo = teste::Filho<QLineEdit>(&form, "MSK_ACUM_CFOP");
    // Both boxes are cleared first because the code box starts as 00000 and would otherwise keep
    // those digits.
    descricao->clear();
    codigo->clear();
    QTest::keyClicks(descricao, u"venda"_s);
    QTest::keyClicks(codigo, u"1a2"_s);
    EXPECT_EQ(descricao->text(), u"VENDA"_s);
    EXPECT_EQ(codigo->text(), u"12"_s);
}

// ---- The Load, on SQLite (the form opens a connection of its own from the INI entry)

TEST_P(SessaoFiscal, LoadListsTheUsersBranchesAndSelectsTheFirst)
{
    auto& e = EstadoDoCore();
    // The form opens its own connection from NomeBanco, so it is pointed at this test's database
    // by taking the text after Data Source= in the connection string.
    e.NomeBanco = banco().stringConexao().section(u"Data Source="_s, 1);
    // User 1 is linked to branches 1 and 2 of company 1. The list order follows CD_FILIAL, so
    // branch 1 comes first and is selected.
    executa({u"INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2)"_s,
             u"UPDATE PRC_FILIAL SET NM_FILIAL_LISTA = 'CENTRO', ORDEM_LST_FILIAL = CD_FILIAL"_s});
    // The company and the connection are reset or kept so the test can show that Carrega picks
    // company 1 and opens a new connection.
    e.EmpresaAtual = 0;
    const auto anterior = e.ConexaoBanco;
    GLB_GERA_ARQ novo;
    novo.Carrega();
    EXPECT_NE(e.ConexaoBanco, anterior);
    EXPECT_EQ(e.ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(e.EmpresaAtual, 1);
    EXPECT_EQ(novo.LST_FILIAL->ListCount(), 2);
    EXPECT_TRUE(novo.LST_FILIAL->Selected(0));
    EXPECT_EQ(novo.FilialEscolhida, 1);
    EXPECT_EQ(novo.SSTab2->Tab(), 0);
    EXPECT_TRUE(novo.lblVersion->text().startsWith(u"Version "_s));
    // Loading registers the form in GLB_FRMS exactly once.
    EXPECT_EQ(conta(u"GLB_FRMS"_s, u"NM_FRM = 'GLB_GERA_ARQ'"_s), 1);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

TEST_P(SessaoFiscal, BranchConfigurationKeyInsertedThenUpdated)
{
    // The first pass inserts and the second updates the same row, so the count stays 1 while VALOR
    // follows v. The key's quote is doubled in the lookup, showing the key is stored exactly as
    // given.
    for (int16_t v : {3, 5}) {
        EXPECT_TRUE(GravaConfigFilial(*form, u"Chave 'x'"_s, v));
        EXPECT_EQ(conta(u"PRC_FILIAL_CONFIG"_s), 1);
        EXPECT_EQ(valor(u"SELECT VALOR FROM PRC_FILIAL_CONFIG WHERE CD_EMP = 1 AND CD_FILIAL = 1"
                        " AND CD_CHAVE = 'Chave ''x'''"_s).toString(), QString::number(v));
    }
    // The saved row carries user code 1.
    EXPECT_EQ(valor(u"SELECT CD_USU FROM PRC_FILIAL_CONFIG"_s).toInt(), 1);
}
