/*
 * Turns a failure into the error dialog and tells the caller what to do next. TrataErro is the
 * centre: it drops refused commands without a word, decides whether the shared connection's
 * transaction is rolled back, fills a TelaErro whose explanation comes from ExplicacaoErro, shows
 * it, and maps the answer to true (retry or a new connection), false, or the end of the program.
 * The explanation is the cause's text when the error carries one, else the fixed text of its
 * number, with the error's note last. Each step before the answer runs in a guard that shows its
 * own failure in a box and lets the next step follow. ErroAtual turns whatever exception is in
 * flight into the Erro the handler shows, letting the program's end pass through.
 */
#include "core/trata_erro.h"

#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/versao_gerada.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/ponteiro_tela.h"
#include "platform/texto.h"

#include <QCoreApplication>
#include <QVariant>
#include <new>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The default pointer, then the pending events (CursorNormal without a form).
void cursorNormal()
{
    // The pointer is reset before the pending events are handled, so the change is taken in before
    // any dialog opens.
    DefinePonteiroTela(ponteiros::Padrao);
    QCoreApplication::processEvents();
}

// A function-local static, built on first use and empty until DefineDialogoErro fills it; an empty
// function handed to DefineDialogoErro puts mostraDialogo back on the modal form.
std::function<QString(const TelaErro&)>& dialogoErro()
{
    static std::function<QString(const TelaErro&)> f;
    return f;
}

QString mostraDialogo(const TelaErro& tela)
{
    // The installed hook decides the answer alone; the modal form is asked only when no hook is
    // set.
    if (dialogoErro())
        return dialogoErro()(tela);
    return DialogosAtuais()
        .Modal(
            QString::fromLatin1(NomeDialogoErro), [] { return QVariant(u"CANCELAR"_s); }, u"CANCELAR"_s)
        .toString();
}

} // namespace

void DefineDialogoErro(std::function<QString(const TelaErro&)> mostra)
{
    dialogoErro() = std::move(mostra);
}

// A fixed text per number; every case but 9999 and the default opens with the line saying the
// program raised the code. Example: 70 gives that line, a blank line, then "Arquivo sendo usado,
// Por favor verifique".
QString ExplicacaoErro(int numero)
{
    const QString programa = u"Código de Erro gerado pelo programa."_s;
    const QString detalhes = u"Clique no botão Detalhes para maiores informações."_s;
    const QString semPesquisa = u"Caso não deseja efetuar pesquisa clique em cancelar"_s;
    const QString nl = u"\r\n"_s;
    switch (numero) {
    case 55: return programa + nl + u"Arquivo com abertura já realizada."_s;
    case 70: return programa + nl + nl + u"Arquivo sendo usado, Por favor verifique"_s;
    case 94: return programa + nl + u"Campo no banco de dados se encontra nulo."_s + nl + detalhes;
    case 481: return programa + nl + u"Arquivo Inválido, Verifique."_s + nl + detalhes;
    case erros::BancoDados:
        return u"Erro gerado por inconsistência de dados informados pelo usuário."_s + nl + detalhes;
    case ado::erros::FalhaGeral: return programa + nl + nl + detalhes;
    case ado::erros::ErroComando:
        return programa + nl + u"Campo para pesquisa em branco"_s + nl + semPesquisa + nl + detalhes;
    case ado::erros::EstouroNumerico:
        return programa + nl + u"Número muito extenso"_s + nl + semPesquisa + nl + detalhes;
    // Any number not listed falls here, including 0 from ErroAtual when nothing was thrown.
    default: return u" Erro não interpretado."_s + nl + u"  "_s + detalhes;
    }
}

