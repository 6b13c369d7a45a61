#include "accounting_export/ctb_exp_lancto_cont.h"

#include "accounting_export/movimento_contabil.h"
#include "core/arquivo_exportacao.h"
#include "core/conexao.h"
#include "core/configuracao.h"
#include "core/dados.h"
#include "core/execucao.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/ponteiro.h"
#include "platform/widgets/rotulo_elidido.h"
#include "platform/widgets/teclas.h"
#include "shell/execucao_form.h"
#include "shell/barra_ferramentas.h"
#include "shell/controles.h"
#include "shell/datas.h"
#include "shell/filiais.h"
#include "shell/mdi_menu.h"
#include "shell/progresso.h"
#include "shell/usuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kadrel {

const QString CTB_EXP_LANCTO_CONT::Titulo = u"Contabilidade - Exportar movimento contábil"_s;
const QString CTB_EXP_LANCTO_CONT::PastaPadrao = u"c:\\ExportacaoContabil"_s;
std::function<std::unique_ptr<LayoutsFormulario>(CTB_EXP_LANCTO_CONT&)> CTB_EXP_LANCTO_CONT::CriaLayouts;
const QString CTB_EXP_LANCTO_CONT::FormatoGradeMovimentos =
    u"< Filial  |^Transa|^Tipo  |<Operacao                                        |^Data  Mov.   "
    "|<Conta Contabil       |<Cnt Reduzida"
    "|<Historico                                                                                                              "
    "|>Valor                           |>CdLanc| Movimento           "
    "|<Procedure                                                    |Cod Conta|conta Centro custo"
    "|Descrição Centro Custo|Vlr Centro custo|Cod Filial Contabilidade|Cod Evento|CodGrupoEcon"
    "|FilialMatrizGRP|Nr.Documento|RateioCentroCusto|Num.Controle Duplicatas|ANO_DP|CD_BC_LANC"
    "|Centro Custo|Data Geração   |Conta Centro Custo Reduzida"_s;
const QString CTB_EXP_LANCTO_CONT::FormatoGradeCentroCusto =
    u"^ Despesa    |^Código      |<Conta                  |<Centro de custo                            "
    "                                               |>Valor                        "_s;

namespace {

QList<QVariantList> linhas(std::initializer_list<std::pair<const char*, int>> itens)
{
    QList<QVariantList> r;
    for (const auto& [texto, codigo] : itens)
        r.append({QString::fromUtf8(texto), codigo});
    return r;
}

// The check box's value set from code runs its Click handling, as a user's
// click does; it runs only when the value changes.
void Marca(QCheckBox* caixa, bool marcada)
{
    caixa->setChecked(marcada);
}

// The server's current time of day. Its date-and-time query, on every
// engine: the value-only current date of SQLite and PostgreSQL has no time,
// which showed every run as started at midnight.
QTime HoraServidor()
{
    const QVariant agora =
        EstadoDoCore().ConexaoBanco->Execute(dialeto::ConsultaDataHoraServidor(EstadoDoCore().TipoBanco)).Fields(0).Value();
    if (agora.typeId() == QMetaType::QDateTime)
        return agora.toDateTime().time();
    const auto lida = LeData(TextoPadrao(agora));
    return lida ? lida->time() : QTime::currentTime();
}

// True when a period box's text stands for the same date as the search's:
// the box rewritten in full ("01/03/25" as "01/03/2025") keeps the period.
bool MesmaData(const QString& caixa, const QString& pesquisada)
{
    if (caixa == pesquisada)
        return true;
    const auto a = LeData(caixa);
    const auto b = LeData(pesquisada);
    return a && b && a->date() == b->date();
}

} // namespace

// Both movement grids emptied and their totals cleared. The search's rows go
// with them: a report or an export of rows no longer shown (of another
// generation, group, period or grid) would pass for the screen's.
void CTB_EXP_LANCTO_CONT::DescartaPesquisa()
{
    pesquisa_.reset();
    int linhas = 0;
    LimpaGrid(*Flex_Mov_Geral, linhas);
    linhas = 0;
    LimpaGrid(*Flex_Mov_Morvane, linhas);
    for (QLabel* l : {LBL_TOTAL_CRED, LBL_TOTAL_DEB, LBL_DIF})
        l->clear();
    RsMovimentos = ado::Recordset();
    PeriodoMovimentos.clear();
    for (QPushButton* b : {CmdCopiar, CMD_IMPRIMIR, CMDEXPORTAR})
        b->setEnabled(false);
}

CTB_EXP_LANCTO_CONT::Escopo CTB_EXP_LANCTO_CONT::escopoAtual() const
{
    return {Layouts && Layouts->LeGradeGeral(),
            MskDtInicial->Text(),
            MskFim->Text(),
            ItensSelecionados(*LST_GRP_ECO, 1),
            ItensSelecionados(*LST_FILIAL, 1),
            ItensSelecionados(*LstMovimento, 1)};
}

bool CTB_EXP_LANCTO_CONT::mesmoEscopo(const Escopo& pesquisado) const
{
    const Escopo agora = escopoAtual();
    return agora.gradeGeral == pesquisado.gradeGeral && MesmaData(agora.inicio, pesquisado.inicio)
        && MesmaData(agora.fim, pesquisado.fim) && agora.grupos == pesquisado.grupos
        && agora.filiais == pesquisado.filiais && agora.movimentos == pesquisado.movimentos;
}

void CTB_EXP_LANCTO_CONT::RegistraPesquisa(bool gradeGeral)
{
    Escopo e = escopoAtual();
    e.gradeGeral = gradeGeral;
    pesquisa_ = e;
}

bool CTB_EXP_LANCTO_CONT::PesquisaVale() const
{
    return pesquisa_ && mesmoEscopo(*pesquisa_);
}

void CTB_EXP_LANCTO_CONT::ConfereEscopo()
{
    if (pesquisa_ && !mesmoEscopo(*pesquisa_))
        DescartaPesquisa();
}

