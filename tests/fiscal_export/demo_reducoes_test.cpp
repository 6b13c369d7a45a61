// The demo company's March of Z reductions and coupons, written as the run does.
#include "form_fiscal.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "support/sessao_teste.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

class DemoReducoes : public SessaoTeste {};

TEST_P(DemoReducoes, MarcoDaMatrizTemReducoesECupons)
{
    abreSessao();
    demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
    GLB_GERA_ARQ form;
    FilialEmMarco(form, u"CENTRO"_s, 1);
    form.CBO_CFOP->addItems({u"5.403"_s, u"5.405"_s});
    form.CBO_CFOP->setCurrentIndex(1);
    form.Geracao().UfFilial = u"DF"_s;
    for (auto& natureza : form.Geracao().NaturezaReceita)
        natureza[1] = u"101"_s;
    const QString caminho = pastas.unidadeC() + u"/D.txt"_s;
    form.Geracao().NumArquivo.Abre(caminho);
    form.Gera4000_Reducoes();
    (void)form.Geracao().NumArquivo.Conclui();

    QMap<QString, int> porTipo;
    for (const QByteArray& linha : PastasTemporarias::Le(caminho).split('\n'))
        ++porTipo[QString::fromLatin1(linha.mid(1, 4))];
    // Two tills a day, three coupons a till and day (every twentieth cancelled:
    // no 4750 lines for those), two items a coupon.
    EXPECT_EQ(porTipo.value(u"4000"_s), 62);
    EXPECT_EQ(porTipo.value(u"4020"_s), 124);
    EXPECT_EQ(porTipo.value(u"4700"_s), 186);
    EXPECT_EQ(porTipo.value(u"4750"_s), 2 * (186 - 9));
    EXPECT_EQ(porTipo.value(u"4710"_s), 372);
    EXPECT_GE(porTipo.value(u"4010"_s), 62 * 3);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DemoReducoes, ::testing::Values(MotorTeste::SQLite), NomeMotor);

} // namespace kadrel::teste
