// Every handler of the dynamic-report viewer that reads or saves works at the
// first try right after a server restart.
#include "visor_motores.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "platform/cubo/cubo.h"
#include "platform/dialogos.h"
#include "platform/widgets/grade_flex.h"
#include "support/bloqueio_externo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <functional>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::VisorMotores;

namespace {

// The server restarted before each handler (a tool-bar button, the list's
// double-click): no error dialog, and the scenario listed,
// loaded or saved.
TEST_P(VisorMotores, EveryHandlerThatReadsOrSavesRightAfterAServerRestartWorks)
{
    if (qEnvironmentVariableIsEmpty("KADREL_PG_CTL"))
        GTEST_SKIP() << "scripts/pg-server's KADREL_PG_CTL";
    const QString tela = u"PDV_RESUMO_FILIAL"_s;
    std::string emLinhas;
    QByteArray layout;
    {
        auto outra = abre();
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = grade(*outra);
        layout = outra->ContourCubeX1->cubo().BytesLayout();
    }
    conectaPeloIni();
    auto janela = abre();
    GradeFlex& lista = *janela->Grid_Cenarios;
    const auto linhaDe = [&](const QString& nome) {
        for (int l = lista.FixedRows(); l < lista.Rows(); ++l)
            if (lista.TextMatrix(l, 0) == nome)
                return l;
        return -1;
    };
    const auto cenarios = [&](const QString& nome) {
        return conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"NM_CENARIO = '"_s + nome + u"'"_s);
    };
    const struct {
        const char* nome;
        std::function<void()> prepara, faz, confere;
    } casos[] = {
        {"scenario's save", [] {},
         [&] {
             dialogos.RespondeModal(u"InputBox"_s, u"novo"_s);
             clica(*janela, u"cmd_salva_cenario"_s);
         },
         [&] { EXPECT_EQ(cenarios(u"NOVO"_s), 1); }},
        {"scenarios' list", [&] { gravaCenario(tela, u"EM LINHAS"_s, 2, layout); },
         [&] { clica(*janela, u"cmd_abre_cenario"_s); }, [&] { EXPECT_EQ(linhasCenarios(*janela).size(), 2); }},
        {"scenario's load", [&] { lista.setCurrentCell(linhaDe(u"EM LINHAS"_s), 0); },
         [&] { emit lista.cellDoubleClicked(linhaDe(u"EM LINHAS"_s), 0); },
         [&] {
             EXPECT_EQ(janela->CenarioAtual, u"EM LINHAS"_s);
             EXPECT_EQ(grade(*janela), emLinhas);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // Open before the restart, whatever the case before it left.
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        caso.faz();
        // The name's box aside, no form: no error dialog.
        EXPECT_EQ(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s), 0) << textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" | "_s).toStdString();
        caso.confere();
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

} // namespace