const QList<QVariantList>& MovimentosPadrao()
{
    static const QList<QVariantList> v = linhas({
        {"NAO DEFINIDO", 1}, {"MOVIMENTO DE VENDAS", 2}, {"MOVIMENTO RECBTO CREDIARIO - CHEQUES", 3},
        {"RECBTO DIVERSOS - CARTAO", 4}, {"VENDAS - DEBITO", 5}, {"RECEBTO DIVERSOS CHEQUES", 6},
        {"DEVOLUCAO DE VENDAS", 7}, {"DESPESAS", 8}, {"DOACAO DE VENDAS", 9}, {"COMISSOES DE CARTAO", 10},
        {"TRANSFERÊNCIA DE DINHEIRO DA LOJA P/ MATRIZ", 11}, {"DIFERENCA DE CAIXA", 12},
        {"MOVIMENTACAO ESTOQUE ENTRADA", 13}, {"MOVIMENTACAO ESTOQUE SAIDA", 14},
        {"PAGAMENTO FORNECEDOR - APROPRIAR", 15}, {"PAGAMENTO FORNECEDOR", 16}, {"RECUPERACAO DE GLOSA", 17},
        {"RECEBIMENTO DUPLICATA CLIENTE", 18}, {"PERDAS - GLOSA", 19}, {"MOVIMENTO BANCARIO - DESPESAS", 20},
        {"MOVIMENTO BANCARIO - RECEITAS", 21}, {"DEPOSITO DE RECBTO CH. AVISTA", 22},
        {"REDEPOSITO DE CHEQUE DEVOLVIDO", 23}, {"CHEQUE - ENVIO DE CHEQUE DEVOLVIDO PARA COBRANCA", 24},
        {"RECEBIMENTO DE CHEQUE EM COBRANCA", 25}, {"RECEBIMENTO DE CHEQUE EM TESOURARIA", 26},
        {"DEVOLUCAO CHEQUE", 27}, {"TRANSFERENCIAS BANCÁRIAS/MUTUOS/ADIANTAMENTOS", 28},
    });
    return v;
}

const QList<QVariantList>& MovimentosFechamentoCaixa()
{
    static const QList<QVariantList> v = linhas({
        {"MOVIMENTO DE VENDAS", 2}, {"RECBTO DIVERSOS - CARTAO", 4}, {"DIFERENCA DE CAIXA", 12}, {"DESPESAS", 8},
        {"DOACAO DE VENDAS", 9}, {"COMISSOES DE CARTAO", 10}, {"TRANSFERÊNCIA DE DINHEIRO DA LOJA P/ MATRIZ", 11},
    });
    return v;
}

const QList<QVariantList>& MovimentosFinanceiros()
{
    static const QList<QVariantList> v = linhas({
        {"MOVIMENTO RECBTO CREDIARIO - CHEQUES ", 3}, {"RECEBTO DIVERSOS CHEQUES ", 6},
        {"PAGAMENTO FORNECEDOR - APROPRIAR ", 15}, {"PAGAMENTO FORNECEDOR ", 16}, {"RECUPERACAO DE GLOSA ", 17},
        {"RECEBIMENTO DUPLICATA CLIENTE ", 18}, {"PERDAS - GLOSA ", 19}, {"MOVIMENTO BANCARIO - DESPESAS ", 20},
        {"MOVIMENTO BANCARIO - RECEITAS ", 21}, {"DEPOSITO DE RECBTO CH. AVISTA ", 22},
        {"REDEPOSITO DE CHEQUE DEVOLVIDO ", 23}, {"CHEQUE - ENVIO DE CHEQUE DEVOLVIDO PARA COBRANCA ", 24},
        {"RECEBIMENTO DE CHEQUE EM COBRANCA ", 25}, {"RECEBIMENTO DE CHEQUE EM TESOURARIA ", 26},
        {"DEVOLUCAO CHEQUE ", 27}, {"TRANSFERENCIAS BANCÁRIAS/MUTUOS/ADIANTAMENTOS", 28},
    });
    return v;
}

class CTB_EXP_LANCTO_CONT::Comando {
public:
    explicit Comando(CTB_EXP_LANCTO_CONT& form) : trabalho_(&form) { form.leListaPendente(); }

private:
    TrabalhoDoForm trabalho_;
};

