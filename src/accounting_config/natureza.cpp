// Tab 11: the ledger accounts of each nature of movement and account type.
#include "accounting_config/ctb_conf.h"
#include "accounting_config/valores_config.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kadrel {

namespace {

// Two captions for the account labels: RotuloConta heads a stored account, with its code appended
// straight after the colon, while RotuloContaAplicada is the caption at build time and after a
// plan account is applied, followed by a space and the GLB_DESP_REC code.
const QString RotuloConta = QStringLiteral("Cod. Conta:");
const QString RotuloContaAplicada = QStringLiteral("Cód.Conta:");

// Reads the named field of the current row of rs: an empty or null value gives an empty QString,
// and any other value is turned to text and trimmed, so "  1.1.01 " comes back as "1.1.01".
QString textoCampoAparado(const ado::Recordset& rs, const QString& nome)
{
    const QVariant v = rs.Fields(nome).Value();
    return (EhVazio(v) || EhNulo(v)) ? QString() : v.toString().trimmed();
}

// Whole numbers of the tab go into SQL as digits; anything else is refused
// instead of being pasted into the statement.
QString numeroSql(const QString& texto, const QString& campo)
{
    // Blank or all-space input returns an empty string, which callers use as "no value" rather
    // than zero.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    // The text is parsed as a 64-bit integer and rewritten with QString::number, so "  007" goes
    // into SQL as "7" and "+5" as "5"; text such as "12a" or "1.5" fails the parse and throws an
    // Erro naming the field and the rejected text.
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw Erro(erros::BancoDados, CTB_CONF::FonteErro, campo + QStringLiteral(" inválida: ") + t);
    return QString::number(n);
}

// Each of these four helpers creates its widget with pai as Qt parent, so the parent deletes it,
// and gives it the object name passed in.
QCheckBox* caixa(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}
QLineEdit* texto(const char* nome, int tamanho, QWidget* pai)
{
    auto* t = new QLineEdit(pai);
    t->setObjectName(QString::fromLatin1(nome));
    // Caps what the user can type: the tab passes 50 for account numbers and the description, and
    // 6 for reduced accounts.
    t->setMaxLength(tamanho);
    return t;
}
QLabel* rotulo(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* r = new QLabel(legenda, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}
QPushButton* botao(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}
} // namespace

// Builds the tab in a grid on pagina: column 0 holds the nature list (rows 1 to 8) and the two
// filter boxes (rows 9 and 10), while columns 1 and 2 hold the nature's heading, options, the
// debit frame (row 5), the credit frame (row 6), the save button (row 7) and the per-branch frame
// (rows 9 and 10). The frame builders must run before the loop below, which dereferences the four
// combo pointers they set, and conectaAbaNatureza must run last because it connects signals of
// every control created here.
void CTB_CONF::montaAbaNatureza(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    g->addWidget(rotulo("LBL_MOV", QStringLiteral("Naturezas de Movimentação "), pagina), 0, 0);
    LstGlbMovOp = new ListaItens(QStringLiteral("LstGlbMovOp"), pagina);
    g->addWidget(LstGlbMovOp, 1, 0, 8, 1);
    Chk_NaturezaSemConta = caixa("Chk_NaturezaSemConta",
                                 QStringLiteral("Pesquisar somente naturezas de movimentação ativas sem conta contábil"), pagina);
    Chk_NaturezaVincPlanoContas = caixa("Chk_NaturezaVincPlanoContas",
                                        QStringLiteral("Pesquisar somente naturezas ativas com vínculo com plano de contas"),
                                        pagina);
    g->addWidget(Chk_NaturezaSemConta, 9, 0);
    g->addWidget(Chk_NaturezaVincPlanoContas, 10, 0);

    // Bold heading that MostraContasNatureza fills with the chosen nature's formatted code and
    // description.
    LBL_DS_MOV_OP = rotulo("LBL_DS_MOV_OP", QString(), pagina);
    QFont negrito = LBL_DS_MOV_OP->font();
    negrito.setBold(true);
    LBL_DS_MOV_OP->setFont(negrito);
    g->addWidget(LBL_DS_MOV_OP, 0, 1, 1, 2);
    ChkUtilizarCentroCustoVinculadoFilial =
        caixa("ChkUtilizarCentroCustoVinculadoFilial", QStringLiteral("Utilizar centro de custo vinculado a filial"), pagina);
    g->addWidget(ChkUtilizarCentroCustoVinculadoFilial, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Tipo de conta"), pagina), 2, 1);
    CboTipoConta = new QComboBox(pagina);
    CboTipoConta->setObjectName(QStringLiteral("CboTipoConta"));
    g->addWidget(CboTipoConta, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Descrição da movimentação para a contabilidade"), pagina), 3, 1);
    TxtDsMovimentacaoContabil = texto("TxtDsMovimentacaoContabil", 50, pagina);
    g->addWidget(TxtDsMovimentacaoContabil, 3, 2);
    ChkNaoExportarContabilidade =
        caixa("ChkNaoExportarContabilidade", QStringLiteral("Não gerar Débito/Crédito na Exportação Contábil"), pagina);
    g->addWidget(ChkNaoExportarContabilidade, 4, 1, 1, 2);

    montaLadoNatureza(g, pagina, true, 5);
    montaLadoNatureza(g, pagina, false, 6);
    CmdGravarMovOpContas = botao("CmdGravarMovOpContas", QStringLiteral("&Gravar"), pagina);
    g->addWidget(CmdGravarMovOpContas, 7, 2);
    ChkCodTerceiroArqTexto = caixa("ChkCodTerceiroArqTexto", QStringLiteral("Não enviar código de terceiro arquivo texto"), pagina);
    // Kept hidden, yet MostraContasNatureza still sets it from its stored flag;
    // GravaContasNatureza does not write it.
    ChkCodTerceiroArqTexto->hide();
    g->addWidget(ChkCodTerceiroArqTexto, 8, 1);

    // The per-branch link: no control of the form shows it.
    montaVinculoFilial(g, pagina);

    // All four plan combos list DS_DESP_REC and bind CD_DESP_REC, so BoundText yields a
    // GLB_DESP_REC code: AplicaContaPlano looks it up and GravaContasNatureza saves it as
    // CD_CTA_DEB or CD_CTA_CRED.
    for (DataCombo* c : {CboPlanoContasDeb, CboContasDebDePara, CboPlanoContasCred, CboContasCredDePara}) {
        c->SetListField(QStringLiteral("DS_DESP_REC"));
        c->SetBoundColumn(QStringLiteral("CD_DESP_REC"));
    }

    conectaAbaNatureza();
}

// The debit and the credit frame are alike.
void CTB_CONF::montaLadoNatureza(QGridLayout* Grade, QWidget* Pagina, bool Debito, int Linha)
{
    // Debito picks the captions, the object names and which member pointers receive the widgets.
    // Inside the group box the plan combo and apply button sit on row 1, the account (50 chars)
    // and reduced account (6 chars) on row 2, the code label on row 3, the cost-centre box on row
    // 4, and on row 5 a red warning that stays hidden until MostraContasNatureza reads a stored
    // code of 0. The box spans columns 1 to 2 of Grade at row Linha.
    auto* f = new QGroupBox(Debito ? QStringLiteral("Contas Débito") : QStringLiteral("Contas Crédito"), Pagina);
    auto* gl = new QGridLayout(f);
    gl->addWidget(new QLabel(Debito ? QStringLiteral("Contas contábeis a Dédito/Despesas")
                                    : QStringLiteral("Contas contábeis a Crédito/Receitas"),
                             f),
                  0, 0, 1, 2);
    auto* cbo = new DataCombo(Debito ? QStringLiteral("CboPlanoContasDeb") : QStringLiteral("CboPlanoContasCred"), f);
    gl->addWidget(cbo, 1, 0);
    auto* aplicar = botao(Debito ? "CmdCntDebAplicar" : "CmdCntCredAplicar", QString(), f);
    aplicar->setToolTip(Debito ? QStringLiteral("Aplicar conta contábil e conta reduzida a Débito")
                               : QStringLiteral("Aplicar conta contábil e conta reduzida a Crédito"));
    gl->addWidget(aplicar, 1, 1);
    auto* conta = texto(Debito ? "TXT_NR_CONTA_MOV_OP_DEB" : "TXT_NR_CONTA_MOV_OP_CRED", 50, f);
    auto* reduzida = texto(Debito ? "TXT_NR_CONTA_RED_MOV_OP_DEB" : "TXT_NR_CONTA_RED_MOV_OP_CRED", 6, f);
    gl->addWidget(conta, 2, 0);
    gl->addWidget(reduzida, 2, 1);
    auto* lbl = rotulo(Debito ? "LBL_CNT_DEB" : "LBL_CNT_CRED", RotuloContaAplicada, f);
    gl->addWidget(lbl, 3, 0);
    auto* centro = caixa(Debito ? "ChkAplicarCentroCustoDebito" : "ChkAplicarCentroCustoCredito",
                         QStringLiteral("Aplicar lançamento de centro de custo"), f);
    gl->addWidget(centro, 4, 0);
    auto* vinc = rotulo(Debito ? "LBL_VINC_PLANO_DEB" : "LBL_VINC_PLANO_CRED",
                        QStringLiteral("Conta sem vínculo com Plano de Contas"), f);
    vinc->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    vinc->hide();
    gl->addWidget(vinc, 5, 0);
    Grade->addWidget(f, Linha, 1, 1, 2);
    // The members are assigned only here, so any code reading them, such as the combo loop in
    // montaAbaNatureza, must run after both calls.
    if (Debito) {
        CboPlanoContasDeb = cbo;
        CmdCntDebAplicar = aplicar;
        TXT_NR_CONTA_MOV_OP_DEB = conta;
        TXT_NR_CONTA_RED_MOV_OP_DEB = reduzida;
        LBL_CNT_DEB = lbl;
        ChkAplicarCentroCustoDebito = centro;
        LBL_VINC_PLANO_DEB = vinc;
    } else {
        CboPlanoContasCred = cbo;
        CmdCntCredAplicar = aplicar;
        TXT_NR_CONTA_MOV_OP_CRED = conta;
        TXT_NR_CONTA_RED_MOV_OP_CRED = reduzida;
        LBL_CNT_CRED = lbl;
        ChkAplicarCentroCustoCredito = centro;
        LBL_VINC_PLANO_CRED = vinc;
    }
}

void CTB_CONF::montaVinculoFilial(QGridLayout* Grade, QWidget* Pagina)
{
    // Builds the per-branch frame: a branch combo across the top, the debit and credit mapping
    // combos on row 1, and below them three labels each, debit in column 0 and credit in column 1
    // on rows 2 to 4, which LimpaVinculoFilial resets to their captions. The clear button is held
    // only as a child of the frame, not in a member.
    FrameProsoft = new QGroupBox(QStringLiteral("De Para de contas Contábeis por Filial"), Pagina);
    FrameProsoft->setObjectName(QStringLiteral("FrameProsoft"));
    auto* gp = new QGridLayout(FrameProsoft);
    CBO_FILIAL = new DataCombo(QStringLiteral("CBO_FILIAL"), FrameProsoft);
    CboContasDebDePara = new DataCombo(QStringLiteral("CboContasDebDePara"), FrameProsoft);
    CboContasCredDePara = new DataCombo(QStringLiteral("CboContasCredDePara"), FrameProsoft);
    gp->addWidget(CBO_FILIAL, 0, 0, 1, 2);
    gp->addWidget(CboContasDebDePara, 1, 0);
    gp->addWidget(CboContasCredDePara, 1, 1);
    LBL_DEPARA_DEB_CTB = rotulo("LBL_DEPARA_DEB_CTB", QString(), FrameProsoft);
    LBL_DEPARA_DEB_RED = rotulo("LBL_DEPARA_DEB_RED", QString(), FrameProsoft);
    LBL_DEPARA_DEB_CNT = rotulo("LBL_DEPARA_DEB_CNT", QString(), FrameProsoft);
    LBL_DEPARA_CRED_CTB = rotulo("LBL_DEPARA_CRED_CTB", QString(), FrameProsoft);
    LBL_DEPARA_CRED_RED = rotulo("LBL_DEPARA_CRED_RED", QString(), FrameProsoft);
    LBL_DEPARA_CRED_CNT = rotulo("LBL_DEPARA_CRED_CNT", QString(), FrameProsoft);
    int l = 2;
    for (QLabel* r : {LBL_DEPARA_DEB_CTB, LBL_DEPARA_DEB_RED, LBL_DEPARA_DEB_CNT})
        gp->addWidget(r, l++, 0);
    l = 2;
    for (QLabel* r : {LBL_DEPARA_CRED_CTB, LBL_DEPARA_CRED_RED, LBL_DEPARA_CRED_CNT})
        gp->addWidget(r, l++, 1);
    ChkVincFilial = caixa("ChkVincFilial", QStringLiteral("Gravar Vínculo"), FrameProsoft);
    gp->addWidget(ChkVincFilial, 5, 0);
    gp->addWidget(botao("CMD_LIMPAR", QStringLiteral("Limpar Dados"), FrameProsoft), 5, 1);
    FrameProsoft->hide();
    Grade->addWidget(FrameProsoft, 9, 1, 2, 2);
}

void CTB_CONF::conectaAbaNatureza()
{
    // True only when the list has a current index and that row is selected; it keeps the list and
    // type handlers from loading anything while ListIndex is -1 or the row is unselected.
    auto naturezaEscolhida = [this] {
        const int i = LstGlbMovOp->ListIndex();
        return i >= 0 && LstGlbMovOp->Selected(i);
    };
    Conecta(LstGlbMovOp, &ListaItens::Click, this, [this, naturezaEscolhida] {
        if (!naturezaEscolhida())
            return;
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { MostraContasNatureza(); });
    });
    // Stored rows are keyed by nature and TIPO_CONTA, so a new type resets the per-branch labels
    // and combos and then reloads the nature's accounts for that type.
    Conecta(CboTipoConta, &QComboBox::currentIndexChanged, this, [this, naturezaEscolhida](int) {
        if (!naturezaEscolhida())
            return;
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { LimpaVinculoFilial(); });
        PassaPorCima([&] { MostraContasNatureza(); });
    });
    // Checking a filter box reloads the list with filter 1 or 2 and unchecking reloads with 0 (all
    // active natures); the other box's state is not read, so the list follows whichever box was
    // toggled last.
    Conecta(Chk_NaturezaSemConta, &QCheckBox::toggled, this, [this](bool marcado) {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { CarregaNaturezas(marcado ? 1 : 0); });
    });
    Conecta(Chk_NaturezaVincPlanoContas, &QCheckBox::toggled, this, [this](bool marcado) {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { CarregaNaturezas(marcado ? 2 : 0); });
    });
    // Only the user's choice of a plan account replaces the boxes; setting the
    // bound value from code keeps the stored codes.
    Conecta(CboPlanoContasDeb, &QComboBox::activated, this, [this](int) {
        // The boxes are emptied before the lookup, so if the chosen code finds no row they stay
        // blank instead of keeping the previous account; the apply buttons below call the same
        // lookup without clearing.
        TXT_NR_CONTA_MOV_OP_DEB->clear();
        TXT_NR_CONTA_RED_MOV_OP_DEB->clear();
        PassaPorCima([&] { AplicaContaPlano(true); });
    });
    Conecta(CboPlanoContasCred, &QComboBox::activated, this, [this](int) {
        TXT_NR_CONTA_MOV_OP_CRED->clear();
        TXT_NR_CONTA_RED_MOV_OP_CRED->clear();
        PassaPorCima([&] { AplicaContaPlano(false); });
    });
    Conecta(CmdCntDebAplicar, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaPlano(true); }); });
    Conecta(CmdCntCredAplicar, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaPlano(false); }); });
    // Each box passes its own side; AplicaCentroCusto then unchecks the other box, and since
    // setChecked emits toggled when the state changes, that re-enters AplicaCentroCusto for the
    // other side.
    Conecta(ChkAplicarCentroCustoCredito, &QCheckBox::toggled, this, [this] { AplicaCentroCusto(true); });
    Conecta(ChkAplicarCentroCustoDebito, &QCheckBox::toggled, this, [this] { AplicaCentroCusto(false); });
    Conecta(CmdGravarMovOpContas, &QPushButton::clicked, this, [this] { ClicaGravarNatureza(); });
}

