#pragma once
// Stand-in for the report designer's run time: banded layouts fed by a
// recordset, laid out into pages of drawing elements. Measures are in twips
// (1440 per inch). The viewer (visor_relatorio.h) shows, prints and exports
// the pages; this file knows nothing of screens.
#include "platform/ado.h"
#include "platform/erro.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kadrel::relatorios {

constexpr double TwipsPorPolegada = 1440.0;

enum class TipoItem {
    Rotulo,       // fixed text
    Campo,        // a column of the row being printed, in its output format
    Soma,         // sum of a column over the band's group (report footer: the whole report)
    TotalPaginas, // the report's page count
    Retangulo,    // filled rectangle
    Linha,        // line from the top left to the bottom right of its area
};

// One control of a band. Format handlers change it while the report runs;
// what they set stays until they set it again.
struct Item {
    QString nome;
    TipoItem tipo = TipoItem::Rotulo;
    QRectF area;             // inside the band
    QString texto;           // labels; fields and sums hold the value being printed
    QVariant valor;          // fields and sums: the value behind `texto`
    QString textoDoValor;    // fields and sums: `valor` as the format shows it
    QString coluna;          // fields and sums; matched without regard to case
    QString formato;         // "standard" or a Formata pattern; empty: the default text
    bool visivel = true;
    bool negrito = false;
    double tamanhoFonte = 8; // points
    QString fonte;           // family; empty: the engine's proportional face
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QColor cor = Qt::black;  // rectangle fill, line and text colour
    bool tracejada = false;  // lines
};

enum class TipoSecao { CabecalhoRelatorio, CabecalhoPagina, CabecalhoGrupo, Detalhe, RodapeGrupo, RodapePagina, RodapeRelatorio };

class Relatorio;

class Secao {
public:
    Secao(TipoSecao tipo, QString nomeSecao) : nome(std::move(nomeSecao)), tipo_(tipo) {}

    TipoSecao tipo() const { return tipo_; }
    QString nome;
    double altura = 0;
    bool visivel = true;
    QString colunaGrupo;   // group headers: the column whose change starts a new group
    // The Format handler: runs each time the band is about to print, after its
    // fields took the values of the row; it may hide the band or its items.
    std::function<void()> aoFormatar;

    // Items are drawn in the order they are added: a band behind a line first.
    Item& Rotulo(const QString& nome, const QRectF& area, const QString& texto);
    Item& Campo(const QString& nome, const QRectF& area, const QString& coluna, const QString& formato = {});
    Item& Soma(const QString& nome, const QRectF& area, const QString& coluna, const QString& formato = {});
    Item& TotalPaginas(const QString& nome, const QRectF& area);
    Item& Retangulo(const QString& nome, const QRectF& area, const QColor& cor);
    Item& Linha(const QString& nome, const QRectF& area, bool tracejada = false);

    Item* procura(const QString& nome);
    std::deque<Item>& itens() { return itens_; }

private:
    Item& adiciona(Item item);
    TipoSecao tipo_;
    std::deque<Item> itens_;   // references stay valid as items are added
};

// What the page keeps of an item once laid out.
struct Elemento {
    enum Tipo { Texto, Retangulo, Linha };
    Tipo tipo = Texto;
    QRectF area;   // on the page, from its top left corner
    QString texto;
    // A field's or sum's value and format while `texto` shows it as formatted
    // (a band handler that rewrote the text leaves it invalid): a workbook keeps the value.
    QVariant valor;
    QString formato;
    bool totalPaginas = false;   // the text is the page count, known when drawn
    bool negrito = false;
    double tamanhoFonte = 8;
    QString fonte;
    Qt::Alignment alinhamento;
    QColor cor;
    bool tracejada = false;
};

// A laid-out page, kept compact (a report of thousands of pages stays small
// while it is shown): the looks its elements share are kept once, the texts
// in one string, a value only where the workbook takes it (a number or a
// date: a text is its own value); an element is made again when it is read.
class Pagina {
public:
    Pagina() = default;
    Pagina(std::initializer_list<Elemento> elementos);

    void Adiciona(const Elemento& e);
    qsizetype NumeroElementos() const { return itens_.size(); }
    Elemento ElementoEm(qsizetype indice) const;
    QList<Elemento> Elementos() const;
    // Gives back the room kept for more elements (the page is complete).
    void Compacta();

private:
    struct Estilo {
        Elemento::Tipo tipo;
        QString formato;
        bool totalPaginas;
        bool negrito;
        bool tracejada;
        double tamanhoFonte;
        QString fonte;
        Qt::Alignment alinhamento;
        QColor cor;
    };
    struct Compacto {
        float x, y, largura, altura; // twips: whole numbers and halves, exact in a float
        quint32 estilo;
        qint32 valor;            // index into valores_, -1 none
        quint32 inicio, tamanho; // the text in textos_
    };
    QList<Compacto> itens_;
    QByteArray textos_; // UTF-8: half the room of the screen's texts
    QList<QVariant> valores_;
    QList<Estilo> estilos_;
};

