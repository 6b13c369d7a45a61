/*
 * Tests for the platform layer's form controls: item lists, flex grids, the bounded value array,
 * masked boxes, data combos, tabs, the key preview, mouse pointers and the common file dialog.
 * Each test builds a widget on its own or under a parent QWidget. It drives the widget through its
 * setters, or through QTest key and mouse events, and checks the results; QSignalSpy counts Click
 * signals, and NumeroDoErro captures the error number a call raises. Tests that send real input
 * show the widget first. DialogosRoteirizados, while in scope, answers dialogs from a script
 * instead of opening them.
 */
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/dialogo_comum.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/lista_visao.h"
#include "platform/widgets/ponteiro.h"
#include "platform/widgets/teclas.h"
#include "platform/widgets/vetor_grade.h"
#include "support/numero_do_erro.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace kadrel;

using teste::NumeroDoErro;

TEST(Widgets, CadaControleTemONomeDoFormulario)
{
    QWidget form;
    // Each control is created with the form as parent, so the form deletes it. Finding each one by
    // type and name shows that the constructor's first argument becomes the object name.
    new ListaItens("LST_FILIAL", &form);
    new ListaVisao("LstFormAberto", {"Tela", "Marca"}, &form);
    new GradeFlex("Flex_Mov_Morvane", &form);
    new GradeVetor("TDBGCnt", {"Tipo", "Reduzida"}, &form);
    new DataCombo("CBO_CENTRO_CUSTO", &form);
    new CaixaMascara("MSK_DT_INI", "##/##/####", &form);
    new Abas("SSTab1", {"Conexão", "Impressoras"}, &form);
    EXPECT_NE(form.findChild<ListaItens*>("LST_FILIAL"), nullptr);
    EXPECT_NE(form.findChild<ListaVisao*>("LstFormAberto"), nullptr);
    EXPECT_NE(form.findChild<GradeFlex*>("Flex_Mov_Morvane"), nullptr);
    EXPECT_NE(form.findChild<GradeVetor*>("TDBGCnt"), nullptr);
    EXPECT_NE(form.findChild<DataCombo*>("CBO_CENTRO_CUSTO"), nullptr);
    EXPECT_NE(form.findChild<CaixaMascara*>("MSK_DT_INI"), nullptr);
    EXPECT_NE(form.findChild<Abas*>("SSTab1"), nullptr);
}

TEST(ListaItens, SelecaoUnicaTornaOItemAtualEDisparaClick)
{
    ListaItens lista("LST_FILIAL");
    for (int i = 0; i < 3; ++i) {
        lista.AddItem(QString("FILIAL %1").arg(i));
        // NewIndex is the index of the item just added, so items 0, 1 and 2 get data 10, 11 and
        // 12.
        lista.SetItemData(lista.NewIndex(), 10 + i);
    }
    // The spy is created after filling the list, so it counts only the selection below.
    QSignalSpy clicks(&lista, &ListaItens::Click);
    lista.SetSelected(2, true);
    EXPECT_EQ(lista.ListIndex(), 2);
    EXPECT_EQ(lista.SelCount(), 1);
    EXPECT_EQ(clicks.count(), 1);
    // In single selection, selecting item 1 drops item 2.
    lista.SetSelected(1, true);
    EXPECT_FALSE(lista.Selected(2));
    EXPECT_EQ(lista.ItemData(1), 11);
    // Valid indexes are 0 to 2, so index 3 raises error 381.
    EXPECT_EQ(NumeroDoErro([&] { lista.ItemData(3); }), 381);
}

TEST(ListaItens, MultiplaEMarcadaGuardamASelecaoAoMoverOItemAtual)
{
    struct Caso {
        int multiSelect;
        bool marcacao;
    } casos[] = {{1, false}, {2, false}, {0, true}};
    for (const Caso& caso : casos) {
        ListaItens lista("LST_GRP_ECO", nullptr, caso.multiSelect, caso.marcacao);
        for (int i = 0; i < 3; ++i)
            lista.AddItem(QString::number(i));
        lista.SetSelected(0, true);
        lista.SetSelected(2, true);
        // Moving the current item to 1 must not change the selection: two items stay selected, and
        // item 1 stays unselected.
        lista.SetListIndex(1);
        EXPECT_EQ(lista.SelCount(), 2) << caso.multiSelect;
        EXPECT_FALSE(lista.Selected(1));
        EXPECT_EQ(lista.ListIndex(), 1);
    }
}

