/*
 * Tests TrataErro and the helpers around it. TrataErro shows the GLB_ERR_SIST error dialog, and
 * the tests check the wording of known causes, the buttons each flag enables, the answer returned,
 * the rollback of an open transaction, the LimiteDeErro and PassaPorCima boundaries, and
 * ErroAtual. The fixture pins the program and database versions and hooks the scripted recorder.
 * Whenever the dialog would be shown modally, its widgets are read into a Visto, and an optional
 * acao can click buttons before it closes. Answers are queued by form name with RespondeModal;
 * with none queued, the close box answers CANCELAR.
 */
#include "shell/erro_sistema.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/trata_erro.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/widgets/ponteiro.h"
#include "support/banco_teste.h"
#include "support/utf8.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <optional>

using namespace kadrel;

namespace {

GLB_ERR_SIST* dialogoAberto()
{
    // Finds the dialog by object name among the top-level widgets, or returns nullptr when there
    // is none. The tests use nullptr to check that each call unloaded its dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"GLB_ERR_SIST")
            return qobject_cast<GLB_ERR_SIST*>(w);
    return nullptr;
}

// What the dialog showed when it would have been shown.
struct Visto {
    // The window title, the screen label, the explanation, the details box text, the version label
    // and the Detalhes button's caption.
    QString titulo, rotulo, explicacao, detalhes, versao, botaoDetalhes;
    // Whether each button and the details box were enabled, and whether the details were open when
    // shown.
    bool repetir = false, cancelar = false, abortar = false, conexao = false, detalhesAbertos = false;
    bool detalhesHabilitados = false;
    // In pixels; tests compare them with the dialog's twips constants divided by TwipsPorPixel.
    int altura = 0, largura = 0;
};

class TrataErroTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        EstadoDoCore().Versao = {4, 11, 3605};
        // Appears after "Versão BD:" in the dialog's version label.
        EstadoDoCore().VersaoBase = u8("812");
        roteiro.AoMostrarModal([this](const QString& nome) {
            // An ASSERT in this lambda ends only the lambda; the failure is still recorded against
            // the running test.
            ASSERT_EQ(nome, u8("GLB_ERR_SIST"));
            GLB_ERR_SIST* d = dialogoAberto();
            ASSERT_NE(d, nullptr);
            Visto v;
            v.titulo = d->windowTitle();
            v.rotulo = d->LblNmTelaProcedimento->text();
            // A text box keeps its lines apart with LF; the texts are written with CR LF.
            v.explicacao = d->lblErro->toPlainText().replace(u'\n', u8("\r\n"));
            v.detalhes = d->txtErro->toPlainText();
            v.versao = d->lblVersion->text();
            v.botaoDetalhes = d->btnDetalhes->text();
            v.repetir = d->btnRepetir->isEnabled();
            v.cancelar = d->btnCancelar->isEnabled();
            v.abortar = d->btnAbortar->isEnabled();
            v.conexao = d->btnParamConexao->isEnabled();
            v.detalhesAbertos = d->DetalhesAbertos();
            v.detalhesHabilitados = d->txtErro->isEnabled();
            v.altura = d->height();
            v.largura = d->width();
            // Stored before acao runs, so clicks made by acao never change what visto holds.
            visto = v;
            if (acao)
                acao(*d);
        });
    }
    void TearDown() override
    {
        // Some tests leave the hourglass set, so the default pointer is restored for the next
        // test.
        DefinePonteiroTela(ponteiros::Padrao);
        ReiniciaEstadoCore();
    }
    DialogosRoteirizados roteiro;
    // Empty until the dialog is shown; tests reset it to tell whether a given call showed the
    // dialog.
    std::optional<Visto> visto;
    // Set by a test to click buttons on the open dialog; left empty, the dialog closes untouched.
    std::function<void(GLB_ERR_SIST&)> acao;
};

TEST_F(TrataErroTeste, RespostasDoDialogo)
{
    struct Caso {
        // The close-box row answers false and records CANCELAR, like an explicit Cancelar.
        const char* resposta;   // nullptr: the close box (no answer queued)
        bool resultado;
        int16_t conexaoPedida;
        // The hourglass is set before every call. It is back afterwards only for REPETIR; the
        // other answers leave the default pointer.
        int ponteiro;
    } casos[] = {
        {"CANCELAR", false, 0, ponteiros::Padrao},
        {nullptr, false, 0, ponteiros::Padrao},
        {"REPETIR", true, 0, ponteiros::Ampulheta},
        {"CONEXAO", true, -1, ponteiros::Padrao},
    };
    for (const Caso& c : casos) {
        DefinePonteiroTela(ponteiros::Ampulheta);
        if (c.resposta)
            roteiro.RespondeModal(u8("GLB_ERR_SIST"), u8(c.resposta));
        int16_t conexaoPedida = 0;
        // The -1 flags enable Cancelar, Repetir and the connection button. For CONEXAO,
        // conexaoPedida comes back as -1. The padded screen name is shown trimmed, as the buttons
        // test checks.
        const bool r = TrataErro(Erro(13, u8("Kadrel"), u8("Tipos incompatíveis")), -1, -1, 0, &conexaoPedida, -1,
                                 u8("  CTB_CONF  "));
        const char* nome = c.resposta ? c.resposta : "(close box)";
        EXPECT_EQ(r, c.resultado) << nome;
        EXPECT_EQ(conexaoPedida, c.conexaoPedida) << nome;
        EXPECT_EQ(PonteiroTela(), c.ponteiro) << nome;
        EXPECT_EQ(EstadoDoCore().RespostaErro, u8(c.resposta ? c.resposta : "CANCELAR")) << nome;
    }
    // One dialog per call, four in all, and no message box.
    EXPECT_EQ(roteiro.FormsMostrados().size(), 4);
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(dialogoAberto(), nullptr);   // unloaded after each call
}

