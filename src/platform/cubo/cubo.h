#pragma once
// Our pivot engine in place of the OLAP cube control of the dynamic reports.
// No widgets here: dimensions (with date levels), source fields, facts and
// calculated facts, fact and dimension views, the two axes, sort, value
// filter, selection, files and the laid-out grid that the presenter
// (cubo_visao.h) and the exports (cubo_exporta.h) draw.
//
// Codes the viewer passes (their meaning is ours, fixed here):
//  - placement of a dimension: 0 row axis, 1 column axis, 2 available (on no
//    axis), 3 hidden;
//  - date part of a level: 1 year, 2 quarter, 3 month, 6 weekday;
//  - aggregation of a source field: 0 sum, 1 count (values that are not
//    Null), 2 minimum, 3 maximum;
//  - sort axis: 1 sorts the rows by a column's values, 0 the columns by a row's;
//  - value filter operators: 1 "=", 4 ">", 132 "<".
// Failures throw kadrel::Erro (source "Cubo").
//
// What the viewer calls, and where it is:
//   dimensions        AdicionaDimensao, AdicionaNivelData, QtdeDimensoes, DimensaoEm,
//                     Dimensao::Configuracao (two switches), MoveDimensao
//   source fields     AdicionaCampoFonte, CampoFonte::Agregacao, CamposFonte
//   facts             AdicionaFato, AdicionaFatoCalculado, QtdeFatos, FatoEm, FatoPorNome,
//                     DefineFormula (refuses a bad formula), Fato::ChaveExtra, ExcluiFato
//   fact views        VisaoDeFato(name), QtdeVisoesFato, VisaoFatoEm
//   dimension views   QtdeVisoesDimensao, VisaoDimensaoEm
//   axes              Linhas(), Colunas(): QtdeDimensoes, QtdeNiveis, profundidade, modo árvore
//   selection         ColunaSelecionada, LinhaSelecionada, VisaoFatoSelecionada
//   sort, filter      Ordena, LimpaOrdenacao, DefineDecrescente; FiltraValor, LimpaFiltro
//   switches          DefineAtualizacao, Ativo/DefineAtivo, DefineTroca, DefineQuebra, DefineOpcaoExibicao
//   data              Vincula(recordset)
//   files             Salva/Abre, SalvaLayout, CarregaLayout + AplicaLayout, SalvaDados/CarregaDados
//   title, header     TituloRelatorio(), CabecalhoRelatorio()
//   print, export     Impressao(); cubo_exporta.h (Imprime, Exporta by kind, ExportaPdf)
//   formula parser    AnalisadorFormula(&cubo): VerificaSintaxe, VerificaCampos
//   events            the presenter ControleCubo (cubo_visao.h): BotaoMouse, Detalhamento,
//                     SelecaoFato, CliqueCelula
//   chart pages       PosicoesLinha, PosicoesColuna, TextoMembro, ValorCelula, QtdeColunasDados
#include "platform/ado.h"
#include "platform/erro.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kadrel::cubo {

namespace erros {
constexpr int ItemInexistente = 9;             // a dimension, fact or view not in the cube
constexpr int FormulaInvalida = 5;             // a calculated fact's formula refused
constexpr int ArquivoInvalido = 321;           // a file not of ours, of another version or kind, or cut short
constexpr int ArquivoMuitoExtenso = int(0x8100013F); // the result does not fit the export's format
}

// What a cube's file (and a scenario, which holds the same) may hold, well above any real
// cube: past one, the file is refused at load, naming the limit.
namespace limites {
constexpr int Nome = 1000;      // characters of a name, column or caption
constexpr int Formato = 1000;   // characters of a number format
constexpr int Cabecalho = 2100; // characters of a header: a caller's 1,000 (Nome) and the viewer's lines naming
                                // the screen (a name) and the time
constexpr int Formula = 100000; // characters of a formula
constexpr int Dimensoes = 1000; // dimensions (and their views)
constexpr int Fatos = 10000;    // facts (and source fields)
constexpr double Fonte = 100;   // points of a font size (0: the grid's own)
constexpr int Altura = 500;     // pixels of the header's height (0: its text's)
constexpr quint32 Cor = 0xFFFFFF; // a text colour's value
constexpr int Operacoes = 4096;   // operations one inside another in a formula, a flat chain's terms included

// Why a definition passes a limit, as a file holding it is refused ("Arquivo
// inválido: " aside); empty within the limits. Names and captions, number
// formats, formulas, fonts, colours, the title and the header; counts of dimensions,
// fields and facts. A caller's definitions and a scenario's save are checked by the same.
QString FalhaDoNome(const QString& texto);
QString FalhaDoFormato(const QString& fato, const QString& formato);
QString FalhaDaFormula(const QString& fato, const QString& formula);
QString FalhaDaFonte(double pontos);
QString FalhaDaCor(const QString& fato, qint64 cor);
QString FalhaDoTitulo(const QString& texto);
QString FalhaDoCabecalho(const QString& texto, int limite = Cabecalho);
QString FalhaDaQuantidade(qint64 n, int limite, const QString& oque);
}