TEST(GradeFlex, FormatoDeColunasDaCabecalhoAlinhamentoELargura)
{
    GradeFlex grade("MSHFlexGridCentroCusto");
    // Fields are split on '|'. A leading '<', '^' or '>' sets left, centre or right alignment and
    // is not part of the title; trailing spaces stay in the title.
    grade.SetFormatString("<Código |^Descrição      |>Valor");
    ASSERT_EQ(grade.Cols(), 3);
    EXPECT_EQ(grade.TextMatrix(0, 0), "Código ");
    EXPECT_EQ(grade.TextMatrix(0, 2), "Valor");
    EXPECT_EQ(grade.ColAlignment(0), GradeFlex::AlinhaEsquerda);
    EXPECT_EQ(grade.ColAlignment(1), GradeFlex::AlinhaCentro);
    EXPECT_EQ(grade.ColAlignment(2), GradeFlex::AlinhaDireita);
    // The padded title "Descrição      " is longer than "Valor", so its column comes out wider.
    EXPECT_GT(grade.ColWidth(1), grade.ColWidth(2));
    // A width of 0 hides the column, and reading the width back gives 0.
    grade.SetColWidth(1, 0);
    EXPECT_TRUE(grade.isColumnHidden(1));
    EXPECT_EQ(grade.ColWidth(1), 0);
}

