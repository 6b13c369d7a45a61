/*
 * Runs the connection-parameters dialog against a live test database of whichever engine the suite
 * is instantiated with. `campos` gives the values the dialog's fields need for that engine. Both
 * tests then check what reaches the INI file and the shared core state. The first test lets
 * `ConectaBanco` open the dialog itself and answers it from a modal callback. The second builds
 * the dialog directly over an entry already written.
 */
#include "prc_para_bd_motores.h"

#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "shell/prc_para_bd.h"
#include "platform/pastas.h"
#include "support/filhos.h"
#include "support/pastas_temporarias.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace kadrel::teste {

// The session is torn down first. Then `DefineDialogoParametrosConexao` gets an empty value, so
// the hook set by `InstalaParametrosConexao` in the first-start test does not outlive it.
void DialogoNoBanco::TearDown()
{
    SessaoTeste::TearDown();
    DefineDialogoParametrosConexao({});
}

// For SQLite, the local field is the file path cut from the connection string after "Data
// Source=", which is 12 characters long. For example, "Data Source=/tmp/b.db" gives "/tmp/b.db",
// with no user. For PostgreSQL, the DSN and user come from environment variables.
DialogoNoBanco::Campos DialogoNoBanco::campos()
{
    if (banco().motor() == MotorTeste::SQLite) {
        const QString cs = banco().stringConexao();
        return {"SQLITE", "localhost", cs.mid(cs.indexOf("Data Source=") + 12), ""};
    }
    // The server is pinged before the connection: loopback only.
    return {"POSTGRESQL", "127.0.0.1", qEnvironmentVariable("KADREL_PG_DSN"), qEnvironmentVariable("KADREL_PG_USER")};
}

// The first start: no INI file, or one that names no database (other bytes,
// no section "Banco de Dados"); ConectaBanco shows the dialog with its notice,
// the user fills it in and saves, closes it, and the connection opens on what
// was written.
TEST_P(DialogoNoBanco, PrimeiroInicioGravaOIniEAConexaoAbreOBanco)
{
    const Campos c = campos();
    InstalaParametrosConexao();
    const QString ini = caminhoIni();
    // The bytes are fixed by a formula, each below 251. The garbage file is therefore the same on
    // every run and needs no seed.
    QByteArray aleatorios(2048, 0);
    for (int i = 0; i < aleatorios.size(); ++i)
        aleatorios[i] = char((i * 7919 + 13) % 251);
    // A case with no bytes removes the INI and writes nothing. `motivo` is the clause the dialog's
    // notice must give for that case.
    const struct {
        const char* caso;
        std::optional<QByteArray> bytes;   // nothing: no file
        const char* motivo;
    } casos[] = {
        {"no file", std::nullopt, " não existe"},
        {"random bytes", aleatorios, " não tem os parâmetros do banco de dados"},
        {"no section", QByteArray("[Outros Parametros]\r\nGerar Log Consulta=0\r\n"),
         " não tem os parâmetros do banco de dados"},
    };
    // Each case starts from the same ground: closed connection, no database type, an empty dialog
    // log, and no INI file. This way one case's file or open connection cannot satisfy the next.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        auto& estado = EstadoDoCore();
        estado.ConexaoBanco->Close();
        estado.TipoBanco.clear();
        dialogos.Limpa();
        QFile::remove(CaminhoLocal(ini));
        if (caso.bytes)
            PastasTemporarias::Escreve(CaminhoLocal(ini), *caso.bytes);
        QString notaInicial, aviso;
        bool aceito = true;
        // The callback runs when a form is shown modally and ignores every form but this dialog.
        // It reads the notice, fills the fields as a user would and saves. It then keeps the
        // notice and the dialog's result after saving.
        dialogos.AoMostrarModal([&](const QString& nome) {
            if (nome != "PRC_PARA_BD")
                return;
            QWidget* d = FormAberto(nome);
            ASSERT_TRUE(d);
            notaInicial = Filho<QLabel>(d, "LBLInf")->text();
            // `setEditText` puts the engine's name in the editable combo without relying on its
            // item order.
            Filho<QComboBox>(d, "Cbo_BD")->setEditText(c.tipo);
            Filho<QLineEdit>(d, "Txt_Servidor")->setText(c.servidor);
            Filho<QComboBox>(d, "Cbo_Fomat_Data")->setCurrentIndex(0);
            Filho<QLineEdit>(d, "Txt_Local_BD")->setText(c.local);
            Filho<QLineEdit>(d, "Txt_User")->setText(c.usuario);
            // The click happens inside the modal call, so the INI is written before `ConectaBanco`
            // goes on to open the connection.
            Filho<QPushButton>(d, "Cmd_Grv")->click();
            aviso = Filho<QLabel>(d, "LBLInf")->text();
            aceito = static_cast<QDialog*>(d)->result() == QDialog::Accepted;
        });

        // One call covers the whole first start: find no usable entry, show the dialog, then
        // connect with what the dialog wrote.
        EXPECT_TRUE(ConectaBanco(*estado.ConexaoBanco));

        // Only this dialog may appear; an error form would mean the saved values failed to
        // connect.
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{"PRC_PARA_BD"});
        EXPECT_EQ(notaInicial, "Nenhuma configuração de conexão foi encontrada (o arquivo "
                                   + QDir::toNativeSeparators(CaminhoLocal(ini)) + caso.motivo
                                   + "). Informe os parâmetros do banco de dados e grave.");
        EXPECT_EQ(aviso, "Criação do Arquivo Arquivo INI Realizada com Sucesso!!");
        EXPECT_FALSE(aceito);   // a new file leaves the dialog open
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Caixas().value(0).texto.toStdString();
        EXPECT_EQ(estado.ConexaoBanco->State(), ado::adStateOpen);
        EXPECT_EQ(estado.TipoBanco, c.tipo);
        EXPECT_EQ(estado.NomeBanco, c.local);
        // The credentials went to the file scrambled.
        EXPECT_EQ(LeIni("Banco de Dados", "Security", ini), "1");
        // The server is stored as the output of `CodificaTexto`, not as typed.
        EXPECT_EQ(LeIni("Banco de Dados", "Servidor", ini), CodificaTexto(c.servidor));
        // The database path must differ from the plain text yet decode back to it.
        EXPECT_NE(LeIni("Banco de Dados", "Arquivo Dados", ini), c.local);
        EXPECT_EQ(DecodificaTexto(LeIni("Banco de Dados", "Arquivo Dados", ini)), c.local);
        // A new file also gets these defaults in sections the dialog does not show.
        EXPECT_EQ(LeIni("Banco de Dados", "Conexao", ini), "0");
        EXPECT_EQ(LeIni("Outros Parametros", "Gerar Feriado", ini), "0");
    }
}

