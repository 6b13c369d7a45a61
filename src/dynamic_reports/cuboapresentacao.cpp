#include "dynamic_reports/cuboapresentacao.h"

#include "core/datas_sql.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QLocale>
#include <QScopeGuard>
#include <QVariant>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace cubo;

namespace {

// A colour text as the cube takes it (CLng of the text).
quint32 Cor(const QString& texto) { return quint32(ParaLong(QVariant(texto.trimmed()))); }

QString Zeros(int n) { return QString(n, QLatin1Char('0')); }

// The names a definition brings to the cube, as ConfiguraCampo adds them; `numero` is its place among the
// caller's definitions, which a message names when two names read alike.
std::vector<NomeDefinido> NomesDoCampo(const CampoCubo& r, qsizetype numero)
{
    using N = NomeDefinido;
    const QString definicao = u"definição %1 do chamador"_s.arg(numero);
    const auto de = [&](const QString& oque) { return oque + u", "_s + definicao; };
    switch (r.TpCampo) {
    case 1: return {{N::Dimensao, r.DsCampo, {}, definicao}};
    case 2: {
        std::vector<N> nomes{{N::Dimensao, r.DsCampo, {}, definicao}};
        const std::pair<QString, int> niveis[] = {{u"DiaSemana"_s, DiaSemana},
                                                  {u"Trimestre"_s, Trimestre},
                                                  {u"Mes"_s, Mes},
                                                  {u"Ano"_s, Ano}};
        for (const auto& [nivel, parte] : niveis)
            nomes.push_back({N::Dimensao, nivel + r.DsCampo, {}, de(OrigemNaData(parte, r.DsCampo))});
        return nomes;
    }
    case 3:
        return {{N::Campo, r.NmCampo, r.NmCampo, definicao},
                {N::Fato, r.DsCampo, r.NmCampo, definicao},
                {N::FatoCalculado,
                 QStringLiteral("PERCENTTOTOTAL") + r.NmCampo,
                 {},
                 de(u"percentual do campo \"%1\""_s.arg(NomeComCodigos(r.NmCampo)))}};
    case 4:
        if (r.TpAgregacao >= 1 && r.TpAgregacao <= 4)
            return {{N::Campo, r.DsCampo, r.NmCampo.isEmpty() ? r.DsCampo : r.NmCampo, definicao},
                    {N::Fato, r.DsCampo, r.DsCampo, definicao}};
        if (r.TpAgregacao == 5)
            return {{N::Campo, r.NmCampo, r.NmCampo, definicao},
                    {N::Fato, r.NmCampo, r.NmCampo, definicao},
                    {N::FatoCalculado, r.DsCampo, {}, de(u"média do campo \"%1\""_s.arg(NomeComCodigos(r.NmCampo)))}};
        return {};
    case 5: return {{N::FatoCalculado, r.NmCampo, {}, definicao}};
    default: return {};
    }
}

// The name a definition is told by.
QString NomeDoCampo(const CampoCubo& r)
{
    return r.TpCampo == 5 || r.DsCampo.isEmpty() ? r.NmCampo : r.DsCampo;
}

// A name in a message with its invisible characters as codes: whole, or its start when past the cube's limit
// of a name.
QString NomeMostrado(const QString& nome)
{
    return NomeComCodigos(ConfereNome(nome, limites::Nome) != LimiteDoNome::Dentro ? NomeCortado(nome, 40) : nome);
}

// The formula ConfiguraCampo gives the definition's calculated fact; empty for none.
QString FormulaDoCampo(const CampoCubo& r, bool novamente)
{
    switch (r.TpCampo) {
    case 3: return u"PercentsToTotal("_s + NomeNaFormula(r.DsCampo) + u')';
    case 4:
        if (r.TpAgregacao == 5)
            return u"("_s + r.NmCampo + (novamente ? u"/ CBQTDE_COUNT )"_s : u"/ Cbqtde_count )"_s);
        return {};
    case 5: return r.Formula;
    default: return {};
    }
}

// The name of the fact whose view takes the definition's format, colour and caption.
QString FatoDoCampo(const CampoCubo& r)
{
    return r.TpCampo == 5 ? r.NmCampo : r.DsCampo;
}

// A definition's colour as the cube keeps it, or why it cannot be one.
QString FalhaDaCorDoCampo(const CampoCubo& r)
{
    if (r.Cor.trimmed().isEmpty() || r.TpCampo < 3 || r.TpCampo > 5)
        return {};
    bool numero = false;
    qint64 valor = r.Cor.trimmed().toLongLong(&numero);
    if (!numero) {
        // As the cube reads it otherwise: a number too large for it is past the range too.
        try {
            valor = ParaLong(QVariant(r.Cor.trimmed()));
        } catch (const Erro& e) {
            if (e.numero() != kadrel::erros::Estouro)
                return u"cor do fato \"%1\" não é um número: \"%2\"."_s.arg(NomeMostrado(FatoDoCampo(r)),
                                                                            NomeMostrado(r.Cor));
            valor = -1;
        }
    }
    return limites::FalhaDaCor(FatoDoCampo(r), valor);
}

// One definition checked alone, as a cube's file is (limites, cubo.h): the first reason it cannot
// go in, empty when it can; `citados` gets the names its formula holds.
QString FalhaDoCampo(const CampoCubo& r, const std::vector<NomeDefinido>& nomes, QStringList& citados)
{
    for (const NomeDefinido& n : nomes)
        for (const QString& nome : {n.nome, n.campo})
            if (QString f = limites::FalhaDoNome(nome); !f.isEmpty())
                return f;
    for (const QString& texto : {r.NmCampo, r.DsCampo, r.TpCampo == 3 ? u"% "_s + r.DsCampo : QString()})
        if (QString f = limites::FalhaDoNome(texto); !f.isEmpty())
            return f;
    if (r.TpCampo == 3)
        if (QString f = limites::FalhaDoFormato(r.DsCampo, r.Formato); !f.isEmpty())
            return f;
    if (QString f = FalhaDaCorDoCampo(r); !f.isEmpty())
        return f;
    const QString formula = FormulaDoCampo(r, false);
    // A calculated fact's empty formula is refused as the parser refuses it.
    if (formula.isEmpty() && r.TpCampo != 5)
        return {};
    const QString fato = r.TpCampo == 3 ? QStringLiteral("PERCENTTOTOTAL") + r.NmCampo : FatoDoCampo(r);
    if (QString f = limites::FalhaDaFormula(fato, formula); !f.isEmpty())
        return f;
    try {
        citados = NomesNaFormula(formula);
    } catch (const Erro& e) {
        return e.descricao();
    }
    return {};
}

// One of a caller's definitions on its way into the cube.
struct Definicao {
    std::vector<NomeDefinido> nomes;
    QStringList citados;
    QString falha;
    QString calculado; // the key of its calculated fact, if any
    bool alemDoLimite = false;
};

// The cube's counts (dimensions, source fields, facts) as the accepted definitions fill them, and
// the definitions left out past them, each by the first count it would pass.
struct Contagens {
    struct Limite {
        int limite;
        QString oque;
    };
    static const Limite& De(size_t k)
    {
        static const Limite todos[] = {{limites::Dimensoes, u"dimensões"_s},
                                       {limites::Fatos, u"campos"_s},
                                       {limites::Fatos, u"fatos"_s}};
        return todos[k];
    }
    using Quantos = std::array<qint64, 3>;
    Quantos usados{}, fora{};

