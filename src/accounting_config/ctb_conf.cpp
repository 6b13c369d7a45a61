/*
 * Builds the form that chooses the ledger accounts the accounting export uses, with one tab per
 * kind of record, and sends every save through a single transaction. The constructor creates the
 * tab pages, their controls, connections and captions in an order where each step uses the
 * controls the earlier ones created. Carrega then connects to the database, runs Limpar to bind
 * each grid to its array and fill the lists, and checks the read permission. Every save button
 * calls GravaAbaAtual, which confirms, checks the current tab's input, opens a transaction, runs
 * the saver executaGravador picks by tab, and commits only if that saver set GravacaoEfetuada. The
 * grids and their arrays, RegistrosTela, and the core state's query and save fields are shared by
 * all tabs.
 */
#include "accounting_config/ctb_conf.h"
#include "accounting_config/caixa_numerica.h"
#include "accounting_config/contagens.h"
#include "accounting_config/passo_repetir.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/teclas.h"
#include "shell/execucao_form.h"
#include "shell/controles.h"
#include "shell/filiais.h"
#include "shell/mdi_menu.h"
#include "shell/progresso.h"
#include "shell/usuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "accounting_config/disposicao.h"

namespace kadrel {

using namespace disposicao;

// The source named by errors this form throws, such as a refused reduced account.
const QString CTB_CONF::FonteErro = QStringLiteral("Parametrização de contas contábeis");

namespace {

const QString Copiar = QStringLiteral("Cop&iar");
const QString Gravar = QStringLiteral("&Gravar");

// Four titles for the account grids. Counted from 0, the reduced account is column 2 and the
// account is column 3. The arrays behind these grids count from 1: code in 1, description in 2,
// reduced account in 3, account in 4.
QStringList colunasConta(const QString& nome)
{
    return {QStringLiteral("Código"), nome, QStringLiteral("Reduzida"), QStringLiteral("Conta Analítica")};
}

} // namespace

CTB_CONF::CTB_CONF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTB_CONF"));
    setWindowTitle(QStringLiteral("Contabilidade - Parâmetros para exportação"));
    // These steps run in this order because each one uses controls the earlier ones created: the
    // pages and most controls first, then the connections, then the list and replicate buttons,
    // and the captions last.
    montaAbas();
    montaAbasContas();
    conectaBotoes();
    montaAbasConveniosCaixa();
    montaAbaFiliais();
    montaAbaBloqueios();
    poeLegendas();
    // The picture buttons (apply, search) show a picture and keep to their size.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text().isEmpty() && b->icon().isNull()) {
            b->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
            b->setMaximumWidth(40);
        }
    // Key preview: letters in capitals, Enter moves on as a Tab.
    teclas_ = new PreVisaoTeclas(this, [](int& codigo, QWidget*) { TrataTecla(codigo, 0); });
}

CTB_CONF::~CTB_CONF()
{
    // The focus leaves a box while the form is taken apart: no exit routine then.
    setProperty(CaixaNumerica::Desmontando, true);
}

void CTB_CONF::montaAbas()
{
    // The titles' positions are the page indexes, counted from 0: donation 0, branches 1, bank
    // accounts 2, card administrators 3, agreements 4, PBM 5, clients 6, locks 7, ledger accounts
    // 8, suppliers 9, cash closing 10, nature 11.
    SSTab1 = new Abas(QStringLiteral("SSTab1"),
                      {QStringLiteral("Entidade para doação"), QStringLiteral("Filiais"),
                       QStringLiteral("Contas bancárias"), QStringLiteral("Adm. de cartão"),
                       QStringLiteral("Convênios"), QStringLiteral("PBM"), QStringLiteral("Clientes"),
                       QStringLiteral("Bloqueios"), QStringLiteral("Contas contábeis"),
                       QStringLiteral("Fornecedores"), QStringLiteral("Fechamento de caixa\\Centro de custo"),
                       QStringLiteral("Natureza de movimentação")},
                      this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SSTab1);

    // The pages are filled here, before any connection or caption refers to their controls.
    criaPaginasContas();
    criaPaginaClientes();
    criaPaginaBloqueios();
    criaPaginaContasCaixa();
    criaPaginaFornecedores();
    criaPaginaCentroCustoCaixa();
    montaAbaNatureza(SSTab1->Pagina(AbaNatureza));
}

void CTB_CONF::criaPaginasContas()
{
    QWidget* p = SSTab1->Pagina(AbaDoacao);
    TDBGDoacao = grade(p, "TDBGDoacao", colunasConta(QStringLiteral("Entidade doação")));
    CmdEntidade = botao(p, "CmdEntidade", Copiar);
    CmdGravarDoacao = botao(p, "CmdGravarDoacao", Gravar);

    p = SSTab1->Pagina(AbaFiliais);
    LST_GRP_ECON = lista(p, "LST_GRP_ECON", 1, true);
    LST_FILIAIS = lista(p, "LST_FILIAIS", 2);
    LST_FILIAIS->setToolTip(QStringLiteral("Os dados serão gravados em todas as filiais selecionadas."));
    TDBGCnt = grade(p, "TDBGCnt",
                    {QStringLiteral("Tipo"), QStringLiteral("Reduzida"), QStringLiteral("Conta Analitica"),
                     QStringLiteral("Código"), QStringLiteral("Centro de custo"), QStringLiteral("Cd_Filial"),
                     QStringLiteral("CdCentroCusto")});
    CMD_GRAVAR_FILIAIS = botao(p, "CMD_GRAVAR_FILIAIS", Gravar);
    CmdCopiarFiliais = botao(p, "CmdCopiarFiliais", Copiar);
    // pformReplica is a frame on the branches page; limpaPaineis hides it and empties its two
    // cost-centre boxes.
    pformReplica = poe<QFrame>(p, "pformReplica");
    pformReplica->setWindowTitle(QStringLiteral("Replicação de contas contábeis entre filiais"));
    TXT_CdCentroCustoFiliais = texto(pformReplica, "TXT_CdCentroCustoFiliais", 50);
    TXT_DsCentroCustoFiliais = texto(pformReplica, "TXT_DsCentroCustoFiliais");
    // setEnabled(false) keeps the user from editing the cost-centre description.
    TXT_DsCentroCustoFiliais->setEnabled(false);

    p = SSTab1->Pagina(AbaBancos);
    LST_GRP_ECON_CNTS_BANC = lista(p, "LST_GRP_ECON_CNTS_BANC", 1, true);
    TDBGBancos = grade(p, "TDBGBancos", colunasConta(QStringLiteral("Conta Bancária")));
    CmdCopiarCntBanc = botao(p, "CmdCopiarCntBanc", Copiar);
    CMD_GRAVAR_Banco = botao(p, "CMD_GRAVAR_Banco", Gravar);

    p = SSTab1->Pagina(AbaCartao);
    TDBGCartao = grade(p, "TDBGCartao", colunasConta(QStringLiteral("Nome Administradora")));
    TDBGCartaoComissao = grade(p, "TDBGCartaoComissao", colunasConta(QStringLiteral("Nome Administradora")));
    CmdCopiarAdmCartaoAd = botao(p, "CmdCopiarAdmCartaoAd", Copiar);
    CmdCopiarAdmComi = botao(p, "CmdCopiarAdmComi", Copiar);
    CMD_GRAVAR_CARTAO = botao(p, "CMD_GRAVAR_CARTAO", Gravar);
    TxtNrCntCart = texto(p, "TxtNrCntCart");
    TxtNrCntRedCart = texto(p, "TxtNrCntRedCart");
    TxtNrCntCartAdm = texto(p, "TxtNrCntCartAdm");
    TxtNrCntRedCartAdm = texto(p, "TxtNrCntRedCartAdm");

    p = SSTab1->Pagina(AbaConvenios);
    TDBGConvenio = grade(p, "TDBGConvenio", colunasConta(QStringLiteral("Nome Convênio")));
    CmdConv = botao(p, "CmdConv", Copiar);
    CMD_GRAVAR_CONV = botao(p, "CMD_GRAVAR_CONV", Gravar);
    TxtNrCntRedConv = texto(p, "TxtNrCntRedConv");
    TxtNrCntConv = texto(p, "TxtNrCntConv");

    p = SSTab1->Pagina(AbaPbm);
    TDBGConvenioPBM = grade(p, "TDBGConvenioPBM", colunasConta(QStringLiteral("Nome Convênio")));
    CmdCopiarPbm = botao(p, "CmdCopiarPbm", Copiar);
    CMD_GRAVAR_PBM = botao(p, "CMD_GRAVAR_PBM", Gravar);
    TxtNrCntRedPbm = texto(p, "TxtNrCntRedPbm");
    TxtNrCntPbm = texto(p, "TxtNrCntPbm");
}

