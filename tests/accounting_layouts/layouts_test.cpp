// The dispatch, the lists, the value encodings, the filter and the writers'
// particular rules; the engine cases of layouts_casos_fixture.cpp on SQLite.
#include "layouts.h"

#include "accounting_layouts/valores_layout.h"
#include "core/configuracao.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "support/pastas_temporarias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteLayouts;

// Each TEST_P of TesteLayouts here runs once on SQLite; layouts_pgtest.cpp gives the same suite
// its PostgreSQL run, and NomeMotor names each run by its engine.
INSTANTIATE_TEST_SUITE_P(SQLite, TesteLayouts, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

// ArquivoDoLayout only builds a path. Most targets share the period name with both dates as
// ddMMyyyy, while KADREL and FORTES take the start date as ddMMyy. ALTERDATA puts in the group's
// name reduced to its letters. Prosoft puts its code in three digits (5 gives 005, 123 stays 123).
// Morvane and LayoutSimplificado get no name, and names not in the list, such as qualquer, get the
// period name.
TEST(Layouts, FileNamedByTheDispatch)
{
    // March 2024: the long names write 01032024 and 31032024, the short ones 010324.
    const QDate ini(2024, 3, 1), fim(2024, 3, 31);
    // The expected paths are compared as exact strings, Windows separators included.
    const QString p = u"C:\\ExportacaoContabil\\"_s;
    const QString periodo = p + u"Mov_01032024_a_31032024.txt"_s;
    // In this table only ALTERDATA rows set grupo, and only Prosoft rows set codigo.
    const struct {
        QString layout, grupo;
        int codigo;
        QString arquivo;
    } casos[] = {
        {u"EBS"_s, {}, 0, periodo},
        {u"Mult"_s, {}, 0, periodo},
        {u"KADREL"_s, {}, 0, p + u"Mov_010324.txt"_s},
        {u"MM"_s, {}, 0, periodo},
        {u"FORTES"_s, {}, 0, p + u"Movimento010324.ct"_s},
        {u"RADAR"_s, {}, 0, periodo},
        {u"ALTERDATA"_s, u"REDE DO NORTE"_s, 0, p + u"AlterdataRededoNorte010324.txt"_s},
        {u"ALTERDATA"_s, u"Rede Sul"_s, 0, p + u"AlterdataRedeSul010324.txt"_s},
        // A stored name never takes the file out of the export folder.
        {u"ALTERDATA"_s, u"X\\..\\..\\Y"_s, 0, p + u"AlterdataXy010324.txt"_s},
        {u"ALTERDATA"_s, u"../REDE\tNORTE/"_s, 0, p + u"Alterdataredenorte010324.txt"_s},
        {u"Config"_s, {}, 0, periodo},
        {u"Morvane"_s, {}, 0, {}},
        {u"Prosoft"_s, {}, 5, p + u"CTBLCTOS00501032024_a_31032024.txt"_s},
        {u"Prosoft"_s, {}, 123, p + u"CTBLCTOS12301032024_a_31032024.txt"_s},
        {u"Brisanel"_s, {}, 0, periodo},
        {u"LayoutSimplificado"_s, {}, 0, {}},
        {u"ebs"_s, {}, 0, periodo},
        {u"qualquer"_s, {}, 0, periodo},
    };
    // The layout name goes with each failure, since many rows expect the same path.
    for (const auto& c : casos)
        EXPECT_EQ(ArquivoDoLayout(c.layout, ini, fim, c.grupo, c.codigo), c.arquivo) << c.layout.toStdString();
}

// Both lists are added to only when the new text is not already in them.
TEST(Layouts, ExportedDatesAndBranchesWithoutRepeats)
{
    QStringList datas, filiais;
    // The third date equals the first as text and is dropped. 1/3/2024 is the same day written
    // differently, so it is kept: the list compares text, not dates.
    for (const QString& d : {u"01/03/2024"_s, u"1/3/2024"_s, u"01/03/2024"_s})
        AdicionarDataExportada(d, datas);
    // The list starts with "07", so the 7s below are matched only once the branch is written in
    // two digits; 12 is added once.
    filiais << u"07"_s;
    for (int16_t f : {7, 12, 7})
        AdicionarFilialExportada(f, filiais);
    EXPECT_EQ(datas, (QStringList{u"01/03/2024"_s, u"1/3/2024"_s}));
    EXPECT_EQ(filiais, (QStringList{u"07"_s, u"12"_s}));
}

// LeValor reads decimal text. CampoValor writes whole cents in 15 zero-padded digits with the sign
// dropped. TextoValor writes the amount with no leading zero and no trailing zeros after
// CentavosPar has rounded it.
TEST(Layouts, AmountEncodings)
{
    using namespace layouts;
    const struct {
        const char* valor;
        const char* campo;
        const char* texto;
    } casos[] = {
        {"1234.5", "000000000123450", "1234.5"}, {"-12.3", "000000000001230", "-12.3"},
        {"1500.00", "000000000150000", "1500"},  {"0.50", "000000000000050", ".5"},
        {"-3.25", "000000000000325", "-3.25"},   {"0.004", "000000000000000", "0"},
        {"0.125", "000000000000013", ".12"},     {"1500.75", "000000000150075", "1500.75"},
    };
    // The half cent separates the two roundings: 0.125 gives 13 in the field but .12 through
    // CentavosPar, while 0.004 gives zero cents in both.
    for (const auto& c : casos) {
        const Milionesimos v = LeValor(QString::fromLatin1(c.valor));
        EXPECT_EQ(CampoValor(v), QString::fromLatin1(c.campo)) << c.valor;
        EXPECT_EQ(TextoValor(CentavosPar(v)), QString::fromLatin1(c.texto)) << c.valor;
    }
    // The sum is taken before rounding: three amounts of 0.004 make 0.012, which CampoValor writes
    // as one cent, though each alone writes zero.
    EXPECT_EQ(CampoValor(LeValor(u"0.004"_s) * 3), u"000000000000001"_s);
    // ValorMensagem writes amounts for messages with a point between thousands and a comma before
    // the cents.
    EXPECT_EQ(ValorMensagem(LeValor(u"1500.75"_s)), u"1.500,75"_s);
}

// FormatoGradeGeral is one string of column titles joined by '|'. The widths live in each title's
// padding: title 6 is 131 characters wide and title 9 is padded to 21.
TEST(Layouts, GeneralGridTitles)
{
    const QStringList partes = FormatoGradeGeral().split(u'|');
    // ASSERT rather than EXPECT, because the indexed reads below need the parts to exist.
    ASSERT_EQ(partes.size(), 33);
    EXPECT_EQ(partes[0], u"< Filial  "_s);
    EXPECT_EQ(partes[3], u"^Data  Mov.   "_s);
    EXPECT_EQ(partes[9], u" Movimento           "_s.leftJustified(21, u' '));
    EXPECT_EQ(partes[6].size(), 131);
}

// Each row sets the search type and the four boxes, rebuilds FiltroValores and compares the whole
// text. A comma decimal becomes a point (10,5 gives 10.5), a quote in a document is doubled (A'B
// gives 'A''B'), and tipo 1 writes the control number as quoted text instead of a number.
TEST_P(TesteLayouts, ValueFilterOfEachOperator)
{
    auto& f = abre();
    // At indexes 0 and 1, a blank or missing value empties the filter even with a control or
    // document typed. At index 3, the text abc writes no amount clause but keeps the others. Index
    // 4 needs both ends of its BETWEEN and then leaves out the control and document. Index 5 gives
    // no filter at all.
    const struct {
        int indice;
        QString ini, fim, controle, documento;
        int16_t tipo;
        QString filtro;
    } casos[] = {
        {0, u"10,5"_s, {}, u"12"_s, u"A'B"_s, 0, u" AND VLR_LANC = 10.5 AND NR_DP = 12 AND NR_DOC = 'A''B'"_s},
        {0, u"  "_s, {}, {}, {}, 0, {}},
        {1, u"3"_s, {}, u"12"_s, u"77"_s, 0,
         u" AND VLR_LANC <> 3 AND NR_DP = 12 AND "_s + dialeto::TextoComoNumero(EstadoDoCore().TipoBanco, u"NR_DOC"_s)
             + u" = 77"_s},
        {1, {}, {}, {}, u"7'7"_s, 0, {}},
        {2, u"3"_s, {}, u"0'1"_s, {}, 1, u" AND VLR_LANC > 3 AND NR_DP = '0''1'"_s},
        {3, u"abc"_s, {}, u"5"_s, u"X"_s, 0, u" AND NR_DP = 5 AND NR_DOC = 'X'"_s},
        {4, u"1"_s, u"2,5"_s, u"5"_s, u"X"_s, 0, u" AND VLR_LANC BETWEEN 1 AND 2.5"_s},
        {4, u"1"_s, {}, {}, {}, 0, {}},
        {5, u"1"_s, u"2"_s, u"5"_s, u"X"_s, 0, {}},
    };
    // Each row expects its exact text, so every call must rebuild the filter from nothing; clauses
    // left from the row before would fail the next comparison.
    for (const auto& c : casos) {
        f.CboTipoPesq->setCurrentIndex(c.indice);
        f.TxtVlrIni->setText(c.ini);
        f.TxtVlrFim->setText(c.fim);
        f.TxtCtrDupl->setText(c.controle);
        f.TxtDocto->setText(c.documento);
        int16_t tipo = c.tipo;
        layouts().MontarFiltroValores(tipo);
        EXPECT_EQ(layouts().FiltroValores, c.filtro) << c.indice << " " << c.ini.toStdString();
    }
}

// The chooser lists twelve targets in a fixed order, and it and the simplified box follow each
// other both ways: ticking the box selects LayoutSimplificado, choosing EBS unticks it, and
// choosing FORTES turns the company box on.
TEST_P(TesteLayouts, ChooserFollowsTheSimplifiedBoxAndIsRemembered)
{
    auto& f = abre();
    QComboBox& c = *layouts().CboLayoutDestino;
    QStringList itens;
    for (int i = 0; i < c.count(); ++i)
        itens << c.itemText(i);
    EXPECT_EQ(itens, (QStringList{u"Morvane"_s, u"LayoutSimplificado"_s, u"EBS"_s, u"Mult"_s, u"KADREL"_s, u"MM"_s,
                                  u"FORTES"_s, u"RADAR"_s, u"ALTERDATA"_s, u"Config"_s, u"Prosoft"_s, u"Brisanel"_s}));
    f.CHK_LAYOUT_SIMPL->setChecked(true);
    EXPECT_EQ(c.currentText(), u"LayoutSimplificado"_s);
    c.setCurrentText(u"EBS"_s);
    EXPECT_FALSE(f.CHK_LAYOUT_SIMPL->isChecked());
    c.setCurrentText(u"FORTES"_s);
    EXPECT_TRUE(f.TXT_EMPRESA->isEnabled());
    // The next opening shows the user's last choice, and the export goes to it.
    auto& g = abre(QString());
    // abre with an empty target forces none, so the chooser shows the choice the previous opening
    // kept: FORTES.
    EXPECT_EQ(layouts().CboLayoutDestino->currentText(), u"FORTES"_s);
    escolhe(5);
    // With the company code cleared, the FORTES dispatch stops at its message instead of writing a
    // file.
    g.TXT_EMPRESA->clear();
    // Limpa empties the recorded message boxes, so textosCaixas lists only this dispatch's boxes.
    dialogos.Limpa();
    // Despacha returns true because FORTES is exported here; for Morvane, in the dispatch test
    // further down, it returns false.
    EXPECT_TRUE(layouts().Despacha());
    EXPECT_EQ(g.LayoutDestino, u"FORTES"_s);
    // No file was made: the path label names none.
    EXPECT_EQ(QDir::fromNativeSeparators(g.LBL_CAMINHO->text()), final(QString()));
    EXPECT_EQ(textosCaixas(), QStringList{u"Informe o codigo da empresa no AC contábil"_s});
}

// Reopening on the simplified layout restores it without storing anything:
// the reduced-account choice the user keeps stays as it was.
TEST_P(TesteLayouts, RestoringTheSimplifiedChoiceKeepsTheStoredSettings)
{
    // The settings are written before the form opens, so the opening reads them as the user's
    // stored choices.
    const int32_t usuario = EstadoDoCore().UsuarioAtual;
    const QString form = u"CTB_EXP_LANCTO_CONT"_s;
    GravaConfiguracao(usuario, form, u"CHK_CNT_REDUZIDA"_s, u"1"_s);
    GravaConfiguracao(usuario, form, u"CboLayoutDestino"_s, u"LayoutSimplificado"_s);
    auto& f = abre(QString());
    EXPECT_EQ(layouts().CboLayoutDestino->currentText(), u"LayoutSimplificado"_s);
    EXPECT_TRUE(f.CHK_LAYOUT_SIMPL->isChecked());
    // The simplified layout disables the reduced-account box, yet its stored value is still 1
    // below.
    EXPECT_FALSE(f.CHK_CNT_REDUZIDA->isEnabled());
    EXPECT_EQ(LeConfiguracao(usuario, form, u"CHK_CNT_REDUZIDA"_s), u"1"_s);
    // The target comes back from the settings store in upper case; the point is that the opening
    // wrote no other target over it.
    EXPECT_EQ(LeConfiguracao(usuario, form, u"CboLayoutDestino"_s), u"LAYOUTSIMPLIFICADO"_s);
}

// The form's reset and a generation leave the company box to the chosen target.
TEST_P(TesteLayouts, CompanyBoxEnabledWhileFortesIsChosen)
{
    // habilitada needs both the company box and its label on. They stay on through Limpar, an
    // export and GerarRegistros, and go off once KADREL is chosen and the form is reset.
    auto& f = abre(u"FORTES"_s);
    const auto habilitada = [&f] { return f.TXT_EMPRESA->isEnabled() && f.LBL_EMPRESA->isEnabled(); };
    EXPECT_TRUE(habilitada());
    f.Limpar();
    EXPECT_TRUE(habilitada());
    escolhe(5);
    f.TXT_EMPRESA->setText(u"12"_s);
    exporta(u"FORTES"_s);
    // The recorded messages go with a failure, so an export that made no file shows why.
    EXPECT_FALSE(arquivo(u"Movimento010324.ct"_s).isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
    f.GerarRegistros();
    EXPECT_TRUE(habilitada());
    layouts().CboLayoutDestino->setCurrentText(u"KADREL"_s);
    f.Limpar();
    EXPECT_FALSE(f.TXT_EMPRESA->isEnabled());
}

// A disabled company box shows no code (the chosen target takes none) and the
// typed code comes back with FORTES; after a generation the path label names
// the export folder, not the file of an earlier export.
TEST_P(TesteLayouts, TheCompanyBoxAndThePathLabelShowWhatIsTrue)
{
    // After the export, the path label names the written file, which final builds inside the
    // export folder.
    auto& f = abre(u"FORTES"_s);
    escolhe(5);
    f.TXT_EMPRESA->setText(u"12"_s);
    exporta(u"FORTES"_s);
    EXPECT_FALSE(arquivo(u"Movimento010324.ct"_s).isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(u"Movimento010324.ct"_s));
    // A new period and GerarRegistros make a new search, so the label drops the earlier file and
    // names only the folder.
    f.MskDtInicial->SetText(u"01/02/2024"_s);
    f.MskFim->SetText(u"29/02/2024"_s);
    f.GerarRegistros();
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(QString()));

    // The code is typed while FORTES shows, then KADREL is chosen. The disabled box shows nothing,
    // but the typed 34 comes back when FORTES is chosen again.
    f.TXT_EMPRESA->setText(u"34"_s);
    layouts().CboLayoutDestino->setCurrentText(u"KADREL"_s);
    EXPECT_FALSE(f.TXT_EMPRESA->isEnabled());
    EXPECT_EQ(f.TXT_EMPRESA->displayText(), QString());
    f.Limpar();
    EXPECT_FALSE(f.TXT_EMPRESA->isEnabled());
    EXPECT_EQ(f.TXT_EMPRESA->displayText(), QString());
    // KADREL_TELAS=<folder> keeps the form as it shows now.
    if (const QString telas = qEnvironmentVariable("KADREL_TELAS"); !telas.isEmpty()) {
        f.resize(1280, 800);
        f.grab().save(telas + u"/layouts_empresa_caminho.png"_s);
    }
    layouts().CboLayoutDestino->setCurrentText(u"FORTES"_s);
    EXPECT_TRUE(f.TXT_EMPRESA->isEnabled());
    EXPECT_EQ(f.TXT_EMPRESA->displayText(), u"34"_s);
}

// A group named to climb out of the folder: the file is still written in it.
TEST_P(TesteLayouts, GroupNameWithPathPartsStaysInTheExportFolder)
{
    // Group 5's stored name gets backslashes and two parent steps; TextoSql quotes it for the
    // engine's SQL.
    executa({u"UPDATE PRC_GRP_ECON SET NM_GRP_ECON = "_s + dialeto::TextoSql(u"X\\..\\..\\Y"_s)
             + u" WHERE CD_GRP_ECON = 5"_s});
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(true);
    exporta(u"ALTERDATA"_s);
    // Cleaning the name leaves only the letters X and y, so the file is AlterdataXy010324.txt
    // inside the export folder.
    EXPECT_FALSE(arquivo(u"AlterdataXy010324.txt"_s).isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(u"AlterdataXy010324.txt"_s));
    // Two parent steps from the export folder would reach the drive's root, and no file appears
    // there.
    EXPECT_EQ(QDir(pastas.unidadeC()).entryList(QDir::Files), QStringList());
}

// The general search dropped by an edited period: no file of one period's
// rows under another's name, and no branch locked at the edited end date.
TEST_P(TesteLayouts, EditingThePeriodDropsTheGeneralSearch)
{
    // The general grid's search is made for KADREL. Then the end date is retyped as the same day
    // with a two-digit year: the rows stay and export stays enabled, because the period did not
    // change.
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    layouts().PesquisarMovimentosTemporaria();
    ASSERT_FALSE(f.Flex_Mov_Geral->TextMatrix(1, 0).isEmpty());
    f.MskFim->SetText(u"31/03/24"_s);
    EXPECT_FALSE(f.Flex_Mov_Geral->TextMatrix(1, 0).isEmpty());
    EXPECT_TRUE(f.CMDEXPORTAR->isEnabled());
    // A real change of period drops the rows. At most the title and one blank row remain, export
    // is disabled and the credit total is cleared.
    f.MskDtInicial->SetText(u"01/02/2024"_s);
    f.MskFim->SetText(u"29/02/2024"_s);
    EXPECT_LE(f.Flex_Mov_Geral->Rows(), 2);
    EXPECT_TRUE(f.Flex_Mov_Geral->TextMatrix(1, 0).isEmpty());
    EXPECT_FALSE(f.CMDEXPORTAR->isEnabled());
    EXPECT_TRUE(f.LBL_TOTAL_CRED->text().isEmpty());
}

// A lowercase ebs is not taken as EBS by DespachaLayout: no writer runs, nothing is searched, and
// the label stays on the folder.
TEST_P(TesteLayouts, DispatchOfUnknownAndFortesWithoutCompany)
{
    auto& f = abre();
    escolhe(5);
    f.LayoutDestino = u"ebs"_s;
    layouts().DespachaLayout();
    // Nothing searched, no file made: the path label names none.
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(QString()));
    dialogos.Limpa();
    f.LayoutDestino = u"FORTES"_s;
    // A code of only spaces counts as no code, so FORTES stops with its message before any file is
    // made.
    f.TXT_EMPRESA->setText(u"   "_s);
    layouts().DespachaLayout();
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(QString()));
    EXPECT_EQ(textosCaixas(), QStringList{u"Informe o codigo da empresa no AC contábil"_s});
    // The form's own targets stay with the form.
    layouts().CboLayoutDestino->setCurrentText(u"Morvane"_s);
    // Morvane is exported by the form itself: Despacha declines it with false, yet still sets
    // LayoutDestino.
    EXPECT_FALSE(layouts().Despacha());
    EXPECT_EQ(f.LayoutDestino, u"Morvane"_s);
}

