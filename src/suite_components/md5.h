#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kadrel {

// The MD5 message digest (RFC 1321) of a text or of a file's contents, as 32
// capital hexadecimal digits. A caller may also drive the steps itself:
// MD5Init, MD5Update any number of times, MD5Final, then GetValues.
class MD5 {
public:
    // The state words as signed 32-bit numbers in decimal ("-271733879").
    QString RegisterA() const;
    QString RegisterB() const;
    QString RegisterC() const;
    QString RegisterD() const;

    // The file is read in large pieces; a file that cannot be opened raises
    // error 53, one that cannot be read error 75.
    QString DigestFileToHexStr(const QString& FileName);
    // One byte per character in Windows-1252; a character the code page lacks
    // raises error 6.
    QString DigestStrToHexStr(const QString& SourceString);

    QString GetValues() const;

    void MD5Init();
    void MD5Final();
    // Takes bytes 0 to InputLen - 1 of InputBuffer (error 9 when it holds fewer).
    void MD5Update(int64_t InputLen, const QByteArray& InputBuffer);
    void MD5Update(int64_t InputLen, const unsigned char* InputBuffer);

    // value rotated left by bits modulo 32 (the remainder keeps the sign of
    // bits, which receives it); 0 or a negative remainder leaves value.
    static int32_t LongLeftRotate(int32_t& value, int32_t& bits);

private:
    void transforma(const unsigned char* bloco);

    uint32_t estado_[4] = {0, 0, 0, 0};
    uint64_t contagem_ = 0;   // bytes taken in since MD5Init
    unsigned char buffer_[64] = {};
};

} // namespace kadrel