void CTB_CONF::criaPaginaClientes()
{
    QWidget* p = SSTab1->Pagina(AbaClientes);
    SSTabCliente = new Abas(QStringLiteral("SSTabCliente"),
                            {QStringLiteral("Cliente individual"), QStringLiteral("Por tipo de cliente")}, p);
    // A QVBoxLayout built with the page as its parent becomes that page's layout, which the next
    // line reaches through p->layout().
    new QVBoxLayout(p);
    p->layout()->addWidget(SSTabCliente);
    // Sub-page 0 holds the single client and sub-page 1 the list by client type. faltaNaAbaAtual
    // and executaGravador choose their check and saver by this index, and the suppliers' sub-pages
    // work the same way.
    QWidget* s = SSTabCliente->Pagina(0);
    TXT_CD_CLIENTE = texto(s, "TXT_CD_CLIENTE");
    LBL_NOME_CLIENTE = rotulo(s, "LBL_NOME_CLIENTE");
    LBL_NOME_FANT_CLIENTE = rotulo(s, "LBL_NOME_FANT_CLIENTE");
    LBL_CNPJ_CLI = rotulo(s, "LBL_CNPJ_CLI");
    LBL_END_CLI = rotulo(s, "LBL_END_CLI");
    LBL_INSC_EST_CLI = rotulo(s, "LBL_INSC_EST_CLI");
    LBL_CID_CLI = rotulo(s, "LBL_CID_CLI");
    TXT_CONTA_CONTABIL_CLIENTE = texto(s, "TXT_CONTA_CONTABIL_CLIENTE");
    TXT_CONTA_REDUZIDA_CLIENTE = texto(s, "TXT_CONTA_REDUZIDA_CLIENTE");
    cmd_gravar_clientes_cnt = botao(s, "cmd_gravar_clientes_cnt", Gravar);
    s = SSTabCliente->Pagina(1);
    CboTipoCliente = poe<QComboBox>(s, "CboTipoCliente");
    ChkClientesSemConta = caixa(s, "ChkClientesSemConta", QString());
    TDBGClientes = grade(s, "TDBGClientes", colunasConta(QStringLiteral("Nome cliente")));
    TXT_NR_CNT_CLIENTE = texto(s, "TXT_NR_CNT_CLIENTE");
    TXT_NR_CNT_RED_CLIENTE = texto(s, "TXT_NR_CNT_RED_CLIENTE");
    CmdCntClienteAplicar = botao(s, "CmdCntClienteAplicar", QString());
    TXT_TOT_CLI = texto(s, "TXT_TOT_CLI");
    CmdCopiarTpCliente = botao(s, "CmdCopiarTpCliente", Copiar);
    CmdGravarClientes = botao(s, "CmdGravarClientes", Gravar);
}

void CTB_CONF::criaPaginaBloqueios()
{
    QWidget* p = SSTab1->Pagina(AbaBloqueios);
    LST_GRP_ECO = lista(p, "LST_GRP_ECO", 1, true);
    CboTipoBlqConta = poe<QComboBox>(p, "CboTipoBlqConta");
    flxDatasBloqueio = poe<GradeFlex>(p, "flxDatasBloqueio", QStringLiteral("flxDatasBloqueio"));
    trvParametroCont = poe<QTreeWidget>(p, "trvParametroCont");
    CmdCopiarBloqueios = botao(p, "CmdCopiarBloqueios", Copiar);
    // A child of the form, over the tabs: it stays usable while they are disabled.
    PFDataControle = new QFrame(this);
    PFDataControle->setObjectName(QStringLiteral("PFDataControle"));
    PFDataControle->setWindowTitle(QStringLiteral("Controle de datas"));
    PFDataControle->hide();
    CboTipoBloqueio = poe<QComboBox>(PFDataControle, "CboTipoBloqueio");
    LST_GRP_ECO_BLQ = lista(PFDataControle, "LST_GRP_ECO_BLQ", 1, true);
    LST_FILIAIS_BLOQ = lista(PFDataControle, "LST_FILIAIS_BLOQ", 1, true);
    // The date box takes the mask ##/##/####. limpaCaixas empties it by setting the mask's blank
    // text, not an empty string.
    MSK_DATA_BLOQ_INI = new CaixaMascara(QStringLiteral("MSK_DATA_BLOQ_INI"), QStringLiteral("##/##/####"), PFDataControle);
    // The box is created directly rather than through a helper, so it is added to the frame's
    // layout by hand.
    PFDataControle->layout()->addWidget(MSK_DATA_BLOQ_INI);
    LblFiial = rotulo(PFDataControle, "LblFiial");
    ProgressBar1 = poe<QProgressBar>(PFDataControle, "ProgressBar1");
}