// The text an element shows on a document of `totalPaginas` pages.
QString TextoElemento(const Elemento& e, int totalPaginas);

// The text of a value in a report's output format.
QString FormataSaida(const QVariant& valor, const QString& formato);

// The layout's data control: the connection string is kept for the callers
// that set it; the rows come from the recordset alone.
struct ControleDados {
    QString nome;
    QString ConnectionString;
    ado::Recordset Recordset;
};

class Relatorio : public QObject {
    Q_OBJECT
public:
    explicit Relatorio(const QString& nome, const QString& nomeControleDados = QStringLiteral("DataControl1"),
                       QObject* parent = nullptr);
    ~Relatorio() override;

    QString nome;
    double larguraImpressao = 0;
    QPageLayout pagina;   // A4 portrait, margins of half an inch

    ControleDados& dados() { return dados_; }

    Secao& CabecalhoRelatorio() { return cabecalhoRelatorio_; }
    Secao& CabecalhoPagina() { return cabecalhoPagina_; }
    Secao& Detalhe() { return detalhe_; }
    Secao& RodapePagina() { return rodapePagina_; }
    Secao& RodapeRelatorio() { return rodapeRelatorio_; }
    // Groups nest in the order they are added, the first outermost; returns
    // the header. The footer is found by its name (or the header's + " rodapé").
    Secao& AdicionaGrupo(const QString& nomeCabecalho, const QString& coluna, const QString& nomeRodape = {});
    Secao& RodapeGrupo(const QString& nomeCabecalho);
    int NumeroGrupos() const { return int(grupos_.size()); }

    // A band or an item of any band by name; error 3265 when there is none.
    Secao& secao(const QString& nome);
    Item& item(const QString& nome);

    // The value of a column in the row of the band being formatted (Empty
    // when the report has no such column or no row).
    QVariant Valor(const QString& coluna) const;
    // The page being laid out, from 1.
    int NumeroPagina() const { return numeroPagina_; }
    // The page a body band of that height goes on when it prints now (its
    // Format handler runs before the page it starts is opened).
    int PaginaDaSecao(const Secao& secao) const;

    // Starts the report: the first page is laid out at once (a failure there
    // reaches the caller), the others one per turn of the event loop.
    void Executa();
    // Lays out the whole report before returning.
    void ExecutaAteOFim();
    // Stops a running report; the pages made so far stay. Harmless on a
    // report that has finished.
    virtual void Para();
    // Ends the report's work: stops it and lets the data and the pages go. A
    // failure met while producing pages in the background is raised here.
    void Encerra();
    // Lays out the rest of the report before returning: the pages a running
    // report has still to make, or all of them again on a report stopped
    // before its end. A finished report stays as it is.
    void Completa();

    bool Executando() const { return executando_; }
    // Whether the pages are the whole report: it ran to its end and was not stopped.
    bool Completo() const { return completo_; }
    const QList<Pagina>& Paginas() const { return paginas_; }

signals:
    void paginaPronta(int indice);
    void terminou();

private:
    struct Grupo {
        Secao cabecalho;
        Secao rodape;
    };
    void inicia();
    void passo();
    bool processaLinha();   // false at the end of the rows
    void termina();
    void coloca(Secao& secao, const QVariantList* linha);
    void abrePagina();
    void fechaPagina();
    double limiteCorpo() const;
    void somaLinha();
    void zeraSomas(int nivelDe);
    int nivelSoma(const Secao& s) const;
    QList<Secao*> todas();

    ControleDados dados_;
    Secao cabecalhoRelatorio_{TipoSecao::CabecalhoRelatorio, QStringLiteral("ReportHeader")};
    Secao cabecalhoPagina_{TipoSecao::CabecalhoPagina, QStringLiteral("PageHeader")};
    Secao detalhe_{TipoSecao::Detalhe, QStringLiteral("Detail")};
    Secao rodapePagina_{TipoSecao::RodapePagina, QStringLiteral("PageFooter")};
    Secao rodapeRelatorio_{TipoSecao::RodapeRelatorio, QStringLiteral("ReportFooter")};
    std::deque<Grupo> grupos_;

    // Run state.
    ado::Recordset linhas_;
    bool temLinhas_ = false;
    QVariantList atual_, anterior_;
    bool primeiraLinha_ = true;
    const QVariantList* linhaFormatando_ = nullptr;
    std::vector<std::pair<Item*, int>> somas_;   // item and the group level it restarts with (-1 never)
    // Sums in millionths, exact as the files add money: a double's noise never reaches a total.
    __extension__ std::vector<__int128> totais_;
    QList<Pagina> paginas_;
    Pagina paginaAtual_;
    bool paginaAberta_ = false;
    int numeroPagina_ = 0;
    double y_ = 0;
    double topoCorpo_ = 0;
    bool executando_ = false;
    bool completo_ = false;
    int geracao_ = 0;   // a new run makes the turns of the old one idle
    std::optional<Erro> erroPendente_;
};

} // namespace kadrel::relatorios
