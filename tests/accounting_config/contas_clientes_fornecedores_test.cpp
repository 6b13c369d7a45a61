// Tabs 9, 6 and 3 of the configuration form: supplier, client and
// card-administrator accounts.
#include "contas_fixture.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "shell/progresso.h"
#include "support/relogio_passo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteContas;

namespace {

// Fixture for this file: adds to TesteContas readers of the stored supplier and client accounts, a
// getter for the newest message box and a save helper.
class Contas : public TesteContas {
protected:
    // Text of the newest box the dialog stub recorded, or an empty string when none was shown;
    // tests call dialogos.Limpa() first when only one command's box matters.
    QString ultimaCaixa() const { return dialogos.Caixas().isEmpty() ? QString() : dialogos.Caixas().last().texto; }
    // The stored account of one supplier or client row, "" when none.
    QString contaForn(int forn, int tipo = 0)
    {
        // Filters by company 1, one supplier and one account type. Type 0 is the row the single
        // and grid saves write; the fixture also seeds supplier 12 with a type 1 row, which these
        // saves must leave alone.
        return valor(u"SELECT CD_CTB_CNT FROM PG_FORN_CNT_CTB WHERE CD_EMP = 1 AND CD_FORN = %1 AND TP_CNT_CTB = %2"_s
                         .arg(forn)
                         .arg(tipo))
            .toString();
    }
    // Client counterpart of contaForn over RC_CLI_CNT_CTB, with the same company and type filters.
    // Type 1 holds the commission accounts that the card grid writes; a missing row reads as "".
    QString contaCli(int cli, int tipo = 0)
    {
        return valor(u"SELECT CD_CTB_CNT FROM RC_CLI_CNT_CTB WHERE CD_EMP = 1 AND CD_CLI = %1 AND TP_CNT_CTB = %2"_s
                         .arg(cli)
                         .arg(tipo))
            .toString();
    }
    // The answer Sim is queued before GravaAbaAtual, which asks for confirmation before it writes
    // and saves whatever main tab is current.
    void grava(CTB_CONF& f)
    {
        dialogos.Responde(respostas::Sim);
        f.GravaAbaAtual();
    }
};

// Seeded company 1 suppliers: 11 and 12 of type 1, 13 (inactive) of type 2, 14 of type 3; only 12
// has an account. So "without account" drops 12, and supplier 11 of company 2 never appears.
TEST_P(Contas, SupplierListFollowsTypesAndAccountFilter)
{
    CTB_CONF& f = abreTela();
    // A fresh form opens on supplier sub-tab 1, with the grid save disabled until something is
    // listed.
    EXPECT_EQ(f.SSTab_forn->Tab(), 1);
    EXPECT_FALSE(f.CMD_GravaForn->isEnabled());
    struct Caso {
        QList<qint32> tipos;
        bool semConta;
        QStringList codigos;
        QStringList reduzidas;
    } casos[] = {
        {{1}, false, {u"000011"_s, u"000012"_s}, {QString(), u"2101"_s}},
        {{1, 2}, false, {u"000011"_s, u"000012"_s, u"000013"_s}, {QString(), u"2101"_s, QString()}},
        {{1, 2}, true, {u"000011"_s, u"000013"_s}, {QString(), QString()}},
        {{3}, false, {u"000014"_s}, {QString()}},
    };
    for (const Caso& c : casos) {
        marcaTipos(f, c.tipos);
        f.CHK_FornSemConta->setChecked(c.semConta);
        f.CMD_ListaForn->click();
        // Codes come back zero-padded to six digits. The reduced column (3) is empty for suppliers
        // that have no account row, e.g. ALFA in the first case.
        EXPECT_EQ(coluna(f.VetorFornecedores, 1), c.codigos) << c.tipos.size() << c.semConta;
        EXPECT_EQ(coluna(f.VetorFornecedores, 3), c.reduzidas);
        EXPECT_EQ(f.TXT_TOT_FORN->text(), QString::number(c.codigos.size()));
        // The grid keeps ten spare rows past the listed ones: 3 suppliers give UpperBound 13, 1
        // supplier gives 11.
        EXPECT_EQ(f.VetorFornecedores.UpperBound(1), c.codigos.size() + 10);
        EXPECT_TRUE(f.CMD_GravaForn->isEnabled());
        EXPECT_TRUE(f.CMD_FornAplicar->isEnabled());
    }
    // The account code is shown trimmed, the inactive supplier is listed too.
    marcaTipos(f, {1});
    f.CHK_FornSemConta->setChecked(false);
    f.CMD_ListaForn->click();
    // The seeded code '2.1.01  ' with trailing spaces is listed as "2.1.01". ALFA, which has no
    // row, shows an empty cell.
    EXPECT_EQ(coluna(f.VetorFornecedores, 4), (QStringList{QString(), u"2.1.01"_s}));
    // Column 2 holds the RZ_FORN value ("ALFA LTDA"), not the NM_FANT one ("ALFA").
    EXPECT_EQ(coluna(f.VetorFornecedores, 2), (QStringList{u"ALFA LTDA"_s, u"BETA SA"_s}));

    // Nothing found: total 0 and the buttons stay disabled.
    executa({u"DELETE FROM PG_FORN WHERE CD_TP_FORN = 3"_s});
    // The DELETE just above removed supplier 14, so type 3 now has no suppliers.
    marcaTipos(f, {3});
    f.CMD_ListaForn->click();
    EXPECT_EQ(f.TXT_TOT_FORN->text(), u"0"_s);
    // An empty result disables the grid save again, unlike the client list further on.
    EXPECT_FALSE(f.CMD_GravaForn->isEnabled());

    // No type ticked.
    marcaTipos(f, {});
    // Cleared so that ultimaCaixa can only see the box raised by this click.
    dialogos.Limpa();
    f.CMD_ListaForn->click();
    // With no type ticked, the list is refused with a box, the grid is emptied and both grid
    // buttons are disabled.
    EXPECT_EQ(ultimaCaixa(), u"Selecione pelo menos um tipo de fornecedor."_s);
    EXPECT_FALSE(f.CMD_GravaForn->isEnabled());
    EXPECT_FALSE(f.CMD_FornAplicar->isEnabled());
    EXPECT_TRUE(coluna(f.VetorFornecedores, 1).isEmpty());

    // "Selecionar todas" ticks every type of the company.
    f.CHK_TODOS_TP_FORN->setChecked(true);
    // Only company 1's types 1, 2 and 3 are ticked (type 4 belongs to company 2). With 14 deleted,
    // this leaves 11, 12 and 13.
    f.CMD_ListaForn->click();
    EXPECT_EQ(coluna(f.VetorFornecedores, 1).size(), 3);
}

TEST_P(Contas, ExcelListWritesTheWorkbookInsteadOfTheGrid)
{
    CTB_CONF& f = abreTela();
    EXPECT_FALSE(f.CHK_EXCEL->isChecked());
    // The folder must not exist beforehand, so that the file found below can only come from this
    // listing.
    ASSERT_FALSE(QDir(pastas.unidadeC() + u"/Fornecedores"_s).exists());
    marcaTipos(f, {1, 2});
    f.CHK_EXCEL->setChecked(true);
    dialogos.Limpa();
    f.CMD_ListaForn->click();
    const QStringList arquivos = QDir(pastas.unidadeC() + u"/Fornecedores"_s).entryList(QDir::Files);
    // Exactly one workbook is expected, so the name check and the message check below refer to the
    // same file.
    ASSERT_EQ(arquivos.size(), 1);
    // The digits of the data layer's time: hours, minutes and seconds, led by the date on some engines.
    EXPECT_TRUE(QRegularExpression(u"^Cad_Forn_Conta_contabil\\d{6,14}\\.xlsx?$"_s).match(arquivos[0]).hasMatch())
        << arquivos[0].toStdString();
    // The message names the workbook really written.
    EXPECT_EQ(ultimaCaixa(), u"Arquivo gerado com sucesso. "_s + pastas.unidadeC() + u"/Fornecedores/"_s + arquivos[0]);
    // The pattern also allows .xls, but the file this export writes has the .xlsx extension.
    EXPECT_TRUE(arquivos[0].endsWith(u".xlsx"_s));
    // In Excel mode the grid stays empty, while the total still counts the 3 suppliers of types 1
    // and 2 and the save stays enabled.
    EXPECT_TRUE(coluna(f.VetorFornecedores, 1).isEmpty());
    EXPECT_EQ(f.TXT_TOT_FORN->text(), u"3"_s);
    EXPECT_TRUE(f.CMD_GravaForn->isEnabled());
    // The exporter object is kept on the form after the list.
    ASSERT_NE(f.ExportadorLista, nullptr);
}

TEST_P(Contas, ExcelListThatCannotBeWrittenSaysSo)
{
    CTB_CONF& f = abreTela();
    // A file where the folder should be: neither the folder nor the workbook can be made.
    QDir().mkpath(pastas.unidadeC());
    QFile bloqueio(pastas.unidadeC() + u"/Fornecedores"_s);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    marcaTipos(f, {1, 2});
    f.CHK_EXCEL->setChecked(true);
    dialogos.Limpa();
    f.CMD_ListaForn->click();
    QStringList textos;
    for (const CaixaMensagem& c : dialogos.Caixas())
        textos << c.texto;
    // Every recorded box is checked, not only the last one: no success text may have shown before
    // the failure box.
    EXPECT_FALSE(textos.join(u'\n').contains(u"sucesso"_s)) << textos.join(u'\n').toStdString();
    EXPECT_TRUE(ultimaCaixa().startsWith(u"Não foi possível gerar o arquivo "_s)) << ultimaCaixa().toStdString();
}

TEST_P(Contas, ApplyToAllFillsOnlyRowsWithACode)
{
    CTB_CONF& f = abreTela();
    marcaTipos(f, {1, 2});
    f.CMD_ListaForn->click();
    f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
    f.TXT_NR_CNT_FORN->setText(u"2.1.00"_s);
    f.CMD_FornAplicar->click();
    // Rows 1 to 3 are the listed suppliers 11, 12 and 13. Rows 4 to 13 are spare rows with an
    // empty code and must stay empty after the apply.
    for (int r = 1; r <= f.VetorFornecedores.UpperBound(1); ++r) {
        const bool comCodigo = r <= 3;
        EXPECT_EQ(f.VetorFornecedores.Value(r, 3).toString(), comCodigo ? u"2100"_s : QString()) << r;
        EXPECT_EQ(f.VetorFornecedores.Value(r, 4).toString(), comCodigo ? u"2.1.00"_s : QString()) << r;
    }
    // Empty boxes are copied as they are.
    f.TXT_NR_CNT_RED_FORN->clear();
    f.TXT_NR_CNT_FORN->clear();
    f.CMD_FornAplicar->click();
    // Empty boxes still overwrite the column for every listed row, so the applied "2100" values
    // become empty.
    EXPECT_EQ(coluna(f.VetorFornecedores, 3), (QStringList{QString(), QString(), QString()}));
}

TEST_P(Contas, SupplierGridSaveWritesOnlyRowsWithAReducedAccount)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    marcaTipos(f, {1, 2});
    f.CMD_ListaForn->click();
    // Rows: 11 ALFA, 12 BETA (had a row of each type), 13 GAMA.
    struct Caso {
        int linha;
        QString reduzida, conta;
    } casos[] = {{1, u"abc"_s, u"x"_s}, {2, u"2102"_s, u" 2.1.02 "_s}, {3, u"0"_s, u"y"_s}};
    for (const Caso& c : casos) {
        f.VetorFornecedores.SetValue(c.linha, 3, c.reduzida);
        f.VetorFornecedores.SetValue(c.linha, 4, c.conta);
    }
    // Column 1 of row 4 is empty, so its reduced value is never stored.
    f.VetorFornecedores.SetValue(4, 3, u"5"_s);   // a spare row without a code
    grava(f);
    EXPECT_EQ(ultimaCaixa(), u"Informações atualizadas com sucesso."_s);
    // Supplier 11 had no rows and 13 had none either; both stay without rows.
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_FORN IN (11, 13)"_s), 0);
    // Supplier 12's two seeded rows (types 0 and 1) end as a single type 0 row.
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_FORN = 12"_s), 1);   // every type replaced by type 0
    EXPECT_EQ(contaForn(12), u"2.1.02"_s);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_RED FROM PG_FORN_CNT_CTB WHERE CD_FORN = 12"_s).toInt(), 2102);
    // The seed put 1 in this flag; the grid save writes 0.
    EXPECT_EQ(valor(u"SELECT FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT FROM PG_FORN_CNT_CTB WHERE CD_FORN = 12"_s).toInt(), 0);
    // The sub-tab is reset.
    EXPECT_EQ(f.SSTab_forn->Tab(), 0);
    // After a save, the supplier tab returns to its opening state: save disabled, total 0 and no
    // type selected.
    EXPECT_FALSE(f.CMD_GravaForn->isEnabled());
    EXPECT_EQ(f.TXT_TOT_FORN->text(), u"0"_s);
    EXPECT_EQ(f.LST_TP_FORN->SelCount(), 0);
}