namespace {

// Where a write failed, when the error names it: " na pasta X (reason)",
// with what the folder is for when it is the journals'.
QString ondeGravar(const Erro& erro)
{
    if (erro.nomes().size() < 2)
        return {};
    return u" na pasta "_s + erro.nomes()[0]
        + (erro.nomes().value(2) == NomeDiario ? u", onde o programa anota as exportações em curso"_s : QString())
        + u" ("_s + erro.nomes()[1] + u')';
}

// What a failure's cause asks of the user; empty when it has none.
QString explicacaoDaCausa(const Erro& erro)
{
    // value(0) yields an empty string when the error names nothing, so every cause still gets its
    // text, only without a name.
    const QString nome = erro.nomes().value(0);
    switch (erro.causa()) {
    case Causa::PastaNaoCriada:
        return u"Não foi possível criar a pasta "_s + nome
            + u".\r\nVerifique se há permissão de gravação na pasta acima dela, ou escolha outra."_s;
    case Causa::PastaRemovida:
        return u"A pasta "_s + nome
            + u" foi removida durante a geração.\r\nNenhum arquivo foi gravado: gere-o "
              u"novamente."_s;
    case Causa::NaoEPasta:
        return nome + u" não é uma pasta: é um arquivo.\r\nRemova ou renomeie o arquivo, ou escolha outra pasta."_s;
    case Causa::CaminhoEPasta:
        return nome
            + u" é uma pasta: o arquivo não pode ser gravado com esse nome.\r\nRemova ou renomeie a "
              u"pasta."_s;
    case Causa::NaoEArquivo:
        return nome
            + u" não é um arquivo comum (é um link simbólico, um pipe ou um dispositivo): o arquivo não pode ser "
              u"gravado com esse nome.\r\nRemova ou renomeie esse item, ou escolha outro nome."_s;
    case Causa::TravaRecusada:
        return u"Não foi possível travar os arquivos da pasta "_s + nome
            + u": outro programa os mantém travados.\r\nFeche o outro programa e tente novamente."_s;
    case Causa::SenhaRecusada:
        // The user is named only when the error carries one; otherwise the sentence closes
        // straight after "servidor".
        return u"Senha ou usuário recusados pelo servidor"_s
            + (nome.isEmpty() ? QString() : u" (usuário "_s + nome + u')')
            + u".\r\nVerifique o usuário e a senha da conexão."_s;
    case Causa::ValorLongo:
        return u"Valor longo demais na chave "_s + nome + u" do arquivo "_s + erro.nomes().value(1)
            + u".\r\nO valor passa de 255 caracteres: corrija-o no arquivo."_s;
    case Causa::TabelaInexistente:
        return u"A tabela "_s + nome
            + u" não existe no banco de dados.\r\nO banco de dados não tem a estrutura "
              u"que o sistema espera."_s;
    case Causa::BancoInexistente:
        return u"O arquivo de banco de dados "_s + nome
            + u" não existe.\r\nVerifique o parâmetro \"Arquivo "
              u"Dados\" da seção \"Banco de Dados\" do arquivo INI."_s;
    case Causa::DiscoCheio:
        return u"Disco cheio: não há espaço para gravar"_s + ondeGravar(erro)
            + u".\r\nLibere espaço no disco e tente novamente."_s;
    case Causa::PastaSomenteLeitura:
        // For the journals' folder the text says a different folder for the file will not help,
        // since the journal's place is not the user's choice.
        if (erro.nomes().value(2) == NomeDiario)
            return u"Pasta somente leitura: não é permitido gravar"_s + ondeGravar(erro)
                + u".\r\nVerifique a permissão de gravação dessa pasta: escolher outra pasta para o arquivo não "
                  u"resolve."_s;
        // mid(1) drops ondeGravar's leading space, which the literal already ends with; with no
        // names at all the folder is called "nela".
        return u"Pasta somente leitura: não é permitido gravar "_s
            + (erro.nomes().isEmpty() ? u"nela"_s : ondeGravar(erro).mid(1))
            + u".\r\nVerifique a permissão de gravação da pasta ou escolha outra."_s;
    case Causa::ArquivoSomenteLeitura:
        return u"Arquivo somente leitura: não é permitido alterá-lo.\r\nVerifique a permissão de gravação do "
               u"arquivo."_s;
    case Causa::ArquivoEmUso:
        return u"Arquivo em uso por outro programa.\r\nFeche o outro programa e tente novamente."_s;
    case Causa::BancoEmUso:
        return u"Banco de dados em uso por outro programa (bloqueado).\r\nAguarde o outro programa liberá-lo e "
               u"tente novamente."_s;
    case Causa::BancoSomenteLeitura:
        return u"Banco de dados somente leitura: não é permitido gravar nele.\r\nVerifique a permissão de gravação "
               u"do arquivo do banco de dados e da sua pasta."_s;
    case Causa::BancoDanificado:
        return u"Arquivo do banco de dados danificado.\r\nRestaure uma cópia de segurança do banco de dados."_s;
    case Causa::ServidorInacessivel:
        return u"Servidor de banco de dados não responde.\r\nVerifique a rede e se o servidor está ligado."_s;
    case Causa::ConexaoEncerrada:
        return u"A conexão com o servidor de banco de dados foi encerrada pelo servidor.\r\nO servidor continua "
               u"ligado: tente novamente, o programa abre uma nova conexão."_s;
    case Causa::CommitRecusado:
        return u"O banco de dados recusou a confirmação (COMMIT) da transação.\r\nNada do que ela gravou ficou no banco "
               u"de dados."_s;
    case Causa::PastaDiario: {
        // A path in nomes()[1] is a file standing where the folder should be; without one,
        // nomes()[2] holds the system's reason for the failure.
        const QString noCaminho = erro.nomes().value(1);
        const QString porque = noCaminho.isEmpty() ? erro.nomes().value(2)
                                                   : noCaminho + u" não é uma pasta, é um arquivo"_s;
        return u"Não foi possível criar a pasta "_s + nome + u", onde o programa anota as exportações em curso: "_s
            + porque
            + (noCaminho.isEmpty() ? u".\r\nVerifique se há permissão de gravação na pasta acima dela."_s
                                   : u".\r\nRemova ou renomeie o arquivo."_s);
    }
    case Causa::PastaDiarioAlheia:
        return u"A pasta "_s + nome
            + u", onde o programa anota as exportações em curso, é de outro usuário ou outros usuários podem gravar "
              u"nela: o programa não pode confiar nas anotações feitas ali.\r\nTorne-a do usuário que executa o "
              u"programa, fechada à gravação dos demais, ou remova-a para que o programa a crie."_s;
    case Causa::NomeLongo:
        return u"O nome do arquivo "_s + nome + u" é longo demais: o limite é de "_s + erro.nomes().value(1)
            + u" bytes (uma letra acentuada conta 2), pois o arquivo é gravado primeiro sob um nome de trabalho mais "
              u"longo, e o sistema de arquivos aceita nomes de até 255 bytes.\r\nEscolha um nome mais curto."_s;
    case Causa::CaminhoLongo:
        // The journals' folder follows from where the program is installed, so the advice is to
        // move the program rather than choose another folder.
        if (erro.nomes().value(2) == NomeDiario)
            return u"O caminho da pasta "_s + nome
                + u", onde o programa anota as exportações em curso, é longo demais: o limite é de "_s
                + erro.nomes().value(1)
                + u" bytes (uma letra acentuada conta 2), pois os caminhos do sistema têm até 4.095 bytes.\r\n"
                  u"Instale o programa em uma pasta de caminho mais curto."_s;
        return u"O caminho do arquivo "_s + nome + u" é longo demais: o limite é de "_s + erro.nomes().value(1)
            + u" bytes (uma letra acentuada conta 2), pois o arquivo é gravado primeiro sob um nome de trabalho mais "
              u"longo, e os caminhos do sistema têm até 4.095 bytes.\r\nEscolha uma pasta de caminho mais curto."_s;
    // No cause: the empty result makes callers fall back to the number's text.
    case Causa::Nenhuma:
        break;
    }
    return {};
}

} // namespace

