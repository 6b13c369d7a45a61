/*
 * Tests the shell's control helpers: key translation, focus, text selection, pointer, list boxes,
 * list views, flex grids (clearing, summing, banding, copying to the clipboard), array-bound
 * grids, a data combo and the context menu. The fixture resets shell and core state around each
 * test, puts a connection to a fresh SQLite database into the core state and sets the clipboard to
 * "antes", so a copy that writes nothing is visible. Message boxes are recorded by
 * DialogosRoteirizados, and avisos turns them into "A:"/"I:" strings. centros rewrites
 * CTB_CENTRO_CUSTO for the loaders, whose built SQL is read back from EstadoDoCore().UltimoSql.
 */
#include "platform/erro.h"
#include "platform/widgets/area_transferencia.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/ponteiro.h"
#include "platform/widgets/teclas.h"
#include "shell/controles.h"
#include "shell/estado.h"
#include "shell/menu_contexto.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "support/banco_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;

namespace {

// Resets the shell and core state, records the message boxes, and opens the
// shared connection on a fresh SQLite database (its centre-of-cost table included).
class Controles : public ::testing::Test {
protected:
    // Both states are reset before the database type and connection are set, so nothing from an
    // earlier test is left; the clipboard text lets copy tests tell a replaced clipboard from an
    // untouched one.
    void SetUp() override
    {
        reiniciaEstadoShell();
        ReiniciaEstadoCore();
        auto& e = EstadoDoCore();
        e.TipoBanco = banco.tipoBanco();
        e.ConexaoBanco = banco.abre();
        DefineTextoAreaTransferencia("antes");
    }
    // Resets again so the connection and shell flags set here do not reach later suites.
    void TearDown() override
    {
        reiniciaEstadoShell();
        ReiniciaEstadoCore();
    }

    // The boxes shown, "A:" for a warning and "I:" for an information.
    QStringList avisos() const
    {
        QStringList r;
        // Icons other than exclamation and information show "?:", so an unexpected kind of box
        // makes the comparison fail.
        for (const CaixaMensagem& c : roteiro.Caixas())
            r << (c.icone == Icone::Exclamacao ? "A:" : c.icone == Icone::Informacao ? "I:" : "?:") + c.texto;
        return r;
    }
    // Rows of CTB_CENTRO_CUSTO: company, code, text, posting flag.
    void centros(std::initializer_list<std::tuple<int, int, const char*, int>> linhas)
    {
        // Deletes every row first, so the table holds exactly the rows given; an empty list leaves
        // it empty, as the no-rows combo case needs.
        EstadoDoCore().ConexaoBanco->Execute("DELETE FROM CTB_CENTRO_CUSTO", nullptr, ado::adExecuteNoRecords);
        for (const auto& [emp, cd, ds, lancto] : linhas)
            EstadoDoCore().ConexaoBanco->Execute(
                QStringLiteral("INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_LANCTO) "
                               "VALUES (%1, %2, '%3', %4)").arg(emp).arg(cd).arg(
                    QString::fromUtf8(ds)).arg(lancto),
                nullptr, ado::adExecuteNoRecords);
    }

    // Built before SetUp runs, which reads its type and opens the connection on it.
    teste::BancoTeste banco{teste::MotorTeste::SQLite};
    // Collects the boxes shown during the test; copy tests call Limpa before each case so each
    // case expects exactly one box.
    DialogosRoteirizados roteiro;
};

// Comparing UTF-8 bytes shows differences of line endings and accented letters exactly.
QByteArray bytes(const QString& s) { return s.toUtf8(); }

} // namespace

// ---- key handling

TEST_F(Controles, TrataTeclaTrocaACaixaDasLetras)
{
    // Mode 0 uppercases, Latin-1 letters included (0xE7 becomes 0xC7, 0xFF becomes 0x178, 0x161
    // becomes 0x160), while 0xB5 and 0xDF stay; mode 1 lowercases; modes 2 and -1 leave the
    // letter; backspace 8 is never changed.
    struct Caso {
        int codigo, tipoCaixa, esperado;
    } casos[] = {
        {'a', 0, 'A'},   {0xE7, 0, 0xC7}, {0xE3, 0, 0xC3}, {'A', 0, 'A'},   {'1', 0, '1'},
        {'a', 2, 'a'},   {0xE7, 2, 0xE7}, {'a', -1, 'a'},  {'A', 1, 'a'},   {0xC7, 1, 0xE7},
        {0xFF, 0, 0x178}, {0x161, 0, 0x160}, {0xB5, 0, 0xB5}, {0xDF, 0, 0xDF}, {8, 0, 8},
    };
    for (const Caso& c : casos) {
        int codigo = c.codigo;
        // The code is changed in place through the reference.
        TrataTecla(codigo, c.tipoCaixa);
        EXPECT_EQ(codigo, c.esperado) << c.codigo << " caixa " << c.tipoCaixa;
    }
}