CTB_EXP_LANCTO_CONT::CTB_EXP_LANCTO_CONT(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"CTB_EXP_LANCTO_CONT"_s);
    setWindowTitle(Titulo);
    montaControles();

    // Key preview: letters in upper case, Enter moves on.
    teclas_ = new PreVisaoTeclas(this, [](int& codigo, QWidget*) { TrataTecla(codigo, 0); });

    Conecta(LST_GRP_ECO, &ListaItens::Click, this, [this] {
        const Comando comando(*this);
        PassaPorCima([&] { ClicaGrupo(); });
    });
    Conecta(CHK_TODAS, &QCheckBox::toggled, this, [this](bool marcada) {
        marcandoFiliais_ = true;
        PassaPorCima([&] { MarcaTodos(*LST_FILIAL, marcada ? -1 : 0); });
        marcandoFiliais_ = false;
        acompanhaTodasFiliais();
    });
    Conecta(ChkTodosMovimentos, &QCheckBox::toggled, this, [this](bool marcada) {
        // A list left unread by a generation is read at its first use.
        if (listaPendente_) {
            (void)Comando(*this); // a command of its own, that reads it
            // Reading it cleared the box: the user's choice is put back, and marks the list.
            if (ChkTodosMovimentos->isChecked() != marcada) {
                Marca(ChkTodosMovimentos, marcada);
                return;
            }
        }
        PassaPorCima([&] { MarcaTodos(*LstMovimento, marcada ? -1 : 0); });
    });
    Conecta(CHK_CARREGA_MOV, &QCheckBox::toggled, this, [this] {
        const Comando comando(*this);
        ClicaCarregaMovimentos();
    });
    Conecta(CHK_FECH_CX, &QCheckBox::toggled, this,
            [this] { ClicaCaixaMovimentos(CHK_FECH_CX, CHK_MOV_FINAN, MovimentosFechamentoCaixa()); });
    Conecta(CHK_MOV_FINAN, &QCheckBox::toggled, this,
            [this] { ClicaCaixaMovimentos(CHK_MOV_FINAN, CHK_FECH_CX, MovimentosFinanceiros()); });
    // The long commands hold the form while they run (shell/execucao_form.h).
    Conecta(CMD_GERAR, &QPushButton::clicked, this, [this] { GerarRegistros(); });
    Conecta(CmdRealizarPesquisa, &QPushButton::clicked, this, [this] {
        const Comando comando(*this);
        CursorAmpulheta();
        // Another system's target may read the general search instead.
        if (!Layouts || !Layouts->Pesquisa())
            PesquisarMovimentos();
        CursorNormal();
    });
    Conecta(LstMovimento, &ListaItens::Click, this, [this] {
        if (listaPendente_)
            (void)Comando(*this);
        CmdRealizarPesquisa->setEnabled(LstMovimento->ListCount() > 0);
    });
    Conecta(CboTipoPesq, &QComboBox::currentIndexChanged, this, [this] { ClicaTipoPesquisa(); });
    Conecta(Flex_Mov_Morvane, &GradeFlex::cellClicked, this,
            [this] { LBL_STATUS->setText(Flex_Mov_Morvane->TextMatrix(Flex_Mov_Morvane->Row(), 7)); });
    Conecta(CmdCopiar, &QPushButton::clicked, this, [this] {
        const Comando comando(*this);
        CursorAmpulheta();
        PassaPorCima([&] { CopiaGridMemoria(*Flex_Mov_Morvane, 0); });
        CursorNormal();
    });
    Conecta(CMDEXPORTAR, &QPushButton::clicked, this, [this] {
        const Comando comando(*this);
        ExportarArquivo();
    });
    Conecta(CHK_CNT_REDUZIDA, &QCheckBox::toggled, this, [this](bool marcada) {
        // A value that cannot be remembered is told, and the box keeps it. A
        // command of its own: the connection is tried first.
        const Comando comando(*this);
        LimiteDeErro(
            [&] {
                GravaConfiguracao(EstadoDoCore().UsuarioAtual, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s,
                                  marcada ? u"1"_s : u"0"_s);
            },
            {.tela = objectName()});
    });
    Conecta(CHK_LAYOUT_SIMPL, &QCheckBox::toggled, this, [this](bool marcada) {
        // Clearing the other boxes reloads the kinds and saves settings, and the
        // target follows the box: one command, so that a server that does not
        // answer is told once.
        const Comando comando(*this);
        ClicaLayoutSimplificado();
        if (Layouts)
            Layouts->LayoutSimplificado(marcada);
    });
    connect(CMD_FecharConfigPont, &QPushButton::clicked, PF_RateioCentroCusto, &QWidget::hide);
    Conecta(CMD_IMPRIMIR, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(cmdFecharImprimir, &QPushButton::clicked, PFormImprimir, &QWidget::hide);
    Conecta(cmdImprimir, &QPushButton::clicked, this, [this] {
        const Comando comando(*this);
        ImprimirEscolhido();
    });
    Flex_Mov_Morvane->viewport()->installEventFilter(this);
    for (QLineEdit* t : {TxtCtrDupl, TxtDocto, TxtVlrIni, TxtVlrFim})
        t->installEventFilter(this);

    MskDtInicial->installEventFilter(this);
    MskFim->installEventFilter(this);
    // The scope's boxes, ticked by the user or from code, reloaded or edited.
    for (CaixaMascara* m : {MskDtInicial, MskFim})
        Conecta(m, &QLineEdit::textChanged, this, [this] { ConfereEscopo(); });
    for (ListaItens* l : {LST_GRP_ECO, LST_FILIAL, LstMovimento}) {
        QAbstractItemModel* m = l->model();
        Conecta(m, &QAbstractItemModel::dataChanged, this, [this] { ConfereEscopo(); });
        Conecta(m, &QAbstractItemModel::rowsInserted, this, [this] { ConfereEscopo(); });
        Conecta(m, &QAbstractItemModel::rowsRemoved, this, [this] { ConfereEscopo(); });
        Conecta(m, &QAbstractItemModel::modelReset, this, [this] { ConfereEscopo(); });
    }
    // A branch cleared by hand clears the box (and all ticked ticks it), so
    // that one click on it marks every branch again.
    QAbstractItemModel* filiais = LST_FILIAL->model();
    Conecta(filiais, &QAbstractItemModel::rowsInserted, this, [this] { acompanhaTodasFiliais(); });
    Conecta(filiais, &QAbstractItemModel::rowsRemoved, this, [this] { acompanhaTodasFiliais(); });
    Conecta(filiais, &QAbstractItemModel::dataChanged, this, [this] { acompanhaTodasFiliais(); });
    Conecta(filiais, &QAbstractItemModel::modelReset, this, [this] { acompanhaTodasFiliais(); });
    if (CriaLayouts)
        Layouts = CriaLayouts(*this);
}

void CTB_EXP_LANCTO_CONT::acompanhaTodasFiliais()
{
    if (marcandoFiliais_)
        return;
    const bool todas = LST_FILIAL->ListCount() > 0 && LST_FILIAL->SelCount() == LST_FILIAL->ListCount();
    if (CHK_TODAS->isChecked() == todas)
        return;
    // Shown, not done: the branches are already as the box says.
    const QSignalBlocker quieta(CHK_TODAS);
    CHK_TODAS->setChecked(todas);
}

CTB_EXP_LANCTO_CONT::~CTB_EXP_LANCTO_CONT()
{
    // The lists' models signal a reset as QWidget's destructor deletes them:
    // the scope check must not run on a form that is already half gone.
    for (ListaItens* l : {LST_GRP_ECO, LST_FILIAL, LstMovimento})
        l->model()->disconnect(this);
}