namespace {

// A search result made in memory: rows of Cd_Lanc, CD_FILIAL, Dt_Mov,
// CD_CNT_RED_DEBITO, CD_CNT_RED, CD_CNT_DEBITO, Cd_Cnt, vlr_lanc, Hist, CNT_CENTRO_CUSTO.
ado::Recordset resultado(const QList<QVariantList>& linhas)
{
    // Each column takes adVariant, so a row may give any type for a cell, or an empty QVariant as
    // Null.
    std::vector<ado::Coluna> c;
    for (const char* n : {"Cd_Lanc", "CD_FILIAL", "Dt_Mov", "CD_CNT_RED_DEBITO", "CD_CNT_RED", "CD_CNT_DEBITO", "Cd_Cnt",
                          "vlr_lanc", "Hist", "CNT_CENTRO_CUSTO"})
        c.push_back({QString::fromLatin1(n), ado::adVariant});
    return ado::Recordset::DeLinhas(std::move(c), linhas);
}

QVariantList linha(int lanc, const QString& valor, const QString& hist = u"H"_s, int red = 1, int filial = 1)
{
    // Both reduced accounts take red, and red 0 also empties both full accounts. The date is
    // 05/01/2025 and the cost centre Null in every row made here.
    return {lanc, filial, QDate(2025, 1, 5), red, red, red ? u"1.1"_s : QString(), red ? u"2.1"_s : QString(), valor,
            hist, QVariant()};
}

} // namespace