TEST_F(Controles, EnterViraTabEPassaOFocoUmaVez)
{
    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    auto* c = new QLineEdit(&form);
    b->move(0, 30);
    c->move(0, 60);
    // Every key the form gets first goes through TrataTecla in mode 0, so "ab" and both ways of
    // sending the cedilla come out as "ABÇÇ".
    PreVisaoTeclas previa(&form, [](int& codigo, QWidget*) { TrataTecla(codigo, 0); });
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    a->setFocus();
    QTest::keyClicks(a, "ab");
    QTest::keyClick(a, Qt::Key_Ccedilla, Qt::NoModifier);
    QKeyEvent cedilha(QEvent::KeyPress, Qt::Key_Ccedilla, Qt::NoModifier, QString(QChar(0xE7)));
    QApplication::sendEvent(a, &cedilha);
    EXPECT_EQ(a->text(), QString("AB") + QChar(0xC7) + QChar(0xC7));

    int enter = 13;
    // Enter (13) is turned into 0, so the key is swallowed, and focus moves on; events are
    // processed before focus is checked.
    TrataTecla(enter, 0);
    EXPECT_EQ(enter, 0);
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());

    // A real Return through the preview moves focus once, from b to c, and types nothing into b.
    QTest::keyClick(b, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(c->hasFocus());
    EXPECT_EQ(b->text(), "");
}

TEST_F(Controles, ValidaTeclaNumericaDeixaPassarSoDigitosERetrocesso)
{
    // Comma and period pass only with somenteDigitos 0; -1 and 1 reject them. Digits and backspace
    // always pass; Enter, letters, minus and space become 0.
    struct Caso {
        int codigo, somenteDigitos, esperado;
    } casos[] = {
        {'0', 0, '0'}, {'9', -1, '9'}, {',', 0, ','}, {'.', 0, '.'}, {',', -1, 0}, {'.', -1, 0},
        {8, 0, 8},     {8, -1, 8},     {13, 0, 0},    {'a', 0, 0},   {'-', 0, 0},  {' ', 0, 0},
        {',', 1, 0},
    };
    for (const Caso& c : casos) {
        int codigo = c.codigo;
        ValidaTeclaNumerica(codigo, c.somenteDigitos);
        EXPECT_EQ(codigo, c.esperado) << c.codigo << " somente digitos " << c.somenteDigitos;
    }
    // Only the apostrophe is zeroed; any other key is left as it was.
    int apostrofo = '\'', letra = 'x';
    BloqueiaApostrofo(apostrofo);
    BloqueiaApostrofo(letra);
    EXPECT_EQ(apostrofo, 0);
    EXPECT_EQ(letra, 'x');
}

// ---- focus, text selection, pointer

TEST_F(Controles, PoeFocoSoEmControleVisivelHabilitadoComRecipienteHabilitado)
{
    struct Caso {
        const char* nome;
        bool escondido, desabilitado, recipienteDesabilitado, recebe;
    } casos[] = {
        {"pronto", false, false, false, true},
        {"escondido", true, false, false, false},
        {"desabilitado", false, true, false, false},
        {"recipiente desabilitado", false, false, true, false},
    };
    // Each case builds a new form and gives focus to another field first, so hasFocus shows only
    // what PoeFoco did.
    for (const Caso& c : casos) {
        QWidget form;
        auto* outro = new QLineEdit(&form);
        auto* moldura = new QWidget(&form);
        auto* campo = new QLineEdit(moldura);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        outro->setFocus();
        campo->setHidden(c.escondido);
        campo->setEnabled(!c.desabilitado);
        // Disabling the container disables the field inside it too, which is enough to refuse the
        // focus.
        moldura->setEnabled(!c.recipienteDesabilitado);
        PoeFoco(campo);
        EXPECT_EQ(campo->hasFocus(), c.recebe) << c.nome;
    }
    // A null control must be accepted without throwing.
    PoeFoco(nullptr);
}

// Covers a plain line edit, a masked box and an editable combo, whose text lives in its inner line
// edit; a null control must also be accepted.
TEST_F(Controles, SelecionaTextoSelecionaOTextoInteiro)
{
    QLineEdit linha("CONTA 123");
    SelecionaTexto(&linha);
    EXPECT_EQ(linha.selectedText(), "CONTA 123");
    CaixaMascara data("MSK_DT_INI");
    data.SetText("01/02/2024");
    SelecionaTexto(&data);
    EXPECT_EQ(data.selectedText(), "01/02/2024");
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("ABC");
    SelecionaTexto(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "ABC");
    SelecionaTexto(nullptr);
}

