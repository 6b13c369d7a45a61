/*
 * Runs the modal editor for a calculated fact: a description, a new fact's name and a formula,
 * with buttons that insert operators and lists that insert a field's name or an existing fact's
 * formula at the caret. CarregaFatos must run before the dialog is used, since it sets the cube
 * that Check, Checagem and the fact list read and the field list that IsStaticFact reads. Typing
 * in any box runs CheckEnabled, which enables Check and OK once all three boxes hold text. OK runs
 * confirma: the name's bounds, then the NomeEmUso callback, then a silent Check(0), and it sets
 * ModalResult to -1 only when all three pass.
 */
#include "dynamic_reports/cuboformula.h"

#include "core/mensagens.h"
#include "platform/campo_limpo.h"
#include "platform/cubo/cubo_visao.h"
#include "platform/dialogos.h"
#include "core/trata_erro.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Makes a tool button parented to `pai`; with no `dica` the tooltip stays empty.
QToolButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// The formula box holds no more than the viewer's formula bar (a line box's
// 32,767 characters): a paste or a drop is cut to the room left before the box
// lays it out, typing stops at the limit, and text set otherwise is cut after.
class CaixaFormula : public QPlainTextEdit {
public:
    static constexpr int Limite = 32767;

    // The textChanged handler is the last guard: text set by setPlainText or inserted through a
    // cursor skips the paste and key paths, so anything past position 32,767 is removed here.
    explicit CaixaFormula(QWidget* pai) : QPlainTextEdit(pai)
    {
        Conecta(this, &QPlainTextEdit::textChanged, this, [this] {
            if (tamanho() <= Limite)
                return;
            QTextCursor c(document());
            c.setPosition(Limite);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
    }

protected:
    // Only the text of dropped or pasted data is taken; rich content is never read.
    bool canInsertFromMimeData(const QMimeData* dados) const override { return dados->hasText(); }
    void insertFromMimeData(const QMimeData* dados) override
    {
        if (!dados->hasText())
            return;
        // The clamp to 0 matters because QString::left with a negative count returns the whole
        // string.
        textCursor().insertText(dados->text().left(std::max(0, espaco())));
        ensureCursorVisible();
    }
    void keyPressEvent(QKeyEvent* evento) override
    {
        const QString texto = evento->text();
        // A key inserts text when its first character is printable other than DEL (0x7F), or is a
        // carriage return or a tab; other control characters fall through to the base class.
        const bool insere = !texto.isEmpty()
            && (texto[0] >= QLatin1Char(' ') ? texto[0] != QChar(0x7F) : texto[0] == u'\r' || texto[0] == u'\t');
        // Ctrl and Alt chords are passed on as shortcuts. Example: at 32,767 characters with
        // nothing selected the room is 0, so typing "a" is swallowed; with 3 characters selected
        // the room is 3, and the key replaces the selection.
        if (insere && !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && espaco() < texto.size()) {
            evento->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(evento);
    }

private:
    // The document counts one extra paragraph separator, so an empty box gives 1 - 1 = 0.
    int tamanho() const { return document()->characterCount() - 1; }
    // The selection is added back because inserted text replaces it.
    int espaco() const { return Limite - tamanho() + int(textCursor().selectedText().size()); }
};

} // namespace

// Order matters: montaBotoes lays out framFormula and lblCalculatedFields, and ligaSinais connects
// widgets both builders create. The viewport also gets the filter because mouse events reach it
// rather than the box. The final CheckEnabled starts OK and Check disabled while the boxes are
// empty.
CUBOFORMULA::CUBOFORMULA(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("CUBOFORMULA"));
    setWindowTitle(QStringLiteral("Editor de fórmulas"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    lblCalculatedFields = new QLabel(QStringLiteral("Fórmulas:"), this);
    lblCalculatedFields->setObjectName(QStringLiteral("lblCalculatedFields"));
    lstCalcFields = new QListWidget(this);
    lstCalcFields->setObjectName(QStringLiteral("lstCalcFields"));
    lstCalcFields->setToolTip(QStringLiteral("Lista de formulas"));
    montaQuadroFormula();
    montaBotoes();
    ligaSinais();
    mFormula->viewport()->installEventFilter(this);
    mFormula->installEventFilter(this);
    CheckEnabled();
}

void CUBOFORMULA::montaQuadroFormula()
{
    framFormula = new QFrame(this);
    framFormula->setObjectName(QStringLiteral("framFormula"));
    framFormula->setFrameShape(QFrame::StyledPanel);
    lblCaption = new QLabel(QStringLiteral("Descrição:"), framFormula);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    eCaption = new QLineEdit(framFormula);
    eCaption->setObjectName(QStringLiteral("eCaption"));
    eCaption->setToolTip(QStringLiteral("Descrição"));
    lblVarName = new QLabel(QStringLiteral("NovoFato:"), framFormula);
    lblVarName->setObjectName(QStringLiteral("lblVarName"));
    eFieldName = new QLineEdit(framFormula);
    eFieldName->setObjectName(QStringLiteral("eFieldName"));
    eFieldName->setToolTip(QStringLiteral("Novo fato"));
    lblFormula = new QLabel(QStringLiteral("Formula:"), framFormula);
    lblFormula->setObjectName(QStringLiteral("lblFormula"));
    mFormula = new CaixaFormula(framFormula);
    mFormula->setObjectName(QStringLiteral("mFormula"));
    mFormula->setToolTip(QStringLiteral("\"<DataField1>+5000\" Where <DataField1> is in the list of available fields below. [NO SPACES]"));
    mFormula->setFixedHeight(60);

    // The order here matches btnInsMathSymbol_Click's table; index 4 is the parentheses button,
    // kept disabled until text is selected.
    static const char* const simbolos[] = {"*", "/", "+", "-", "( )", "^"};
    auto* operadores = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        btnInsMathSymbol[size_t(i)] = Botao(framFormula, QStringLiteral("btnInsMathSymbol_%1").arg(i), QLatin1String(simbolos[i]));
        btnInsMathSymbol[size_t(i)]->setMinimumWidth(32);
        operadores->addWidget(btnInsMathSymbol[size_t(i)]);
        Conecta(btnInsMathSymbol[size_t(i)], &QToolButton::clicked, this, [this, i] { btnInsMathSymbol_Click(i); });
    }
    operadores->addStretch();
    btnInsMathSymbol[4]->setEnabled(false);

    Label1 = new QLabel(QStringLiteral("(Double-click para inserir na formula)"), framFormula);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont italico = Label1->font();
    italico.setItalic(true);
    Label1->setFont(italico);
    lstAvailFields = new QListWidget(framFormula);
    lstAvailFields->setObjectName(QStringLiteral("lstAvailFields"));

    auto* grade = new QGridLayout(framFormula);
    grade->addWidget(lblCaption, 0, 0);
    grade->addWidget(eCaption, 0, 1);
    grade->addWidget(lblVarName, 1, 0);
    grade->addWidget(eFieldName, 1, 1);
    grade->addWidget(lblFormula, 2, 0, Qt::AlignTop);
    grade->addWidget(mFormula, 2, 1);
    grade->addLayout(operadores, 3, 1);
    grade->addWidget(Label1, 4, 0, 1, 2);
    grade->addWidget(lstAvailFields, 5, 0, 1, 2);
}

// Runs after montaQuadroFormula, whose frame it places; the list and the frame share the width
// 1:2.
void CUBOFORMULA::montaBotoes()
{
    bbCheck = Botao(this, QStringLiteral("bbCheck"), QString(), QStringLiteral("Checar sintaxe"));
    bbCheck->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    bbOK = Botao(this, QStringLiteral("bbOK"), QString(), QStringLiteral("Enviar para a visualização(Cubo) fórmula"));
    bbOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bbCancel = Botao(this, QStringLiteral("bbCancel"), QString(), QStringLiteral("Cancelar"));
    bbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QToolButton* b : {bbCheck, bbOK, bbCancel})
        b->setIconSize(QSize(24, 24));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bbCheck);
    botoes->addWidget(bbOK);
    botoes->addWidget(bbCancel);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(lblCalculatedFields);
    esquerda->addWidget(lstCalcFields);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda, 1);
    corpo->addWidget(framFormula, 2);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo);
    tudo->addLayout(botoes);
    resize(560, 340);
}