// The faults a person can act on are named in the headline, in Portuguese;
// the number and the technical description stay under Detalhes.
TEST_F(TrataErroTeste, CausaConhecidaDaOTituloEDetalhesGuardamOErro)
{
    // Every headline ends with this line, so only the text before it changes.
    const QString detalhes = u8("\r\nClique no botão Detalhes para maiores informações.");
    const struct {
        int numero;
        Causa causa;
        const char* descricao;
        const char* titulo;
    } casos[] = {
        {75, Causa::DiscoCheio, "Path/File access error: /c/D01.txt (Unknown error)",
         "Disco cheio: não há espaço para gravar.\r\nLibere espaço no disco e tente novamente."},
        {75, Causa::PastaSomenteLeitura, "Path/File access error: /c/D01.txt (Read-only file system)",
         "Pasta somente leitura: não é permitido gravar nela.\r\nVerifique a permissão de gravação da pasta ou "
         "escolha outra."},
        {75, Causa::ArquivoSomenteLeitura, "Path/File access error: /c/D01.txt (Permission denied)",
         "Arquivo somente leitura: não é permitido alterá-lo.\r\nVerifique a permissão de gravação do arquivo."},
        {75, Causa::ArquivoEmUso, "Path/File access error: /c/D01.txt (Device or resource busy)",
         "Arquivo em uso por outro programa.\r\nFeche o outro programa e tente novamente."},
        {ado::erros::TempoEsgotado, Causa::BancoEmUso, "database is locked",
         "Banco de dados em uso por outro programa (bloqueado).\r\nAguarde o outro programa liberá-lo e tente "
         "novamente."},
        {ado::erros::ErroComando, Causa::BancoSomenteLeitura, "attempt to write a readonly database",
         "Banco de dados somente leitura: não é permitido gravar nele.\r\nVerifique a permissão de gravação do "
         "arquivo do banco de dados e da sua pasta."},
        {ado::erros::FalhaGeral, Causa::BancoDanificado, "database disk image is malformed",
         "Arquivo do banco de dados danificado.\r\nRestaure uma cópia de segurança do banco de dados."},
        {ado::erros::FalhaGeral, Causa::ServidorInacessivel, "could not connect to server: Connection refused",
         "Servidor de banco de dados não responde.\r\nVerifique a rede e se o servidor está ligado."},
    };
    // Error 75 gets a different headline for each cause, so the wording follows the cause rather
    // than the number.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        visto.reset();
        int16_t conexaoPedida = 0;
        TrataErro(Erro(c.numero, u8("Kadrel"), u8(c.descricao), c.causa), -1, -1, 0, &conexaoPedida, 0, QString());
        ASSERT_TRUE(visto);
        EXPECT_EQ(visto->explicacao, u8(c.titulo) + detalhes);
        EXPECT_EQ(visto->detalhes, QString::number(c.numero) + u8(" - ") + u8(c.descricao));
        // The text that ErroComando alone would give, seen in the buttons test, is replaced by the
        // cause's headline.
        EXPECT_FALSE(visto->explicacao.contains(u8("Campo para pesquisa em branco")));
    }
}