// The work the engine has done in this thread, counted where it is done: tests
// compare it for two sizes of input to guard that work grows with the input,
// which a clock on a shared machine cannot tell. Cheap enough to stay on.
struct Trabalho {
    qint64 Registros = 0; // data rows read (recordset, file) and aggregated, per column
    qint64 Formulas = 0;  // nodes of formulas parsed
    qint64 Nomes = 0;     // names looked up, compared or followed through the formulas
    qint64 Celulas = 0;   // steps of working out cells' values, and grid cells laid out
    qint64 Posicoes = 0;  // axis members placed and header labels laid out
    qint64 Formatos = 0;  // steps over number formats' items (platform/texto.h PassosDeFormato)
    qint64 Vista = 0;     // grid cells the presenter measured or spanned
};
Trabalho& TrabalhoFeito();

enum Posicionamento { NasLinhas = 0, NasColunas = 1, Disponivel = 2, Oculta = 3 };
enum ParteData { SemParte = 0, Ano = 1, Trimestre = 2, Mes = 3, DiaSemana = 6 };
enum Agregacao { Soma = 0, Contagem = 1, Minimo = 2, Maximo = 3 };
enum CodigoEixo { EixoColunas = 0, EixoLinhas = 1 };
enum OperadorFiltro { FiltroIgual = 1, FiltroMaior = 4, FiltroMenor = 132 };
enum TipoExportacao { TipoHtml = 0, TipoExcel = 1, TipoCsv = 3 };

// The settings object of a dimension: two switches.
struct ConfiguracaoDimensao {
    bool PrimeiraChave = false;   // members in descending order
    bool SegundaChave = false;    // a sub-total line after each member once the next level shows
};

struct Dimensao {
    QString Nome;
    QString Coluna;               // source column (of the base dimension for a date level)
    int Posicionamento = Disponivel;
    int ParteData = SemParte;     // date levels only
    QString Base;                 // date levels: the date dimension they come from
    ConfiguracaoDimensao Configuracao;
};

struct CampoFonte {
    QString Nome;
    QString Coluna;
    int Agregacao = Soma;
};

struct Fato {
    QString Nome;
    QString CampoFonte;           // calculated facts: empty
    bool Calculado = false;
    QString Formula;              // calculated facts
    bool ChaveExtra = false;      // calculated facts: also evaluated on totals (off: totals empty)
};

struct VisaoFato {
    QString Nome;                 // the fact's name
    QString Legenda;              // caption; the name when empty
    bool Visivel = true;
    QString Formato;              // number-format text (platform/texto.h Formata); empty: plain number
    std::optional<quint32> Cor;   // text colour, blue-green-red order (0xFF0000 is blue)
    double TamanhoFonte = 0;      // 0: the grid's own
    bool Negrito = false;
    QString Texto() const { return Legenda.isEmpty() ? Nome : Legenda; }
};

struct VisaoDimensao {
    QString Nome;                 // the dimension's name
    bool Chave = false;           // its member headers in bold
};

struct Titulo {
    QString Texto;
    double TamanhoFonte = 12;
    int Ajuste = 0;               // 2 centres the title; other values align it left
};

struct Cabecalho {
    QString Texto;                // lines joined by CR LF
    int Altura = 0;               // in pixels of the grid (96 per inch)
};

struct ConfiguracaoImpressao {
    double MargemEsquerda = 10, MargemDireita = 10, MargemSuperior = 10, MargemInferior = 10; // millimetres
    bool AjustaLargura = false;   // the further option: the grid scaled to the page's width
};

// One position of an axis: the members of a path from the first level, in
// member numbers of their dimensions; an empty path is the axis's grand total
// (or the whole cube when the axis holds no dimension).
struct PosicaoEixo {
    std::vector<quint32> Caminho;
    bool Total = false;           // a sub-total or grand-total line
};

// A member of a cell's path, for the drill-through.
struct MembroCaminho {
    QString Dimensao;
    QString CampoFonte;           // source column
    QVariant Valor;
    QString Texto;
};

