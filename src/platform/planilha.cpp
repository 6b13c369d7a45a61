/*
 * Keeps a one-sheet workbook in memory as a grid of cells that grows on demand, and writes it as
 * .xlsx through libxlsxwriter. A streaming variant hands cells straight to the library row by row
 * instead. Both share escreveCelula and a Formatos cache, so a value, font, alignment and number
 * format reach the file the same way. The library writes only to a named temporary file. That file
 * is closed, read back with its numbers shortened, and then either returned as bytes or committed
 * to the destination through QSaveFile. Bad cells raise ArgumentoInvalido and file problems raise
 * AcessoArquivo.
 */
#include "platform/planilha.h"

#include "platform/numeros_xlsx.h"

#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <xlsxwriter.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace kadrel {

namespace {

// The width, in characters, that a column has until it is set or fitted. Widths equal to it are
// never written to the file.
constexpr double LarguraPadrao = 8.43;
constexpr double LarguraMaxima = 255;
// The xlsx sheet limits. exigeCelula rejects any 1-based cell beyond them.
constexpr int MaximoLinhas = 1048576;
constexpr int MaximoColunas = 16384;

[[noreturn]] void falha(int numero, const QString& descricao)
{
    throw Erro(numero, QStringLiteral("Planilha"), descricao);
}

void exigeCelula(int linha, int coluna)
{
    if (linha < 1 || coluna < 1 || linha > MaximoLinhas || coluna > MaximoColunas)
        falha(erros::ArgumentoInvalido, QStringLiteral("Célula fora da planilha."));
}

bool ehDataOuHora(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}


// The number format a date or time gets, as the regional settings show it.
QString formatoData(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QTime: return QStringLiteral("hh:mm:ss");
    case QMetaType::QDate: return QStringLiteral("dd/mm/yyyy");
    default:
        // A date-time whose time is exactly 00:00:00 shows as a date alone. Any other time adds
        // hh:mm:ss.
        return v.toDateTime().time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                    : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    }
}

// The text a cell shows, for fitting its column.
QString textoExibido(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    if (ehDataOuHora(v))
        return formatoData(v);
    if (EhTipoNumero(v))
        return TextoPadrao(v).left(11);   // the General format shows at most 11 characters
    return v.toString();
}

// Reads letters as base 26 with A=1: "AB" is 1×26+2 = 28, and "XFD" is 24×676+6×26+4 = 16384.
// Nothing here checks the letters; DefineNegrito's pattern admits only 1 to 3 of them.
int numeroColuna(const QString& letras)
{
    int n = 0;
    for (QChar c : letras)
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    return n;
}

} // namespace

// Validates the cell, then lengthens the rows, and the target row, only when cria is true. Without
// it, a cell past the stored grid gives nullptr. Rows are ragged: each is only as long as its
// furthest touched column. A returned pointer is valid only until a later call resizes the
// vectors.
Planilha::Celula* Planilha::celula(int linha, int coluna, bool cria)
{
    exigeCelula(linha, coluna);
    if (size_t(linha) > linhas_.size()) {
        if (!cria)
            return nullptr;
        linhas_.resize(size_t(linha));
    }
    auto& l = linhas_[size_t(linha) - 1];
    if (size_t(coluna) > l.size()) {
        if (!cria)
            return nullptr;
        l.resize(size_t(coluna));
    }
    return &l[size_t(coluna) - 1];
}

// Unlike the creating form, this one gives nullptr for any out-of-range index instead of throwing.
const Planilha::Celula* Planilha::celula(int linha, int coluna) const
{
    if (linha < 1 || coluna < 1 || size_t(linha) > linhas_.size())
        return nullptr;
    const auto& l = linhas_[size_t(linha) - 1];
    return size_t(coluna) > l.size() ? nullptr : &l[size_t(coluna) - 1];
}

// A cell that holds a font or format but no value counts as free, for the region search.
bool Planilha::ocupada(int linha, int coluna) const
{
    const Celula* c = celula(linha, coluna);
    return c && c->valor.isValid();
}

namespace {

// What a cell takes: a text, a truth, a number or a date; empty and null leave it blank.
QVariant valorDeCelula(const QVariant& valor)
{
    // Empty and null become an invalid QVariant, which the callers take to mean a blank cell.
    if (EhVazio(valor) || EhNulo(valor))
        return {};
    if (valor.typeId() != QMetaType::QString && valor.typeId() != QMetaType::Bool && !EhTipoNumero(valor)
        && !ehDataOuHora(valor))
        throw Erro(erros::TipoIncompativel, QStringLiteral("Planilha"), QStringLiteral("Type mismatch"));
    return valor;
}

} // namespace