TEST_F(Controles, CursorAmpulhetaENormal)
{
    QWidget form;
    // With a null form only the screen pointer turns to hourglass and the form keeps the default;
    // with a form both change. CursorNormal puts both back to default in either case.
    for (QWidget* f : {static_cast<QWidget*>(nullptr), &form}) {
        CursorAmpulheta(f);
        EXPECT_EQ(PonteiroTela(), ponteiros::Ampulheta);
        EXPECT_EQ(PonteiroFormulario(&form), f ? ponteiros::Ampulheta : ponteiros::Padrao);
        CursorNormal(f);
        EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);
        EXPECT_EQ(PonteiroFormulario(&form), ponteiros::Padrao);
    }
}

// ---- list boxes

namespace {
// Each item's text is "ITEM n" and its item data is n, set through NewIndex, the index of the item
// just added.
void preencheLista(ListaItens& lista, const QList<qint32>& codigos)
{
    for (qint32 c : codigos) {
        lista.AddItem(QString("ITEM %1").arg(c));
        lista.SetItemData(lista.NewIndex(), c);
    }
}
} // namespace

// ItensSelecionados joins the item data of the selected items with commas; mode 0 wraps the result
// in parentheses, -1 and 1 do not. Example: items 0 and 2 hold 1 and 3, giving "1,3" and "(1,3)";
// with nothing selected both forms are empty.
TEST_F(Controles, ItensSelecionadosComESemParenteses)
{
    struct Caso {
        QList<int> selecionados;
        QString semParenteses, comParenteses;
    } casos[] = {
        {{}, "", ""},
        {{0}, "1", "(1)"},
        {{0, 2}, "1,3", "(1,3)"},
        {{0, 1, 2}, "1,2,3", "(1,2,3)"},
    };
    for (const Caso& c : casos) {
        ListaItens lista("LST_FILIAIS", nullptr, 2);
        preencheLista(lista, {1, 2, 3});
        for (int i : c.selecionados)
            lista.SetSelected(i, true);
        EXPECT_EQ(ItensSelecionados(lista, -1), c.semParenteses);
        EXPECT_EQ(ItensSelecionados(lista, 1), c.semParenteses);
        EXPECT_EQ(ItensSelecionados(lista, 0), c.comParenteses);
    }
}

TEST_F(Controles, MarcaTodosEDesmarcaOutros)
{
    // On an empty list MarcaTodos leaves ListIndex at -1 and emits no Click.
    ListaItens vazia("LST_TP_FORN", nullptr, 0, true);
    int clicks = 0;
    QObject::connect(&vazia, &ListaItens::Click, [&] { ++clicks; });
    MarcaTodos(vazia, -1);
    EXPECT_EQ(vazia.ListIndex(), -1);
    EXPECT_EQ(clicks, 0);

    // Mode -1 selects all three items and 0 clears them, starting from item 1 in the opposite
    // state; either way ListIndex ends at 0.
    for (int marca : {-1, 0}) {
        ListaItens lista("LST_TP_FORN", nullptr, 0, true);
        preencheLista(lista, {4, 5, 6});
        lista.SetSelected(1, marca == 0);
        MarcaTodos(lista, marca);
        EXPECT_EQ(lista.SelCount(), marca ? 3 : 0);
        EXPECT_EQ(lista.ListIndex(), 0);
    }

    ListaItens lista("LST_FILIAIS", nullptr, 2);
    preencheLista(lista, {5, 7, 5, 9});
    MarcaTodos(lista, -1);
    // Item 2 holds 5, and both items holding 5 (indices 0 and 2) stay selected, so the match is
    // not by index alone.
    DesmarcaOutros(lista, 2);
    EXPECT_EQ(ItensSelecionados(lista, -1), "5,5");
}

TEST_F(Controles, CarregaListaVetor)
{
    // Each vector row is text then data. Blank or whitespace-only text is skipped; missing or
    // empty data becomes 0; "4" is read as a number; decimals round half to even with a comma read
    // as the decimal mark, so 2.5 gives 2 and "3,5" gives 4.
    struct Caso {
        const char* nome;
        QList<QVariantList> vetor;
        QStringList textos;
        QList<qint32> dados;
    } casos[] = {
        {"sem linhas", {}, {}, {}},
        {"uma linha", {{"MATRIZ", 1}}, {"MATRIZ"}, {1}},
        {"texto em branco pulado", {{"A", 1}, {"   ", 2}, {"", 3}, {"B", "4"}}, {"A", "B"}, {1, 4}},
        {"dado vazio fica 0", {{"A", QVariant()}, {"B", ""}, {"C"}}, {"A", "B", "C"}, {0, 0, 0}},
        {"dado arredondado", {{"A", 2.5}, {"B", "3,5"}}, {"A", "B"}, {2, 4}},
    };
    for (const Caso& c : casos) {
        for (int marca : {-1, 0}) {
            ListaItens lista("LST_FILIAIS_BLOQ", nullptr, 2);
            // The item added beforehand must be gone afterwards, since the count is compared with
            // the loaded texts only.
            preencheLista(lista, {99});
            CarregaListaVetor(lista, c.vetor, marca);
            ASSERT_EQ(lista.ListCount(), c.textos.size()) << c.nome;
            for (int i = 0; i < lista.ListCount(); ++i) {
                EXPECT_EQ(lista.List(i), c.textos[i]) << c.nome;
                EXPECT_EQ(lista.ItemData(i), c.dados[i]) << c.nome;
                // Every loaded item is selected with mark -1 and none with 0.
                EXPECT_EQ(lista.Selected(i), marca != 0) << c.nome;
            }
        }
    }
    ListaItens lista("L");
    try {
        // Data that is not a number raises Erro with TipoIncompativel.
        CarregaListaVetor(lista, {{"A", "abc"}}, 0);
        FAIL() << "sem erro";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), erros::TipoIncompativel);
    }
}

