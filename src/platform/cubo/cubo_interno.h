#pragma once
// What the engine's files share inside: the stored data, the axis trees and
// the parsed formulas.
#include "platform/cubo/cubo.h"
#include "platform/campo_limpo.h"

#include <QHash>
#include <unordered_map>
#include <map>
#include <memory>
#include <vector>

namespace kadrel::cubo {

// Open addressing, 64-bit keys to 32-bit values: one lookup per row and axis.
class MapaPlano {
public:
    MapaPlano() { reserva(16); }
    // The value of `chave`; `novo` is stored and returned when it is absent.
    int obtem(quint64 chave, int novo);
    int busca(quint64 chave) const;   // -1 when absent
    size_t tamanho() const { return n_; }

private:
    void reserva(size_t capacidade);
    static size_t mistura(quint64 k) { k ^= k >> 33; k *= 0xff51afd7ed558ccdULL; k ^= k >> 33; return size_t(k); }
    std::vector<quint64> chaves_;
    std::vector<int> valores_;   // -1 free
    size_t mascara_ = 0, n_ = 0;
};

// A stored source column: members (for dimensions) and numbers (for facts).
struct ColunaDados {
    QString nome;                       // as the recordset spells it
    bool categorica = false;
    std::vector<QVariant> dicionario;   // member values by number
    std::vector<quint32> ids;           // member number per row
    bool numerica = false;
    std::vector<double> numeros;
    std::vector<quint8> nulos;          // 1 where the value is Null
};

// The members of one dimension (a date level maps the base's members).
struct Membros {
    std::vector<QVariant> valores;
    std::vector<QString> textos;
    std::vector<quint32> ordem;         // rank of each member in its natural order
    const std::vector<quint32>* ids = nullptr;   // per row, of the column
    std::vector<quint32> mapa;          // date level: base member -> level member
    bool nivel = false;
    quint32 doRegistro(size_t r) const { return nivel ? mapa[(*ids)[r]] : (*ids)[r]; }
};

// The prefixes of one axis's paths as a tree; node 0 is the empty path.
struct ArvoreEixo {
    struct No {
        int pai = -1;
        quint32 membro = 0;
        int nivel = 0;                  // path length
        std::vector<int> filhos;
    };
    std::vector<No> nos;
    MapaPlano indice;
    void limpa();
    int filho(int pai, quint32 membro);          // made when absent
    int busca(int pai, quint32 membro) const;    // -1 when absent
    std::vector<quint32> caminho(int no) const;
    int doCaminho(const std::vector<quint32>& caminho) const;   // -1 when absent
};

// A parsed formula.
struct NoFormula {
    enum Tipo { Numero, Nome, Negativo, Soma, Subtracao, Produto, Divisao, Potencia, Percentual, Media };
    Tipo tipo = Numero;
    double numero = 0;
    QString nome;
    int altura = 1; // levels of the tree from this node down
    std::unique_ptr<NoFormula> a, b;
};
// Throws Erro 5 with the reason on a syntax error, and on a formula nested
// deeper than the parser takes.
std::unique_ptr<NoFormula> AnalisaFormula(const QString& texto);
void NomesDaFormula(const NoFormula& no, QStringList& nomes);
quint32 Crc32(const QByteArray& dados);

struct Cubo::Interno {
    std::vector<std::unique_ptr<Dimensao>> dims;
    std::vector<std::unique_ptr<CampoFonte>> campos;
    std::vector<std::unique_ptr<Fato>> fatos;
    std::vector<std::unique_ptr<VisaoFato>> visoesFato;   // one per fact, in the facts' order
    std::vector<std::unique_ptr<VisaoDimensao>> visoesDim;
    QStringList eixo[2];                // dimension names of the rows and columns as stored
    int profundidade[2] = {0, 0};
    bool arvore[2] = {false, false};
    bool troca = false, quebra = false, atualizacao = true, ativo = false;
    int opcaoExibicao = 0;
    int selLinha = -1, selColuna = -1;
    struct Ordem {
        bool ativa = false;
        std::vector<quint32> caminho;   // the other axis's path of the chosen cell
        QString fato;
    } ordem[2];                         // by axis code
    bool decrescente = false;
    struct Filtro {
        bool ativo = false;
        QString dimensao;
        std::vector<quint32> caminhoColuna;
        QString fato;
        double valor = 0;
        int operador = 0;
    } filtro;