void Planilha::DefineValor(int linha, int coluna, const QVariant& valor)
{
    exigeCelula(linha, coluna);
    const QVariant v = valorDeCelula(valor);
    // Clearing never grows the grid. With an invalid value cria is false, so a cell beyond the
    // stored ones yields nullptr and nothing changes. An existing cell loses its value but keeps
    // its font and formats.
    Celula* c = celula(linha, coluna, v.isValid());
    if (c)
        c->valor = v;
}

QVariant Planilha::Valor(int linha, int coluna) const
{
    const Celula* c = celula(linha, coluna);
    return c ? c->valor : QVariant();
}

FonteCelula& Planilha::Fonte(int linha, int coluna)
{
    Celula* c = celula(linha, coluna, true);
    // temFonte makes Conteudo pass this font to the cell's format even when it equals the default.
    // Reading through FonteDe never sets it.
    c->temFonte = true;
    return c->fonte;
}

FonteCelula Planilha::FonteDe(int linha, int coluna) const
{
    const Celula* c = celula(linha, coluna);
    return c ? c->fonte : FonteCelula{};
}

void Planilha::DefineNegrito(const QString& intervalo, bool negrito)
{
    // One to three column letters and a row number, optionally a second cell after a colon.
    // "b2:a1" is accepted: the loops below take the minimum and maximum, so it covers A1:B2.
    static const QRegularExpression forma(QStringLiteral("^([A-Za-z]{1,3})(\\d+)(?::([A-Za-z]{1,3})(\\d+))?$"));
    const auto m = forma.match(intervalo.trimmed());
    if (!m.hasMatch())
        falha(erros::ArgumentoInvalido, QStringLiteral("Intervalo inválido: %1").arg(intervalo));
    const int l1 = m.captured(2).toInt(), c1 = numeroColuna(m.captured(1));
    const int l2 = m.captured(4).isEmpty() ? l1 : m.captured(4).toInt();
    const int c2 = m.captured(3).isEmpty() ? c1 : numeroColuna(m.captured(3));
    exigeCelula(l1, c1);
    exigeCelula(l2, c2);
    for (int l = std::min(l1, l2); l <= std::max(l1, l2); ++l)
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
            Fonte(l, c).negrito = negrito;
}

void Planilha::DefineAlinhamento(int linha, int coluna, Qt::Alignment alinhamento)
{
    // Only horizontal flags are kept. The creating celula validates the cell and throws when it is
    // outside the sheet.
    celula(linha, coluna, true)->alinhamento = alinhamento & Qt::AlignHorizontal_Mask;
}

Qt::Alignment Planilha::AlinhamentoDe(int linha, int coluna) const
{
    const Celula* c = celula(linha, coluna);
    return c ? c->alinhamento : Qt::Alignment();
}

void Planilha::DefineFormatoNumero(int linha, int coluna, const QString& formato)
{
    exigeCelula(linha, coluna);
    celula(linha, coluna, true)->formatoNumero = formato;
}

QString Planilha::FormatoNumeroDe(int linha, int coluna) const
{
    const Celula* c = celula(linha, coluna);
    return c ? c->formatoNumero : QString();
}

void Planilha::CopiaRecordset(ado::Recordset& registros, int linha, int coluna)
{
    // Reads from the current record to EOF, one sheet row per record, with field k going to column
    // coluna + k. A field of an unsupported type throws from DefineValor. The rows before it stay
    // written, and the recordset stays on that record.
    const int campos = registros.FieldCount();
    for (int l = linha; !registros.Eof(); ++l) {
        for (int k = 0; k < campos; ++k)
            DefineValor(l, coluna + k, registros.Fields(k).Value());
        registros.MoveNext();
    }
}

int Planilha::UltimaColuna() const
{
    // Takes the longest row, since rows differ in length. A row lengthened only by a font or
    // format counts too, as it does for UltimaLinha.
    size_t n = 0;
    for (const auto& l : linhas_)
        n = std::max(n, l.size());
    return int(n);
}