    static Quantos DoCampo(const std::vector<NomeDefinido>& nomes)
    {
        Quantos n{};
        for (const NomeDefinido& x : nomes)
            ++n[x.tipo == NomeDefinido::Dimensao ? 0 : x.tipo == NomeDefinido::Campo ? 1 : 2];
        return n;
    }
    // The first count the names would pass counted in (its place among the counts); -1 for none.
    int Passa(const Quantos& n) const
    {
        for (size_t k = 0; k < n.size(); ++k)
            if (usados[k] + n[k] > De(k).limite)
                return int(k);
        return -1;
    }
    void Conta(const Quantos& n)
    {
        for (size_t k = 0; k < n.size(); ++k)
            usados[k] += n[k];
    }
    static QString Falha(size_t k)
    {
        return limites::FalhaDaQuantidade(qint64(De(k).limite) + 1, De(k).limite, De(k).oque);
    }
    // One line for all the definitions left out past a count, naming each count that left some out.
    QString Linha() const
    {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QStringList porLimite;
        qint64 total = 0;
        size_t unico = 0;
        for (size_t k = 0; k < fora.size(); ++k) {
            if (fora[k] == 0)
                continue;
            total += fora[k];
            unico = k;
            porLimite << u"%1 por "_s.arg(br.toString(fora[k])) + Falha(k).chopped(1);
        }
        if (total == 0)
            return {};
        const QString quantas = total == 1 ? u"1 definição"_s : u"%1 definições"_s.arg(br.toString(total));
        if (porLimite.size() == 1)
            return quantas + u" além do limite: "_s + Falha(unico);
        return quantas + u" além dos limites: "_s + porLimite.join(u"; "_s) + u'.';
    }
};

// Each definition alone, then its names against the names before it, within the cube's counts:
// the first reason it cannot go in, in its `falha`. Past a count it is left out, counted.
std::vector<Definicao> ConfereCadaDefinicao(const ListaCampos& campos, Contagens& contagens)
{
    std::vector<Definicao> defs(campos.size());
    ChavesDosNomes chaves;
    for (size_t i = 0; i < campos.size(); ++i) {
        const CampoCubo& r = campos[i];
        Definicao& d = defs[i];
        d.nomes = NomesDoCampo(r, qsizetype(i) + 1);
        const Contagens::Quantos n = Contagens::DoCampo(d.nomes);
        // Counted in only once it passes the checks below.
        if (const int k = contagens.Passa(n); k >= 0) {
            d.falha = Contagens::Falha(size_t(k));
            d.alemDoLimite = true;
            ++contagens.fora[size_t(k)];
            continue;
        }
        d.falha = FalhaDoCampo(r, d.nomes, d.citados);
        if (d.falha.isEmpty())
            d.falha = chaves.AcrescentaSemConflito(d.nomes);
        if (!d.falha.isEmpty())
            continue;
        contagens.Conta(n);
    }
    return defs;
}

// The facts the accepted definitions bring, by key: which definition, and whether calculated; each
// definition's calculated fact keeps its key.
QHash<QString, std::pair<int, bool>> FatosDasAceitas(std::vector<Definicao>& defs)
{
    QHash<QString, std::pair<int, bool>> fatosPorChave;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!defs[i].falha.isEmpty())
            continue;
        for (const NomeDefinido& n : defs[i].nomes) {
            if (n.tipo != NomeDefinido::Fato && n.tipo != NomeDefinido::FatoCalculado)
                continue;
            const QString chave = ChaveDeNome(n.nome);
            fatosPorChave.insert(chave, {int(i), n.tipo == NomeDefinido::FatoCalculado});
            if (n.tipo == NomeDefinido::FatoCalculado)
                defs[i].calculado = chave;
        }
    }
    TrabalhoFeito().Nomes += qint64(defs.size());
    return fatosPorChave;
}