// The supplier grid's bar through a list, an apply to all and a save: the
// form's own resets go at the display's pace with the runs' steps. However
// the ticks fall (all in one, or a tick at each reading of the clock), each
// command ends with the bar at 0 over its rows, and a step shown never lies
// past the maximum shown with it.
TEST_P(Contas, SupplierBarShowsEachRunsLastValue)
{
    // The whole scenario runs twice, once per clock mode. The object returned by UsaRelogio is
    // held for the loop body, and the trace names the mode in any failure.
    for (const bool cadaLeitura : {false, true}) {
        SCOPED_TRACE(kadrel::teste::NomeDoRelogio(cadaLeitura));
        const auto volta = kadrel::teste::UsaRelogio(cadaLeitura);
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
        QProgressBar& barra = *f.ProgressBar3;
        QList<int> passos;
        // The slot checks each emitted value against the maximum current at that moment, then
        // records it for confere.
        QObject::connect(&barra, &QProgressBar::valueChanged, &barra, [&](int v) {
            EXPECT_LE(v, barra.maximum());
            passos << v;
        });
        // After each command the bar must be back at 0, with the maximum equal to the rows walked.
        // Listing walks the 3 suppliers; apply and save walk all 13 grid rows, spare ones
        // included.
        const auto confere = [&](const char* comando, int maximo) {
            SCOPED_TRACE(comando);
            EXPECT_EQ(barra.value(), 0);
            EXPECT_EQ(barra.maximum(), maximo);
            // A tick at each reading: every step was shown, up to the run's last row.
            if (cadaLeitura) {
                ASSERT_FALSE(passos.isEmpty());
                EXPECT_EQ(*std::max_element(passos.begin(), passos.end()), maximo);
            }
            passos.clear();
        };
        marcaTipos(f, {1, 2});
        f.CMD_ListaForn->click();
        confere("list", 3);
        f.TXT_NR_CNT_RED_FORN->setText(u"2100"_s);
        f.TXT_NR_CNT_FORN->setText(u"2.1.00"_s);
        f.CMD_FornAplicar->click();
        confere("apply", 13);
        // A screenshot is taken only when KADREL_TELAS names a folder; the file name carries the
        // clock mode, 0 or 1.
        if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty())
            f.grab().save(pasta + u"/CTB_CONF-fornecedores-"_s + QString::number(cadaLeitura) + u".png"_s);
        grava(f);
        EXPECT_EQ(ultimaCaixa(), u"Informações atualizadas com sucesso."_s);
        confere("save", 13);
        // Supplier 11, which had no row, got the applied account through the grid save.
        EXPECT_EQ(contaForn(11), u"2.1.00"_s);
    }
}