// The grid as it is shown, exported and printed: header rows on top, header
// columns on the left, then the data cells. Spans start at their top left
// cell; the cells they cover have Linhas = Colunas = 0.
struct CelulaGrade {
    enum Tipo { Canto, CabecalhoColuna, CabecalhoLinha, Dado };
    Tipo Tipo = Canto;
    QString Texto;                // data cells: formatted with the view's format
    std::optional<double> Valor;  // data cells
    int Linhas = 1, Colunas = 1;
    int VisaoFato = -1;           // data and fact-caption cells: position among the fact views
    int Nivel = 0;                // header cells: level; tree mode indents by it
    bool Total = false;
    bool Destacada = false;       // member header of a dimension whose view switch is on
};

struct Grade {
    int LinhasCabecalho = 0, ColunasCabecalho = 0;
    int Linhas = 0, Colunas = 0;  // all of them, headers included
    std::vector<CelulaGrade> Celulas;   // row after row
    const CelulaGrade& Celula(int linha, int coluna) const { return Celulas[size_t(linha) * size_t(Colunas) + size_t(coluna)]; }
    CelulaGrade& Celula(int linha, int coluna) { return Celulas[size_t(linha) * size_t(Colunas) + size_t(coluna)]; }
};

// An axis as the viewer sees it (after the swap switch).
class Cubo;
struct LayoutLido;
class Eixo {
public:
    int QtdeDimensoes() const;
    QString Dimensao(int i) const;       // name, from the outermost level
    int QtdeNiveis() const;              // one level per dimension
    int ProfundidadeExpandida() const;
    void DefineProfundidadeExpandida(int profundidade);   // clamped to 0 .. levels - 1
    bool ModoArvore() const;
    void DefineModoArvore(bool arvore);

private:
    friend class Cubo;
    Eixo(Cubo* cubo, int qual) : cubo_(cubo), qual_(qual) {}
    Cubo* cubo_;
    int qual_;   // 0 rows, 1 columns, as stored
};

// A layout file read into memory: names, and names under each, each holding
// one layout. Ours holds one: "Cubo" with "Layout" under it.
class ObjetoLayout {
public:
    QStringList Nomes() const;
    QStringList NomesSob(const QString& nome) const;

private:
    friend class Cubo;
    struct Item { QString nome, sub; QByteArray layout; };
    std::vector<Item> itens_;
};

// The formula language: numbers (point as decimal separator),
// + - * / ^, parentheses, fact names (words of letters, digits, "_" and ".", or
// any text in braces, "}}" standing for a "}": {Valor (R$)}), compared without
// regard to case and to blanks around them, and the functions
// PercentsToTotal(x) (x over x of the rows' grand total of the same column)
// and Avg(x, y) (x / y; x the sum, y the count). A division by zero or a
// missing value leaves the cell
// empty.
// A fact's name as a formula names it: as it is when it reads back so, else in braces.
QString NomeNaFormula(const QString& nome);
// A fact's name in braces.
QString NomeEntreChaves(const QString& nome);
// The fact names a formula holds, in order (error 5 for a formula the cube refuses).
QStringList NomesNaFormula(const QString& formula);

class AnalisadorFormula {
public:
    explicit AnalisadorFormula(const Cubo* cubo = nullptr) : cubo_(cubo) {}
    bool VerificaSintaxe(const QString& formula) const;
    // Every name is a fact of the cube, and no formula reaches back to `fato`.
    bool VerificaCampos(const QString& formula, const QString& fato = {}) const;
    QString UltimoErro() const { return erro_; }

private:
    const Cubo* cubo_;
    mutable QString erro_;
};

// A name a cube's definition brings, for ChavesDosNomes.
struct NomeDefinido {
    enum Tipo { Dimensao, Campo, Fato, FatoCalculado };
    Tipo tipo = Dimensao;
    QString nome;
    QString campo; // Campo: its column; Fato: the source field it reads
    // Where it comes from (a caller's definition, a date's level, a column), for a message that must
    // tell two names apart that read alike; empty when nothing tells.
    QString origem = {};
};

// Where a date's level comes from, for NomeDefinido::origem: "nível ano da data "Dia"".
QString OrigemNaData(int parte, const QString& data);

