#include "demo_aberto.h"

#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialogos.h"
#include "shell/erro_sistema.h"
#include "shell/estado.h"
#include "shell/glb_imp_ctb.h"
#include "shell/mdi_menu.h"
#include "support/pastas_temporarias.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QScopeGuard>
#include <QMdiArea>
#include <QWidget>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;

namespace {

// A child form that answers some of the toolbar's members and counts calls.
class FormTeste : public QWidget {
    Q_OBJECT
public:
    FormTeste() { setObjectName(QStringLiteral("FORM_TESTE")); }
    Q_INVOKABLE void Limpar() { ++limpar; }
    Q_INVOKABLE void Fechar() { ++fechar; }
    int limpar = 0;
    int fechar = 0;
};

class Inicio : public teste::DemoAberto {};

} // namespace

TEST_F(Inicio, StartsOnTheDemoDatabase)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    const EstadoCore& e = EstadoDoCore();
    EXPECT_EQ(janela->textoPainel(1), QStringLiteral("Versão do banco de dados: 3605"));
    EXPECT_EQ(e.VersaoBase, QStringLiteral("3605"));
    EXPECT_EQ(e.EmpresaAtual, 1);
    EXPECT_EQ(e.FilialAtual, 1);
    EXPECT_EQ(e.UsuarioAtual, 1);
    EXPECT_TRUE(e.IniAlternativo.isEmpty());
    for (int p : {1, 3, 5, 7, 9})
        EXPECT_FALSE(janela->botaoToolbar1(p)->isEnabled()) << p;
    EXPECT_EQ(janela->botaoToolbar1(1)->toolTip(), QStringLiteral("Incluir Registro"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM GLB_FRMS WHERE NM_FRM = 'MDI_MENU'")).toInt(), 1);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Kadrel  - Módulo Exportação"));
}

TEST_F(Inicio, CommandLineNamesTheIniOfLaterReads)
{
    // The alternative file points nowhere: the first connection still comes
    // from VOPA2.INI, and the later reads take the other file.
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"),
             DiretorioWindows() + QStringLiteral("\\OUTRO.INI"));
    ASSERT_TRUE(janela->Carrega(QStringLiteral("OUTRO.INI")));
    EXPECT_EQ(EstadoDoCore().IniAlternativo, QStringLiteral("OUTRO.INI"));
    EXPECT_TRUE(EstadoDoCore().ArquivoIni.endsWith(QStringLiteral("OUTRO.INI")));
    EXPECT_EQ(janela->textoPainel(1), QStringLiteral("Versão do banco de dados: 3605"));

    // Blanks only leave it empty.
    ReiniciaEstadoCore();
    MDI_MENU outra;
    ASSERT_TRUE(outra.Carrega(QStringLiteral("   ")));
    EXPECT_TRUE(EstadoDoCore().IniAlternativo.isEmpty());
}

TEST_F(Inicio, UnknownKindEndsWithTheMessage)
{
    GravaIni(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), QStringLiteral("SYBASE"),
             DiretorioWindows() + QStringLiteral("\\VOPA2.INI"));
    EXPECT_FALSE(janela->Carrega(QString()));
    // The connection refuses the kind once; the start-up then gives up without a second message.
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas().first().texto, QStringLiteral("Tipo de Banco de Dados não compatível!"));
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_FALSE(janela->isVisible());

    // An INI file of its own on the command line is tried too; its failure ends with the message.
    dialogos.Limpa();
    ReiniciaEstadoCore();
    MDI_MENU outra;
    EXPECT_FALSE(outra.Carrega(QStringLiteral("OUTRO.INI")));
    ASSERT_FALSE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(dialogos.Caixas().last().texto,
              QStringLiteral("Não foi possivel abrir conexão com o banco de dados. Verifique os parâmetros de conexão."));
    EXPECT_EQ(dialogos.Caixas().last().icone, Icone::Critico);
}

// A connection that cannot be opened at start is told once, by the error
// dialog's headline, and the start ends there.
TEST_F(Inicio, AConnectionThatCannotOpenIsToldOnceAndEndsTheStart)
{
    const QString longo(5000, QLatin1Char('x'));
    const struct {
        const char* chave;
        QString valor;
        QString explicacao; // how the headline begins
    } casos[] = {
        {"Arquivo Dados", pastas.programa() + QStringLiteral("/nao_existe.db"),
         QStringLiteral("O arquivo de banco de dados ")},
        {"Arquivo Dados", longo, QStringLiteral("Valor longo demais na chave Arquivo Dados")},
        {"Nome", longo, QStringLiteral("Valor longo demais na chave Nome")},
    };
    QStringList explicacoes;
    const auto volta = qScopeGuard([] { InstalaDialogoErro(); });
    DefineDialogoErro([&](const TelaErro& t) {
        explicacoes << t.explicacao;
        return QStringLiteral("CANCELAR");
    });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        ReiniciaEstadoCore();
        reiniciaEstadoShell();
        demo::GravaIniDemo(banco);
        GravaIni(QStringLiteral("Banco de Dados"), QString::fromLatin1(c.chave), c.valor,
                 DiretorioWindows() + QStringLiteral("\\VOPA2.INI"));
        explicacoes.clear();
        dialogos.Limpa();
        MDI_MENU outra;
        EXPECT_FALSE(outra.Carrega(QString()));
        ASSERT_EQ(explicacoes.size(), 1) << explicacoes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(explicacoes[0].startsWith(c.explicacao)) << explicacoes[0].toStdString();
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Caixas().value(0).texto.toStdString();
        EXPECT_FALSE(outra.isVisible());
    }
}