// A cause that names what failed (a folder, a table, a key of a file, the
// user) puts that name in the headline; the technical text stays under Detalhes.
TEST_F(TrataErroTeste, CausaComNomeDaOTituloComONome)
{
    // A cause's names fill its headline. An extra system message adds "(...)" after the folder,
    // and NomeDiario as the last name adds the phrase about the exports folder and can change the
    // advice. The limit figures, such as "237" or "4.077", arrive as names already formatted.
    const QString detalhes = u8("\r\nClique no botão Detalhes para maiores informações.");
    const struct {
        int numero;
        Causa causa;
        QStringList nomes;
        const char* descricao;
        const char* titulo;
    } casos[] = {
        {75,
         Causa::PastaNaoCriada,
         {u8("/c/MORVANE")},
         "Path/File access error: /c/MORVANE (File name too long)",
         "Não foi possível criar a pasta /c/MORVANE.\r\nVerifique se há permissão de gravação na pasta acima dela, ou "
         "escolha outra."},
        {75,
         Causa::PastaRemovida,
         {u8("/c/MORVANE")},
         "Path/File access error: /c/MORVANE/D01.txt (No such file or directory)",
         "A pasta /c/MORVANE foi removida durante a geração.\r\nNenhum arquivo foi gravado: gere-o novamente."},
        {75,
         Causa::NaoEPasta,
         {u8("/c/MORVANE")},
         "Path/File access error: /c/MORVANE/x (Not a directory: /c/MORVANE)",
         "/c/MORVANE não é uma pasta: é um arquivo.\r\nRemova ou renomeie o arquivo, ou escolha outra pasta."},
        {75,
         Causa::DiscoCheio,
         {u8("/c"), u8("No space left on device")},
         "Path/File access error: /c/D01.txt (No space left on device)",
         "Disco cheio: não há espaço para gravar na pasta /c (No space left on device).\r\nLibere espaço no disco e "
         "tente novamente."},
        {75,
         Causa::PastaSomenteLeitura,
         {u8("/c"), u8("Read-only file system")},
         "Path/File access error: /c/D01.txt (Read-only file system)",
         "Pasta somente leitura: não é permitido gravar na pasta /c (Read-only file system).\r\nVerifique a "
         "permissão de gravação da pasta ou escolha outra."},
        {75,
         Causa::DiscoCheio,
         {u8("/k/exportacoes-em-curso"), u8("No space left on device"), NomeDiario},
         "Path/File access error: /k/exportacoes-em-curso/1.a.diario (No space left on device)",
         "Disco cheio: não há espaço para gravar na pasta /k/exportacoes-em-curso, onde o programa anota as "
         "exportações em curso (No space left on device).\r\nLibere espaço no disco e tente novamente."},
        {75,
         Causa::PastaSomenteLeitura,
         {u8("/k/exportacoes-em-curso"), u8("Permission denied"), NomeDiario},
         "Path/File access error: /k/exportacoes-em-curso/1.a.diario (Permission denied)",
         "Pasta somente leitura: não é permitido gravar na pasta /k/exportacoes-em-curso, onde o programa anota as "
         "exportações em curso (Permission denied).\r\nVerifique a permissão de gravação dessa pasta: escolher "
         "outra pasta para o arquivo não resolve."},
        {75,
         Causa::CaminhoEPasta,
         {u8("/c/Mov.txt")},
         "Path/File access error: /c/Mov.txt (Is a directory)",
         "/c/Mov.txt é uma pasta: o arquivo não pode ser gravado com esse nome.\r\nRemova ou renomeie a pasta."},
        {ado::erros::FalhaGeral,
         Causa::SenhaRecusada,
         {u8("kadrel")},
         "FATAL:  password authentication failed for user \"kadrel\"",
         "Senha ou usuário recusados pelo servidor (usuário kadrel).\r\nVerifique o usuário e a senha da conexão."},
        {13,
         Causa::ValorLongo,
         {u8("Arquivo Dados"), u8("/w/VOPA2.INI")},
         "Type mismatch: 5000 characters",
         "Valor longo demais na chave Arquivo Dados do arquivo /w/VOPA2.INI.\r\nO valor passa de 255 caracteres: "
         "corrija-o no arquivo."},
        {ado::erros::ErroComando,
         Causa::TabelaInexistente,
         {u8("PDV_VD_IT")},
         "no such table: PDV_VD_IT",
         "A tabela PDV_VD_IT não existe no banco de dados.\r\nO banco de dados não tem a estrutura que o sistema "
         "espera."},
        {ado::erros::FalhaGeral,
         Causa::BancoInexistente,
         {u8("/d/kadrel.db")},
         "Arquivo de banco de dados não encontrado: \"/d/kadrel.db\".",
         "O arquivo de banco de dados /d/kadrel.db não existe.\r\nVerifique o parâmetro \"Arquivo Dados\" da seção "
         "\"Banco de Dados\" do arquivo INI."},
        {75,
         Causa::NaoEArquivo,
         {u8("/e/Mov.txt")},
         "Path/File access error: /e/Mov.txt (Not a regular file)",
         "/e/Mov.txt não é um arquivo comum (é um link simbólico, um pipe ou um dispositivo): o arquivo não pode ser "
         "gravado com esse nome.\r\nRemova ou renomeie esse item, ou escolha outro nome."},
        {75,
         Causa::TravaRecusada,
         {u8("/e")},
         "Path/File access error: /e/Mov.txt (Resource temporarily unavailable)",
         "Não foi possível travar os arquivos da pasta /e: outro programa os mantém travados.\r\nFeche o outro "
         "programa e tente novamente."},
        {ado::erros::FalhaGeral,
         Causa::CommitRecusado,
         {},
         "ERROR: recusado no commit",
         "O banco de dados recusou a confirmação (COMMIT) da transação.\r\nNada do que ela gravou ficou no banco de "
         "dados."},
        {75,
         Causa::PastaDiario,
         {u8("/k/exportacoes-em-curso"), u8("/k/exportacoes-em-curso"), u8("File exists")},
         "Path/File access error: /k/exportacoes-em-curso (File exists)",
         "Não foi possível criar a pasta /k/exportacoes-em-curso, onde o programa anota as exportações em curso: "
         "/k/exportacoes-em-curso não é uma pasta, é um arquivo.\r\nRemova ou renomeie o arquivo."},
        {75,
         Causa::PastaDiario,
         {u8("/k/exportacoes-em-curso"), QString(), u8("Permission denied")},
         "Path/File access error: /k/exportacoes-em-curso (Permission denied)",
         "Não foi possível criar a pasta /k/exportacoes-em-curso, onde o programa anota as exportações em curso: "
         "Permission denied.\r\nVerifique se há permissão de gravação na pasta acima dela."},
        {75,
         Causa::PastaDiarioAlheia,
         {u8("/k/exportacoes-em-curso")},
         "Path/File access error: /k/exportacoes-em-curso (not the user's own)",
         "A pasta /k/exportacoes-em-curso, onde o programa anota as exportações em curso, é de outro usuário ou outros "
         "usuários podem gravar nela: o programa não pode confiar nas anotações feitas ali.\r\nTorne-a do usuário que "
         "executa o programa, fechada à gravação dos demais, ou remova-a para que o programa a crie."},
        {75,
         Causa::NomeLongo,
         {u8("/e/Movimento.txt"), u8("237")},
         "Path/File access error: /e/Movimento.txt (name too long)",
         "O nome do arquivo /e/Movimento.txt é longo demais: o limite é de 237 bytes (uma letra acentuada conta 2), "
         "pois o arquivo é gravado primeiro sob um nome de trabalho mais longo, e o sistema de arquivos aceita nomes "
         "de até 255 bytes.\r\nEscolha um nome mais curto."},
        {75,
         Causa::CaminhoLongo,
         {u8("/e/Movimento.txt"), u8("4.077")},
         "Path/File access error: /e/Movimento.txt (name too long)",
         "O caminho do arquivo /e/Movimento.txt é longo demais: o limite é de 4.077 bytes (uma letra acentuada conta "
         "2), pois o arquivo é gravado primeiro sob um nome de trabalho mais longo, e os caminhos do sistema têm até "
         "4.095 bytes.\r\nEscolha uma pasta de caminho mais curto."},
        {75,
         Causa::CaminhoLongo,
         {u8("/k/exportacoes-em-curso"), u8("4.031"), NomeDiario},
         "Path/File access error: /k/exportacoes-em-curso (name too long)",
         "O caminho da pasta /k/exportacoes-em-curso, onde o programa anota as exportações em curso, é longo demais: "
         "o limite é de 4.031 bytes (uma letra acentuada conta 2), pois os caminhos do sistema têm até 4.095 "
         "bytes.\r\nInstale o programa em uma pasta de caminho mais curto."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        visto.reset();
        // The same Erro carries number, origin, description, cause and names, and goes to both
        // calls.
        const Erro erro(c.numero, u8("Kadrel"), u8(c.descricao), c.causa, c.nomes);
        // MotivoDoErro returns exactly the headline, without the Detalhes line.
        EXPECT_EQ(MotivoDoErro(erro), u8(c.titulo));
        // This overload takes an options struct; left empty, it uses the defaults.
        TrataErro(erro, {});
        ASSERT_TRUE(visto);
        EXPECT_EQ(visto->explicacao, u8(c.titulo) + detalhes);
        EXPECT_EQ(visto->detalhes, QString::number(c.numero) + u8(" - ") + u8(c.descricao));
    }
    // With no cause given, MotivoDoErro returns empty, and the explanation falls back to the
    // number.
    EXPECT_TRUE(MotivoDoErro(Erro(3704, u8("Kadrel"), u8("x"))).isEmpty());
}

TEST_F(TrataErroTeste, BotoesSeguemOsFlagsEOTextoSegueONumero)
{
    struct Caso {
        int numero;
        int16_t cancelar, repetir, conexao;
        const char* explicacao;
    } casos[] = {
        {3704, -1, 0, 0, " Erro não interpretado.\r\n  Clique no botão Detalhes para maiores informações."},
        {94, 0, -1, 0,
         "Código de Erro gerado pelo programa.\r\nCampo no banco de dados se encontra nulo.\r\nClique no botão "
         "Detalhes para maiores informações."},
        {70, 0, 0, -1, "Código de Erro gerado pelo programa.\r\n\r\nArquivo sendo usado, Por favor verifique"},
        {ado::erros::FalhaGeral, -1, -1, -1,
         "Código de Erro gerado pelo programa.\r\n\r\nClique no botão Detalhes para maiores informações."},
        {ado::erros::ErroComando, -1, 0, 0,
         "Código de Erro gerado pelo programa.\r\nCampo para pesquisa em branco\r\nCaso não deseja efetuar pesquisa "
         "clique em cancelar\r\nClique no botão Detalhes para maiores informações."},
    };
    for (const Caso& c : casos) {
        visto.reset();
        int16_t conexaoPedida = 0;
        TrataErro(Erro(c.numero, u8("Kadrel"), u8("descrição")), c.cancelar, c.repetir, 0, &conexaoPedida, c.conexao,
                  u8("  GLB_GERA_ARQ "));
        ASSERT_TRUE(visto) << c.numero;
        EXPECT_EQ(visto->explicacao, u8(c.explicacao)) << c.numero;
        EXPECT_EQ(visto->detalhes, QString::number(c.numero) + u8(" - descrição")) << c.numero;
        EXPECT_EQ(visto->cancelar, c.cancelar != 0) << c.numero;
        EXPECT_EQ(visto->repetir, c.repetir != 0) << c.numero;
        EXPECT_EQ(visto->conexao, c.conexao != 0) << c.numero;
        EXPECT_TRUE(visto->abortar) << c.numero;
        EXPECT_EQ(visto->titulo, u8("Kadrel"));
        // The screen name is trimmed before it reaches the label.
        EXPECT_EQ(visto->rotulo, u8("GLB_GERA_ARQ"));
        EXPECT_EQ(visto->versao, u8("Versão.: 04.11.3605     Versão BD: 812"));
        EXPECT_FALSE(visto->detalhesAbertos);
        EXPECT_FALSE(visto->detalhesHabilitados);
        EXPECT_EQ(visto->botaoDetalhes, u8("D&etalhes"));
        // Details closed give the closed height.
        EXPECT_EQ(visto->altura, GLB_ERR_SIST::AlturaFechadaTwips / GLB_ERR_SIST::TwipsPorPixel);
        // The designed width, or wider where the row of buttons needs it to show every caption whole.
        EXPECT_GE(visto->largura, GLB_ERR_SIST::LarguraTwips / GLB_ERR_SIST::TwipsPorPixel);
        // Allows up to 100 pixels above the designed width for the button captions.
        EXPECT_LE(visto->largura, GLB_ERR_SIST::LarguraTwips / GLB_ERR_SIST::TwipsPorPixel + 100);
    }
}

// No answer is queued, so the close box answers and TrataErro returns false.
TEST_F(TrataErroTeste, Erro9999AbreDetalhesSemAbortar)
{
    int16_t conexaoPedida = 0;
    EXPECT_FALSE(TrataErro(Erro(9999, u8("Erro banco de dados"), u8("violação de chave")), -1, 0, 0, &conexaoPedida,
                           0, QString()));
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->titulo, u8("Erro banco de dados"));
    // For 9999, Abortar is disabled, and the details start open and enabled at the open height.
    EXPECT_FALSE(visto->abortar);
    EXPECT_TRUE(visto->detalhesAbertos);
    EXPECT_TRUE(visto->detalhesHabilitados);
    EXPECT_EQ(visto->botaoDetalhes, u8("&Detalhes <<"));
    EXPECT_EQ(visto->altura, GLB_ERR_SIST::AlturaAbertaTwips / GLB_ERR_SIST::TwipsPorPixel);
    EXPECT_EQ(visto->detalhes, u8("9999 - violação de chave"));
    // A statement the database refused is not worded as the user's fault; a form's own check still is.
    EXPECT_EQ(visto->explicacao,
              u8("Erro gerado pelo banco de dados.\r\nClique no botão Detalhes para maiores informações."));
    // Same number, yet only the origin and the description differ from the case above, and the
    // wording becomes the user-data text.
    EXPECT_EQ(ExplicacaoErro(Erro(9999, u8("Parametrização de contas contábeis"), u8("Informe a conta."))),
              u8("Erro gerado por inconsistência de dados informados pelo usuário.\r\nClique no botão Detalhes para "
                 "maiores informações."));
}

