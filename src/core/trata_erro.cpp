#include "core/trata_erro.h"

#include "core/dados.h"
#include "core/erro_sistema.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/versao_gerada.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/widgets/ponteiro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString NomeDialogo = u"GLB_ERR_SIST"_s;

int px(int twips)
{
    return twips / GLB_ERR_SIST::TwipsPorPixel;
}

// The default pointer, then the pending events (CursorNormal without a form).
void cursorNormal()
{
    DefinePonteiroTela(ponteiros::Padrao);
    QCoreApplication::processEvents();
}

QIcon figuraErro()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    return b;
}

QFont negrito(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

// ---- The dialog ---------------------------------------------------------

GLB_ERR_SIST::GLB_ERR_SIST(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(NomeDialogo);
    setModal(true);
    const QPalette azul = [&] {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        return p;
    }();

    LblNmTelaProcedimento = new QLabel(this);
    LblNmTelaProcedimento->setObjectName(u"LblNmTelaProcedimento"_s);
    LblNmTelaProcedimento->setFont(negrito(font()));
    LblNmTelaProcedimento->setPalette(azul);
    LblNmTelaProcedimento->setGeometry(48, 4, 422, 18);

    imgFigura = new QLabel(this);
    imgFigura->setObjectName(u"imgFigura"_s);
    imgFigura->setPixmap(figuraErro().pixmap(px(480), px(480)));
    imgFigura->setGeometry(8, 8, px(480), px(480));

    lblErro = new QPlainTextEdit(this);
    lblErro->setObjectName(u"lblErro"_s);
    lblErro->setReadOnly(true);
    lblErro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblErro->setGeometry(48, 24, 422, 98);

    const VersaoNumeros v = EstadoDoCore().Versao;
    lblVersion = new QLabel(u"Versão.: "_s + Formata(v.maior, u"00"_s) + u'.' + Formata(v.menor, u"00"_s) + u'.'
                                + Formata(v.revisao, u"0000"_s) + u"     Versão BD: "_s + EstadoDoCore().VersaoBase,
                            this);
    lblVersion->setObjectName(u"lblVersion"_s);
    lblVersion->setFont(negrito(font()));
    lblVersion->setPalette(azul);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setGeometry(8, 126, 462, 18);

    BTN_SQL = botao(this, "BTN_SQL", u"S&ql"_s, u"Visualizar consulta banco de dados"_s);
    btnRepetir = botao(this, "btnRepetir", u"Repe&tir"_s, u"Repetir tarefa"_s);
    btnCancelar = botao(this, "btnCancelar", u"&Cancelar"_s, u"Cancelar Tarefa"_s);
    btnAbortar = botao(this, "btnAbortar", u"A&bortar"_s, u"Encerrar sistema"_s);
    btnDetalhes = botao(this, "btnDetalhes", u"D&etalhes"_s, u"Detalhes do erro"_s);
    btnParamConexao = botao(this, "btnParamConexao", u"P&ar.Conexão"_s, QString());
    // Each button as wide as its longest caption ("&Detalhes <<" once used);
    // the window widens when the row needs more than its designed width.
    int x = 8;
    for (QPushButton* b : {BTN_SQL, btnRepetir, btnCancelar, btnAbortar, btnDetalhes, btnParamConexao}) {
        int largura = std::max(74, b->sizeHint().width());
        if (b == btnDetalhes)
            largura = std::max(largura, b->fontMetrics().horizontalAdvance(u"Detalhes <<"_s) + 24);
        b->setGeometry(x, 148, largura, 26);
        x += largura + 4;
    }
    larguraPx_ = std::max(px(LarguraTwips), x + 4);
    const int interna = larguraPx_ - 16;
    LblNmTelaProcedimento->setGeometry(48, 4, interna - 40, 18);
    lblErro->setGeometry(48, 24, interna - 40, 98);
    lblVersion->setGeometry(8, 126, interna, 18);

    txtErro = new QPlainTextEdit(this);
    txtErro->setObjectName(u"txtErro"_s);
    txtErro->setReadOnly(true);
    txtErro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtErro->setStyleSheet(u"QPlainTextEdit { background-color: #FFFFE1; color: blue; }"_s);
    txtErro->setGeometry(8, 200, interna, px(AlturaAbertaTwips) - 208);
    txtErro->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { imgFigura->setVisible(!imgFigura->isVisible()); });

    connect(BTN_SQL, &QPushButton::clicked, this,
            [this] { lblErro->setPlainText(OcultaSenhas(EstadoDoCore().UltimoSql)); });
    connect(btnRepetir, &QPushButton::clicked, this, [this] { responde(u"REPETIR"_s); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { responde(u"CANCELAR"_s); });
    connect(btnParamConexao, &QPushButton::clicked, this, [this] { responde(u"CONEXAO"_s); });
    connect(btnDetalhes, &QPushButton::clicked, this, [this] { AlternaDetalhes(); });
    connect(btnAbortar, &QPushButton::clicked, this, [] {
        EstadoDoCore().RespostaErro = u"ABORTAR"_s;
        EncerraPrograma(0);
    });

    // Placed for its full height, so that the details open downwards on screen.
    defineAltura(AlturaAbertaTwips);
    lblErro->clear();
    CentralizaForm(this);
    defineAltura(AlturaFechadaTwips);
    Timer1->start();
}

GLB_ERR_SIST::~GLB_ERR_SIST() = default;

void GLB_ERR_SIST::defineAltura(int twips)
{
    setFixedSize(larguraPx_, px(twips));
}

bool GLB_ERR_SIST::DetalhesAbertos() const
{
    return height() >= px(AlturaAbertaTwips);
}

void GLB_ERR_SIST::AlternaDetalhes()
{
    if (DetalhesAbertos()) {
        txtErro->setEnabled(false);
        defineAltura(AlturaFechadaTwips);
        btnDetalhes->setText(u"&Detalhes >>"_s);
    } else {
        txtErro->setEnabled(true);
        defineAltura(AlturaAbertaTwips);
        btnDetalhes->setText(u"&Detalhes <<"_s);
    }
}

QString GLB_ERR_SIST::Explicacao(int numero)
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
    default: return u" Erro não interpretado."_s + nl + u"  "_s + detalhes;
    }
}