TEST_P(Contas, SupplierLookUpAndSingleSave)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    f.SSTab_forn->SetTab(0);

    // Inactive supplier: not found, box emptied.
    f.TXT_CD_FORN->setText(u"13"_s);
    dialogos.Limpa();
    f.BuscaFornecedor();
    // Supplier 13 is inactive, so the look-up raises exactly one box and clears the code box.
    EXPECT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_TRUE(f.TXT_CD_FORN->text().isEmpty());

    // A supplier with a row: update.
    f.TXT_CD_FORN->setText(u"12"_s);
    f.BuscaFornecedor();
    // Supplier 12 already has a type 0 row, so this look-up marks the next save as an update.
    EXPECT_FALSE(f.NovaContaFornecedor);
    EXPECT_EQ(f.LBL_NOME_FORN->text(), u"BETA SA"_s);
    // The address is the street and district joined by " - "; the city line is the city and state
    // joined the same way.
    EXPECT_EQ(f.LBL_END_FORN->text(), u"RUA B - BOA VISTA"_s);
    EXPECT_EQ(f.LBL_CID_FORN->text(), u"RECIFE - PE"_s);
    EXPECT_EQ(f.TXT_CONTA_REDUZIDA_FORN->text(), u"2101"_s);
    // The box is ticked because the seeded flag of supplier 12's type 0 row is 1.
    EXPECT_TRUE(f.ChkCodTerceiroArqTextoForInd->isChecked());
    f.TXT_CONTA_CONTABIL_FORN->setText(u"2.1.x'1"_s);
    grava(f);
    // The account is stored uppercased, with the apostrophe kept. The type 1 row checked next is
    // not touched by this save.
    EXPECT_EQ(contaForn(12), u"2.1.X'1"_s);
    EXPECT_EQ(contaForn(12, 1), u"OUTRO"_s);
    // After a save the code box holds "0" and the account box is empty.
    EXPECT_EQ(f.TXT_CD_FORN->text(), u"0"_s);
    EXPECT_TRUE(f.TXT_CONTA_CONTABIL_FORN->text().isEmpty());

    // A supplier without a row: insert, then update after a new look-up.
    f.TXT_CD_FORN->setText(u"11"_s);
    f.BuscaFornecedor();
    // Supplier 11 has no type 0 row, so the next save inserts one.
    EXPECT_TRUE(f.NovaContaFornecedor);
    EXPECT_EQ(f.LBL_END_FORN->text(), u"RUA A - CENTRO"_s);
    f.TXT_CONTA_CONTABIL_FORN->setText(u"2.1.11"_s);
    f.TXT_CONTA_REDUZIDA_FORN->setText(u"2111"_s);
    grava(f);
    EXPECT_EQ(contaForn(11), u"2.1.11"_s);
    f.TXT_CD_FORN->setText(u"11"_s);
    f.BuscaFornecedor();
    EXPECT_FALSE(f.NovaContaFornecedor);
    f.TXT_CONTA_REDUZIDA_FORN->setText(u"2112"_s);
    grava(f);
    // The second save after a new look-up updates the row: there is still one row, now with
    // reduced 2112.
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s, u"CD_FORN = 11"_s), 1);
    EXPECT_EQ(valor(u"SELECT CD_CTB_CNT_RED FROM PG_FORN_CNT_CTB WHERE CD_FORN = 11"_s).toInt(), 2112);

    // Clearing the code box shows "0000" and keeps the labels.
    f.LBL_NOME_FORN->setText(u"ANTES"_s);
    f.TXT_CD_FORN->clear();
    f.BuscaFornecedor();
    // An empty code only shows "0000"; no look-up is made, so the labels keep their text.
    EXPECT_EQ(f.TXT_CD_FORN->text(), u"0000"_s);
    EXPECT_EQ(f.LBL_NOME_FORN->text(), u"ANTES"_s);
}