TEST_F(TrataErroTeste, Erro438NaoMostraNadaNemDesfaz)
{
    // A real SQLite connection gives the handler a transaction it could undo.
    teste::BancoTeste banco(teste::MotorTeste::SQLite);
    EstadoDoCore().ConexaoBanco = banco.abre();
    auto& c = *EstadoDoCore().ConexaoBanco;
    c.BeginTrans();
    int16_t conexaoPedida = 0;
    // Even with every flag set, 438 shows no dialog and returns false.
    EXPECT_FALSE(TrataErro(Erro(438, u8("Kadrel"), u8("membro")), -1, -1, -1, &conexaoPedida, -1, QString()));
    EXPECT_TRUE(roteiro.FormsMostrados().isEmpty());
    // The transaction is still open: 438 leaves it alone.
    EXPECT_EQ(c.NivelTransacao(), 1);
    // Closes the transaction the test began, before the connection goes away.
    c.RollbackTrans();
}

TEST_F(TrataErroTeste, SqlEDetalhes)
{
    EstadoDoCore().UltimoSql = u8("UPDATE GLB_USU SET SENHA = 'X' WHERE CD_USU = 1");
    QString depoisSql, botao1, botao2;
    int altura1 = 0, altura2 = 0;
    // Runs while the dialog is open: shows the SQL, then toggles Detalhes open and closed,
    // recording each state.
    acao = [&](GLB_ERR_SIST& d) {
        d.BTN_SQL->click();
        depoisSql = d.lblErro->toPlainText();
        d.btnDetalhes->click();
        botao1 = d.btnDetalhes->text();
        altura1 = d.height();
        d.btnDetalhes->click();
        botao2 = d.btnDetalhes->text();
        altura2 = d.height();
    };
    int16_t conexaoPedida = 0;
    TrataErro(Erro(3704, u8("Kadrel"), u8("fechado")), -1, 0, 0, &conexaoPedida, 0, QString());
    // The statement replaces the explanation, with the password hidden.
    EXPECT_EQ(depoisSql, u8("UPDATE GLB_USU SET SENHA = '****' WHERE CD_USU = 1"));
    // Opening shows "<<" and the open height; closing shows ">>" and the closed height again.
    EXPECT_EQ(botao1, u8("&Detalhes <<"));
    EXPECT_EQ(altura1, GLB_ERR_SIST::AlturaAbertaTwips / GLB_ERR_SIST::TwipsPorPixel);
    EXPECT_EQ(botao2, u8("&Detalhes >>"));
    EXPECT_EQ(altura2, GLB_ERR_SIST::AlturaFechadaTwips / GLB_ERR_SIST::TwipsPorPixel);
}