// Histories go out in records of 50 characters: 50 gives one record, 51 and 100 give two, and 101
// and 151 give three, with the 151st character lost. Row 6 rounds to zero cents and writes
// nothing. Row 7's empty history gives an entry with no history record.
TEST_P(TesteLayouts, EbsHistoryPiecesAndAmountsRoundingToZero)
{
    auto& f = abre();
    escolhe(5);
    // The writer is called directly, with a path already in the label and rows already in
    // RsMovimentos, so no search or dispatch runs.
    f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(u"ebs.txt"_s));
    f.RsMovimentos = resultado({linha(1, u"1"_s, QString(50, u'a')), linha(2, u"1"_s, QString(51, u'b')),
                                linha(3, u"1"_s, QString(100, u'c')), linha(4, u"1"_s, QString(101, u'd')),
                                linha(5, u"1"_s, QString(151, u'e')), linha(6, u"0.004"_s), linha(7, u"2"_s, QString())});
    layouts().GerarArquivoEBS();
    const QList<QByteArray> linhas = teste::PastasTemporarias::Le(f.LBL_CAMINHO->text()).split('\n');
    // Header, 6 entries and 1+2+2+3+3 history records, and the empty piece after the last CR LF.
    ASSERT_EQ(linhas.size(), 1 + 6 + 11 + 1);
    // The header carries the date 05012025 and the total in cents: five rows of 1 and one of 2
    // make 700, and row 6 adds nothing.
    EXPECT_TRUE(linhas[0].startsWith("CD05012025000000000000700Descri\xe7\xe3o           OUT"));
    EXPECT_EQ(linhas.at(17).left(1), "L");
    // Columns 96 to 100 hold the record's own line number; the 18th line is row 7's entry.
    EXPECT_EQ(linhas.at(17).mid(95, 5), "00018");
    // Every record ends in CR LF, so each piece split at LF keeps its CR.
    for (const QByteArray& l : linhas.mid(0, 18))
        EXPECT_TRUE(l.endsWith('\r'));
    // The 151-character history: three records of 50, the 151st character not written.
    QList<QByteArray> registrosE;
    // History records start with H, so those of the 'e' history start with He.
    for (const QByteArray& l : linhas)
        if (l.startsWith("He"))
            registrosE << l;
    ASSERT_EQ(registrosE.size(), 3);
    for (const QByteArray& l : registrosE)
        EXPECT_EQ(l.left(52), "H" + QByteArray(50, 'e') + " ");
}

// The answers 6 and 7 are the yes and no of a Windows message box. Only -12.30 and -1 count as
// negative, since -0.001 rounds to zero cents, so the question reports two.
TEST_P(TesteLayouts, NegativeAmountsAskedOnceBeforeWriting)
{
    for (const int resposta : {6, 7}) {
        // Each pass opens the form again, but the lock row of the first pass stays in the
        // database; that is why both branches expect one.
        auto& f = abre();
        escolhe(5);
        f.CHK_MSG->setChecked(true);   // the question comes all the same
        dialogos.Limpa();
        f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(u"neg%1.txt"_s.arg(resposta)));
        f.RsMovimentos = resultado({linha(1, u"5"_s), linha(2, u"-12.30"_s, u"PRIMEIRO"_s), linha(3, u"-1"_s),
                                    linha(4, u"-0.001"_s)});
        // The answer is queued before the writer asks its question.
        dialogos.Responde(resposta);
        layouts().GerarArquivoEBS();
        const QString pergunta = u"Existem lançamentos com valor negativo!\r\n\r\nQuantidade: 2\r\n\r\n"
                                 u"Primeiro lançamento negativo:\r\nFilial.: 001\r\nData.: 05/01/2025\r\nPRIMEIRO\r\n"
                                 u"Valor: -12,30\r\n\r\nO arquivo grava os valores sem o sinal.\r\n\r\n"
                                 u"Deseja continuar a exportação?"_s;
        if (resposta == 6) {
            EXPECT_EQ(textosCaixas(), (QStringList{pergunta, u"Arquivo gerado com sucesso!\r\nMovimento bloqueado para "
                                                             u"Filial(is) e Data(s) Exportadas.\r\n"_s
                                                                 + f.LBL_CAMINHO->text()}));
            // Yes writes the amount without its sign: -12.30 becomes 1230 cents.
            EXPECT_TRUE(teste::PastasTemporarias::Le(f.LBL_CAMINHO->text()).contains("000000000001230"));
            EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 1);
        } else {
            EXPECT_EQ(textosCaixas(), QStringList{pergunta});
            // No stops before any file is made: the label falls back to the folder, no neg7 file
            // exists, and the lock count stays at the first pass's one.
            EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(QString()));
            EXPECT_TRUE(QDir(pastas.unidadeC()).entryList(QDir::Files).filter(u"neg7"_s).isEmpty());
            EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 1);
        }
    }
}

namespace {

// Rows of one branch and day, each with a history of 151 characters: an entry
// record and three history records.
QList<QVariantList> linhasLongas(int n)
{
    QList<QVariantList> r;
    r.reserve(n);
    for (int i = 1; i <= n; ++i)
        r << linha(i, u"1"_s, QString(151, u'h'));
    return r;
}

// A row whose columns of index `coluna` hold `valor` (3 debit account, 4 credit account, 1 branch, 9 cost centre).
QList<QVariantList> com(QVariantList l, std::initializer_list<std::pair<int, QVariant>> valores)
{
    // Later pairs overwrite earlier ones, and the result is a one-row list ready for resultado.
    for (const auto& [coluna, valor] : valores)
        l[coluna] = valor;
    return {l};
}

} // namespace

