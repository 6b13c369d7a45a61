/*
 * Builds the error dialog and installs it as the one TrataErro shows. mostraDialogoErro fills a
 * GLB_ERR_SIST from a TelaErro, runs it modally through DialogosAtuais().Modal and returns the
 * answer left in EstadoDoCore().RespostaErro. The constructor lays out the controls in pixels
 * derived from twips, widens the window when the button row needs it, and centres the dialog at
 * its open height before shrinking it to the closed one. Repetir, Cancelar and Par.Conexão write
 * their answer and close, Abortar writes ABORTAR and calls EncerraPrograma(0), and Detalhes
 * toggles the height. A timer blinks the icon until the close event stops it.
 */
#include "shell/erro_sistema.h"

#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/widgets/centraliza_form.h"
#include "platform/widgets/ponteiro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Integer division drops the remainder: 480 twips give 32 pixels, 7170 give 478, 2925 give 195 and
// 8490 give 566.
int px(int twips)
{
    return twips / GLB_ERR_SIST::TwipsPorPixel;
}

// The default pointer, then the pending events (CursorNormal without a form).
void cursorNormal()
{
    DefinePonteiroTela(ponteiros::Padrao);
    QCoreApplication::processEvents();
}

QIcon figuraErro()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
}

// With autoDefault off, a button that takes the focus does not become the button Enter presses.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    return b;
}

QFont negrito(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

GLB_ERR_SIST::GLB_ERR_SIST(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(NomeDialogoErro));
    setModal(true);
    // One blue palette, shared by the procedure-name label and the version label.
    const QPalette azul = [&] {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        return p;
    }();

    LblNmTelaProcedimento = new QLabel(this);
    LblNmTelaProcedimento->setObjectName(u"LblNmTelaProcedimento"_s);
    LblNmTelaProcedimento->setFont(negrito(font()));
    LblNmTelaProcedimento->setPalette(azul);
    // Provisional width; it is set again below, once the button row has fixed the window's width.
    LblNmTelaProcedimento->setGeometry(48, 4, 422, 18);

    imgFigura = new QLabel(this);
    imgFigura->setObjectName(u"imgFigura"_s);
    imgFigura->setPixmap(figuraErro().pixmap(px(480), px(480)));
    imgFigura->setGeometry(8, 8, px(480), px(480));

    lblErro = new QPlainTextEdit(this);
    lblErro->setObjectName(u"lblErro"_s);
    lblErro->setReadOnly(true);
    lblErro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblErro->setGeometry(48, 24, 422, 98);

    const VersaoNumeros v = EstadoDoCore().Versao;
    // Each part is padded to its digit count, so version 1.2.345 reads "01.02.0345".
    lblVersion = new QLabel(u"Versão.: "_s + Formata(v.maior, u"00"_s) + u'.' + Formata(v.menor, u"00"_s) + u'.'
                                + Formata(v.revisao, u"0000"_s) + u"     Versão BD: "_s + EstadoDoCore().VersaoBase,
                            this);
    lblVersion->setObjectName(u"lblVersion"_s);
    lblVersion->setFont(negrito(font()));
    lblVersion->setPalette(azul);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setGeometry(8, 126, 462, 18);

    BTN_SQL = botao(this, "BTN_SQL", u"S&ql"_s, u"Visualizar consulta banco de dados"_s);
    btnRepetir = botao(this, "btnRepetir", u"Repe&tir"_s, u"Repetir tarefa"_s);
    btnCancelar = botao(this, "btnCancelar", u"&Cancelar"_s, u"Cancelar Tarefa"_s);
    btnAbortar = botao(this, "btnAbortar", u"A&bortar"_s, u"Encerrar sistema"_s);
    btnDetalhes = botao(this, "btnDetalhes", u"D&etalhes"_s, u"Detalhes do erro"_s);
    btnParamConexao = botao(this, "btnParamConexao", u"P&ar.Conexão"_s, QString());
    // Each button as wide as its longest caption ("&Detalhes <<" once used);
    // the window widens when the row needs more than its designed width.
    int x = 8;
    for (QPushButton* b : {BTN_SQL, btnRepetir, btnCancelar, btnAbortar, btnDetalhes, btnParamConexao}) {
        // At least 74 px wide. With six buttons at that width, x ends at 8 + 6 × 78 = 476.
        int largura = std::max(74, b->sizeHint().width());
        if (b == btnDetalhes)
            largura = std::max(largura, b->fontMetrics().horizontalAdvance(u"Detalhes <<"_s) + 24);
        b->setGeometry(x, 148, largura, 26);
        x += largura + 4;
    }
    // From the example above, max(478, 476 + 4) gives a window 480 px wide, so the row wins over
    // the designed width.
    larguraPx_ = std::max(px(LarguraTwips), x + 4);
    // An 8 px margin on each side; the labels beside the icon start at 48 and so lose another 40
    // px.
    const int interna = larguraPx_ - 16;
    LblNmTelaProcedimento->setGeometry(48, 4, interna - 40, 18);
    lblErro->setGeometry(48, 24, interna - 40, 98);
    lblVersion->setGeometry(8, 126, interna, 18);

    txtErro = new QPlainTextEdit(this);
    txtErro->setObjectName(u"txtErro"_s);
    txtErro->setReadOnly(true);
    txtErro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtErro->setStyleSheet(u"QPlainTextEdit { background-color: #FFFFE1; color: blue; }"_s);
    // With the open height of 566 px this gives 358 px, so the area runs from y 200 to 558, below
    // the buttons and out of view while the dialog is closed.
    txtErro->setGeometry(8, 200, interna, px(AlturaAbertaTwips) - 208);
    // Disabled while the dialog is closed; AlternaDetalhes enables it when it opens the area.
    txtErro->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(500);
    // Every 500 ms the icon's visibility is flipped, which makes it blink.
    Conecta(Timer1, &QTimer::timeout, this, [this] { imgFigura->setVisible(!imgFigura->isVisible()); });

    Conecta(BTN_SQL, &QPushButton::clicked, this,
            [this] { lblErro->setPlainText(OcultaSenhas(EstadoDoCore().UltimoSql)); });
    Conecta(btnRepetir, &QPushButton::clicked, this, [this] { responde(u"REPETIR"_s); });
    Conecta(btnCancelar, &QPushButton::clicked, this, [this] { responde(u"CANCELAR"_s); });
    Conecta(btnParamConexao, &QPushButton::clicked, this, [this] { responde(u"CONEXAO"_s); });
    Conecta(btnDetalhes, &QPushButton::clicked, this, [this] { AlternaDetalhes(); });
    // Abortar does not close the dialog; it sets the answer and hands over to EncerraPrograma.
    Conecta(btnAbortar, &QPushButton::clicked, this, [] {
        EstadoDoCore().RespostaErro = u"ABORTAR"_s;
        EncerraPrograma(0);
    });

    // Placed for its full height, so that the details open downwards on screen.
    defineAltura(AlturaAbertaTwips);
    lblErro->clear();
    CentralizaForm(this);
    // The dialog keeps the top-left corner chosen for the open height, so later growth stays below
    // it.
    defineAltura(AlturaFechadaTwips);
    Timer1->start();
}

