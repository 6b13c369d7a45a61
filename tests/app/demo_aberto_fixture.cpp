/*
 * Builds the demo company's database and INI before each test, then opens the accounting or fiscal
 * form from the window's menu and fills its month and selections. SetUp first resets the core and
 * shell state and the form registry, so nothing from an earlier test remains; TearDown destroys
 * the window before it closes the shared connection.
 */
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "app/demo_dados.h"
#include "fiscal_export/glb_gera_arq.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/estado.h"

#include <QAction>
#include <QComboBox>
#include <QDir>

namespace kadrel::teste {

void DemoAberto::SetUp()
{
    ReiniciaEstadoCore();
    reiniciaEstadoShell();
    DefineDialogoParametrosConexao({});
    MDI_MENU::limpaRegistroFormularios();
    banco = QDir(pastas.programa()).filePath(QStringLiteral("demo.db"));
    // The program folder is made before the database file is written into it.
    QDir().mkpath(pastas.programa());
    demo::CriaBanco(banco, 1);
    demo::GravaIniDemo(banco);
}

CTB_EXP_LANCTO_CONT* DemoAberto::abreNoMesDoDemo()
{
    janela->findChild<QAction*>(QStringLiteral("MNU_CTB_MOV"))->trigger();
    auto* form = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAtivo());
    if (!form)
        return nullptr;
    ListaItens& grupos = *form->LST_GRP_ECO;
    // The group is ticked and made current, and then Click is emitted so the form reacts as it
    // would to a user's click.
    grupos.SetSelected(0, true);
    grupos.setCurrentRow(0);
    emit grupos.Click();
    form->MskDtInicial->SetText(QStringLiteral("01/03/2025"));
    form->MskFim->SetText(QStringLiteral("31/03/2025"));
    return form;
}

GLB_GERA_ARQ* DemoAberto::abreFiscalNoMesDoDemo()
{
    janela->findChild<QAction*>(QStringLiteral("MNU_CTB_MOV_FISCAL"))->trigger();
    auto* form = qobject_cast<GLB_GERA_ARQ*>(janela->formularioAtivo());
    if (form) {
        form->MSK_DT_INI->SetText(QStringLiteral("01/03/2025"));
        form->MSK_DT_FIM->SetText(QStringLiteral("31/03/2025"));
        form->CBO_CFOP->setCurrentIndex(0);
    }
    return form;
}

void DemoAberto::TearDown()
{
    // The window and its forms go before the connection they read through is closed.
    janela.reset();
    EstadoDoCore().ConexaoBanco->Close();
    MDI_MENU::limpaRegistroFormularios();
}

QVariant DemoAberto::consulta(const QString& sql)
{
    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(sql);
    // An empty result gives a null QVariant, so a caller's toInt() reads 0 and its toString() an
    // empty string.
    return r.Eof() ? QVariant() : r.Fields(0).Value();
}

} // namespace kadrel::teste