// A value wider than its field: the run ends before the file takes its name,
// with one message that names the value, the field's width and columns, the
// record and its line, and what to do; no file (nor its work file), no lock,
// the search's rows released. Rows that fit (a shorter period, the account
// fixed) then write the file. The cost centre's cut to 6 characters stays.
TEST_P(TesteLayouts, FixedColumnFilesRefuseAValueWiderThanItsField)
{
    // Each case gives rows that overflow one field and rows that just fit it. The writer is EBS,
    // or Brisanel through GerarArquivoCordilheira with or without branches.
    enum Alvo { EBS, Brisanel, BrisanelFiliais };
    const QString contas = u"Cadastre as contas do movimento com contas reduzidas de até 6 dígitos."_s;
    const QString centro = u"Confira a conta de centro de custo dos lançamentos."_s;
    const struct Caso {
        const char* campo;
        Alvo alvo;
        std::function<QList<QVariantList>()> recusadas, cabem;
        QString mensagem;
        bool negativos = false; // the question about negative amounts comes first
    } casos[] = {
        {"sequence", EBS, [] { return linhasLongas(25000); }, [] { return linhasLongas(24999); },
         u"O número de sequência 100000 não cabe nas 5 posições (colunas 96 a 100) do registro de histórico da linha "
         u"100000 do arquivo EBS.\r\nGere o arquivo de um período menor: cabem nele até 99999 registros."_s},
        {"sequence of several branches", BrisanelFiliais, [] { return linhasLongas(2500); },
         [] { return linhasLongas(2499); },
         u"O número de sequência 10000 não cabe nas 4 posições (colunas 147 a 150) do registro de histórico da linha "
         u"10000 do arquivo Brisanel.\r\nGere o arquivo de um período menor: cabem nele até 9999 registros."_s},
        {"debit account", EBS,
         [] {
             // 1000000 has seven digits; 999999 is the largest account that fits.
             return com(linha(1, u"1"_s), {{3, 1000000}});
         },
         [] {
             return com(linha(1, u"1"_s), {{3, 999999}});
         },
         u"A conta reduzida de débito 1000000 não cabe nas 6 posições (colunas 10 a 15) do registro de lançamento da "
         u"linha 2 do arquivo EBS.\r\n"_s
             + contas},
        {"credit account", Brisanel,
         [] {
             return com(linha(1, u"1"_s), {{4, 1234567}});
         },
         [] {
             return com(linha(1, u"1"_s), {{4, 123456}});
         },
         u"A conta reduzida de crédito 1234567 não cabe nas 6 posições (colunas 16 a 21) do registro de lançamento da "
         u"linha 2 do arquivo Brisanel.\r\n"_s
             + contas},
        {"header total", EBS,
         [] {
             // Two amounts of 6000000000000 add up to 1200000000000000 cents, sixteen digits for a
             // field of 15; either amount alone has 15 digits and fits.
             return QList<QVariantList>{linha(1, u"6000000000000"_s), linha(2, u"6000000000000"_s)};
         },
         [] { return QList<QVariantList>{linha(1, u"6000000000000"_s)}; },
         u"O total 12.000.000.000.000,00 não cabe nas 15 posições (colunas 11 a 25) do registro de cabeçalho da linha 1 "
         u"do arquivo EBS.\r\nGere o arquivo de um período menor, de total até 9.999.999.999.999,99."_s},
        {"entry amount", Brisanel,
         [] {
             // 10000000000000 is sixteen digits in cents. Its negative twin brings the
             // negative-amount question first, so two boxes show.
             return QList<QVariantList>{linha(1, u"10000000000000"_s), linha(2, u"-10000000000000"_s)};
         },
         [] { return QList<QVariantList>{linha(1, u"9999999999999.99"_s)}; },
         u"O valor 10.000.000.000.000,00 não cabe nas 15 posições (colunas 50 a 64) do registro de lançamento da linha "
         u"2 do arquivo Brisanel.\r\nConfira o valor do lançamento: cabe no arquivo até 9.999.999.999.999,99."_s,
         true},
        {"short cost centre", EBS,
         [] {
             // The short field takes the centre and its sign in 3 places: 12 becomes 012 and fits,
             // while -12 becomes -012 and does not.
             return com(linha(1, u"1"_s), {{9, u"-12"_s}});
         },
         [] {
             return com(linha(1, u"1"_s), {{9, u"12"_s}});
         },
         u"O centro de custo -012 não cabe nas 3 posições (colunas 65 a 67) do registro de lançamento da linha 2 do "
         u"arquivo EBS.\r\n"_s
             + centro},
        {"long cost centre, EBS", EBS,
         [] {
             // The long field pads to six digits, so -12345 becomes -012345, seven characters for
             // six places.
             return com(linha(1, u"1"_s), {{9, u"-12345"_s}});
         },
         [] {
             return com(linha(1, u"1"_s), {{9, u"123456"_s}});
         },
         u"O centro de custo -012345 não cabe nas 6 posições (colunas 192 a 197) do registro de lançamento da linha 2 "
         u"do arquivo EBS.\r\n"_s
             + centro},
        // Cut to its first 6 characters, a centre would name another one.
        {"long cost centre of 7 digits, EBS", EBS,
         [] {
             return com(linha(1, u"1"_s), {{9, u"1234567"_s}});
         },
         [] {
             return com(linha(1, u"1"_s), {{9, u"123456"_s}});
         },
         u"O centro de custo 1234567 não cabe nas 6 posições (colunas 192 a 197) do registro de lançamento da linha 2 "
         u"do arquivo EBS.\r\n"_s
             + centro},
        {"long cost centre", BrisanelFiliais,
         [] {
             return com(linha(1, u"1"_s, u"H"_s, 1, 7), {{9, u"-12345"_s}});
         },
         [] {
             return com(linha(1, u"1"_s, u"H"_s, 1, 7), {{9, u"123456"_s}});
         },
         u"O centro de custo -012345 não cabe nas 6 posições (colunas 99 a 104) do registro de lançamento da linha 2 "
         u"do arquivo Brisanel.\r\n"_s
             + centro},
        {"long cost centre of 7 digits", BrisanelFiliais,
         [] {
             return com(linha(1, u"1"_s, u"H"_s, 1, 7), {{9, u"1234567"_s}});
         },
         [] {
             return com(linha(1, u"1"_s, u"H"_s, 1, 7), {{9, u"123456"_s}});
         },
         u"O centro de custo 1234567 não cabe nas 6 posições (colunas 99 a 104) do registro de lançamento da linha 2 "
         u"do arquivo Brisanel.\r\n"_s
             + centro},
        {"branch", BrisanelFiliais,
         [] {
             // Branch 1000 needs four digits where the field has three.
             return com(linha(1, u"1"_s), {{1, 1000}});
         },
         [] {
             return com(linha(1, u"1"_s), {{1, 7}});
         },
         u"O código da filial 1000 não cabe nas 3 posições (colunas 96 a 98) do registro de lançamento da linha 2 do "
         u"arquivo Brisanel.\r\nExporte sem as filiais de código acima de 999."_s},
    };
    auto& f = abre();
    escolhe(5);
    const QDir pasta(pastas.unidadeC());
    // Hidden files are listed too, so a work file left behind would show as a change.
    const QStringList antes = pasta.entryList(QDir::Files | QDir::Hidden);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        const QString caminho = pasta.filePath(u"largo.txt"_s);
        // gera sets up each run from scratch: it clears the boxes, queues a yes only where
        // negatives bring the question, and points the writer at largo.txt.
        const auto gera = [&](const QList<QVariantList>& linhas) {
            dialogos.Limpa();
            if (c.negativos)
                dialogos.Responde(6);
            f.LBL_CAMINHO->setText(caminho);
            f.RsMovimentos = resultado(linhas);
            if (c.alvo == EBS)
                layouts().GerarArquivoEBS();
            else
                layouts().GerarArquivoCordilheira(c.alvo == BrisanelFiliais);
        };
        gera(c.recusadas());
        const QStringList caixas = textosCaixas();
        // ASSERT, because the next line reads the last box.
        ASSERT_EQ(caixas.size(), c.negativos ? 2 : 1) << caixas.join(u" / "_s).toStdString();
        EXPECT_EQ(caixas.last(), c.mensagem);
        // The refusal is a message box only, and no error form is shown.
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()); // no error dialog
        EXPECT_EQ(pasta.entryList(QDir::Files | QDir::Hidden), antes);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        // The search's rows are released: the recordset is no longer open.
        EXPECT_NE(f.RsMovimentos.State(), ado::adStateOpen);

        // The same target with rows that fit.
        gera(c.cabem());
        EXPECT_EQ(textosCaixas().last(),
                  u"Arquivo gerado com sucesso!\r\nMovimento bloqueado para Filial(is) e Data(s) Exportadas.\r\n"_s
                      + caminho)
            << textosCaixas().join(u" / "_s).toStdString();
        const QList<QByteArray> linhas = teste::PastasTemporarias::Le(caminho).split('\n');
        // Without its CR, each line is 100 wide, or 150 in the branch layout. Entry lines start
        // with L and are 199 wide, except in the branch layout, which keeps 150 for every line.
        const qsizetype largura = c.alvo == BrisanelFiliais ? 150 : 100;
        for (const QByteArray& l : linhas.mid(0, linhas.size() - 1))
            EXPECT_EQ(l.size() - 1, l.startsWith('L') && c.alvo != BrisanelFiliais ? 199 : largura);
        // A centre of 6 characters is written whole.
        if (std::string(c.campo).starts_with("long cost centre")) {
            // linhas.value(1) is the first entry. Offsets 191 and 98 are columns 192 and 99
            // counted from zero.
            EXPECT_EQ(linhas.value(1).mid(c.alvo == BrisanelFiliais ? 98 : 191, 6), "123456");
        }
        EXPECT_GT(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        // The file and the lock rows go before the next case, whose refusal expects no lock row.
        ASSERT_TRUE(QFile::remove(caminho));
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
    }
}

