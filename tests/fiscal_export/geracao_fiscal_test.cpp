// The fiscal run without its form: the whole run to a golden file, and record
// writers run through the run's own members.
#include "demo_fiscal.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "shell/sessao_fixture.h"

#include <QDate>
#include <QDir>

using namespace Qt::StringLiterals;

namespace kadrel::teste {
namespace {

class GeracaoDemo : public TesteSessao {};

QByteArray goldenDemo()
{
    QByteArray bytes = PastasTemporarias::Le(QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/demo_marco.txt"));
    return bytes.replace("{HOJE}", QDate::currentDate().toString(u"dd/MM/yyyy"_s).toLatin1());
}

TEST_P(GeracaoDemo, WholeRunWritesTheGoldenFile)
{
    demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
    const QByteArray bytes = ExportaDemo(pastas.unidadeC() + u"/demo"_s);
    if (qEnvironmentVariableIsSet("KADREL_GRAVA_GOLDEN")) {
        QByteArray b = bytes;
        PastasTemporarias::Escreve(QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/demo_marco.txt"),
                                   b.replace(QDate::currentDate().toString(u"dd/MM/yyyy"_s).toLatin1(), "{HOJE}"));
    }
    EXPECT_EQ(bytes, goldenDemo());
}

INSTANTIATE_TEST_SUITE_P(SQLite, GeracaoDemo, ::testing::Values(MotorTeste::SQLite), NomeMotor);

} // namespace
} // namespace kadrel::teste
