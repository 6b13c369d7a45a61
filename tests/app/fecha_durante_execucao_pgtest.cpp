// A per-user setting saved after the PostgreSQL server restarted under the
// program: no second row (the lost connection is opened again and the row
// found), at most one message, the choice in effect, the program goes on.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "shell/estado.h"
#include "shell/mdi_menu.h"
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

TEST(FechaDuranteExecucaoPg, ASettingSavedAfterAServerRestartKeepsOneRow)
{
    const QString fonte = qEnvironmentVariable("KADREL_PG_DSN_SEM_SENHA");
    if (fonte.isEmpty() || qEnvironmentVariable("KADREL_PG_CTL").isEmpty())
        GTEST_SKIP() << "scripts/pg-server's data source without a password and KADREL_PG_CTL";
    teste::PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    const EncerramentoSimulado fim;
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    MDI_MENU::limpaRegistroFormularios();
    {
        auto c = teste::BancoTeste(teste::MotorTeste::PostgreSQL).abre();
        c->Execute(u"DROP SCHEMA IF EXISTS public CASCADE"_s);
        c->Execute(u"CREATE SCHEMA public"_s);
    }
    const QString usuario = qEnvironmentVariable("KADREL_PG_USER");
    const QString senha = qEnvironmentVariable("KADREL_PG_PASSWORD");
    demo::CriaBancoOdbc(fonte, usuario, senha, 1);
    QDir().mkpath(pastas.windows());
    demo::GravaIniDemoOdbc(qEnvironmentVariable("KADREL_PG_HOST"), fonte, usuario, senha);
    auto janela = std::make_unique<MDI_MENU>();
    ASSERT_TRUE(janela->Carrega(QString()));
    RegistraFormularioContabil();
    RegistraLayoutsContabeis();
    janela->show();
    janela->findChild<QAction*>(u"MNU_CTB_MOV"_s)->trigger();
    auto* form = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    layouts.CboLayoutDestino->setCurrentText(u"EBS"_s);
    // Read through the data layer, which opens a lost connection again.
    const auto guardadas = [] {
        return BuscaValorCampo(u"GLB_KADREL_SETTING"_s, u"COUNT(*) || ':' || MAX(VALOR)"_s,
                               u"NM_CTRL <> 'CHK_CNT_REDUZIDA'"_s)
            .toString();
    };
    ASSERT_EQ(guardadas(), u"1:EBS"_s);

    const QString reinicia = qEnvironmentVariable("KADREL_PG_COMO")
        + u" \"$KADREL_PG_CTL\" -D \"$KADREL_PG_DATA\" -l \"$KADREL_PG_LOG\" -m fast -w restart >/dev/null"_s;
    ASSERT_EQ(QProcess::execute(u"sh"_s, {u"-c"_s, reinicia}), 0);
    dialogos.Limpa();
    QTimer::singleShot(0, form, [&] { layouts.CboLayoutDestino->setCurrentText(u"KADREL"_s); });
    QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(layouts.CboLayoutDestino->currentText(), u"KADREL"_s);
    const int erros = int(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s));
    EXPECT_LE(erros, 1) << dialogos.Textos().join(u" | "_s).toStdString();
    // Saved on the connection opened again, or told and left as it was: one row either way
    // (read on a connection opened anew).
    EstadoDoCore().ConexaoBanco->Close();
    EXPECT_EQ(guardadas(), erros == 0 ? u"1:KADREL"_s : u"1:EBS"_s);
    janela.reset();
    EstadoDoCore().ConexaoBanco->Close();
    MDI_MENU::limpaRegistroFormularios();
    ReiniciaEstadoCore();
}

} // namespace
