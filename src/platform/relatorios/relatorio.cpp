/*
 * Runs a banded report over a recordset. Relatorio owns the bands: report header, page header, one
 * header and footer per group, detail, page footer and report footer. A run walks its own clone of
 * the recordset row by row, finds group breaks, keeps running sums and places each band at y_ on
 * the open Pagina, closing pages when the body is full. Pagina stores its elements compactly, with
 * shared looks, one UTF-8 text pool and non-string values kept apart. Executa builds the first
 * page at once and the rest on later event-loop turns; geracao_ makes stale turns do nothing, and
 * Encerra frees the pages and raises any error kept from a turn.
 */
#include "platform/relatorios/relatorio.h"

#include "platform/texto.h"
#include "platform/valor.h"

#include <QTimer>

#include <cmath>

namespace kadrel::relatorios {

namespace {

// Used by RodapeGrupo, secao and item when no section or item has the requested name.
Erro itemAusente(const QString& relatorio, const QString& nome)
{
    return Erro(ado::erros::ItemNaoEncontrado, relatorio,
                QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado. (%1)")
                    .arg(nome));
}


// Whether a group column keeps its value from one row to the next.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    // Null and empty count as the same nothing, so they never break a group against each other.
    // Nothing against a value always breaks.
    const bool nadaA = EhNulo(a) || EhVazio(a), nadaB = EhNulo(b) || EhVazio(b);
    if (nadaA || nadaB)
        return nadaA && nadaB;
    if (a.typeId() == qMetaTypeId<Decimal>() && b.typeId() == qMetaTypeId<Decimal>())
        return Decimal::compara(a.value<Decimal>(), b.value<Decimal>()) == 0;
    // Numbers compare as doubles, so int 3 and double 3.0 stay in one group. Other values compare
    // as text, so the string "3" and the int 3 also stay together.
    if (EhTipoNumero(a) && EhTipoNumero(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// Margins and paper come in points; multiplying by 20 gives the twips that band heights and item
// areas use.
constexpr double TwipsPorPonto = 20.0;

// Sums are kept in 128-bit millionths; in 64 bits they would overflow past about 9.2e12 units.
__extension__ typedef __int128 Milionesimos;

// A value to add, in millionths: a Decimal and an integer exactly, any other
// number rounded to the millionth (a money column read as a double).
Milionesimos emMilionesimos(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<Decimal>()) {
        qint64 mantissa = 0;
        int escala = 0;
        // Trace: the Decimal 123.45, with mantissa 12345 and scale 2, is scaled by 10^4 to
        // 123450000 millionths. A scale above 6, or a Decimal that partes rejects, falls through
        // to the rounded double below.
        if (v.value<Decimal>().partes(mantissa, escala) && escala <= 6) {
            Milionesimos r = mantissa;
            for (int i = escala; i < 6; ++i)
                r *= 10;
            return r;
        }
    } else if (EhTipoInteiro(v)) {
        return Milionesimos(v.toLongLong()) * 1000000;
    }
    // Trace: the double 0.1 becomes llround(100000.00…) = 100000, so a money value read as a
    // double still adds exactly.
    return Milionesimos(std::llround(ParaDouble(v) * 1e6));
}

// The sum as an exact Decimal, with no zeros at the end of its fraction.
QVariant somaExata(Milionesimos total)
{
    const bool negativo = total < 0;
    Milionesimos a = negativo ? -total : total;
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a > 0);
    // Padding to 7 digits leaves at least one integer digit. Trace: 1234500000 gives "1234.5"; -5
    // gives "0000005", then "-0.000005"; 0 gives "0".
    digitos = digitos.rightJustified(7, u'0');
    QString fracao = digitos.right(6);
    while (fracao.endsWith(u'0'))
        fracao.chop(1);
    const QString texto = (negativo ? QStringLiteral("-") : QString()) + digitos.left(digitos.size() - 6)
        + (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao);
    return QVariant::fromValue(Decimal::DeTexto(texto));
}

} // namespace

// ---- Pagina ---------------------------------------------------------------

Pagina::Pagina(std::initializer_list<Elemento> elementos)
{
    for (const Elemento& e : elementos)
        Adiciona(e);
}

// Looks that match an earlier element's are shared by index. Text goes into one UTF-8 buffer by
// offset and length, and coordinates are narrowed to float to keep each entry small.
void Pagina::Adiciona(const Elemento& e)
{
    // A page has a few looks: the last ones used are the likely ones.
    qsizetype estilo = estilos_.size() - 1;
    for (; estilo >= 0; --estilo) {
        const Estilo& x = estilos_[estilo];
        if (x.tipo == e.tipo && x.totalPaginas == e.totalPaginas && x.negrito == e.negrito && x.tracejada == e.tracejada
            && x.tamanhoFonte == e.tamanhoFonte && x.alinhamento == e.alinhamento && x.cor == e.cor
            && x.formato == e.formato && x.fonte == e.fonte)
            break;
    }
    if (estilo < 0) {
        estilos_.append(Estilo{e.tipo, e.formato, e.totalPaginas, e.negrito, e.tracejada, e.tamanhoFonte, e.fonte,
                               e.alinhamento, e.cor});
        estilo = estilos_.size() - 1;
    }
    qint32 valor = -1;
    // String values are not kept, since the text already shows them. A valor of -1 marks an
    // element with no value.
    if (e.valor.isValid() && e.valor.typeId() != QMetaType::QString) {
        valor = qint32(valores_.size());
        valores_.append(e.valor);
    }
    const QByteArray texto = e.texto.toUtf8();
    itens_.append(Compacto{float(e.area.x()), float(e.area.y()), float(e.area.width()), float(e.area.height()),
                           quint32(estilo), valor, quint32(textos_.size()), quint32(texto.size())});
    textos_ += texto;
}

// Rebuilds a full Elemento from the compact entry, its look and the pools. The index must be in
// range, because at() is used.
Elemento Pagina::ElementoEm(qsizetype indice) const
{
    const Compacto& c = itens_.at(indice);
    const Estilo& x = estilos_.at(c.estilo);
    Elemento e;
    e.tipo = x.tipo;
    e.area = QRectF(c.x, c.y, c.largura, c.altura);
    e.texto = QString::fromUtf8(textos_.constData() + c.inicio, c.tamanho);
    if (c.valor >= 0)
        e.valor = valores_.at(c.valor);
    e.formato = x.formato;
    e.totalPaginas = x.totalPaginas;
    e.negrito = x.negrito;
    e.tamanhoFonte = x.tamanhoFonte;
    e.fonte = x.fonte;
    e.alinhamento = x.alinhamento;
    e.cor = x.cor;
    e.tracejada = x.tracejada;
    return e;
}

// Expands every element, so callers get copies and changing them does not change the page.
QList<Elemento> Pagina::Elementos() const
{
    QList<Elemento> r;
    r.reserve(itens_.size());
    for (qsizetype i = 0; i < itens_.size(); ++i)
        r.append(ElementoEm(i));
    return r;
}

// Frees the spare capacity of the four lists once a page is finished; fechaPagina calls it before
// storing the page.
void Pagina::Compacta()
{
    itens_.squeeze();
    textos_.squeeze();
    valores_.squeeze();
    estilos_.squeeze();
}

QString TextoElemento(const Elemento& e, int totalPaginas)
{
    // The page count is only known once the run ends, so it is filled in when the page is drawn or
    // exported.
    return e.totalPaginas ? QString::number(totalPaginas) : e.texto;
}

QString FormataSaida(const QVariant& valor, const QString& formato)
{
    return Formata(valor, formato);
}

// ---- Secao --------------------------------------------------------------

Item& Secao::adiciona(Item item)
{
    itens_.push_back(std::move(item));
    return itens_.back();
}

Item& Secao::Rotulo(const QString& nome, const QRectF& area, const QString& texto)
{
    Item i;
    i.nome = nome;
    i.area = area;
    i.texto = texto;
    return adiciona(std::move(i));
}

Item& Secao::Campo(const QString& nome, const QRectF& area, const QString& coluna, const QString& formato)
{
    Item i;
    i.nome = nome;
    i.tipo = TipoItem::Campo;
    i.area = area;
    i.coluna = coluna;
    i.formato = formato;
    return adiciona(std::move(i));
}

Item& Secao::Soma(const QString& nome, const QRectF& area, const QString& coluna, const QString& formato)
{
    // A sum is built as a field and retyped, so it takes the same area, column and format
    // arguments.
    Item& i = Campo(nome, area, coluna, formato);
    i.tipo = TipoItem::Soma;
    return i;
}

Item& Secao::TotalPaginas(const QString& nome, const QRectF& area)
{
    Item& i = Rotulo(nome, area, QString());
    i.tipo = TipoItem::TotalPaginas;
    return i;
}

Item& Secao::Retangulo(const QString& nome, const QRectF& area, const QColor& cor)
{
    Item& i = Rotulo(nome, area, QString());
    i.tipo = TipoItem::Retangulo;
    i.cor = cor;
    return i;
}

Item& Secao::Linha(const QString& nome, const QRectF& area, bool tracejada)
{
    Item& i = Rotulo(nome, area, QString());
    i.tipo = TipoItem::Linha;
    i.tracejada = tracejada;
    return i;
}

Item* Secao::procura(const QString& nome)
{
    // Names compare without case; with duplicates, the first item wins.
    for (Item& i : itens_)
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// ---- Relatorio: layout ----------------------------------------------------

Relatorio::Relatorio(const QString& nomeRelatorio, const QString& nomeControleDados, QObject* parent)
    : QObject(parent)
    , nome(nomeRelatorio)
    , pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point)
{
    setObjectName(nomeRelatorio);
    dados_.nome = nomeControleDados;
}

Relatorio::~Relatorio() = default;

Secao& Relatorio::AdicionaGrupo(const QString& nomeCabecalho, const QString& coluna, const QString& nomeRodape)
{
    // With no footer name given, the footer is named after the header: "Cliente" gives "Cliente
    // rodapé".
    grupos_.push_back(Grupo{Secao(TipoSecao::CabecalhoGrupo, nomeCabecalho),
                            Secao(TipoSecao::RodapeGrupo,
                                  nomeRodape.isEmpty() ? nomeCabecalho + QStringLiteral(" rodapé") : nomeRodape)});
    // Only the header carries the group column; processaLinha reads it from there.
    grupos_.back().cabecalho.colunaGrupo = coluna;
    return grupos_.back().cabecalho;
}

Secao& Relatorio::RodapeGrupo(const QString& nomeCabecalho)
{
    for (Grupo& g : grupos_)
        if (g.cabecalho.nome.compare(nomeCabecalho, Qt::CaseInsensitive) == 0)
            return g.rodape;
    throw itemAusente(nome, nomeCabecalho);
}

QList<Secao*> Relatorio::todas()
{
    // The list is in print order: report header, page header, group headers from outer to inner,
    // detail, group footers from inner to outer, page footer, report footer. Lookups by name
    // search in this order.
    QList<Secao*> r{&cabecalhoRelatorio_, &cabecalhoPagina_};
    for (Grupo& g : grupos_)
        r.append(&g.cabecalho);
    r.append(&detalhe_);
    for (auto g = grupos_.rbegin(); g != grupos_.rend(); ++g)
        r.append(&g->rodape);
    r.append({&rodapePagina_, &rodapeRelatorio_});
    return r;
}

Secao& Relatorio::secao(const QString& nomeSecao)
{
    for (Secao* s : todas())
        if (s->nome.compare(nomeSecao, Qt::CaseInsensitive) == 0)
            return *s;
    throw itemAusente(nome, nomeSecao);
}

Item& Relatorio::item(const QString& nomeItem)
{
    for (Secao* s : todas())
        if (Item* i = s->procura(nomeItem))
            return *i;
    throw itemAusente(nome, nomeItem);
}

QVariant Relatorio::Valor(const QString& coluna) const
{
    // While a band is being placed, values come from the row it was given. A group footer's
    // handler therefore reads the last row of the closing group, not the new row.
    const QVariantList* linha = linhaFormatando_ ? linhaFormatando_ : &atual_;
    if (!temLinhas_)
        return {};
    const int i = linhas_.IndiceCampo(coluna);
    return i >= 0 && i < linha->size() ? linha->at(i) : QVariant();
}

// ---- Relatorio: run -------------------------------------------------------

void Relatorio::Executa()
{
    inicia();
    // The first page is built before returning; an error in it stops the run and reaches the
    // caller directly.
    try {
        passo();
    } catch (...) {
        executando_ = false;
        throw;
    }
    if (!executando_)
        return;
    // The other pages come one per turn of the event loop, so that the viewer
    // pages through them meanwhile and the user may stop the run.
    struct Turno {
        static void agenda(Relatorio* r, int g)
        {
            QTimer::singleShot(0, r, [r, g] {
                // A turn from an earlier run, or one cancelled by Para or Completa, sees a
                // different generation and does nothing.
                if (g != r->geracao_ || !r->executando_)
                    return;
                try {
                    r->passo();
                } catch (const Erro& e) {
                    // Errors in later turns cannot reach Executa's caller, so they are kept for
                    // Encerra and the run ends with terminou.
                    r->erroPendente_ = e;
                } catch (const std::exception& e) {
                    r->erroPendente_ = Erro(0, r->nome, QString::fromUtf8(e.what()));
                }
                if (r->erroPendente_) {
                    r->executando_ = false;
                    emit r->terminou();
                } else if (r->executando_) {
                    // Each turn builds one page and then asks for the next.
                    agenda(r, g);
                }
            });
        }
    };
    Turno::agenda(this, geracao_);
}

void Relatorio::ExecutaAteOFim()
{
    inicia();
    try {
        while (executando_)
            passo();
    } catch (...) {
        executando_ = false;
        throw;
    }
}

void Relatorio::Para()
{
    // Stopping keeps the pages already made, closing the open one as it stands.
    if (!executando_)
        return;
    executando_ = false;
    ++geracao_;
    if (paginaAberta_)
        fechaPagina();
    emit terminou();
}

void Relatorio::Completa()
{
    if (completo_)
        return;
    // If the run is not going, a full new run is made. If it is going, it is finished here without
    // restarting.
    if (!executando_) {
        ExecutaAteOFim();
        return;
    }
    ++geracao_; // the turn already asked for finds nothing to do
    try {
        while (executando_)
            passo();
    } catch (...) {
        executando_ = false;
        throw;
    }
}

void Relatorio::Encerra()
{
    // The state is cleared before any kept error is thrown, so the error does not leave the pages
    // held.
    Para();
    // A layout is made once per process: the pages of its last run would
    // otherwise stay for the life of the program.
    paginas_ = {};
    paginaAtual_ = {};
    completo_ = false;
    linhas_ = ado::Recordset();
    temLinhas_ = false;
    atual_.clear();
    anterior_.clear();
    if (erroPendente_) {
        const Erro e = *erroPendente_;
        erroPendente_.reset();
        throw e;
    }
}

void Relatorio::inicia()
{
    // Bumping the generation makes any turn still queued from the last run do nothing.
    ++geracao_;
    erroPendente_.reset();
    completo_ = false;
    paginas_ = {};
    paginaAtual_ = {};
    paginaAberta_ = false;
    numeroPagina_ = 0;
    primeiraLinha_ = true;
    atual_.clear();
    anterior_.clear();
    linhaFormatando_ = nullptr;
    // A closed or missing recordset gives a run with no rows: only headers and footers are placed.
    temLinhas_ = dados_.Recordset.State() == ado::adStateOpen;
    linhas_ = temLinhas_ ? dados_.Recordset.Clone() : ado::Recordset();

    somas_.clear();
    // Each Soma item is paired with the index of the group whose footer holds it, or -1 elsewhere.
    // Only items present at this point are summed.
    for (Secao* s : todas())
        for (Item& i : s->itens())
            if (i.tipo == TipoItem::Soma)
                somas_.emplace_back(&i, nivelSoma(*s));
    totais_.assign(somas_.size(), 0);

    executando_ = true;
    // Opening the first page places the report and page headers before any row is read.
    abrePagina();
}

int Relatorio::nivelSoma(const Secao& s) const
{
    for (size_t g = 0; g < grupos_.size(); ++g)
        if (&grupos_[g].rodape == &s)
            return int(g);
    return -1;
}

void Relatorio::passo()
{
    // Trace: with 3 pages done, rows are processed until a 4th page closes or the data ends. At
    // the end, termina closes the last page.
    const qsizetype alvo = paginas_.size() + 1;
    while (executando_ && paginas_.size() < alvo)
        if (!processaLinha())
            termina();
}

bool Relatorio::processaLinha()
{
    if (!temLinhas_ || linhas_.Eof())
        return false;
    atual_.clear();
    for (int i = 0; i < linhas_.FieldCount(); ++i)
        atual_.append(linhas_.Fields(i).Value());

    const int n = int(grupos_.size());
    // The first row opens every group. Later rows find the outermost group whose column changed,
    // and every group inside it breaks too. A group column missing from the recordset never
    // breaks.
    int nivel = primeiraLinha_ ? 0 : n;
    if (!primeiraLinha_)
        for (int g = 0; g < n; ++g) {
            const int c = linhas_.IndiceCampo(grupos_[size_t(g)].cabecalho.colunaGrupo);
            if (c >= 0 && !mesmoValor(atual_.value(c), anterior_.value(c))) {
                nivel = g;
                break;
            }
        }
    // Footers are placed innermost first with the previous row's values, and before zeraSomas, so
    // they show the totals of the group that is closing.
    if (!primeiraLinha_)
        for (int g = n - 1; g >= nivel; --g)
            coloca(grupos_[size_t(g)].rodape, &anterior_);
    // Trace with groups Cliente (0) and Pedido (1): a new Cliente resets sums of levels 0 and 1, a
    // new Pedido only level 1. Level -1 sums are never reset and run over the whole report.
    zeraSomas(nivel);
    for (int g = nivel; g < n; ++g)
        coloca(grupos_[size_t(g)].cabecalho, &atual_);
    // Sums are added before the detail is placed, so a sum in the detail band includes its own
    // row.
    somaLinha();
    coloca(detalhe_, &atual_);

    anterior_ = atual_;
    primeiraLinha_ = false;
    linhas_.MoveNext();
    return true;
}

void Relatorio::termina()
{
    // With no rows at all, no group footer is placed.
    if (!primeiraLinha_)
        for (int g = int(grupos_.size()) - 1; g >= 0; --g)
            coloca(grupos_[size_t(g)].rodape, &anterior_);
    // With no rows, the report footer gets no row and its fields print empty.
    coloca(rodapeRelatorio_, primeiraLinha_ ? nullptr : &anterior_);
    if (paginaAberta_)
        fechaPagina();
    executando_ = false;
    completo_ = true;
    emit terminou();
}

void Relatorio::zeraSomas(int nivelDe)
{
    for (size_t i = 0; i < somas_.size(); ++i)
        if (somas_[i].second >= nivelDe)
            totais_[i] = 0;
}

void Relatorio::somaLinha()
{
    for (size_t i = 0; i < somas_.size(); ++i) {
        const int c = linhas_.IndiceCampo(somas_[i].first->coluna);
        const QVariant v = c >= 0 ? atual_.value(c) : QVariant();
        if (!EhNulo(v) && !EhVazio(v))
            totais_[i] += emMilionesimos(v);
    }
}

double Relatorio::limiteCorpo() const
{
    const QRectF papel = pagina.fullRect(QPageLayout::Point);
    // Trace: A4 is 841.89 pt tall, so with a 36 pt bottom margin the body ends at (841.89 - 36) *
    // 20 = 16117.8 twips, minus the page footer's height.
    return papel.height() * TwipsPorPonto - pagina.margins(QPageLayout::Point).bottom() * TwipsPorPonto
         - rodapePagina_.altura;
}

int Relatorio::PaginaDaSecao(const Secao& secao) const
{
    // Uses the same test as coloca, so it names the page the band will actually land on.
    if (!paginaAberta_ || (y_ > topoCorpo_ && y_ + secao.altura > limiteCorpo()))
        return numeroPagina_ + 1;
    return numeroPagina_;
}

void Relatorio::abrePagina()
{
    ++numeroPagina_;
    paginaAtual_ = {};
    paginaAberta_ = true;
    y_ = pagina.margins(QPageLayout::Point).top() * TwipsPorPonto;
    // The report header goes only on the first page.
    if (numeroPagina_ == 1)
        coloca(cabecalhoRelatorio_, nullptr);
    coloca(cabecalhoPagina_, nullptr);
    // Bands start at topoCorpo_. coloca compares y_ with it to tell whether the page body is still
    // empty.
    topoCorpo_ = y_;
}

void Relatorio::fechaPagina()
{
    // The page footer sits at the foot of the body, however far the bands reached.
    y_ = limiteCorpo();
    coloca(rodapePagina_, primeiraLinha_ ? nullptr : &anterior_);
    paginaAberta_ = false;
    paginaAtual_.Compacta();
    paginas_.append(std::move(paginaAtual_));
    paginaAtual_ = {};
    // Pages are counted from 0 in this signal.
    emit paginaPronta(int(paginas_.size()) - 1);
}

void Relatorio::coloca(Secao& secao, const QVariantList* linha)
{
    // Fields take the row's values before the band's handler runs, so that the
    // handler can read what they will print.
    linhaFormatando_ = linha;
    for (Item& i : secao.itens()) {
        if (i.tipo == TipoItem::Campo) {
            const int c = temLinhas_ && linha ? linhas_.IndiceCampo(i.coluna) : -1;
            i.valor = c >= 0 ? linha->value(c) : QVariant();
            i.texto = c >= 0 ? FormataSaida(i.valor, i.formato) : QString();
            // textoDoValor remembers the formatted text. If the band's handler changes texto, the
            // value is no longer attached to the element below.
            i.textoDoValor = i.texto;
        } else if (i.tipo == TipoItem::Soma) {
            for (size_t s = 0; s < somas_.size(); ++s)
                if (somas_[s].first == &i) {
                    i.valor = somaExata(totais_[s]);
                    i.texto = FormataSaida(i.valor, i.formato);
                    i.textoDoValor = i.texto;
                }
        }
    }
    if (secao.aoFormatar)
        secao.aoFormatar();
    linhaFormatando_ = nullptr;
    // A hidden band still takes its values and runs its handler, but places nothing and does not
    // move y_.
    if (!secao.visivel)
        return;

    // The report header and the page bands are placed by the page itself.
    const bool corpo = secao.tipo() != TipoSecao::CabecalhoPagina && secao.tipo() != TipoSecao::RodapePagina
                    && secao.tipo() != TipoSecao::CabecalhoRelatorio;
    if (corpo) {
        // A band taller than an empty page goes on it all the same.
        if (paginaAberta_ && y_ > topoCorpo_ && y_ + secao.altura > limiteCorpo())
            fechaPagina();
        if (!paginaAberta_)
            abrePagina();
    }

    const double x0 = pagina.margins(QPageLayout::Point).left() * TwipsPorPonto;
    for (const Item& i : secao.itens()) {
        if (!i.visivel)
            continue;
        Elemento e;
        // Item areas are relative to the band; they move by the left margin and the current
        // height.
        e.area = i.area.translated(x0, y_);
        e.cor = i.cor;
        e.alinhamento = i.alinhamento;
        e.negrito = i.negrito;
        e.tamanhoFonte = i.tamanhoFonte;
        e.fonte = i.fonte;
        e.tracejada = i.tracejada;
        switch (i.tipo) {
        case TipoItem::Retangulo:
            e.tipo = Elemento::Retangulo;
            break;
        case TipoItem::Linha:
            e.tipo = Elemento::Linha;
            break;
        case TipoItem::TotalPaginas:
            e.totalPaginas = true;
            break;
        default:
            e.texto = i.texto;
            // A value and its format go with the element only while the text is still the
            // formatted value, so exports can treat that cell as a number or date.
            if ((i.tipo == TipoItem::Campo || i.tipo == TipoItem::Soma) && i.texto == i.textoDoValor) {
                e.valor = i.valor;
                e.formato = i.formato;
            }
        }
        paginaAtual_.Adiciona(e);
    }
    // The band advances by its set height, not by how far its items reach.
    y_ += secao.altura;
}

} // namespace kadrel::relatorios