// An existing entry is shown plain; saving it unchanged writes the same
// scrambled texts, reopens the connection, seeds the empty base and closes.
TEST_P(DialogoNoBanco, UmaEntradaExistenteApareceClaraEVoltaCodificada)
{
    // The second test covers an entry that already exists, written scrambled with Security=1, and
    // the dialog built directly.
    const Campos c = campos();
    const QString ini = caminhoIni();
    // The entry's password is the one the connection opens with: the server's user's.
    const QString senha = banco().motor() == MotorTeste::PostgreSQL ? qEnvironmentVariable("KADREL_PG_PASSWORD")
                                                                    : QStringLiteral("senha");
    GravaIni("Banco de Dados", "Nome", c.tipo, ini);
    GravaIni("Banco de Dados", "Servidor", CodificaTexto(c.servidor), ini);
    GravaIni("Banco de Dados", "Formato Data", "dd/mm/yyyy", ini);
    GravaIni("Banco de Dados", "Arquivo Dados", CodificaTexto(c.local), ini);
    GravaIni("Banco de Dados", "User Name", CodificaTexto(c.usuario), ini);
    GravaIni("Banco de Dados", "Password", CodificaTexto(senha), ini);
    GravaIni("Banco de Dados", "Security", "1", ini);
    GravaIni("Banco de Dados", "Conexao", "1", ini);
    // These raw, scrambled values are kept so the re-save can be compared byte for byte.
    const QStringList chaves{"Servidor", "Arquivo Dados", "User Name", "Password"};
    QStringList antes;
    for (const QString& k : chaves)
        antes << LeIni("Banco de Dados", k, ini);

    PRC_PARA_BD d;
    ASSERT_TRUE(d.Carrega());
    EXPECT_EQ(Filho<QComboBox>(&d, "Cbo_BD")->currentText(), c.tipo);
    EXPECT_EQ(Filho<QLineEdit>(&d, "Txt_Servidor")->text(), c.servidor);
    EXPECT_EQ(Filho<QLineEdit>(&d, "Txt_Local_BD")->text(), c.local);
    EXPECT_EQ(Filho<QLineEdit>(&d, "Txt_User")->text(), c.usuario);
    EXPECT_EQ(Filho<QLineEdit>(&d, "Txt_Senha")->text(), senha);
    // Conexao=1 in the file is shown as "ODBC" in the connection-type combo.
    EXPECT_EQ(Filho<QComboBox>(&d, "CBO_TP_CON")->currentText(), "ODBC");

    Filho<QPushButton>(&d, "Cmd_Grv")->click();

    QStringList depois;
    for (const QString& k : chaves)
        depois << LeIni("Banco de Dados", k, ini);
    // Saving unchanged values must give the same stored text, so the encoding must turn one plain
    // value into one stored value every time.
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(LeIni("Banco de Dados", "Conexao", ini), "1");
    // Unlike a new file, saving over an existing entry closes the dialog as accepted.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Filho<QLabel>(&d, "LBLInf")->text(), "Alteração do Arquivo Arquivo INI Realizada com Sucesso!!");
    auto& estado = EstadoDoCore();
    EXPECT_EQ(estado.ConexaoBanco->State(), ado::adStateOpen);
    // The only box is the informational one; an error box would mean the reopen or the seeding
    // failed.
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Informacao);
    // The base had no company: the master user was seeded.
    EXPECT_EQ(BuscaValorCampo("GLB_USU", "NM_USU", "CD_USU = 1").toString(), "VOPA");
}

} // namespace kadrel::teste
