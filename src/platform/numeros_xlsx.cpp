/*
 * Rewrites an xlsx workbook so that each plain numeric cell in its worksheets holds the shortest
 * text that reads back as the same double. Entradas reads the zip's end record and central
 * directory into Entrada records whose data views point into the input bytes.
 * NumerosCurtosNaEntrada inflates each deflated worksheet a block at a time, passes whole cells
 * through NumerosCurtos, and deflates the result into the entry's own buffer with a new CRC and
 * size. Arquivo then lays out local headers, data and a fresh central directory. A failure to
 * parse, or a workbook where no number changed, returns the input as it was.
 */
#include "platform/numeros_xlsx.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Little-endian read, with byte p + bytes - 1 shifted in first: bytes 0x50 0x4B at p give 0x4B50.
// Callers keep p + bytes inside b.
quint32 Le(const QByteArray& b, qsizetype p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(b[p + i]);
    return v;
}

// Appends the low `bytes` bytes of v, least significant first; higher bits are dropped, so 0x12345
// in two bytes gives 0x45 0x23.
void Escreve(QByteArray& b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char(v >> (8 * i) & 0xFF));
}

// One entry of the archive as its central directory describes it.
struct Entrada {
    QByteArray nome;
    quint16 versao = 20, bandeiras = 0, metodo = 0, hora = 0, data = 0;
    quint32 crc = 0, atributos = 0;
    quint32 tamanhoOriginal = 0;
    // Valid only while the archive passed to Entradas lives; NumerosCurtosNaPlanilha keeps `xlsx`
    // alive through the rebuild.
    QByteArrayView dados; // as stored, inside the archive read
    QByteArray novos;     // when written again
    // A null `novos` means the stored bytes are unchanged; an empty but non-null array would count
    // as new data.
    QByteArrayView armazenados() const { return novos.isNull() ? dados : QByteArrayView(novos); }
};

// The numeric cells of a sheet (no type: neither text nor formula) in the
// shortest text of their value, appended to `saida`; whether any changed.
bool NumerosCurtos(QByteArrayView folha, QByteArray& saida)
{
    static constexpr QByteArrayView Inicio("<c r=\"");
    bool mudou = false;
    qsizetype copiado = 0;
    // Both tests are bounded, so running off the end of the sheet reads as a mismatch rather than
    // a byte.
    const auto ehLetra = [&](qsizetype i) { return i < folha.size() && folha[i] >= 'A' && folha[i] <= 'Z'; };
    const auto ehDigito = [&](qsizetype i) { return i < folha.size() && folha[i] >= '0' && folha[i] <= '9'; };
    const auto segue = [&](qsizetype i, QByteArrayView t) {
        return folha.sliced(std::min(i, folha.size())).startsWith(t);
    };
    // After a rewrite p jumps to the value's end, so the next search starts past the `</v>` just
    // handled.
    for (qsizetype p = folha.indexOf(Inicio); p >= 0; p = folha.indexOf(Inicio, p + 1)) {
        // <c r="A1"( s="2")?><v>value</v>
        qsizetype i = p + Inicio.size();
        if (!ehLetra(i))
            continue;
        while (ehLetra(i))
            ++i;
        if (!ehDigito(i))
            continue;
        while (ehDigito(i))
            ++i;
        if (!segue(i, "\""))
            continue;
        ++i;
        // Only a style attribute is allowed here; any other attribute, such as t="s", or a formula
        // element before <v>, makes the "><v>" test below fail, so text and formula cells are left
        // alone.
        if (segue(i, " s=\"") && ehDigito(i + 4)) {
            i += 4;
            while (ehDigito(i))
                ++i;
            if (!segue(i, "\""))
                continue;
            ++i;
        }
        if (!segue(i, "><v>"))
            continue;
        const qsizetype valor = i + 4;
        const qsizetype fim = folha.indexOf('<', valor);
        if (fim < 0 || !segue(fim, "</v>"))
            continue;
        bool ok = false;
        const QByteArrayView texto = folha.sliced(valor, fim - valor);
        const double v = QString::fromLatin1(texto).toDouble(&ok);
        if (!ok)
            continue;
        const QByteArray curto = QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1();
        // Text already shortest, such as "42", is skipped without copying, so an untouched sheet
        // costs only the scan.
        if (curto == texto)
            continue;
        mudou = true;
        // Copies everything from the last cut to the value's start; `copiado = fim` leaves the
        // `</v>` to be copied with the next piece.
        saida.append(folha.sliced(copiado, valor - copiado));
        saida.append(curto);
        copiado = fim;
        p = fim;
    }
    saida.append(folha.sliced(copiado));
    return mudou;
}

