// The simplified-layout box, which clears other boxes, reloads the kinds and
// moves the target chooser, after a server restart and with the server stopped.
#include "layouts.h"

#include "core/conexao.h"
#include "core/configuracao.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"
#include "support/erros_capturados.h"
#include "support/bloqueio_externo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::TesteLayouts;

namespace {

QString guardado(const QString& controle)
{
    return LeConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, controle).toUpper();
}

// Right after a restart the click saves the settings with no dialog; with the
// server stopped it is told once, in the user's words, and stays in effect.
TEST_P(TesteLayouts, TheSimplifiedLayoutBoxAfterARestartAndWithTheServerStopped)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    conectaPeloIni();
    CTB_EXP_LANCTO_CONT& f = abre();
    QComboBox& destino = *layouts().CboLayoutDestino;
    escolhe(5);
    const auto prepara = [&] {
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        f.CHK_LAYOUT_SIMPL->setChecked(false);
        f.CHK_CARREGA_MOV->setChecked(true);
        f.CHK_CNT_REDUZIDA->setChecked(true);
        ASSERT_EQ(guardado(u"CHK_CNT_REDUZIDA"_s), u"1"_s);
    };

    prepara();
    ASSERT_TRUE(teste::ReiniciaPostgreSql());
    dialogos.Limpa();
    f.CHK_LAYOUT_SIMPL->click();
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_EQ(destino.currentText(), u"LayoutSimplificado"_s);
    EXPECT_EQ(guardado(u"CBOLAYOUTDESTINO"_s), u"LAYOUTSIMPLIFICADO"_s);
    EXPECT_EQ(guardado(u"CHK_CNT_REDUZIDA"_s), u"0"_s);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);

    prepara();
    teste::ErrosCapturados erros;
    {
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        dialogos.Limpa();
        f.CHK_LAYOUT_SIMPL->click();
        ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
            << erros[0].explicacao.toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        EXPECT_EQ(destino.currentText(), u"LayoutSimplificado"_s);
        EXPECT_FALSE(f.CHK_CNT_REDUZIDA->isChecked());
    }
    // The server back: nothing of that click was stored.
    erros.clear();
    ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
    EXPECT_EQ(guardado(u"CBOLAYOUTDESTINO"_s), u"MORVANE"_s);
    EXPECT_EQ(guardado(u"CHK_CNT_REDUZIDA"_s), u"1"_s);
    EXPECT_TRUE(erros.isEmpty());
}

} // namespace
