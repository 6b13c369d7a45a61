// A per-user setting saved after the PostgreSQL server restarted under the
// program: no second row (the lost connection is opened again and the row
// found), no message, the choice in effect, the program goes on; with the
// server stopped, one message and the choice still in effect.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "shell/estado.h"
#include "shell/erro_sistema.h"
#include "shell/mdi_menu.h"
#include "janela_demo_pg.h"
#include "support/erros_capturados.h"
#include "support/banco_teste.h"
#include "support/bloqueio_externo.h"
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class FechaDuranteExecucaoPg : public teste::JanelaDemoPg {};

TEST_F(FechaDuranteExecucaoPg, ASettingSavedAfterAServerRestartKeepsOneRowAndAStoppedServerIsToldOnce)
{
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

    // Each remembered choice right after a restart: saved on the connection
    // opened again, with no dialog.
    const auto reduzida = [] {
        return BuscaValorCampo(u"GLB_KADREL_SETTING"_s, u"COUNT(*) || ':' || MAX(VALOR)"_s,
                               u"NM_CTRL = 'CHK_CNT_REDUZIDA'"_s)
            .toString();
    };
    const struct {
        const char* nome;
        std::function<void()> escolhe;
        std::function<QString()> guardado;
        QString esperado;
    } casos[] = {
        {"target layout", [&] { layouts.CboLayoutDestino->setCurrentText(u"KADREL"_s); }, guardadas, u"1:KADREL"_s},
        {"reduced account", [&] { form->CHK_CNT_REDUZIDA->setChecked(!form->CHK_CNT_REDUZIDA->isChecked()); }, reduzida,
         u"1:1"_s},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(teste::ReiniciaPostgreSql());
        dialogos.Limpa();
        QTimer::singleShot(0, form, caso.escolhe);
        QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
        EXPECT_EQ(QApplication::exec(), 7);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
        // Read on a connection opened anew.
        EstadoDoCore().ConexaoBanco->Close();
        EXPECT_EQ(caso.guardado(), caso.esperado);
    }
    EXPECT_EQ(layouts.CboLayoutDestino->currentText(), u"KADREL"_s);

    // The server stopped: each choice is told once, in the user's words, under
    // the program's title, and stays in effect; nothing is stored.
    teste::ErrosCapturados erros;
    {
        teste::ServidorParado parado;
        ASSERT_TRUE(parado.disponivel());
        const struct {
            const char* nome;
            std::function<void()> escolhe;
            std::function<bool()> emEfeito;
        } parados[] = {
            {"target layout", [&] { layouts.CboLayoutDestino->setCurrentText(u"EBS"_s); },
             [&] { return layouts.CboLayoutDestino->currentText() == u"EBS"_s; }},
            {"reduced account", [&] { form->CHK_CNT_REDUZIDA->setChecked(false); },
             [&] { return !form->CHK_CNT_REDUZIDA->isChecked(); }},
        };
        for (const auto& caso : parados) {
            SCOPED_TRACE(caso.nome);
            dialogos.Limpa();
            erros.clear();
            caso.escolhe();
            ASSERT_EQ(erros.size(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(erros[0].explicacao.startsWith(u"Servidor de banco de dados não responde."_s))
                << erros[0].explicacao.toStdString();
            EXPECT_EQ(erros[0].titulo, u"Erro banco de dados"_s);
            EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u" | "_s).toStdString();
            EXPECT_TRUE(caso.emEfeito());
        }
    }
    // The server back: the rows as they were.
    erros.clear();
    EXPECT_EQ(guardadas(), u"1:KADREL"_s);
    EXPECT_EQ(reduzida(), u"1:1"_s);
    EXPECT_TRUE(erros.isEmpty());
    janela.reset();
    EstadoDoCore().ConexaoBanco->Close();
    MDI_MENU::limpaRegistroFormularios();
    ReiniciaEstadoCore();
}

} // namespace
