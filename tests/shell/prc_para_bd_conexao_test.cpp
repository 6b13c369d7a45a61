// The dialog's save, repair and rights check with the connection of a SQLite
// database behind them.
#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "shell/prc_para_bd.h"
#include "support/banco_teste.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using teste::PastasTemporarias;

namespace {

class DialogoComConexao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        const QString cs = banco.stringConexao();
        arquivoBanco = cs.mid(cs.indexOf("Data Source=") + 12);
    }
    void TearDown() override
    {
        EstadoDoCore().ConexaoBanco->Close();
        ReiniciaEstadoCore();
    }

    // A plain INI entry for a SQLite file, taken by a first ConectaBanco.
    void escreveIni(const QString& arquivo)
    {
        const QString ini = pastas.windows() + "/VOPA2.INI";
        GravaIni("Banco de Dados", "Nome", "SQLITE", ini);
        GravaIni("Banco de Dados", "Servidor", "localhost", ini);
        GravaIni("Banco de Dados", "Formato Data", "dd/mm/yyyy", ini);
        GravaIni("Banco de Dados", "Arquivo Dados", arquivo, ini);
        GravaIni("Banco de Dados", "Security", "0", ini);
    }
    void conecta()
    {
        escreveIni(arquivoBanco);
        ASSERT_TRUE(ConectaBanco(*EstadoDoCore().ConexaoBanco));
        ASSERT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
        EstadoDoCore().UsuarioAtual = 1;   // as after the main window's start-up
    }
    // Rows enough, half of them deleted, for the compaction to have work.
    void preencheBanco()
    {
        auto& c = *EstadoDoCore().ConexaoBanco;
        c.Execute("CREATE TABLE T_REPARO (ID INTEGER PRIMARY KEY, NOME VARCHAR(200))");
        c.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000)"
                  " INSERT INTO T_REPARO SELECT i, printf('nome %d %s', i, hex(randomblob(50))) FROM n");
        c.Execute("DELETE FROM T_REPARO WHERE ID % 2 = 0");
    }
    QString linhas()
    {
        ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(
            "SELECT COUNT(*) || '|' || SUM(LENGTH(NOME)) || '|' || SUM(ID) FROM T_REPARO");
        return r.Fields(0).Value().toString();
    }


    PastasTemporarias pastas;
    teste::BancoTeste banco{teste::MotorTeste::SQLite};
    QString arquivoBanco;
    DialogosRoteirizados dialogos;
};

} // namespace

TEST_F(DialogoComConexao, UmaReconexaoQueFalhaDizQueFalhouEODialogoFica)
{
    // The entry names a file in a folder that does not exist: it cannot open.
    escreveIni(pastas.windows() + "/falta/kadrel.db");
    PRC_PARA_BD d;
    ASSERT_TRUE(d.Carrega());
    teste::Filho<QPushButton>(&d, "Cmd_Grv")->click();

    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(teste::Filho<QLabel>(&d, "LBLInf")->isVisibleTo(&d));
    EXPECT_TRUE(dialogos.FormsMostrados().contains("GLB_ERR_SIST"));
    ASSERT_FALSE(dialogos.Caixas().isEmpty());
    EXPECT_EQ(dialogos.Caixas().last().icone, Icone::Critico);
    EXPECT_TRUE(dialogos.Caixas().last().texto.startsWith("Os parâmetros foram gravados, mas não foi possível"));
}

TEST_F(DialogoComConexao, OReparoCompactaOBancoEmUsoEGuardaCadaLinha)
{
    conecta();
    preencheBanco();
    const QString antes = linhas();
    const qint64 tamanhoAntes = QFileInfo(arquivoBanco).size();
    PRC_PARA_BD d;
    ASSERT_TRUE(d.Carrega());
    ASSERT_TRUE(teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->isEnabled());

    teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->click();

    EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Caixas().value(0).texto.toStdString();
    EXPECT_EQ(teste::Filho<QLabel>(&d, "LBLInf")->text(), "Verificação efetuada com sucesso");
    ASSERT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(linhas(), antes);
    EXPECT_LT(QFileInfo(arquivoBanco).size(), tamanhoAntes);
    EXPECT_FALSE(QFileInfo::exists(pastas.windows() + "/bdtemp.db"));
}

TEST_F(DialogoComConexao, UmReparoQueFalhaDeixaOBancoComoEstava)
{
    conecta();
    preencheBanco();
    EstadoDoCore().ConexaoBanco->Close();
    const QByteArray bytes = PastasTemporarias::Le(arquivoBanco);
    // The work file's place is taken by a folder that cannot be removed.
    QDir().mkpath(pastas.windows() + "/bdtemp.db/ocupado");
    PRC_PARA_BD d;
    ASSERT_TRUE(d.Carrega());
    teste::Filho<QPushButton>(&d, "CMD_REPA_BD")->click();

    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, "Solicite a todos os usuários que fechem os sistemas!");
    EXPECT_EQ(teste::Filho<QLabel>(&d, "LBLInf")->text(), "Verificando integridade do banco de dados, aguarde...");
    EXPECT_EQ(PastasTemporarias::Le(arquivoBanco), bytes);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
}

TEST_F(DialogoComConexao, SemDireitoODialogoNaoAbre)
{
    conecta();
    EstadoDoCore().UsuarioAtual = 7;   // a user of no group
    PRC_PARA_BD d;
    EXPECT_FALSE(d.Carrega());
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, "Usuário não autorizado!");
    EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Exclamacao);

    dialogos.Limpa();
    EstadoDoCore().UsuarioAtual = 1;
    PRC_PARA_BD outro;
    EXPECT_TRUE(outro.Carrega());
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}