// ---- list views

TEST_F(Controles, RemoveItemMarcadoSoRemoveOItemComOTexto)
{
    // RemoveItemMarcado removes the item whose mark column reads "***" + text + "***": "CTB_CONF"
    // removes "Config" and leaves "Fiscal" first. Other text, or the already wrapped text, removes
    // nothing. The selected item is "Fiscal", so removal goes by text, not by selection.
    struct Caso {
        QString texto;
        int restantes;
        QString primeiro;
    } casos[] = {
        {"CTB_CONF", 1, "Fiscal"},
        {"OUTRA", 2, "Config"},
        {"***CTB_CONF***", 2, "Config"},
    };
    for (const Caso& c : casos) {
        ListaVisao lista("LstFormAberto", {"Tela", "Marca"});
        lista.AdicionaItem("Config", {"***CTB_CONF***"});
        lista.AdicionaItem("Fiscal", {"***GLB_GERA_ARQ***"});
        lista.Seleciona(1);
        RemoveItemMarcado(c.texto, &lista);
        EXPECT_EQ(lista.ItemCount(), c.restantes) << c.texto.toStdString();
        EXPECT_EQ(lista.ItemText(0), c.primeiro);
    }
    // A null list view must be accepted.
    RemoveItemMarcado("CTB_CONF", nullptr);
}

// ---- flex grids

TEST_F(Controles, LimpaGridGuardaOCabecalhoEDevolveALinhas)
{
    // The grid starts with a header and two body rows. The row count given comes back as the
    // grid's new size: 0 gives 2, 1 leaves the header alone, 2 and 4 stay. The header text and row
    // 1's background survive; body text is emptied.
    struct Caso {
        int linhas, devolvido;
    } casos[] = {{0, 2}, {2, 2}, {4, 4}, {1, 1}};
    for (const Caso& c : casos) {
        GradeFlex grade("FlexNaturezas");
        grade.SetCols(2);
        grade.SetRows(3);
        grade.SetTextMatrix(0, 1, "Descrição");
        grade.SetTextMatrix(1, 0, "10");
        grade.SetTextMatrix(2, 1, "X");
        grade.SetRow(1);
        grade.SetCol(0);
        grade.SetCellBackColor(coresGrade::FaixaClara);
        int linhas = c.linhas;
        LimpaGrid(grade, linhas);
        EXPECT_EQ(linhas, c.devolvido);
        ASSERT_EQ(grade.Rows(), c.devolvido);
        EXPECT_EQ(grade.TextMatrix(0, 1), "Descrição");
        for (int l = 1; l < grade.Rows(); ++l)
            for (int col = 0; col < 2; ++col)
                EXPECT_EQ(grade.TextMatrix(l, col), "");
        if (grade.Rows() > 1) {
            grade.SetRow(1);
            EXPECT_EQ(grade.CellBackColor(), coresGrade::FaixaClara);
        }
    }
}

