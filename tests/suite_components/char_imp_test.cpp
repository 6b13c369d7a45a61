/*
 * Checks the byte strings that each CharImp property returns for printer type 1 and type 2, and
 * that any other type makes every property throw an Erro numbered 94. A table of Sequencia rows
 * pairs a member-function pointer with the bytes expected for each type. Both tests walk that
 * table and call the property through the pointer, so one new row covers both tests. Bytes are
 * compared as space-separated hex so that a mismatch shows every byte, zeros included.
 */
#include "suite_components/char_imp.h"

#include "platform/erro.h"

#include <QList>
#include <gtest/gtest.h>

using namespace kadrel;

namespace {

using Propriedade = QByteArray (CharImp::*)() const;

struct Sequencia {
    const char* nome;
    Propriedade propriedade;
    QByteArray matricial;
    QByteArray pcl;
};

// Appends each int as one char, so a zero byte such as the one ending the ExpDesl row is kept; the
// char* QByteArray constructor stops at the first zero.
QByteArray Bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int v : b)
        r.append(char(v));
    return r;
}

const QList<Sequencia>& Sequencias()
{
    // Built once, on the first call. The two Lands rows hold an empty type-1 value, so the first
    // test expects those properties to return no bytes for type 1.
    static const QList<Sequencia> s = {
        {"Comp17Lig", &CharImp::Comp17Lig, Bytes({0x0F}), QByteArray("\x1b(s16.67H")},
        {"Comp17Desl", &CharImp::Comp17Desl, Bytes({0x12}), QByteArray("\x1b(s10H")},
        {"Comp20Lig", &CharImp::Comp20Lig, Bytes({0x1B, 'M', 0x0F}), QByteArray("\x1b(s16.67H")},
        {"Comp20Desl", &CharImp::Comp20Desl, Bytes({0x12, 0x1B, 'P'}), QByteArray("\x1b(s10H")},
        {"Comp12Lig", &CharImp::Comp12Lig, Bytes({0x1B, 'M'}), QByteArray("\x1b(s12H")},
        {"Comp12Desl", &CharImp::Comp12Desl, Bytes({0x1B, 'P'}), QByteArray("\x1b(s10H")},
        {"EnfLig", &CharImp::EnfLig, Bytes({0x1B, 'E'}), Bytes({0x1B, 0x28, 0x73, 0x33, 0x42})},
        {"EnfDesl", &CharImp::EnfDesl, Bytes({0x1B, 'F'}), Bytes({0x1B, '(', 's', '-', '3', 'B'})},
        {"ExpLig", &CharImp::ExpLig, Bytes({0x1B, 'W', 0x01}), Bytes({0x1B, 0x28, 0x73, 0x33, 0x42})},
        {"ExpDesl", &CharImp::ExpDesl, Bytes({0x1B, 0x57, 0x00}), Bytes({0x1B, '(', 's', '-', '3', 'B'})},
        {"Lin8Lig", &CharImp::Lin8Lig, Bytes({0x1B, '0'}), Bytes({0x1B, '(', 's', '1', 'P'})},
        {"Lin8Desl", &CharImp::Lin8Desl, Bytes({0x1B, '2'}), Bytes({0x1B, '(', 's', '0', 'P'})},
        {"LandsLig", &CharImp::LandsLig, QByteArray(), Bytes({0x1B, '&', 'l', '1', 'O'})},
        {"LandsDesl", &CharImp::LandsDesl, QByteArray(), Bytes({0x1B, '&', 'l', '0', 'O'})},
    };
    return s;
}

} // namespace

TEST(CharImp, BytesDeCadaModoNosDoisTiposDeImpressora)
{
    CharImp c;
    for (const Sequencia& s : Sequencias()) {
        // One object serves every row, so the type is set again before each call.
        c.setImpressora(1);
        EXPECT_EQ((c.*s.propriedade)().toHex(' '), s.matricial.toHex(' ')) << s.nome << " matricial";
        c.setImpressora(2);
        EXPECT_EQ((c.*s.propriedade)().toHex(' '), s.pcl.toHex(' ')) << s.nome << " PCL";
    }
    c.setImpressora(1);
    EXPECT_EQ(c.ExpDesl().size(), 3);   // the zero byte is part of the text
}

TEST(CharImp, OutroTipoFalhaComUsoInvalidoDeNull)
{
    for (int tipo : {0, 3, -1}) {
        // A fresh object for each type; type 0 is never set, so the next check proves that the
        // default Impressora is 0.
        CharImp c;
        if (tipo != 0)
            c.setImpressora(tipo);
        EXPECT_EQ(c.Impressora(), tipo);
        for (const Sequencia& s : Sequencias()) {
            try {
                (c.*s.propriedade)();
                // Reached only when the call returned, so a property that does not throw for this
                // type fails the test.
                ADD_FAILURE() << s.nome << " tipo " << tipo;
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), 94) << s.nome;
            }
        }
    }
}
