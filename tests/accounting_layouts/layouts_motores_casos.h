#pragma once
// Cases run on each engine (instantiated in layouts_motores_test.cpp for
// SQLite and layouts_motores_pgtest.cpp for PostgreSQL): the files must come
// out byte for byte the same.
#include "layouts_motores.h"

#include "platform/pastas.h"
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::TesteLayoutsMotores;

namespace {

QList<QByteArray> Linhas(const QByteArray& arquivo)
{
    QList<QByteArray> l = arquivo.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TEST_P(TesteLayoutsMotores, ProsoftThreePasses)
{
    movimentoProsoft();
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    const QByteArray reduzida = gera(u"Prosoft"_s);
    EXPECT_TRUE(teste::ConfereGolden(reduzida, u"layouts/prosoft_reduzida.txt"_s));
    form->CHK_CNT_REDUZIDA->setChecked(false);
    EXPECT_TRUE(teste::ConfereGolden(gera(u"Prosoft"_s), u"layouts/prosoft_completa.txt"_s));
    EXPECT_TRUE(dialogos.Caixas().last().texto == u"Arquivo gerado com sucesso!"_s);
    EXPECT_EQ(form->LBL_CAMINHO->text().section(QDir::separator(), -1), u"CTBLCTOS00801032024_a_31032024.txt"_s);

    const QList<QByteArray> l = Linhas(reduzida);
    // Pass 1 numbers its 10 records, then pass 2 and pass 3 start again at 00001.
    QList<QByteArray> sequencias;
    for (const QByteArray& linha : l)
        sequencias << linha.mid(3, 5);
    EXPECT_EQ(sequencias.count("00001"), 3);
    for (const QByteArray& linha : l) {
        EXPECT_EQ(linha.left(3), "LC1");
        EXPECT_EQ(linha.mid(3, 5), linha.mid(30, 5));
        EXPECT_TRUE(linha.endsWith('\r'));
    }
    // The lone debit at the start: blank credit side.
    EXPECT_EQ(l[0].mid(68, 5), "01101");
    EXPECT_EQ(l[0].mid(92, 24), QByteArray(24, ' '));
    // One document of 100,00: ten blanks then the amount, and the cost centre of each side.
    EXPECT_EQ(l[1].mid(116, 16), "          100.00");
    EXPECT_EQ(l[1].mid(87, 5), "00012");
    EXPECT_EQ(l[1].mid(92, 5), "04101");
}

TEST_P(TesteLayoutsMotores, ProsoftWithoutRowsWritesNoFile)
{
    abre();
    EXPECT_EQ(gera(u"Prosoft"_s), QByteArray());
    EXPECT_FALSE(QFile::exists(CaminhoLocal(form->LBL_CAMINHO->text())));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Não há dados para geração de arquivo, neste movimento."_s);
}
