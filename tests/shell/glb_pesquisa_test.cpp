/*
 * Checks LeLayoutPesquisa against a table of layouts: each comma-separated entry becomes one
 * ColunaPesquisa whose flag is true only for a leading '>', whose title drops that sign and the
 * spaces after it, and whose width comes from the parentheses.
 */
#include "shell/glb_pesquisa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

TEST(LayoutPesquisa, MarcaTituloELarguraDeCadaColuna)
{
    struct Caso {
        QString layout;
        QList<ColunaPesquisa> colunas;
    };
    // The last two rows hold the edges: no parentheses gives width 0, nothing before the
    // parentheses gives a null title, and a null layout gives no columns.
    const Caso casos[] = {
        {u">Código(6),>Reduzido(4),<Número conta(20),< Descrição(45)"_s,
         {{u"Código"_s, 6, true}, {u"Reduzido"_s, 4, true}, {u"Número conta"_s, 20, false},
          {u"Descrição"_s, 45, false}}},
        {u"> Código(8),< Nome(35),<CGC/CPF(18),< Fantasia(35),Cidade(20),Status(10)"_s,
         {{u"Código"_s, 8, true}, {u"Nome"_s, 35, false}, {u"CGC/CPF"_s, 18, false}, {u"Fantasia"_s, 35, false},
          {u"Cidade"_s, 20, false}, {u"Status"_s, 10, false}}},
        {u">Código(8),<Nº Conta(14),<Histórico(60)"_s,
         {{u"Código"_s, 8, true}, {u"Nº Conta"_s, 14, false}, {u"Histórico"_s, 60, false}}},
        {u"Sem largura,<(3)"_s, {{u"Sem largura"_s, 0, false}, {QString(), 3, false}}},
        {QString(), {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LeLayoutPesquisa(c.layout), c.colunas) << c.layout.toStdString();
}
