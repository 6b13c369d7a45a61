// The demo company gives the product and invoice writers a meaningful month.
#include "form_fiscal.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "platform/texto.h"
#include "shell/sessao_fixture.h"

#include <QDir>

using namespace kadrel;
using namespace kadrel::teste;
using namespace Qt::StringLiterals;

namespace {

class DemoNotas : public TesteSessao {};

TEST_P(DemoNotas, MarchOfBranchOneHasProductsAndInvoices)
{
    // Each scale rebuilds the session with TearDown and SetUp, so the demo data of one pass does
    // not add to the next. The record counts below grow in step with the scale.
    for (int escala : {1, 3}) {
        SCOPED_TRACE(escala);
        TearDown();
        SetUp();
        demo::Preenche(*EstadoDoCore().ConexaoBanco, escala);
        GLB_GERA_ARQ form;
        teste::FilialEmMarco(form, u"CENTRO"_s, 1);
        // The revenue nature of list 1, type 1 is set by hand, since none of the run's loaders is
        // called here before the writers.
        form.Geracao().NaturezaReceita[1][1] = u"0101"_s;
        QDir().mkpath(pastas.unidadeC());
        const QString caminho = pastas.unidadeC() + u"/D.txt"_s;
        form.Geracao().NumArquivo.Abre(caminho);
        form.Gera0100_Produtos();
        form.Gera1000_NotasFiscais_Entradas();
        form.Gera2000_NotasFiscais_Saidas();
        (void)form.Geracao().NumArquivo.Conclui();

        QStringList tipos;
        // Each line starts with a bar, so splitting on CR LF leaves each record's type in section
        // 1.
        for (const QString& l : DeWindows1252(PastasTemporarias::Le(caminho)).split(u"\r\n"_s))
            tipos << l.section(u'|', 1, 1);
        EXPECT_GE(tipos.count(u"0100"_s), 6);
        // The number of 0140 lines must match the number of 0100 lines.
        EXPECT_EQ(tipos.count(u"0100"_s), tipos.count(u"0140"_s));
        EXPECT_EQ(tipos.count(u"1000"_s), 4 * escala);
        EXPECT_EQ(tipos.count(u"1030"_s), 12 * escala);
        EXPECT_EQ(tipos.count(u"2000"_s), 2 * escala);
        EXPECT_EQ(tipos.count(u"2030"_s), 2 * escala);
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, DemoNotas, ::testing::Values(MotorTeste::SQLite), NomeMotor);

} // namespace
