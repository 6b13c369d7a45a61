/*
 * Checks the connection-parameters dialog without a database. It covers field validation order and
 * focus, the first-start proposal, which engine types are offered and how each changes the form,
 * and how INI values are read back. It also checks the folder and memory labels. Each test builds
 * a fresh `PRC_PARA_BD` over temporary folders, with scripted dialogs that log message boxes and
 * forms instead of showing them. A free-standing test covers the parsing of a meminfo-style file
 * and the memory bar arithmetic.
 */
#include "core/arquivo_ini.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "shell/prc_para_bd.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using teste::PastasTemporarias;

namespace {

// Core state is reset before and after each test, so the connection and user left by one test
// never reach another.
class DialogoParametros : public ::testing::Test {
protected:
    void SetUp() override { ReiniciaEstadoCore(); }
    void TearDown() override { ReiniciaEstadoCore(); }

    // An INI file in the Windows directory, written as the bytes given.
    void escreveIni(const QByteArray& texto) { PastasTemporarias::Escreve(pastas.windows() + "/VOPA2.INI", texto); }
    QString arquivoIni() const { return pastas.windows() + "/VOPA2.INI"; }


    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
};

} // namespace

// `Valida` stops at the first field that fails, in the order type, server, date format, local. It
// shows one critical box and moves focus to that field. A refusal must write no INI file.
TEST_F(DialogoParametros, ValidaRecusaNaOrdemEPoeOFocoNoCampo)
{
    struct Caso {
        const char* tipo;
        const char* servidor;
        const char* formato;
        const char* local;
        const char* mensagem;
        const char* foco;
    } casos[] = {
        {"", "srv", "dd/mm/yyyy", "base", "Escolha um Banco de Dados!!", "Cbo_BD"},
        // Kinds the connection cannot open are refused like an empty choice.
        {"SYBASE", "srv", "dd/mm/yyyy", "base", "Escolha um Banco de Dados!!", "Cbo_BD"},
        {"ACCESS2000", "srv", "dd/mm/yyyy", "base", "Escolha um Banco de Dados!!", "Cbo_BD"},
        {"POSTGRESQL", "", "", "", "Informe o Nome do Servicor!!", "Txt_Servidor"},
        // An embedded database asks for no server.
        {"SQLITE", "", "", "", "Escolha o Formato da Data!!", "Cbo_Fomat_Data"},
        {"postgresql", "srv", "", "", "Escolha o Formato da Data!!", "Cbo_Fomat_Data"},
        {"ORACLE", "srv", "dd/mm/yyyy", "", "Informe o Local do Banco de Dados!!", "Txt_Local_BD"},
    };
    // The window is shown and made active because `QApplication::focusWidget` reports focus only
    // for an active window.
    PRC_PARA_BD d;
    d.Carrega();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        dialogos.Limpa();
        teste::Filho<QComboBox>(&d, "Cbo_BD")->setEditText(c.tipo);
        teste::Filho<QLineEdit>(&d, "Txt_Servidor")->setText(c.servidor);
        teste::Filho<QComboBox>(&d, "Cbo_Fomat_Data")->setEditText(c.formato);
        teste::Filho<QLineEdit>(&d, "Txt_Local_BD")->setText(c.local);
        // Focus is parked on a field `Valida` never blames, so landing on the expected field
        // proves `Valida` moved it.
        teste::Filho<QLineEdit>(&d, "Txt_User")->setFocus();

        EXPECT_FALSE(d.Valida());

        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas()[0].texto, c.mensagem);
        EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Critico);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        // An editable combo passes focus to its inner line edit, so either that editor or its
        // parent combo counts.
        EXPECT_TRUE(foco->objectName() == c.foco || foco->parentWidget()->objectName() == c.foco)
            << foco->objectName().toStdString();
        EXPECT_FALSE(QFileInfo::exists(arquivoIni()));
    }
}

// Without an INI file the dialog says why it opens and offers the embedded
// database with the demo's file; saving it asks for no server.
TEST_F(DialogoParametros, SemArquivoIniExplicaEPropoeOBancoEmbutido)
{
    // A demo database file sits under the program folder, and with no INI the dialog proposes its
    // path as the local field.
    const QString demo = pastas.programa() + "/demo/kadrel-demo.db";
    PastasTemporarias::Escreve(demo, "x");
    PRC_PARA_BD d;
    d.Carrega();
    auto* aviso = teste::Filho<QLabel>(&d, "LBLInf");
    EXPECT_FALSE(aviso->isHidden());
    EXPECT_EQ(aviso->text(), "Nenhuma configuração de conexão foi encontrada (o arquivo "
                                 + QDir::toNativeSeparators(arquivoIni())
                                 + " não existe). Informe os parâmetros do banco de dados e grave.");
    EXPECT_EQ(teste::Filho<QComboBox>(&d, "Cbo_BD")->currentText(), "SQLITE");
    EXPECT_EQ(teste::Filho<QComboBox>(&d, "Cbo_Fomat_Data")->currentText(), "yyyy/mm/dd");
    EXPECT_EQ(teste::Filho<QLineEdit>(&d, "Txt_Local_BD")->text(), demo);
    EXPECT_FALSE(teste::Filho<QLineEdit>(&d, "Txt_Servidor")->isEnabled());
    // With the proposed values `Valida` passes and writes the INI, which the reads below confirm.
    EXPECT_TRUE(d.Valida());
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(LeIni("Banco de Dados", "Nome", arquivoIni()), "SQLITE");
    EXPECT_EQ(LeIni("Banco de Dados", "Formato Data", arquivoIni()), "yyyy/mm/dd");

    // With the file there, nothing of this.
    PRC_PARA_BD outro;
    outro.Carrega();
    EXPECT_TRUE(teste::Filho<QLabel>(&outro, "LBLInf")->isHidden());
}