// Prosoft's value field takes 16 characters: a larger value ends the export with
// the one message and no file; the value fixed, the file is written.
TEST_P(TesteLayouts, ProsoftRefusesAValueWiderThanItsField)
{
    // The value is written as text with a point and two decimals. 100000000000000.00 takes 18
    // characters and is refused; 1000000000000.00 takes exactly 16.
    auto& f = abre(u"Prosoft"_s);
    escolhe(5);
    // Reduced accounts keep the account columns within Prosoft's widths, so only the value can
    // overflow.
    f.CHK_CNT_REDUZIDA->setChecked(true);
    const QString nome = u"CTBLCTOS00501032024_a_31032024.txt"_s;
    // Every stored movement row gets the same amount.
    executa({u"UPDATE CTB_EXP_MOV SET VLR_LANC = 100000000000000"_s});
    exporta(u"Prosoft"_s);
    EXPECT_EQ(textosCaixas(),
              QStringList{u"O valor 100000000000000.00 não cabe nas 16 posições (colunas 117 a 132) do "
                          u"registro LC1 da linha 1 do arquivo Prosoft.\r\nConfira o valor do "
                          u"lançamento."_s});
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    // Nothing is left in the export folder, hidden work file included.
    EXPECT_TRUE(QDir(final(QString())).entryList(QDir::Files | QDir::Hidden).isEmpty());

    executa({u"UPDATE CTB_EXP_MOV SET VLR_LANC = 1000000000000"_s});
    dialogos.Limpa();
    exporta(u"Prosoft"_s);
    // Prosoft's success message has no lock sentence, unlike those of EBS and Brisanel.
    EXPECT_EQ(textosCaixas(), QStringList{u"Arquivo gerado com sucesso!\r\n"_s + final(nome)});
    EXPECT_TRUE(arquivo(nome).contains(" 1000000000000.00"));
}

// Cd_Lanc 1 appears three times and is written once. Row 3's 0.001 rounds to zero and is not
// written. The comma and the accent leave the history (VENDA, À VISTA becomes VENDA A VISTA), and
// inner quotes are doubled.
TEST_P(TesteLayouts, MultSkipsRepeatedEntriesAndWarnsAsAnswered)
{
    for (const int resposta : {6, 7}) {
        auto& f = abre();
        escolhe(5);
        dialogos.Limpa();
        f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(u"mult%1.txt"_s.arg(resposta)));
        f.RsMovimentos = resultado({linha(1, u"1"_s, u"VENDA, À VISTA"_s, 0), linha(1, u"1"_s, u"X"_s, 0),
                                    linha(1, u"1"_s, u"X"_s, 0), linha(2, u"2"_s, u"A \"B\""_s, 0),
                                    linha(3, u"0.001"_s, u"Z"_s, 0)});
        // Two answers are queued, a yes and then the one under test. With yes, each of the three
        // entries warns about reduced accounts; with no, a single warning shows. The file is the
        // same either way.
        dialogos.Responde(6);
        dialogos.Responde(resposta);
        layouts().GerarArquivoMult();
        int avisos = 0, perguntas = 0;
        for (const QString& t : textosCaixas()) {
            avisos += t.startsWith(u"Existem contas reduzidas"_s);
            perguntas += t.startsWith(u"Deseja continuar"_s);
        }
        EXPECT_EQ(avisos, resposta == 6 ? 3 : 1);
        EXPECT_EQ(perguntas, 1);
        // Each record carries the branch in three digits, the date as dd/MM/yy, the two reduced
        // accounts as text (0 for red 0), the amount without decimals when whole, and the cleaned
        // history.
        EXPECT_EQ(teste::PastasTemporarias::Le(f.LBL_CAMINHO->text()),
                  "\"001\",05/01/25,\"0\",\"0\",1,\"0\",\"VENDA A VISTA\",\"\",\"\",\"\",\"\"\r\n"
                  "\"001\",05/01/25,\"0\",\"0\",2,\"0\",\"A \"\"B\"\"\",\"\",\"\",\"\",\"\"\r\n");
    }
}

// An entry whose credit side has several rows (a payment less its discount)
// goes out once per credit row, with its debit row's account and cost centre;
// one of a debit and a credit row, or whose credit rows do not add up to its
// debit (a repeated row), once, as before. The header total counts the records.
TEST_P(TesteLayouts, RecordsetWritersSplitAnEntryOfSeveralCreditRows)
{
    // TP_TRANSA is an eleventh column that marks each row D for debit or C for credit.
    std::vector<ado::Coluna> colunas;
    for (const char* n : {"Cd_Lanc", "CD_FILIAL", "Dt_Mov", "CD_CNT_RED_DEBITO", "CD_CNT_RED", "CD_CNT_DEBITO",
                          "Cd_Cnt", "vlr_lanc", "Hist", "CNT_CENTRO_CUSTO", "TP_TRANSA"})
        colunas.push_back({QString::fromLatin1(n), ado::adVariant});
    // l builds one row; a debit of 0 leaves the full debit account empty, as on credit rows.
    const auto l = [](int lanc, const char* lado, int debito, int credito, const char* valor, const QString& hist,
                      const QVariant& centro = {}) -> QVariantList {
        return {lanc,
                1,
                QDate(2025, 1, 5),
                debito,
                credito,
                debito ? u"D%1"_s.arg(debito) : QString(),
                u"C%1"_s.arg(credito),
                QString::fromLatin1(valor),
                hist,
                centro,
                QString::fromLatin1(lado)};
    };
    const QString pagto = u"PAGTO FORNECEDOR TITULO 1/1"_s;
    // Entry 1's credit rows of 95 and 5 add up to its debit of 100, so it goes out twice. Entry 2
    // has one row per side and goes out once. Entry 3's two credit rows of 10 add up to 20, not
    // 10, so it goes out once.
    const QList<QVariantList> linhas = {
        l(1, "D", 2101, 1201, "100.00", pagto, u"15"_s),
        l(1, "C", 0, 1201, "95.00", pagto),
        l(1, "C", 0, 4401, "5.00", u"DESCONTOS OBTIDOS TITULO 1/1"_s),
        l(2, "D", 3301, 1201, "30.00", u"JUROS"_s),
        l(2, "C", 3301, 1201, "30.00", u"JUROS"_s),
        l(3, "D", 3401, 1201, "10.00", u"TARIFA"_s, u"7"_s),
        l(3, "C", 3401, 1201, "10.00", u"TARIFA"_s),
        l(3, "C", 3401, 1201, "10.00", u"TARIFA"_s),
    };
    // Debit, credit, amount and short cost centre of each fixed-column record.
    const QStringList fixos = {u"002101 001201 000000000009500 015"_s, u"002101 004401 000000000000500 015"_s,
                               u"003301 001201 000000000003000 000"_s, u"003401 001201 000000000001000 007"_s};
    // Delimited layouts are checked against their whole expected file, and fixed-column ones
    // through the fields read back below.
    const struct {
        const char* layout;
        std::function<void(LayoutsContabeis&)> gera;
        QByteArray arquivo; // whole, for the delimited files
    } casos[] = {
        {"EBS", [](LayoutsContabeis& x) { x.GerarArquivoEBS(); }, {}},
        {"Brisanel", [](LayoutsContabeis& x) { x.GerarArquivoCordilheira(false); }, {}},
        {"Mult", [](LayoutsContabeis& x) { x.GerarArquivoMult(); },
         "\"001\",05/01/25,\"2101\",\"1201\",95,\"0\",\"PAGTO FORNECEDOR TITULO 1/1\",\"\",\"\",\"\",\"\"\r\n"
         "\"001\",05/01/25,\"2101\",\"4401\",5,\"0\",\"DESCONTOS OBTIDOS TITULO 1/1\",\"\",\"\",\"\",\"\"\r\n"
         "\"001\",05/01/25,\"3301\",\"1201\",30,\"0\",\"JUROS\",\"\",\"\",\"\",\"\"\r\n"
         "\"001\",05/01/25,\"3401\",\"1201\",10,\"0\",\"TARIFA\",\"\",\"\",\"\",\"\"\r\n"},
        {"RADAR", [](LayoutsContabeis& x) { x.GerarArquivoRadar(); },
         "1,0,050125,D2101,C1201,95,1,\"PAGTO FORNECEDOR TITULO 1/1\"\r\n95,15\r\n"
         "1,0,050125,D2101,C4401,5,1,\"DESCONTOS OBTIDOS TITULO 1/1\"\r\n5,15\r\n"
         "1,0,050125,D3301,C1201,30,1,\"JUROS\"\r\n"
         "1,0,050125,D3401,C1201,10,1,\"TARIFA\"\r\n10,7\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        auto& f = abre();
        escolhe(5);
        f.CHK_MSG->setChecked(true);
        dialogos.Limpa();
        f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(QString::fromLatin1(c.layout) + u".txt"_s));
        f.RsMovimentos = ado::Recordset::DeLinhas(colunas, linhas);
        c.gera(layouts());
        const QByteArray bytes = teste::PastasTemporarias::Le(f.LBL_CAMINHO->text());
        if (!c.arquivo.isEmpty()) {
            EXPECT_EQ(bytes.toStdString(), c.arquivo.toStdString());
            continue;
        }
        const QList<QByteArray> registros = bytes.split('\n');
        ASSERT_FALSE(registros.isEmpty());
        // The header total is 95 + 5 + 30 + 10 = 140, so 14000 cents: the split records are
        // counted, not entry 1's original 100.
        EXPECT_EQ(registros[0].mid(10, 15), "000000000014000") << "header total";
        QStringList lidos;
        // Entry records start with L, with the debit in columns 10-15, the credit in 16-21, the
        // amount in 50-64 and the short centre in 65-67.
        for (const QByteArray& r : registros)
            if (r.startsWith('L'))
                lidos << QString::fromLatin1(r.mid(9, 6) + ' ' + r.mid(15, 6) + ' ' + r.mid(49, 15) + ' '
                                             + r.mid(64, 3));
        EXPECT_EQ(lidos, fixos);
        // The discount's own history is written once, for its one record.
        EXPECT_EQ(bytes.count("HDESCONTOS OBTIDOS TITULO 1/1"), 1);
    }
}