void CTB_EXP_LANCTO_CONT::montaControles()
{
    auto* raiz = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    raiz->addWidget(Frame1);
    auto* g = new QGridLayout(Frame1);

    auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto rotulo = [this](const char* nome, const QString& texto = {}) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    auto texto = [this](const char* nome) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        return t;
    };

    LST_GRP_ECO = new ListaItens(u"LST_GRP_ECO"_s, this, 1, true);
    CHK_GRUPOS_ECON = caixa("CHK_GRUPOS_ECON", u"Permitir marcar mais de um grupo econômico"_s);
    CHK_GRUPOS_ECON->setVisible(false);
    LST_FILIAL = new ListaItens(u"LST_FILIAL"_s, this, 1, true);
    CHK_TODAS = caixa("CHK_TODAS", u"Marcar todas as filiais"_s);
    MskDtInicial = new CaixaMascara(u"MskDtInicial"_s, u"##/##/####"_s, this);
    MskFim = new CaixaMascara(u"MskFim"_s, u"##/##/####"_s, this);
    // A blank prompt: "01/06/24" typed reads as a date with a two-digit year.
    for (CaixaMascara* m : {MskDtInicial, MskFim})
        m->SetPromptChar(u' ');
    LstMovimento = new ListaItens(u"LstMovimento"_s, this, 1, true);
    ChkTodosMovimentos = caixa("ChkTodosMovimentos", u"Marcar todos os movimentos para pesquisa"_s);
    CHK_CARREGA_MOV = caixa("CHK_CARREGA_MOV", u"Carregar todas as movimentações"_s);
    CHK_FECH_CX = caixa("CHK_FECH_CX", u"Somente Fechamento de Caixa"_s);
    CHK_FECH_CX->setVisible(false);
    CHK_MOV_FINAN = caixa("CHK_MOV_FINAN", u"Somente Movimentação Financeira"_s);
    CHK_MOV_FINAN->setVisible(false);
    CHK_CNT_REDUZIDA = caixa("CHK_CNT_REDUZIDA", u"Gerar arquivo com Conta Reduzida, ignorar Conta Contábil"_s);
    CHK_LAYOUT_SIMPL = caixa("CHK_LAYOUT_SIMPL", u"Layout Simplificado"_s);
    ChkFilialMatrizGrpEco = caixa("ChkFilialMatrizGrpEco", u"Gerar arquivo somente para matriz do grupo econômico"_s);
    CHK_MSG = caixa("CHK_MSG", QString());
    CHK_TIPO_PESQ_DT = caixa("CHK_TIPO_PESQ_DT", QString());
    CHK_BLOQUEAR_DATAS = caixa("CHK_BLOQUEAR_DATAS", QString());
    for (QCheckBox* c : {CHK_MSG, CHK_TIPO_PESQ_DT, CHK_BLOQUEAR_DATAS})
        c->setVisible(false);
    LBL_CAMINHO = new RotuloElidido(u"LBL_CAMINHO"_s, this);   // a long path never widens the form
    LBL_TEMP = new RotuloElidido(u"LBL_TEMP"_s, this, Qt::ElideRight);
    LBL_STATUS = new RotuloElidido(u"LBL_STATUS"_s, this, Qt::ElideRight);   // a line's history may be long
    LBL_TOTAL_DEB = rotulo("LBL_TOTAL_DEB");
    LBL_TOTAL_CRED = rotulo("LBL_TOTAL_CRED");
    LBL_DIF = rotulo("LBL_DIF");
    LBL_EMPRESA = rotulo("LBL_EMPRESA", u"Código ou Nome da Empresa no Contabil"_s);
    TXT_EMPRESA = texto("TXT_EMPRESA");
    TXT_EMPRESA->setMaxLength(15);
    LBL_LOTE_EBS = rotulo("LBL_LOTE_EBS", u"Número Lote"_s);
    TXT_LOTE_EBS = texto("TXT_LOTE_EBS");
    FRA_VLR = new QGroupBox(this);
    FRA_VLR->setObjectName(u"FRA_VLR"_s);
    CboTipoPesq = new QComboBox(this);
    CboTipoPesq->setObjectName(u"CboTipoPesq"_s);
    TxtVlrIni = texto("TxtVlrIni");
    TxtVlrFim = texto("TxtVlrFim");
    TxtCtrDupl = texto("TxtCtrDupl");
    TxtDocto = texto("TxtDocto");
    TxtCtrDupl->setToolTip(u"Somente para contas a pagar e receber -  numero de controle do título"_s);
    // One row: each box after its caption.
    auto* fv = new QHBoxLayout(FRA_VLR);
    fv->setContentsMargins(6, 3, 6, 3);
    const QList<QPair<QString, QWidget*>> filtros = {
        {QString(), CboTipoPesq}, {u"Vlr Lanc. Inicial"_s, TxtVlrIni}, {u"Vlr Lanc Final"_s, TxtVlrFim},
        {u"Controle Duplicata"_s, TxtCtrDupl}, {u"Documento"_s, TxtDocto}};
    for (const auto& [legenda, caixa] : filtros) {
        if (!legenda.isEmpty())
            fv->addWidget(new QLabel(legenda, FRA_VLR));
        fv->addWidget(caixa, 1);
    }
    CMD_GERAR = botao("CMD_GERAR", u"Gerar"_s);
    CmdRealizarPesquisa = botao("CmdRealizarPesquisa", u"Pes&quisar"_s);
    CmdCopiar = botao("CmdCopiar", u"Co&piar"_s);
    CMDEXPORTAR = botao("CMDEXPORTAR", u"Gerar arquivo de exportação"_s);
    CMD_IMPRIMIR = botao("CMD_IMPRIMIR", u"Imprimir"_s);
    Flex_Mov_Morvane = new GradeFlex(u"Flex_Mov_Morvane"_s, this);
    Flex_Mov_Geral = new GradeFlex(u"Flex_Mov_Geral"_s, this);
    Flex_Mov_Morvane->SetCols(28);
    Flex_Mov_Geral->SetCols(30);
    Flex_Mov_Morvane->SetFormatString(FormatoGradeMovimentos);
    Flex_Mov_Morvane->setWordWrap(false);
    montaPaineis();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);

    dispoeControles(*raiz, *g);
}

void CTB_EXP_LANCTO_CONT::dispoeControles(QVBoxLayout& raiz, QGridLayout& g)
{
    // The lists on the left and the period and options beside them, so that
    // the movement grids below keep most of the form's height.
    g.addWidget(LST_GRP_ECO, 0, 0, LinhaEscolhaLayout, 1);
    g.addWidget(LST_FILIAL, 0, 1, LinhaEscolhaLayout, 1);
    g.addWidget(LstMovimento, 0, 2, LinhaEscolhaLayout, 1);
    g.addWidget(new QLabel(u"Data Inicial"_s, this), 0, 3);
    g.addWidget(MskDtInicial, 0, 4);
    g.addWidget(new QLabel(u"Data Final"_s, this), 0, 5);
    g.addWidget(MskFim, 0, 6);
    // A date's width: the room left goes to the lists.
    for (CaixaMascara* m : {MskDtInicial, MskFim})
        m->setMaximumWidth(fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 24);
    const QList<std::array<QWidget*, 2>> pares = {
        {CHK_GRUPOS_ECON, CHK_TODAS},
        {ChkTodosMovimentos, CHK_CARREGA_MOV},
        {CHK_FECH_CX, CHK_MOV_FINAN},
        {CHK_CNT_REDUZIDA, CHK_LAYOUT_SIMPL},
    };
    int linha = 1;
    for (const auto& par : pares) {
        g.addWidget(par[0], linha, 3, 1, 2);
        g.addWidget(par[1], linha++, 5, 1, 2);
    }
    // Row LinhaEscolhaLayout, columns 3 to 6, is the target chooser's.
    linha = LinhaEscolhaLayout;
    g.addWidget(LBL_EMPRESA, linha, 0, 1, 2);
    g.addWidget(TXT_EMPRESA, linha++, 2);
    g.addWidget(ChkFilialMatrizGrpEco, linha, 0, 1, 2);
    g.addWidget(LBL_LOTE_EBS, linha, 3);
    g.addWidget(TXT_LOTE_EBS, linha++, 4);
    g.addWidget(FRA_VLR, linha++, 0, 1, 7);
    g.addWidget(CMD_GERAR, linha, 0);
    g.addWidget(CmdRealizarPesquisa, linha, 1);
    g.addWidget(CmdCopiar, linha, 2);
    g.addWidget(CMD_IMPRIMIR, linha, 3, 1, 2);
    g.addWidget(CMDEXPORTAR, linha++, 5, 1, 2);
    g.addWidget(new QLabel(u"Caminho do arquivo gerado"_s, this), linha, 0);
    g.addWidget(LBL_CAMINHO, linha, 1, 1, 2);
    // The timing and the status take the room their columns have, whatever
    // their texts: a long history clicked in a grid is cut there, never
    // moving or resizing the controls above.
    for (QLabel* l : {LBL_TEMP, LBL_STATUS}) {
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    }
    g.addWidget(LBL_TEMP, linha, 3);
    g.addWidget(LBL_STATUS, linha, 4, 1, 2);
    g.addWidget(ProgressBar1, linha++, 6);
    for (int c : {0, 1})
        g.setColumnStretch(c, 2);
    g.setColumnStretch(2, 5);
    g.setVerticalSpacing(3);
    raiz.addWidget(new QLabel(u"Para visualizar os valores de Centro de Custo, clique com o Botão direito do mouse"
                              " sobre o lançamento"_s,
                              this));
    raiz.addWidget(Flex_Mov_Morvane, 1);
    raiz.addWidget(Flex_Mov_Geral, 1);
    // Rows as high as their text, so that the grids show many at once.
    for (GradeFlex* grade : {Flex_Mov_Morvane, Flex_Mov_Geral})
        grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    auto* totais = new QHBoxLayout;
    totais->addWidget(new QLabel(u"Total Créditos"_s, this));
    totais->addWidget(LBL_TOTAL_CRED);
    totais->addWidget(new QLabel(u"Total Débitos"_s, this));
    totais->addWidget(LBL_TOTAL_DEB);
    totais->addWidget(LBL_DIF);
    totais->addStretch(1);
    for (QLabel* l : {LBL_TOTAL_CRED, LBL_TOTAL_DEB})
        l->setMinimumWidth(fontMetrics().horizontalAdvance(u"999.999.999,99"_s) + 8);
    raiz.addLayout(totais);
}