// The names of a cube told apart by their key (ChaveDeNome, platform/campo_limpo.h):
// two names that differ only in letter case, in blanks, in invisible characters
// or in the form of the same letters are one name to a formula and to the user, and a second such
// name would take the other's totals. A dimension's name, a field's and a
// fact's are each one of a kind; a fact shares its key only with the field it
// reads; a field given again the same (name and column) is that field.
class ChavesDosNomes {
public:
    // The first of `nomes` that takes a name held or one before it among
    // them, described (which name, and whose); empty when none does.
    QString Conflito(const std::vector<NomeDefinido>& nomes) const;
    void Acrescenta(const std::vector<NomeDefinido>& nomes);
    // Conflito, and when it finds none, Acrescenta: each name keyed once for both.
    QString AcrescentaSemConflito(const std::vector<NomeDefinido>& nomes);
    // Why two names are one, for the message that refuses one of them.
    static QString Motivo();

private:
    struct Donos {
        bool temDimensao = false;
        QString dimensao, origemDimensao;
        bool temCampo = false;
        QString campo, coluna, origemCampo;
        bool temFato = false, calculado = false;
        QString fato, campoDoFato, origemFato; // campoDoFato: the key of the field the fact reads
    };
    QString conflito(const QHash<QString, Donos>& donos, const NomeDefinido& n, const QString& chave) const;
    QString conflito(const std::vector<NomeDefinido>& nomes, std::vector<QString>& chaves) const;
    static void acrescenta(QHash<QString, Donos>& donos, const NomeDefinido& n, const QString& chave);
    QHash<QString, Donos> donos_;
};

class Cubo {
public:
    Cubo();
    ~Cubo();
    Cubo(const Cubo&) = delete;
    Cubo& operator=(const Cubo&) = delete;

    // ---- dimensions
    Dimensao& AdicionaDimensao(const QString& nome, const QString& coluna, int reservado, int posicionamento);
    Dimensao& AdicionaNivelData(const QString& nome, const QString& dimensaoData, int parte, int posicionamento);
    int QtdeDimensoes() const;
    Dimensao& DimensaoEm(int i);
    Dimensao* DimensaoPorNome(const QString& nome);   // exact name; nullptr when absent
    // Puts a dimension on an axis at a place (-1 at the end) or off the axes.
    void MoveDimensao(const QString& nome, int posicionamento, int indice = -1);

    // ---- source fields
    CampoFonte& AdicionaCampoFonte(const QString& nome, const QString& coluna = {});
    CampoFonte* CampoFontePorNome(const QString& nome);
    std::vector<const CampoFonte*> CamposFonte() const; // in the order added

    // ---- facts (the third argument of a fact: 1 aggregates its source field by the field's code)
    Fato& AdicionaFato(const QString& nome, const QString& campoFonte, int modo = 1);
    // Error 5 for a syntax error or a formula that leads back to the fact;
    // names of facts not yet added are let through.
    Fato& AdicionaFatoCalculado(const QString& nome, const QString& formula);
    int QtdeFatos() const;
    Fato& FatoEm(int i);
    Fato* FatoPorNome(const QString& nome);           // exact name
    Fato* FatoPorNomeSemCaixa(const QString& nome);   // regardless of case
    void DefineFormula(const QString& fato, const QString& formula);   // error 5, formula kept
    void ExcluiFato(const QString& nome);                              // error 5 while another formula names it
    QString LegendaFato(const QString& nome) const;

    // ---- fact and dimension views
    VisaoFato& VisaoDeFato(const QString& nome);      // error 9 when absent
    int QtdeVisoesFato() const;
    VisaoFato& VisaoFatoEm(int i);
    int QtdeVisoesDimensao() const;
    VisaoDimensao& VisaoDimensaoEm(int i);

    // ---- axes and switches
    Eixo& Linhas() { return linhas_; }
    Eixo& Colunas() { return colunas_; }
    bool Troca() const;
    void DefineTroca(bool trocado);       // (as moving a dimension) drops the sorts, the filter and the selection
    bool Quebra() const;                  // wrap of the cells' text
    void DefineQuebra(bool quebra);
    int OpcaoExibicao() const; // a display switch the layout keeps; the columns fit their text either way
    void DefineOpcaoExibicao(int opcao);
    bool Atualizacao() const;
    void DefineAtualizacao(bool liga);    // switched on again, the views are told
    bool Ativo() const;                   // true while the cube holds data
    void DefineAtivo(bool ativo);         // off empties the data

    // ---- selection (data positions from 0; -1 none)
    int ColunaSelecionada() const;
    int LinhaSelecionada() const;
    void Seleciona(int linha, int coluna);
    VisaoFato* VisaoFatoSelecionada();    // nullptr without a selected data cell