TEST_F(DialogoParametros, OfereceSoOsTiposQueAConexaoAbre)
{
    PRC_PARA_BD d;
    auto* tipos = teste::Filho<QComboBox>(&d, "Cbo_BD");
    QStringList itens;
    for (int i = 0; i < tipos->count(); ++i)
        itens << tipos->itemText(i);
    // The order matters, because the next test picks types by index: 0 is SQLITE, 2 is ORACLE and
    // 4 is POSTGRESQL.
    EXPECT_EQ(itens, (QStringList{"SQLITE", "SQL SERVER", "ORACLE", "DB2", "POSTGRESQL", "MSDE"}));
}

TEST_F(DialogoParametros, OTipoEscolhidoDecideProcurarEORotuloDoLocal)
{
    struct Caso {
        int posicao;
        bool procurar;
        const char* rotulo;
    } casos[] = {{0, true, "Nome Banco de Dados"}, {2, false, "Nome DSN do Banco"}, {4, false, "Nome DSN do Banco"}};
    PRC_PARA_BD d;
    d.Carrega();
    d.show();
    auto* tipos = teste::Filho<QComboBox>(&d, "Cbo_BD");
    for (const Caso& c : casos) {
        tipos->setCurrentIndex(c.posicao);
        // `setCurrentIndex` does not emit `activated`, which Qt sends only on user choice. The
        // signal is emitted by hand so the dialog's handler runs.
        emit tipos->activated(c.posicao);
        EXPECT_EQ(teste::Filho<QPushButton>(&d, "BTProc")->isVisible(), c.procurar) << c.posicao;
        EXPECT_EQ(teste::Filho<QLabel>(&d, "Label3")->text(), c.rotulo);
    }
}

TEST_F(DialogoParametros, UmArquivoAccessMostraAsInformacoesEHabilitaOReparo)
{
    // Security=0 makes the values be read plain. The named file does not exist, so the repair
    // cannot depend on opening it.
    escreveIni("[Banco de Dados]\r\nNome=ACCESS2000\r\nServidor=maquina\r\nArquivo Dados=falta.mdb\r\n"
               "Security=0\r\n");
    PRC_PARA_BD d;
    d.Carrega();
    d.show();
    EXPECT_EQ(teste::Filho<QLabel>(&d, "lblConectadoBanco")->text(), "ACCESS2000");
    EXPECT_EQ(teste::Filho<QLabel>(&d, "lblNomeServidor")->text(), "maquina");
    EXPECT_EQ(teste::Filho<QLabel>(&d, "lblDataCriacaoBanco")->text(), "Ultima Atualização ");
    EXPECT_EQ(teste::Filho<QLabel>(&d, "lblSysdate")->text(), "ACCESS2000 não possue data de servidor");
    EXPECT_TRUE(teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->isEnabled());
    EXPECT_FALSE(teste::Filho<QPushButton>(&d, "BTProc")->isVisible());
    EXPECT_EQ(teste::Filho<QLabel>(&d, "Label3")->text(), "Nome DSN do Banco");

    // There is no Access engine here: the repair says so and touches nothing.
    teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->click();
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, "Bancos de dados ACCESS não podem ser reparados neste sistema.");
    EXPECT_FALSE(teste::Filho<QLabel>(&d, "LBLInf")->isVisible());
}

TEST_F(DialogoParametros, SoOSqlServerMostraSeuTipoComoVersao)
{
    // MSDE is of SQL Server's family but has never shown the server's lines.
    const struct {
        const char* tipo;
        const char* versao;
    } casos[] = {{"SQL SERVER", "SQL SERVER"}, {"MSDE", ""}, {"DB2", ""}};
    for (const auto& c : casos) {
        // The entry has no Security line, and only the SQL SERVER type fills the version label.
        // The repair stays off for all three types.
        escreveIni(QByteArray("[Banco de Dados]\r\nNome=") + c.tipo + "\r\nServidor=maquina\r\nArquivo Dados=base\r\n");
        PRC_PARA_BD d;
        d.Carrega();
        EXPECT_EQ(teste::Filho<QLabel>(&d, "lblVersaoBanco")->text(), c.versao) << c.tipo;
        EXPECT_FALSE(teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->isEnabled()) << c.tipo;
    }
}