// Who names whom through the formulas of the accepted definitions.
struct Citacoes {
    std::vector<std::vector<int>> citam; // by definition: the definitions naming its facts
    std::vector<std::vector<int>> segue; // by definition: the calculated facts its formula names
    std::vector<int> caidos;             // the definitions a formula's name left out
};

// Each formula's names: a fact of another accepted definition, else the definition stays out.
Citacoes ConfereNomesDasFormulas(const ListaCampos& campos, std::vector<Definicao>& defs)
{
    const QHash<QString, std::pair<int, bool>> fatosPorChave = FatosDasAceitas(defs);
    Citacoes c{std::vector<std::vector<int>>(defs.size()), std::vector<std::vector<int>>(defs.size()), {}};
    for (size_t i = 0; i < defs.size(); ++i) {
        Definicao& d = defs[i];
        if (!d.falha.isEmpty() || d.calculado.isEmpty())
            continue;
        TrabalhoFeito().Nomes += d.citados.size();
        for (const QString& nome : std::as_const(d.citados)) {
            const QString chave = ChaveDeNome(nome);
            const auto it = fatosPorChave.constFind(chave);
            if (it == fatosPorChave.cend()) {
                d.falha = u"a fórmula do fato \"%1\" usa \"%2\", que não é um fato do cubo."_s.arg(
                    NomeMostrado(FatoDoCampo(campos[i])), NomeMostrado(nome));
                break;
            }
            if (chave == d.calculado) {
                d.falha = u"A fórmula refere-se a ela mesma: %1"_s.arg(NomeMostrado(nome));
                break;
            }
            c.citam[size_t(it->first)].push_back(int(i));
            if (it->second)
                c.segue[i].push_back(it->first);
        }
        if (!d.falha.isEmpty())
            c.caidos.push_back(int(i));
    }
    return c;
}