void CTB_CONF::criaPaginaContasCaixa()
{
    QWidget* p = SSTab1->Pagina(AbaContasCaixa);
    TXT_FILIAL = texto(p, "TXT_FILIAL");
    LBL_FILIAL = rotulo(p, "LBL_FILIAL");
    TXT_CD_CNT = texto(p, "TXT_CD_CNT");
    LBL_CNT_HIST = rotulo(p, "LBL_CNT_HIST");
    MSHCNTPARAM = poe<GradeFlex>(p, "MSHCNTPARAM", QStringLiteral("MSHCNTPARAM"));
    // The fourth column, the account's code, has no title: Limpar hides it.
    MSHCNTPARAM->SetFormatString(QStringLiteral(">Código|<Filial|<Conta Contabil|"));
    MSHCNTPARAM->SetRows(2);
    cmd_Gravar_param_contas = botao(p, "cmd_Gravar_param_contas", Gravar);
    CmdCopiarCtb = botao(p, "CmdCopiarCtb", Copiar);
}

void CTB_CONF::criaPaginaFornecedores()
{
    QWidget* p = SSTab1->Pagina(AbaFornecedores);
    SSTab_forn = new Abas(QStringLiteral("SSTab_forn"),
                          {QStringLiteral("Individual"), QStringLiteral("Por tipo de fornecedor")}, p);
    new QVBoxLayout(p);
    p->layout()->addWidget(SSTab_forn);
    QWidget* s = SSTab_forn->Pagina(0);
    TXT_CD_FORN = texto(s, "TXT_CD_FORN");
    LBL_NOME_FORN = rotulo(s, "LBL_NOME_FORN");
    LBL_NOME_FANT_FORN = rotulo(s, "LBL_NOME_FANT_FORN");
    LBL_CNPJ_FORN = rotulo(s, "LBL_CNPJ_FORN");
    LBL_END_FORN = rotulo(s, "LBL_END_FORN");
    LBL_INSC_EST_FORN = rotulo(s, "LBL_INSC_EST_FORN");
    LBL_CID_FORN = rotulo(s, "LBL_CID_FORN");
    TXT_CONTA_CONTABIL_FORN = texto(s, "TXT_CONTA_CONTABIL_FORN");
    TXT_CONTA_REDUZIDA_FORN = texto(s, "TXT_CONTA_REDUZIDA_FORN");
    cmd_gravar_forn_cnt = botao(s, "cmd_gravar_forn_cnt", Gravar);
    s = SSTab_forn->Pagina(1);
    LST_TP_FORN = lista(s, "LST_TP_FORN", 1, true);
    CHK_TODOS_TP_FORN = caixa(s, "CHK_TODOS_TP_FORN", QString());
    CHK_EXCEL = caixa(s, "CHK_EXCEL", QString());
    TDBGForn = grade(s, "TDBGForn", colunasConta(QStringLiteral("Nome fornecedor")));
    // The account texts take no more than their columns hold: CD_CTB_CNT is
    // VARCHAR(30) in PRC_FILIAL_CNT_CTB and VARCHAR(50) in the other account tables.
    TDBGCnt->Columns(2).DataWidth = 30;
    for (GradeVetor* g : {TDBGDoacao, TDBGBancos, TDBGCartao, TDBGCartaoComissao, TDBGConvenio, TDBGConvenioPBM,
                          TDBGClientes, TDBGForn})
        g->Columns(3).DataWidth = 50;
    for (QLineEdit* t : {TxtNrCntConv, TxtNrCntPbm})
        t->setMaxLength(50);
    TXT_NR_CNT_FORN = texto(s, "TXT_NR_CNT_FORN");
    TXT_NR_CNT_RED_FORN = texto(s, "TXT_NR_CNT_RED_FORN");
    CMD_FornAplicar = botao(s, "CMD_FornAplicar", QString());
    TXT_TOT_FORN = texto(s, "TXT_TOT_FORN");
    ProgressBar2 = poe<QProgressBar>(s, "ProgressBar2");
    ProgressBar3 = poe<QProgressBar>(s, "ProgressBar3");
    CmdCopiarForn = botao(s, "CmdCopiarForn", Copiar);
    CMD_GravaForn = botao(s, "CMD_GravaForn", Gravar);
}

void CTB_CONF::criaPaginaCentroCustoCaixa()
{
    QWidget* p = SSTab1->Pagina(AbaCentroCustoCaixa);
    LST_GRP_ECON_FECHA = lista(p, "LST_GRP_ECON_FECHA", 1, true);
    LST_FILIAIS_FECH_CAIXA = lista(p, "LST_FILIAIS_FECH_CAIXA", 0);
    CBO_CENTRO_CUSTO = combo(p, "CBO_CENTRO_CUSTO");
    TdbgCntCx = grade(p, "TdbgCntCx",
                      {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Reduzida"),
                       QStringLiteral("Conta contábil"), QStringLiteral("Centro de Custo"), QStringLiteral("Cd_Filial")});
    CmdCopiarFechamento = botao(p, "CmdCopiarFechamento", Copiar);
    CMD_GRAVAR_CENTRO_CUSTO = botao(p, "CMD_GRAVAR_CENTRO_CUSTO", Gravar);
}