TEST_P(Contas, SingleSaveChecksComeInOrder)
{
    struct Caso {
        QString codigo, conta, reduzida, mensagem;
    } casos[] = {
        {u"0000"_s, u"1"_s, u"1"_s, u"Informe o código do fornecedor."_s},
        {u"  "_s, u"1"_s, u"1"_s, u"Informe o código do fornecedor."_s},
        {u"11"_s, u"  "_s, u"1"_s, u"Informe a conta contábil do fornecedor."_s},
        {u"11"_s, u"1"_s, u" "_s, u"Informe a conta reduzida do fornecedor."_s},
    };
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaFornecedores);
    f.SSTab_forn->SetTab(0);
    for (const Caso& c : casos) {
        f.TXT_CD_FORN->setText(c.codigo);
        f.TXT_CONTA_CONTABIL_FORN->setText(c.conta);
        f.TXT_CONTA_REDUZIDA_FORN->setText(c.reduzida);
        // A direct call throws Erro with the form's source and number 9999. Returning normally
        // fails the case.
        try {
            f.GravaContaFornecedor();
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.descricao(), c.mensagem);
            EXPECT_EQ(e.origem(), CTB_CONF::FonteErro);
            EXPECT_EQ(e.numero(), 9999);
        }
    }
    // Through the dispatcher the same check is a plain message box, and nothing is written.
    f.TXT_CD_FORN->setText(u"11"_s);
    f.TXT_CONTA_CONTABIL_FORN->clear();
    // GravaAbaAtual turns the same Erro into a plain message box, not the system error form.
    grava(f);
    EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(ultimaCaixa(), u"Informe a conta contábil do fornecedor."_s);
    // Only supplier 12's two seeded rows remain, so the failed save wrote nothing.
    EXPECT_EQ(conta(u"PG_FORN_CNT_CTB"_s), 2);
}

