/*
 * Gives the control sequence of each print mode for the printer kind set by setImpressora. Each
 * public method hands its dot-matrix bytes and its PCL bytes to escolhe, which picks the one for
 * the current kind.
 */
#include "suite_components/char_imp.h"

#include "platform/erro.h"

namespace kadrel {

namespace {
// The bytes of a literal that may hold a zero byte.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    // N-1 drops the literal's final zero but keeps any zero byte inside it. For example,
    // "\x1BW\x00" has N = 4, and the array holds 3 bytes.
    return QByteArray(s, qsizetype(N - 1));
}
} // namespace

QByteArray CharImp::escolhe(const QByteArray& matricial, const QByteArray& pcl) const
{
    if (impressora_ == 1)
        return matricial;
    if (impressora_ == 2)
        return pcl;
    // Kind 0, the initial value, and every kind other than 1 and 2 throw here.
    throw Erro(erros::UsoInvalidoNull, QStringLiteral("CharImp"), QStringLiteral("Invalid use of Null"));
}

QByteArray CharImp::Comp17Lig() const { return escolhe(B("\x0F"), B("\x1B(s16.67H")); }
QByteArray CharImp::Comp17Desl() const { return escolhe(B("\x12"), B("\x1B(s10H")); }
QByteArray CharImp::Comp20Lig() const { return escolhe(B("\x1BM\x0F"), B("\x1B(s16.67H")); }
QByteArray CharImp::Comp20Desl() const { return escolhe(B("\x12\x1BP"), B("\x1B(s10H")); }
QByteArray CharImp::Comp12Lig() const { return escolhe(B("\x1BM"), B("\x1B(s12H")); }
QByteArray CharImp::Comp12Desl() const { return escolhe(B("\x1BP"), B("\x1B(s10H")); }
// The literal is split because E is a hex digit: written together, "\x1BE" would be read as a
// single escape. The same holds for F, 0 and 2 below.
QByteArray CharImp::EnfLig() const { return escolhe(B("\x1B" "E"), B("\x1B(s3B")); }
QByteArray CharImp::EnfDesl() const { return escolhe(B("\x1B" "F"), B("\x1B(s-3B")); }
QByteArray CharImp::ExpLig() const { return escolhe(B("\x1BW\x01"), B("\x1B(s3B")); }
QByteArray CharImp::ExpDesl() const { return escolhe(B("\x1BW\x00"), B("\x1B(s-3B")); }
QByteArray CharImp::Lin8Lig() const { return escolhe(B("\x1B" "0"), B("\x1B(s1P")); }
QByteArray CharImp::Lin8Desl() const { return escolhe(B("\x1B" "2"), B("\x1B(s0P")); }
// The Lands pair has no dot-matrix sequence, so kind 1 gets an empty array.
QByteArray CharImp::LandsLig() const { return escolhe(QByteArray(), B("\x1B&l1O")); }
QByteArray CharImp::LandsDesl() const { return escolhe(QByteArray(), B("\x1B&l0O")); }

} // namespace kadrel
