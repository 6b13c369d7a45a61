#include "platform/dialogos.h"
#include "platform/ado.h"
#include "platform/widgets/dialogos_qt.h"
#include "support/telas.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

TEST(Dialogos, ButtonSetsKeepTheRuntimesAnswers)
{
    struct Caso {
        Botoes botoes;
        int padrao;
        QList<int> respostas;
        int respostaPadrao;
    } casos[] = {
        {Botoes::OK, 1, {1}, 1},
        {Botoes::OKCancelar, 2, {1, 2}, 2},
        {Botoes::AbortarRepetirIgnorar, 3, {3, 4, 5}, 5},
        {Botoes::SimNaoCancelar, 1, {6, 7, 2}, 6},
        {Botoes::SimNao, 2, {6, 7}, 7},
        {Botoes::RepetirCancelar, 1, {4, 2}, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.botoes));
        EXPECT_EQ(RespostasDe(c.botoes), c.respostas);
        EXPECT_EQ((CaixaMensagem{{}, {}, Icone::Nenhum, c.botoes, c.padrao}.respostaPadrao()), c.respostaPadrao);
    }
}

TEST(Dialogos, ScriptedRecordsBoxesAndAnswersFromItsQueue)
{
    const CaixaMensagem pergunta{QStringLiteral("Pergunta 01.00.00.1"), QStringLiteral("Continuar?"), Icone::Pergunta,
                                 Botoes::SimNao, 2};
    {
        DialogosRoteirizados roteiro;
        EXPECT_EQ(&DialogosAtuais(), &roteiro);
        roteiro.Responde(respostas::Sim);
        EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Sim);
        EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Nao); // queue empty: the default button
        EXPECT_EQ(roteiro.Caixas(), (QList<CaixaMensagem>{pergunta, pergunta}));

        roteiro.RespondeModal(QStringLiteral("PRC_PARA_BD"), 1);
        bool mostrado = false;
        auto mostra = [&] {
            mostrado = true;
            return QVariant(9);
        };
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("PRC_PARA_BD"), mostra, 0), QVariant(1));
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("PRC_PARA_BD"), mostra, 0), QVariant(0));
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("Grid_Bancos"), mostra, -1), QVariant(-1));
        EXPECT_FALSE(mostrado);
        EXPECT_EQ(roteiro.FormsMostrados(),
                  (QStringList{QStringLiteral("PRC_PARA_BD"), QStringLiteral("PRC_PARA_BD"),
                               QStringLiteral("Grid_Bancos")}));
    }
    EXPECT_NE(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
}

namespace {

// Two child forms in a main window's MDI area, each with a box to type in.
struct DuasJanelasMdi {
    QMainWindow principal;
    QMdiArea* area = new QMdiArea(&principal);
    QMdiSubWindow* primeira;
    QMdiSubWindow* segunda;
    QWidget* formPrimeira = new QWidget;
    QWidget* formSegunda = new QWidget;
    DuasJanelasMdi()
    {
        principal.setCentralWidget(area);
        principal.resize(1280, 800);
        for (QWidget* f : {formPrimeira, formSegunda}) {
            auto* l = new QVBoxLayout(f);
            l->addWidget(new QLineEdit);
            l->addWidget(new QPushButton(u"OK"_s));
        }
        primeira = area->addSubWindow(formPrimeira);
        segunda = area->addSubWindow(formSegunda);
        principal.show();
        primeira->setGeometry(0, 0, 400, 300);
        segunda->setGeometry(100, 100, 400, 300);
        primeira->show();
        segunda->show();
        QApplication::setActiveWindow(&principal);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&principal));
    }
    QMdiSubWindow* naFrente() const { return area->subWindowList(QMdiArea::StackingOrder).constLast(); }
};

// Closes the next modal box as the user's OK would; meanwhile the main
// window's focus is left in `foco`, as a window system that hands the
// focus back to the window's last other widget does.
void FechaACaixa(QWidget* foco)
{
    QTimer::singleShot(0, [foco] {
        QWidget* caixa = QApplication::activeModalWidget();
        ASSERT_NE(caixa, nullptr);
        if (foco)
            foco->setFocus();
        QTest::keyClick(caixa, Qt::Key_Return);
    });
}

} // namespace