// Filtro 0, or any value other than 1 and 2, lists active natures (STS_MOV = 0); 1 keeps only
// those with no row in GLB_MOV_OP_CNT_CTB; 2 joins that table and keeps those with a nonzero
// CD_CTA_CRED or CD_CTA_DEB.
void CTB_CONF::CarregaNaturezas(int Filtro)
{
    QString tabela = QStringLiteral("GLB_MOV_OP");
    QString dados = QStringLiteral("CD_MOV_OP");
    QString condicao = QStringLiteral("STS_MOV = 0");
    if (Filtro == 1) {
        condicao = QStringLiteral("STS_MOV = 0 ")
                   + QStringLiteral(" AND NOT EXISTS ( SELECT CD_MOV_OP from  GLB_MOV_OP_CNT_CTB ")
                   + QStringLiteral(" WHERE GLB_MOV_OP_CNT_CTB.CD_MOV_OP = GLB_MOV_OP.CD_MOV_OP)");
    } else if (Filtro == 2) {
        tabela = QStringLiteral(" GLB_MOV_OP INNER JOIN GLB_MOV_OP_CNT_CTB ON  ")
                 + QStringLiteral(" GLB_MOV_OP_CNT_CTB.Cd_Mov_Op = GLB_MOV_OP.Cd_Mov_Op");
        // Both joined tables have CD_MOV_OP, so the data column must be qualified to stay
        // unambiguous.
        dados = QStringLiteral("GLB_MOV_OP.CD_MOV_OP");
        condicao = QStringLiteral("STS_MOV = 0  ") + QStringLiteral(" AND (CD_CTA_CRED > 0 OR CD_CTA_DEB > 0)");
    }
    CarregaLista(*LstGlbMovOp, tabela, QStringLiteral("DS_MOV_OP"), dados, condicao);
    // Positions on the first entry when the query returned any; an empty result leaves the index
    // as CarregaLista left it.
    if (LstGlbMovOp->ListCount() > 0)
        LstGlbMovOp->SetListIndex(0);
}