GLB_ERR_SIST::~GLB_ERR_SIST() = default;

void GLB_ERR_SIST::defineAltura(int twips)
{
    // The size is fixed, so the user cannot resize the dialog; only defineAltura changes its
    // height.
    setFixedSize(larguraPx_, px(twips));
}

bool GLB_ERR_SIST::DetalhesAbertos() const
{
    // Open means at least 566 px high. The state is read from the height, so it is not kept in a
    // separate flag.
    return height() >= px(AlturaAbertaTwips);
}

void GLB_ERR_SIST::AlternaDetalhes()
{
    if (DetalhesAbertos()) {
        txtErro->setEnabled(false);
        defineAltura(AlturaFechadaTwips);
        btnDetalhes->setText(u"&Detalhes >>"_s);
    } else {
        txtErro->setEnabled(true);
        defineAltura(AlturaAbertaTwips);
        btnDetalhes->setText(u"&Detalhes <<"_s);
    }
}

QString GLB_ERR_SIST::Explicacao(int numero)
{
    return ExplicacaoErro(numero);
}

QString GLB_ERR_SIST::Explicacao(const Erro& erro)
{
    return ExplicacaoErro(erro);
}

void GLB_ERR_SIST::responde(const QString& resposta)
{
    // Written before close(), so the exec in mostraDialogoErro returns with this answer already in
    // place.
    EstadoDoCore().RespostaErro = resposta;
    close();
}

void GLB_ERR_SIST::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Cancelar takes the focus only when it can (PoeFoco's rule).
    if (btnCancelar->isVisible() && btnCancelar->isEnabled() && btnCancelar->parentWidget()->isEnabled())
        btnCancelar->setFocus();
}

void GLB_ERR_SIST::closeEvent(QCloseEvent* evento)
{
    // Stopping the timer leaves the icon in whatever state it was in; the pointer then goes back
    // to the default.
    Timer1->stop();
    cursorNormal();
    QDialog::closeEvent(evento);
}

namespace {

// Fills the dialog as TrataErro asks and shows it modally; the answer is the
// button pressed, "CANCELAR" (set by TrataErro) for the close box.
QString mostraDialogoErro(const TelaErro& t)
{
    // Lives on the stack for the one call, with the active window (if any) as its parent.
    GLB_ERR_SIST dialogo(QApplication::activeWindow());
    dialogo.LblNmTelaProcedimento->setText(t.tela);
    dialogo.btnCancelar->setEnabled(t.cancelar);
    dialogo.btnRepetir->setEnabled(t.repetir);
    dialogo.btnParamConexao->setEnabled(t.conexao);
    dialogo.setWindowTitle(t.titulo);
    dialogo.lblErro->setPlainText(t.explicacao);
    dialogo.txtErro->setPlainText(t.detalhes);
    // For the user-data case, Abortar is disabled and the details are open from the start.
    if (t.dadosUsuario) {
        dialogo.btnAbortar->setEnabled(false);
        dialogo.AlternaDetalhes();
    }
    dialogo.setWindowIcon(figuraErro());
    // Runs under the dialog's name, with "CANCELAR" given as the default answer; the lambda reads
    // RespostaErro after exec returns.
    return DialogosAtuais()
        .Modal(
            QString::fromLatin1(NomeDialogoErro),
            [&dialogo] {
                dialogo.exec();
                return QVariant(EstadoDoCore().RespostaErro);
            },
            u"CANCELAR"_s)
        .toString();
}

} // namespace

void InstalaDialogoErro()
{
    DefineDialogoErro(mostraDialogoErro);
}

} // namespace kadrel
