#include "platform/dialogos.h"
#include "platform/ado.h"

#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
Dialogos* instalado = nullptr;
Dialogos* doPrograma = nullptr;
AvisoDialogoEmTransacao avisoEmTransacao;
// The boxes and forms being shown, outermost first. A wrapper that passes the
// same box or form on (the same object) is not checked again; any other one
// shown meanwhile, from a modal form's loop or a box's, is.
thread_local std::vector<const void*> mostrando;
// Nothing the warning itself shows is checked.
thread_local bool avisando = false;

void confereTransacao(const void* objeto, const QString& descricao)
{
    if (avisando || !avisoEmTransacao || ado::ConexoesEmTransacao() == 0
        || std::find(mostrando.begin(), mostrando.end(), objeto) != mostrando.end())
        return;
    avisando = true;
    const auto fim = qScopeGuard([] { avisando = false; });
    avisoEmTransacao(descricao);
}

struct Mostrando {
    explicit Mostrando(const void* objeto) { mostrando.push_back(objeto); }
    ~Mostrando() { mostrando.pop_back(); }
    Mostrando(const Mostrando&) = delete;
    Mostrando& operator=(const Mostrando&) = delete;
};

// Without a screen there is no one to ask: the default answers.
class DialogosSemTela : public Dialogos {
public:
protected:
    int mostraMensagem(const CaixaMensagem& caixa) override { return caixa.respostaPadrao(); }
    QVariant mostraModal(const QString&, const std::function<QVariant()>& mostra, const QVariant&) override
    {
        return mostra();
    }
};
} // namespace

QList<int> RespostasDe(Botoes botoes)
{
    using namespace respostas;
    switch (botoes) {
    case Botoes::OK: return {OK};
    case Botoes::OKCancelar: return {OK, Cancelar};
    case Botoes::AbortarRepetirIgnorar: return {Abortar, Repetir, Ignorar};
    case Botoes::SimNaoCancelar: return {Sim, Nao, Cancelar};
    case Botoes::SimNao: return {Sim, Nao};
    case Botoes::RepetirCancelar: return {Repetir, Cancelar};
    }
    return {OK};
}

QStringList LinhasDoTexto(const QString& texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        switch (texto[i].unicode()) {
        case u'\n':
        case 0x0B:
        case 0x0C:
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            linhas << texto.sliced(inicio, i - inicio);
            // CR LF is one break.
            if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
                ++i;
            inicio = i + 1;
            break;
        default: break;
        }
    }
    linhas << texto.sliced(inicio);
    return linhas;
}

namespace {

// The breaks a box draws as characters on the line they stand in (LinhasDoTexto takes them as breaks).
bool quebraDesenhada(QChar c)
{
    return c.unicode() == 0x0B || c.unicode() == 0x0C || c.unicode() == 0x85;
}

qreal alturaDe(const QList<Fileira>& fileiras)
{
    qreal r = 0;
    for (const Fileira& f : fileiras)
        r += f.altura;
    return r;
}

// A line as its rows show it: a break opportunity that shows nothing (U+200B) where a row ends inside a
// word, so that the box breaks it there too.
QString comQuebras(QStringView linha, const QList<Fileira>& fileiras)
{
    QString r;
    r.reserve(linha.size() + fileiras.size());
    qsizetype inicio = 0;
    for (const Fileira& f : fileiras) {
        if (inicio > 0 && inicio < linha.size() && !linha[inicio - 1].isSpace() && linha[inicio - 1] != QChar(0x200B)
            && !linha[inicio].isLowSurrogate() && !linha[inicio].isMark())
            r += QChar(0x200B);
        const qsizetype tamanho = std::clamp<qsizetype>(f.tamanho, 0, linha.size() - inicio);
        r += linha.sliced(inicio, tamanho);
        inicio += tamanho;
    }
    r += linha.sliced(inicio);
    return r;
}

// The start of a line whose rows are higher than `sobra`, "…" after it, in rows no higher than that: what
// the rows that fit hold, less as many characters a reader sees as one (a letter and its accents) as "…"
// needs. Empty when not even its first row fits.
QString inicioQueCabe(QStringView linha, const QList<Fileira>& fileiras, qreal sobra, const FileirasDaLinha& medida)
{
    qsizetype fim = 0;
    qreal usada = 0;
    for (const Fileira& f : fileiras) {
        if (usada + f.altura > sobra)
            break;
        usada += f.altura;
        fim += f.tamanho;
    }
    if (usada == 0)
        return {};
    const QString cabe = linha.first(std::min(fim, linha.size())).toString();
    QTextBoundaryFinder fronteiras(QTextBoundaryFinder::Grapheme, cabe);
    fronteiras.toEnd();
    // Back one character, then two, four...: a few tries, whatever the widths.
    for (qsizetype voltadas = 0, tira = 0;; tira = tira == 0 ? 1 : tira * 2) {
        for (; voltadas < tira && fronteiras.position() > 0; ++voltadas)
            fronteiras.toPreviousBoundary();
        const QString inicio = cabe.first(fronteiras.position()) + u'…';
        const QList<Fileira> suas = medida(inicio, sobra);
        if (alturaDe(suas) <= sobra || fronteiras.position() == 0)
            return comQuebras(inicio, suas);
    }
}

// Rows of `colunas` UTF-16 units, one high, a line wrapped after its blanks and a word longer than a row
// where the row ends (never inside a surrogate pair).
QList<Fileira> fileirasEmColunas(QStringView linha, qreal altura, qsizetype colunas)
{
    QList<Fileira> r;
    qsizetype inicio = 0;
    do {
        const qsizetype fim = inicio + colunas;
        if (fim >= linha.size()) {
            r.append(Fileira{linha.size() - inicio});
            break;
        }
        qsizetype corte = fim;
        while (corte > inicio && !linha[corte - 1].isSpace())
            --corte;
        if (corte == inicio)
            corte = linha[fim].isLowSurrogate() ? fim - 1 : fim;
        r.append(Fileira{corte - inicio});
        inicio = corte;
    } while (r.size() <= altura);
    return r;
}

} // namespace