// Everything is cleared first, so a nature with no row for the current type shows empty fields,
// unchecked boxes and no warnings. Then the heading is read from GLB_MOV_OP and the accounts from
// GLB_MOV_OP_CNT_CTB. Unchecking the cost-centre boxes here fires their toggled handlers as well.
void CTB_CONF::MostraContasNatureza()
{
    for (QLineEdit* t : {TxtDsMovimentacaoContabil, TXT_NR_CONTA_MOV_OP_CRED, TXT_NR_CONTA_MOV_OP_DEB,
                         TXT_NR_CONTA_RED_MOV_OP_CRED, TXT_NR_CONTA_RED_MOV_OP_DEB})
        t->clear();
    LBL_DS_MOV_OP->clear();
    for (DataCombo* c : {CboPlanoContasDeb, CboPlanoContasCred, CboContasDebDePara, CboContasCredDePara})
        c->setCurrentIndex(-1);
    LBL_CNT_DEB->setText(RotuloConta);
    LBL_CNT_CRED->setText(RotuloConta);
    LBL_VINC_PLANO_DEB->hide();
    LBL_VINC_PLANO_CRED->hide();
    for (QCheckBox* c : {ChkUtilizarCentroCustoVinculadoFilial, ChkAplicarCentroCustoCredito, ChkAplicarCentroCustoDebito,
                         ChkNaoExportarContabilidade})
        c->setChecked(false);

    // The current item's data is the nature's CD_MOV_OP; building it with QString::number keeps
    // only digits in the WHERE clauses.
    const QString natureza = QString::number(LstGlbMovOp->ItemData(LstGlbMovOp->ListIndex()));
    if (SelecionaRegistros(RegistrosTela, QStringLiteral("GLB_MOV_OP "),
                           QStringLiteral("GLB_MOV_OP.CD_MOV_OP, GLB_MOV_OP.DS_MOV_OP"),
                           QStringLiteral("GLB_MOV_OP.CD_MOV_OP = ") + natureza))
        LBL_DS_MOV_OP->setText(
            Formata(RegistrosTela.Fields(QStringLiteral("CD_MOV_OP")).Value(), QStringLiteral("00000"))
            + QStringLiteral(" - ") + textoCampoAparado(RegistrosTela, QStringLiteral("DS_MOV_OP")));

    const QString tipoBanco = EstadoDoCore().TipoBanco;
    QStringList campos = {QStringLiteral("CD_CTB_CNT_DEB"), QStringLiteral("CD_CTB_CNT_RED_DEB"),
                          QStringLiteral("CD_CTB_CNT_CRED"), QStringLiteral("CD_CTB_CNT_RED_CRED"),
                          QStringLiteral("DS_MOV_OP_CONTABIL"), QStringLiteral("FLAG_USAR_CENTRO_CUSTO_FILIAL"),
                          QStringLiteral("FLAG_APLICAR_CENTRO_CUSTO_CREDITO"), QStringLiteral("FLAG_APLICAR_CENTRO_CUSTO_DEBITO")};
    // These four columns go through dialeto::SubstituiNulo for the current TipoBanco with "0" as
    // fallback, and each is aliased with its own name, e.g. "<expr> CD_CTA_DEB", so
    // Fields("CD_CTA_DEB") still finds it. The other eight columns are read raw and their nulls
    // are handled by textoCampoAparado and marca.
    for (const char* c : {"CD_CTA_DEB", "CD_CTA_CRED", "FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT",
                          "FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL"})
        campos << dialeto::SubstituiNulo(tipoBanco, QString::fromLatin1(c), QStringLiteral("0")) + QLatin1Char(' ')
                      + QString::fromLatin1(c);
    // TIPO_CONTA is matched against the position in CboTipoConta, not its text, so reordering the
    // combo's items changes which stored rows are read and written. With no row the method stops
    // with the cleared state.
    if (!SelecionaRegistros(RegistrosTela, QStringLiteral("GLB_MOV_OP_CNT_CTB "), campos.join(QLatin1Char(',')),
                            QStringLiteral("CD_MOV_OP=") + natureza + QStringLiteral(" AND TIPO_CONTA=")
                                + QString::number(CboTipoConta->currentIndex())))
        return;
    // A box is checked only for a value that is neither empty nor null and converts to nonzero.
    auto marca = [this](QCheckBox* c, const char* campo) {
        const QVariant v = RegistrosTela.Fields(QString::fromLatin1(campo)).Value();
        c->setChecked(!(EhVazio(v) || EhNulo(v)) && ParaLong(v) != 0);
    };
    TxtDsMovimentacaoContabil->setText(textoCampoAparado(RegistrosTela, QStringLiteral("DS_MOV_OP_CONTABIL")));
    TXT_NR_CONTA_MOV_OP_CRED->setText(textoCampoAparado(RegistrosTela, QStringLiteral("CD_CTB_CNT_CRED")));
    TXT_NR_CONTA_MOV_OP_DEB->setText(textoCampoAparado(RegistrosTela, QStringLiteral("CD_CTB_CNT_DEB")));
    TXT_NR_CONTA_RED_MOV_OP_CRED->setText(textoCampoAparado(RegistrosTela, QStringLiteral("CD_CTB_CNT_RED_CRED")));
    TXT_NR_CONTA_RED_MOV_OP_DEB->setText(textoCampoAparado(RegistrosTela, QStringLiteral("CD_CTB_CNT_RED_DEB")));
    marca(ChkUtilizarCentroCustoVinculadoFilial, "FLAG_USAR_CENTRO_CUSTO_FILIAL");
    marca(ChkAplicarCentroCustoCredito, "FLAG_APLICAR_CENTRO_CUSTO_CREDITO");
    marca(ChkAplicarCentroCustoDebito, "FLAG_APLICAR_CENTRO_CUSTO_DEBITO");
    marca(ChkCodTerceiroArqTexto, "FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT");
    marca(ChkNaoExportarContabilidade, "FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL");

    // For each side, a code of 0 shows the red warning and leaves the plan combo empty; any other
    // code selects the plan entry bound to it and appends it to the caption, so 153 shows "Cod.
    // Conta:153".
    const qint32 debito = ParaLong(RegistrosTela.Fields(QStringLiteral("CD_CTA_DEB")).Value());
    const qint32 credito = ParaLong(RegistrosTela.Fields(QStringLiteral("CD_CTA_CRED")).Value());
    const struct {
        qint32 conta;
        QLabel* vinculo;
        DataCombo* plano;
        QLabel* rotulo;
    } lados[] = {{debito, LBL_VINC_PLANO_DEB, CboPlanoContasDeb, LBL_CNT_DEB},
                 {credito, LBL_VINC_PLANO_CRED, CboPlanoContasCred, LBL_CNT_CRED}};
    for (const auto& l : lados) {
        if (l.conta == 0) {
            l.vinculo->show();
            l.plano->setCurrentIndex(-1);
        } else {
            l.plano->SetBoundText(l.conta);
            l.rotulo->setText(RotuloConta + QString::number(l.conta));
        }
    }
}