// With CHK_MSG off, the reduced-account warning shows for each of the three entries. The branch's
// accounting code is looked up once per change of branch: once for branch 1 and once for branch 7.
TEST_P(TesteLayouts, RadarWarnsEveryEntryAndFetchesTheBranchCodeOnChange)
{
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(false);
    f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(u"radar.txt"_s));
    f.RsMovimentos = resultado({linha(1, u"1"_s, u"A"_s, 0, 1), linha(2, u"1"_s, u"B"_s, 0, 1),
                                linha(3, u"1"_s, u"C"_s, 0, 7)});
    ligaLog();
    layouts().GerarArquivoRadar();
    int avisos = 0;
    for (const QString& t : textosCaixas())
        avisos += t.startsWith(u"Existem contas reduzidas"_s);
    EXPECT_EQ(avisos, 3);
    // The first field is the branch's accounting code: 1 for branch 1 and empty for branch 7. The
    // empty account fields come from red 0.
    EXPECT_EQ(teste::PastasTemporarias::Le(f.LBL_CAMINHO->text()),
              "1,0,050125,,,1,1,\"A\"\r\n1,0,050125,,,1,1,\"B\"\r\n,0,050125,,,1,1,\"C\"\r\n");
    int buscas = 0;
    for (const QString& c : comandosRegistrados())
        buscas += c.contains(u"CD_FILIAL_CONTAB"_s);
    EXPECT_EQ(buscas, 2);
}

TEST_P(TesteLayouts, NoRowsNoFile)
{
    auto& f = abre();
    escolhe(5);
    f.LBL_CAMINHO->setText(QDir(pastas.unidadeC()).filePath(u"nada.txt"_s));
    // Each writer gets a fresh empty recordset, so none sees rows or state left by the one before.
    for (auto escritor : {&LayoutsContabeis::GerarArquivoEBS, &LayoutsContabeis::GerarArquivoMult,
                          &LayoutsContabeis::GerarArquivoRadar}) {
        f.RsMovimentos = ado::Recordset();
        (layouts().*escritor)();
    }
    f.RsMovimentos = ado::Recordset();
    layouts().GerarArquivoCordilheira(false);
    // Four writers give four identical messages, and none of them creates the file.
    EXPECT_EQ(textosCaixas(), QStringList(4, u"Não há dados para geração de arquivo, neste movimento."_s));
    EXPECT_FALSE(QFile::exists(QDir(pastas.unidadeC()).filePath(u"nada.txt"_s)));
    // The form names the export folder, no file.
    EXPECT_EQ(QDir::fromNativeSeparators(f.LBL_CAMINHO->text()), final(QString()));
}

// PesquisaMovimento builds SqlMovimento, an INSERT of the movement rows into CFOP, with the search
// filter after a fixed positive-amount clause.
TEST_P(TesteLayouts, CfopStatementAndGridClick)
{
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    f.CboTipoPesq->setCurrentIndex(2);
    f.TxtVlrIni->setText(u"10"_s);
    f.TxtCtrDupl->setText(u"7"_s);
    f.TxtDocto->setText(u"O'K"_s);
    ligaLog();
    layouts().PesquisaMovimento();
    const QString& sql = layouts().SqlMovimento;
    EXPECT_TRUE(sql.startsWith(u" INSERT INTO CFOP SELECT CTB_EXP_MOV.CD_EMP, CTB_EXP_MOV.CD_FILIAL,"_s));
    // The control number also serves as NR_DOC in the copied rows.
    EXPECT_TRUE(sql.contains(u" NR_DP AS NR_DOC,  NR_DP,"_s));
    EXPECT_TRUE(sql.contains(u"  AND VLR_LANC > 0 AND CTB_EXP_MOV.VLR_LANC > 10 AND NR_DP > 7 AND NR_DOC = 'O''K'  ORDER BY"_s));
    // Built, not run: with a #CFOP of #MOV's shape on the connection, a statement
    // that finds rows leaves it empty until the caller runs it.
    layouts().PesquisarMovimentosTemporaria();
    // The engine's own name for a temporary table #CFOP.
    const QString cfop = dialeto::NomeTabelaTemporaria(EstadoDoCore().TipoBanco, u"#CFOP"_s);
    // WHERE 0 copies only the columns of the table TabelaMov names, giving an empty table of the
    // same shape.
    executa({u"CREATE TEMP TABLE "_s + cfop + u" AS SELECT * FROM "_s + LayoutsContabeis::TabelaMov() + u" WHERE 0"_s});
    f.TxtDocto->clear();
    layouts().PesquisaMovimento();
    // No logged command mentions CFOP, because the statement was only built.
    for (const QString& c : comandosRegistrados())
        EXPECT_FALSE(c.contains(u"CFOP"_s)) << c.toStdString();
    EXPECT_EQ(conta(cfop), 0);
    executa({layouts().SqlMovimento});
    // Run by the caller, the statement copies the four rows the search finds.
    EXPECT_EQ(conta(cfop), 4);

    // Index 5 gives no value filter, so the grid gets every row.
    f.CboTipoPesq->setCurrentIndex(5);
    layouts().PesquisarMovimentosTemporaria();
    f.LBL_STATUS->setText(u"antes"_s);
    f.Flex_Mov_Geral->setCurrentCell(0, 2);
    emit f.Flex_Mov_Geral->cellClicked(0, 2);   // the title row shows nothing
    EXPECT_EQ(f.LBL_STATUS->text(), u"antes"_s);
    f.Flex_Mov_Geral->setCurrentCell(4, 2);
    // A click on a data row puts that row's history in the status label; row 4 holds VENDA, À
    // VISTA.
    emit f.Flex_Mov_Geral->cellClicked(4, 2);
    EXPECT_TRUE(f.LBL_STATUS->text().startsWith(u"VENDA, À VISTA"_s));
}