// The two floating panels: the cost-centre apportionment of a line and the
// choice of report. Both sit over the grid, hidden until called.
void CTB_EXP_LANCTO_CONT::montaPaineis()
{
    const auto painel = [this](const char* nome, const QString& titulo) {
        auto* p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setAutoFillBackground(true);
        p->setVisible(false);
        auto* v = new QVBoxLayout(p);
        auto* cabeca = new QHBoxLayout;
        auto* t = new QLabel(titulo, p);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        cabeca->addWidget(t, 1);
        v->addLayout(cabeca);
        return p;
    };

    PF_RateioCentroCusto = painel("PF_RateioCentroCusto", u"Rateio de centro de custos"_s);
    auto* vr = static_cast<QVBoxLayout*>(PF_RateioCentroCusto->layout());
    CMD_FecharConfigPont = new QPushButton(u"X"_s, PF_RateioCentroCusto);
    CMD_FecharConfigPont->setObjectName(u"CMD_FecharConfigPont"_s);
    CMD_FecharConfigPont->setFixedWidth(CMD_FecharConfigPont->fontMetrics().horizontalAdvance(u"XX"_s) + 16);
    static_cast<QHBoxLayout*>(vr->itemAt(0)->layout())->addWidget(CMD_FecharConfigPont);
    MSHFlexGridCentroCusto = new GradeFlex(u"MSHFlexGridCentroCusto"_s, PF_RateioCentroCusto);
    MSHFlexGridCentroCusto->SetFormatString(FormatoGradeCentroCusto);
    vr->addWidget(MSHFlexGridCentroCusto, 1);
    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new QLabel(u"Valor Total:"_s, PF_RateioCentroCusto));
    LBL_TOT_C_CUSTO = new QLabel(PF_RateioCentroCusto);
    LBL_TOT_C_CUSTO->setObjectName(u"LBL_TOT_C_CUSTO"_s);
    LBL_TOT_C_CUSTO->setMinimumWidth(fontMetrics().horizontalAdvance(u"999.999.999,99"_s) + 8);
    LBL_TOT_C_CUSTO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(LBL_TOT_C_CUSTO);
    vr->addLayout(total);
    PF_RateioCentroCusto->resize(900, 260);
    PF_RateioCentroCusto->move(20, 120);

    PFormImprimir = painel("PFormImprimir", u"Movimento - Impressão"_s);
    auto* vi = static_cast<QVBoxLayout*>(PFormImprimir->layout());
    const QString opcoes[3] = {u"Movimento contábil"_s, u"Verificação de movimentos com saldo"_s,
                               u"Conferência do lançamento de devolução de vendas"_s};
    for (int i = 0; i < 3; ++i) {
        optImprimir[i] = new QRadioButton(opcoes[i], PFormImprimir);
        optImprimir[i]->setObjectName(u"optImprimir"_s + QString::number(i));
        vi->addWidget(optImprimir[i]);
    }
    optImprimir[0]->setChecked(true);
    auto* botoes = new QHBoxLayout;
    cmdImprimir = new QPushButton(u"Imprimir"_s, PFormImprimir);
    cmdImprimir->setObjectName(u"cmdImprimir"_s);
    cmdFecharImprimir = new QPushButton(u"Fechar"_s, PFormImprimir);
    cmdFecharImprimir->setObjectName(u"cmdFecharImprimir"_s);
    botoes->addStretch(1);
    botoes->addWidget(cmdImprimir);
    botoes->addWidget(cmdFecharImprimir);
    vi->addLayout(botoes);
    PFormImprimir->adjustSize();
    PFormImprimir->move(300, 160);
}

bool CTB_EXP_LANCTO_CONT::eventFilter(QObject* alvo, QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    bool resultado = false;
    LimiteDeErro([&] {
        resultado = [&]() -> bool {
            if (evento->type() == QEvent::MouseButtonPress && alvo == Flex_Mov_Morvane->viewport()) {
                auto* clique = static_cast<QMouseEvent*>(evento);
                if (clique->button() == Qt::RightButton) {
                    MenuGrade(clique->globalPosition().toPoint());
                    return true;
                }
            } else if (evento->type() == QEvent::FocusIn
                       && (alvo == TxtCtrDupl || alvo == TxtDocto || alvo == TxtVlrIni || alvo == TxtVlrFim)) {
                SelecionaTexto(static_cast<QWidget*>(alvo));
            } else if (evento->type() == QEvent::KeyPress
                       && (alvo == TxtCtrDupl || alvo == TxtVlrIni || alvo == TxtVlrFim)) {
                auto* tecla = static_cast<QKeyEvent*>(evento);
                const QString texto = tecla->text();
                if (texto.size() == 1 && texto[0].isPrint()) {
                    int codigo = texto[0].unicode();
                    ValidaTeclaNumerica(codigo, 0);
                    if (codigo == 0)
                        return true;
                }
            } else if (evento->type() == QEvent::FocusIn && alvo == MskDtInicial) {
                SelecionaTexto(MskDtInicial);
            } else if (evento->type() == QEvent::FocusOut && alvo == MskDtInicial) {
                if (const auto d = LeData(MskDtInicial->Text()))
                    MskDtInicial->SetText(d->date().toString(u"dd/MM/yyyy"_s));
            } else if (evento->type() == QEvent::FocusIn && alvo == MskFim) {
                SelecionaTexto(MskFim);
                EntraDataFinal();
            } else if (evento->type() == QEvent::ParentChange && alvo == this) {
                // The Activate: the main window activates the child window holding the form.
                if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    connect(janela, &QMdiSubWindow::aboutToActivate, this, &CTB_EXP_LANCTO_CONT::Ativa,
                            Qt::UniqueConnection);
            }
            return QWidget::eventFilter(alvo, evento);
        }();
    });
    return resultado;
}