TEST(Dialogos, AJanelaFilhaDaCaixaFicaNaFrenteDepoisDela)
{
    // Each form in turn raises a box, also while it keeps itself disabled
    // (as the forms do during a command), and stays in front after it, also
    // when the focus comes back to the other form's box.
    for (const bool focoNaOutra : {false, true})
        for (const bool desabilita : {false, true})
            for (const int qual : {0, 1}) {
                SCOPED_TRACE(qual * 100 + desabilita * 10 + focoNaOutra);
                DuasJanelasMdi j;
                QMdiSubWindow* dona = qual == 0 ? j.primeira : j.segunda;
                QMdiSubWindow* outra = qual == 0 ? j.segunda : j.primeira;
                j.area->setActiveSubWindow(dona);
                dona->widget()->findChild<QLineEdit*>()->setFocus();
                QApplication::processEvents();
                ASSERT_EQ(j.area->activeSubWindow(), dona);
                if (desabilita)
                    dona->widget()->setEnabled(false);
                FechaACaixa(focoNaOutra ? outra->widget()->findChild<QLineEdit*>() : nullptr);
                DialogosQt().Mensagem({u"Teste"_s, u"Mensagem"_s, Icone::Informacao, Botoes::OK});
                if (desabilita)
                    dona->widget()->setEnabled(true);
                QApplication::processEvents();
                EXPECT_EQ(j.area->activeSubWindow(), dona);
                EXPECT_EQ(j.naFrente(), dona);
                EXPECT_NE(j.naFrente(), outra);
            }
}