TEST_P(Contas, SearchPicksOrEmptiesTheBoxes)
{
    CTB_CONF& f = abreTela();
    // The search dialog is queued to return code 14, and the look-up fills the supplier labels
    // from it.
    dialogos.RespondeModal(u"GLB_PESQUISA"_s, 14);
    f.cmd_pesq_forn->click();
    EXPECT_EQ(f.TXT_CD_FORN->text(), u"14"_s);
    EXPECT_EQ(f.LBL_NOME_FORN->text(), u"DELTA ALUGUEIS"_s);
    // A null answer means nothing was picked; it empties the supplier labels.
    dialogos.RespondeModal(u"GLB_PESQUISA"_s, QVariant());
    f.cmd_pesq_forn->click();
    EXPECT_TRUE(f.LBL_NOME_FORN->text().isEmpty());
    EXPECT_TRUE(f.LBL_CNPJ_FORN->text().isEmpty());

    // Clients: nothing picked empties the names and accounts, keeps the rest.
    dialogos.RespondeModal(u"GLB_PESQUISA"_s, 5);
    f.CMD_LISTA_CLIENTE->click();
    EXPECT_EQ(f.LBL_NOME_CLIENTE->text(), u"VISA"_s);
    EXPECT_EQ(f.LBL_END_CLI->text(), u"RUA 5 - B5"_s);
    // The box shows client 5's type 0 account, not its type 1 commission account.
    EXPECT_EQ(f.TXT_CONTA_CONTABIL_CLIENTE->text(), u"1.1.05"_s);
    dialogos.Limpa();
    dialogos.RespondeModal(u"GLB_PESQUISA"_s, QVariant());
    f.CMD_LISTA_CLIENTE->click();
    EXPECT_TRUE(f.LBL_NOME_CLIENTE->text().isEmpty());
    EXPECT_TRUE(f.LBL_NOME_FANT_CLIENTE->text().isEmpty());
    EXPECT_TRUE(f.TXT_CONTA_CONTABIL_CLIENTE->text().isEmpty());
    EXPECT_TRUE(f.TXT_CONTA_REDUZIDA_CLIENTE->text().isEmpty());
    EXPECT_EQ(f.LBL_END_CLI->text(), u"RUA 5 - B5"_s);
    // An empty pick raises exactly one box after the Limpa above.
    EXPECT_EQ(dialogos.Caixas().size(), 1);
}