void CTB_EXP_LANCTO_CONT::EntraDataFinal()
{
    if (EhData(MskDtInicial->Text()))
        MskFim->SetText(MskDtInicial->Text());
}

void CTB_EXP_LANCTO_CONT::Carrega()
{
    installEventFilter(this);
    if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(janela, &QMdiSubWindow::aboutToActivate, this, &CTB_EXP_LANCTO_CONT::Ativa, Qt::UniqueConnection);
    PoeNoCanto(*this);
    // The form opens as high as the main window's area: the review grids
    // take what the controls above them leave.
    QTimer::singleShot(0, this, [this] {
        auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (janela && janela->mdiArea() && !janela->isMaximized())
            janela->resize(std::max(janela->width(), std::min(janela->mdiArea()->viewport()->width(), 1280)),
                           janela->mdiArea()->viewport()->height());
    });
    ConectaBanco(*EstadoDoCore().ConexaoBanco);
    ReabreConexaoSeCaiu();
    RegistraForm(this, QString());
    LST_FILIAL->Clear();
    LBL_TOTAL_CRED->clear();
    LBL_TOTAL_DEB->clear();
    CarregaGruposEconomicos(*LST_GRP_ECO, EstadoDoCore().UsuarioAtual, 0, QString(), 0);
    // The form opens even when the export folder cannot be made.
    LimiteDeErro([&] { Limpar(); });
    if (Layouts)
        Layouts->Carrega();
    setWindowTitle(Titulo);
}

void CTB_EXP_LANCTO_CONT::Ativa()
{
    // Connected as a member (a unique connection): its boundary is its own.
    LimiteDeErro([&] { AtualizaBarraFerramentas(EstadoTela, 0); });
}

void CTB_EXP_LANCTO_CONT::HabilitaEmpresa(bool habilitada)
{
    TXT_EMPRESA->setEnabled(habilitada);
    LBL_EMPRESA->setEnabled(habilitada);
    TXT_EMPRESA->setEchoMode(habilitada ? QLineEdit::Normal : QLineEdit::NoEcho);
}

void CTB_EXP_LANCTO_CONT::Limpar()
{
    // The toolbar's reset reads the user's settings: a command, the connection tried first.
    const TrabalhoDoForm trabalho(this);
    // The reset shows the kinds by default, not a generation's.
    listaPendente_ = false;
    HabilitaEmpresa(false);
    LBL_LOTE_EBS->setVisible(false);
    TXT_LOTE_EBS->setVisible(false);

    for (int c : {8, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 23, 27, 28, 29})
        Flex_Mov_Geral->SetColWidth(c, 0);
    for (int c : {9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24})
        Flex_Mov_Morvane->SetColWidth(c, 0);

    for (QPushButton* b : {CmdCopiar, CMDEXPORTAR, CMD_IMPRIMIR, CmdRealizarPesquisa})
        b->setEnabled(false);
    Marca(ChkTodosMovimentos, false);
    LstMovimento->Clear();

    CboTipoPesq->clear();
    CboTipoPesq->addItems({u"Igual"_s, u"Diferente"_s, u"Maior que"_s, u"Menor que"_s, u"Entre"_s,
                           u"<Não definido>"_s});
    CboTipoPesq->setCurrentIndex(5);
    for (QLineEdit* t : {TxtVlrFim, TxtVlrIni, TxtCtrDupl, TxtDocto})
        t->clear();

    LBL_STATUS->clear();
    LBL_TEMP->clear();
    LBL_DIF->clear();
    LBL_TOT_C_CUSTO->setText(u"0,00"_s);

    PastaExportacao = PastaPadrao;
    const QString pasta = CaminhoLocal(PastaExportacao);
    // The screen shows where the files really go on this machine. A folder
    // that cannot be made is said, and the reset goes on: the export says it
    // again when it needs the folder.
    MostraPastaExportacao();
    CriaPastaExportacao(pasta);

    Flex_Mov_Geral->setVisible(false);
    Flex_Mov_Morvane->setVisible(true);
    setWindowTitle(Titulo + u" - Morvane"_s);

    for (QCheckBox* c : {CHK_MOV_FINAN, CHK_FECH_CX, CHK_GRUPOS_ECON})
        c->setVisible(true);
    ChkFilialMatrizGrpEco->setEnabled(false);
    ChkFilialMatrizGrpEco->setChecked(false);

    MarcaTodos(*LST_FILIAL, 0);

    const QString valor = LeConfiguracao(EstadoDoCore().UsuarioAtual, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s);
    long marcada = 0;
    PassaPorCima([&] { marcada = valor.trimmed().isEmpty() ? 0 : std::lround(ParaDouble(valor)); });
    CHK_CNT_REDUZIDA->setChecked(marcada != 0);

    CarregarMovimentosPadrao();
    ProgressBar1->setValue(0);
    if (Layouts)
        Layouts->Limpa();
}

bool CTB_EXP_LANCTO_CONT::CriaPastaExportacao(const QString& pasta)
{
    try {
        CriaPasta(pasta);
        return true;
    } catch (const Erro& erro) {
        // A file in the folder's place is named as such; any other failure names the folder.
        if (erro.causa() == Causa::NaoEPasta)
            MsgInconsistencia(MotivoDoErro(erro));
        else
            MsgInconsistencia(u"Não foi possível criar a pasta "_s + QDir::toNativeSeparators(pasta) + QDir::separator()
                              + u'.');
        return false;
    }
}

void CTB_EXP_LANCTO_CONT::Fechar()
{
    FechaForm(*this);
}

void CTB_EXP_LANCTO_CONT::ClicaGrupo()
{
    if (!CHK_GRUPOS_ECON->isChecked())
        DesmarcaOutros(*LST_GRP_ECO, LST_GRP_ECO->ListIndex());
    DescartaPesquisa();

    if (CHK_GRUPOS_ECON->isChecked()) {
        const QString grupos = ItensSelecionados(*LST_GRP_ECO, 1);
        if (grupos.isEmpty()) {
            LST_FILIAL->Clear();
            Marca(CHK_TODAS, false);
            return;
        }
        CarregaFiliais(*LST_FILIAL, 0, -1, QString(), 0, 0, 0, grupos);
    } else {
        const QString texto = ItensSelecionados(*LST_GRP_ECO, 1);
        const int32_t grupo = texto.isEmpty() ? 0 : texto.toInt();
        if (grupo == GrupoSelecionado)
            return;
        GrupoSelecionado = grupo;
        if (GrupoSelecionado <= 0) {
            LST_FILIAL->Clear();
            Marca(CHK_TODAS, false);
            return;
        }
        CarregaFiliais(*LST_FILIAL, int16_t(GrupoSelecionado), -1);
    }
    if (CHK_TODAS->isChecked())
        MarcaTodos(*LST_FILIAL, -1);
    else
        Marca(CHK_TODAS, true);
}

