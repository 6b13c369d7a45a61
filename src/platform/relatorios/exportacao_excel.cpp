#include "platform/relatorios/exportacao_excel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace kadrel::relatorios {

namespace {

constexpr double ToleranciaLinha = 100;    // twips: texts this close in height share a row
constexpr double ToleranciaColuna = 60;    // twips: left edges this close share a column
constexpr double TwipsPorCaractere = 105;  // the width of one character of the sheet's font

Erro falha(const QString& descricao)
{
    return Erro(erros::AcessoArquivo, QStringLiteral("ExportacaoExcel"), descricao);
}

} // namespace

Planilha MontaPlanilha(const QList<Pagina>& paginas)
{
    const int total = int(paginas.size());
    std::vector<double> esquerdas;
    for (const Pagina& p : paginas)
        for (const Elemento& e : p.elementos)
            if (e.tipo == Elemento::Texto && !TextoElemento(e, total).isEmpty())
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

    Planilha r;
    int linhaBase = 0;
    for (const Pagina& p : paginas) {
        QList<const Elemento*> daPagina;
        for (const Elemento& e : p.elementos)
            if (e.tipo == Elemento::Texto && !TextoElemento(e, total).isEmpty())
                daPagina.append(&e);
        std::stable_sort(daPagina.begin(), daPagina.end(),
                         [](const Elemento* a, const Elemento* b) { return a->area.top() < b->area.top(); });
        int linha = linhaBase - 1;
        double topoLinha = -1e9;
        QList<CelulaPlanilha> daLinha;
        const auto fechaLinha = [&] {
            std::stable_sort(daLinha.begin(), daLinha.end(),
                             [](const CelulaPlanilha& a, const CelulaPlanilha& b) { return a.coluna < b.coluna; });
            for (const CelulaPlanilha& c : daLinha) {
                // Two texts that fall in one cell are joined.
                if (!r.celulas.isEmpty() && r.celulas.last().linha == c.linha && r.celulas.last().coluna == c.coluna)
                    r.celulas.last().texto += QLatin1Char(' ') + c.texto;
                else
                    r.celulas.append(c);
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
            daLinha.append({linha, coluna, TextoElemento(*e, total), e->negrito, bool(e->alinhamento & Qt::AlignRight)});
        }
        fechaLinha();
        linhaBase = linha + 1;
    }
    for (size_t c = 0; c < colunas.size(); ++c) {
        const double fim = c + 1 < colunas.size() ? colunas[c + 1] : direitas[c];
        r.largurasColunas.append(std::max(1.0, std::round((fim - colunas[c]) / TwipsPorCaractere)));
    }
    return r;
}

QString ExportacaoExcel::NomeArquivo() const
{
    if (FileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return FileName;
    if (FileName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return FileName + QLatin1Char('x');
    return FileName + QStringLiteral(".xlsx");
}

void ExportacaoExcel::Export(const QList<Pagina>& paginas) const
{
    if (FileName.trimmed().isEmpty())
        throw falha(QStringLiteral("Nome de arquivo inválido"));
    const QString destino = QFileInfo(NomeArquivo()).absoluteFilePath();
    if (!QFileInfo(destino).absoluteDir().exists())
        throw falha(QStringLiteral("Erro de acesso a caminho/arquivo: %1").arg(QDir::toNativeSeparators(destino)));
    // Made by the library itself, so that the file gets the usual permissions.
    const QString temporario = destino + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    const QByteArray nomeTemporario = QFile::encodeName(temporario);

    const Planilha planilha = MontaPlanilha(paginas);
    lxw_workbook* livro = workbook_new(nomeTemporario.constData());
    if (!livro) {
        QFile::remove(temporario);
        throw falha(QStringLiteral("Erro de acesso a caminho/arquivo: %1").arg(QDir::toNativeSeparators(destino)));
    }
    lxw_doc_properties propriedades{};
    propriedades.created = time_t(DataCriacao.toSecsSinceEpoch());
    workbook_set_properties(livro, &propriedades);
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* formatos[4] = {nullptr, nullptr, nullptr, nullptr};   // bit 1 bold, bit 2 right
    for (int f = 1; f < 4; ++f) {
        formatos[f] = workbook_add_format(livro);
        if (f & 1)
            format_set_bold(formatos[f]);
        if (f & 2)
            format_set_align(formatos[f], LXW_ALIGN_RIGHT);
    }
    for (qsizetype c = 0; c < planilha.largurasColunas.size(); ++c)
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), planilha.largurasColunas[c], nullptr);
    for (const CelulaPlanilha& c : planilha.celulas)
        worksheet_write_string(folha, lxw_row_t(c.linha), lxw_col_t(c.coluna), c.texto.toUtf8().constData(),
                               formatos[(c.negrito ? 1 : 0) | (c.aDireita ? 2 : 0)]);
    const lxw_error r = workbook_close(livro);
    if (r != LXW_NO_ERROR) {
        QFile::remove(temporario);
        throw falha(QString::fromUtf8(lxw_strerror(r)));
    }
    if (std::rename(nomeTemporario.constData(), QFile::encodeName(destino).constData()) != 0) {
        QFile::remove(temporario);
        throw falha(QStringLiteral("Erro de acesso a caminho/arquivo: %1").arg(QDir::toNativeSeparators(destino)));
    }
}

} // namespace kadrel::relatorios
