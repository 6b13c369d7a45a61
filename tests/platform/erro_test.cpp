#include "platform/erro.h"
#include <gtest/gtest.h>

using kadrel::Erro;

TEST(Erro, KeepsNumberSourceAndDescription)
{
    try {
        throw Erro(9999, QStringLiteral("Erro banco de dados"), QStringLiteral("tabela inexistente"));
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 9999);
        EXPECT_EQ(e.origem(), QStringLiteral("Erro banco de dados"));
        EXPECT_EQ(e.descricao(), QStringLiteral("tabela inexistente"));
        EXPECT_STREQ(e.what(), "9999 - tabela inexistente");
    }
}