Planilha::Regiao Planilha::RegiaoAtual(int linha, int coluna) const
{
    // Starts as the single given cell, which need not hold a value itself.
    Regiao r{linha, coluna, linha, coluna};
    // Checks a candidate row over the current column span widened by one on each side, which is
    // what lets diagonal neighbours join.
    const auto linhaOcupada = [&](int l) {
        for (int c = std::max(1, r.coluna1 - 1); c <= r.coluna2 + 1; ++c)
            if (ocupada(l, c))
                return true;
        return false;
    };
    const auto colunaOcupada = [&](int c) {
        for (int l = std::max(1, r.linha1 - 1); l <= r.linha2 + 1; ++l)
            if (ocupada(l, c))
                return true;
        return false;
    };
    // Grows the block while a neighbouring row or column (diagonals included)
    // holds a value.
    for (bool cresceu = true; cresceu;) {
        cresceu = false;
        while (r.linha1 > 1 && linhaOcupada(r.linha1 - 1))
            --r.linha1, cresceu = true;
        while (r.linha2 < UltimaLinha() && linhaOcupada(r.linha2 + 1))
            ++r.linha2, cresceu = true;
        while (r.coluna1 > 1 && colunaOcupada(r.coluna1 - 1))
            --r.coluna1, cresceu = true;
        while (r.coluna2 < UltimaColuna() && colunaOcupada(r.coluna2 + 1))
            ++r.coluna2, cresceu = true;
    }
    return r;
}

void Planilha::AjustaColunas(int linha, int coluna)
{
    exigeCelula(linha, coluna);
    const Regiao r = RegiaoAtual(linha, coluna);
    for (int c = r.coluna1; c <= r.coluna2; ++c) {
        // Width = longest shown text × a scale for font size and bold, plus 0.71, rounded to
        // hundredths and capped at 255. "Total" in 11-point bold gives 5 × 1.1 + 0.71 = 6.21.
        double largura = 0;
        for (int l = r.linha1; l <= r.linha2; ++l) {
            const Celula* cel = celula(l, c);
            if (!cel || !cel->valor.isValid())
                continue;
            // Character widths scale with the font; bold letters are a little wider.
            const double escala = cel->fonte.tamanho / 11.0 * (cel->fonte.negrito ? 1.1 : 1.0);
            largura = std::max(largura, textoExibido(cel->valor).size() * escala + 0.71);
        }
        // A column with no value in the region keeps the width it already had.
        if (largura == 0)
            continue;
        // When the vector grows, the columns before c that were never set get the default width.
        if (larguras_.size() < size_t(c))
            larguras_.resize(size_t(c), LarguraPadrao);
        larguras_[size_t(c) - 1] = std::min(LarguraMaxima, std::round(largura * 100) / 100);
    }
}

double Planilha::LarguraColuna(int coluna) const
{
    return coluna >= 1 && size_t(coluna) <= larguras_.size() ? larguras_[size_t(coluna) - 1] : LarguraPadrao;
}

void Planilha::DefineLarguraColuna(int coluna, double largura)
{
    exigeCelula(1, coluna);
    if (larguras_.size() < size_t(coluna))
        larguras_.resize(size_t(coluna), LarguraPadrao);
    // Negative widths become 0, and anything above 255 becomes 255.
    larguras_[size_t(coluna) - 1] = std::clamp(largura, 0.0, LarguraMaxima);
}