// A Null in any column that the recordset-fed writers read gives its empty (or
// zero) field and never stops the run; the fixed columns keep their places.
TEST_P(TesteLayouts, RecordsetWritersTakeANullInEveryColumn)
{
    // For each writer and each column, the first row has that one cell Null and the second row is
    // complete, so both the Null field and the record after it are checked.
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(true);
    const QStringList colunas{u"Cd_Lanc"_s, u"CD_FILIAL"_s, u"Dt_Mov"_s, u"CD_CNT_RED_DEBITO"_s, u"CD_CNT_RED"_s,
                              u"CD_CNT_DEBITO"_s, u"Cd_Cnt"_s, u"vlr_lanc"_s, u"Hist"_s, u"CNT_CENTRO_CUSTO"_s};
    enum Escritor { EBS, Cordilheira, CordilheiraFiliais, Mult, Radar };
    for (const Escritor escritor : {EBS, Cordilheira, CordilheiraFiliais, Mult, Radar})
        for (int c = 0; c < colunas.size(); ++c) {
            SCOPED_TRACE(std::to_string(escritor) + " " + colunas[c].toStdString());
            QVariantList nula = linha(1, u"5"_s, u"PRIMEIRO"_s, 3, 1);
            // The centre gets a value, so that its Null case differs from the row's default.
            nula[9] = u"15"_s;
            nula[c] = QVariant();
            f.RsMovimentos = resultado({nula, linha(2, u"7"_s, u"SEGUNDO"_s, 4, 7)});
            const QString caminho = QDir(pastas.unidadeC()).filePath(u"nulo.txt"_s);
            // The file is removed first, so each run reads only its own output.
            QFile::remove(caminho);
            f.LBL_CAMINHO->setText(caminho);
            dialogos.Limpa();
            switch (escritor) {
            case EBS: layouts().GerarArquivoEBS(); break;
            case Cordilheira: layouts().GerarArquivoCordilheira(false); break;
            case CordilheiraFiliais: layouts().GerarArquivoCordilheira(true); break;
            case Mult: layouts().GerarArquivoMult(); break;
            case Radar: layouts().GerarArquivoRadar(); break;
            }
            EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
            ASSERT_FALSE(textosCaixas().isEmpty());
            // Writers end with one of two success texts.
            EXPECT_TRUE(textosCaixas().last().startsWith(u"Arquivo gerado com sucesso!"_s)
                        || textosCaixas().last().startsWith(u"O Arquivo foi gerado"_s));
            const QList<QByteArray> linhas = teste::PastasTemporarias::Le(caminho).split('\n');
            ASSERT_GE(linhas.size(), 2);
            // Delimited files have no widths to check; their Null fields are checked after the
            // loop.
            if (escritor == Mult || escritor == Radar)
                continue;
            for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
                // Every fixed line keeps its width: 150 in the branch layout, otherwise 199 for
                // entries and 100 for the rest.
                const int largura = escritor == CordilheiraFiliais ? 150 : l.startsWith('L') ? 199 : 100;
                EXPECT_EQ(l.size(), largura + 1) << l.toStdString();
            }
            const QByteArray entrada = linhas[1];
            if (colunas[c] == u"Dt_Mov") {
                // A Null date is written as zeros in EBS and as blanks in Brisanel.
                EXPECT_EQ(entrada.mid(1, 8), escritor == EBS ? "00000000" : QByteArray(8, ' '));
            }
            if (colunas[c] == u"CD_CNT_RED") {
                EXPECT_EQ(entrada.mid(15, 6), "000000");
            }
            if (colunas[c] == u"CNT_CENTRO_CUSTO") {
                EXPECT_EQ(entrada.mid(64, 3), "000");
            }
            if (colunas[c] == u"vlr_lanc") {   // a zero amount: no record of its own
                // With the first row's amount Null, the first entry line belongs to the second
                // row, whose history starts at column 25.
                EXPECT_TRUE(entrada.mid(24, 25).startsWith("SEGUNDO"));
            }
            if (colunas[c] == u"CD_FILIAL" && escritor == CordilheiraFiliais) {
                // Without a branch, the branch layout writes 000 and leaves columns 105 to 118
                // blank.
                EXPECT_EQ(entrada.mid(95, 3) + entrada.mid(104, 14), "000" + QByteArray(14, ' '));
            }
        }
    // The Mult and RADAR fields of a Null.
    QVariantList nula = linha(1, u"5"_s, u"PRIMEIRO"_s, 3, 1);
    // With the date and the credit reduced account Null, Mult leaves the date field empty and
    // writes the account as 0.
    nula[2] = QVariant();
    nula[4] = QVariant();
    f.RsMovimentos = resultado({nula});
    const QString caminho = QDir(pastas.unidadeC()).filePath(u"mult_nulo.txt"_s);
    f.LBL_CAMINHO->setText(caminho);
    layouts().GerarArquivoMult();
    EXPECT_EQ(teste::PastasTemporarias::Le(caminho), "\"001\",,\"3\",\"0\",5,\"0\",\"PRIMEIRO\",\"\",\"\",\"\",\"\"\r\n");
}

namespace {

// The fields of a line: its separators (outside double quotes where the layout quotes), plus one.
int camposDaLinha(const QByteArray& linha, char separador, bool comAspas)
{
    int campos = 1;
    bool aspas = false;
    for (const char c : linha) {
        if (c == '"' && comAspas)
            aspas = !aspas;
        else if (c == separador && !aspas)
            ++campos;
    }
    return campos;
}

} // namespace

