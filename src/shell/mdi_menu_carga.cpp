#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "shell/barra_ferramentas.h"
#include "shell/execucao_form.h"
#include "shell/mdi_menu.h"
#include "core/fim_programa.h"
#include "shell/usuario.h"

#include <QMetaObject>
#include <optional>

namespace kadrel {

bool MDI_MENU::Carrega(const QString& linhaComando)
{
    EstadoCore& e = EstadoDoCore();
    e.ConexaoBanco = std::make_shared<ado::Conexao>();

    // The first database access: the connection comes from the default INI
    // file, since the command line has not been read yet. When it cannot be
    // opened the user has been told why (the error dialog, or the message of
    // the connection's own check): the registration is not tried on a closed
    // connection, and without another INI file the start ends with no second
    // message.
    bool conectou = false;
    PassaPorCima([&] { conectou = ConectaBanco(*e.ConexaoBanco); });
    if (conectou)
        PassaPorCima([&] { RegistraForm(this, QString(), false); });

    if (!linhaComando.trimmed().isEmpty())
        e.IniAlternativo = linhaComando;
    else if (!conectou)
        return false;

    PassaPorCima([&] { conectou = ConectaBanco(*e.ConexaoBanco); });
    if (!conectou) {
        MsgInconsistencia(QStringLiteral(
            "Não foi possivel abrir conexão com o banco de dados. Verifique os parâmetros de conexão."));
        return false;
    }

    PassaPorCima([&] {
        e.CamposPesquisa = QStringLiteral("MAX(VERSION) AS VERSAO");
        e.TabelaPesquisa = QStringLiteral("BRELK_CH_VERSION");
        e.VersaoBase = TextoPadrao(BuscaValorCampo(e.TabelaPesquisa, e.CamposPesquisa, QString(), 0, 0));
    });
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    defineTextoPainel(1, QStringLiteral("Versão do banco de dados: ") + e.VersaoBase);
    setEnabled(true);
    EstadoTela = 0;
    PassaPorCima([&] { AtualizaBarraFerramentas(EstadoTela, 0); });
    return true;
}

void MDI_MENU::clicaBotaoToolbar1(int posicao)
{
    if (posicao < 1 || posicao > 9 || posicao % 2 == 0)
        return;
    static const char* const membros[] = {"Acao_momento", "Limpar", "Excluir", "Pesquisar", "Fechar"};
    const char* membro = membros[(posicao - 1) / 2];
    int16_t ignorado = 0;
    LimiteDeErro(
        [&] {
            // The toolbar is the main window's: nothing it does runs while another work holds the database.
            RecusaSeRetido(this);
            if (posicao == 3 && MsgPergunta(QStringLiteral("Deseja Cancelar a digitação atual?")) == respostas::Nao)
                return;
            QWidget* form = formularioAtivo();
            if (!form)
                throw Erro(91, QStringLiteral("Kadrel"),
                           QStringLiteral("Object variable or With block variable not set"));
            // The form's member is the user's command: the connection is tried
            // first, and when it could not be opened (the user was told once) the
            // member is not run. Fechar reads nothing and closes at once, outside
            // a command.
            std::optional<TrabalhoDoForm> trabalho;
            if (posicao != 9) {
                trabalho.emplace(form);
                if (ConexaoRecusadaNoComando())
                    return;
            }
            if (!QMetaObject::invokeMethod(form, membro, Qt::DirectConnection))
                throw Erro(erros::MembroNaoSuportado, QStringLiteral("Kadrel"),
                           QStringLiteral("Object doesn't support this property or method"));
        },
        {.repetir = true, .solicitaConexao = &ignorado, .tela = QString()});
}

} // namespace kadrel
