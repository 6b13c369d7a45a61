/*
 * Checks the launcher form on a freshly built demo database. Loading it sets its title, its
 * version label and the current user, and records the form once in GLB_FRMS. The fiscal button
 * then opens the registered GLB_GERA_ARQ form while the other two buttons are disabled.
 */
#include "app/demo_dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/dialogos.h"
#include "shell/estado.h"
#include "shell/glb_imp_ctb.h"
#include "shell/mdi_menu.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kadrel;

TEST(Lancador, LoadsAndShowsEachFormModally)
{
    teste::PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    EncerramentoSimulado encerramento;
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    const QString banco = QDir(pastas.programa()).filePath(QStringLiteral("demo.db"));
    QDir().mkpath(pastas.programa());
    demo::CriaBanco(banco, 1);
    demo::GravaIniDemo(banco);
    // The label checked below is built from this triple, giving "Versão 4.11.3605".
    EstadoDoCore().Versao = {4, 11, 3605};

    GLB_IMP_CTB lancador;
    lancador.Carrega();
    EXPECT_EQ(lancador.windowTitle(), QStringLiteral("Configuração\\Exportação contábil e Fiscal "));
    EXPECT_EQ(teste::Filho<QLabel>(&lancador, "LBL_VERSAO")->text(), QStringLiteral("Versão 4.11.3605"));
    EXPECT_EQ(EstadoDoCore().UsuarioAtual, 1);
    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(
        QStringLiteral("SELECT COUNT(*) FROM GLB_FRMS WHERE NM_FRM = 'GLB_IMP_CTB'"));
    EXPECT_EQ(r.Fields(0).Value().toInt(), 1);

    auto* conf = teste::Filho<QPushButton>(&lancador, "CmdConf");
    auto* fiscal = teste::Filho<QPushButton>(&lancador, "CMD_FISCAL");
    auto* banc = teste::Filho<QPushButton>(&lancador, "CMD_BANC");
    EXPECT_EQ(fiscal->text(), QStringLiteral("Movimento fiscal"));

    // While the form is up the other two buttons are off; they come back after.
    bool outrosDesligados = false;
    MDI_MENU::registraFormulario(QStringLiteral("GLB_GERA_ARQ"), [&] {
        auto* form = new QWidget;
        // The zero-delay timer runs only after the form is shown, so the check sees the buttons
        // while it is up. Closing the form then lets click() return.
        QTimer::singleShot(0, form, [&, form] {
            outrosDesligados = !conf->isEnabled() && !banc->isEnabled() && fiscal->isEnabled();
            form->close();
        });
        return form;
    });
    fiscal->click();
    EXPECT_TRUE(outrosDesligados);
    EXPECT_TRUE(conf->isEnabled());
    EXPECT_TRUE(banc->isEnabled());
    // Clears the factory so later tests do not open this stub form.
    MDI_MENU::limpaRegistroFormularios();
    EstadoDoCore().ConexaoBanco->Close();
}