// An error that knows the statement that failed (a refused COMMIT) shows it
// in the SQL box in place of the last statement sent; any other keeps that one.
TEST_F(TrataErroTeste, SqlMostraOComandoQueFalhou)
{
    QString sql;
    acao = [&](GLB_ERR_SIST& d) {
        d.BTN_SQL->click();
        sql = d.lblErro->toPlainText();
    };
    const QString insercao = u8("INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP) VALUES (1)");
    // Runs both ways: with and without a command recorded on the error.
    for (const bool doCommit : {true, false}) {
        SCOPED_TRACE(doCommit);
        // Set again on each pass, so both passes start from the same last statement.
        EstadoDoCore().UltimoSql = insercao;
        Erro erro(ado::erros::FalhaGeral, u8("Kadrel"), u8("recusado no commit"),
                  doCommit ? Causa::CommitRecusado : Causa::Nenhuma);
        // defineComando records the statement that failed; the SQL button then shows it instead of
        // UltimoSql.
        if (doCommit)
            erro.defineComando(u8("COMMIT"));
        TrataErro(erro, {});
        EXPECT_EQ(sql, doCommit ? u8("COMMIT") : insercao);
    }
}

TEST_F(TrataErroTeste, BotoesDoDialogoGravamAResposta)
{
    struct Caso {
        const char* botao;
        const char* resposta;
    } casos[] = {{"btnRepetir", "REPETIR"}, {"btnCancelar", "CANCELAR"}, {"btnParamConexao", "CONEXAO"}};
    for (const Caso& c : casos) {
        // A dialog built on its own, without TrataErro: clicking a button is enough to write the
        // answer.
        GLB_ERR_SIST d;
        // Preset to CANCELAR, so a button that changes it shows, and the Cancelar row shows it
        // being written anyway.
        EstadoDoCore().RespostaErro = u8("CANCELAR");
        d.findChild<QPushButton*>(u8(c.botao))->click();
        EXPECT_EQ(EstadoDoCore().RespostaErro, u8(c.resposta)) << c.botao;
    }
}