// A loop through several formulas: the formula that closes it stays out. Depth first, on a stack
// of our own (0 not reached, 1 on the way down, 2 done).
void DeixaForaOsCiclos(const ListaCampos& campos, std::vector<Definicao>& defs, Citacoes& c)
{
    std::vector<quint8> estado(defs.size(), 0);
    for (size_t raiz = 0; raiz < defs.size(); ++raiz) {
        if (estado[raiz] || !defs[raiz].falha.isEmpty() || defs[raiz].calculado.isEmpty())
            continue;
        std::vector<std::pair<int, size_t>> pilha{{int(raiz), 0}};
        estado[raiz] = 1;
        while (!pilha.empty()) {
            auto& [no, proximo] = pilha.back();
            Definicao& d = defs[size_t(no)];
            if (proximo == c.segue[size_t(no)].size() || !d.falha.isEmpty()) {
                estado[size_t(no)] = 2;
                pilha.pop_back();
                continue;
            }
            ++TrabalhoFeito().Nomes;
            const int alvo = c.segue[size_t(no)][proximo++];
            if (!defs[size_t(alvo)].falha.isEmpty() || estado[size_t(alvo)] == 2)
                continue;
            if (estado[size_t(alvo)] == 1) {
                d.falha = u"A fórmula refere-se a ela mesma: %1"_s.arg(NomeMostrado(FatoDoCampo(campos[size_t(alvo)])));
                c.caidos.push_back(no);
                continue;
            }
            estado[size_t(alvo)] = 1;
            pilha.push_back({alvo, 0});
        }
    }
}

// A formula naming a fact of a definition left out would name no fact: it stays out too.
void DeixaForaQuemUsaOsCaidos(const ListaCampos& campos, std::vector<Definicao>& defs, Citacoes& c)
{
    for (size_t k = 0; k < c.caidos.size(); ++k) {
        const int caido = c.caidos[k];
        for (int i : c.citam[size_t(caido)]) {
            ++TrabalhoFeito().Nomes;
            if (!defs[size_t(i)].falha.isEmpty())
                continue;
            defs[size_t(i)].falha = u"a fórmula do fato \"%1\" usa \"%2\", que ficou de fora do relatório."_s.arg(
                NomeMostrado(FatoDoCampo(campos[size_t(i)])), NomeMostrado(NomeDoCampo(campos[size_t(caido)])));
            c.caidos.push_back(i);
        }
    }
}