TEST_P(Contas, BoxesLetThroughOnlyTheirKeys)
{
    CTB_CONF& f = abreTela();
    // Shown so that the key events go through the boxes' input filtering.
    f.show();
    f.SSTab1->SetTab(CTB_CONF::AbaClientes);
    struct Caso {
        QLineEdit* caixa;
        QString digitado, esperado;
    } casos[] = {
        {f.TXT_CD_CLIENTE, u"1a,2.3"_s, u"1,2.3"_s},
        {f.TXT_CONTA_CONTABIL_CLIENTE, u"1.2a3,"_s, u"123"_s},
        {f.TXT_CONTA_REDUZIDA_CLIENTE, u"4x5"_s, u"45"_s},
        {f.TXT_NR_CNT_CLIENTE, u"7.8"_s, u"78"_s},
        {f.TXT_NR_CNT_RED_CLIENTE, u"9-9"_s, u"99"_s},
        {f.TXT_CD_FORN, u"1b.2"_s, u"1.2"_s},
    };
    for (const Caso& c : casos) {
        c.caixa->clear();
        for (QChar ch : c.digitado) {
            // Key code 0 with the character as text: each box filters by the typed text, not by
            // the key code.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(c.caixa, &e);
        }
        EXPECT_EQ(c.caixa->text(), c.esperado) << c.caixa->objectName().toStdString();
    }
}

TEST_P(Contas, ClientListByType)
{
    CTB_CONF& f = abreTela();
    // On opening, "without account" is ticked; it is cleared so that the first cases list every
    // client of each type.
    EXPECT_TRUE(f.ChkClientesSemConta->isChecked());
    f.ChkClientesSemConta->setChecked(false);
    struct Caso {
        int tipo;
        bool semConta;
        QStringList codigos;
    } casos[] = {
        {0, false, {u"000001"_s}},
        {1, false, {u"000002"_s, u"000003"_s}},
        {5, false, {u"000006"_s, u"000005"_s}},
        {5, true, {u"000006"_s}},
        {6, false, {u"000004"_s}},
        {7, false, {u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s, u"000006"_s, u"000005"_s}},
        {1, true, {u"000002"_s, u"000003"_s}},   // a commission row only is no account
    };
    for (const Caso& c : casos) {
        f.CboTipoCliente->setCurrentIndex(c.tipo);
        f.ChkClientesSemConta->setChecked(c.semConta);
        f.CmdListarClientes->click();
        EXPECT_EQ(coluna(f.VetorClientes, 1), c.codigos) << c.tipo << c.semConta;
        EXPECT_EQ(f.TXT_TOT_CLI->text(), QString::number(c.codigos.size()));
        EXPECT_TRUE(f.CmdGravarClientes->isEnabled());
    }
    // The administrator with both rows shows its own (type 0) account once.
    f.CboTipoCliente->setCurrentIndex(5);
    f.ChkClientesSemConta->setChecked(false);
    f.CmdListarClientes->click();
    // VISA shows its type 0 values 1105 and 1.1.05 once, not its type 1 commission account; MASTER
    // shows empty cells.
    EXPECT_EQ(coluna(f.VetorClientes, 3), (QStringList{QString(), u"1105"_s}));
    EXPECT_EQ(coluna(f.VetorClientes, 4), (QStringList{QString(), u"1.1.05"_s}));
    // Nothing found: buttons enabled all the same over an empty grid.
    executa({u"DELETE FROM RC_CLI WHERE ESP_CLI = 0"_s});
    f.CboTipoCliente->setCurrentIndex(0);
    f.CmdListarClientes->click();
    EXPECT_EQ(f.TXT_TOT_CLI->text(), u"0"_s);
    // Unlike the supplier list, an empty client result leaves the apply button enabled.
    EXPECT_TRUE(f.CmdCntClienteAplicar->isEnabled());
}

