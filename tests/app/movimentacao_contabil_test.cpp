// "Movimentação Contábil" opens the accounting-movement form; its activation
// hands its state to the toolbar: 0 before a generation, 6 after.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/relatorios_movimento.h"
#include "platform/relatorios/relatorio.h"
#include "core/conexao.h"
#include "shell/erro_sistema.h"
#include "core/estado.h"
#include "platform/ado.h"
#include "support/bloqueio_externo.h"
#include "support/filhos.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/mdi_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/mount.h>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class MovimentacaoContabil : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioContabil();
    }
};

} // namespace

TEST_F(MovimentacaoContabil, MenuOpensTheFormAndActivationSetsTheToolbar)
{
    auto* item = janela->findChild<QAction*>(u"MNU_CTB_MOV"_s);
    ASSERT_TRUE(item);
    item->trigger();
    auto* form = qobject_cast<CTB_EXP_LANCTO_CONT*>(janela->formularioAtivo());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"Contabilidade - Exportar movimento contábil"_s);
    EXPECT_GT(form->LST_GRP_ECO->ListCount(), 0);
    EXPECT_EQ(form->LstMovimento->ListCount(), 28);
    form->Ativa();
    EXPECT_FALSE(janela->botaoToolbar1(3)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(9)->isEnabled());

    form->EstadoTela = 6;   // as a generation run leaves it
    auto* janelaForm = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(janelaForm);
    janela->areaMdi()->setActiveSubWindow(nullptr);
    janela->areaMdi()->setActiveSubWindow(janelaForm);
    EXPECT_TRUE(janela->botaoToolbar1(3)->isEnabled());
    EXPECT_TRUE(janela->botaoToolbar1(9)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(1)->isEnabled());
    EXPECT_FALSE(janela->botaoToolbar1(5)->isEnabled());

    item->trigger();
    EXPECT_EQ(janela->formularioAtivo(), form);
}

// The whole road on the demo company: generation, search, the cost-centre
// panel of an apportioned line, the Morvane file, the cash-closing and
// financial files and the simplified file.
TEST_F(MovimentacaoContabil, DemoFromGenerationToEachFile)
{
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->LST_FILIAL->SelCount(), 3);
    form->CMD_GERAR->click();
    QList<int> tipos;
    for (int i = 0; i < form->LstMovimento->ListCount(); ++i)
        tipos << form->LstMovimento->ItemData(i);
    std::sort(tipos.begin(), tipos.end());
    EXPECT_EQ(tipos, (QList<int>{2, 3, 8, 16, 18, 20, 21}));

    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    const long linhas = form->RsMovimentos.RecordCount();
    EXPECT_GT(linhas, 500);
    EXPECT_EQ(form->LBL_TOTAL_CRED->text(), form->LBL_TOTAL_DEB->text());
    EXPECT_TRUE(form->LBL_DIF->text().isEmpty());

    // An apportioned payable opens its cost-centre panel.
    GradeFlex& g = *form->Flex_Mov_Morvane;
    int apropriada = -1;
    for (int l = 1; l < g.Rows() && apropriada < 0; ++l)
        if (g.TextMatrix(l, 25) == u"Sim"_s && g.TextMatrix(l, 11) == u"P_EXP_CTB_MOV_PG_CRED"_s)
            apropriada = l;
    ASSERT_GT(apropriada, 0);
    form->TratarMenuCentroCusto(1, CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 9)),
                                CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 22)),
                                int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 23))),
                                CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 24)),
                                int16_t(CTB_EXP_LANCTO_CONT::InteiroCelula(g.TextMatrix(apropriada, 12))));
    EXPECT_EQ(form->MSHFlexGridCentroCusto->Rows(), 3);
    EXPECT_EQ(form->LBL_TOT_C_CUSTO->text(), g.TextMatrix(apropriada, 8));
    // The line names its largest share's cost centre (the branch's own, 900 + branch + 1).
    const QString centro = g.TextMatrix(apropriada, 27);
    EXPECT_EQ(centro, QString::number(901 + g.TextMatrix(apropriada, 0).toInt())) << centro.toStdString();
    EXPECT_FALSE(g.TextMatrix(apropriada, 14).isEmpty());
    EXPECT_FALSE(g.TextMatrix(apropriada, 15).isEmpty());
    EXPECT_NE(g.TextMatrix(apropriada, 15), u"0"_s);
    // EST100 prints the cost-centre line of the apportioned entries.
    {
        relatorios::Relatorio& est100 = EST100();
        est100.dados().Recordset = form->RsMovimentos.Clone();
        est100.ExecutaAteOFim();
        int linhasCentro = 0;
        for (const auto& p : est100.Paginas())
            for (const auto& e : p.Elementos())
                linhasCentro += e.texto == u"Centro custo..:"_s;
        est100.Encerra();
        EXPECT_GT(linhasCentro, 0);
    }
    if (const QByteArray pasta = qgetenv("KADREL_TELAS"); !pasta.isEmpty()) {
        janela->resize(1400, 900);
        form->parentWidget()->resize(1380, 820);
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_rateio.png"_s);
        form->PF_RateioCentroCusto->hide();
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_pesquisa.png"_s);
        form->Imprimir();
        form->grab().save(QString::fromLocal8Bit(pasta) + u"/movimento_impressao.png"_s);
    }

    const QString pasta = pastas.unidadeC() + u"/ExportacaoContabil/"_s;
    const auto linhasDe = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\r\n") : -1;
    };
    // The fields of the lines of a file that begin with the prefix.
    const auto camposDe = [&pasta](const QString& nome, const QString& prefixo) {
        QList<QStringList> r;
        QFile f(pasta + nome);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.trimmed().isEmpty() && l.startsWith(prefixo.toLatin1()))
                    r << QString::fromLatin1(l.trimmed()).split(u';');
        return r;
    };
    // The headers carry the branches' accounting codes (11 to 13), never their own codes.
    const auto filiaisDosCabecalhos = [&camposDe](const QString& nome) {
        QStringList filiais;
        for (const QStringList& c : camposDe(nome, u"I;"_s))
            if (!filiais.contains(c.value(3)))
                filiais << c.value(3);
        std::sort(filiais.begin(), filiais.end());
        return filiais;
    };
    // The success message names the file written, as the fiscal file's does.
    const auto gerado = [&](const QString& nome) { return u"Arquivo gerado com sucesso!\r\n"_s + pasta + nome; };
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025.txt"_s), linhas / 2);
    EXPECT_EQ(filiaisDosCabecalhos(u"Mov_01032025_a_31032025.txt"_s), (QStringList{u"11"_s, u"12"_s, u"13"_s}));

    form->CHK_FECH_CX->setChecked(true);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025_CX.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025_CX.txt"_s), 100);
    EXPECT_EQ(filiaisDosCabecalhos(u"Mov_01032025_a_31032025_CX.txt"_s), (QStringList{u"11"_s, u"12"_s, u"13"_s}));

    form->CHK_MOV_FINAN->setChecked(true);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025_FIN.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025_FIN.txt"_s), 100);
    const QStringList financeiro = filiaisDosCabecalhos(u"Mov_01032025_a_31032025_FIN.txt"_s);
    EXPECT_FALSE(financeiro.isEmpty());
    for (const QString& filial : financeiro)
        EXPECT_TRUE(filial == u"11"_s || filial == u"12"_s || filial == u"13"_s) << filial.toStdString();

    form->CHK_LAYOUT_SIMPL->setChecked(true);
    EXPECT_FALSE(form->CHK_MOV_FINAN->isChecked());
    form->ChkTodosMovimentos->setChecked(false);
    form->ChkTodosMovimentos->setChecked(true);
    form->CmdRealizarPesquisa->click();
    dialogos.Responde(6);   // start
    dialogos.Responde(6);   // replace the file of the same name
    form->CMDEXPORTAR->click();
    EXPECT_EQ(dialogos.Caixas().last().texto, gerado(u"Mov_01032025_a_31032025.txt"_s));
    EXPECT_GT(linhasDe(pasta + u"Mov_01032025_a_31032025.txt"_s), 100);
    // Simplified lines: the branch's accounting code and the debit cost centre
    // of the apportioned payables and bank expenses.
    QStringList filiais, centros;
    for (const QStringList& c : camposDe(u"Mov_01032025_a_31032025.txt"_s, QString())) {
        if (!filiais.contains(c.value(7)))
            filiais << c.value(7);
        if (!centros.contains(c.value(8)))
            centros << c.value(8);
    }
    std::sort(filiais.begin(), filiais.end());
    std::sort(centros.begin(), centros.end());
    EXPECT_EQ(filiais, (QStringList{u"011"_s, u"012"_s, u"013"_s}));
    EXPECT_EQ(centros, (QStringList{u"000"_s, u"901"_s, u"902"_s, u"903"_s, u"904"_s}));
}

