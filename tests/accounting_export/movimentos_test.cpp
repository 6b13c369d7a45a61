// The movement cases on SQLite, and the Morvane writer on rows made in memory.
#include "movimentos.h"

#include "accounting_export/arquivos_movimento.h"
#include "platform/dialogos.h"
#include "support/pastas_temporarias.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::PastasTemporarias;
using kadrel::teste::TesteMovimentos;
INSTANTIATE_TEST_SUITE_P(SQLite, TesteMovimentos, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

// The Morvane run over rows made in memory: a lot of paired "X" entries and a
// plain entry, the bar stepped to its end and put back.
TEST(ArquivoMorvane, WrittenWithoutTheForm)
{
    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    std::vector<ado::Coluna> colunas;
    for (const char* n : {"TP_TRANSA", "CNT_CONTABIL", "VLR_LANC", "HIST", "TIPO_LANCTO", "CD_MOVIMENTO", "DT_MOV",
                          "CD_FILIAL_CONTAB", "NM_PROCEDURE", "CD_GRP_ECON", "FILIAL_MTZ_GRP_ECON"})
        colunas.push_back({QString::fromLatin1(n), ado::adVariant});
    const QDate dia(2024, 3, 5);
    ado::Recordset rs = ado::Recordset::DeLinhas(
        std::move(colunas),
        {{u"D"_s, u"1101"_s, 100.0, u"DEBITO"_s, u"X"_s, 3, dia, 12, u"P"_s, 1, 1},
         {u"C"_s, u"2203"_s, 100.0, u"Pagto. nº 5, João"_s, u"X"_s, 3, dia, 12, u"P"_s, 1, 1},
         {u"D"_s, u"1102"_s, 30.0, u"VENDAS"_s, u"V"_s, 2, dia, 12, u"P"_s, 1, 1}});
    EntradaMovimento e;
    e.caminho = pastas.unidadeC() + u"/morvane.txt"_s;
    e.datasValidas = true;
    e.movimentos = &rs;
    QList<QPair<int, int>> progresso;
    e.progresso = [&](int valor, int maximo) { progresso.append({valor, maximo}); };
    EXPECT_TRUE(GerarArquivoMorvane(e).gerado);
    EXPECT_EQ(PastasTemporarias::Le(e.caminho), "I;05/03/2024;X;12\r\nL;100,00;0001101;0002203;Pagto. n  5 Joao\r\n"
                                                "L;30,00;0001102;;VENDAS\r\n");
    // A step a row, the bar's end once the rows are written, then back to 0.
    EXPECT_EQ(progresso, (QList<QPair<int, int>>{{0, 5}, {1, -1}, {2, -1}, {3, -1}, {5, -1}, {0, -1}}));
}