// The captions and frames that name the boxes and lists of the tabs, put in
// once every control stands on its page.
void CTB_CONF::poeLegendas()
{
    using namespace disposicao;
    legendaAcima(TDBGDoacao, QStringLiteral("Entidades de doação"));

    dispoeAbaFiliais();

    legendaAcima(LST_GRP_ECON_CNTS_BANC, QStringLiteral("Grupo econômico"));

    linhaAplicaTodos(TxtNrCntRedCart, TxtNrCntCart, CmdReplicaCatao, TDBGCartao,
                     QStringLiteral("Conta da administradora"));
    linhaAplicaTodos(TxtNrCntRedCartAdm, TxtNrCntCartAdm, CmdReplicaCartAdm, TDBGCartaoComissao,
                     QStringLiteral("Conta de comissão da administradora"));

    // The captions are UTF-8 byte strings with accented letters, so they are decoded with
    // fromUtf8.
    const std::pair<QLabel*, const char*> cliente[] = {
        {LBL_NOME_CLIENTE, "Razão Social"}, {LBL_NOME_FANT_CLIENTE, "Nome Fantasia"}, {LBL_CNPJ_CLI, "Cnpj"},
        {LBL_INSC_EST_CLI, "Insc. Estadual"}, {LBL_END_CLI, "Endereço"}, {LBL_CID_CLI, "Cidade"}};
    for (const auto& [l, legenda] : cliente)
        legendaAcima(l, QString::fromUtf8(legenda));
    moldura(QStringLiteral("Contas"), {TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE});
    legendaAoLado(TXT_CONTA_CONTABIL_CLIENTE, QStringLiteral("Contábil:"));
    legendaAoLado(TXT_CONTA_REDUZIDA_CLIENTE, QStringLiteral("Reduzida:"));
    legendaAoLado(TXT_TOT_CLI, QStringLiteral("Total de clientes:"));

    legendaAoLado(CboTipoBlqConta, QStringLiteral("Tipo de bloqueio"));
    moldura(QStringLiteral("Período da Consulta: "), {MSK_DT_INI, MSK_DT_FIM});
    legendaAoLado(MSK_DT_INI, QStringLiteral("Início: "));
    legendaAoLado(MSK_DT_FIM, QStringLiteral("Fim: "));

    legendaAcima(TXT_FILIAL, QStringLiteral("Conta contábil que representa a conta caixa."));
    // The names the save's messages give the two boxes.
    legendaAoLado(TXT_FILIAL, QStringLiteral("Filial:"));
    legendaAoLado(TXT_CD_CNT, QStringLiteral("Conta contábil:"));

    legendaAcima(TXT_CD_FORN, QStringLiteral("Contas de passivo"));
    ladoALado(LBL_CNPJ_FORN, LBL_INSC_EST_FORN);
    const std::pair<QLabel*, const char*> fornecedor[] = {{LBL_NOME_FORN, "Razão Social"},
                                                          {LBL_NOME_FANT_FORN, "Nome Fantasia"},
                                                          {LBL_END_FORN, "Endereço"},
                                                          {LBL_CID_FORN, "Cidade"}};
    for (const auto& [l, legenda] : fornecedor)
        legendaAcima(l, QString::fromUtf8(legenda));
    moldura(QStringLiteral("Contas"), {TXT_CONTA_CONTABIL_FORN, TXT_CONTA_REDUZIDA_FORN});
    // The data of the supplier and the client shown, in bordered boxes of one
    // line right under their captions.
    for (QLabel* l : {LBL_NOME_FORN, LBL_NOME_FANT_FORN, LBL_CNPJ_FORN, LBL_INSC_EST_FORN, LBL_END_FORN, LBL_CID_FORN,
                      LBL_NOME_CLIENTE, LBL_NOME_FANT_CLIENTE, LBL_CNPJ_CLI, LBL_INSC_EST_CLI, LBL_END_CLI, LBL_CID_CLI}) {
        l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The individual sub-pages get a stretch at the end so their controls keep to the top. A page
    // whose layout is not a box layout makes qobject_cast return null and is skipped.
    for (QWidget* s : {SSTab_forn->Pagina(0), SSTabCliente->Pagina(0)})
        if (auto* caixa = qobject_cast<QBoxLayout*>(s->layout()))
            caixa->addStretch();
    legendaAcima(LST_TP_FORN, QStringLiteral("Classificações fluxo de caixa"));
    linhaAplicaTodos(TXT_NR_CNT_RED_FORN, TXT_NR_CNT_FORN, CMD_FornAplicar, TDBGForn);
    legendaAoLado(TXT_TOT_FORN, QStringLiteral("Total de fornecedores:"));
}

void CTB_CONF::conectaBotoes()
{
    // Ten copy buttons, each paired with the grid whose array it copies.
    const QList<std::pair<QPushButton*, GradeVetor*>> copiaVetor = {
        {CmdEntidade, TDBGDoacao},       {CmdCopiarFiliais, TDBGCnt},   {CmdCopiarCntBanc, TDBGBancos},
        {CmdCopiarAdmCartaoAd, TDBGCartao}, {CmdCopiarAdmComi, TDBGCartaoComissao}, {CmdConv, TDBGConvenio},
        {CmdCopiarPbm, TDBGConvenioPBM}, {CmdCopiarTpCliente, TDBGClientes}, {CmdCopiarForn, TDBGForn},
        {CmdCopiarFechamento, TdbgCntCx}};
    for (const auto& [b, g] : copiaVetor)
        Conecta(b, &QPushButton::clicked, this, [g] {
            // A grid has no array until Limpar binds one, so a click before that does nothing.
            if (g->Array())
                PassaPorCima([&] { CopiaGridVetorMemoria(*g, *g->Array(), 0); });
        });
    // The two flex grids have no bound array and are copied from the grid itself.
    for (const auto& [b, g] : {std::pair{CmdCopiarBloqueios, flxDatasBloqueio}, std::pair{CmdCopiarCtb, MSHCNTPARAM}})
        Conecta(b, &QPushButton::clicked, this, [g] { PassaPorCima([&] { CopiaGridMemoria(*g, 0); }); });
    // All twelve save buttons do the same thing. The current tab, not the button's own page,
    // decides which saver runs.
    for (QPushButton* b : {CmdGravarDoacao, CMD_GRAVAR_FILIAIS, CMD_GRAVAR_Banco, CMD_GRAVAR_CARTAO, CMD_GRAVAR_CONV,
                           CMD_GRAVAR_PBM, cmd_gravar_clientes_cnt, CmdGravarClientes, cmd_Gravar_param_contas,
                           cmd_gravar_forn_cnt, CMD_GravaForn, CMD_GRAVAR_CENTRO_CUSTO})
        Conecta(b, &QPushButton::clicked, this, [this] { GravaAbaAtual(); });
    // Switching to the cash-account tab relists those accounts and puts the focus in the branch
    // box; any other tab change does nothing here.
    Conecta(SSTab1, &Abas::Click, this, [this](int) {
        if (SSTab1->Tab() != AbaContasCaixa)
            return;
        // A listing: the connection is tried first.
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { MostraContasCaixa(); });
        PoeFoco(TXT_FILIAL);
    });
}

QList<GradeVetor*> CTB_CONF::grades() const
{
    // Ten grids, in the same order as vetores(): the grid at an index is bound to the array at
    // that index. associaVetores relies on this pairing, and its own row list follows the same
    // order.
    return {TDBGCnt, TDBGBancos, TDBGCartao, TDBGCartaoComissao, TDBGConvenio,
            TDBGConvenioPBM, TdbgCntCx, TDBGDoacao, TDBGClientes, TDBGForn};
}