void CUBOFORMULA::ligaSinais()
{
    Conecta(eCaption, &QLineEdit::textChanged, this, [this] { CheckEnabled(); });
    Conecta(eFieldName, &QLineEdit::textChanged, this, [this] { CheckEnabled(); });
    Conecta(mFormula, &QPlainTextEdit::textChanged, this, [this] { CheckEnabled(); });
    Conecta(lstAvailFields, &QListWidget::itemDoubleClicked, this, [this] { lstAvailFields_DblClick(); });
    Conecta(lstCalcFields, &QListWidget::itemDoubleClicked, this, [this] { lstCalcFields_DblClick(); });
    // -1 makes Check report its result whether or not the formula passes.
    Conecta(bbCheck, &QToolButton::clicked, this, [this] { Check(-1); });
    Conecta(bbOK, &QToolButton::clicked, this, [this] { confirma(); });
    Conecta(bbCancel, &QToolButton::clicked, this, [this] {
        ModalResult = 0;
        hide();
        done(QDialog::Rejected);
    });
    // Closing by the window's button counts as Cancel.
    Conecta(this, &QDialog::rejected, this, [this] { ModalResult = 0; });
}

void CUBOFORMULA::confirma()
{
    // A name taken is said first, here, where another can be typed without losing the formula (a
    // formula naming that fact would otherwise read as one naming its own).
    const QString nome = eFieldName->text();
    // The name is judged first by the cube's own limits, then by the viewer's rule through
    // NomeEmUso; an unset callback skips that second test.
    if (const QString falha = cubo::limites::FalhaDoNome(nome); !falha.isEmpty()) {
        MsgInconsistencia(u"O nome do novo fato não pode ser usado: "_s + falha);
        eFieldName->setFocus();
        eFieldName->selectAll();
        return;
    }
    if (const QString emUso = NomeEmUso ? NomeEmUso(nome) : QString(); !emUso.isEmpty()) {
        MsgInconsistencia(emUso);
        eFieldName->setFocus();
        eFieldName->selectAll();
        return;
    }
    // Checked again, so that no formula reaching its own fact gets through unchecked.
    Check(0);
    // Check leaves OK enabled only for a passing formula, so its state serves as the result here.
    if (!bbOK->isEnabled())
        return;
    // ModalResult is set before done() so a caller reading it after exec sees -1.
    ModalResult = -1;
    hide();
    done(QDialog::Accepted);
}