void CTB_EXP_LANCTO_CONT::CarregarMovimentosPadrao()
{
    CarregaListaVetor(*LstMovimento, MovimentosPadrao(), 0);
}

void CTB_EXP_LANCTO_CONT::ClicaCarregaMovimentos()
{
    if (CHK_CARREGA_MOV->isChecked()) {
        CarregarMovimentosPadrao();
        Marca(CHK_FECH_CX, false);
        Marca(CHK_MOV_FINAN, false);
        return;
    }
    // The reload needs branches and a whole period; without them the
    // statements could not run, so the list is left as it is.
    if (!EhData(MskDtInicial->Text()) || LST_FILIAL->SelCount() == 0 || !EhData(MskFim->Text()))
        return;
    LimiteDeErro([&] { CarregarMovimentosGerados(); });
}

// The cash-closing and financial boxes: ticking one clears the other, the
// all-kinds box and the select-all box, and loads its own list.
void CTB_EXP_LANCTO_CONT::ClicaCaixaMovimentos(QCheckBox* caixa, QCheckBox* outra, const QList<QVariantList>& lista)
{
    if (!caixa->isChecked()) {
        CarregarMovimentosPadrao();
        return;
    }
    Marca(outra, false);
    Marca(CHK_CARREGA_MOV, false);
    Marca(ChkTodosMovimentos, false);
    CarregaListaVetor(*LstMovimento, lista, 0);
}

bool CTB_EXP_LANCTO_CONT::ValidarParametros()
{
    if (LST_FILIAL->SelCount() == 0) {
        MsgInformacao(u"Informe uma filial."_s);
        MarcaTodos(*LST_FILIAL, 0);
        PoeFoco(LST_FILIAL);
        return false;
    }
    // A refused period says why, where the plain rule showed nothing at all.
    QString mensagem;
    if (ValidaData(1, MskDtInicial->Text(), MskFim->Text(), mensagem))
        return true;
    MsgInformacao(mensagem);
    PoeFoco(MskDtInicial);
    return false;
}

void CTB_EXP_LANCTO_CONT::CarregarMovimentosGerados()
{
    LstMovimento->Clear();
    QString condicao = u"DT_MOV BETWEEN "_s + FormataDataBanco(QVariant(MskDtInicial->Text())) + u" AND "_s
        + FormataDataBanco(QVariant(MskFim->Text())) + u"  AND CD_FILIAL_EXPORT IN "_s
        + ItensSelecionados(*LST_FILIAL, 0);
    AlteraRegistro(u"CTB_EXP_MOV"_s, {u"NM_PROJETO"_s}, {dialeto::TextoSql(u"Vantrel"_s)}, condicao, nullptr, 0, 0);
    if (CHK_FECH_CX->isChecked())
        condicao += u"  AND CD_MOVIMENTO IN (2,4,8,10,11,12,13,14)"_s;
    else if (CHK_MOV_FINAN->isChecked())
        condicao += u"  AND CD_MOVIMENTO IN (3,6,15,16,18,20,21,22,23,24,25,26,27,28)"_s;
    CarregaLista(*LstMovimento, u"CTB_EXP_MOV"_s, u"MOVIMENTO"_s, u"CD_MOVIMENTO"_s, condicao, u"MOVIMENTO"_s, 0);
    Marca(ChkTodosMovimentos, false);
    CmdRealizarPesquisa->setEnabled(LstMovimento->ListCount() > 0);
}

// The server's generation of the period's movement for the chosen branches.
void CTB_EXP_LANCTO_CONT::executaGeracao()
{
    // A failed read ends the generation; one wait for another program's lock.
    const ExecucaoEmCurso execucao;
    ado::Comando comando;
    comando.ActiveConnection = EstadoDoCore().ConexaoBanco.get();
    comando.CommandText = u"EXEC P_EXP_CTB_EXP_MOV_PROC_ALL ?,?,?,?"_s;
    comando.CommandType = ado::adCmdText;
    comando.CommandTimeout = 0;
    auto& p = comando.Parameters();
    p.Append(ado::Comando::CreateParameter(QString(), ado::adInteger, ado::adParamInput, 0,
                                           EstadoDoCore().EmpresaAtual));
    p.Append(ado::Comando::CreateParameter(QString(), ado::adVarWChar, ado::adParamInput, 10000,
                                           ItensSelecionados(*LST_FILIAL, 1)));
    p.Append(ado::Comando::CreateParameter(QString(), ado::adDate, ado::adParamInput, 0,
                                           ParaData(MskDtInicial->Text())));
    p.Append(ado::Comando::CreateParameter(QString(), ado::adDate, ado::adParamInput, 0,
                                           ParaData(MskFim->Text())));
    // The stand-in reports its steps: the bar moves, the window repaints and
    // a close stops the generation, which then changes nothing.
    const AcompanhaGeracao acompanha([this](int feitos, int total) {
        MostraProgresso(feitos, total);
        // A step is a statement, not a row: the bar shows each at once.
        progresso::Mostra();
        DeixaEventosRodarem(this);
        if (FechamentoPedido(this))
            throw ExecucaoInterrompida{};
    });
    comando.Execute();
}