namespace {

// What a failure's cause asks of the user; empty when it has none.
QString explicacaoDaCausa(const Erro& erro)
{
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
    case Causa::SenhaRecusada:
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
        return u"Disco cheio: não há espaço para gravar.\r\nLibere espaço no disco e tente novamente."_s;
    case Causa::PastaSomenteLeitura:
        return u"Pasta somente leitura: não é permitido gravar nela.\r\nVerifique a permissão de gravação da pasta "
               u"ou escolha outra."_s;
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
    case Causa::Nenhuma:
        break;
    }
    return {};
}

} // namespace

QString MotivoDoErro(const Erro& erro)
{
    return explicacaoDaCausa(erro);
}

QString GLB_ERR_SIST::Explicacao(const Erro& erro)
{
    const QString causa = explicacaoDaCausa(erro);
    if (causa.isEmpty())
        return Explicacao(erro.numero());
    return causa + u"\r\nClique no botão Detalhes para maiores informações."_s;
}

void GLB_ERR_SIST::responde(const QString& resposta)
{
    EstadoDoCore().RespostaErro = resposta;
    close();
}

void GLB_ERR_SIST::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Cancelar takes the focus only when it can (PoeFoco's rule).
    if (btnCancelar->isVisible() && btnCancelar->isEnabled() && btnCancelar->parentWidget()->isEnabled())
        btnCancelar->setFocus();
}

void GLB_ERR_SIST::closeEvent(QCloseEvent* evento)
{
    Timer1->stop();
    cursorNormal();
    QDialog::closeEvent(evento);
}

// ---- The handler --------------------------------------------------------