TEST_F(Controles, SomaColunaGridComFiltro)
{
    GradeFlex grade("MSHFlexGridCentroCusto");
    grade.SetCols(2);
    // Values use the comma as decimal mark, and the header's "999" is not counted. Unfiltered:
    // 1234.56 + 0 ("abc") + 0 ("") + 10 + 2.5 - 1 = 1246.06.
    const QStringList valores{"1.234,56", "abc", "", "10", "2,5", "-1"};
    const QStringList chaves{"A", "A", "B", " B ", "A", "C"};
    grade.SetRows(int(valores.size()) + 1);
    grade.SetTextMatrix(0, 0, "999");
    for (int i = 0; i < valores.size(); ++i) {
        grade.SetTextMatrix(i + 1, 0, valores[i]);
        grade.SetTextMatrix(i + 1, 1, chaves[i]);
    }
    grade.SetRowData(1, 1);
    grade.SetRowData(4, 1);
    grade.SetRowData(2, 1);
    // Filter "A" keeps 1234.56 + 2.5 = 1237.06; "B" matches " B " too, giving 10; a blank filter
    // is no filter. With -1 only rows whose RowData is 1 (rows 1, 2 and 4) count, and their
    // 1234.56 + 0 + 10 = 1244.56 includes the " B " row despite filter "A"; with 1 the result
    // matches mode 0.
    struct Caso {
        int somenteMarcadas;
        QString filtro;
        double soma;
    } casos[] = {
        {0, "", 1246.06}, {0, "   ", 1246.06}, {0, "A", 1237.06}, {0, "B", 10},
        {0, "Z", 0},      {-1, "A", 1244.56},  {1, "A", 1237.06},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(SomaColunaGrid(grade, 0, c.somenteMarcadas, c.filtro, 1), c.soma, 1e-9)
            << c.somenteMarcadas << " '" << c.filtro.toStdString() << "'";

    // A grid with only the header sums to 0.
    GradeFlex soCabecalho("Flex");
    soCabecalho.SetRows(1);
    EXPECT_EQ(SomaColunaGrid(soCabecalho, 0, 0, "", 0), 0);
}

TEST_F(Controles, ColoreGridEmFaixasGuardandoOVerde)
{
    GradeFlex grade("Flex");
    grade.SetCols(3);
    grade.SetRows(5);
    auto pinta = [&](int l, int c, qint32 cor) {
        grade.SetRow(l);
        grade.SetCol(c);
        grade.SetCellBackColor(cor);
    };
    pinta(2, 1, coresGrade::Verde);
    pinta(4, 0, coresGrade::Verde);
    grade.SetRow(0);
    grade.SetCol(0);
    // With these arguments body rows alternate white and light starting white, green cells keep
    // their colour, and the last row takes the total colour and bold except its green cell; the
    // header keeps 0 and the pointer ends at default.
    ColoreGrid(grade, 1, 1, -1);

    const qint32 B = coresGrade::FaixaBranca, C = coresGrade::FaixaClara, G = coresGrade::Verde,
                 T = coresGrade::Total;
    const qint32 esperado[5][3] = {{0, 0, 0}, {B, B, B}, {C, G, C}, {B, B, B}, {G, T, T}};
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < 3; ++c) {
            grade.SetRow(l);
            grade.SetCol(c);
            EXPECT_EQ(grade.CellBackColor(), esperado[l][c]) << l << "," << c;
            EXPECT_EQ(grade.CellFontBold(), l == 4) << l << "," << c;
        }
    EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);

    // Painting again: the light turn of a row that is already light paints it white.
    ColoreGrid(grade, 0, 1, 0);
    grade.SetRow(2);
    grade.SetCol(0);
    EXPECT_EQ(grade.CellBackColor(), B);
}

namespace {
// Column 2 has width 0, so it counts as hidden for the copy tests.
void preencheGradeMovimento(GradeFlex& grade)
{
    grade.SetCols(4);
    grade.SetRows(3);
    const QStringList linhas[] = {
        {"Data", "Tipo", "Oculta", "Valor"},
        {"01/02/2024", "C", "x", "1.234,56"},
        {"02/02/2024", "", "y", "10,00"},
    };
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < 4; ++c)
            grade.SetTextMatrix(l, c, linhas[l][c]);
    grade.SetColWidth(2, 0);
}
} // namespace

TEST_F(Controles, CopiaGridMemoriaByteAByte)
{
    struct Caso {
        int incluiOcultas;
        const char* texto;
    } casos[] = {
        {0, "Data\tTipo\tValor\r\n01/02/2024\tC\t1.234,56\r\n02/02/2024\t\t10,00\r\n"},
        {1, "Data\tTipo\tValor\r\n01/02/2024\tC\t1.234,56\r\n02/02/2024\t\t10,00\r\n"},
        {-1, "Data\tTipo\tOculta\tValor\r\n01/02/2024\tC\tx\t1.234,56\r\n02/02/2024\t\ty\t10,00\r\n"},
    };
    for (const Caso& c : casos) {
        GradeFlex grade("Flex_Mov_Morvane");
        preencheGradeMovimento(grade);
        roteiro.Limpa();
        CopiaGridMemoria(grade, c.incluiOcultas);
        EXPECT_EQ(bytes(TextoAreaTransferencia()), QByteArray(c.texto)) << c.incluiOcultas;
        EXPECT_EQ(avisos(), QStringList{"I:" + MsgDadosCopiados});
    }
}

TEST_F(Controles, CopiaGridMemoriaMarcaXEGridSemRegistros)
{
    GradeFlex grade("MSHCNTPARAM");
    preencheGradeMovimento(grade);
    grade.SetRow(2);
    grade.SetCol(1);
    // An empty cell showing the mark picture is copied as "X".
    grade.SetCellPicture(GradeFlex::FiguraMarca);
    CopiaGridMemoria(grade, 0);
    EXPECT_TRUE(TextoAreaTransferencia().endsWith("02/02/2024\tX\t10,00\r\n"));

    // This grid yields no copy: the clipboard is replaced with empty text and a warning appears
    // instead of the information box.
    GradeFlex soColuna0("flxDatasBloqueio");
    soColuna0.SetCols(3);
    soColuna0.SetRows(3);
    soColuna0.SetTextMatrix(0, 0, "Data");
    soColuna0.SetTextMatrix(1, 0, "01/01/2024");
    soColuna0.SetTextMatrix(1, 2, "   ");
    roteiro.Limpa();
    DefineTextoAreaTransferencia("antes");
    CopiaGridMemoria(soColuna0, -1);
    EXPECT_EQ(TextoAreaTransferencia(), "");
    EXPECT_EQ(avisos(), QStringList{"A:" + MsgGridSemRegistros});
}