TEST_F(DialogoParametros, UmArquivoComVariasEntradasAbreSemCortarOsValores)
{
    // The two servers are joined by the character U+00D7. `toLatin1` writes it as one byte, so the
    // field must read it back whole and uncut.
    const QString servidores = QString("servidor-numero-um-bem-comprido") + QChar(0xD7) + "servidor-dois";
    escreveIni("[Banco de Dados]\r\nNome=SQL SERVER\r\nServidor=" + servidores.toLatin1()
               + "\r\nConexao=0\xD7x\r\nSecurity=0\r\n");
    PRC_PARA_BD d;
    d.Carrega();
    EXPECT_EQ(teste::Filho<QLineEdit>(&d, "Txt_Servidor")->text(), servidores);
    EXPECT_EQ(teste::Filho<QComboBox>(&d, "CBO_TP_CON")->currentText(), QString("0") + QChar(0xD7) + "x");
}

TEST_F(DialogoParametros, ProcurarTomaOArquivoEscolhidoEUmCancelamentoGuardaOCampo)
{
    PRC_PARA_BD d;
    d.Carrega();
    auto* local = teste::Filho<QLineEdit>(&d, "Txt_Local_BD");
    local->setText("/dados/antigo.db");
    // An empty answer to the file picker form "CMD" stands for a cancel, which must leave the
    // field as it was.
    dialogos.RespondeModal("CMD", QString());
    teste::Filho<QPushButton>(&d, "BTProc")->click();
    EXPECT_EQ(local->text(), "/dados/antigo.db");
    dialogos.RespondeModal("CMD", QString("/dados/novo.db"));
    teste::Filho<QPushButton>(&d, "BTProc")->click();
    EXPECT_EQ(local->text(), "/dados/novo.db");
    EXPECT_EQ(dialogos.FormsMostrados(), (QStringList{"CMD", "CMD"}));
}

TEST_F(DialogoParametros, AsPastasTemUmBrancoNaFrenteESemSeparadorNoFim)
{
    PRC_PARA_BD d;
    d.Carrega();
    d.Ativa();
    EXPECT_EQ(teste::Filho<QLabel>(&d, "lblWindows")->text(), " " + QDir::toNativeSeparators(pastas.windows()));
    const QString temp = teste::Filho<QLabel>(&d, "lblTemp")->text();
    EXPECT_TRUE(temp.startsWith(' '));
    // The size guard accepts a bare root: " /" has two characters and passes, while " /tmp/"
    // fails.
    EXPECT_FALSE(temp.size() > 2 && temp.endsWith('/'));
    EXPECT_FALSE(teste::Filho<QLabel>(&d, "lblSystem")->text().trimmed().isEmpty());
    EXPECT_TRUE(teste::Filho<QLabel>(&d, "lblMemFisica")->text().endsWith('K'));
}

TEST(MemoriaDoSistema, LeMeminfoEMedeAsBarras)
{
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("MemTotal:         524288 kB\nMemFree:           65536 kB\nMemAvailable:     131072 kB\n"
            "SwapTotal:       1048576 kB\nSwapFree:         524288 kB\n");
    f.close();
    const MemoriaSistema m = LeMemoriaSistema(f.fileName());
    EXPECT_EQ(m.FisicaTotal, 524288LL * 1024);
    // The free physical memory comes from `MemAvailable` (131072 kB), not `MemFree` (65536 kB).
    // Virtual totals and free amounts add swap to the physical values.
    EXPECT_EQ(m.FisicaLivre, 131072LL * 1024);
    EXPECT_EQ(m.VirtualTotal, (524288LL + 1048576) * 1024);
    EXPECT_EQ(m.VirtualLivre, (131072LL + 524288) * 1024);
    // 524288 kB is 536870912 bytes, shown as kilobytes with a dot between thousands and a trailing
    // K.
    EXPECT_EQ(TextoMemoria(m.FisicaTotal), "524.288K");
    EXPECT_EQ(TextoMemoria(0), "0K");

    // The results imply a full bar of 2655 twips, scaled by free over total and truncated. A
    // quarter gives 2655/4 = 663.75, shown as 663. 60 of 64 GB gives 2489.06, shown as 2489. A
    // zero total gives 0 rather than dividing.
    struct Caso {
        qint64 livre, total, twips;
    } casos[] = {
        {131072, 524288, 663},
        {524288, 524288, 2655},
        {0, 524288, 0},
        {1, 0, 0},
        // 64 GB machines: the product passes 32 bits.
        {60LL * 1024 * 1024 * 1024, 64LL * 1024 * 1024 * 1024, 2489},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LarguraBarraMemoria(c.livre, c.total), c.twips) << c.livre << "/" << c.total;
}
