#include "platform/numeros_xlsx.h"
#include "platform/planilha.h"
#include "support/pastas_temporarias.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::teste::PastasTemporarias;

namespace {

// The number texts of the first sheet of a workbook, in cell order.
QStringList NumerosDaFolha(const QByteArray& xlsx)
{
    PastasTemporarias pastas;
    const QString arquivo = pastas.unidadeC() + "/p.xlsx";
    PastasTemporarias::Escreve(arquivo, xlsx);
    QProcess p;
    p.start("unzip", {"-p", arquivo, "xl/worksheets/sheet1.xml"});
    p.waitForFinished(30000);
    const QString folha = QString::fromUtf8(p.readAllStandardOutput());
    QStringList r;
    static const QRegularExpression v(QStringLiteral("<c r=\"[A-Z]+[0-9]+\"(?: s=\"[0-9]+\")?><v>([^<]*)</v>"));
    for (auto it = v.globalMatch(folha); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

} // namespace

// Every workbook the program writes holds its numbers in the shortest text that
// reads back as the value written, never a shorter one that would change it.
TEST(NumerosXlsx, PlanilhaGuardaOMenorTextoDeCadaValor)
{
    Planilha p;
    p.DefineValor(1, 1, 68.6);
    p.DefineValor(1, 2, QTime(13, 45, 0)); // needs all its 16 digits
    p.DefineValor(1, 3, 42);
    EXPECT_EQ(NumerosDaFolha(p.Conteudo()), (QStringList{"68.6", "0.5729166666666666", "42"}));

    // A workbook whose numbers are short already keeps its bytes.
    Planilha curta;
    curta.DefineValor(1, 1, 2.5);
    const QByteArray bytes = curta.Conteudo();
    EXPECT_EQ(NumerosCurtosNaPlanilha(bytes), bytes);
}

// A sheet many times the size of what the rewrite holds at once: every number
// short, none cut where a piece ends.
TEST(NumerosXlsx, FolhaGrandeTemTodosOsNumerosCurtos)
{
    constexpr int Linhas = 40000;
    PlanilhaEmFluxo p;
    for (int l = 1; l <= Linhas; ++l) {
        p.DefineCelula(l, 1, 68.6);
        p.DefineCelula(l, 2, QStringLiteral("texto %1").arg(l));
        p.DefineCelula(l, 3, l + 0.1);
    }
    const QStringList numeros = NumerosDaFolha(p.Conteudo());
    ASSERT_EQ(numeros.size(), 2 * Linhas);
    QStringList esperados;
    for (int l = 1; l <= Linhas; ++l)
        esperados << "68.6" << QString::number(l + 0.1, 'g', QLocale::FloatingPointShortest);
    EXPECT_EQ(numeros, esperados);
}