// Restores the six per-branch captions and empties both mapping combos; the branch combo keeps its
// choice.
void CTB_CONF::LimpaVinculoFilial()
{
    LBL_DEPARA_DEB_CTB->setText(QStringLiteral("Contábil: "));
    LBL_DEPARA_DEB_RED->setText(QStringLiteral("Reduzida: "));
    LBL_DEPARA_DEB_CNT->setText(QStringLiteral("Cód.Conta: "));
    LBL_DEPARA_CRED_CTB->setText(QStringLiteral("Contábil: "));
    LBL_DEPARA_CRED_RED->setText(QStringLiteral("Reduzida: "));
    LBL_DEPARA_CRED_CNT->setText(QStringLiteral("Cód.Conta: "));
    CboContasDebDePara->setCurrentIndex(-1);
    CboContasCredDePara->setCurrentIndex(-1);
}

// Does nothing when no plan entry is bound. Otherwise the caption is reset before the lookup, so
// if no GLB_DESP_REC row matches under CondicaoEmpresa the label shows only "Cód.Conta:". A
// non-integer bound code makes numeroSql throw before any query runs.
void CTB_CONF::AplicaContaPlano(bool Debito)
{
    const TrabalhoDoForm trabalho(this);
    DataCombo* cbo = Debito ? CboPlanoContasDeb : CboPlanoContasCred;
    QLabel* lbl = Debito ? LBL_CNT_DEB : LBL_CNT_CRED;
    const QString escolhido = cbo->BoundText();
    if (escolhido.isEmpty())
        return;
    lbl->setText(RotuloContaAplicada);
    if (!SelecionaRegistros(RegistrosTela, QStringLiteral("GLB_DESP_REC"),
                            QStringLiteral("NR_CNT,CD_CNT_CTB_RED ,CD_DESP_REC"),
                            CondicaoEmpresa() + QStringLiteral(" AND CD_DESP_REC = ")
                                + numeroSql(escolhido, QStringLiteral("Conta"))))
        return;
    (Debito ? TXT_NR_CONTA_MOV_OP_DEB : TXT_NR_CONTA_MOV_OP_CRED)
        ->setText(textoCampoAparado(RegistrosTela, QStringLiteral("NR_CNT")));
    (Debito ? TXT_NR_CONTA_RED_MOV_OP_DEB : TXT_NR_CONTA_RED_MOV_OP_CRED)
        ->setText(textoCampoAparado(RegistrosTela, QStringLiteral("CD_CNT_CTB_RED")));
    // With a match the caption gains a space and the code, e.g. "Cód.Conta: 153", and the two
    // boxes receive NR_CNT and CD_CNT_CTB_RED.
    lbl->setText(lbl->text() + QLatin1Char(' ') + textoCampoAparado(RegistrosTela, QStringLiteral("CD_DESP_REC")));
}