QString TextoQueCabe(const QString& texto, qreal altura, const FileirasDaLinha& fileiras)
{
    const QStringList todas = LinhasDoTexto(texto);
    // Room kept for the count of the lines past a cut.
    const qreal reserva = alturaDe(fileiras(u"… e mais %1 linhas."_s.arg(todas.size()), altura));
    QStringList mostradas;
    bool cortado = false;
    qreal usada = 0;
    qsizetype i = 0;
    for (; i < todas.size(); ++i) {
        const qreal livre = altura - usada - (i + 1 == todas.size() ? 0 : reserva);
        const QList<Fileira> suas = fileiras(todas[i], livre);
        const qreal ocupa = alturaDe(suas);
        if (ocupa > livre) {
            cortado = true;
            // The line that does not fit shows its start in the room left.
            if (QString inicio = inicioQueCabe(todas[i], suas, altura - usada - reserva, fileiras); !inicio.isEmpty()) {
                mostradas << inicio;
                ++i;
            }
            break;
        }
        usada += ocupa;
        mostradas << comQuebras(todas[i], suas);
    }
    if (cortado) {
        if (const qsizetype resto = todas.size() - i; resto > 0)
            mostradas << (resto == 1 ? u"… e mais 1 linha."_s : u"… e mais %1 linhas."_s.arg(resto));
        return mostradas.join(u'\n');
    }
    // A text that fits keeps its own breaks, but for those a box would draw.
    if (mostradas == todas && std::none_of(texto.begin(), texto.end(), quebraDesenhada))
        return texto;
    QString r;
    qsizetype fim = 0;
    for (qsizetype k = 0; k < todas.size(); ++k) {
        r += mostradas[k];
        fim += todas[k].size();
        if (fim < texto.size()) {
            const qsizetype quebra = texto[fim] == u'\r' && fim + 1 < texto.size() && texto[fim + 1] == u'\n' ? 2 : 1;
            r += quebraDesenhada(texto[fim]) ? u"\n"_s : texto.sliced(fim, quebra);
            fim += quebra;
        }
    }
    return r;
}

QString TextoQueCabe(const QString& texto, int colunas, int linhas)
{
    colunas = std::max(colunas, 10);
    return TextoQueCabe(texto, std::max(linhas, 2), [colunas](QStringView linha, qreal altura) {
        return fileirasEmColunas(linha, altura, colunas);
    });
}

int CaixaMensagem::respostaPadrao() const
{
    const QList<int> r = RespostasDe(botoes);
    return r.value(botaoPadrao - 1, r.first());
}

int Dialogos::Mensagem(const CaixaMensagem& caixa)
{
    confereTransacao(&caixa, caixa.texto);
    const Mostrando mostrada(&caixa);
    return mostraMensagem(caixa);
}

QVariant Dialogos::Modal(const QString& nomeForm, const std::function<QVariant()>& mostra, const QVariant& padrao)
{
    confereTransacao(&mostra, nomeForm);
    const Mostrando mostrado(&mostra);
    return mostraModal(nomeForm, mostra, padrao);
}

AvisoDialogoEmTransacao InstalaAvisoDialogoEmTransacao(AvisoDialogoEmTransacao aviso)
{
    return std::exchange(avisoEmTransacao, std::move(aviso));
}

Dialogos& DialogosAtuais()
{
    static DialogosSemTela semTela;
    if (instalado)
        return *instalado;
    return doPrograma ? *doPrograma : semTela;
}

void InstalaDialogos(Dialogos* d)
{
    instalado = d;
}

void InstalaDialogosDoPrograma(Dialogos* d)
{
    doPrograma = d;
}

DialogosRoteirizados::DialogosRoteirizados()
    : anterior_(instalado)
{
    InstalaDialogos(this);
}

DialogosRoteirizados::~DialogosRoteirizados()
{
    InstalaDialogos(anterior_);
}

QStringList DialogosRoteirizados::Textos() const
{
    QStringList t;
    for (const CaixaMensagem& c : caixas_)
        t << c.texto;
    return t;
}

void DialogosRoteirizados::Limpa()
{
    respostas_.clear();
    modais_.clear();
    caixas_.clear();
    formsMostrados_.clear();
}

int DialogosRoteirizados::mostraMensagem(const CaixaMensagem& caixa)
{
    caixas_.append(caixa);
    if (aoMostrarCaixa_)
        aoMostrarCaixa_(caixa);
    return respostas_.isEmpty() ? caixa.respostaPadrao() : respostas_.takeFirst();
}

QVariant DialogosRoteirizados::mostraModal(const QString& nomeForm, const std::function<QVariant()>&,
                                           const QVariant& padrao)
{
    formsMostrados_.append(nomeForm);
    if (aoMostrar_)
        aoMostrar_(nomeForm);
    auto fila = modais_.find(nomeForm);
    if (fila == modais_.end() || fila->isEmpty())
        return padrao;
    return fila->takeFirst();
}

} // namespace kadrel
