#include "platform/relatorios/exportacao_excel.h"

#include "platform/valor.h"

#include <algorithm>
#include <cmath>
#include <map>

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

} // namespace

Planilha MontaPlanilha(const QList<Pagina>& paginas)
{
    const int total = int(paginas.size());
    std::vector<double> esquerdas;
    for (const Pagina& p : paginas)
        for (qsizetype i = 0; i < p.NumeroElementos(); ++i)
            if (const Elemento e = p.ElementoEm(i); e.tipo == Elemento::Texto && !TextoElemento(e, total).isEmpty())
                esquerdas.push_back(e.area.left());
    std::sort(esquerdas.begin(), esquerdas.end());
    std::vector<double> colunas;   // left edge of each column
    std::vector<double> direitas;  // right edge reached in each column
    for (double x : esquerdas)
        if (colunas.empty() || x - colunas.back() > ToleranciaColuna)
            colunas.push_back(x);
    direitas.assign(colunas.size(), 0);
    const auto colunaDe = [&](double x) {
        auto it = std::upper_bound(colunas.begin(), colunas.end(), x + ToleranciaColuna / 2);
        return int(std::max<std::ptrdiff_t>(0, it - colunas.begin() - 1));
    };

    struct Texto {
        int coluna;
        const Elemento* elemento;
    };
    Planilha r;
    std::map<std::pair<int, int>, QString> textos; // what each cell shows, for joining
    int linha = 0;   // the sheet's last row so far; rows count from 1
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
            std::stable_sort(daLinha.begin(), daLinha.end(),
                             [](const Texto& a, const Texto& b) { return a.coluna < b.coluna; });
            for (const Texto& t : daLinha) {
                const int coluna = t.coluna + 1;
                const QString texto = TextoElemento(*t.elemento, total);
                // Two texts that fall in one cell are joined; the first one's look stays.
                QString& naCelula = textos[{linha, coluna}];
                if (r.Valor(linha, coluna).isValid()) {
                    // The cell holds both texts now, not a value.
                    naCelula += QLatin1Char(' ') + texto;
                    r.DefineValor(linha, coluna, naCelula);
                    r.DefineFormatoNumero(linha, coluna, QString());
                    continue;
                }
                naCelula = texto;
                if (ValorProprio(t.elemento->valor)) {
                    r.DefineValor(linha, coluna, t.elemento->valor);
                    r.DefineFormatoNumero(linha, coluna, FormatoPlanilha(t.elemento->formato));
                } else {
                    r.DefineValor(linha, coluna, texto);
                }
                if (t.elemento->negrito)
                    r.Fonte(linha, coluna).negrito = true;
                if (t.elemento->alinhamento & Qt::AlignRight)
                    r.DefineAlinhamento(linha, coluna, Qt::AlignRight);
            }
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
        r.DefineLarguraColuna(int(c) + 1, std::max(1.0, std::round((fim - colunas[c]) / TwipsPorCaractere)));
    }
    return r;
}

QByteArray ExportacaoExcel::Conteudo(const QList<Pagina>& paginas) const
{
    Planilha planilha = MontaPlanilha(paginas);
    planilha.Criacao = DataCriacao;
    return planilha.Conteudo();
}

void ExportacaoExcel::Export(const QList<Pagina>& paginas) const
{
    if (FileName.trimmed().isEmpty())
        throw Erro(erros::AcessoArquivo, QStringLiteral("ExportacaoExcel"), QStringLiteral("Nome de arquivo inválido"));
    Planilha planilha = MontaPlanilha(paginas);
    planilha.Criacao = DataCriacao;
    planilha.SalvaComo(FileName);
}

} // namespace kadrel::relatorios
