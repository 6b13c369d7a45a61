/*
 * Gives each test a main window on a PostgreSQL demo company built from scratch. SetUp skips the
 * test unless the data source and server control variables are set, wipes the public schema,
 * creates the demo data through ODBC and writes the INI that points at it. It then loads the
 * window, registers the configuration, accounting, fiscal, layout and bank-register forms, and
 * shows it. TearDown undoes this in the opposite order.
 */
#pragma once
// The main window on a fresh PostgreSQL demo company.
#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialogos.h"
#include "shell/estado.h"
#include "shell/mdi_menu.h"
#include "suite_components/glb_comum.h"
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace kadrel::teste {

// The main window on a fresh PostgreSQL demo company, with the program's
// forms and the suite's register of banks.
class JanelaDemoPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString fonte = qEnvironmentVariable("KADREL_PG_DSN_SEM_SENHA");
        // Either variable empty skips the whole test, so a run without a PostgreSQL server reports
        // skips rather than failures.
        if (fonte.isEmpty() || qEnvironmentVariable("KADREL_PG_CTL").isEmpty())
            GTEST_SKIP() << "scripts/pg-server's data source without a password and KADREL_PG_CTL";
        // Core state, shell state and the form registry are reset before anything opens, so
        // nothing from an earlier test carries into this one.
        ReiniciaEstadoCore();
        reiniciaEstadoShell();
        MDI_MENU::limpaRegistroFormularios();
        {
            // The block closes this connection before the demo is built; DROP SCHEMA with CASCADE
            // removes every table an earlier run left behind.
            auto c = BancoTeste(MotorTeste::PostgreSQL).abre();
            c->Execute(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
            c->Execute(QStringLiteral("CREATE SCHEMA public"));
        }
        const QString usuario = qEnvironmentVariable("KADREL_PG_USER");
        const QString senha = qEnvironmentVariable("KADREL_PG_PASSWORD");
        demo::CriaBancoOdbc(fonte, usuario, senha, 1);
        // The INI written next is placed in this folder, which may not exist yet.
        QDir().mkpath(pastas.windows());
        demo::GravaIniDemoOdbc(qEnvironmentVariable("KADREL_PG_HOST"), fonte, usuario, senha);
        janela = std::make_unique<MDI_MENU>();
        // An empty argument means no alternative INI on the command line.
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioConfiguracao();
        RegistraFormularioContabil();
        RegistraFormularioFiscal();
        RegistraLayoutsContabeis();
        // The suite's register of banks, as the demo program opens it.
        MDI_MENU::registraFormulario(QStringLiteral("GLB_COMUM"), [] {
            auto* form = new GLB_COMUM;
            form->setInicializaVariaveis(QStringLiteral("banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"));
            form->Carrega();
            return form;
        });
        janela->show();
    }

    void TearDown() override
    {
        // The window and its forms are destroyed first. The connection is closed after them, and
        // only if one was ever opened.
        janela.reset();
        if (EstadoDoCore().ConexaoBanco)
            EstadoDoCore().ConexaoBanco->Close();
        // Clearing the registry keeps factories that capture this test's objects from reaching the
        // next test.
        MDI_MENU::limpaRegistroFormularios();
    }

    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    const EncerramentoSimulado fim;
    std::unique_ptr<MDI_MENU> janela;
};

} // namespace kadrel::teste