TEST(Dialogos, WithoutTheProgramsImplementationBoxesGetTheirDefaultAndFormsRun)
{
    InstalaDialogosDoPrograma(nullptr);
    const CaixaMensagem pergunta{QStringLiteral("Pergunta"), QStringLiteral("Substituir?"), Icone::Pergunta,
                                 Botoes::SimNao, 2};
    EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Nao);
    EXPECT_EQ(DialogosAtuais().Modal(
                  QStringLiteral("Form"), [] { return QVariant(3); }, 0),
              QVariant(3));
    {
        DialogosRoteirizados roteiro;
        EXPECT_EQ(&DialogosAtuais(), &roteiro);
    }
    EXPECT_EQ(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
    // The program's implementation back, as the tests' main installs it.
    InstalaDialogosQt();
    EXPECT_NE(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
}

// A box or a modal form shown while a connection holds a transaction is told
// to the installed warning once (not again by an implementation that passes
// it on); none is told once the transaction ends, by commit, rollback or close.
TEST(Dialogos, ADialogUnderAnOpenTransactionIsToldOnce)
{
    QStringList avisos;
    const AvisoDialogoEmTransacao anterior = InstalaAvisoDialogoEmTransacao(
        [&](const QString& descricao) { avisos << descricao; });
    struct Volta {
        AvisoDialogoEmTransacao aviso;
        ~Volta() { InstalaAvisoDialogoEmTransacao(aviso); }
    } volta{anterior};
    DialogosRoteirizados roteiro;
    // An implementation over another, as a form's own boxes are.
    class Repassa : public Dialogos {
    public:
        explicit Repassa(Dialogos& base) : base_(base) { InstalaDialogos(this); }
        ~Repassa() override { InstalaDialogos(&base_); }

    protected:
        int mostraMensagem(const CaixaMensagem& c) override { return base_.Mensagem(c); }
        QVariant mostraModal(const QString& n, const std::function<QVariant()>& m, const QVariant& p) override
        {
            return base_.Modal(n, m, p);
        }

    private:
        Dialogos& base_;
    } repassa(roteiro);

    QTemporaryDir pasta;
    QFile(pasta.filePath(u"t.db"_s)).open(QIODevice::WriteOnly);
    ado::Conexao c;
    c.Open(u"Provider=SQLite;Data Source="_s + pasta.filePath(u"t.db"_s));
    const auto mostra = [&] {
        DialogosAtuais().Mensagem({u"T"_s, u"Pergunta"_s, Icone::Pergunta, Botoes::SimNao});
        DialogosAtuais().Modal(
            u"PRC_PARA_BD"_s, [] { return QVariant(); }, 0);
    };
    mostra();
    EXPECT_TRUE(avisos.isEmpty());
    for (const int fim : {0, 1, 2}) {
        SCOPED_TRACE(fim);
        if (c.State() != ado::adStateOpen)
            c.Open(u"Provider=SQLite;Data Source="_s + pasta.filePath(u"t.db"_s));
        avisos.clear();
        c.BeginTrans();
        EXPECT_EQ(ado::ConexoesEmTransacao(), 1);
        mostra();
        EXPECT_EQ(avisos, (QStringList{u"Pergunta"_s, u"PRC_PARA_BD"_s}));
        fim == 0 ? c.CommitTrans() : fim == 1 ? c.RollbackTrans() : c.Close();
        EXPECT_EQ(ado::ConexoesEmTransacao(), 0);
        mostra();
        EXPECT_EQ(avisos.size(), 2);
    }
    EXPECT_EQ(roteiro.Caixas().size(), 7);
}

// Every box and form under a transaction is told, however deep: one shown from
// a modal form's loop (the form run for real, or driven by a test while it
// waits), from a box's wait, or from a form opened inside another; each once,
// however many wrappers pass it on. The warning's own boxes are not told.
TEST(Dialogos, ADialogShownFromInsideAnotherUnderATransactionIsToldToo)
{
    QStringList avisos;
    const AvisoDialogoEmTransacao anterior = InstalaAvisoDialogoEmTransacao([&](const QString& descricao) {
        avisos << descricao;
        DialogosAtuais().Mensagem({u"T"_s, u"Do aviso"_s});
    });
    struct Volta {
        AvisoDialogoEmTransacao aviso;
        ~Volta() { InstalaAvisoDialogoEmTransacao(aviso); }
    } volta{anterior};
    // Forms run as the program runs them (their own loop), boxes answered at once.
    class Executa : public Dialogos {
    protected:
        int mostraMensagem(const CaixaMensagem& c) override { return c.respostaPadrao(); }
        QVariant mostraModal(const QString&, const std::function<QVariant()>& m, const QVariant&) override
        {
            return m();
        }
    };
    // A wrapper that passes each box and form on, as a form's own boxes do.
    class Repassa : public Dialogos {
    public:
        explicit Repassa(Dialogos& base) : base_(base) {}

    protected:
        int mostraMensagem(const CaixaMensagem& c) override { return base_.Mensagem(c); }
        QVariant mostraModal(const QString& n, const std::function<QVariant()>& m, const QVariant& p) override
        {
            return base_.Modal(n, m, p);
        }

    private:
        Dialogos& base_;
    };
    const auto caixa = [](const QString& texto) { DialogosAtuais().Mensagem({u"T"_s, texto}); };
    const auto form = [](const QString& nome, const std::function<void()>& dentro) {
        DialogosAtuais().Modal(
            nome,
            [&] {
                dentro();
                return QVariant();
            },
            QVariant());
    };

    QTemporaryDir pasta;
    QFile(pasta.filePath(u"t.db"_s)).open(QIODevice::WriteOnly);
    ado::Conexao c;
    c.Open(u"Provider=SQLite;Data Source="_s + pasta.filePath(u"t.db"_s));
    c.BeginTrans();
    const QStringList fundo = {u"GLB_IMP_CTB"_s, u"Dentro"_s, u"GLB_RELAPREV"_s, u"Mais fundo"_s};
    {
        SCOPED_TRACE("forms run in their own loop, under two wrappers");
        Executa executa;
        Repassa dentro(executa);
        Repassa fora(dentro);
        InstalaDialogos(&fora);
        form(u"GLB_IMP_CTB"_s, [&] {
            caixa(u"Dentro"_s);
            form(u"GLB_RELAPREV"_s, [&] { caixa(u"Mais fundo"_s); });
        });
        InstalaDialogos(nullptr);
        EXPECT_EQ(avisos, fundo);
    }
    {
        SCOPED_TRACE("forms driven while they wait, and a box shown during a box's wait");
        avisos.clear();
        DialogosRoteirizados roteiro;
        Repassa repassa(roteiro);
        InstalaDialogos(&repassa);
        roteiro.AoMostrarModal([&](const QString& nome) {
            if (nome == u"GLB_IMP_CTB"_s) {
                caixa(u"Dentro"_s);
                form(u"GLB_RELAPREV"_s, [] {});
            }
        });
        roteiro.AoMostrarCaixa([&](const CaixaMensagem& c) {
            if (c.texto == u"Dentro"_s)
                caixa(u"Na espera"_s);
        });
        form(u"GLB_IMP_CTB"_s, [] {});
        InstalaDialogos(&roteiro);
        EXPECT_EQ(avisos, (QStringList{u"GLB_IMP_CTB"_s, u"Dentro"_s, u"Na espera"_s, u"GLB_RELAPREV"_s}));
        EXPECT_EQ(roteiro.Textos(),
                  (QStringList{u"Do aviso"_s, u"Do aviso"_s, u"Dentro"_s, u"Do aviso"_s, u"Na espera"_s,
                               u"Do aviso"_s}));
    }
    c.RollbackTrans();
    avisos.clear();
    {
        Executa executa;
        InstalaDialogos(&executa);
        form(u"GLB_IMP_CTB"_s, [&] { caixa(u"Dentro"_s); });
        InstalaDialogos(nullptr);
    }
    EXPECT_TRUE(avisos.isEmpty());
}

// A box's text cut to what a screen holds: the lines that fit, then a count of the rest; a first line
// longer than the box shown in part; a word longer than a line given a place to break.
TEST(Dialogos, TextoQueCabeCortaAsLinhasEContaOResto)
{
    EXPECT_EQ(TextoQueCabe(u"Curto\r\nDuas linhas"_s, 80, 30), u"Curto\r\nDuas linhas"_s);
    QStringList muitas;
    for (int i = 0; i < 50; ++i)
        muitas << u"linha %1"_s.arg(i);
    const QString cortado = TextoQueCabe(muitas.join(u'\n'), 80, 10);
    EXPECT_EQ(cortado, muitas.mid(0, 9).join(u'\n') + u"\n… e mais 41 linhas."_s);
    // Long lines take the lines they wrap to.
    const QString longa = QString(200, u'x') + u' ';
    const QString longas = TextoQueCabe((longa + u"\n"_s).repeated(10) + u"fim"_s, 100, 10);
    EXPECT_EQ(longas.count(u'\n'), 3);
    EXPECT_TRUE(longas.endsWith(u"… e mais 8 linhas."_s)) << longas.toStdString();
    // One endless line: its start, broken where a line ends.
    const QString uma = TextoQueCabe(QString(64758, u'y'), 100, 10);
    EXPECT_LE(uma.size(), 1000);
    EXPECT_TRUE(uma.endsWith(u'…'));
    EXPECT_EQ(uma.count(QChar(0x200B)), 8);
}


// Every box fits its screen, its OK button in sight: 25 pairs of names of 1,000 characters give a box
// no taller than the screen.
TEST(Dialogos, CaixaDeTextoLongoCabeNaTela)
{
    QStringList linhas;
    for (int i = 0; i < 25; ++i)
        linhas << u"- \"%1\": o fato \"%1\" tem o nome do fato \"%2\": nomes que diferem só em maiúsculas."_s.arg(
            QString(1000, u'x'), QString(1000, u'y'));
    EXPECT_EQ(teste::CaixaForaDaTela(u"Definições deixadas de fora do relatório:\r\n"_s + linhas.join(u"\r\n"_s)),
              QString());
}

// Every line break Unicode has is a line of the box: a text of 990 of any of them, and a name of 99 line
// separators over a letter of 31 marks, give a box within the screen.
TEST(Dialogos, CadaQuebraDeLinhaContaNaCaixa)
{
    const struct Caso {
        const char* nome;
        QString quebra;
    } casos[] = {
        {"LF", u"\n"_s}, {"CR", u"\r"_s},      {"CRLF", u"\r\n"_s}, {"VT", u"\v"_s},
        {"FF", u"\f"_s}, {"NEL", u"\u0085"_s}, {"LS", u"\u2028"_s}, {"PS", u"\u2029"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString texto = u"Campo inexistente na fórmula: x"_s + c.quebra.repeated(990) + u"y"_s;
        EXPECT_EQ(LinhasDoTexto(texto).size(), 991);
        const QString cabe = TextoQueCabe(texto, 50, 30);
        EXPECT_EQ(LinhasDoTexto(cabe).size(), 30) << cabe.size();
        EXPECT_TRUE(cabe.endsWith(u"… e mais 962 linhas."_s)) << cabe.right(40).toStdString();
        EXPECT_EQ(teste::CaixaForaDaTela(texto, QString::fromLatin1(c.nome)), QString());
    }
    // Kept as they are when they fit; CR LF is one break, and a lone CR or LF one each.
    EXPECT_EQ(LinhasDoTexto(u"a\r\nb\rc\nd\n\re"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u""_s, u"e"_s}));
    EXPECT_EQ(TextoQueCabe(u"um\u2028dois\r\ntrês"_s, 80, 30), u"um\u2028dois\r\ntrês"_s);
    EXPECT_EQ(TextoQueCabe(u"um\u2028dois\u2029três\u0085quatro"_s, 80, 3), u"um\ndois\n… e mais 2 linhas."_s);
    const QString nome = QString(99, QChar(0x2028)) + u"a"_s + QString(31, QChar(0x0301));
    EXPECT_EQ(
        teste::CaixaForaDaTela(u"O nome \"%1\" tem mais de 30 marcas combinadas seguidas (acentos sobre uma só letra). "
                               u"Por favor, escolha outro nome."_s.arg(nome),
                               u"nome"_s),
        QString());
}

// Every box fits the screen whatever its text, measured by the font that draws it: a tab takes the room to
// its stop, a glyph wider than "W" (U+2031, 21 pixels against 12) its own width, a text that looks like
// markup its own letters.
TEST(Dialogos, CaixaMedidaPelaFonteCabeNaTela)
{
    const QString largo(QChar(0x2031));
    QStringList definicoes{u"Definições deixadas de fora do relatório:"_s};
    for (int i = 0; i < 3; ++i)
        definicoes << u"- \"%1\": a fórmula do fato \"%1\" usa \"x\", que não é um fato do cubo."_s.arg(
            largo.repeated(999) + QString::number(i));
    const struct Caso {
        const char* nome;
        QString texto;
    } casos[] = {
        {"tabulacoes", u"Arquivo inválido: dimensão \"%1\" repetida."_s.arg(u"xx\t"_s.repeated(333))},
        {"tabulacao_a_cada_letra", u"Arquivo inválido: dimensão \"%1\" repetida."_s.arg(u"x\t"_s.repeated(499))},
        {"nomes_largos",
         u"Já existe um fato ou campo com o nome \"%1\" (\"%2\", o mesmo nome escrito de outra forma)."
         u"\r\nEscolha outro nome para o novo fato."_s.arg(largo.repeated(999), largo.repeated(998))},
        {"definicoes_de_nomes_largos", definicoes.join(u"\r\n"_s)},
        {"linhas_com_tabulacoes", u"a\t"_s.repeated(20).append(u'\n').repeated(60)},
        {"linhas_largas", largo.repeated(30).append(u"\r\n"_s).repeated(40)},
        // Shown as typed, not as a heading of letters twice as large.
        {"marcacao", u"<h1>"_s + u"Valor "_s.repeated(600)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(teste::CaixaForaDaTela(c.texto, QString::fromLatin1(c.nome)), QString());
    }
}

// The cut as the measure lays the rows out: rows of any height add up to the room, the start of the line
// that does not fit keeps what its rows hold but the room "…" takes, and the breaks a box would draw as
// characters become LF in a text that fits.
TEST(Dialogos, TextoQueCabeSegueAMedida)
{
    // Rows of 20 units; a row holding a "#" is 3 high.
    const FileirasDaLinha medida = [](QStringView linha, qreal altura) {
        QList<Fileira> r;
        qreal usada = 0;
        for (qsizetype inicio = 0; inicio == 0 || (inicio < linha.size() && usada <= altura); inicio += 20) {
            const QStringView fileira = linha.sliced(inicio, std::min<qsizetype>(20, linha.size() - inicio));
            r.append(Fileira{fileira.size(), fileira.contains(u'#') ? 3.0 : 1.0});
            usada += r.last().altura;
        }
        return r;
    };
    EXPECT_EQ(TextoQueCabe(u"curta\nlinha"_s, 5, medida), u"curta\nlinha"_s);
    EXPECT_EQ(TextoQueCabe(u"um\vdois\fTrês\u0085quatro\r\ncinco"_s, 5, medida), u"um\ndois\nTrês\nquatro\r\ncinco"_s);
    // The "#" rows take 3 each: two lines and the count.
    EXPECT_EQ(TextoQueCabe(u"#\n#\n#\n#"_s, 8, medida), u"#\n#\n… e mais 2 linhas."_s);
    // 45 units in the 2 rows left: 40 units less one for "…", a break opportunity where the first row ends.
    EXPECT_EQ(TextoQueCabe(QString(45, u'y') + u"\nfim"_s, 3, medida),
              QString(20, u'y') + QChar(0x200B) + QString(19, u'y') + u"…\n… e mais 1 linha."_s);
}