QList<VetorGrade*> CTB_CONF::vetores()
{
    // Reordering this list without the grid list and associaVetores' row list would bind grids to
    // the wrong arrays.
    return {&VetorContasFiliais, &VetorContasBancarias, &VetorAdmCartao, &VetorComissaoCartao, &VetorConvenios,
            &VetorConveniosPbm, &VetorCentroCustoCaixa, &VetorEntidadesDoacao, &VetorClientes, &VetorFornecedores};
}

bool CTB_CONF::Carrega()
{
    PoeNoCanto(*this);
    bool autorizado = true;
    PassoComRepetir([&] {
        CursorAmpulheta();
        RegistraForm(this, QString());
        // The connection is set up, and reopened if it dropped, before Limpar, since Limpar's
        // steps query the database.
        ConectaBanco(*EstadoDoCore().ConexaoBanco);
        ReabreConexaoSeCaiu();
        Limpar();
        CarregaFiliais(*LST_FILIAIS);
        // The branch list is copied, as text and item data, into the cash-closing and lock lists,
        // so all three show the same branches with the same codes.
        QList<QVariantList> filiais;
        for (int i = 0; i < LST_FILIAIS->ListCount(); ++i)
            filiais.append({LST_FILIAIS->List(i), LST_FILIAIS->ItemData(i)});
        CarregaListaVetor(*LST_FILIAIS_FECH_CAIXA, filiais, 0);
        CarregaListaVetor(*LST_FILIAIS_BLOQ, filiais, 0);
        // Limpar leaves the branches tab current; the form then opens on the donation tab.
        SSTab1->SetTab(AbaDoacao);
        CarregaTiposContaFilial();
        // The cash-closing accounts and the listing of
        // tabs 2 and 3 belong to those tabs' own code.
        CarregaCentroCustoCaixa();
        // Lists the bank accounts at load, after emptying every grid and branch selection.
        ClicaListarBancos();
        ClicaListarCartao();
        CarregaGruposEconomicos(*LST_GRP_ECO, EstadoDoCore().UsuarioAtual);
        CarregaGruposEconomicos(*LST_GRP_ECO_BLQ, EstadoDoCore().UsuarioAtual);
        // Read permission (level 1) is checked after everything is loaded. When it is refused,
        // false goes back to the form's factory, which deletes the form; the return leaves only
        // the lambda.
        if (!VerificaPermissao(EstadoDoCore().UsuarioAtual, 1, objectName())) {
            MsgAdvertencia(QStringLiteral("Usuário não autorizado!"));
            autorizado = false;
            CursorNormal();
            return;
        }
        CursorNormal();
        NovaContaCliente = false;
    });
    return autorizado;
}

void CTB_CONF::Limpar()
{
    PassoComRepetir([&] {
        CursorAmpulheta();
        limpaCaixas();
        // The company's row counts are read before binding so the arrays of tabs 2 to 5 fit its
        // records.
        const ContagensConfiguracao linhas = ContaLinhasConfiguracao(EstadoDoCore().EmpresaAtual);
        CarregaNaturezas();
        CarregaFiliaisUsuario(*CBO_FILIAL, -1, -1, 0, -1, -1, QString(), 0, 0);
        associaVetores(linhas);
        // Filling a group list selects its first group, whose Click fills
        // the branch list and loads a branch into its grid: the arrays must
        // be bound by then.
        for (ListaItens* l : {LST_GRP_ECON, LST_GRP_ECON_FECHA, LST_GRP_ECON_CNTS_BANC})
            CarregaGruposEconomicos(*l, EstadoDoCore().UsuarioAtual);
        // The supplier types are listed through the text TextoTiposFornecedor builds for the
        // dialect, ordered by DS_TP.
        CarregaLista(*LST_TP_FORN, QStringLiteral("PG_TP_FORN"), TextoTiposFornecedor(EstadoDoCore().TipoBanco),
                     QStringLiteral("CD_TP_FORN"), CondicaoEmpresa(), QStringLiteral("DS_TP"));
        limpaPaineis();
        // The account combos are reloaded last, and each keeps the value it had.
        CarregaCombosContas();
        CursorNormal();
    });
}

void CTB_CONF::limpaCaixas()
{
    // The client list's save and apply buttons stay off until a list is made.
    CmdGravarClientes->setEnabled(false);
    CmdCntClienteAplicar->setEnabled(false);
    // -1 means no lock type is chosen.
    TipoBloqueioAtual = -1;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    LBL_DS_MOV_OP->clear();
    for (QLineEdit* t : {TXT_NR_CNT_CLIENTE, TXT_NR_CNT_RED_CLIENTE, TXT_NR_CONTA_MOV_OP_CRED, TXT_NR_CONTA_MOV_OP_DEB})
        t->clear();
    for (QCheckBox* c :
         {ChkUtilizarCentroCustoVinculadoFilial, ChkAplicarCentroCustoCredito, ChkAplicarCentroCustoDebito})
        c->setChecked(false);
    TXT_NR_CONTA_RED_MOV_OP_CRED->clear();
    TXT_NR_CONTA_RED_MOV_OP_DEB->clear();
    for (QLineEdit* t : {TxtNrCntRedConv, TxtNrCntConv, TxtNrCntCart, TxtNrCntRedCart, TxtNrCntCartAdm,
                         TxtNrCntRedCartAdm, TxtNrCntRedPbm, TxtNrCntPbm})
        t->clear();
    LblFiial->clear();
    CboTipoCliente->clear();
    // Each item starts with its position, so the current index equals the client type's code, 0 to
    // 6, with 7 for all types.
    CboTipoCliente->addItems({QStringLiteral("0 - NORMAL"), QStringLiteral("1 - CONVÊNIO"),
                              QStringLiteral("2 - CONVENIADO"), QStringLiteral("3 - CONVÊNIO EXTERNO"),
                              QStringLiteral("4 - VENDA COM RECBTO EM DUPLICATA LIBERADA"),
                              QStringLiteral("5 - ADMINISTRADORA DE CARTÕES"), QStringLiteral("6 - CREDIÁRIO"),
                              QStringLiteral("7 - TODOS")});
    CboTipoCliente->setCurrentIndex(0);
    ChkClientesSemConta->setChecked(true);
    // Leaves the branches tab and the by-type client sub-page current.
    SSTab1->SetTab(AbaFiliais);
    SSTabCliente->SetTab(1);
    TXT_TOT_CLI->setText(QStringLiteral("0"));
    PFDataControle->hide();
    for (QComboBox* c : {CboTipoBloqueio, CboTipoBlqConta}) {
        c->clear();
        c->addItems({QStringLiteral("0 - Movimento contábil"), QStringLiteral("1 - Escrita fiscal")});
        c->setCurrentIndex(0);
    }
    for (QLineEdit* t : {TXT_FILIAL, TXT_CD_CNT, TxtDsMovimentacaoContabil})
        t->clear();
    MSK_DATA_BLOQ_INI->SetText(QStringLiteral("  /  /    "));
    for (QLabel* r : {LBL_FILIAL, LBL_CNT_HIST, LBL_CNPJ_FORN, LBL_END_FORN, LBL_INSC_EST_FORN, LBL_CID_FORN,
                      LBL_CNPJ_CLI, LBL_END_CLI, LBL_INSC_EST_CLI, LBL_CID_CLI})
        r->clear();
}