// A sheet inflated, its numbers made short and deflated again a piece at a
// time: a sheet of millions of cells never sits whole in memory. False when
// the data is not what the entry says; `mudou` tells whether a number changed.
bool NumerosCurtosNaEntrada(Entrada& e, bool& mudou)
{
    // 256 KiB per inflate and deflate step.
    constexpr qsizetype Bloco = 1 << 18;
    z_stream entrada{}, saida{};
    // Negative window bits mean raw deflate with no zlib header, as zip entries store it.
    if (inflateInit2(&entrada, -MAX_WBITS) != Z_OK)
        return false;
    if (deflateInit2(&saida, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        inflateEnd(&entrada);
        return false;
    }
    QByteArray comprimido;
    quint32 crc = quint32(crc32(0, nullptr, 0));
    quint64 tamanho = 0;
    // CRC and size are taken over the uncompressed text, as the zip headers need; the loop repeats
    // while deflate fills the whole block, since more output may be pending.
    const auto comprime = [&](const QByteArray& texto, bool fim) {
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(texto.constData()), uInt(texto.size())));
        tamanho += quint64(texto.size());
        saida.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.constData()));
        saida.avail_in = uInt(texto.size());
        int r = Z_OK;
        do {
            const qsizetype antes = comprimido.size();
            comprimido.resize(antes + Bloco);
            saida.next_out = reinterpret_cast<Bytef*>(comprimido.data() + antes);
            saida.avail_out = uInt(Bloco);
            r = deflate(&saida, fim ? Z_FINISH : Z_NO_FLUSH);
            comprimido.resize(comprimido.size() - qsizetype(saida.avail_out));
        } while (saida.avail_out == 0 && r != Z_STREAM_ERROR);
        return fim ? r == Z_STREAM_END : r != Z_STREAM_ERROR;
    };

    entrada.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.dados.data()));
    entrada.avail_in = uInt(e.dados.size());
    QByteArray lido, pronto;
    bool certo = true, acabou = false;
    while (certo && !acabou) {
        const qsizetype antes = lido.size();
        lido.resize(antes + Bloco);
        entrada.next_out = reinterpret_cast<Bytef*>(lido.data() + antes);
        entrada.avail_out = uInt(Bloco);
        const int r = inflate(&entrada, Z_NO_FLUSH);
        lido.resize(lido.size() - qsizetype(entrada.avail_out));
        acabou = r == Z_STREAM_END;
        // Input used up while output room remained, without the stream ending, means the data is
        // cut short.
        if (!acabou && (r != Z_OK || (entrada.avail_in == 0 && entrada.avail_out > 0))) {
            certo = false;
            break;
        }
        // Up to the end of the last whole cell: a number is never cut in two.
        const qsizetype corte = acabou ? lido.size() : lido.lastIndexOf("</c>") + 4;
        if (corte < 4 && !acabou)
            continue;
        pronto.clear();
        mudou |= NumerosCurtos(QByteArrayView(lido).first(corte), pronto);
        lido.remove(0, corte);
        certo = comprime(pronto, acabou);
    }
    // The inflated byte count must match the size the directory declared.
    certo = certo && entrada.total_out == e.tamanhoOriginal;
    inflateEnd(&entrada);
    deflateEnd(&saida);
    // 0xFFFFFFFF would be read as the zip64 marker, so any larger size is refused.
    if (!certo || tamanho > 0xFFFFFFFEu)
        return false;
    comprimido.squeeze();
    e.novos = std::move(comprimido);
    e.crc = crc;
    e.tamanhoOriginal = quint32(tamanho);
    return true;
}