TEST(GradeFlex, PreencheLinhaPintaALinhaToda)
{
    GradeFlex grade("Flex");
    grade.SetFormatString("<Nome|Geral|>Valor");
    grade.SetRows(3);
    const QString textos[] = {"B", "12"};
    // Two texts for three columns fill columns 0 and 1; column 2 stays empty, yet the colour
    // covers all three cells of row 2.
    grade.PreencheLinha(2, textos, 2, 0xC0FFFF);
    EXPECT_EQ(grade.TextMatrix(2, 1), "12");
    EXPECT_EQ(grade.TextMatrix(2, 2), "");
    grade.SetRow(2);
    for (int c = 0; c < 3; ++c) {
        grade.SetCol(c);
        EXPECT_EQ(grade.CellBackColor(), 0xC0FFFF);
    }
    grade.SetRow(1);
    // An untouched row reads back as colour 0.
    EXPECT_EQ(grade.CellBackColor(), 0);
    // The middle column "Geral" has no alignment mark, yet the test expects its numeric text "12"
    // to be aligned right and centred vertically.
    EXPECT_EQ(grade.model()->index(2, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST(GradeFlex, CelulaAtualLevaCoresNegritoEDadoDeLinha)
{
    GradeFlex grade("Flex");
    grade.SetRows(3);
    grade.SetCols(2);
    grade.SetRow(1);
    // The cell setters and getters below act on the current cell, here (1,1).
    grade.SetCol(1);
    EXPECT_EQ(grade.CellBackColor(), 0);
    grade.SetCellBackColor(16314850);
    grade.SetCellForeColor(255);
    grade.SetCellFontBold(true);
    grade.SetRowData(2, 7);
    grade.SetRow(0);
    EXPECT_EQ(grade.CellBackColor(), 0);
    grade.SetRow(1);
    EXPECT_EQ(grade.CellBackColor(), 16314850);
    // Colour integers are read with red in the low byte: 16314850 is 0xF8F1E2, giving red 226,
    // green 241, blue 248, and 255 gives pure red.
    EXPECT_EQ(grade.model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(226, 241, 248));
    EXPECT_EQ(grade.model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(grade.CellFontBold());
    EXPECT_EQ(grade.RowData(2), 7);
    // With 3 rows (0 to 2), row 3 raises 30009; with 2 columns, column 2 raises 381.
    EXPECT_EQ(NumeroDoErro([&] { grade.SetRow(3); }), 30009);
    EXPECT_EQ(NumeroDoErro([&] { grade.TextMatrix(0, 2); }), 381);
}

TEST(GradeFlex, AddItemERemoveItemGuardamUmaLinhaDeDados)
{
    GradeFlex grade("Flex");
    grade.SetCols(3);
    grade.SetRows(2);
    // AddItem appends one row and fills its cells from the tab-separated text, taking Rows from 2
    // to 3.
    grade.AddItem("a\tb\tc");
    EXPECT_EQ(grade.Rows(), 3);
    EXPECT_EQ(grade.TextMatrix(2, 1), "b");
    // Removing row 1 moves the added row up to row 1.
    grade.RemoveItem(1);
    EXPECT_EQ(grade.TextMatrix(1, 2), "c");
    // The test expects this second removal at row 1 to fail with 30015: the grid keeps the row of
    // data.
    EXPECT_EQ(NumeroDoErro([&] { grade.RemoveItem(1); }), 30015);
}

TEST(VetorGrade, ValoresDentroDosLimitesRedimECLear)
{
    VetorGrade v;
    // ReDim takes a lower and an upper bound for each dimension, here rows 1 to 3 and columns 1 to
    // 2; an unset value is an invalid QVariant.
    v.ReDim(1, 3, 1, 2);
    EXPECT_EQ(v.UpperBound(1), 3);
    EXPECT_EQ(v.UpperBound(2), 2);
    EXPECT_FALSE(v.Value(1, 1).isValid());
    v.SetValue(2, 1, 42);
    v.SetValue(3, 2, "x");
    // Growing the rows to 5 keeps the values already stored.
    v.ReDim(1, 5, 1, 2);
    EXPECT_EQ(v.Value(2, 1).toInt(), 42);
    // The test expects Find to give row 2, the row holding 42, and -1 when no row holds the value.
    EXPECT_EQ(v.Find(1, 1, 42), 2);
    EXPECT_EQ(v.Find(1, 1, 41), -1);
    // Clear empties every value but keeps the bounds.
    v.Clear();
    EXPECT_EQ(v.UpperBound(1), 5);
    EXPECT_FALSE(v.Value(3, 2).isValid());
    // Each pair lies just outside a bound: row 0 or 6 outside 1 to 5, column 0 or 3 outside 1 to
    // 2.
    for (auto [l, c] : {std::pair{0, 1}, {6, 1}, {1, 0}, {1, 3}})
        EXPECT_EQ(NumeroDoErro([&] { v.SetValue(l, c, 1); }), VetorGrade::SubscritoForaIntervalo) << l << "," << c;
}

TEST(CaixaMascara, DataVaziaMostraOsMarcadores)
{
    struct Caso {
        QString entrada, texto, clip;
    } casos[] = {
        {"", "__/__/____", ""},
        {"  /  /    ", "__/__/____", ""},
        {"01/02/2024", "01/02/2024", "01022024"},
        {"3 /1 /20  ", "3_/1_/20__", "3120"},
    };
    // No mask is passed, yet the cases expect the ##/##/#### date layout with '_' as prompt.
    CaixaMascara caixa("MSK_DT_INI");
    // Blank positions show as the prompt. ClipText keeps only the typed characters: "3 /1 /20  "
    // shows "3_/1_/20__" and clips to "3120".
    for (const Caso& c : casos) {
        caixa.SetText(c.entrada);
        EXPECT_EQ(caixa.Text(), c.texto) << c.entrada.toStdString();
        EXPECT_EQ(caixa.ClipText(), c.clip);
    }
}

TEST(CaixaMascara, PromptEmBrancoLeAsPosicoesVaziasComoBrancos)
{
    CaixaMascara caixa("MskDtInicial");
    caixa.SetText("01/06/2024");
    // Changing the prompt to a space keeps the text already entered; an empty box then shows
    // spaces around the slashes.
    caixa.SetPromptChar(u' ');
    EXPECT_EQ(caixa.Text(), "01/06/2024");
    caixa.SetText("");
    EXPECT_EQ(caixa.Text(), "  /  /    ");
    caixa.setFocus();
    caixa.setCursorPosition(0);
    // Typing skips the literal slashes: "010624" fills "01/06/24" and leaves the last two
    // positions blank.
    QTest::keyClicks(&caixa, "010624");
    EXPECT_EQ(caixa.Text(), "01/06/24  ");
    EXPECT_EQ(caixa.ClipText(), "010624");
}

// A tick the user gives with the mouse or with Space runs the list's Click
// once; a tick set from code does not.
TEST(ListaItens, MarcaDoUsuarioDisparaClickUmaVez)
{
    // multiSelect 1 with ticks on, so the ticks act as the selection.
    ListaItens lista("LstMovimento", nullptr, 1, true);
    for (int i = 0; i < 3; ++i)
        lista.AddItem(QString("TIPO %1").arg(i));
    lista.resize(300, 200);
    lista.show();
    QSignalSpy clicks(&lista, &ListaItens::Click);
    lista.SetSelected(0, true);
    lista.SetItemData(0, 7);
    // Ticks and item data set from code raise no Click.
    EXPECT_EQ(clicks.count(), 0);

    // NoUpdate moves the current row without selecting it, so only Space changes the tick.
    lista.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_TRUE(lista.Selected(1));
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_FALSE(lista.Selected(1));
    EXPECT_EQ(clicks.count(), 2);

    QStyleOptionViewItem opcao;
    opcao.initFrom(lista.viewport());
    opcao.rect = lista.visualItemRect(lista.item(2));
    opcao.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opcao.text = lista.List(2);
    // The option is built the way the view builds it, so the click lands on the check box of item
    // 2 whatever the current style.
    const QRect marca = lista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, &lista);
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, marca.center());
    EXPECT_TRUE(lista.Selected(2));
    EXPECT_EQ(clicks.count(), 3);
    // Items 0 and 2 are ticked, and item 1 was unticked by the second Space.
    EXPECT_EQ(lista.SelCount(), 2);
}

// A selection moved from the keyboard raises Click once, as a click on the
// item does; a key that moves nothing raises none. On a check list the ticks
// are the selection: moving over them raises nothing, Space does.
TEST(ListaItens, TeclaQueMudaASelecaoDisparaClick)
{
    const struct {
        int multiSelect;
        bool marcacao;
        Qt::Key tecla;
        // de is the start row, para the row expected after the key, and clicks the expected Click
        // count. A para of -1 only requires that the row changed, since how far a page moves
        // depends on the visible height.
        int de, para, clicks;
    } casos[] = {
        {0, false, Qt::Key_Down, 0, 1, 1},      {0, false, Qt::Key_Up, 2, 1, 1},
        {0, false, Qt::Key_Home, 3, 0, 1},      {0, false, Qt::Key_End, 0, 39, 1},
        {0, false, Qt::Key_PageDown, 0, -2, 1}, {0, false, Qt::Key_PageUp, 39, -2, 1},
        {0, false, Qt::Key_C, 0, 2, 1},         {0, false, Qt::Key_Up, 0, 0, 0},
        {0, false, Qt::Key_Left, 1, 1, 0},      {2, false, Qt::Key_Down, 0, 1, 1},
        {2, false, Qt::Key_End, 0, 39, 1},      {2, false, Qt::Key_B, 0, 1, 1},
        {1, true, Qt::Key_Down, 0, 1, 0},       {1, true, Qt::Key_Space, 0, 0, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.multiSelect << c.marcacao << " key " << c.tecla << " from " << c.de);
        ListaItens lista("LST_FILIAIS", nullptr, c.multiSelect, c.marcacao);
        for (int i = 0; i < 40; ++i)
            lista.AddItem(QString(QChar(u'A' + i % 26)) + QString(" FILIAL %1").arg(i));
        // The list is sized and shown so that keys reach it and PageDown has a page to move.
        lista.resize(300, 200);
        lista.show();
        // On a check list the start row is made current without a tick; other lists select it.
        if (c.marcacao)
            lista.setCurrentRow(c.de, QItemSelectionModel::NoUpdate);
        else
            lista.SetSelected(c.de, true);
        lista.SetListIndex(c.de);
        // The spy starts after setup, so only the key press is counted.
        QSignalSpy clicks(&lista, &ListaItens::Click);
        QTest::keyClick(&lista, c.tecla);
        EXPECT_EQ(clicks.count(), c.clicks);
        if (c.para >= 0) {
            EXPECT_EQ(lista.ListIndex(), c.para);
        } else {
            EXPECT_NE(lista.ListIndex(), c.de);
        }
        if (!c.marcacao) {
            // On plain lists the key leaves exactly one item selected, and it is the current one.
            EXPECT_TRUE(lista.Selected(lista.ListIndex()));
            EXPECT_EQ(lista.SelCount(), 1);
        }
    }
}

TEST(DataCombo, MostraOCampoDeListaEGuardaOVinculado)
{
    DataCombo combo("CboPlanoContasDeb");
    combo.SetListField("DS_DESP_REC");
    combo.SetBoundColumn("CD_DESP_REC");
    // The row source gives column names and then rows. The combo shows the ListField column and
    // keeps the BoundColumn value.
    combo.SetRowSource({{"CD_DESP_REC", "DS_DESP_REC"}, {{5, "ALUGUEL"}, {9, "ENERGIA"}}});
    EXPECT_EQ(combo.ListCount(), 2);
    // Nothing is chosen yet, so BoundText is empty.
    EXPECT_EQ(combo.BoundText(), "");
    combo.SetBoundText("9");
    EXPECT_EQ(combo.Text(), "ENERGIA");
    EXPECT_EQ(combo.BoundText(), "9");
    // No row has the bound value 0, so the text clears.
    combo.SetBoundText("0");
    EXPECT_EQ(combo.Text(), "");
    combo.ClearRowSource();
    EXPECT_FALSE(combo.HasRowSource());
    EXPECT_EQ(combo.ListCount(), 0);
}

TEST(Abas, TrocarDeAbaDisparaClickComAAnterior)
{
    Abas abas("SSTab1", {"A", "B", "C"});
    QSignalSpy clicks(&abas, &Abas::Click);
    abas.SetTab(2);
    ASSERT_EQ(clicks.count(), 1);
    // Click carries the tab that was active before the change, here 0.
    EXPECT_EQ(clicks.first().first().toInt(), 0);
    EXPECT_EQ(abas.Tab(), 2);
    EXPECT_NE(abas.Pagina(1), nullptr);
}

TEST(PreVisaoTeclas, OTratadorTrocaOuEngoleATecla)
{
    QWidget form;
    auto* campo = new QLineEdit(&form);
    // This field has no parent, so it is outside the form the preview watches; it is deleted by
    // hand for the same reason.
    auto* fora = new QLineEdit;
    // The handler swallows a key by setting the code to 0 and can change it: 'a' (97) minus 32 is
    // 'A' (65), so "abxc" becomes "ABC".
    PreVisaoTeclas previa(&form, [](int& codigo, QWidget*) {
        if (codigo == 'x')
            codigo = 0;
        else if (codigo >= 'a' && codigo <= 'z')
            codigo -= 32;
    });
    QTest::keyClicks(campo, "abxc");
    EXPECT_EQ(campo->text(), "ABC");
    QTest::keyClicks(fora, "ab");
    EXPECT_EQ(fora->text(), "ab");
    delete fora;
}

TEST(Ponteiro, AmpulhetaNaTelaENoFormulario)
{
    QWidget form;
    DefinePonteiroTela(ponteiros::Ampulheta);
    // The hourglass is set twice but restored once; the test still expects no override cursor
    // after Padrao, so repeated sets do not stack.
    DefinePonteiroTela(ponteiros::Ampulheta);
    DefinePonteiroFormulario(&form, ponteiros::Ampulheta);
    EXPECT_EQ(PonteiroTela(), ponteiros::Ampulheta);
    EXPECT_EQ(PonteiroFormulario(&form), ponteiros::Ampulheta);
    DefinePonteiroTela(ponteiros::Padrao);
    DefinePonteiroFormulario(&form, ponteiros::Padrao);
    EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(PonteiroFormulario(&form), ponteiros::Padrao);
}

TEST(DialogoComum, FiltroNaFormaDoQt)
{
    struct Caso {
        QString filtro, qt;
    } casos[] = {
        {"Arquivo CSV (*.csv)|*.csv|Text Files (*.txt)|*.txt|Todos os arquivos (*.*)|*.*",
         "Arquivo CSV (*.csv);;Text Files (*.txt);;Todos os arquivos (*.*)"},
        {"Arquivo HTML (*.htm,*.html)|*.htm;*.html|", "Arquivo HTML (*.htm *.html)"},
        {"Excel (*.xlsx)|*.xlsx", "Excel (*.xlsx)"},
        {"", ""},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(DialogoComum::FiltroQt(caso.filtro), caso.qt) << caso.filtro.toStdString();
}

TEST(DialogoComum, CancelarComCancelErrorLevantaOErro)
{
    DialogosRoteirizados dialogos;
    DialogoComum cmdlg("CMD");
    cmdlg.FileName = "x";
    // With scripted dialogs and no answer given, ShowSave returns false and leaves FileName as it
    // was.
    EXPECT_FALSE(cmdlg.ShowSave());
    EXPECT_EQ(cmdlg.FileName, "x");
    // With CancelError set, the same cancel raises DialogoCancelado, and FileName still does not
    // change.
    cmdlg.CancelError = true;
    EXPECT_EQ(NumeroDoErro([&] { cmdlg.ShowSave(); }), kadrel::erros::DialogoCancelado);
    EXPECT_EQ(cmdlg.FileName, "x");
}

TEST(DialogoComum, NomeEscolhidoSemExtensaoGanhaAPadrao)
{
    struct Caso {
        QString extensao, resposta, nome;
    } casos[] = {
        {"xlsx", "/tmp/Conferencia", "/tmp/Conferencia.xlsx"},
        {"xlsx", "/tmp/Saldo.xls", "/tmp/Saldo.xls"},
        {"", "/tmp/Conferencia", "/tmp/Conferencia"},
    };
    for (const Caso& caso : casos) {
        DialogosRoteirizados dialogos;
        QWidget form;
        auto* cdlg = new DialogoComum("Cdlg", &form);
        // DefaultExt is added only to an answer without an extension: "/tmp/Conferencia" becomes
        // "/tmp/Conferencia.xlsx", while "/tmp/Saldo.xls" is kept.
        cdlg->DefaultExt = caso.extensao;
        cdlg->FileName = "proposto";
        // The scripted answer is keyed by the dialog's object name, which is also what
        // FormsMostrados records.
        dialogos.RespondeModal("Cdlg", caso.resposta);
        EXPECT_TRUE(cdlg->ShowSave());
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{"Cdlg"});
        EXPECT_EQ(cdlg->FileName, caso.nome) << caso.resposta.toStdString();
        EXPECT_EQ(form.findChild<DialogoComum*>("Cdlg"), cdlg);
    }
}

// The fixed row of a flex grid (its titles) stays at the top while the rows
// below scroll, and a click there reaches it.
TEST(GradeFlexFixas, TitlesStayInViewWhenTheGridScrolls)
{
    GradeFlex g(QStringLiteral("Grade"));
    g.SetFormatString(QStringLiteral("<Código|<Descrição"));
    // Sixty rows give enough height to scroll.
    for (int i = 1; i <= 60; ++i)
        g.AddItem(QString::number(i) + QStringLiteral("\tlinha ") + QString::number(i));
    g.resize(300, 200);
    g.show();
    // Events are processed so that layout and geometry are settled before the hit tests.
    QApplication::processEvents();
    EXPECT_EQ(g.indexAt(QPoint(5, 3)).row(), 0);
    g.scrollToBottom();
    QApplication::processEvents();
    // After scrolling, the row just below the title is past row 10, which shows the grid really
    // scrolled.
    ASSERT_GT(g.rowAt(g.rowHeight(0) + 2), 10);
    EXPECT_EQ(g.indexAt(QPoint(5, 3)).row(), 0);
    EXPECT_GT(g.indexAt(QPoint(5, g.rowHeight(0) + 3)).row(), 10);
    // The titles are painted there: the top of the picture is the title's colour.
    const QImage imagem = g.viewport()->grab().toImage();
    // The pixel near the right edge of column 0, 3 pixels from the top, must have the palette's
    // button colour, the colour the titles are painted in.
    EXPECT_EQ(imagem.pixelColor(g.columnWidth(0) - 4, 3), g.palette().button().color());
}
