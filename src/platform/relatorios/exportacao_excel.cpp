#include "platform/relatorios/exportacao_excel.h"

#include "platform/valor.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kadrel::relatorios {

namespace {

constexpr double ToleranciaLinha = 100;    // twips: texts this close in height share a row
constexpr double ToleranciaColuna = 60;    // twips: left edges this close share a column
constexpr double TwipsPorCaractere = 105;  // the width of one character of the sheet's font

// The workbook's number format for a report format: the named ones spelt
// out, minutes as the workbook writes them; "" keeps the General format.
QString FormatoPlanilha(const QString& formato)
{
    const QString f = formato.trimmed().toLower();
    if (f.isEmpty() || f == u"general number" || f == u"general date")
        return {};
    if (f == u"standard")
        return QStringLiteral("#,##0.00");
    if (f == u"fixed")
        return QStringLiteral("0.00");
    if (f == u"percent")
        return QStringLiteral("0.00%");
    if (f == u"short date")
        return QStringLiteral("dd/mm/yyyy");
    if (f == u"long time")
        return QStringLiteral("hh:mm:ss");
    QString r = formato;
    return r.replace(QStringLiteral("nn"), QStringLiteral("mm"), Qt::CaseInsensitive);
}

// A number or a date goes in as itself; anything else as its text.
bool ValorProprio(const QVariant& v)
{
    return !EhVazio(v) && !EhNulo(v) && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool
        && (EhTipoNumero(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
            || v.typeId() == QMetaType::QTime);
}

// A cell of the sheet as the pages give it.
struct CelulaDaFolha {
    int coluna = 0;
    QVariant valor;
    QString formatoNumero;
    bool negrito = false;
    bool direita = false;
};

// The pages as the sheet's rows, one after the other (rows count from 1),
// then each column's width: only one row is held at a time.
void PercorrePaginas(const QList<Pagina>& paginas,
                     const std::function<void(int linha, const std::vector<CelulaDaFolha>&)>& aoFecharLinha,
                     const std::function<void(int coluna, double largura)>& aoMedirColuna)
{
    const int total = int(paginas.size());
    std::vector<double> colunas; // left edge of each column
    {
        std::vector<double> esquerdas;
        for (const Pagina& p : paginas)
            for (qsizetype i = 0; i < p.NumeroElementos(); ++i)
                if (const Elemento e = p.ElementoEm(i); e.tipo == Elemento::Texto && !TextoElemento(e, total).isEmpty())
                    esquerdas.push_back(e.area.left());
        std::sort(esquerdas.begin(), esquerdas.end());
        for (double x : esquerdas)
            if (colunas.empty() || x - colunas.back() > ToleranciaColuna)
                colunas.push_back(x);
    }
    std::vector<double> direitas(colunas.size(), 0); // right edge reached in each column
    const auto colunaDe = [&](double x) {
        auto it = std::upper_bound(colunas.begin(), colunas.end(), x + ToleranciaColuna / 2);
        return int(std::max<std::ptrdiff_t>(0, it - colunas.begin() - 1));
    };

    struct Texto {
        int coluna;
        const Elemento* elemento;
    };
    std::vector<CelulaDaFolha> celulas;
    int linha = 0; // the sheet's last row so far
    for (const Pagina& p : paginas) {
        const QList<Elemento> elementos = p.Elementos();
        QList<const Elemento*> daPagina;
        for (const Elemento& e : elementos)
            if (e.tipo == Elemento::Texto && !TextoElemento(e, total).isEmpty())
                daPagina.append(&e);
        std::stable_sort(daPagina.begin(), daPagina.end(),
                         [](const Elemento* a, const Elemento* b) { return a->area.top() < b->area.top(); });
        double topoLinha = -1e9;
        QList<Texto> daLinha;
        const auto fechaLinha = [&] {
            if (daLinha.isEmpty())
                return;
            std::stable_sort(daLinha.begin(), daLinha.end(),
                             [](const Texto& a, const Texto& b) { return a.coluna < b.coluna; });
            celulas.clear();
            QString naCelula; // what the last cell shows, for joining
            for (const Texto& t : daLinha) {
                const int coluna = t.coluna + 1;
                const QString texto = TextoElemento(*t.elemento, total);
                // Two texts that fall in one cell are joined; the first one's look stays.
                if (!celulas.empty() && celulas.back().coluna == coluna) {
                    // The cell holds both texts now, not a value.
                    naCelula += QLatin1Char(' ') + texto;
                    celulas.back().valor = naCelula;
                    celulas.back().formatoNumero.clear();
                    continue;
                }
                naCelula = texto;
                CelulaDaFolha c;
                c.coluna = coluna;
                if (ValorProprio(t.elemento->valor)) {
                    c.valor = t.elemento->valor;
                    c.formatoNumero = FormatoPlanilha(t.elemento->formato);
                } else {
                    c.valor = texto;
                }
                c.negrito = t.elemento->negrito;
                c.direita = t.elemento->alinhamento & Qt::AlignRight;
                celulas.push_back(std::move(c));
            }
            aoFecharLinha(linha, celulas);
            daLinha.clear();
        };
        for (const Elemento* e : daPagina) {
            if (e->area.top() - topoLinha > ToleranciaLinha) {
                fechaLinha();
                ++linha;
                topoLinha = e->area.top();
            }
            const int coluna = colunaDe(e->area.left());
            direitas[size_t(coluna)] = std::max(direitas[size_t(coluna)], e->area.right());
            daLinha.append({coluna, e});
        }
        fechaLinha();
    }
    for (size_t c = 0; c < colunas.size(); ++c) {
        const double fim = c + 1 < colunas.size() ? colunas[c + 1] : direitas[c];
        aoMedirColuna(int(c) + 1, std::max(1.0, std::round((fim - colunas[c]) / TwipsPorCaractere)));
    }
}

// The workbook written a row at a time, as the pages give the rows.
PlanilhaEmFluxo& Escreve(PlanilhaEmFluxo& planilha, const QList<Pagina>& paginas)
{
    FonteCelula negrito;
    negrito.negrito = true;
    PercorrePaginas(
        paginas,
        [&](int linha, const std::vector<CelulaDaFolha>& celulas) {
            for (const CelulaDaFolha& c : celulas)
                planilha.DefineCelula(linha, c.coluna, c.valor, c.negrito ? &negrito : nullptr,
                                      c.direita ? Qt::AlignRight : Qt::Alignment(), c.formatoNumero);
        },
        [&](int coluna, double largura) { planilha.DefineLarguraColuna(coluna, largura); });
    return planilha;
}

} // namespace

Planilha MontaPlanilha(const QList<Pagina>& paginas)
{
    Planilha r;
    PercorrePaginas(
        paginas,
        [&](int linha, const std::vector<CelulaDaFolha>& celulas) {
            for (const CelulaDaFolha& c : celulas) {
                r.DefineValor(linha, c.coluna, c.valor);
                if (!c.formatoNumero.isEmpty())
                    r.DefineFormatoNumero(linha, c.coluna, c.formatoNumero);
                if (c.negrito)
                    r.Fonte(linha, c.coluna).negrito = true;
                if (c.direita)
                    r.DefineAlinhamento(linha, c.coluna, Qt::AlignRight);
            }
        },
        [&](int coluna, double largura) { r.DefineLarguraColuna(coluna, largura); });
    return r;
}

QByteArray ExportacaoExcel::Conteudo(const QList<Pagina>& paginas) const
{
    PlanilhaEmFluxo planilha;
    planilha.Criacao = DataCriacao;
    return Escreve(planilha, paginas).Conteudo();
}

void ExportacaoExcel::Export(const QList<Pagina>& paginas) const
{
    if (FileName.trimmed().isEmpty())
        throw Erro(erros::AcessoArquivo, QStringLiteral("ExportacaoExcel"), QStringLiteral("Nome de arquivo inválido"));
    PlanilhaEmFluxo planilha;
    planilha.Criacao = DataCriacao;
    Escreve(planilha, paginas).SalvaComo(FileName);
}

} // namespace kadrel::relatorios