// The cause's text alone, without the details hint or the note that ExplicacaoErro adds.
QString MotivoDoErro(const Erro& erro)
{
    return explicacaoDaCausa(erro);
}

namespace {
QString explicacaoSemNota(const Erro& erro)
{
    // Order matters: a known cause wins, then a 9999 raised by the database, and only then the
    // fixed text of the number.
    const QString causa = explicacaoDaCausa(erro);
    // 9999 is also the data layer's number: a statement the database refused is no fault of what the user typed.
    if (causa.isEmpty() && erro.numero() == erros::BancoDados && erro.origem() == u"Erro banco de dados")
        return u"Erro gerado pelo banco de dados."_s + u"\r\nClique no botão Detalhes para maiores informações."_s;
    if (causa.isEmpty())
        return ExplicacaoErro(erro.numero());
    return causa + u"\r\nClique no botão Detalhes para maiores informações."_s;
}
} // namespace

QString ExplicacaoErro(const Erro& erro)
{
    const QString explicacao = explicacaoSemNota(erro);
    // The note, when there is one, goes on its own line after everything else.
    return erro.nota().isEmpty() ? explicacao : explicacao + u"\r\n"_s + erro.nota();
}

bool TrataErro(const Erro& erro, int16_t OfereceCancelar, int16_t OfereceRepetir, int16_t DesfazTransacao,
               int16_t* SolicitaConexao, int16_t OfereceConexao, const QString& NomeTela)
{
    // A command refused while other work held the database did nothing: nothing to say.
    if (erro.numero() == erros::MembroNaoSuportado || erro.numero() == ComandoRecusado)
        return false;
    auto& e = EstadoDoCore();
    // Only the command that began the transaction undoes it: another's failure
    // under it leaves it to its owner.
    if (DesfazTransacao != 0 && e.ConexaoBanco && !e.ConexaoBanco->TransacaoDoAtual())
        DesfazTransacao = 0;
    // An error already shown needs no dialog; the rollback still happens, but only while a
    // transaction is open.
    if (ErroJaMostrado(erro)) {
        // Its dialog was answered where it happened: the work it stopped ends without a second one.
        if (DesfazTransacao != 0 && e.ConexaoBanco->NivelTransacao() > 0)
            PassaPorCima([&] { e.ConexaoBanco->RollbackTrans(); });
        return false;
    }

    // A step that fails is shown in a box of its own and the next one follows.
    auto passo = [](auto&& f) {
        try {
            f();
        } catch (const Erro& falha) {
            DefinePonteiroTela(ponteiros::Padrao);
            DialogosAtuais().Mensagem({u"Falha Geral versão "_s + VersaoPrograma(),
                                       QString::number(falha.numero()) + u" - "_s + falha.descricao(), Icone::Critico,
                                       Botoes::OK, 1});
        }
    };

    // The pointer goes back to normal first so the user can answer the dialog even if it was left
    // busy.
    passo([&] {
        cursorNormal();
        QCoreApplication::processEvents();
    });
    if (DesfazTransacao != 0) {
        passo([&] {
            try {
                // Nothing to roll back is not a failure; any other rollback error gets its own
                // box, and the error dialog still follows.
                e.ConexaoBanco->RollbackTrans();
            } catch (const Erro& falha) {
                if (falha.numero() != ado::erros::SemTransacao)
                    throw;
            }
        });
    }
    // The SQL box shows the statement that failed when the error knows it better than the last one sent.
    if (!erro.comando().isEmpty())
        e.UltimoSql = erro.comando();
    // dadosUsuario depends on the number alone, so a 9999 from the database also opens its details
    // and hides Abortar.
    const TelaErro tela{.tela = NomeTela.trimmed(),
                        // The database layer's own source is no word of the program's.
                        .titulo = ado::OrigemDoProvedor(erro.origem()) ? u"Erro banco de dados"_s : erro.origem(),
                        .explicacao = ExplicacaoErro(erro),
                        .detalhes = QString::number(erro.numero()) + u" - "_s + OcultaSenhas(erro.descricao()),
                        .cancelar = OfereceCancelar != 0,
                        .repetir = OfereceRepetir != 0,
                        .conexao = OfereceConexao != 0,
                        .dadosUsuario = erro.numero() == erros::BancoDados};
    passo([&] {
        QCoreApplication::processEvents();
        DefinePonteiroTela(ponteiros::Padrao);
    });
    passo([&] {
        // Cancel is set before the dialog, so if showing it fails inside passo, the answer stays
        // Cancel and TrataErro returns false.
        e.RespostaErro = u"CANCELAR"_s;
        e.RespostaErro = mostraDialogo(tela);
        QCoreApplication::processEvents();
    });

    // The answers are compared as exact text; anything else, such as CANCELAR or a closed box,
    // returns false.
    if (e.RespostaErro == u"ABORTAR")
        EncerraPrograma(0);
    if (e.RespostaErro == u"REPETIR") {
        // The hourglass covers the retry the caller makes once true comes back.
        DefinePonteiroTela(ponteiros::Ampulheta);
        return true;
    }
    if (e.RespostaErro == u"CONEXAO") {
        // A null SolicitaConexao is allowed: true is still returned, but the request is not
        // written anywhere.
        if (SolicitaConexao)
            *SolicitaConexao = -1;
        return true;
    }
    return false;
}