// The arrays bound to the grids, those of tabs 2 to 5 one row longer than the
// company's rows.
void CTB_CONF::associaVetores(const ContagensConfiguracao& Linhas)
{
    // Tabs 2 to 5 get one row more than the company has records, so 30 agreements give 31 rows and
    // a company with no bank account still gets one row. The other grids get fixed sizes, and the
    // agreements' listing grows its array when a result outgrows it.
    const QList<std::pair<GradeVetor*, qint32>> linhas = {{TDBGCnt, 100},
                                                          {TDBGBancos, Linhas.bancos + 1},
                                                          {TDBGCartao, Linhas.cartoes + 1},
                                                          {TDBGCartaoComissao, Linhas.cartoes + 1},
                                                          {TDBGConvenio, Linhas.convenios + 1},
                                                          {TDBGConvenioPBM, Linhas.conveniosPbm + 1},
                                                          {TdbgCntCx, 25},
                                                          {TDBGDoacao, 25},
                                                          {TDBGClientes, 50},
                                                          {TDBGForn, 50}};
    const QList<VetorGrade*> v = vetores();
    for (int i = 0; i < linhas.size(); ++i) {
        int colunas = 0;
        AssociaVetorGrid(*linhas[i].first, *v[i], linhas[i].second, colunas, 0);
    }
    // The freshly bound arrays are cleared and every grid is refreshed; this also unselects the
    // branch lists.
    LimparGrids();
}

void CTB_CONF::limpaPaineis()
{
    CMD_GravaForn->setEnabled(false);
    CMD_FornAplicar->setEnabled(false);
    pformReplica->hide();
    TXT_CdCentroCustoFiliais->clear();
    TXT_DsCentroCustoFiliais->clear();
    ProgressBar2->setMinimum(0);
    ProgressBar2->setValue(0);
    // Column 3, counted from 0, is the untitled account code column; a width of 0 hides it.
    MSHCNTPARAM->SetColWidth(3, 0);

    CboTipoConta->clear();
    // Each item's position matches its account type code, 0 to 7.
    CboTipoConta->addItems({QStringLiteral("0 - Estoque"), QStringLiteral("1 - Icms a pagar"),
                            QStringLiteral("2 - Icms a recuperar"), QStringLiteral("3 - Pis a recuperar"),
                            QStringLiteral("4 - Pis a recolher"), QStringLiteral("5 - Cofins a recuperar"),
                            QStringLiteral("6 - Cofins a recolher"), QStringLiteral("7 - Icms Substituicao a pagar")});
    CboTipoConta->setCurrentIndex(0);
    CHK_EXCEL->setChecked(false);
    ChkCodTerceiroArqTexto->hide();

    LimpaVinculoFilial();
    ChkVincFilial->setText(QStringLiteral("Gravar Vínculo"));
    ChkVincFilial->setChecked(false);
    FrameProsoft->hide();
    ModoProsoft = 0;
}

void CTB_CONF::LimparGrids()
{
    limpaGrades(nullptr);
}

void CTB_CONF::limpaGrades(ListaItens* Mantida)
{
    // Every array is cleared and every grid redrawn, whatever tab is current.
    for (VetorGrade* v : vetores())
        v->Clear();
    for (GradeVetor* g : grades())
        g->Refresh();
    // The branches the emptied grids showed are chosen no more: a save of
    // tab 1 or 10 then replaces nothing the user no longer sees. Unselected
    // from code, so no list reacts.
    for (ListaItens* l : {LST_FILIAIS, LST_FILIAIS_FECH_CAIXA})
        if (l && l != Mantida)
            for (int i = 0; i < l->ListCount(); ++i)
                l->SetSelected(i, false);
}

QString CTB_CONF::TextoTiposFornecedor(const QString& TipoBanco)
{
    // SQL Server gets the text as the suite has always sent it; the other kinds an equivalent.
    if (dialeto::TextoOriginal(TipoBanco))
        return QStringLiteral("(RIGHT('0000' + CONVERT(VARCHAR(6),CD_TP_FORN),4) + ' - ' + DS_TP)  DS_TP");
    // The other dialects build the same text from the dialect helpers. The alias DS_TP makes this
    // the column CarregaLista shows.
    const QString codigo = dialeto::PreencheEsquerda(
        TipoBanco, dialeto::NumeroComoTexto(TipoBanco, QStringLiteral("CD_TP_FORN")), QLatin1Char('0'), 4);
    return QStringLiteral("(") + dialeto::Concatena(TipoBanco, {codigo, QStringLiteral("' - '"), QStringLiteral("DS_TP")})
        + QStringLiteral(")  DS_TP");
}