    // data
    qint64 n = 0;
    std::map<QString, ColunaDados> dados;   // by upper-case column name
    std::function<void()> aviso;

    // results (made again when sujo)
    bool sujo = true;
    std::map<QString, Membros> membros;     // by dimension name; dropped with the data
    ArvoreEixo arv[2];                      // displayed rows, columns
    std::vector<Dimensao*> dimsEixo[2];     // displayed
    MapaPlano celulas;                      // (row node << 32 | column node) -> cell
    std::vector<int> fatoBase;              // fact -> slot among the non-calculated, -1
    int nBase = 0;
    std::vector<double> acum;               // per cell, per base fact: sum, count, min, max
    std::vector<PosicaoEixo> posicoes[2];
    std::vector<int> nosPosicao[2];
    std::vector<int> visoesVisiveis;
    Grade grade;
    bool gradeFeita = false;
    bool posicoesFeitas = false;
    std::map<QString, std::shared_ptr<NoFormula>> formulas;   // by fact name

    int qualEixo(int exibido) const { return troca ? 1 - exibido : exibido; }
    void invalida() { sujo = true; gradeFeita = false; posicoesFeitas = false; }
    void invalidaLayout() { gradeFeita = false; posicoesFeitas = false; }
    // The axes changed: sorts, filter and selection named members of the old ones.
    void limpaOrdemEFiltro()
    {
        ordem[0] = ordem[1] = Ordem{};
        filtro = Filtro{};
        selLinha = selColuna = -1;
    }
    void prepara();   // aggregates, positions and visible views up to date
    ColunaDados* coluna(const QString& nome);
    void instalaDados(qint64 linhas, std::map<QString, ColunaDados> novos)
    {
        dados = std::move(novos);
        n = linhas;
        membros.clear();
        ativo = !dados.empty();
    }
    const Membros& membrosDe(const Dimensao& d);
    // The column a dimension's members come from (a date level's: its date's); error 9 when the data lacks
    // it, `quais` naming the data in the message ("nos dados" when empty).
    ColunaDados& colunaDaDimensao(const Dimensao& d, const QString& quais = {});
    Dimensao* dimensao(const QString& nome);
    // A fact's position by its exact name, or by its name regardless of case and of blanks
    // around it (the first such fact); -1 when absent. Both through indexes of the names.
    int indiceFato(const QString& nome) const;
    int indiceFatoSemCaixa(const QString& nome) const;
    static QString ChaveSemCaixa(const QString& nome) { return ChaveDeNome(nome); }
    // The facts were added, removed or replaced: the indexes are made again when next asked.
    void nomesAlterados() { nomesFeitos = false; }
    mutable bool nomesFeitos = false;
    // The source fields by exact name (the first of a name), made again when next asked after
    // the fields were replaced; a new field goes in as it is added.
    mutable bool camposFeitos = false;
    mutable QHash<QString, int> porCampo;
    int indiceCampo(const QString& nome) const; // -1 when absent
    mutable QHash<QString, int> porNome, porNomeSemCaixa;
    void refazNomes() const;
    // How many formulas name each name (by ChaveSemCaixa): a new fact that no formula
    // names cannot close a loop, and is taken without following the formulas.
    QHash<QString, int> citacoes;
    void cita(const NoFormula& arvore, int vezes);
    void refazCitacoes();
    // The first thing of the definition that the cube would refuse if it were
    // made by hand, described; empty when there is none. A dimension or a
    // source field of no name or of another's name, a date level of a bad
    // part or of no date dimension, an axis naming no dimension or one twice,
    // a fact of no name or of another's, a fact of no source field, a formula
    // naming no fact.
    // A formula reaching back to its own fact is left to recusaCiclos.
    QString falhaDasDefinicoes() const;
    // Two names of the definition that are one by ChavesDosNomes, described; empty when none. `novo`,
    // when given, is checked after them as if it came last.
    QString falhaDasChavesDosNomes(const NomeDefinido* novo = nullptr) const;
    // A new fact: its name given and not in use; appended with its view.
    void confereNomeNovoFato(const QString& nome) const;
    void acrescentaFato(std::unique_ptr<Fato> f);
    void calcula();
    // The stored column of a non-calculated fact and its aggregation; error 9 when the data lacks it.
    // `campo` is the fact's source field (see campoDoFato), or null.
    const ColunaDados& colunaDoFato(const Fato& f, const CampoFonte* campo, int& agregacao, const QString& quais = {});
    // The source fields by name (the last of a name, as a search to the end finds it).
    QHash<QString, const CampoFonte*> indiceCampos() const;
    const CampoFonte* campoDoFato(const Fato& f, const QHash<QString, const CampoFonte*>& indice) const;
    std::vector<const CampoFonte*> campoBase; // per non-calculated fact's slot, as aggregated
    void agrega(const std::vector<quint8>* mascara);
    void posiciona(int eixo);
    void montaGrade();
    // Steps of montaGrade. A header label of one axis at one position and level:
    // equal keys of neighbours at the same level (and above) make one span.
    struct Rotulo {
        QString texto;
        qint64 chave; // the tree node of its path (>= 0), or a key of its own (< 0)
        int nivel;
        bool total;
        int alcance;
        bool destaque;
    };
    std::vector<std::vector<Rotulo>> rotulos(int e, int nivelMax, bool emArvore);
    void montaCanto();
    void montaCabecalhoColunas(int nivC);
    void montaLegendasFatos(int nivC);
    void montaCabecalhoLinhas(int nivL, bool arvL);
    void montaDados();
    // A fact's value in a cell. A calculated fact is worked out once per cell
    // until the cube changes, and one met again on its own way is empty.
    std::optional<double> valor(int fato, int noLinha, int noColuna);
    // A non-calculated fact's aggregate in a cell.
    std::optional<double> valorBase(int fato, int noLinha, int noColuna) const;
    // A calculated fact's value, its formula and the facts it names worked out
    // on a stack of our own: a chain of facts, each within the limits, may
    // together nest deeper than the program's stack.
    std::optional<double> avaliaCalculado(int fato, int noLinha, int noColuna);
    struct ChaveCalculo {
        int fato, linha, coluna;
        bool operator==(const ChaveCalculo&) const = default;
    };
    struct HashCalculo {
        size_t operator()(const ChaveCalculo& c) const { return qHashMulti(0, c.fato, c.linha, c.coluna); }
    };
    struct Calculo {
        bool emCurso = true;
        std::optional<double> valor;
    };
    std::unordered_map<ChaveCalculo, Calculo, HashCalculo> calculos; // of the aggregation in place
    // PercentsToTotal's results by node and cell: its argument is asked at the
    // cell and at the column's total, and nested calls would double per level.
    struct ChavePercentual {
        const NoFormula* no;
        int linha, coluna;
        bool operator==(const ChavePercentual&) const = default;
    };
    struct HashPercentual {
        size_t operator()(const ChavePercentual& c) const { return qHashMulti(0, quintptr(c.no), c.linha, c.coluna); }
    };
    std::unordered_map<ChavePercentual, std::optional<double>, HashPercentual> percentuais;
    void esqueceCalculos()
    {
        calculos.clear();
        percentuais.clear();
    }
    // The first name on the way from `arvore` through the calculated facts
    // that is `fato` itself; with `exigeFatos` also the first that names no
    // fact. Empty when there is none; `propria` tells which it is.
    QString falhaDosNomes(const NoFormula& arvore, const QString& fato, bool exigeFatos, bool& propria) const;
    // Refuses (error 5) a formula for `fato` that reaches back to it.
    void recusaCiclo(const NoFormula& arvore, const QString& fato) const;
    // Refuses (error 5) the first calculated fact that reaches back to itself:
    // all the facts in one pass.
    void recusaCiclos() const;
    int dadoColuna(int coluna, int& visao) const;   // column position of a data column
};

QString TextoDeMembro(const QVariant& valor);
// A value the grid can show: an infinity or NaN (of the data or of a formula) is no value, the
// empty cell a division by zero leaves.
std::optional<double> Finito(std::optional<double> valor);
int ComparaValores(const QVariant& a, const QVariant& b);

} // namespace kadrel::cubo
