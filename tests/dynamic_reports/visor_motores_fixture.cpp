/*
 * Sets up the viewer tests and gives them helpers. SetUp opens the session and adds users 1 and 2.
 * Both abre overloads put the field definitions in the dynamic-report state and load a
 * CUBOAPRESENTACAO over VendasCubo. The other helpers drive that window: tool-bar clicks through
 * Botao, context-menu choices scheduled before the menu opens, cube files opened through the
 * Consultar dialog, the grid and scenario list read as text, and scenario rows inserted straight
 * into GLB_CONSULTA_DINAMICA_CENARIOS.
 */
#include "visor_motores.h"

#include "core/estado.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo_fixture.h"
#include "platform/widgets/grade_flex.h"
#include "support/grade_textos.h"
#include "shell/estado.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

void VisorMotores::SetUp()
{
    SessaoTeste::SetUp();
    // When the base SetUp skipped the test, nothing else runs, so no session is opened and no
    // users are inserted.
    if (IsSkipped())
        return;
    abreSessao();
    executa({u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (1, 'MASTER')"_s,
             u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (2, 'ANA PAULA')"_s});
}

// The base state is reset first, then the shell's and the dynamic-report state, so no test sees
// another test's globals.
void VisorMotores::reiniciaEstado()
{
    SessaoTeste::reiniciaEstado();
    reiniciaEstadoShell();
    reiniciaEstadoDinamico();
}

CampoCubo VisorMotores::campo(int tipo, const QString& nm, const QString& ds, int opcao)
{
    CampoCubo c;
    c.TpCampo = tipo;
    c.NmCampo = nm;
    c.DsCampo = ds;
    // Visivel is set to -1 here, the value the header calls a visible definition.
    c.Visivel = -1;
    c.OpcaoDimensao = opcao;
    return c;
}

std::unique_ptr<CUBOAPRESENTACAO> VisorMotores::abre(const QString& tela)
{
    return abre(tela, {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                       campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s)});
}

std::unique_ptr<CUBOAPRESENTACAO> VisorMotores::abre(const QString& tela, ListaCampos campos)
{
    // A default CampoCubo is added as the spare record; this is why tests expect 3 entries in
    // CamposApresentacao for two facts after a file is opened.
    campos.emplace_back();
    estadoDinamico().CamposCubo = campos;
    auto janela = std::make_unique<CUBOAPRESENTACAO>();
    // rs is only a local, and its address is passed to CarregaApresentacao; the load's return
    // value is ignored, so callers check textos() for failures.
    ado::Recordset rs = VendasCubo();
    janela->CarregaApresentacao(tela, &rs, u"Vendas"_s, u"Teste"_s, QString(), QString());
    return janela;
}

void VisorMotores::escolheNoMenu(std::function<int(const QStringList&)> escolhe, QStringList* itens)
{
    // A zero-time single shot runs once the next call has entered the menu's own event loop, so
    // the menu is the active popup by then; call this before the call that shows the menu.
    QTimer::singleShot(0, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // This ASSERT only leaves the lambda; the test goes on and records the failure.
        ASSERT_NE(menu, nullptr);
        QStringList textos;
        for (QAction* a : menu->actions())
            textos << a->text();
        if (itens)
            *itens = textos;
        const int indice = escolhe(textos);
        // A negative index closes the menu without triggering any action.
        if (indice < 0) {
            menu->close();
            return;
        }
        // The action is made active and then Return is pressed, as a keyboard user would choose
        // it; the index must be less than the number of actions.
        menu->setActiveAction(menu->actions().at(indice));
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

void VisorMotores::clica(CUBOAPRESENTACAO& janela, const QString& chave)
{
    QAction* a = janela.Botao(chave);
    // An unknown key fails here and returns before anything is triggered.
    ASSERT_NE(a, nullptr) << chave.toStdString();
    a->trigger();
}

QString VisorMotores::abreArquivoCubo(CUBOAPRESENTACAO& janela, const cubo::Cubo& molde)
{
    const QString arquivo = pastas.unidadeC() + u"/recusado.zlt"_s;
    // The path is reused by each call, so the old file is removed before Salva writes the new one.
    QFile::remove(arquivo);
    molde.Salva(arquivo);
    // Messages are cleared first, so textos() afterwards holds only what the open reported; the
    // Consultar dialog is answered with the file's path.
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(janela, u"cmd_abre"_s);
    return arquivo;
}

QStringList VisorMotores::linhasCenarios(const CUBOAPRESENTACAO& janela)
{
    return LinhasDaGrade(*janela.Grid_Cenarios, 1);
}

std::string VisorMotores::grade(CUBOAPRESENTACAO& janela) { return TextoGrade(janela.ContourCubeX1->cubo().Monta()); }

void VisorMotores::gravaCenario(const QString& tela, const QString& nome, int usuario, const QByteArray& arquivo,
                                const QString& data)
{
    ado::Comando cmd;
    cmd.ActiveConnection = EstadoDoCore().ConexaoBanco.get();
    // The date is written into the SQL text; the other four values are bound to the ? marks in the
    // order of the Append calls a, b, c, d.
    cmd.CommandText = u"INSERT INTO GLB_CONSULTA_DINAMICA_CENARIOS (NM_FRM, NM_CENARIO, CD_USU, DT_CAD, ARQUIVO_CENARIO)"
                      u" VALUES (?, ?, ?, '"_s
                      + data + u"', ?)"_s;
    cmd.Parameters().Append(ado::Comando::CreateParameter(u"a"_s, ado::adVarChar, ado::adParamInput, 100, tela));
    cmd.Parameters().Append(ado::Comando::CreateParameter(u"b"_s, ado::adVarChar, ado::adParamInput, 100, nome));
    cmd.Parameters().Append(ado::Comando::CreateParameter(u"c"_s, ado::adInteger, ado::adParamInput, 4, usuario));
    // The binary parameter's size is the byte count of the layout, so the whole array is stored.
    cmd.Parameters().Append(ado::Comando::CreateParameter(u"d"_s, ado::adBinary, ado::adParamInput, long(arquivo.size()), arquivo));
    cmd.Execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace kadrel::teste