// A caller's definitions as the cube takes them: each that the cube would refuse in a file (past a
// limit, a name another's already takes, a bad colour or formula, a formula reaching back to its own
// fact or naming a fact the others do not bring) stays out, told by name with why in `fora`; past a
// count of the cube's, the definitions that would pass it stay out, told in one line (before those
// told by name) naming each count that left some out, however many they are. Work linear in the
// definitions.
ListaCampos DefinicoesAceitas(const ListaCampos& campos, QStringList& fora)
{
    Contagens contagens;
    std::vector<Definicao> defs = ConfereCadaDefinicao(campos, contagens);
    Citacoes citacoes = ConfereNomesDasFormulas(campos, defs);
    DeixaForaOsCiclos(campos, defs, citacoes);
    DeixaForaQuemUsaOsCaidos(campos, defs, citacoes);
    ListaCampos aceitos;
    aceitos.reserve(campos.size());
    // The line of the counts comes before the definitions told by name, which a box may cut: always seen.
    if (const QString linha = contagens.Linha(); !linha.isEmpty())
        fora << linha;
    for (size_t i = 0; i < campos.size(); ++i) {
        if (defs[i].falha.isEmpty())
            aceitos.push_back(campos[i]);
        else if (!defs[i].alemDoLimite)
            fora << u"\""_s + NomeMostrado(NomeDoCampo(campos[i])) + u"\": "_s + defs[i].falha;
    }
    return aceitos;
}

// The definitions and texts left out, in one message; a long list shows its first lines, as many as a
// box on the screen holds (long names make long lines), and counts the rest.
void AvisaForaDoRelatorio(const QStringList& fora)
{
    if (fora.isEmpty())
        return;
    constexpr qsizetype Mostradas = 20, Caracteres = 3000;
    QStringList linhas;
    qsizetype i = 0, caracteres = 0;
    for (; i < fora.size() && i < Mostradas && (i == 0 || caracteres + fora[i].size() <= Caracteres); ++i) {
        linhas << u"- "_s
                + (fora[i].size() > Caracteres
                       ? fora[i].left(Caracteres - (fora[i][Caracteres - 1].isHighSurrogate() ? 1 : 0)) + u'…'
                       : fora[i]);
        caracteres += fora[i].size();
    }
    if (i < fora.size())
        linhas << u"- e mais %1."_s.arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fora.size() - i));
    MsgInconsistencia(u"Definições deixadas de fora do relatório:\r\n"_s + linhas.join(u"\r\n"_s));
}

} // namespace

EstadoDinamico& estadoDinamico()
{
    static EstadoDinamico estado;
    return estado;
}

void reiniciaEstadoDinamico() { estadoDinamico() = EstadoDinamico{}; }

CUBOAPRESENTACAO::CUBOAPRESENTACAO(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("CUBOAPRESENTACAO"));
    setWindowTitle(QStringLiteral("Visualização de relatórios dinâmicos"));
    ContourCubeX1 = new ControleCubo(this);
    ContourCubeX1->setObjectName(QStringLiteral("ContourCubeX1"));
    CarregaCenario = [this] { carregaCenario(); };
    montaJanela();
}

CUBOAPRESENTACAO::~CUBOAPRESENTACAO() = default;

