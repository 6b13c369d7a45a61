#include "platform/numeros_xlsx.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

quint32 Le(const QByteArray& b, qsizetype p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(b[p + i]);
    return v;
}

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
    QByteArray dados; // as stored
};

std::optional<QByteArray> Descomprime(const QByteArray& dados, quint32 tamanho)
{
    QByteArray saida(qsizetype(tamanho), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = inflate(&z, Z_FINISH);
    const bool inteiro = r == Z_STREAM_END && z.total_out == tamanho;
    inflateEnd(&z);
    return inteiro ? std::optional(saida) : std::nullopt;
}

std::optional<QByteArray> Comprime(const QByteArray& dados)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END ? std::optional(saida) : std::nullopt;
}

// The numeric cells of a sheet (no type: neither text nor formula) with 15 significant digits.
QByteArray NumerosCurtos(const QByteArray& folha)
{
    static const QRegularExpression celula(uR"(<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?><v>([^<]*)</v>)"_s);
    const QString texto = QString::fromUtf8(folha);
    QString r;
    r.reserve(texto.size());
    qsizetype fim = 0;
    for (auto it = celula.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const double v = m.captured(1).toDouble(&ok);
        if (!ok)
            continue;
        r += QStringView(texto).mid(fim, m.capturedStart(1) - fim);
        r += QString::number(v, 'g', QLocale::FloatingPointShortest);
        fim = m.capturedEnd(1);
    }
    r += QStringView(texto).mid(fim);
    return r.toUtf8();
}

// The entries of an archive without zip64 records; nothing when it is not one.
std::optional<std::vector<Entrada>> Entradas(const QByteArray& zip)
{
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
        if (comprimido == 0xFFFFFFFFu || e.tamanhoOriginal == 0xFFFFFFFFu || local + 30 > fimCentral
            || Le(zip, local, 4) != 0x04034b50)
            return std::nullopt;
        e.nome = zip.mid(p + 46, nNome);
        const qsizetype inicio = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        if (inicio + qsizetype(comprimido) > fimCentral)
            return std::nullopt;
        e.dados = zip.mid(inicio, comprimido);
        r.push_back(std::move(e));
        p += 46 + nNome + nExtra + nComentario;
    }
    return r;
}

QByteArray Arquivo(const std::vector<Entrada>& entradas)
{
    QByteArray r, central;
    for (const Entrada& e : entradas) {
        const quint32 local = quint32(r.size());
        const auto cabecalho = [&](QByteArray& b) {
            Escreve(b, e.versao, 2);
            Escreve(b, e.bandeiras, 2);
            Escreve(b, e.metodo, 2);
            Escreve(b, e.hora, 2);
            Escreve(b, e.data, 2);
            Escreve(b, e.crc, 4);
            Escreve(b, quint32(e.dados.size()), 4);
            Escreve(b, e.tamanhoOriginal, 4);
            Escreve(b, quint32(e.nome.size()), 2);
            Escreve(b, 0, 2); // no extra field
        };
        Escreve(r, 0x04034b50, 4);
        cabecalho(r);
        r += e.nome;
        r += e.dados;
        Escreve(central, 0x02014b50, 4);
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
        if (!e.nome.startsWith("xl/worksheets/") || !e.nome.endsWith(".xml") || e.metodo != Z_DEFLATED)
            continue;
        const auto folha = Descomprime(e.dados, e.tamanhoOriginal);
        if (!folha)
            return xlsx;
        const QByteArray nova = NumerosCurtos(*folha);
        if (nova == *folha)
            continue;
        mudou = true;
        const auto dados = Comprime(nova);
        if (!dados)
            return xlsx;
        e.dados = *dados;
        e.tamanhoOriginal = quint32(nova.size());
        e.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(nova.constData()), uInt(nova.size())));
    }
    return mudou ? Arquivo(*entradas) : xlsx;
}

} // namespace kadrel