TEST_F(TrataErroTeste, AbortarEncerraOPrograma)
{
    // The end of the program throws ProgramaEncerrado, so the test survives Abortar; leaving scope
    // restores the default ending.
    EncerramentoSimulado simulado;
    roteiro.RespondeModal(u8("GLB_ERR_SIST"), u8("ABORTAR"));
    int16_t conexaoPedida = 0;
    try {
        TrataErro(Erro(13, u8("Kadrel"), u8("x")), -1, -1, 0, &conexaoPedida, 0, QString());
        // Reached only if Abortar let TrataErro return.
        FAIL() << "TrataErro returned after Abortar";
    } catch (const ProgramaEncerrado&) {
    }
}

TEST_F(TrataErroTeste, DesfazTransacao)
{
    teste::BancoTeste banco(teste::MotorTeste::SQLite);
    EstadoDoCore().ConexaoBanco = banco.abre();
    auto& c = *EstadoDoCore().ConexaoBanco;
    int16_t conexaoPedida = 0;

    // An open transaction is rolled back before the dialog.
    c.BeginTrans();
    // The insert the rollback must remove.
    c.Execute(u8("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'A')"), nullptr, ado::adExecuteNoRecords);
    TrataErro(Erro(13, u8("Kadrel"), u8("x")), -1, 0, -1, &conexaoPedida, 0, QString());
    EXPECT_EQ(c.NivelTransacao(), 0);
    // The inserted row is gone, so the rollback undid the work, not just the level.
    EXPECT_EQ(c.Execute(u8("SELECT COUNT(*) FROM PRC_EMP")).Fields(0).Value().toInt(), 0);

    // None open: no message, the dialog as usual.
    TrataErro(Erro(13, u8("Kadrel"), u8("x")), -1, 0, -1, &conexaoPedida, 0, QString());
    // With no transaction open, nothing is undone and no box is shown; the count of 2 includes the
    // first call's dialog.
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    EXPECT_EQ(roteiro.FormsMostrados().size(), 2);

    // A closed connection: the failure in its own box, then the dialog.
    c.Close();
    // Rolling back on a closed connection fails, and the handler still shows its dialog and
    // returns false.
    EXPECT_FALSE(TrataErro(Erro(13, u8("Kadrel"), u8("x")), -1, 0, -1, &conexaoPedida, 0, QString()));
    ASSERT_EQ(roteiro.Caixas().size(), 1);
    // The failure's own box: a title with the "versão" word, a text starting "3704 - ", and the
    // critical icon.
    EXPECT_EQ(roteiro.Caixas()[0].titulo, u8("Falha Geral versão 04.11.36.05"));
    EXPECT_TRUE(roteiro.Caixas()[0].texto.startsWith(u8("3704 - "))) << roteiro.Caixas()[0].texto.toStdString();
    EXPECT_EQ(roteiro.Caixas()[0].icone, Icone::Critico);
    EXPECT_EQ(roteiro.FormsMostrados().size(), 3);
}