TEST_P(Contas, ClientGridSaveKeepsCommissionAccounts)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaClientes);
    // Index 7 lists all six clients, so the apply below reaches each of them.
    f.CboTipoCliente->setCurrentIndex(7);
    f.ChkClientesSemConta->setChecked(false);
    f.CmdListarClientes->click();
    f.TXT_NR_CNT_RED_CLIENTE->setText(u"1200"_s);
    f.TXT_NR_CNT_CLIENTE->setText(u"1.2.00"_s);
    f.CmdCntClienteAplicar->click();
    // An empty reduced cell makes the save skip ANA's row.
    f.VetorClientes.SetValue(1, 3, QString());   // ANA: skipped
    grava(f);
    EXPECT_EQ(ultimaCaixa(), u"Informações atualizadas com sucesso."_s);
    EXPECT_EQ(contaCli(1), QString());
    for (int cli : {2, 3, 4, 5, 6})
        EXPECT_EQ(contaCli(cli), u"1.2.00"_s) << cli;
    // The client grid save only writes type 0 rows; the seeded type 1 rows of clients 5 and 2
    // survive.
    EXPECT_EQ(contaCli(5, 1), u"3.3.05"_s);
    EXPECT_EQ(contaCli(2, 1), u"SO COMISSAO"_s);
    // The save resets the client sub-tab to 0 and disables the grid save.
    EXPECT_EQ(f.SSTabCliente->Tab(), 0);
    EXPECT_FALSE(f.CmdGravarClientes->isEnabled());
}

TEST_P(Contas, ClientLookUpAndSingleSave)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaClientes);
    f.SSTabCliente->SetTab(0);
    // Client 99 is not seeded: the look-up raises one box and clears the code box.
    f.TXT_CD_CLIENTE->setText(u"99"_s);
    dialogos.Limpa();
    f.BuscaCliente();
    EXPECT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_TRUE(f.TXT_CD_CLIENTE->text().isEmpty());

    f.TXT_CD_CLIENTE->setText(u"1"_s);
    f.BuscaCliente();
    // ANA has no type 0 row, so the save below inserts one.
    EXPECT_TRUE(f.NovaContaCliente);
    EXPECT_EQ(f.LBL_END_CLI->text(), u"RUA 1 - B1"_s);
    f.TXT_CONTA_CONTABIL_CLIENTE->setText(u"1101"_s);
    f.TXT_CONTA_REDUZIDA_CLIENTE->setText(u"11"_s);
    grava(f);
    EXPECT_EQ(contaCli(1), u"1101"_s);
    // After the save the code box holds "0".
    EXPECT_EQ(f.TXT_CD_CLIENTE->text(), u"0"_s);
    f.TXT_CD_CLIENTE->setText(u"1"_s);
    f.BuscaCliente();
    EXPECT_FALSE(f.NovaContaCliente);
    EXPECT_EQ(f.TXT_CONTA_REDUZIDA_CLIENTE->text(), u"11"_s);
    f.TXT_CONTA_CONTABIL_CLIENTE->setText(u"1102"_s);
    grava(f);
    // The second save updates ANA's row in place: one row, now holding 1102.
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 1"_s), 1);
    EXPECT_EQ(contaCli(1), u"1102"_s);

    struct Caso {
        QString codigo, conta, reduzida, mensagem;
    } casos[] = {
        {u"0"_s, u"1"_s, u"1"_s, u"Informe o código do cliente."_s},
        {u"1"_s, QString(), u"1"_s, u"Informe a conta contábil do cliente."_s},
        {u"1"_s, u"1"_s, QString(), u"Informe a conta reduzida do cliente."_s},
    };
    for (const Caso& c : casos) {
        f.TXT_CD_CLIENTE->setText(c.codigo);
        f.TXT_CONTA_CONTABIL_CLIENTE->setText(c.conta);
        f.TXT_CONTA_REDUZIDA_CLIENTE->setText(c.reduzida);
        try {
            f.GravaContaCliente();
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.descricao(), c.mensagem);
        }
    }
}