// ---- array-bound grids

namespace {
// Binds a three-column array grid to a vector with the given rows, then hides the third column;
// the second header holds a line break.
struct GradeComVetor {
    GradeVetor grade{"TDBGForn", {"Código", "Nome\r\nfornecedor", "Reduzida"}};
    VetorGrade vetor;
    int colunas = 0;

    explicit GradeComVetor(int linhas)
    {
        AssociaVetorGrid(grade, vetor, linhas, colunas, 0);
        grade.Columns(2).Visible = false;
        grade.Refresh();
    }
};
} // namespace

// Copying from the vector turns the header's line break into a space and skips the hidden column
// unless the mode is -1. The text ends with an extra "\n", and with a single row a "\n" also
// follows the header; empty vector rows come out as empty fields.
TEST_F(Controles, CopiaGridVetorMemoriaByteAByte)
{
    struct Caso {
        const char* nome;
        QList<QVariantList> linhas;
        int incluiOcultas;
        const char* texto;
    } casos[] = {
        {"duas linhas", {{1, "ABC", "z"}, {2, "DEF", "w"}}, 0,
         "Código\tNome fornecedor\r\n1\tABC\r\n2\tDEF\r\n\n"},
        {"uma linha", {{1, "ABC", "z"}}, 0, "Código\tNome fornecedor\r\n\n1\tABC\r\n\n"},
        {"colunas ocultas", {{1, "ABC", "z"}, {2, QVariant(), "w"}}, -1,
         "Código\tNome fornecedor\tReduzida\r\n1\tABC\tz\r\n2\t\tw\r\n\n"},
        {"linhas vazias do vetor", {{1, "ABC", "z"}, {}, {}}, 0,
         "Código\tNome fornecedor\r\n1\tABC\r\n\t\r\n\t\r\n\n"},
    };
    for (const Caso& c : casos) {
        GradeComVetor g(int(c.linhas.size()));
        // Vector indexes start at 1: grid row l and column col are stored at (l + 1, col + 1).
        for (int l = 0; l < c.linhas.size(); ++l)
            for (int col = 0; col < c.linhas[l].size(); ++col)
                g.vetor.SetValue(l + 1, col + 1, c.linhas[l][col]);
        roteiro.Limpa();
        CopiaGridVetorMemoria(g.grade, g.vetor, c.incluiOcultas);
        EXPECT_EQ(bytes(TextoAreaTransferencia()), bytes(QString::fromUtf8(c.texto))) << c.nome;
        EXPECT_EQ(avisos(), QStringList{"I:" + MsgDadosCopiados}) << c.nome;
        EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);
    }
}

TEST_F(Controles, CopiaGridVetorMemoriaSemValorNaPrimeiraColuna)
{
    // Only row 2, column 2 has a value and column 1 is empty in every row, so nothing is copied
    // and the no-records warning is shown.
    GradeComVetor g(3);
    g.vetor.SetValue(2, 2, "SÓ NOME");
    CopiaGridVetorMemoria(g.grade, g.vetor, -1);
    EXPECT_EQ(TextoAreaTransferencia(), "");
    EXPECT_EQ(avisos(), QStringList{"A:" + MsgGridSemRegistros});
}

TEST_F(Controles, AssociaVetorGridDimensionaELimpa)
{
    GradeVetor grade("TDBGCnt", {"Tipo", "Reduzida", "Conta Analitica", "Código"});
    VetorGrade vetor;
    int colunas = 0;
    // The vector is sized to 100 rows by the grid's 4 columns, the column count is written back,
    // and the grid shows 100 rows bound to this vector.
    AssociaVetorGrid(grade, vetor, 100, colunas, 0);
    EXPECT_EQ(colunas, 4);
    EXPECT_EQ(vetor.UpperBound(1), 100);
    EXPECT_EQ(vetor.UpperBound(2), 4);
    EXPECT_EQ(grade.Array(), &vetor);
    EXPECT_EQ(grade.Appearance(), 2);
    EXPECT_EQ(grade.model()->rowCount(), 100);
    vetor.SetValue(1, 1, "X");
    // Binding again with 0 keeps the vector's values; with -1 they are cleared.
    AssociaVetorGrid(grade, vetor, 5, colunas, 0);
    EXPECT_EQ(vetor.Value(1, 1).toString(), "X");
    AssociaVetorGrid(grade, vetor, 5, colunas, -1);
    EXPECT_FALSE(vetor.Value(1, 1).isValid());
}