CUBOFORMULA::~CUBOFORMULA() = default;

QString CUBOFORMULA::MensagemNomeEmUso(const QString& nome, const QString& emUso)
{
    // What shows nothing in the name shows as its code, and where the two names differ, the one in use
    // beside it, what tells them apart as codes: that is what tells it from the one in use.
    const auto [digitado, outro] = NomesComCodigos(nome, emUso);
    // The suffix is added only when the typed name and the one in use differ as strings.
    const QString deOutraForma = nome == emUso ? QString()
                                               : u" (\"%1\", o mesmo nome escrito de outra forma)"_s.arg(outro);
    return u"Já existe um fato ou campo com o nome \"%1\"%2.\r\nEscolha outro nome para o novo fato."_s.arg(
        digitado, deOutraForma);
}

// The shared CamposCubo is moved into mCampos and left empty, so a second call without refilling
// it finds no fields. The `i + 1 < size` form skips the last entry without underflowing on an
// empty list. Only entries with TpCampo 3 are offered.
void CUBOFORMULA::CarregaFatos(cubo::ControleCubo* Cubo)
{
    ListaCampos& campos = estadoDinamico().CamposCubo;
    mCampos = campos;
    campos.clear();
    mCubo = &Cubo->cubo();
    ModalResult = 0;
    lstAvailFields->clear();
    for (size_t i = 0; i + 1 < mCampos.size(); ++i)
        if (mCampos[i].TpCampo == 3)
            lstAvailFields->addItem(mCampos[i].DsCampo);
    lstCalcFields->clear();
    // The facts that are not fields become the calculated list, shown by their non-empty legends.
    for (int i = 0; i < mCubo->QtdeFatos(); ++i) {
        const QString nome = mCubo->FatoEm(i).Nome;
        if (IsStaticFact(nome))
            continue;
        const QString legenda = mCubo->VisaoDeFato(nome).Legenda;
        if (!legenda.isEmpty())
            lstCalcFields->addItem(legenda);
    }
}

// Same scan as CarregaFatos: an exact name match, the last entry excluded.
bool CUBOFORMULA::IsStaticFact(const QString& FactName) const
{
    for (size_t i = 0; i + 1 < mCampos.size(); ++i)
        if (mCampos[i].DsCampo == FactName)
            return true;
    return false;
}

int CUBOFORMULA::Checagem(const cubo::Cubo* cubo, const QString& formula, const QString& fato)
{
    const cubo::AnalisadorFormula analisador(cubo);
    // Syntax is checked before fields. The trimmed fact name is passed on to the field check.
    if (!analisador.VerificaSintaxe(formula))
        return ErroSintaxe;
    if (!analisador.VerificaCampos(formula, fato.trimmed()))
        return CamposInvalidos;
    return FormulaCerta;
}

void CUBOFORMULA::MostraChecagem(int resultado)
{
    // Indexed by the enum, so FormulaCerta, ErroSintaxe and CamposInvalidos must stay 0, 1 and 2.
    static const char* const mensagens[] = {"Formula is OK", "Syntax error", "Invalid fields used in formula"};
    DialogosAtuais().Mensagem({QCoreApplication::applicationName(), QString::fromLatin1(mensagens[resultado]),
                               Icone::Nenhum, Botoes::OK});
}