bool TrataErro(const Erro& erro, const OpcoesErro& o)
{
    // Each option becomes -1 or 0, the flag values the positional form expects.
    return TrataErro(erro, o.cancelar ? -1 : 0, o.repetir ? -1 : 0, o.desfazTransacao ? -1 : 0, o.solicitaConexao,
                     o.conexao ? -1 : 0, o.tela);
}

Erro ErroAtual()
{
    const QString programa = QStringLiteral(KADREL_TITULO);
    const std::exception_ptr atual = std::current_exception();
    // Called outside a catch there is nothing to convert: the result is error 0 with an empty
    // description.
    if (!atual)
        return Erro(0, programa, QString());
    try {
        std::rethrow_exception(atual);
    } catch (const Erro& erro) {
        // The program's own errors come back unchanged, with their number, cause and names.
        return erro;
    } catch (const ProgramaEncerrado&) {
        throw;   // the end of the program is not an error to show
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught before std::exception, from which it derives, so running out of
        // memory keeps its own number, 7.
        return Erro(7, programa, u"Memória insuficiente"_s);
    } catch (const std::exception& outro) {
        // what() is read in the local 8-bit encoding; every other failure gets number 5.
        return Erro(5, programa, QString::fromLocal8Bit(outro.what()));
    } catch (...) {
        return Erro(5, programa, u"Erro desconhecido"_s);
    }
}

} // namespace kadrel
