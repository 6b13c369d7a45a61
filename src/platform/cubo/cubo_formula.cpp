#include "platform/cubo/cubo_interno.h"

#include <QLocale>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel::cubo {

namespace {

// Formulas nested deeper (parentheses, functions, signs or powers inside one
// another) are refused: the parser and the evaluation recurse once per level,
// and a file or a scenario may hold any text.
constexpr int LimiteAninhamento = 256;
// Long chains of operators ("1+1+...") nest in the tree without nesting in the text: the
// tree's height is a limit of the cube's own, named in its message.
constexpr int LimiteAltura = limites::Operacoes;

class Leitor {
public:
    explicit Leitor(const QString& t) : t_(t) {}

    std::unique_ptr<NoFormula> tudo()
    {
        auto r = expressao();
        brancos();
        if (p_ < t_.size())
            erro(QStringLiteral("caractere inesperado \"%1\"").arg(caractereAtual()));
        return r;
    }

private:
    // The character read as a message names it: whole (both halves of a pair), as its code when it shows
    // nothing or turns the text around.
    QString caractereAtual() const
    {
        const qsizetype n = t_[p_].isHighSurrogate() && p_ + 1 < t_.size() && t_[p_ + 1].isLowSurrogate() ? 2 : 1;
        return NomeComCodigos(t_.mid(p_, n));
    }
    [[noreturn]] void erro(const QString& motivo) const
    {
        throw Erro(erros::FormulaInvalida, QStringLiteral("Cubo"),
                   QStringLiteral("Erro de sintaxe na fórmula (posição %1): %2").arg(p_ + 1).arg(motivo));
    }
    // A name is bounded as every name is, before anything keys it.
    void confereNome(const QString& nome) const
    {
        if (const QString falha = limites::FalhaDoNome(nome); !falha.isEmpty())
            erro(falha);
    }
    void brancos()
    {
        while (p_ < t_.size() && t_[p_].isSpace())
            ++p_;
    }
    bool aceita(QChar c)
    {
        brancos();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    std::unique_ptr<NoFormula> no(NoFormula::Tipo tipo, std::unique_ptr<NoFormula> a = {},
                                  std::unique_ptr<NoFormula> b = {}) const
    {
        ++TrabalhoFeito().Formulas;
        auto n = std::make_unique<NoFormula>();
        n->tipo = tipo;
        n->altura = 1 + std::max(a ? a->altura : 0, b ? b->altura : 0);
        if (n->altura > LimiteAltura)
            erro(u"mais de %1 termos encadeados (o limite do cubo)"_s.arg(
                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(LimiteAltura)));
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }
    // One level of binary operators, left to right: operands of the level below
    // joined by either of the level's two operators.
    std::unique_ptr<NoFormula> nivel(std::unique_ptr<NoFormula> (Leitor::*operando)(), QChar op1, NoFormula::Tipo tipo1,
                                     QChar op2, NoFormula::Tipo tipo2)
    {
        auto a = (this->*operando)();
        for (;;) {
            if (aceita(op1))
                a = no(tipo1, std::move(a), (this->*operando)());
            else if (aceita(op2))
                a = no(tipo2, std::move(a), (this->*operando)());
            else
                return a;
        }
    }
    std::unique_ptr<NoFormula> expressao()
    {
        return nivel(&Leitor::termo, QLatin1Char('+'), NoFormula::Soma, QLatin1Char('-'), NoFormula::Subtracao);
    }
    std::unique_ptr<NoFormula> termo()
    {
        return nivel(&Leitor::unario, QLatin1Char('*'), NoFormula::Produto, QLatin1Char('/'), NoFormula::Divisao);
    }
    std::unique_ptr<NoFormula> unario()
    {
        // Every way down (parentheses, functions, signs, powers) passes here.
        struct Nivel {
            int& n;
            ~Nivel() { --n; }
        } guarda{++profundidade_};
        // The formula itself is the first pass; each level inside it one more.
        if (profundidade_ - 1 > LimiteAninhamento)
            erro(u"fórmula aninhada em mais de %1 níveis"_s.arg(LimiteAninhamento));
        if (aceita(QLatin1Char('-')))
            return no(NoFormula::Negativo, unario());
        if (aceita(QLatin1Char('+')))
            return unario();
        auto a = primario();
        if (aceita(QLatin1Char('^')))
            return no(NoFormula::Potencia, std::move(a), unario());
        return a;
    }
    std::unique_ptr<NoFormula> primario()
    {
        brancos();
        if (p_ >= t_.size())
            erro(QStringLiteral("fim inesperado"));
        const QChar c = t_[p_];
        if (aceita(QLatin1Char('('))) {
            auto a = expressao();
            if (!aceita(QLatin1Char(')')))
                erro(QStringLiteral("falta \")\""));
            return a;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const qsizetype inicio = p_;
            while (p_ < t_.size() && (t_[p_].isDigit() || t_[p_] == QLatin1Char('.')))
                ++p_;
            bool ok = false;
            auto n = no(NoFormula::Numero);
            n->numero = t_.mid(inicio, p_ - inicio).toDouble(&ok);
            if (!ok)
                erro(QStringLiteral("número inválido"));
            return n;
        }
        if (c == QLatin1Char('{')) {
            // "}}" inside the braces is a "}" of the name
            QString nome;
            qsizetype q = p_ + 1;
            for (;; ++q) {
                if (q >= t_.size())
                    erro(QStringLiteral("falta \"}\""));
                if (t_[q] == QLatin1Char('}')) {
                    if (q + 1 < t_.size() && t_[q + 1] == QLatin1Char('}')) {
                        nome += QLatin1Char('}');
                        ++q;
                        continue;
                    }
                    break;
                }
                nome += t_[q];
            }
            auto n = no(NoFormula::Nome);
            n->nome = nome.trimmed();
            if (n->nome.isEmpty())
                erro(QStringLiteral("nome vazio"));
            confereNome(n->nome);
            p_ = q + 1;
            return n;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            // Words one after another make one name ("Valor Bruto"): two
            // operands side by side mean nothing else.
            QString nome;
            for (;;) {
                const qsizetype inicio = p_;
                // a point inside a word belongs to it ("Vlr.Venda")
                while (p_ < t_.size()
                       && (t_[p_].isLetterOrNumber() || t_[p_] == QLatin1Char('_') || t_[p_] == QLatin1Char('.')))
                    ++p_;
                nome += (nome.isEmpty() ? QString() : QStringLiteral(" ")) + t_.mid(inicio, p_ - inicio);
                qsizetype q = p_;
                while (q < t_.size() && t_[q].isSpace())
                    ++q;
                if (q > p_ && q < t_.size() && (t_[q].isLetter() || t_[q] == QLatin1Char('_')))
                    p_ = q;
                else
                    break;
            }
            confereNome(nome);
            if (aceita(QLatin1Char('('))) {
                if (nome.compare(QLatin1String("PercentsToTotal"), Qt::CaseInsensitive) == 0) {
                    auto a = expressao();
                    if (!aceita(QLatin1Char(')')))
                        erro(QStringLiteral("falta \")\""));
                    return no(NoFormula::Percentual, std::move(a));
                }
                if (nome.compare(QLatin1String("Avg"), Qt::CaseInsensitive) == 0) {
                    auto a = expressao();
                    if (!aceita(QLatin1Char(',')))
                        erro(QStringLiteral("falta \",\""));
                    auto b = expressao();
                    if (!aceita(QLatin1Char(')')))
                        erro(QStringLiteral("falta \")\""));
                    return no(NoFormula::Media, std::move(a), std::move(b));
                }
                erro(QStringLiteral("função desconhecida \"%1\"").arg(NomeComCodigos(nome)));
            }
            auto n = no(NoFormula::Nome);
            n->nome = nome;
            return n;
        }
        erro(QStringLiteral("caractere inesperado \"%1\"").arg(caractereAtual()));
    }

    const QString& t_;
    qsizetype p_ = 0;
    int profundidade_ = 0;
};

} // namespace

std::unique_ptr<NoFormula> AnalisaFormula(const QString& texto)
{
    return Leitor(texto).tudo();
}

QString NomeEntreChaves(const QString& nome)
{
    return QLatin1Char('{') + QString(nome).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString NomeNaFormula(const QString& nome)
{
    // A name that reads back as itself goes as it is.
    try {
        const auto arvore = AnalisaFormula(nome);
        if (arvore->tipo == NoFormula::Nome && arvore->nome == nome)
            return nome;
    } catch (const Erro&) {
    }
    return NomeEntreChaves(nome);
}

void NomesDaFormula(const NoFormula& no, QStringList& nomes)
{
    if (no.tipo == NoFormula::Nome)
        nomes.append(no.nome);
    if (no.a)
        NomesDaFormula(*no.a, nomes);
    if (no.b)
        NomesDaFormula(*no.b, nomes);
}

QStringList NomesNaFormula(const QString& formula)
{
    QStringList nomes;
    NomesDaFormula(*AnalisaFormula(formula), nomes);
    TrabalhoFeito().Nomes += nomes.size();
    return nomes;
}

bool AnalisadorFormula::VerificaSintaxe(const QString& formula) const
{
    erro_.clear();
    try {
        AnalisaFormula(formula);
        return true;
    } catch (const Erro& e) {
        erro_ = e.descricao();
        return false;
    }
}

QString Cubo::Interno::falhaDosNomes(const NoFormula& arvore, const QString& fato, bool exigeFatos, bool& propria) const
{
    QStringList nomes;
    NomesDaFormula(arvore, nomes);
    // Bounded before it is keyed: a name past a name's bounds is no formula's name.
    const QString proprio = fato.isEmpty() || ConfereNome(fato, limites::Nome) != LimiteDoNome::Dentro
        ? QString()
        : ChaveSemCaixa(fato);
    // Each calculated fact on the way followed once.
    std::vector<quint8> vistos(fatos.size(), 0);
    Trabalho& trabalho = TrabalhoFeito();
    for (qsizetype k = 0; k < nomes.size(); ++k) {
        ++trabalho.Nomes;
        const QString nome = nomes[k];
        if (!proprio.isEmpty() && ChaveSemCaixa(nome) == proprio) {
            propria = true;
            return nome;
        }
        const int i = indiceFatoSemCaixa(nome);
        if (i < 0) {
            if (!exigeFatos)
                continue;
            propria = false;
            return nome;
        }
        const Fato& f = *fatos[size_t(i)];
        if (f.Calculado && !vistos[size_t(i)]) {
            vistos[size_t(i)] = 1;
            auto it = formulas.find(f.Nome);
            if (it != formulas.end() && it->second)
                NomesDaFormula(*it->second, nomes);
        }
    }
    return {};
}

namespace {

QString MensagemPropria(const QString& nome)
{
    return QStringLiteral("A fórmula refere-se a ela mesma: %1").arg(NomeComCodigos(nome));
}

[[noreturn]] void recusaPropria(const QString& nome)
{
    throw Erro(erros::FormulaInvalida, QStringLiteral("Cubo"), MensagemPropria(nome));
}

} // namespace

void Cubo::Interno::recusaCiclo(const NoFormula& arvore, const QString& fato) const
{
    // A loop back to `fato` passes through a formula naming it: with none
    // (this one aside), the facts need not be followed.
    const QString chave = ChaveSemCaixa(fato);
    if (!citacoes.contains(chave)) {
        QStringList nomes;
        NomesDaFormula(arvore, nomes);
        TrabalhoFeito().Nomes += nomes.size();
        for (const QString& nome : std::as_const(nomes))
            if (ChaveSemCaixa(nome) == chave)
                recusaPropria(nome);
        return;
    }
    bool propria = false;
    const QString nome = falhaDosNomes(arvore, fato, false, propria);
    if (propria)
        recusaPropria(nome);
}

void Cubo::Interno::recusaCiclos() const
{
    // Depth first over the calculated facts, on a stack of our own: 0 not
    // reached, 1 on the way down, 2 done (no loop below it).
    std::vector<quint8> estado(fatos.size(), 0);
    struct Quadro {
        int fato;
        QStringList nomes;
        QString chave; // the fact's own name's, keyed once
        qsizetype proximo = 0;
    };
    const auto nomesDe = [&](int i) {
        QStringList nomes;
        const auto it = formulas.find(fatos[size_t(i)]->Nome);
        if (it != formulas.end() && it->second)
            NomesDaFormula(*it->second, nomes);
        return nomes;
    };
    std::vector<Quadro> pilha;
    for (size_t raiz = 0; raiz < fatos.size(); ++raiz) {
        if (!fatos[raiz]->Calculado || estado[raiz] != 0)
            continue;
        estado[raiz] = 1;
        pilha.push_back({int(raiz), nomesDe(int(raiz)), ChaveSemCaixa(fatos[raiz]->Nome)});
        while (!pilha.empty()) {
            Quadro& q = pilha.back();
            if (q.proximo == q.nomes.size()) {
                estado[size_t(q.fato)] = 2;
                pilha.pop_back();
                continue;
            }
            ++TrabalhoFeito().Nomes;
            const QString nome = q.nomes[q.proximo++];
            if (ChaveSemCaixa(nome) == q.chave)
                recusaPropria(nome);
            const int i = indiceFatoSemCaixa(nome);
            if (i < 0 || !fatos[size_t(i)]->Calculado || estado[size_t(i)] == 2)
                continue;
            if (estado[size_t(i)] == 1)
                recusaPropria(nome);
            estado[size_t(i)] = 1;
            pilha.push_back({i, nomesDe(i), ChaveSemCaixa(fatos[size_t(i)]->Nome)});
        }
    }
}

bool AnalisadorFormula::VerificaCampos(const QString& formula, const QString& fato) const
{
    erro_.clear();
    std::unique_ptr<NoFormula> arvore;
    try {
        arvore = AnalisaFormula(formula);
    } catch (const Erro& e) {
        erro_ = e.descricao();
        return false;
    }
    // Each name a fact, and no calculated fact on the way back to `fato`.
    if (!cubo_) {
        QStringList nomes;
        NomesDaFormula(*arvore, nomes);
        if (nomes.isEmpty())
            return true;
        erro_ = QStringLiteral("Campo inexistente na fórmula: %1").arg(NomeComCodigos(nomes.first()));
        return false;
    }
    bool propria = false;
    const QString nome = cubo_->d_->falhaDosNomes(*arvore, fato, true, propria);
    if (nome.isEmpty())
        return true;
    erro_ = propria ? MensagemPropria(nome)
                    : QStringLiteral("Campo inexistente na fórmula: %1").arg(NomeComCodigos(nome));
    return false;
}

} // namespace kadrel::cubo