// Checking one side's box disables and unchecks the other side's box and checks the branch
// cost-centre box; unchecking re-enables the other box and leaves the branch box as it is.
void CTB_CONF::AplicaCentroCusto(bool Credito)
{
    QCheckBox* esta = Credito ? ChkAplicarCentroCustoCredito : ChkAplicarCentroCustoDebito;
    QCheckBox* outra = Credito ? ChkAplicarCentroCustoDebito : ChkAplicarCentroCustoCredito;
    const bool marcada = esta->isChecked();
    outra->setEnabled(!marcada);
    outra->setChecked(false);
    if (marcada)
        ChkUtilizarCentroCustoVinculadoFilial->setChecked(true);
}

// Checks run in order: a description is required, then a chosen nature (reported through
// TrataErro), then at least one of the no-export box, a debit plan account or a credit plan
// account. Only then is GravaAbaAtual called, so a nature marked not to export may be saved with
// no accounts; otherwise the user is told to pick one and focus moves to the debit combo.
void CTB_CONF::ClicaGravarNatureza()
{
    if (TxtDsMovimentacaoContabil->text().trimmed().isEmpty()) {
        MsgAdvertencia(QStringLiteral("Informe a descrição da natureza de movimentação para a contabilidade."));
        return;
    }
    const int i = LstGlbMovOp->ListIndex();
    if (i < 0 || !LstGlbMovOp->Selected(i)) {
        TrataErro(Erro(erros::BancoDados, FonteErro, QStringLiteral("Escolha uma natureza de movimentação.")), {});
        return;
    }
    if (ChkNaoExportarContabilidade->isChecked() || !CboPlanoContasDeb->BoundText().isEmpty()
        || !CboPlanoContasCred->BoundText().isEmpty()) {
        GravaAbaAtual();
        return;
    }
    MsgInformacao(QStringLiteral("Selecione uma Conta Contábil!"));
    PoeFoco(CboPlanoContasDeb);
}