void CUBOFORMULA::Check(int16_t ShowMessage)
{
    const int resultado = Checagem(mCubo, mFormula->toPlainText(), eFieldName->text());
    const bool certo = resultado == FormulaCerta;
    // Values other than -1 and 0 never show a message, though they still set OK.
    if (ShowMessage == -1 || (ShowMessage == 0 && !certo))
        MostraChecagem(resultado);
    bbOK->setEnabled(certo);
}

void CUBOFORMULA::CheckEnabled()
{
    // A name of blanks and invisible marks only is no name.
    // A name past a name's bounds is never keyed: it is told at OK.
    const QString nome = eFieldName->text();
    // Both buttons follow the same test, so editing any box after a failed Check re-enables OK.
    const bool preenchidos = (ConfereNome(nome, cubo::limites::Nome) != LimiteDoNome::Dentro || !NomeEmBranco(nome))
        && !eCaption->text().trimmed().isEmpty() && !mFormula->toPlainText().trimmed().isEmpty();
    bbOK->setEnabled(preenchidos);
    bbCheck->setEnabled(preenchidos);
}

void CUBOFORMULA::HabilitaParenteses()
{
    // The parentheses button follows the selection only through this call.
    btnInsMathSymbol[4]->setEnabled(mFormula->textCursor().hasSelection());
}

void CUBOFORMULA::substituiSelecao(const QString& texto)
{
    // insertText replaces the selection. Setting the cursor back moves the caret after the
    // inserted text. The length limit here is kept only by the box's textChanged truncation.
    QTextCursor c = mFormula->textCursor();
    c.insertText(texto);
    mFormula->setTextCursor(c);
}

void CUBOFORMULA::btnInsMathSymbol_Click(int Index)
{
    static const char* const operadores[] = {"*", "/", "+", "-", nullptr, "^"};
    // Only a selection longer than one character is wrapped; the table's null entry is never read.
    // An index outside 0..5 only moves focus.
    if (Index == 4) {
        const QString selecao = mFormula->textCursor().selectedText();
        if (selecao.size() > 1)
            substituiSelecao(QLatin1Char('(') + selecao + QLatin1Char(')'));
    } else if (Index >= 0 && Index < 6) {
        substituiSelecao(QLatin1String(operadores[Index]));
    }
    mFormula->setFocus();
}

void CUBOFORMULA::lstAvailFields_DblClick()
{
    // Inserts the form that cube::NomeNaFormula gives for the field's shown name.
    if (QListWidgetItem* item = lstAvailFields->currentItem())
        substituiSelecao(cubo::NomeNaFormula(item->text()));
}

void CUBOFORMULA::lstCalcFields_DblClick()
{
    QListWidgetItem* item = lstCalcFields->currentItem();
    if (!item || !mCubo)
        return;
    // The scan does not stop at the first match, so two facts sharing a legend insert both
    // formulas one after the other.
    for (int i = 0; i < mCubo->QtdeFatos(); ++i) {
        const cubo::Fato& f = mCubo->FatoEm(i);
        if (mCubo->VisaoDeFato(f.Nome).Legenda == item->text())
            substituiSelecao(f.Formula);
    }
    mFormula->setFocus();
}

bool CUBOFORMULA::eventFilter(QObject* objeto, QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    bool resultado = false;
    LimiteDeErro([&] {
        resultado = [&]() -> bool {
            // The call is queued because the filter runs before the box handles the release. By
            // the time it runs, the click or key has already changed the selection.
            if (objeto == mFormula || objeto == mFormula->viewport()) {
                const QEvent::Type t = evento->type();
                if (t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease)
                    QMetaObject::invokeMethod(this, &CUBOFORMULA::HabilitaParenteses, Qt::QueuedConnection);
            }
            // The event still goes on to the base filter, so the box handles it normally. If
            // LimiteDeErro catches an error, resultado stays false and the event is not filtered.
            return QDialog::eventFilter(objeto, evento);
        }();
    });
    return resultado;
}

void CUBOFORMULA::changeEvent(QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        // Coming back to the dialog re-runs the enable test.
        if (evento->type() == QEvent::ActivationChange && isActiveWindow())
            CheckEnabled();
        QDialog::changeEvent(evento);
    });
}

void CUBOFORMULA::showEvent(QShowEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        // Each show recomputes the buttons from the boxes' current text.
        CheckEnabled();
        QDialog::showEvent(evento);
    });
}

} // namespace kadrel