bool CUBOAPRESENTACAO::CarregaApresentacao(const QString& NomeFrmChamou, ado::Recordset* RsResult,
                                           const QString& DsCaption, const QString& DsHeader, const QString& Arquivo,
                                           const QString& Cenario)
{
    try {
        FormChamador = NomeFrmChamou;
        CenarioAtual = Cenario;
        ListaCampos& campos = estadoDinamico().CamposCubo;
        CamposApresentacao = campos;
        if (Cenario.isEmpty())
            CamposBase = campos;
        else
            CamposApresentacao = CamposBase;
        campos.clear();
        Cubo& c = ContourCubeX1->cubo();
        const bool atualizava = c.Atualizacao();
        auto volta = qScopeGuard([&] { c.DefineAtualizacao(atualizava); });

        // The title and the header past a caption's limit stay out, told with the definitions left out.
        QStringList fora;
        const bool comTitulo = !DsCaption.trimmed().isEmpty() && [&] {
            const QString falha = limites::FalhaDoTitulo(DsCaption);
            if (!falha.isEmpty())
                fora << u"título do relatório: "_s + falha;
            return falha.isEmpty();
        }();
        QString cabecalho;
        if (!DsHeader.trimmed().isEmpty()) {
            cabecalho = DsHeader + QStringLiteral("\r\nFormulário.: ") + FormChamador
                + QStringLiteral("\r\nData/Hora.: ") + FormataDataBanco(std::nullopt, -1, -1, 0);
            // The caller's text counted alone: the viewer's own lines have room of their own in the cube's limit.
            QString falha = limites::FalhaDoCabecalho(DsHeader, limites::Nome);
            if (falha.isEmpty())
                falha = limites::FalhaDoCabecalho(cabecalho);
            if (!falha.isEmpty()) {
                fora << u"cabeçalho do relatório: "_s + falha;
                cabecalho.clear();
            }
        }
        if (Arquivo.isEmpty() && Cenario.isEmpty()) {
            if (CamposApresentacao.empty())
                throw Erro(9, OrigemCuboApresentacao, QStringLiteral("Nenhuma definição de campo para o cubo."));
            // What the cube would refuse in a file stays out, told once; the rest is shown. However many
            // the caller gives, past the cube's counts the rest stays out in one line.
            CamposApresentacao = DefinicoesAceitas(CamposApresentacao, fora);
            CamposBase = CamposApresentacao;
            // Drawn once, when all are in with the data, the title and the header.
            c.DefineAtualizacao(false);
            for (const CampoCubo& r : CamposApresentacao) {
                ConfiguraCampo(c, r, false);
                FormataPercentuais(c, r);
            }
            AvisaForaDoRelatorio(fora);
            fora.clear();
            if (!RsResult)
                throw Erro(kadrel::erros::ObjetoNaoDefinido, OrigemCuboApresentacao,
                           QStringLiteral("Consulta não informada para o cubo."));
            c.Vincula(*RsResult);
            dadosDaTela_.clear();
        } else if (!Arquivo.isEmpty()) {
            c.Abre(Arquivo);
            c.DefineAtivo(true);
            // The caller's file is the screen's data.
            dadosDaTela_.clear();
        } else if (CarregaCenario) {
            CarregaCenario();
        }

        if (comTitulo) {
            c.TituloRelatorio().Texto = DsCaption;
            c.TituloRelatorio().TamanhoFonte = 20;
            c.TituloRelatorio().Ajuste = 2;
        }
        if (!cabecalho.isEmpty()) {
            const int linhas = 1 + int(DsHeader.count(QStringLiteral("\r\n")));
            CabecalhoAtual = DsHeader;
            c.CabecalhoRelatorio().Texto = cabecalho;
            // As high as its lines, within the cube's limit; the control keeps the grid in sight.
            c.CabecalhoRelatorio().Altura = std::min((linhas + 2) * 23, limites::Altura);
        }
        AvisaForaDoRelatorio(fora);
        c.DefineOpcaoExibicao(0);
        c.DefineQuebra(false);
        volta.dismiss();
        if (atualizava && !c.Atualizacao())
            c.DefineAtualizacao(true);
        MostraTroca();
        // The caller's scenarios, now that the caller is known.
        ListaCenarios();
        return true;
    } catch (const CenarioNaoCarregado&) {
        return false;
    } catch (...) {
        TrataErro(ErroAtual(), {.tela = objectName()});
        return false;
    }
}

void CUBOAPRESENTACAO::MostraTroca()
{
    // A file or a scenario brings its own swap.
    Botao(QStringLiteral("tbSwap"))->setChecked(ContourCubeX1->cubo().Troca());
}