// "Gerar" when the database cannot take the generation's writes: held by
// another program (the window keeps repainting while it waits, then the
// headline says the database is in use), or on a read-only mount (the
// headline says so, not "Campo para pesquisa em branco").
TEST_F(MovimentacaoContabil, GerarSaysWhyTheDatabaseRefusedTheWrites)
{
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    QString titulo, detalhe;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (auto* d = qobject_cast<GLB_ERR_SIST*>(teste::FormAberto(nome))) {
            titulo = d->lblErro->toPlainText();
            detalhe = d->txtErro->toPlainText();
        }
    });

    {
        auto outro = teste::BloqueioExterno::SQLite(banco, true);
        if (!outro->disponivel())
            GTEST_SKIP() << outro->motivo().toStdString();
        outro->LiberaApos(30);
        // The generation's writes wait the connection's time-out (60 s as the
        // data layer leaves it); a short one keeps the test short.
        EstadoDoCore().ConexaoBanco->CommandTimeout = 2;
        int tiques = 0;
        QTimer relogio;
        relogio.setInterval(20);
        QObject::connect(&relogio, &QTimer::timeout, [&] { ++tiques; });
        relogio.start();
        QElapsedTimer tempo;
        tempo.start();
        form->CMD_GERAR->click();
        // The wait's own length: the 2 s time-out, not the 30 s the other program holds the file.
        EXPECT_LT(tempo.elapsed(), 15000);
        EXPECT_GT(tiques, 20) << "the window did not repaint while it waited";
        EXPECT_TRUE(titulo.startsWith(u"Banco de dados em uso por outro programa"_s))
            << titulo.toStdString() << detalhe.toStdString();
    }

    // The database's folder mounted read-only under the program.
    const QString pasta = QFileInfo(banco).absolutePath();
    const QByteArray caminho = QFile::encodeName(pasta);
    EstadoDoCore().ConexaoBanco->Close();
    if (mount(caminho.constData(), caminho.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting is not allowed here";
    const bool somenteLeitura =
        mount(nullptr, caminho.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    titulo.clear();
    if (somenteLeitura) {
        // Opened again as at a start on that mount.
        EXPECT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        form->CMD_GERAR->click();
    }
    EstadoDoCore().ConexaoBanco->Close();
    umount2(caminho.constData(), MNT_DETACH);
    ASSERT_TRUE(somenteLeitura);
    EXPECT_TRUE(titulo.startsWith(u"Banco de dados somente leitura"_s)) << titulo.toStdString() << detalhe.toStdString();
    EXPECT_FALSE(titulo.contains(u"Campo para pesquisa em branco"_s));
}