bool TrataErro(const Erro& erro, int16_t OfereceCancelar, int16_t OfereceRepetir, int16_t DesfazTransacao,
               int16_t* SolicitaConexao, int16_t OfereceConexao, const QString& NomeTela)
{
    if (erro.numero() == erros::MembroNaoSuportado)
        return false;
    auto& e = EstadoDoCore();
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

    std::unique_ptr<GLB_ERR_SIST> dialogo;
    passo([&] {
        cursorNormal();
        QCoreApplication::processEvents();
    });
    passo([&] {
        dialogo = std::make_unique<GLB_ERR_SIST>(QApplication::activeWindow());
        dialogo->LblNmTelaProcedimento->setText(NomeTela.trimmed());
    });
    if (dialogo) {
        passo([&] {
            dialogo->btnCancelar->setEnabled(OfereceCancelar != 0);
            dialogo->btnRepetir->setEnabled(OfereceRepetir != 0);
            dialogo->btnParamConexao->setEnabled(OfereceConexao != 0);
        });
    }
    if (DesfazTransacao != 0) {
        passo([&] {
            try {
                e.ConexaoBanco->RollbackTrans();
            } catch (const Erro& falha) {
                if (falha.numero() != ado::erros::SemTransacao)
                    throw;
            }
        });
    }
    if (dialogo) {
        passo([&] {
            dialogo->setWindowTitle(erro.origem());
            dialogo->lblErro->setPlainText(GLB_ERR_SIST::Explicacao(erro));
            dialogo->txtErro->setPlainText(QString::number(erro.numero()) + u" - "_s + OcultaSenhas(erro.descricao()));
            if (erro.numero() == erros::BancoDados) {
                dialogo->btnAbortar->setEnabled(false);
                dialogo->AlternaDetalhes();
            }
        });
        passo([&] {
            QCoreApplication::processEvents();
            DefinePonteiroTela(ponteiros::Padrao);
            dialogo->setWindowIcon(figuraErro());
        });
    }
    passo([&] {
        e.RespostaErro = u"CANCELAR"_s;
        if (!dialogo)
            return;
        GLB_ERR_SIST* d = dialogo.get();
        const QVariant resposta = DialogosAtuais().Modal(
            NomeDialogo,
            [d] {
                d->exec();
                return QVariant(EstadoDoCore().RespostaErro);
            },
            u"CANCELAR"_s);
        e.RespostaErro = resposta.toString();
        QCoreApplication::processEvents();
    });
    dialogo.reset();

    if (e.RespostaErro == u"ABORTAR")
        EncerraPrograma(0);
    if (e.RespostaErro == u"REPETIR") {
        DefinePonteiroTela(ponteiros::Ampulheta);
        return true;
    }
    if (e.RespostaErro == u"CONEXAO") {
        if (SolicitaConexao)
            *SolicitaConexao = -1;
        return true;
    }
    return false;
}

bool TrataErro(const Erro& erro, const OpcoesErro& o)
{
    return TrataErro(erro, o.cancelar ? -1 : 0, o.repetir ? -1 : 0, o.desfazTransacao ? -1 : 0, o.solicitaConexao,
                     o.conexao ? -1 : 0, o.tela);
}

Erro ErroAtual()
{
    const QString programa = QStringLiteral(KADREL_TITULO);
    const std::exception_ptr atual = std::current_exception();
    if (!atual)
        return Erro(0, programa, QString());
    try {
        std::rethrow_exception(atual);
    } catch (const Erro& erro) {
        return erro;
    } catch (const ProgramaEncerrado&) {
        throw;   // the end of the program is not an error to show
    } catch (const std::bad_alloc&) {
        return Erro(7, programa, u"Memória insuficiente"_s);
    } catch (const std::exception& outro) {
        return Erro(5, programa, QString::fromLocal8Bit(outro.what()));
    } catch (...) {
        return Erro(5, programa, u"Erro desconhecido"_s);
    }
}

} // namespace kadrel