// The entries of an archive without zip64 records; nothing when it is not one.
std::optional<std::vector<Entrada>> Entradas(const QByteArray& zip)
{
    // The last end-of-central-directory signature; 22 is that record's fixed size, so the offsets
    // read at +10 (entry count) and +16 (directory start) lie inside the archive.
    const qsizetype fimCentral = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (fimCentral < 0 || zip.size() - fimCentral < 22)
        return std::nullopt;
    const quint32 quantas = Le(zip, fimCentral + 10, 2);
    qsizetype p = Le(zip, fimCentral + 16, 4);
    std::vector<Entrada> r;
    for (quint32 i = 0; i < quantas; ++i) {
        if (p + 46 > fimCentral || Le(zip, p, 4) != 0x02014b50)
            return std::nullopt;
        Entrada e;
        e.versao = quint16(Le(zip, p + 6, 2));
        e.bandeiras = quint16(Le(zip, p + 8, 2) & ~0x0008u); // sizes are in the local header again
        e.metodo = quint16(Le(zip, p + 10, 2));
        e.hora = quint16(Le(zip, p + 12, 2));
        e.data = quint16(Le(zip, p + 14, 2));
        e.crc = Le(zip, p + 16, 4);
        const quint32 comprimido = Le(zip, p + 20, 4);
        e.tamanhoOriginal = Le(zip, p + 24, 4);
        const quint32 nNome = Le(zip, p + 28, 2), nExtra = Le(zip, p + 30, 2), nComentario = Le(zip, p + 32, 2);
        e.atributos = Le(zip, p + 38, 4);
        const qsizetype local = Le(zip, p + 42, 4);
        // A size or offset of 0xFFFFFFFF stands for a zip64 field, which this reader does not
        // follow.
        if (comprimido == 0xFFFFFFFFu || e.tamanhoOriginal == 0xFFFFFFFFu || local + 30 > fimCentral
            || Le(zip, local, 4) != 0x04034b50)
            return std::nullopt;
        e.nome = zip.mid(p + 46, nNome);
        // The local header's name and extra lengths may differ from the central ones, so the data
        // start is taken from the local header.
        const qsizetype inicio = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        if (inicio + qsizetype(comprimido) > fimCentral)
            return std::nullopt;
        e.dados = QByteArrayView(zip).sliced(inicio, comprimido);
        r.push_back(std::move(e));
        // The next central record follows this one's name, extra field and comment.
        p += 46 + nNome + nExtra + nComentario;
    }
    return r;
}

// Reserving the input's size keeps most rebuilds to one allocation. The original extra fields and
// comments are not written.
QByteArray Arquivo(const std::vector<Entrada>& entradas, qsizetype tamanhoPrevisto)
{
    QByteArray r, central;
    r.reserve(tamanhoPrevisto);
    for (const Entrada& e : entradas) {
        const quint32 local = quint32(r.size());
        const QByteArrayView dados = e.armazenados();
        // The fields from version-needed to the extra length are identical in the local and
        // central headers, so one lambda writes both.
        const auto cabecalho = [&](QByteArray& b) {
            Escreve(b, e.versao, 2);
            Escreve(b, e.bandeiras, 2);
            Escreve(b, e.metodo, 2);
            Escreve(b, e.hora, 2);
            Escreve(b, e.data, 2);
            Escreve(b, e.crc, 4);
            Escreve(b, quint32(dados.size()), 4);
            Escreve(b, e.tamanhoOriginal, 4);
            Escreve(b, quint32(e.nome.size()), 2);
            Escreve(b, 0, 2); // no extra field
        };
        Escreve(r, 0x04034b50, 4);
        cabecalho(r);
        r += e.nome;
        r += dados;
        Escreve(central, 0x02014b50, 4);
        // The version-needed value is reused as version-made-by.
        Escreve(central, e.versao, 2); // made by
        cabecalho(central);
        Escreve(central, 0, 2); // comment
        Escreve(central, 0, 2); // disk
        Escreve(central, 0, 2); // internal attributes
        Escreve(central, e.atributos, 4);
        Escreve(central, local, 4);
        central += e.nome;
    }
    const quint32 inicioCentral = quint32(r.size());
    r += central;
    // End record with disk numbers 0, this disk's and the total entry counts equal, and no
    // comment.
    Escreve(r, 0x06054b50, 4);
    Escreve(r, 0, 4);
    Escreve(r, quint32(entradas.size()), 2);
    Escreve(r, quint32(entradas.size()), 2);
    Escreve(r, quint32(central.size()), 4);
    Escreve(r, inicioCentral, 4);
    Escreve(r, 0, 2);
    return r;
}

} // namespace

QByteArray NumerosCurtosNaPlanilha(const QByteArray& xlsx)
{
    auto entradas = Entradas(xlsx);
    if (!entradas)
        return xlsx;
    // A workbook whose numbers are short already keeps its bytes.
    bool mudou = false;
    for (Entrada& e : *entradas) {
        // Other entries, including stored worksheets, keep their compressed bytes as read.
        if (!e.nome.startsWith("xl/worksheets/") || !e.nome.endsWith(".xml") || e.metodo != Z_DEFLATED)
            continue;
        bool daFolha = false;
        if (!NumerosCurtosNaEntrada(e, daFolha))
            return xlsx;
        if (daFolha)
            mudou = true;
        else
            e.novos = QByteArray(); // the sheet as the writer wrote it
    }
    return mudou ? Arquivo(*entradas, xlsx.size()) : xlsx;
}

} // namespace kadrel