void CUBOAPRESENTACAO::ConfiguraCampo(Cubo& c, const CampoCubo& r, bool novamente)
{
    const auto ultimaVisaoDimensao = [&] {
        if (r.VisaoDimensao == -1)
            c.VisaoDimensaoEm(c.QtdeVisoesDimensao() - 1).Chave = true;
    };
    const auto decimais = [&](VisaoFato& v, const QString& inicio) {
        if (r.QtdeCasasDecimais > 0)
            v.Formato = inicio + Zeros(r.QtdeCasasDecimais);
    };
    const auto cor = [&](VisaoFato& v) {
        if (!r.Cor.trimmed().isEmpty())
            v.Cor = Cor(r.Cor);
    };
    switch (r.TpCampo) {
    case 1: {
        const bool visivel = r.Visivel == -1;
        const int codigo = visivel ? (r.OpcaoDimensao == 1 ? 1 : 0) : (r.OpcaoDimensao == 1 ? 0 : 2);
        Dimensao& d = c.AdicionaDimensao(r.DsCampo, r.NmCampo, 0, codigo);
        if (r.OpcaoDimensao == 0)
            d.Configuracao.SegundaChave = true;
        else if (r.OpcaoDimensao == 1)
            d.Configuracao.PrimeiraChave = true;
        ultimaVisaoDimensao();
        break;
    }
    case 2:
        c.AdicionaDimensao(r.DsCampo, r.NmCampo, 0, r.Visivel == 0 ? 3 : 2);
        c.AdicionaNivelData(QStringLiteral("DiaSemana") + r.DsCampo, r.DsCampo, DiaSemana, 2);
        c.AdicionaNivelData(QStringLiteral("Trimestre") + r.DsCampo, r.DsCampo, Trimestre, 2);
        c.AdicionaNivelData(QStringLiteral("Mes") + r.DsCampo, r.DsCampo, Mes, 2);
        c.AdicionaNivelData(QStringLiteral("Ano") + r.DsCampo, r.DsCampo, Ano, 2);
        ultimaVisaoDimensao();
        if (r.Visivel != 0) {
            // A visible date shows as year, quarter and month at the end of the rows, opened down to the month;
            // the day and the weekday stay at hand in the headers' menu.
            for (const char* nivel : {"Ano", "Trimestre", "Mes"})
                c.MoveDimensao(QLatin1String(nivel) + r.DsCampo, NasLinhas);
            c.Linhas().DefineProfundidadeExpandida(c.Linhas().QtdeNiveis() - 1);
        }
        break;
    case 3: {
        c.AdicionaCampoFonte(r.NmCampo, QString());
        c.AdicionaFato(r.DsCampo, r.NmCampo, 1);
        VisaoFato& v = c.VisaoDeFato(r.DsCampo);
        v.Visivel = r.Visivel != 0;
        if (!r.Formato.isEmpty())
            v.Formato = r.Formato;
        c.AdicionaFatoCalculado(QStringLiteral("PERCENTTOTOTAL") + r.NmCampo, FormulaDoCampo(r, novamente));
        c.VisaoDeFato(QStringLiteral("PERCENTTOTOTAL") + r.NmCampo).Legenda = QStringLiteral("% ") + r.DsCampo;
        VisaoFato& w = c.VisaoDeFato(r.DsCampo);
        cor(w);
        if (r.Negrito == -1)
            w.Negrito = true;
        decimais(w, novamente ? QStringLiteral("##0.") : QStringLiteral("#,##0."));
        break;
    }
    case 4: {
        static const int codigos[] = {0, Minimo, Contagem, Maximo, Soma, Soma};   // by TpAgregacao 1 to 5
        if (r.TpAgregacao >= 1 && r.TpAgregacao <= 4) {
            c.AdicionaCampoFonte(r.DsCampo, r.NmCampo).Agregacao = codigos[r.TpAgregacao];
            c.AdicionaFato(r.DsCampo, QString(), 1);
        } else if (r.TpAgregacao == 5) {
            c.AdicionaCampoFonte(r.NmCampo, r.NmCampo).Agregacao = Soma;
            c.AdicionaFato(r.NmCampo, QString(), 1);
            c.AdicionaFatoCalculado(r.DsCampo, FormulaDoCampo(r, novamente));
            c.VisaoDeFato(r.NmCampo).Legenda = r.DsCampo;
        }
        VisaoFato& v = c.VisaoDeFato(r.DsCampo);
        v.Visivel = r.Visivel == -1;
        if (r.Negrito == -1)
            v.Negrito = true;
        cor(v);
        decimais(v, QStringLiteral("##0."));
        break;
    }
    case 5: {
        c.AdicionaFatoCalculado(r.NmCampo, r.Formula);
        VisaoFato& v = c.VisaoDeFato(r.NmCampo);
        v.Legenda = r.DsCampo;
        cor(v);
        if (r.Negrito == -1)
            v.Negrito = true;
        v.Visivel = r.Visivel == -1;
        decimais(v, QStringLiteral("##0."));
        break;
    }
    default: break;
    }
}