// Replaces the single row for the current nature and TIPO_CONTA (the combo's index) by deleting it
// and inserting a new one; a failed delete returns false with nothing inserted.
bool CTB_CONF::GravaContasNatureza()
{
    const QString natureza = QString::number(LstGlbMovOp->ItemData(LstGlbMovOp->ListIndex()));
    const QString tipo = QString::number(CboTipoConta->currentIndex());
    if (!ExcluiRegistro(QStringLiteral("GLB_MOV_OP_CNT_CTB"),
                        QStringLiteral("CD_MOV_OP=") + natureza + QStringLiteral(" AND TIPO_CONTA = ") + tipo))
        return false;
    // Boxes are written as "1" or "0"; a blank text becomes an empty string, and any other is
    // trimmed and passed through dialeto::TextoSql.
    auto marca = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    auto textoOuVazio = [](QLineEdit* t) {
        const QString v = t->text().trimmed();
        return v.isEmpty() ? QString() : dialeto::TextoSql(v);
    };
    // The field and value lists are kept in the shared core state before the insert, and each
    // value's position must match its field name: 13 of each, with the reduced accounts and plan
    // codes reduced to digits by numeroSql, so "  0042" is saved as "42".
    EstadoCore& e = EstadoDoCore();
    e.CamposGravacao = {QStringLiteral("CD_MOV_OP"), QStringLiteral("CD_CTB_CNT_DEB"), QStringLiteral("CD_CTB_CNT_RED_DEB"),
                        QStringLiteral("CD_CTB_CNT_CRED"), QStringLiteral("CD_CTB_CNT_RED_CRED"), QStringLiteral("TIPO_CONTA"),
                        QStringLiteral("DS_MOV_OP_CONTABIL"), QStringLiteral("FLAG_USAR_CENTRO_CUSTO_FILIAL"),
                        QStringLiteral("FLAG_APLICAR_CENTRO_CUSTO_CREDITO"), QStringLiteral("FLAG_APLICAR_CENTRO_CUSTO_DEBITO"),
                        QStringLiteral("CD_CTA_DEB"), QStringLiteral("CD_CTA_CRED"),
                        QStringLiteral("FLAG_NAO_GERAR_NA_EXPORTACAO_CONTABIL")};
    e.ValoresGravacao = QVariantList{natureza,
                         textoOuVazio(TXT_NR_CONTA_MOV_OP_DEB),
                         numeroSql(TXT_NR_CONTA_RED_MOV_OP_DEB->text(), QStringLiteral("Conta reduzida a débito")),
                         textoOuVazio(TXT_NR_CONTA_MOV_OP_CRED),
                         numeroSql(TXT_NR_CONTA_RED_MOV_OP_CRED->text(), QStringLiteral("Conta reduzida a crédito")),
                         tipo,
                         textoOuVazio(TxtDsMovimentacaoContabil),
                         marca(ChkUtilizarCentroCustoVinculadoFilial),
                         marca(ChkAplicarCentroCustoCredito),
                         marca(ChkAplicarCentroCustoDebito),
                         numeroSql(CboPlanoContasDeb->BoundText(), QStringLiteral("Conta a débito")),
                         numeroSql(CboPlanoContasCred->BoundText(), QStringLiteral("Conta a crédito")),
                         marca(ChkNaoExportarContabilidade)};
    return InsereRegistro(QStringLiteral("GLB_MOV_OP_CNT_CTB"), e.CamposGravacao, e.ValoresGravacao);
}

bool CTB_CONF::GravaVinculoFilial()
{
    // The per-branch link is saved only from its own frame, which no control
    // of the form shows; the save of the tab has nothing to write for it.
    return true;
}

} // namespace kadrel
