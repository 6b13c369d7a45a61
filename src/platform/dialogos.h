#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Message boxes and modal forms go through one installed implementation,
// declared here without widgets so that the layers below the forms can ask:
// the program installs the Qt one (platform/widgets/dialogos_qt.h) at start;
// the scripted one, for tests, records them and answers from a queue.
namespace kadrel {

enum class Icone { Nenhum, Critico, Pergunta, Exclamacao, Informacao };

// Button sets and answers keep the runtime's numbers (vbOKOnly = 0 ...,
// vbOK = 1 ... vbNo = 7): callers compare answers with them.
enum class Botoes { OK = 0, OKCancelar = 1, AbortarRepetirIgnorar = 2, SimNaoCancelar = 3, SimNao = 4, RepetirCancelar = 5 };

namespace respostas {
constexpr int OK = 1;
constexpr int Cancelar = 2;
constexpr int Abortar = 3;
constexpr int Repetir = 4;
constexpr int Ignorar = 5;
constexpr int Sim = 6;
constexpr int Nao = 7;
} // namespace respostas

// The answers of a button set, in the order the buttons stand.
QList<int> RespostasDe(Botoes botoes);

// A text's lines, split at every line break Unicode has: LF, CR, CR LF (one break), VT, FF, NEL
// (U+0085), the line and the paragraph separators (U+2028, U+2029).
QStringList LinhasDoTexto(const QString& texto);

// A row of a box's text: how many UTF-16 units of its line it shows and how high it is.
struct Fileira {
    qsizetype tamanho = 0;
    qreal altura = 1;
};

// How a box lays out one line of its text (a line of LinhasDoTexto) at its width, as the font that draws it
// measures it: its rows in order (an empty line one row), a word wider than a row broken where the row
// ends. It may stop once its rows are higher than `altura`.
using FileirasDaLinha = std::function<QList<Fileira>(QStringView linha, qreal altura)>;

// A box's text cut to what a screen shows: rows no higher than `altura` in all as `fileiras` lays each line
// out (a word longer than a row gets a break opportunity, U+200B, where its row ends); the start of the line
// that does not fit, "…" after it, and the lines past it counted in one last line, the lines kept joined by
// LF. A text that fits is handed back as it is, but for the breaks a box would draw as characters (VT,
// FF, NEL), which become LF.
QString TextoQueCabe(const QString& texto, qreal altura, const FileirasDaLinha& fileiras);

// The same on a screen of `linhas` rows of `colunas` characters, each UTF-16 unit one column, a line
// wrapped at its blanks.
QString TextoQueCabe(const QString& texto, int colunas, int linhas);

struct CaixaMensagem {
    QString titulo;
    QString texto;
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botoes::OK;
    int botaoPadrao = 1; // 1, 2 or 3: which button Enter presses

    // The answer of the default button.
    int respostaPadrao() const;
    bool operator==(const CaixaMensagem&) const = default;
};

class Dialogos {
public:
    virtual ~Dialogos() = default;

    // Shows the box modally and returns the answer of the button pressed.
    int Mensagem(const CaixaMensagem& caixa);

    // Shows a modal form: `mostra` runs it (exec) and returns its answer. The
    // form's name lets a test answer it without showing it; `padrao` is the
    // answer when a test has queued none.
    QVariant Modal(const QString& nomeForm, const std::function<QVariant()>& mostra, const QVariant& padrao);

protected:
    // What an implementation does; Mensagem and Modal check each call first
    // (InstalaAvisoDialogoEmTransacao).
    virtual int mostraMensagem(const CaixaMensagem& caixa) = 0;
    virtual QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                                 const QVariant& padrao) = 0;
};

// A box or a modal form that waits for the user while the data layer holds a
// transaction open keeps every other program that writes the database waiting
// until it fails. Each one shown so is told to `aviso` with its text or form
// name before it shows: the program writes it to the trace log, the tests fail
// on it. None installed: nothing is told. Returns the one it replaces.
using AvisoDialogoEmTransacao = std::function<void(const QString& descricao)>;
AvisoDialogoEmTransacao InstalaAvisoDialogoEmTransacao(AvisoDialogoEmTransacao aviso);

// The installed implementation; the program's unless another is installed.
// With none at all (a program without a screen), a box gets its default
// button's answer and a form runs `mostra`.
Dialogos& DialogosAtuais();

// Installs `d` (not owned); nullptr puts the program's implementation back.
void InstalaDialogos(Dialogos* d);

// The program's implementation (not owned), installed once at start; the one
// InstalaDialogos(nullptr) puts back.
void InstalaDialogosDoPrograma(Dialogos* d);

// For tests: installs itself while it lives (and puts the previous one back),
// records every box and every modal form, and answers from queues. A box with
// no queued answer gets its default button; a form with none gets `padrao`.
class DialogosRoteirizados : public Dialogos {
public:
    DialogosRoteirizados();
    ~DialogosRoteirizados() override;
    DialogosRoteirizados(const DialogosRoteirizados&) = delete;
    DialogosRoteirizados& operator=(const DialogosRoteirizados&) = delete;

    void Responde(int resposta) { respostas_.append(resposta); }
    void RespondeModal(const QString& nomeForm, const QVariant& resposta) { modais_[nomeForm].append(resposta); }
    // Called with the form's name each time a modal form would be shown, before
    // the queued answer is taken: a test finds the form (loaded, not shown)
    // among the top-level widgets by that name and inspects or drives it.
    void AoMostrarModal(std::function<void(const QString& nomeForm)> f) { aoMostrar_ = std::move(f); }
    // Called with each box when it would be shown, before its answer is taken:
    // a test lets the message loop run there, as a real box's own loop does.
    void AoMostrarCaixa(std::function<void(const CaixaMensagem&)> f) { aoMostrarCaixa_ = std::move(f); }

    const QList<CaixaMensagem>& Caixas() const { return caixas_; }
    // The texts of the boxes shown so far, in order.
    QStringList Textos() const;
    const QStringList& FormsMostrados() const { return formsMostrados_; }
    void Limpa();

protected:
    int mostraMensagem(const CaixaMensagem& caixa) override;
    QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                         const QVariant& padrao) override;

private:
    Dialogos* anterior_;
    QList<int> respostas_;
    QMap<QString, QList<QVariant>> modais_;
    QList<CaixaMensagem> caixas_;
    QStringList formsMostrados_;
    std::function<void(const QString&)> aoMostrar_;
    std::function<void(const CaixaMensagem&)> aoMostrarCaixa_;
};

} // namespace kadrel