// A transaction belongs to the command that began it: a failure of another
// command leaves it to its owner, a rollback by another is reported by the
// data layer, and a command refused while work held the database shows nothing.
TEST_F(TrataErroTeste, OnlyTheOwnerUndoesItsTransaction)
{
    teste::BancoTeste banco(teste::MotorTeste::SQLite);
    EstadoDoCore().ConexaoBanco = banco.abre();
    auto& c = *EstadoDoCore().ConexaoBanco;
    QList<std::pair<quint64, quint64>> deOutro;
    // Records each transaction ended by a command other than its owner, as the owner's and the
    // ender's ids.
    ado::DefineAoTerminarDeOutro([&](quint64 dono, quint64 outro) { deOutro.append({dono, outro}); });
    // On leaving, installs a hook that fails any later test in which a transaction is ended by
    // another command.
    const auto volta = qScopeGuard([] {
        ado::DefineAoTerminarDeOutro([](quint64 dono, quint64 outro) {
            ADD_FAILURE() << "transaction of command " << dono << " ended by " << outro;
        });
    });
    QObject formA, formB;
    quint64 dono = 0;
    {
        // While a is alive, the transaction begun belongs to a's command; DonoAtual gives its
        // nonzero id.
        const ComandoEmCurso a(&formA);
        c.BeginTrans();
        dono = ado::DonoAtual();
        c.Execute(u8("INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (1, 'A')"), nullptr, ado::adExecuteNoRecords);
        EXPECT_NE(dono, 0u);
        EXPECT_EQ(c.DonoTransacao(), dono);
        EXPECT_TRUE(c.TransacaoDoAtual());
    }
    {
        const ComandoEmCurso b(&formB);
        // Under b, the open transaction is not the current command's.
        EXPECT_FALSE(c.TransacaoDoAtual());
        // A failure told where it happened, passed on through this command's boundary.
        try {
            EncerraExecucao(Erro(13, u8("Kadrel"), u8("x")));
        } catch (const Erro& erro) {
            EXPECT_FALSE(TrataErro(erro, {.desfazTransacao = true}));
        }
        // Still one level open: b's failure left a's transaction to its owner.
        EXPECT_EQ(c.NivelTransacao(), 1);
        // A refused command shows nothing, and it too leaves the transaction alone.
        EXPECT_FALSE(TrataErro(Erro(ComandoRecusado, u8("Kadrel"), u8("x")), {.desfazTransacao = true}));
        EXPECT_EQ(c.NivelTransacao(), 1);
        EXPECT_TRUE(roteiro.FormsMostrados().isEmpty());
        // No other command has ended the transaction yet, so the hook has not run.
        EXPECT_TRUE(deOutro.isEmpty());
    }
    // Outside any command, so the ender's id reported is 0.
    c.RollbackTrans();
    ASSERT_EQ(deOutro.size(), 1);
    EXPECT_EQ(deOutro[0].first, dono);
    EXPECT_EQ(deOutro[0].second, 0u);
}