QString Planilha::NomeArquivo(const QString& arquivo)
{
    // After the path is mapped, "x.xls" becomes "x.xlsx" and "x.xlsx" stays. Anything else gets
    // the extension appended, so "x.csv" becomes "x.csv.xlsx". The test ignores case, so "X.XLS"
    // becomes "X.XLSx".
    QString nome = CaminhoLocal(arquivo);
    if (nome.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return nome + u'x';
    if (!nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        nome += QStringLiteral(".xlsx");
    return nome;
}

namespace {

// Formats of one workbook, one per distinct font and number format.
class Formatos {
public:
    explicit Formatos(lxw_workbook* pasta) : pasta_(pasta) {}
    lxw_format* de(const FonteCelula* fonte, const QString& numero, Qt::Alignment alinhamento)
    {
        // Nothing to differ from the sheet's defaults gives nullptr, so plain cells carry no
        // format. Otherwise the key joins font name, size, bold, number format and alignment. The
        // first request for a key creates the library format, and equal later requests reuse it.
        if (!fonte && numero.isEmpty() && !alinhamento)
            return nullptr;
        const QString chave = (fonte ? QStringLiteral("%1|%2|%3|").arg(fonte->nome).arg(fonte->tamanho).arg(fonte->negrito)
                                     : QStringLiteral("|||"))
                              + QStringLiteral("%1|%2").arg(numero).arg(int(alinhamento));
        auto [it, novo] = cache_.try_emplace(chave, nullptr);
        if (novo) {
            lxw_format* f = workbook_add_format(pasta_);
            if (fonte) {
                format_set_font_name(f, fonte->nome.toUtf8().constData());
                format_set_font_size(f, fonte->tamanho);
                if (fonte->negrito)
                    format_set_bold(f);
            }
            if (!numero.isEmpty())
                format_set_num_format(f, numero.toUtf8().constData());
            // When flags combine, only one alignment reaches the file: right wins over centre,
            // which wins over left.
            if (alinhamento & Qt::AlignRight)
                format_set_align(f, LXW_ALIGN_RIGHT);
            else if (alinhamento & Qt::AlignHCenter)
                format_set_align(f, LXW_ALIGN_CENTER);
            else if (alinhamento & Qt::AlignLeft)
                format_set_align(f, LXW_ALIGN_LEFT);
            it->second = f;
        }
        return it->second;
    }

private:
    lxw_workbook* pasta_;
    std::map<QString, lxw_format*> cache_;
};

lxw_datetime dataPlanilha(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime) {
        const QTime t = v.toTime();
        // A time alone gets a zero year, month and day. The seconds carry the milliseconds as a
        // fraction, so 12:30:05.250 gives 5.25.
        return {0, 0, 0, uint8_t(t.hour()), uint8_t(t.minute()), t.second() + t.msec() / 1000.0};
    }
    // A date alone is taken at midnight of that day.
    const QDateTime d = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    const QTime t = d.time();
    return {d.date().year(), uint8_t(d.date().month()), uint8_t(d.date().day()), uint8_t(t.hour()),
            uint8_t(t.minute()), t.second() + t.msec() / 1000.0};
}

void confere(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        falha(erros::AcessoArquivo, QString::fromUtf8(lxw_strerror(e)));
}

void exigeSenhaVazia(const QString& senha, const QString& senhaGravacao)
{
    // Called before any work file exists, so asking for a password writes nothing at all.
    if (!senha.isEmpty() || !senhaGravacao.isEmpty())
        falha(erros::ArgumentoInvalido, QStringLiteral("O arquivo de planilha não pode ser protegido por senha."));
}

// One cell as the workbook keeps it: a blank one only when it has a look.
void escreveCelula(lxw_worksheet* folha, Formatos& formatos, lxw_row_t linha, lxw_col_t coluna, const QVariant& v,
                   const FonteCelula* fonte, Qt::Alignment alinhamento, const QString& formatoNumero)
{
    const auto formato = [&](const QString& numero) { return formatos.de(fonte, numero, alinhamento); };
    // A blank cell is written only when it has a format. A cell with neither a value nor a look is
    // left out of the file.
    if (!v.isValid()) {
        if (lxw_format* f = formato({}))
            confere(worksheet_write_blank(folha, linha, coluna, f));
    } else if (v.typeId() == QMetaType::QString) {
        confere(worksheet_write_string(folha, linha, coluna, v.toString().toUtf8().constData(), formato({})));
    } else if (v.typeId() == QMetaType::Bool) {
        confere(worksheet_write_boolean(folha, linha, coluna, v.toBool(), formato({})));
    } else if (ehDataOuHora(v)) {
        lxw_datetime d = dataPlanilha(v);
        // A date without its own number format gets the regional one from formatoData.
        confere(worksheet_write_datetime(folha, linha, coluna, &d,
                                         formato(formatoNumero.isEmpty() ? formatoData(v) : formatoNumero)));
    } else if (const double x = v.toDouble(); !std::isfinite(x)) {
        // No number the file can hold (it would be refused whole): an empty cell, as the grid shows it.
        if (lxw_format* f = formato(formatoNumero))
            confere(worksheet_write_blank(folha, linha, coluna, f));
    } else {
        // Any other number, Decimal included, is written as its double value.
        confere(worksheet_write_number(folha, linha, coluna, x, formato(formatoNumero)));
    }
}

// The library writes only to a named file: one of its own in the temporary
// folder, read back and removed.
class ArquivoDeTrabalho {
public:
    // The six X's become a unique part when the file is opened. The file is closed at once, but
    // QTemporaryFile keeps it on disk until it is destroyed, so the name stays taken for the
    // library.
    ArquivoDeTrabalho() : arquivo_(QDir::temp().filePath(QStringLiteral("kadrel-planilha-XXXXXX.xlsx")))
    {
        if (!arquivo_.open())
            falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
        arquivo_.close();
        nome_ = QFile::encodeName(arquivo_.fileName());
    }
    const char* nome() const { return nome_.constData(); }
    // The workbook the library closed, its numbers short.
    QByteArray Le()
    {
        QFile lido(arquivo_.fileName());
        if (!lido.open(QIODevice::ReadOnly))
            falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
        // Meaningful only after the workbook was closed, since closing is what writes the file.
        return NumerosCurtosNaPlanilha(lido.readAll());
    }

private:
    QTemporaryFile arquivo_;
    QByteArray nome_;
};

void fecha(lxw_workbook* pasta)
{
    const lxw_error fim = workbook_close(pasta);
    if (fim != LXW_NO_ERROR)
        falha(erros::AcessoArquivo, QString::fromUtf8(lxw_strerror(fim)));
}

void gravaArquivo(const QString& arquivo, const QByteArray& bytes)
{
    const QString destino = Planilha::NomeArquivo(arquivo);
    if (!QFileInfo(destino).absoluteDir().exists())
        falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
    // The destination folder must exist already. QSaveFile writes beside the target and renames
    // only on commit, so a failed write leaves any earlier file at that name as it was.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
}

void defineCriacao(lxw_workbook* pasta, const QDateTime& criacao)
{
    lxw_doc_properties propriedades{};
    // An invalid or unset QDateTime becomes the current time, stored as seconds since the epoch.
    propriedades.created = (criacao.isValid() ? criacao : QDateTime::currentDateTime()).toSecsSinceEpoch();
    confere(workbook_set_properties(pasta, &propriedades));
}

} // namespace

QByteArray Planilha::Conteudo(const QString& senha, const QString& senhaGravacao, bool somenteLeituraRecomendado) const
{
    // The steps run in a fixed order: password check, work file, workbook, properties, widths,
    // then cells. Any throw inside the try closes the workbook before rethrowing. The file is read
    // back only after a close that succeeded.
    exigeSenhaVazia(senha, senhaGravacao);
    ArquivoDeTrabalho trabalho;
    lxw_workbook* pasta = workbook_new(trabalho.nome());
    if (!pasta)
        falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
    try {
        defineCriacao(pasta, Criacao);
        if (somenteLeituraRecomendado)
            workbook_read_only_recommended(pasta);
        lxw_worksheet* folha = workbook_add_worksheet(pasta, "Planilha1");
        Formatos formatos(pasta);
        // Only widths that differ from the default are written, each as a range of one 0-based
        // column.
        for (size_t c = 0; c < larguras_.size(); ++c)
            if (larguras_[c] != LarguraPadrao)
                confere(worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguras_[c], nullptr));
        // Every stored Celula is passed on in row order, including the padding cells made by
        // resizing. escreveCelula drops those with neither a value nor a look.
        for (size_t l = 0; l < linhas_.size(); ++l)
            for (size_t c = 0; c < linhas_[l].size(); ++c) {
                const Celula& cel = linhas_[l][c];
                escreveCelula(folha, formatos, lxw_row_t(l), lxw_col_t(c), cel.valor,
                              cel.temFonte ? &cel.fonte : nullptr, cel.alinhamento, cel.formatoNumero);
            }
    } catch (...) {
        workbook_close(pasta);
        throw;
    }
    fecha(pasta);
    return trabalho.Le();
}