TEST_F(Controles, EdicoesDaGradeVoltamAoVetor)
{
    GradeComVetor g(3);
    g.grade.show();
    centros({{1, 10, "DEZ", 1}, {1, 20, "VINTE", 1}});
    // Loads codes 10 and 20 with their descriptions as column 0's value list; the -1 here turns
    // validation on (compare the Validate checks in CarregaValoresColunaGrid).
    CarregaValoresColunaGrid(g.grade, 0, "CTB_CENTRO_CUSTO", "", "CD_CENTRO_CTB", "DS_CENTRO_CTB", -1,
                             "CD_CENTRO_CTB", "", nullptr, 0, 0);

    // A text cell edited through its editor.
    const QModelIndex nome = g.grade.model()->index(1, 1);
    g.grade.setCurrentIndex(nome);
    g.grade.edit(nome);
    auto* editor = g.grade.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("FORNECEDOR NOVO");
    // AtualizaCelulaGrid commits the open editor, so grid cell (1, 1) lands in vector (2, 2).
    AtualizaCelulaGrid(g.grade);
    EXPECT_EQ(g.vetor.Value(2, 2).toString(), "FORNECEDOR NOVO");

    // A value-list cell keeps the stored value and shows the text.
    const QModelIndex codigo = g.grade.model()->index(0, 0);
    g.grade.setCurrentIndex(codigo);
    g.grade.edit(codigo);
    auto* combo = g.grade.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // Index 1 of the combo is code 20: the vector stores 20 while the cell shows "VINTE".
    AtualizaCelulaGrid(g.grade);
    EXPECT_EQ(g.vetor.Value(1, 1).toInt(), 20);
    EXPECT_EQ(g.grade.CellText(0, 1), "VINTE");

    // With validation only listed values are taken.
    EXPECT_FALSE(g.grade.model()->setData(codigo, "99"));
    EXPECT_TRUE(g.grade.model()->setData(codigo, "DEZ"));
    EXPECT_EQ(g.vetor.Value(1, 1).toInt(), 10);
    AtualizaCelulaGrid(g.grade);
}

TEST_F(Controles, CarregaValoresColunaGrid)
{
    GradeComVetor g(2);
    g.grade.Columns(1).ValueItems.Add(1, "ANTIGO");

    // No rows: the list stays as it was.
    centros({{2, 5, "OUTRA EMPRESA", 1}});
    CarregaValoresColunaGrid(g.grade, 1, "CTB_CENTRO_CUSTO", "CD_EMP=1", "CD_CENTRO_CTB", "DS_CENTRO_CTB", 0,
                             "DS_CENTRO_CTB", "", nullptr, 0, 12);
    EXPECT_EQ(EstadoDoCore().UltimoSql,
              "Select CD_CENTRO_CTB,DS_CENTRO_CTB From CTB_CENTRO_CUSTO Where CD_EMP=1 Order By DS_CENTRO_CTB");
    EXPECT_EQ(g.grade.Columns(1).ValueItems.itens.size(), 1);

    // The list's MaxComboItems ends as the larger of the current 5 and the maximum passed: 3 gives
    // 5, 5 gives 5, 12 gives 12.
    struct Caso {
        int maximo, esperado;
    } casos[] = {{3, 5}, {5, 5}, {12, 12}};
    centros({{1, 7, "SETE", 1}, {1, 8, "OITO", 1}});
    for (const Caso& c : casos) {
        g.grade.Columns(1).ValueItems.MaxComboItems = 5;
        // When ready SQL is given, it runs as it stands and table, filter and fields are ignored.
        CarregaValoresColunaGrid(g.grade, 1, "T", "", "CD", "DS", 0, "",
                                 "SELECT CD_CENTRO_CTB, DS_CENTRO_CTB FROM CTB_CENTRO_CUSTO ORDER BY 1", nullptr, 0,
                                 c.maximo);
        const ListaValores& lista = g.grade.Columns(1).ValueItems;
        ASSERT_EQ(lista.itens.size(), 2);
        EXPECT_EQ(lista.itens[1].Value.toInt(), 8);
        EXPECT_EQ(lista.itens[1].DisplayValue, "OITO");
        EXPECT_TRUE(lista.Translate);
        EXPECT_FALSE(lista.Validate);
        EXPECT_EQ(lista.Presentation, ListaValores::ApresentacaoCombo);
        EXPECT_EQ(lista.MaxComboItems, c.esperado);
    }
    // A ready text runs as it stands.
    EXPECT_EQ(EstadoDoCore().UltimoSql, "SELECT CD_CENTRO_CTB, DS_CENTRO_CTB FROM CTB_CENTRO_CUSTO ORDER BY 1");

    // From a recordset: a clone is read, the caller's position stays.
    centros({{1, 3, "TRÊS", 1}});
    ado::Recordset registros;
    registros.Open("SELECT CD_CENTRO_CTB, DS_CENTRO_CTB FROM CTB_CENTRO_CUSTO", *EstadoDoCore().ConexaoBanco);
    // With one row, MoveNext puts the recordset at end; the load still reads that row, and the
    // recordset is left at end.
    registros.MoveNext();
    CarregaValoresColunaGrid(g.grade, 0, "", "", "", "", -1, "", "", &registros, -1, 0);
    ASSERT_EQ(g.grade.Columns(0).ValueItems.itens.size(), 1);
    EXPECT_EQ(g.grade.Columns(0).ValueItems.itens[0].DisplayValue, "TRÊS");
    EXPECT_TRUE(g.grade.Columns(0).ValueItems.Validate);
    EXPECT_TRUE(registros.Eof());

    // A recordset with no rows raises Erro numbered 3021.
    ado::Recordset semLinhas;
    semLinhas.Open("SELECT CD_CENTRO_CTB, DS_CENTRO_CTB FROM CTB_CENTRO_CUSTO WHERE 1 = 0",
                   *EstadoDoCore().ConexaoBanco);
    try {
        CarregaValoresColunaGrid(g.grade, 0, "", "", "", "", 0, "", "", &semLinhas, -1, 0);
        FAIL() << "sem erro";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3021);
    }
}