// The boundary of event handlers: a failure shown with the options named, the
// end of the program passed through untouched, a body that runs through shows nothing.
TEST_F(TrataErroTeste, LimiteDeErroMostraFalhaEDeixaPassarOFim)
{
    // A body that runs through returns true and shows no dialog.
    EXPECT_TRUE(LimiteDeErro([] {}));
    EXPECT_FALSE(visto);

    // Cancelar is enabled without being asked for, and the connection button stays off. No answer
    // is queued, so the call returns false.
    EXPECT_FALSE(LimiteDeErro([] { throw Erro(70, u8("Kadrel"), u8("em uso")); },
                              {.repetir = true, .tela = u8("CTB_CONF")}));
    ASSERT_TRUE(visto);
    EXPECT_TRUE(visto->cancelar);
    EXPECT_TRUE(visto->repetir);
    EXPECT_FALSE(visto->conexao);
    EXPECT_EQ(visto->rotulo, u8("CTB_CONF"));
    EXPECT_EQ(visto->detalhes, u8("70 - em uso"));

    visto.reset();
    bool depois = false;
    // The end of the program passes through unshown; depois stays false because nothing after the
    // throw runs.
    EXPECT_THROW(LimiteDeErro([&] {
                     throw ProgramaEncerrado{3};
                     depois = true;
                 }),
                 ProgramaEncerrado);
    EXPECT_FALSE(visto);
    EXPECT_FALSE(depois);

    // A step passed over in silence, or with its own handling, says whether it ran through.
    int falhas = 0;
    // A failure runs the handler once and returns false; a run-through skips the handler and
    // returns true.
    EXPECT_FALSE(PassaPorCima([] { throw std::runtime_error("x"); }, [&] { ++falhas; }));
    EXPECT_TRUE(PassaPorCima([] {}, [&] { ++falhas; }));
    EXPECT_EQ(falhas, 1);
    // ProgramaEncerrado is not passed over, even without a handler.
    EXPECT_THROW(PassaPorCima([] { throw ProgramaEncerrado{1}; }), ProgramaEncerrado);
}

TEST_F(TrataErroTeste, ShowsTheDialogThroughItsHookAndWithoutOneTakesTheAnswerByName)
{
    // Reinstalls the default error dialog when the test ends, whatever happens.
    const auto volta = qScopeGuard([] { InstalaDialogoErro(); });
    std::optional<TelaErro> pedido;
    // The hook gets every field the dialog would show, and its return is taken as the answer.
    DefineDialogoErro([&](const TelaErro& t) {
        pedido = t;
        return u8("REPETIR");
    });
    const Erro senha(erros::BancoDados, u8("Gravar"), u8("falhou PWD=segredo;"));
    // The screen name arrives trimmed. The details start with the number and no longer hold the
    // password's value.
    EXPECT_TRUE(TrataErro(senha, {.cancelar = false, .repetir = true, .conexao = true, .tela = u8(" Tela1 ")}));
    ASSERT_TRUE(pedido);
    EXPECT_EQ(pedido->tela, u8("Tela1"));
    EXPECT_EQ(pedido->titulo, u8("Gravar"));
    EXPECT_EQ(pedido->explicacao, ExplicacaoErro(senha));
    EXPECT_FALSE(pedido->detalhes.contains(u8("segredo")));
    EXPECT_TRUE(pedido->detalhes.startsWith(QString::number(erros::BancoDados) + u8(" - ")));
    EXPECT_FALSE(pedido->cancelar);
    EXPECT_TRUE(pedido->repetir);
    EXPECT_TRUE(pedido->conexao);
    // dadosUsuario is set for this erros::BancoDados error.
    EXPECT_TRUE(pedido->dadosUsuario);
    // The hook replaced the form, so the recorder saw none.
    EXPECT_TRUE(roteiro.FormsMostrados().isEmpty());

    // No dialog installed (a program without a screen): the form's name alone answers.
    DefineDialogoErro(nullptr);
    // Drops the fixture's hook, so visto is no longer filled.
    roteiro.AoMostrarModal({});
    roteiro.RespondeModal(u8("GLB_ERR_SIST"), u8("REPETIR"));
    // One REPETIR queued: the first call takes it and returns true. The second finds none, so the
    // close box answers and it returns false.
    EXPECT_TRUE(TrataErro(Erro(5, u8("X"), u8("y")), {.repetir = true}));
    EXPECT_FALSE(TrataErro(Erro(5, u8("X"), u8("y")), {.repetir = true}));
    // Each call still showed the form, by name alone.
    EXPECT_EQ(roteiro.FormsMostrados(), (QStringList{u8("GLB_ERR_SIST"), u8("GLB_ERR_SIST")}));
}

TEST(ErroAtual, DaExcecaoCorrente)
{
    try {
        throw Erro(75, u8("X"), u8("acesso"));
    } catch (...) {
        // Inside a catch, ErroAtual rebuilds the thrown Erro with its number and origin.
        const Erro e = ErroAtual();
        EXPECT_EQ(e.numero(), 75);
        EXPECT_EQ(e.origem(), u8("X"));
    }
    try {
        throw std::runtime_error("quebrou");
    } catch (...) {
        // A standard exception becomes number 5, with its what() text as the description.
        const Erro e = ErroAtual();
        EXPECT_EQ(e.numero(), 5);
        EXPECT_EQ(e.descricao(), u8("quebrou"));
    }
}

} // namespace