void Planilha::SalvaComo(const QString& arquivo, const QString& senha, const QString& senhaGravacao,
                         bool somenteLeituraRecomendado) const
{
    gravaArquivo(arquivo, Conteudo(senha, senhaGravacao, somenteLeituraRecomendado));
}

// pasta is set to nullptr once the workbook is handed to Conteudo. That marks the workbook as
// ended for DefineCelula, Conteudo and the destructor.
struct PlanilhaEmFluxo::Dados {
    ArquivoDeTrabalho trabalho;
    lxw_workbook* pasta = nullptr;
    lxw_worksheet* folha = nullptr;
    std::unique_ptr<Formatos> formatos;
    std::map<int, double> larguras;
    int linha = 0; // the row being written
};

PlanilhaEmFluxo::PlanilhaEmFluxo() : d_(std::make_unique<Dados>())
{
    lxw_workbook_options opcoes{};
    // Constant-memory mode lets the library keep only the current row. DefineCelula therefore
    // refuses any row below the last one written.
    opcoes.constant_memory = LXW_TRUE;
    d_->pasta = workbook_new_opt(d_->trabalho.nome(), &opcoes);
    if (!d_->pasta)
        falha(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
    d_->folha = workbook_add_worksheet(d_->pasta, "Planilha1");
    d_->formatos = std::make_unique<Formatos>(d_->pasta);
}

PlanilhaEmFluxo::~PlanilhaEmFluxo()
{
    // A workbook given up: the library lets its memory and work files go as it ends one.
    if (d_->pasta)
        workbook_close(d_->pasta);
}

void PlanilhaEmFluxo::DefineCelula(int linha, int coluna, const QVariant& valor, const FonteCelula* fonte,
                                   Qt::Alignment alinhamento, const QString& formatoNumero)
{
    exigeCelula(linha, coluna);
    // The same row as the last one is allowed, so one row may receive several cells. A lower row,
    // or any cell after the workbook has ended, is refused.
    if (!d_->pasta || linha < d_->linha)
        falha(erros::ArgumentoInvalido, QStringLiteral("Célula fora da planilha."));
    const QVariant v = valorDeCelula(valor);
    d_->linha = linha;
    escreveCelula(d_->folha, *d_->formatos, lxw_row_t(linha - 1), lxw_col_t(coluna - 1), v, fonte,
                  alinhamento & Qt::AlignHorizontal_Mask, formatoNumero);
}

void PlanilhaEmFluxo::DefineLarguraColuna(int coluna, double largura)
{
    exigeCelula(1, coluna);
    // Widths wait in the map until Conteudo, so a later call for the same column replaces the
    // earlier one.
    d_->larguras[coluna] = std::clamp(largura, 0.0, LarguraMaxima);
}

QByteArray PlanilhaEmFluxo::Conteudo()
{
    if (!d_->pasta)
        falha(erros::ArgumentoInvalido, QStringLiteral("A planilha já foi gravada."));
    // The workbook is taken out of d_ first, so even if a step below throws, it is closed only
    // once and later calls see it as ended.
    lxw_workbook* pasta = std::exchange(d_->pasta, nullptr);
    try {
        defineCriacao(pasta, Criacao);
        for (const auto& [coluna, largura] : d_->larguras)
            if (largura != LarguraPadrao)
                confere(
                    worksheet_set_column(d_->folha, lxw_col_t(coluna - 1), lxw_col_t(coluna - 1), largura, nullptr));
    } catch (...) {
        workbook_close(pasta);
        throw;
    }
    fecha(pasta);
    // The cached formats belonged to the closed workbook, so the cache is dropped.
    d_->formatos.reset();
    return d_->trabalho.Le();
}

void PlanilhaEmFluxo::SalvaComo(const QString& arquivo)
{
    gravaArquivo(arquivo, Conteudo());
}

Planilha& AplicativoPlanilha::AdicionaPasta()
{
    // Fails once Quit has run. The new workbook becomes the one PastaAtiva returns.
    if (!aberto_)
        falha(erros::ObjetoNaoDefinido, QStringLiteral("O aplicativo de planilha foi encerrado."));
    pastas_.push_back(std::make_unique<Planilha>());
    return *pastas_.back();
}

Planilha* AplicativoPlanilha::PastaAtiva()
{
    return aberto_ && !pastas_.empty() ? pastas_.back().get() : nullptr;
}

void AplicativoPlanilha::Quit()
{
    // Destroys every workbook, so references handed out by AdicionaPasta must not be used after
    // this.
    pastas_.clear();
    aberto_ = false;
}

void AplicativoPlanilha::Mostra(const QString& arquivoSalvo)
{
    QString arquivo = arquivoSalvo;
    // With no file name given, the active workbook is saved to a temporary file named by the
    // current time to the millisecond. With no active workbook, nothing is opened.
    if (arquivo.isEmpty()) {
        Planilha* pasta = PastaAtiva();
        if (!pasta)
            return;
        arquivo = QDir::temp().filePath(
            QStringLiteral("kadrel-planilha-%1.xlsx").arg(QDateTime::currentDateTime().toString(u"yyyyMMddhhmmsszzz")));
        pasta->SalvaComo(arquivo);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

} // namespace kadrel