TEST_P(Contas, CardAdministratorsListAndSave)
{
    // Loading the form lists the administrators MASTER (006) and VISA (005).
    CTB_CONF& f = abreTela();   // the Load lists them
    EXPECT_EQ(coluna(f.VetorAdmCartao, 1), (QStringList{u"006"_s, u"005"_s}));
    // Unlike the client grid, the card grids show "0" for MASTER, which has no account.
    EXPECT_EQ(coluna(f.VetorAdmCartao, 3), (QStringList{u"0"_s, u"1105"_s}));
    EXPECT_EQ(coluna(f.VetorAdmCartao, 4), (QStringList{u"0"_s, u"1.1.05"_s}));
    // The commission grid shows the type 1 accounts, here VISA's 3.3.05.
    EXPECT_EQ(coluna(f.VetorComissaoCartao, 4), (QStringList{u"0"_s, u"3.3.05"_s}));

    // Without an account of each grid's own type.
    executa({u"DELETE FROM RC_CLI_CNT_CTB WHERE CD_CLI = 5 AND TP_CNT_CTB = 1"_s});
    // With "without account" ticked, each grid filters by its own type. VISA keeps its type 0 row,
    // so it drops from the administrator grid but stays in the commission grid now that its type 1
    // row was deleted.
    f.CHK_AdmSemConta->setChecked(true);
    f.TxtNrCntCart->setText(u"X"_s);
    f.CMD_LISTAR_CARTAO->click();
    EXPECT_EQ(coluna(f.VetorAdmCartao, 1), QStringList{u"006"_s});
    EXPECT_EQ(coluna(f.VetorComissaoCartao, 1), (QStringList{u"006"_s, u"005"_s}));
    // Listing the cards empties TxtNrCntCart.
    EXPECT_TRUE(f.TxtNrCntCart->text().isEmpty());

    f.CHK_AdmSemConta->setChecked(false);
    f.CMD_LISTAR_CARTAO->click();
    f.TxtNrCntRedCartAdm->setText(u"3300"_s);
    f.TxtNrCntCartAdm->setText(u"3.3.00"_s);
    // The replicate button fills the commission grid only; the administrator grid keeps its
    // values.
    f.CmdReplicaCartAdm->click();
    EXPECT_EQ(coluna(f.VetorComissaoCartao, 3), (QStringList{u"3300"_s, u"3300"_s}));
    EXPECT_EQ(coluna(f.VetorAdmCartao, 3), (QStringList{u"0"_s, u"1105"_s}));

    f.SSTab1->SetTab(CTB_CONF::AbaCartao);
    grava(f);
    EXPECT_EQ(ultimaCaixa(), u"Informações atualizadas com sucesso."_s);
    // MASTER had no account and its cells still hold the listed "0": nothing is stored for it.
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 6 AND TP_CNT_CTB = 0"_s), 0);
    // The card save stores the code with a trailing space appended.
    EXPECT_EQ(contaCli(5), u"1.1.05 "_s);
    EXPECT_EQ(contaCli(5, 1), u"3.3.00 "_s);
    EXPECT_EQ(contaCli(6, 1), u"3.3.00 "_s);
    // Three rows are stored: VISA's types 0 and 1 and MASTER's type 1.
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI IN (5, 6)"_s), 3);
    // After the save, the administrator account box is emptied.
    EXPECT_TRUE(f.TxtNrCntCartAdm->text().isEmpty());

    // A reduced cell that is not a whole number fails the save: nothing written.
    f.VetorAdmCartao.SetValue(1, 4, u"NOVA"_s);
    // ReduzidaDaCelula throws on "12ab". The error form shows, and row 1's "NOVA" for MASTER is
    // not written either.
    f.VetorAdmCartao.SetValue(2, 3, u"12ab"_s);
    grava(f);
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(conta(u"RC_CLI_CNT_CTB"_s, u"CD_CLI = 6 AND TP_CNT_CTB = 0"_s), 0);
}

// The suite runs on the SQLite engine only.
INSTANTIATE_TEST_SUITE_P(SQLite, Contas, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

} // namespace