// A stored history with a CR, an LF, a tab, a byte 0x01, a 0x7F and every
// layout's separator goes through each writer as blanks: the same records and
// the same fields per line as a clean text of the same length, and no control
// byte inside a line.
TEST_P(TesteLayouts, ControlCharactersAndSeparatorsInATextKeepEachRecord)
{
    const QString sujo = u"A\rB\nC\tD\x01"
                         u"E|F;G,H\"I\x7FJ"_s;
    const QString limpo = u"AxBxCxDxExFxG,HxIxJ"_s; // the cleaner drops the comma in both
    // Equal lengths let fixed-column lines be compared byte count for byte count.
    ASSERT_EQ(sujo.size(), limpo.size());
    const struct {
        const char* layout;
        QString arquivo;
        char separador; // 0: fixed columns
    } casos[] = {
        {"EBS", u"Mov_01032024_a_31032024.txt"_s, 0},
        {"Brisanel", u"Mov_01032024_a_31032024.txt"_s, 0},
        {"Mult", u"Mov_01032024_a_31032024.txt"_s, ','},
        {"RADAR", u"Mov_01032024_a_31032024.txt"_s, ','},
        {"KADREL", u"Mov_010324.txt"_s, '|'},
        {"Config", u"Mov_01032024_a_31032024.txt"_s, '|'},
        {"MM", u"Mov_01032024_a_31032024.txt"_s, 0},
        {"FORTES", u"Movimento010324.ct"_s, 0},
        {"ALTERDATA", u"AlterdataRedeSul010324.txt"_s, ','},
        {"Prosoft", u"CTBLCTOS00501032024_a_31032024.txt"_s, 0},
    };
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(true);
    f.TXT_EMPRESA->setText(u"12"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        // Prosoft's five account columns take no full account with points.
        f.CHK_CNT_REDUZIDA->setChecked(QLatin1String(c.layout) == u"Prosoft"_s);
        // linhas[0] holds the clean run and linhas[1] the dirty one.
        QList<QByteArray> linhas[2];
        for (int vez = 0; vez < 2; ++vez) {
            // Every history gets the text. Each cost centre that is not Null gets its own dirty or
            // clean value, so Null centres stay Null.
            executa({u"UPDATE CTB_EXP_MOV SET HIST = "_s + dialeto::TextoSql(vez ? sujo : limpo)
                     + u", CNT_CENTRO_CUSTO = CASE WHEN CNT_CENTRO_CUSTO IS NULL THEN NULL ELSE "_s
                     + dialeto::TextoSql(vez ? u"1\t2|3,"_s : u"1x2x3x"_s) + u" END"_s});
            // The previous run's file is removed, so a run that writes nothing fails the check
            // below.
            QFile::remove(final(c.arquivo));
            dialogos.Limpa();
            exporta(QString::fromLatin1(c.layout));
            const QByteArray bytes = arquivo(c.arquivo);
            ASSERT_FALSE(bytes.isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
            linhas[vez] = bytes.split('\n');
        }
        const QList<QByteArray>& l = linhas[1];
        // The same number of lines shows that no CR or LF split a record.
        ASSERT_EQ(l.size(), linhas[0].size());
        EXPECT_GT(l.size(), 2);
        // The last piece is empty because the file ends in CR LF.
        EXPECT_TRUE(l.last().isEmpty());
        for (int i = 0; i + 1 < l.size(); ++i) {
            ASSERT_TRUE(l[i].endsWith('\r')) << l[i].toStdString();
            const QByteArray corpo = l[i].chopped(1);
            for (const char b : corpo)
                EXPECT_FALSE(uchar(b) < 0x20 || uchar(b) == 0x7F) << i << ": " << corpo.toStdString();
            if (c.separador)
                EXPECT_EQ(camposDaLinha(corpo, c.separador, c.separador == ','),
                          camposDaLinha(linhas[0][i].chopped(1), c.separador, c.separador == ','))
                    << corpo.toStdString();
            else
                EXPECT_EQ(corpo.size(), linhas[0][i].size() - 1) << corpo.toStdString();
        }
    }
}

// A folder under the final name: every writer says it cannot open its file,
// in its own words, then names the folder; nothing is written or locked.
TEST_P(TesteLayouts, AFolderAtTheFinalPathGivesEachWritersOpenFailure)
{
    // EBS and Brisanel word the open failure differently from the rest, and every message then
    // names the folder's path.
    const struct {
        const char* layout;
        QString arquivo;
        const char* texto;
    } casos[] = {
        {"EBS", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação !"},
        {"Brisanel", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação !"},
        {"Mult", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"RADAR", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"KADREL", u"Mov_010324.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"Config", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"MM", u"Mov_01032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"FORTES", u"Movimento010324.ct"_s, "Erro ao abrir o arquivo para exportação."},
        {"ALTERDATA", u"AlterdataRedeSul010324.txt"_s, "Erro ao abrir o arquivo para exportação."},
        {"Prosoft", u"CTBLCTOS00501032024_a_31032024.txt"_s, "Erro ao abrir o arquivo para exportação."},
    };
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(true);
    f.TXT_EMPRESA->setText(u"12"_s);
    // Reduced accounts: in full mode these accounts do not fit Prosoft's five
    // columns, a refusal that comes before any file.
    f.CHK_CNT_REDUZIDA->setChecked(true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        // A folder made at the file's final path makes the open fail.
        ASSERT_TRUE(QDir().mkpath(final(c.arquivo)));
        dialogos.Limpa();
        exporta(QString::fromLatin1(c.layout));
        // Exactly one box shows: no question or later message follows the failure.
        ASSERT_EQ(textosCaixas().size(), 1) << textosCaixas().join(u" / "_s).toStdString();
        EXPECT_EQ(textosCaixas().first(),
                  QString::fromUtf8(c.texto) + u"\r\n\r\n"_s + final(c.arquivo)
                      + u" é uma pasta: o arquivo não pode ser gravado com esse nome.\r\n"
                        u"Remova ou renomeie a pasta."_s);
        EXPECT_TRUE(QFileInfo(final(c.arquivo)).isDir());
        // No file or work file and no lock row remain.
        EXPECT_EQ(QDir(final(QString())).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
        // The folder is removed, so the next target starts clean.
        QDir(final(c.arquivo)).removeRecursively();
    }
}

// One scope per export: a file is written only from the search made for the
// chosen target's grid with the boxes as they are. The other grid's search, a
// box changed or the target switched to the other grid leaves no rows to
// write: no file of one search's rows under another scope's name.
TEST_P(TesteLayouts, EveryExportWritesTheRowsOfItsOwnSearch)
{
    // Targets exported from the general grid; the Morvane grid's targets follow.
    const QStringList gradeGeral = {u"KADREL"_s, u"MM"_s, u"FORTES"_s, u"ALTERDATA"_s, u"Config"_s, u"Prosoft"_s};
    const QStringList gradeMorvane = {u"Morvane"_s, u"EBS"_s, u"Mult"_s, u"RADAR"_s, u"Brisanel"_s};
    enum class Evento { Nenhum, OutraPesquisa, Periodo, Grupo, Filial, Movimento, OutraGrade };
    const std::pair<Evento, const char*> eventos[] = {
        {Evento::Nenhum, "the target's own search"},
        {Evento::OutraPesquisa, "the other grid's search"},
        {Evento::Periodo, "the start date changed"},
        {Evento::Grupo, "another group chosen"},
        {Evento::Filial, "a branch unticked"},
        {Evento::Movimento, "a kind unticked"},
        {Evento::OutraGrade, "the target switched to the other grid and back"},
    };
    const QDir pasta(QDir(pastas.unidadeC()).filePath(u"ExportacaoContabil"_s));
    // pesquisa runs one grid's search: the general one through the layouts object, the Morvane one
    // through the form.
    const auto pesquisa = [&](bool geral) {
        if (geral)
            layouts().PesquisarMovimentosTemporaria();
        else
            form->PesquisarMovimentos();
    };
    // marca sets the selection of the item with that data and clicks it, so the list reacts as it
    // would to a user.
    const auto marca = [](ListaItens& l, int codigo, bool marcado) {
        for (int i = 0; i < l.ListCount(); ++i)
            if (l.ItemData(i) == codigo) {
                l.SetSelected(i, marcado);
                l.setCurrentRow(i);
                emit l.Click();
            }
    };
    for (const QString& alvo : gradeGeral + gradeMorvane) {
        const bool geral = gradeGeral.contains(alvo);
        for (const auto& [evento, nome] : eventos) {
            SCOPED_TRACE(alvo.toStdString() + ", " + nome);
            // Each pass empties the export folder, so its check sees only this pass's file.
            for (const QString& f : pasta.entryList(QDir::Files))
                QFile::remove(pasta.filePath(f));
            auto& f = abre(alvo);
            f.TXT_EMPRESA->setText(u"12"_s);
            f.CHK_CNT_REDUZIDA->setChecked(true); // Prosoft's accounts
            escolhe(5);
            // Each pass starts from a search that enables export.
            pesquisa(geral);
            ASSERT_TRUE(f.CMDEXPORTAR->isEnabled());
            switch (evento) {
            case Evento::Nenhum: break;
            case Evento::OutraPesquisa: pesquisa(!geral); break;
            case Evento::Periodo: f.MskDtInicial->SetText(u"02/03/2024"_s); break;
            case Evento::Grupo: marca(*f.LST_GRP_ECO, 6, true); break;
            case Evento::Filial: marca(*f.LST_FILIAL, 7, false); break;
            case Evento::Movimento: marca(*f.LstMovimento, 16, false); break;
            case Evento::OutraGrade:
                layouts().CboLayoutDestino->setCurrentText(geral ? u"Morvane"_s : u"KADREL"_s);
                layouts().CboLayoutDestino->setCurrentText(alvo);
                break;
            }
            // Only the untouched search is expected to produce a file.
            const bool descartada = evento != Evento::Nenhum;
            // A box changed or a switch drops the rows at once; the other
            // grid's search (which the button never runs for this target) at the export.
            if (evento != Evento::OutraPesquisa) {
                for (QPushButton* b : {f.CMDEXPORTAR, f.CMD_IMPRIMIR, f.CmdCopiar})
                    EXPECT_EQ(b->isEnabled(), !descartada) << b->objectName().toStdString();
                EXPECT_EQ(f.LBL_TOTAL_CRED->text().isEmpty(), descartada);
            }
            dialogos.Limpa();
            // A yes is queued for any question the export asks.
            dialogos.Responde(6);
            f.ExportarArquivo();
            EXPECT_EQ(pasta.entryList(QDir::Files).isEmpty(), descartada)
                << textosCaixas().join(u" / "_s).toStdString();
            if (!descartada)
                continue;
            EXPECT_TRUE(textosCaixas().contains(u"Não há dados para geração de arquivo, neste movimento."_s))
                << textosCaixas().join(u" / "_s).toStdString();
            // Afterwards neither grid holds data rows.
            for (GradeFlex* g : {f.Flex_Mov_Morvane, f.Flex_Mov_Geral})
                EXPECT_TRUE(g->Rows() < 2 || g->TextMatrix(1, 0).isEmpty()) << g->objectName().toStdString();
            for (QPushButton* b : {f.CMDEXPORTAR, f.CMD_IMPRIMIR, f.CmdCopiar})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            // State 0 is a closed recordset.
            EXPECT_EQ(f.RsMovimentos.State(), 0);
        }
    }
}

// A switch between targets of the same grid keeps the search: its rows are the ones both write.
TEST_P(TesteLayouts, SwitchingWithinAGridKeepsTheSearch)
{
    // KADREL and Prosoft share the general grid, so switching between them keeps the search and
    // its credit total.
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    layouts().PesquisarMovimentosTemporaria();
    const QString total = f.LBL_TOTAL_CRED->text();
    layouts().CboLayoutDestino->setCurrentText(u"Prosoft"_s);
    EXPECT_TRUE(f.CMDEXPORTAR->isEnabled());
    EXPECT_EQ(f.LBL_TOTAL_CRED->text(), total);
    auto& g = abre(u"EBS"_s);
    escolhe(5);
    g.PesquisarMovimentos();
    // Switching to Morvane and then to LayoutSimplificado keeps the EBS search and its export
    // enabled.
    layouts().CboLayoutDestino->setCurrentText(u"Morvane"_s);
    layouts().CboLayoutDestino->setCurrentText(u"LayoutSimplificado"_s);
    EXPECT_TRUE(g.CMDEXPORTAR->isEnabled());
}

// The general search says it searches, as the review search does: the bar
// reads "Pesquisando..." under the busy pointer while the rows are copied and
// read; both go when it ends, the bar as it was.
TEST_P(TesteLayouts, GeneralSearchShowsItIsWorkingUntilItEnds)
{
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    QStringList vistos;
    // The hook is called with each statement and records the bar's text, plus a busy mark, for the
    // search's two statements: the INSERT that copies the rows and the SELECT that reads them.
    conexao.AoExecutar = [&](const QString& sql) {
        const QString s = sql.trimmed();
        if (s.startsWith(u"INSERT INTO"_s) || s.startsWith(u"SELECT  * FROM"_s))
            vistos << f.ProgressBar1->text()
                    + (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor
                           ? u" (busy)"_s
                           : QString());
    };
    f.ProgressBar1->setValue(0);
    // The bar's text before the search, to compare with afterwards.
    const QString antes = f.ProgressBar1->text();
    layouts().PesquisarMovimentosTemporaria();
    // The hook captures f and vistos by reference, so it is cleared before they go out of scope.
    conexao.AoExecutar = nullptr;
    EXPECT_EQ(vistos, QStringList(2, u"Pesquisando... (busy)"_s));
    EXPECT_EQ(f.ProgressBar1->text(), antes);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_FALSE(f.Flex_Mov_Geral->TextMatrix(1, 0).isEmpty());
}