// A trace-log key too long is told once and then read as "no log": not at
// every statement of the start, nor again when the fiscal form opens.
TEST_F(Inicio, ATraceLogKeyTooLongIsToldOnce)
{
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QString(5000, QLatin1Char('1')),
             DiretorioWindows() + QStringLiteral("\\VOPA2.INI"));
    QStringList explicacoes;
    const auto volta = qScopeGuard([] { InstalaDialogoErro(); });
    DefineDialogoErro([&](const TelaErro& t) {
        explicacoes << t.explicacao;
        return QStringLiteral("CANCELAR");
    });
    ASSERT_TRUE(janela->Carrega(QString()));
    RegistraFormularioFiscal();
    auto* item = janela->findChild<QAction*>(QStringLiteral("MNU_CTB_MOV_FISCAL"));
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(janela->formularioAtivo());
    ASSERT_EQ(explicacoes.size(), 1) << explicacoes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(explicacoes[0].startsWith(QStringLiteral("Valor longo demais na chave Gerar Log Consulta")));
    EXPECT_FALSE(QDir(pastas.programa() + QStringLiteral("/Logs")).exists());
}

TEST_F(Inicio, ToolbarCallsTheActiveFormByName)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    FormTeste* form = nullptr;
    MDI_MENU::registraFormulario(QStringLiteral("FORM_TESTE"), [&] { return form = new FormTeste; });
    ASSERT_TRUE(janela->mostraFormulario(QStringLiteral("FORM_TESTE")));
    ASSERT_EQ(janela->formularioAtivo(), form);

    // Limpar only after Yes to the question.
    dialogos.Responde(respostas::Nao);
    janela->clicaBotaoToolbar1(3);
    EXPECT_EQ(form->limpar, 0);
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas().at(0).texto, QStringLiteral("Deseja Cancelar a digitação atual?"));
    EXPECT_EQ(dialogos.Caixas().at(0).botoes, Botoes::SimNao);
    dialogos.Responde(respostas::Sim);
    janela->clicaBotaoToolbar1(3);
    EXPECT_EQ(form->limpar, 1);

    // A member the form lacks: nothing, and no error dialog.
    janela->clicaBotaoToolbar1(5);
    janela->clicaBotaoToolbar1(7);
    janela->clicaBotaoToolbar1(1);
    EXPECT_FALSE(dialogos.FormsMostrados().contains(QStringLiteral("GLB_ERR_SIST")));

    // Separators do nothing; Fechar reaches the form.
    janela->clicaBotaoToolbar1(2);
    janela->clicaBotaoToolbar1(9);
    EXPECT_EQ(form->fechar, 1);

    // The same menu entry brings the open form forward instead of a second copy.
    FormTeste* primeiro = form;
    janela->mostraFormulario(QStringLiteral("FORM_TESTE"));
    EXPECT_EQ(form, primeiro);
    EXPECT_EQ(janela->areaMdi()->subWindowList().size(), 1);
}

TEST_F(Inicio, ToolbarWithoutActiveFormShowsTheErrorDialog)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    dialogos.RespondeModal(QStringLiteral("GLB_ERR_SIST"), QStringLiteral("REPETIR"));
    janela->clicaBotaoToolbar1(9);
    EXPECT_TRUE(dialogos.FormsMostrados().contains(QStringLiteral("GLB_ERR_SIST")));
}

TEST_F(Inicio, FormMenuItemsWaitForTheirForms)
{
    auto* item = janela->findChild<QAction*>(QStringLiteral("MNU_CTB_MOV_FISCAL"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
    MDI_MENU::registraFormulario(QStringLiteral("GLB_GERA_ARQ"), [] { return new QWidget; });
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(Inicio, LauncherLoadsAndShowsEachFormModally)
{
    GLB_IMP_CTB lancador;
    EXPECT_EQ(lancador.windowTitle(), QStringLiteral("Configuração\\Exportação contábil e Fiscal "));
    EXPECT_FALSE(lancador.CMD_FISCAL->isEnabled());
    lancador.Carrega();

    const VersaoNumeros v = EstadoDoCore().Versao;
    EXPECT_EQ(lancador.LBL_VERSAO->text(),
              QStringLiteral("Versão %1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao));
    EXPECT_EQ(lancador.LBL_VERSAO->toolTip(), QStringLiteral("Versão do consolidador de dados"));
    EXPECT_EQ(EstadoDoCore().UsuarioAtual, 1);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM GLB_FRMS WHERE NM_FRM = 'GLB_IMP_CTB'")).toInt(), 1);
    EXPECT_TRUE(lancador.CMD_FISCAL->isEnabled());

    const struct {
        QPushButton* botao;
        const char* legenda;
        const char* form;
    } casos[] = {{lancador.CmdConf, "Configuração", "CTB_CONF"},
                 {lancador.CMD_FISCAL, "Movimento fiscal", "GLB_GERA_ARQ"},
                 {lancador.CMD_BANC, "Movimento contábil", "CTB_EXP_LANCTO_CONT"}};
    for (const auto& c : casos) {
        const QString form = QString::fromUtf8(c.form);
        EXPECT_EQ(c.botao->text(), QString::fromUtf8(c.legenda));
        EXPECT_TRUE(c.botao->font().bold());
        MDI_MENU::registraFormulario(form, [form] {
            auto* w = new QWidget;
            w->setObjectName(form);
            return w;
        });
        // While the form is up only its own button stays enabled.
        QList<bool> habilitados;
        dialogos.AoMostrarModal([&](const QString&) {
            for (const auto& b : casos)
                habilitados << b.botao->isEnabled();
        });
        c.botao->click();
        EXPECT_EQ(dialogos.FormsMostrados().last(), form);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(habilitados.value(i), casos[i].botao == c.botao) << c.form << " " << i;
        for (const auto& b : casos)
            EXPECT_TRUE(b.botao->isEnabled());
    }
}

#include "inicio_test.moc"