void CTB_EXP_LANCTO_CONT::GerarRegistros()
{
    const Comando comando(*this);
    PassaPorCima([&] {
        TXT_EMPRESA->clear();
        TXT_LOTE_EBS->clear();
        CMDEXPORTAR->setEnabled(false);
        LBL_DIF->clear();
        // No file stands for the movement generated now: the label names the folder, not an earlier export.
        MostraPastaExportacao();
    });
    bool valido = false;
    PassaPorCima([&] { valido = ValidarParametros(); });
    if (!valido)
        return;

    PassaPorCima([&] {
        CursorAmpulheta();
        setEnabled(false);
        Frame1->setEnabled(false);
    });
    QTime inicio = QTime::currentTime();
    QElapsedTimer decorrido;
    decorrido.start();
    PassaPorCima([&] { inicio = HoraServidor(); });
    const QString tempoAnterior = LBL_TEMP->text();
    const QString estadoAnterior = LBL_STATUS->text();
    PassaPorCima([&] {
        LBL_TEMP->setText(u"Início do processo de geração: "_s + inicio.toString(u"hh:mm:ss"_s));
        DeixaEventosRodarem(this);
        LBL_STATUS->setText(u"Realizando exportação"_s);
    });
    // A generation that fails is shown, and the form keeps what it showed:
    // grids, kinds, timings and state.
    const auto naFalha = [&] {
        const Erro erro = ErroAtual();
        PassaPorCima([&] {
            MostraProgresso(0);
            LBL_TEMP->setText(tempoAnterior);
            LBL_STATUS->setText(estadoAnterior);
            Frame1->setEnabled(true);
            setEnabled(true);
            CursorNormal();
        });
        TrataErro(erro, {.desfazTransacao = true, .tela = objectName()});
        PassaPorCima([&] { PoeFoco(LST_FILIAL); });
    };
    // Closed during the generation: the form goes as it was, nothing generated.
    bool interrompida = false;
    if (!PassaPorCima(
            [&] {
                try {
                    executaGeracao();
                } catch (const ExecucaoInterrompida&) {
                    interrompida = true;
                }
            },
            naFalha))
        return;
    PassaPorCima([&] { MostraProgresso(0); });
    if (interrompida) {
        PassaPorCima([&] {
            LBL_TEMP->setText(tempoAnterior);
            LBL_STATUS->setText(estadoAnterior);
            Frame1->setEnabled(true);
            setEnabled(true);
            CursorNormal();
        });
        return;
    }
    PassaPorCima([&] { DescartaPesquisa(); });
    PassaPorCima([&] { Marca(CHK_CARREGA_MOV, false); });
    // The generation is stored: a list that cannot be read now (the connection
    // lost after the commit) is said once, and read at the form's next command.
    QString motivoLista;
    listaPendente_ = false;
    PassaPorCima([&] { CarregarMovimentosGerados(); },
                 [&] {
                     listaPendente_ = true;
                     motivoLista = MotivoDoErro(ErroAtual());
                     // Pesquisar reads the list first, as every use of it does.
                     PassaPorCima([&] { CmdRealizarPesquisa->setEnabled(true); });
                 });
    const auto mostraTempo = [&](int segundos) {
        LBL_TEMP->setText(u"Tempo do processo de geração: "_s + QTime(0, 0).addSecs(segundos).toString(u"hh:mm:ss"_s));
        LBL_STATUS->clear();
    };
    PassaPorCima([&] { mostraTempo((inicio.secsTo(HoraServidor()) + 86400) % 86400); },
                 // The server's time unread (the connection lost after the commit): the run is over all the
                 // same, timed by this machine.
                 [&] { PassaPorCima([&] { mostraTempo(int(decorrido.elapsed() / 1000)); }); });
    EstadoTela = 6;
    PassaPorCima([&] {
        Frame1->setEnabled(true);
        setEnabled(true);
        CursorNormal();
        PoeFoco(LST_FILIAL);
    });
    if (listaPendente_)
        MsgAdvertencia(u"O movimento foi gerado e gravado, mas não foi possível ler a lista de movimentos gerados."
                       " A lista será lida no próximo comando."_s
                       + (motivoLista.isEmpty() ? QString() : u"\r\n\r\n"_s + motivoLista));
}

void CTB_EXP_LANCTO_CONT::leListaPendente()
{
    // A connection refused at the start of this command was told: the list waits for the next one.
    if (!listaPendente_ || ConexaoRecusadaNoComando())
        return;
    listaPendente_ = false;
    LimiteDeErro([&] { CarregarMovimentosGerados(); }, {.tela = objectName()});
}

// The boxes shown during a work.
class FormTrabalhando::Caixas : public Dialogos {
public:
    explicit Caixas(CTB_EXP_LANCTO_CONT& form) : form_(form), anteriores_(DialogosAtuais()) { InstalaDialogos(this); }
    ~Caixas() override { InstalaDialogos(&anteriores_); }
    Caixas(const Caixas&) = delete;
    Caixas& operator=(const Caixas&) = delete;

    // Each box with the normal pointer; the form repainted under the busy one once it has closed.
    // Arquivo > Sair chosen during the work is carried out first (the
    // close waits for the work's end, as the main window's own close does).
    template <typename F>
    auto aparte(F&& mostra) -> decltype(mostra())
    {
        EntradaRetidaAosMenus();
        DefinePonteiroTela(ponteiros::Padrao);
        DefinePonteiroFormulario(&form_, ponteiros::Padrao);
        auto resposta = mostra();
        CursorAmpulheta(&form_);
        FormTrabalhando::Repinta(form_);
        return resposta;
    }

protected:
    int mostraMensagem(const CaixaMensagem& caixa) override
    {
        return aparte([&] { return anteriores_.Mensagem(caixa); });
    }
    QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                         const QVariant& padrao) override
    {
        return aparte([&] { return anteriores_.Modal(nomeForm, mostra, padrao); });
    }

private:
    CTB_EXP_LANCTO_CONT& form_;
    Dialogos& anteriores_;
};

FormTrabalhando::FormTrabalhando(CTB_EXP_LANCTO_CONT& form, const QString& texto)
    : entrada_(&form), form_(form), texto_(!texto.isEmpty()), caixas_(std::make_unique<Caixas>(form))
{
    ++form_.trabalhos_;
    CursorAmpulheta(&form_);
    if (texto_) {
        QProgressBar* barra = form_.ProgressBar1;
        // The bar goes through the pace like the runs' values: what a run
        // reported last is on it now, and is what the end gives back.
        progresso::Mostra();
        minimo_ = barra->minimum();
        maximo_ = barra->maximum();
        valor_ = barra->value();
        formato_ = barra->format();
        progresso::Faixa(barra, 0, 1);
        progresso::Valor(barra, 0);
        barra->setFormat(texto);
        progresso::Mostra();
    }
    Repinta(form_);
}

FormTrabalhando::~FormTrabalhando()
{
    caixas_.reset();
    --form_.trabalhos_;
    if (texto_) {
        QProgressBar* barra = form_.ProgressBar1;
        barra->setFormat(formato_);
        progresso::Faixa(barra, minimo_, maximo_);
        progresso::Valor(barra, valor_);
        progresso::Mostra();
    }
    CursorNormal(&form_);
}

void FormTrabalhando::Repinta(CTB_EXP_LANCTO_CONT& form)
{
    // A close meanwhile is refused and done once the work has ended.
    const TrabalhoDoForm trabalho(&form);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RegistraFormularioContabil()
{
    RegistraMovimentoContabil();
    MDI_MENU::registraFormulario(u"CTB_EXP_LANCTO_CONT"_s, [] {
        auto* form = new CTB_EXP_LANCTO_CONT;
        form->Carrega();
        return form;
    });
}

} // namespace kadrel