void CTB_CONF::CarregaCombosContas()
{
    const QString empresa = QString::number(EstadoDoCore().EmpresaAtual);
    // Debit combos list expense plans (TP_DESP_REC 0) and credit combos list revenue plans (1);
    // both keep only active accounts (STS_CNT 0).
    const QString planoDespesa = QStringLiteral("CD_EMP=") + empresa + QStringLiteral(" AND TP_DESP_REC = 0 ")
                                 + QStringLiteral(" AND STS_CNT = 0 ");
    const QString planoReceita = QStringLiteral("CD_EMP=") + empresa + QStringLiteral(" AND TP_DESP_REC = 1 ")
                                 + QStringLiteral(" AND STS_CNT = 0 ");
    struct Fonte {
        DataCombo* combo;
        QString campos, tabela, condicao, ordem, lista, vinculo;
    };
    const QString contas = QStringLiteral("CD_DESP_REC,DS_DESP_REC ");
    const QString plano = QStringLiteral("GLB_DESP_REC");
    const QList<Fonte> fontes = {
        {CBO_CENTRO_CUSTO, QStringLiteral("CD_CENTRO_CTB,DS_CENTRO_CTB "), QStringLiteral("CTB_CENTRO_CUSTO"),
         QStringLiteral("CD_EMP=") + empresa + QStringLiteral(" AND CNT_LANCTO=1"), QStringLiteral("CD_CENTRO_CTB"),
         QStringLiteral("DS_CENTRO_CTB"), QStringLiteral("CD_CENTRO_CTB")},
        {CboPlanoContasDeb, contas, plano, planoDespesa, QStringLiteral("DS_DESP_REC"), QStringLiteral("DS_DESP_REC"),
         QStringLiteral("CD_DESP_REC")},
        {CboContasDebDePara, contas, plano, planoDespesa, QStringLiteral("DS_DESP_REC"), QStringLiteral("DS_DESP_REC"),
         QStringLiteral("CD_DESP_REC")},
        {CboPlanoContasCred, contas, plano, planoReceita, QStringLiteral("DS_DESP_REC"), QStringLiteral("DS_DESP_REC"),
         QStringLiteral("CD_DESP_REC")},
        {CboContasCredDePara, contas, plano, planoReceita, QStringLiteral("DS_DESP_REC"), QStringLiteral("DS_DESP_REC"),
         QStringLiteral("CD_DESP_REC")},
    };
    for (const Fonte& f : fontes) {
        // The query parts are put in the core state before CarregaDataCombo, which also receives
        // them as arguments; the next source overwrites them.
        EstadoCore& e = EstadoDoCore();
        e.CamposPesquisa = f.campos;
        e.TabelaPesquisa = f.tabela;
        e.CondicaoPesquisa = f.condicao;
        e.OrdemPesquisa = f.ordem;
        // The bound value is read before the reload and put back after it, so each combo keeps its
        // choice. An empty value comes back as 0.
        const qint64 escolhido = qint64(ValorNumerico(f.combo->BoundText()));
        f.combo->SetListField(f.lista);
        f.combo->SetBoundColumn(f.vinculo);
        CarregaDataCombo(*f.combo, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, e.OrdemPesquisa, 0);
        f.combo->SetBoundText(QString::number(escolhido));
    }
}

void CTB_CONF::GravaAbaAtual()
{
    // A close during the save or its messages is done once the save has ended.
    const TrabalhoDoForm trabalho(this);
    // Errors thrown inside, such as a refused reduced account or the permission check, reach
    // LimiteDeErro with desfazTransacao set, so an open transaction is rolled back.
    LimiteDeErro(
        [&] {
            if (MsgPergunta(QStringLiteral("Deseja Salvar o Registro Atual?")) != respostas::Sim)
                return;
            // Every tab except nature asks about the branches selected in LST_FILIAIS.
            // confirmaFiliais also stores them in FiliaisSelecionadas for the savers; with fewer
            // than two branches selected, nothing is asked.
            if (SSTab1->Tab() != AbaNatureza) {
                if (!confirmaFiliais(*LST_FILIAIS, QStringLiteral("Serão alterados os dados das filiais "),
                                     QStringLiteral("\r\n deseja prosseguir?")))
                    return;
            }
            // Missing input is the user's to fill in, not a failure of the system.
            if (const auto falta = faltaNaAbaAtual()) {
                MsgAdvertencia(falta->mensagem);
                PoeFoco(falta->caixa);
                return;
            }
            CursorAmpulheta();
            DeixaEventosRodarem(this);
            {
                // No other command of the form runs while the transaction is open.
                FormDesabilitado desabilitado(this);
                // A server that does not answer has been told of: nothing to save on.
                if (!ReabreConexaoSeCaiu()) {
                    CursorNormal();
                    return;
                }
                // Another program's lock is waited for at most the minute a run waits.
                const ado::EsperaUnicaBloqueio espera;
                // Emptied before the savers run, so only a check from this save is shown
                // afterwards.
                avisoDaGravacao_.clear();
                EstadoDoCore().ConexaoBanco->BeginTrans();
                // Reset before the saver runs. A tab with no saver, such as locks, leaves it
                // false, so the transaction is rolled back.
                GravacaoEfetuada = false;
                // Write permission (level 2) is checked inside the transaction; a refusal throws
                // and is rolled back like any save error.
                if (!VerificaPermissao(EstadoDoCore().UsuarioAtual, 2, objectName()))
                    throw Erro(erros::BancoDados, QStringLiteral("Permissão Usuário"),
                               QStringLiteral("Usuário não Autorizado."));
                executaGravador();
                // The commit happens only when the saver reports success; a false from the saver
                // undoes everything it wrote.
                if (GravacaoEfetuada)
                    EstadoDoCore().ConexaoBanco->CommitTrans();
                else
                    EstadoDoCore().ConexaoBanco->RollbackTrans();
            }
            // A saver's check is told once its transaction has ended: its box would hold every other writer.
            if (!avisoDaGravacao_.isEmpty())
                MsgInconsistencia(std::exchange(avisoDaGravacao_, QString()));
            // After a successful save on the cash-account tab, the accounts are relisted before
            // the message appears.
            if (GravacaoEfetuada) {
                if (SSTab1->Tab() == AbaContasCaixa)
                    MostraContasCaixa();
                MsgInformacao(QStringLiteral("Informações atualizadas com sucesso."));
            } else {
                MsgTransacaoNaoEfetuada();
            }
            CursorNormal();
        },
        {.desfazTransacao = true});
}

std::optional<CTB_CONF::Falta> CTB_CONF::faltaNaAbaAtual() const
{
    // Only the cash-account tab and the single-client and single-supplier sub-pages check for
    // missing input; every other tab goes straight to its saver.
    switch (SSTab1->Tab()) {
    case AbaContasCaixa: return faltaContaCaixa();
    case AbaClientes: return SSTabCliente->Tab() == 0 ? faltaContaCliente() : std::nullopt;
    case AbaFornecedores: return SSTab_forn->Tab() == 0 ? faltaContaFornecedor() : std::nullopt;
    default: return std::nullopt;
    }
}

bool CTB_CONF::confirmaFiliais(ListaItens& Lista, const QString& Antes, const QString& Depois)
{
    // ItensSelecionados with 1 gives a comma-separated text of the selected codes. An empty text
    // becomes an empty list, because splitting it would give one empty item that counts as a
    // branch.
    const QString codigos = ItensSelecionados(Lista, 1);
    FiliaisSelecionadas = codigos.isEmpty() ? QStringList() : codigos.split(QLatin1Char(','));
    // With one branch or none, the save goes ahead without asking. With 3 and 7 selected, the
    // question names the branches 3,7 between the two texts.
    return FiliaisSelecionadas.size() < 2
        || MsgPergunta(Antes + FiliaisSelecionadas.join(QLatin1Char(',')) + Depois) == respostas::Sim;
}