// ---- data combo

TEST_F(Controles, CarregaDataCombo)
{
    // The combo shows DS_CENTRO_CTB and binds CD_CENTRO_CTB.
    DataCombo combo("CBO_CENTRO_CUSTO");
    combo.SetListField("DS_CENTRO_CTB");
    combo.SetBoundColumn("CD_CENTRO_CTB");

    struct Caso {
        int mostraPrimeiro;
        bool comLinhas;
        QString vinculado, texto;
    } casos[] = {
        {-1, true, "3", "LOJA"},
        {0, true, "", ""},
        {-1, false, "", ""},
    };
    for (const Caso& c : casos) {
        if (c.comLinhas)
            centros({{1, 3, "LOJA", 1}, {1, 4, "DEPÓSITO", 1}, {1, 5, "SEM LANÇAMENTO", 0}});
        else
            centros({});
        // Returns true only when rows come back. The fields are copied with their trailing space,
        // so the SQL has two spaces before From, and the filter leaves 2 of the 3 rows. Mode -1
        // selects the first row (bound "3", text "LOJA"); 0 selects none.
        EXPECT_EQ(CarregaDataCombo(combo, "CTB_CENTRO_CUSTO", "CD_CENTRO_CTB,DS_CENTRO_CTB ",
                                   "CD_EMP=1 AND CNT_LANCTO=1", "CD_CENTRO_CTB", c.mostraPrimeiro),
                  c.comLinhas);
        EXPECT_EQ(EstadoDoCore().UltimoSql, "Select CD_CENTRO_CTB,DS_CENTRO_CTB  From CTB_CENTRO_CUSTO Where "
                                            "CD_EMP=1 AND CNT_LANCTO=1 Order By CD_CENTRO_CTB");
        EXPECT_EQ(combo.HasRowSource(), c.comLinhas);
        EXPECT_EQ(combo.ListCount(), c.comLinhas ? 2 : 0);
        EXPECT_EQ(combo.BoundText(), c.vinculado);
        EXPECT_EQ(combo.Text(), c.texto);
    }
}

// ---- context menu

TEST_F(Controles, MenuContextoUmDeCadaVez)
{
    QWidget form;
    form.show();
    struct Caso {
        int acao; // index of the action chosen; -1 dismisses
        int esperado;
    } casos[] = {{1, 2}, {0, 1}, {-1, 0}};
    // The first MostraMenuContexto blocks until its menu closes, so the timer runs while it is
    // open: it finds the shell's MenuContexto set, sees a second menu refused with 0, then picks
    // the action or closes the menu. Action 1 returns id 2, action 0 returns 1, a dismissed menu
    // returns 0, and MenuContexto is 0 again afterwards.
    for (const Caso& c : casos) {
        quintptr durante = 0;
        int segundo = -1;
        QTimer::singleShot(0, [&] {
            durante = estadoShell().MenuContexto;
            segundo = MostraMenuContexto(&form, {{9, "Outro"}}, QPoint(0, 0));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (c.acao < 0)
                menu->close();
            else {
                menu->setActiveAction(menu->actions().at(c.acao));
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        const int escolhido = MostraMenuContexto(
            &form, {{1, "Excluir acumulador"}, {2, "Excluir todos os acumuladores"}}, QPoint(10, 10));
        EXPECT_EQ(escolhido, c.esperado);
        EXPECT_NE(durante, 0u);
        EXPECT_EQ(segundo, 0);
        EXPECT_EQ(estadoShell().MenuContexto, 0u);
    }
}
