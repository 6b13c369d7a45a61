/*
 * Computes MD5 digests of a text or a file with the standard's block algorithm. MD5Init resets the
 * four state words and the byte count. MD5Update buffers input and passes every complete 64-byte
 * block to transforma. MD5Final appends the padding and the bit length, and GetValues reads the
 * state as 32 uppercase hex digits. The calls must come in the order Init, Update (any number of
 * times), Final, then GetValues; the Register accessors expose the state words as signed decimals.
 */
#include "suite_components/md5.h"

#include "platform/erro.h"
#include "platform/texto.h"

#include <QFile>
#include <cstring>
#include <vector>

namespace kadrel {

namespace {

// The 64 per-step constants, indexed by step number in transforma.
constexpr uint32_t T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Callers pass only counts from 1 to 31, which avoids a shift by 32.
inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// Reads four bytes as a little-endian word, so bytes 01 02 03 04 give 0x04030201.
inline uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A word is shown as signed, so 0xefcdab89 prints as -271733879.
QString decimal(uint32_t w) { return QString::number(int32_t(w)); }

[[noreturn]] void erroArquivo(int numero, const QString& descricao)
{
    throw Erro(numero, QStringLiteral("MD5"), descricao);
}

} // namespace

QString MD5::RegisterA() const { return decimal(estado_[0]); }
QString MD5::RegisterB() const { return decimal(estado_[1]); }
QString MD5::RegisterC() const { return decimal(estado_[2]); }
QString MD5::RegisterD() const { return decimal(estado_[3]); }

void MD5::MD5Init()
{
    // The byte count starts at zero; it decides both the buffer position and the length that
    // MD5Final encodes.
    contagem_ = 0;
    estado_[0] = 0x67452301;
    estado_[1] = 0xefcdab89;
    estado_[2] = 0x98badcfe;
    estado_[3] = 0x10325476;
}

void MD5::MD5Update(int64_t InputLen, const QByteArray& InputBuffer)
{
    // A length greater than the buffer raises error 9 before any byte is read.
    if (InputLen > InputBuffer.size())
        throw Erro(9, QStringLiteral("MD5"), QStringLiteral("Subscript out of range"));
    MD5Update(InputLen, reinterpret_cast<const unsigned char*>(InputBuffer.constData()));
}

void MD5::MD5Update(int64_t InputLen, const unsigned char* InputBuffer)
{
    if (InputLen <= 0)
        return;
    // indice is the number of bytes already buffered from an earlier call.
    size_t indice = size_t(contagem_ % 64);
    contagem_ += uint64_t(InputLen);
    size_t n = size_t(InputLen);
    const size_t falta = 64 - indice;
    size_t i = 0;
    // Example: 60 bytes buffered and 10 new ones give falta 4. The 4 bytes complete a block, the
    // loop processes no whole block, and the other 6 are buffered from position 0.
    if (n >= falta) {
        std::memcpy(buffer_ + indice, InputBuffer, falta);
        transforma(buffer_);
        for (i = falta; i + 64 <= n; i += 64)
            transforma(InputBuffer + i);
        indice = 0;
    }
    std::memcpy(buffer_ + indice, InputBuffer + i, n - i);
}

void MD5::MD5Final()
{
    // The length is taken before padding, because the two MD5Update calls below also increase
    // contagem_.
    const uint64_t bits = contagem_ * 8;
    unsigned char preenchimento[72] = {0x80};
    const size_t indice = size_t(contagem_ % 64);
    // Pads to 56 mod 64: at indice 60 it adds 60 bytes, and at 56 it adds a full 64, which fits in
    // the 72-byte array.
    const size_t n = indice < 56 ? 56 - indice : 120 - indice;
    MD5Update(int64_t(n), preenchimento);
    unsigned char tamanho[8];
    for (int i = 0; i < 8; ++i)
        tamanho[i] = (unsigned char)(bits >> (8 * i));
    // The 8 length bytes fill the block up to 64, so the last call ends with an empty buffer.
    MD5Update(8, tamanho);
}

QString MD5::GetValues() const
{
    static const char digitos[] = "0123456789ABCDEF";
    QString s;
    s.reserve(32);
    // Each word is written low byte first, giving 32 hex characters.
    for (uint32_t w : estado_)
        for (int b = 0; b < 4; ++b) {
            const unsigned v = (w >> (8 * b)) & 0xFF;
            s += QLatin1Char(digitos[v >> 4]);
            s += QLatin1Char(digitos[v & 15]);
        }
    return s;
}

QString MD5::DigestStrToHexStr(const QString& SourceString)
{
    MD5Init();
    const QByteArray bytes = ParaWindows1252(SourceString);
    // Detects characters that Windows-1252 cannot encode: a length change, or a '?' where the
    // source had none, raises the overflow error rather than hashing a substituted byte.
    bool semCodigo = bytes.size() != SourceString.size();
    for (qsizetype i = 0; i < bytes.size() && !semCodigo; ++i)
        semCodigo = bytes[i] == '?' && SourceString[i] != QLatin1Char('?');
    if (semCodigo)
            throw Erro(erros::Estouro, QStringLiteral("MD5"), QStringLiteral("Overflow"));
    MD5Update(bytes.size(), bytes);
    MD5Final();
    return GetValues();
}

QString MD5::DigestFileToHexStr(const QString& FileName)
{
    QFile arquivo(FileName);
    // A missing file raises error 53; a file that exists but cannot be opened or read raises the
    // access error.
    if (!arquivo.exists())
        erroArquivo(53, QStringLiteral("File not found"));
    if (!arquivo.open(QIODevice::ReadOnly))
        erroArquivo(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
    MD5Init();
    // Large pieces: the digest does not depend on how the bytes are cut.
    std::vector<unsigned char> pedaco(size_t(1) << 20);
    for (;;) {
        const qint64 lidos = arquivo.read(reinterpret_cast<char*>(pedaco.data()), qint64(pedaco.size()));
        if (lidos < 0)
            erroArquivo(erros::AcessoArquivo, QStringLiteral("Path/File access error"));
        if (lidos == 0)
            break;
        MD5Update(lidos, pedaco.data());
    }
    arquivo.close();
    MD5Final();
    return GetValues();
}

int32_t MD5::LongLeftRotate(int32_t& value, int32_t& bits)
{
    // The count is reduced modulo 32 and written back to the caller; zero or a negative remainder
    // leaves the value unchanged.
    const int32_t n = bits % 32;
    bits = n;
    if (n >= 1)
        value = int32_t(rotl(uint32_t(value), n));
    return value;
}

void MD5::transforma(const unsigned char* bloco)
{
    uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = le32(bloco + 4 * i);
    uint32_t a = estado_[0], b = estado_[1], c = estado_[2], d = estado_[3];
// Each step adds the mixing function, the message word k and constant i into a, rotates by s and
// adds b. The calls rotate the roles of a, b, c and d.
#define KADREL_MD5_PASSO(f, a, b, c, d, k, s, i) a = b + rotl(a + (f) + X[k] + T[i], s)
#define F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define G(x, y, z) (((x) & (z)) | ((y) & ~(z)))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))
    for (int i = 0; i < 16; i += 4) {
        KADREL_MD5_PASSO(F(b, c, d), a, b, c, d, i, 7, i);
        KADREL_MD5_PASSO(F(a, b, c), d, a, b, c, i + 1, 12, i + 1);
        KADREL_MD5_PASSO(F(d, a, b), c, d, a, b, i + 2, 17, i + 2);
        KADREL_MD5_PASSO(F(c, d, a), b, c, d, a, i + 3, 22, i + 3);
    }
    for (int i = 16; i < 32; i += 4) {
        // The second round takes word (5i+1) mod 16; for i = 16 that is word 1.
        KADREL_MD5_PASSO(G(b, c, d), a, b, c, d, (5 * i + 1) % 16, 5, i);
        KADREL_MD5_PASSO(G(a, b, c), d, a, b, c, (5 * (i + 1) + 1) % 16, 9, i + 1);
        KADREL_MD5_PASSO(G(d, a, b), c, d, a, b, (5 * (i + 2) + 1) % 16, 14, i + 2);
        KADREL_MD5_PASSO(G(c, d, a), b, c, d, a, (5 * (i + 3) + 1) % 16, 20, i + 3);
    }
    for (int i = 32; i < 48; i += 4) {
        // The third round takes word (3i+5) mod 16; for i = 32 that is word 5.
        KADREL_MD5_PASSO(H(b, c, d), a, b, c, d, (3 * i + 5) % 16, 4, i);
        KADREL_MD5_PASSO(H(a, b, c), d, a, b, c, (3 * (i + 1) + 5) % 16, 11, i + 1);
        KADREL_MD5_PASSO(H(d, a, b), c, d, a, b, (3 * (i + 2) + 5) % 16, 16, i + 2);
        KADREL_MD5_PASSO(H(c, d, a), b, c, d, a, (3 * (i + 3) + 5) % 16, 23, i + 3);
    }
    for (int i = 48; i < 64; i += 4) {
        // The fourth round takes word 7i mod 16; for i = 48 that is word 0.
        KADREL_MD5_PASSO(I(b, c, d), a, b, c, d, (7 * i) % 16, 6, i);
        KADREL_MD5_PASSO(I(a, b, c), d, a, b, c, (7 * (i + 1)) % 16, 10, i + 1);
        KADREL_MD5_PASSO(I(d, a, b), c, d, a, b, (7 * (i + 2)) % 16, 15, i + 2);
        KADREL_MD5_PASSO(I(c, d, a), b, c, d, a, (7 * (i + 3)) % 16, 21, i + 3);
    }
#undef KADREL_MD5_PASSO
#undef F
#undef G
#undef H
#undef I
    // The block's result is added to the running state, so each block depends on all the earlier
    // ones.
    estado_[0] += a;
    estado_[1] += b;
    estado_[2] += c;
    estado_[3] += d;
}

} // namespace kadrel