void CTB_CONF::executaGravador()
{
    // Each case stores the saver's result in GravacaoEfetuada and clears the tab's boxes only when
    // it is true, so a failed save leaves the input for the user.
    switch (SSTab1->Tab()) {
    case AbaDoacao:
        GravacaoEfetuada = GravaEntidadesDoacao();
        break;
    case AbaFiliais:
        // The branches' old accounts are deleted first, and the new ones are saved only if the
        // delete succeeded. A failed delete leaves GravacaoEfetuada false, and the transaction is
        // rolled back.
        if (ExcluiContasFiliais(*LST_FILIAIS))
            GravacaoEfetuada = GravaContasFiliais();
        break;
    case AbaBancos:
        GravacaoEfetuada = GravaContasBancarias();
        break;
    case AbaCartao:
        // The assignment inside the condition stores the result; the four card boxes are cleared
        // only on success.
        if ((GravacaoEfetuada = GravaContasAdmCartao()))
            for (QLineEdit* t : {TxtNrCntCart, TxtNrCntRedCart, TxtNrCntCartAdm, TxtNrCntRedCartAdm})
                t->clear();
        break;
    case AbaConvenios:
        if ((GravacaoEfetuada = GravaContasConvenios())) {
            TxtNrCntRedConv->clear();
            TxtNrCntConv->clear();
        }
        break;
    case AbaPbm:
        if ((GravacaoEfetuada = GravaContasConveniosPbm())) {
            TxtNrCntRedPbm->clear();
            TxtNrCntPbm->clear();
        }
        break;
    case AbaClientes:
        if (SSTabCliente->Tab() == 0) {
            if ((GravacaoEfetuada = GravaContaCliente()))
                limpaContaIndividual(TXT_CD_CLIENTE, LBL_NOME_CLIENTE, LBL_NOME_FANT_CLIENTE,
                                     TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE);
        } else if ((GravacaoEfetuada = GravaContasClientes())) {
            limpaContasLista(TXT_NR_CNT_CLIENTE, TXT_NR_CNT_RED_CLIENTE, SSTabCliente, CmdGravarClientes,
                             CmdCntClienteAplicar);
        }
        break;
    case AbaBloqueios:
        // The locks tab has no saver here, so a confirmed save on it ends in the not-done message.
        break;
    case AbaContasCaixa:
        if ((GravacaoEfetuada = GravaContaCaixaFilial())) {
            TXT_FILIAL->clear();
            TXT_CD_CNT->clear();
            LBL_FILIAL->clear();
            LBL_CNT_HIST->clear();
        }
        break;
    case AbaFornecedores:
        if (SSTab_forn->Tab() == 0) {
            if ((GravacaoEfetuada = GravaContaFornecedor()))
                limpaContaIndividual(TXT_CD_FORN, LBL_NOME_FORN, LBL_NOME_FANT_FORN, TXT_CONTA_CONTABIL_FORN,
                                     TXT_CONTA_REDUZIDA_FORN);
        } else if ((GravacaoEfetuada = GravaContasFornecedores())) {
            limpaContasLista(TXT_NR_CNT_FORN, TXT_NR_CNT_RED_FORN, SSTab_forn, CMD_GravaForn, CMD_FornAplicar);
            // After the supplier list is saved, the progress bar, the all-types check, the type
            // list and the total are reset as well.
            progresso::Valor(ProgressBar3, 0);
            CHK_TODOS_TP_FORN->setChecked(false);
            MarcaTodos(*LST_TP_FORN, 0);
            TXT_TOT_FORN->setText(QStringLiteral("0"));
        }
        break;
    case AbaCentroCustoCaixa:
        if ((GravacaoEfetuada = GravaCentroCustoCaixa())) {
            // Only the cash-closing array is cleared here, not the other grids.
            VetorCentroCustoCaixa.Clear();
            TdbgCntCx->Refresh();
        }
        break;
    case AbaNatureza:
        // The nature save's own result is not stored. When it succeeds, the boxes are cleared and
        // GravacaoEfetuada comes from the branch-link save; when it fails, GravacaoEfetuada stays
        // false and the transaction is rolled back.
        if (GravaContasNatureza()) {
            for (QLineEdit* t : {TXT_NR_CONTA_MOV_OP_CRED, TXT_NR_CONTA_MOV_OP_DEB, TXT_NR_CONTA_RED_MOV_OP_CRED,
                                 TXT_NR_CONTA_RED_MOV_OP_DEB, TxtDsMovimentacaoContabil})
                t->clear();
            for (QCheckBox* c : {ChkUtilizarCentroCustoVinculadoFilial, ChkAplicarCentroCustoCredito, ChkAplicarCentroCustoDebito})
                c->setChecked(false);
            GravacaoEfetuada = GravaVinculoFilial();
        }
        break;
    default:
        break;
    }
}


// After the single save of a client or a supplier: its code back to 0, its data cleared.
void CTB_CONF::limpaContaIndividual(QLineEdit* Codigo, QLabel* Nome, QLabel* Fantasia, QLineEdit* Conta,
                                    QLineEdit* Reduzida)
{
    Codigo->setText(QStringLiteral("0"));
    Nome->clear();
    Fantasia->clear();
    Conta->clear();
    Reduzida->clear();
}

// After the save of the list of clients or suppliers: the boxes and grids
// cleared, the single tab shown, the list's commands off until the next list.
void CTB_CONF::limpaContasLista(QLineEdit* Conta, QLineEdit* Reduzida, Abas* Fichario, QPushButton* Gravar,
                                QPushButton* Aplicar)
{
    Conta->clear();
    Reduzida->clear();
    // LimparGrids empties every grid of the form, not only the list just saved, and unselects the
    // branch lists.
    LimparGrids();
    Fichario->SetTab(0);
    Gravar->setEnabled(false);
    Aplicar->setEnabled(false);
}

void RegistraFormularioConfiguracao()
{
    // The factory runs Carrega before the form is shown. When Carrega returns false, as for a user
    // without read permission, the form is deleted and null is returned.
    MDI_MENU::registraFormulario(QStringLiteral("CTB_CONF"), []() -> QWidget* {
        auto* form = new CTB_CONF;
        if (!form->Carrega()) {
            delete form;
            return nullptr;
        }
        return form;
    });
}

} // namespace kadrel