void CUBOAPRESENTACAO::FormataPercentuais(Cubo& c, const CampoCubo& r)
{
    // The fact's view by the cube's index of names: a walk over every view per definition
    // made opening grow with the square of their number.
    const QString nome = QStringLiteral("PERCENTTOTOTAL") + r.NmCampo;
    if (!c.FatoPorNome(nome))
        return;
    VisaoFato& v = c.VisaoDeFato(nome);
    v.Formato = QStringLiteral("##0.00%");
    v.Cor = 16711680u;
    v.Visivel = false;
}

void CUBOAPRESENTACAO::ConfiguraFatos()
{
    configuraFatos(ContourCubeX1->cubo(), CamposApresentacao);
}

void CUBOAPRESENTACAO::configuraFatos(Cubo& c, const ListaCampos& campos)
{
    for (const CampoCubo& r : campos) {
        if (ignoraCampo(c, r.DsCampo, r.NmCampo, r.TpCampo))
            continue;
        ConfiguraCampo(c, r, true);
        FormataPercentuais(c, r);
    }
}

bool CUBOAPRESENTACAO::IgnoraCampo(const QString& nome, const QString& coluna, int32_t tipo)
{
    return ignoraCampo(ContourCubeX1->cubo(), nome, coluna, tipo);
}

bool CUBOAPRESENTACAO::ignoraCampo(Cubo& c, const QString& nome, const QString& coluna, int32_t tipo)
{
    if (nome.trimmed().isEmpty() && coluna.trimmed().isEmpty())
        return true;
    int16_t fora = 0;
    CampoForaDoResumo(nome, coluna, fora);
    if (fora == -1)
        return true;
    const QString chave = ChaveDeNome(nome);
    if (tipo == 1 || tipo == 2) {
        for (int i = 0; i < c.QtdeDimensoes(); ++i)
            if (ChaveDeNome(c.DimensaoEm(i).Nome) == chave)
                return true;
        return false;
    }
    // The cube's index of its facts by that key.
    const Fato* f = c.FatoPorNomeSemCaixa(tipo == 5 ? coluna : nome);
    return f && (tipo != 5 || f->Calculado);
}

void CUBOAPRESENTACAO::CampoForaDoResumo(const QString& nome, const QString& coluna, int16_t& fora)
{
    fora = coluna == QLatin1String("DS_ARV_MERC_GRP_COMPRA") && nome == QLatin1String("GrupoDeCompras")
                   && FormChamador.contains(QLatin1String("PDV_RESUMO_FILIAL"))
               ? -1
               : 0;
}

void CUBOAPRESENTACAO::RecarregaFatosEstaticos()
{
    Cubo& c = ContourCubeX1->cubo();
    CamposApresentacao.clear();
    for (int i = 0; i < c.QtdeVisoesFato(); ++i) {
        const VisaoFato& v = c.VisaoFatoEm(i);
        const Fato* f = c.FatoPorNome(v.Nome);
        if (f && f->Calculado)
            continue;
        if (CamposApresentacao.empty())
            CamposApresentacao.emplace_back();   // the spare record
        CamposApresentacao.back().DsCampo = v.Nome;
        CamposApresentacao.emplace_back();
    }
}

bool CUBOAPRESENTACAO::IsStaticFact(const QString& FactName) const
{
    if (CamposApresentacao.empty())
        throw Erro(9, OrigemCuboApresentacao, QStringLiteral("Lista de campos vazia."));
    for (size_t i = 0; i + 1 < CamposApresentacao.size(); ++i)
        if (CamposApresentacao[i].DsCampo == FactName)
            return true;
    return false;
}

} // namespace kadrel