    // ---- sort: axis code 1 sorts the row members by the values of data column
    // `coluna`; code 0 sorts the column members by the values of data row `linha`.
    void Ordena(int codigoEixo, int coluna, int linha);
    void LimpaOrdenacao(int codigoEixo);
    bool Decrescente() const;
    void DefineDecrescente(bool decrescente);

    // ---- value filter: keeps the members of the rows' first level whose value
    // in data column `coluna` compares to `valor` (operator 1, 4 or 132; any
    // other filters nothing). `dimensao` names the column axis's first
    // dimension, `nivel` must be 0. Totals count only the members kept.
    void FiltraValor(const QString& dimensao, int coluna, int nivel, double valor, int operador);
    void LimpaFiltro();

    // ---- data: the recordset's rows from the first, in the columns the
    // dimensions and source fields name (case-insensitive); error 9 for a
    // column the recordset lacks. The recordset ends where it was.
    void Vincula(ado::Recordset& registros);
    qint64 QtdeRegistros() const;
    // Every dimension and fact finds its column in the data (on an axis or
    // not); error 9 names the first that does not, "Campo inexistente nos
    // dados: X", `quais` in place of "nos dados" when given. A cube without
    // data passes.
    void ConfereDados(const QString& quais = {});
    // Two names of the cube that are one by ChavesDosNomes, described; empty when none.
    QString FalhaDosNomes() const;
    // The same check with `novo` after the cube's own names, as a file holding it would be checked at
    // load: whether a name about to be added keeps the cube one a file of it can be opened as.
    QString FalhaDosNomesCom(const NomeDefinido& novo) const;

    // ---- files (whole cube, layout alone, data alone; see cubo_arquivo.cpp).
    // A file of another version or kind, or cut short, raises error 321 and
    // leaves the cube as it was; one that cannot be read or written error 75.
    void Salva(const QString& arquivo) const;
    void Abre(const QString& arquivo);            // and the active switch on
    void SalvaLayout(const QString& arquivo) const;
    static ObjetoLayout CarregaLayout(const QString& arquivo);
    void AplicaLayout(const ObjetoLayout& layout, const QString& nome, const QString& sub);
    void SalvaDados(const QString& arquivo) const;
    void CarregaDados(const QString& arquivo);    // keeps the layout; takes a whole cube's file too
    QByteArray BytesCubo() const;
    void DeBytesCubo(const QByteArray& bytes);
    QByteArray BytesLayout() const;
    static ObjetoLayout LayoutDeBytes(const QByteArray& bytes);
    // The layout file reads whole (of ours, of this version, not cut short), whatever its content:
    // a refusal of a readable one is about what it holds.
    static bool LayoutLegivel(const QByteArray& bytes);
    QByteArray BytesDados() const;
    void DeBytesDados(const QByteArray& bytes);

    // ---- title, header and print set-up
    Titulo& TituloRelatorio() { return titulo_; }
    Cabecalho& CabecalhoRelatorio() { return cabecalho_; }
    ConfiguracaoImpressao& Impressao() { return impressao_; }

    // ---- results
    const Grade& Monta();                          // the grid as shown now
    int QtdeLinhasDados();                         // data rows of the grid
    int QtdeColunasDados();
    const std::vector<PosicaoEixo>& PosicoesLinha();
    const std::vector<PosicaoEixo>& PosicoesColuna();   // one per column path; facts go inside
    // A fact's value where a row path meets a column path (empty: no value).
    std::optional<double> Valor(const QString& fato, const std::vector<quint32>& linha,
                                const std::vector<quint32>& coluna);
    std::optional<double> ValorCelula(int linha, int coluna);   // data positions
    // The members of a data cell's row and column paths, rows first.
    std::vector<MembroCaminho> CaminhoCelula(int linha, int coluna);
    // A member's value and text by its dimension and number.
    QVariant ValorMembro(const QString& dimensao, quint32 membro);
    QString TextoMembro(const QString& dimensao, quint32 membro);

    // Told after every change while updating is on (the presenter redraws).
    void AoAlterar(std::function<void()> aviso);

    struct Interno;

private:
    friend class Eixo;
    friend class AnalisadorFormula;
    void alterado(bool dados = true);
    [[noreturn]] static void falhaLayout(const QString& nome, const QString& sub);
    void instalaLayout(LayoutLido& layout); // a layout read whole, taken without telling
    std::unique_ptr<Interno> d_;
    Eixo linhas_, colunas_;
    Titulo titulo_;
    Cabecalho cabecalho_;
    ConfiguracaoImpressao impressao_;
};

} // namespace kadrel::cubo
