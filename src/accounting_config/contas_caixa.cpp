// Tabs 8 and 10: the cash account of each branch and the cost centre of each
// till expense account per branch at cash closing.
#include "accounting_config/caixa_numerica.h"
#include "accounting_config/valores_config.h"
#include "accounting_config/passo_repetir.h"
#include "accounting_config/ctb_conf.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/filiais.h"
#include "shell/estado.h"
#include "shell/pesquisa.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The boxes of tab 8 as digits for SQL (their key filter lets "," and "." pass).
QString numero(const QLineEdit* caixa) { return QString::number(qint64(ValorNumerico(caixa->text()))); }

// ColWidth and SetColWidth work in twips, while the view's columnWidth is in pixels. At 96 dots
// per inch a pixel is 15 twips, and this turns the spare pixels into the twips that SetColWidth
// takes.
constexpr int TwipsPorPixel = 15;

// The columns shown as wide as their texts, the last of them taking what
// width the grid has left.
void ajustaColunas(GradeFlex& grade)
{
    // The loop counts as shown only the columns at least one twip wide, sums their pixel widths
    // and keeps the last of them. With a 600-pixel viewport and 520 pixels of shown columns, the
    // last shown column grows by 80 × 15 = 1200 twips. A grid that is already wider than its
    // viewport, or has no shown column, keeps the widths the texts gave it.
    grade.AlargaColunasAoTexto();
    int ultima = -1;
    int soma = 0;
    for (int c = 0; c < grade.Cols(); ++c)
        if (grade.ColWidth(c) >= 1) {
            ultima = c;
            soma += grade.columnWidth(c);
        }
    const int sobra = grade.viewport()->width() - soma;
    if (ultima >= 0 && sobra > 0)
        grade.SetColWidth(ultima, grade.ColWidth(ultima) + sobra * TwipsPorPixel);
}

} // namespace

// Adds tab 8's two buttons to the page's layout, so the page must have a layout. It then caps the
// two boxes' lengths and connects every handler of tabs 8 and 10.
void CTB_CONF::montaAbasCaixa()
{
    QWidget* p = SSTab1->Pagina(AbaContasCaixa);
    Cmd_Pesq_cnt_contab = new QPushButton(QStringLiteral("..."), p);
    Cmd_Pesq_cnt_contab->setObjectName(QStringLiteral("Cmd_Pesq_cnt_contab"));
    p->layout()->addWidget(Cmd_Pesq_cnt_contab);
    cmd_excluir_param_contas = new QPushButton(QStringLiteral("&Excluir"), p);
    cmd_excluir_param_contas->setObjectName(QStringLiteral("cmd_excluir_param_contas"));
    p->layout()->addWidget(cmd_excluir_param_contas);
    TXT_FILIAL->setMaxLength(11);
    TXT_CD_CNT->setMaxLength(10);

    // Outside every tab and never shown: nothing on screen leads to it.
    CmdDescAplicar = new QPushButton(this);
    CmdDescAplicar->setObjectName(QStringLiteral("CmdDescAplicar"));
    CmdDescAplicar->setToolTip(QStringLiteral("Replicar centro de custo em todas as contas"));
    CmdDescAplicar->hide();

    // Text selected on entry, digits and the decimal signs only, checked when the box loses the focus.
    // Each read of a handler tries the connection first (TrabalhoDoForm).
    new CaixaNumerica(TXT_FILIAL, 0, [this] {
        const TrabalhoDoForm trabalho(this);
        VerificaFilialCaixa();
    });
    new CaixaNumerica(TXT_CD_CNT, 0, [this] {
        const TrabalhoDoForm trabalho(this);
        BuscaContaCaixa();
    });
    // A double-click on the cost-centre combo reloads it and the account combos.
    new ReacaoEvento(CBO_CENTRO_CUSTO, QEvent::MouseButtonDblClick, [this] {
        const TrabalhoDoForm trabalho(this);
        // An error while reloading is passed over, and the combos stay as the reload left them.
        PassaPorCima([&] { CarregaCombosContas(); });
    });
    Conecta(Cmd_Pesq_cnt_contab, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        // Cleared first so that a value an earlier search left behind is not taken as this
        // search's choice. Only a result above 0 goes into the box and is looked up.
        estadoShell().RetornoPesquisa = 0;
        PesquisaDespesaReceita(0, 1);
        const QVariant r = estadoShell().RetornoPesquisa;
        if (ValorNumerico(TextoPadrao(r)) > 0) {
            TXT_CD_CNT->setText(TextoPadrao(r));
            BuscaContaCaixa();
        }
    });
    Conecta(MSHCNTPARAM, &GradeFlex::cellDoubleClicked, this, [this](int linha, int) {
        // Only rows whose fourth column holds a number are taken. This skips the header and the
        // empty row that a grid with no saved pairs keeps.
        if (!EhNumerico(MSHCNTPARAM->TextMatrix(linha, 3)))
            return;
        const TrabalhoDoForm trabalho(this);
        TXT_FILIAL->setText(MSHCNTPARAM->TextMatrix(linha, 0));
        VerificaFilialCaixa();
        TXT_CD_CNT->setText(MSHCNTPARAM->TextMatrix(linha, 3));
        BuscaContaCaixa();
    });
    Conecta(cmd_excluir_param_contas, &QPushButton::clicked, this, [this] { ExcluiContaCaixaFilial(); });
    // Each resize of the grid's viewport refits the columns, so the last shown column keeps
    // filling the width.
    new ReacaoEvento(MSHCNTPARAM->viewport(), QEvent::Resize, [this] { ajustaColunas(*MSHCNTPARAM); });
    Conecta(LST_GRP_ECON_FECHA, &ListaItens::Click, this, [this] {
        // Leaves only the clicked group checked, then refills the closing-branch list from the
        // groups now checked.
        const int i = LST_GRP_ECON_FECHA->ListIndex();
        if (i >= 0)
            DesmarcaOutros(*LST_GRP_ECON_FECHA, i);
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] {
            CarregaFiliais(*LST_FILIAIS_FECH_CAIXA, 0, -1, QString(), 0, 0, 0, ItensSelecionados(*LST_GRP_ECON_FECHA, 1));
        });
    });
    Conecta(LST_FILIAIS_FECH_CAIXA, &ListaItens::Click, this, [this] {
        const TrabalhoDoForm trabalho(this);
        // The grid is emptied and redrawn before the listing, so it never shows another branch's
        // centres while the new ones load.
        CursorAmpulheta();
        VetorCentroCustoCaixa.Clear();
        TdbgCntCx->Refresh();
        ListaCentroCustoCaixa();
        TdbgCntCx->Refresh();
        CursorNormal();
    });
    Conecta(CmdDescAplicar, &QPushButton::clicked, this, [this] {
        CursorAmpulheta();
        const FormDesabilitado desabilitado(this);
        // Takes in the cell still being edited first. Then every row with a non-zero expense code
        // gets the combo's bound centre in column 5, and rows without a code stay as they are.
        AtualizaCelulaGrid(*TdbgCntCx);
        const QString centro = CBO_CENTRO_CUSTO->BoundText();
        for (int r = 1; r <= VetorCentroCustoCaixa.UpperBound(1); ++r)
            if (ValorNumerico(Celula(VetorCentroCustoCaixa, r, 1)) != 0)
                VetorCentroCustoCaixa.SetValue(r, 5, centro);
        TdbgCntCx->Refresh();
        CursorNormal();
    });
}

// Formats the box to three digits (12 becomes 012), shows the branch's heading and keeps the
// branch only when the current user may use it. Otherwise the current branch is tried once. If
// that branch is refused too, box and label are emptied.
void CTB_CONF::VerificaFilialCaixa()
{
    // The refusal's message takes the focus from the box, whose exit runs the
    // check again: not while it runs.
    if (VerificandoFilialCaixa)
        return;
    VerificandoFilialCaixa = true;
    // Resets the guard on every way out, early returns and exceptions included.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{VerificandoFilialCaixa};
    // A refused current branch must not send the check round for ever.
    for (int volta = 0; volta < 2; ++volta) {
        // An empty box stays empty: the save asks for the branch.
        const qint64 filial = qint64(ValorNumerico(TXT_FILIAL->text()));
        if (filial == 0)
            return;
        TXT_FILIAL->setText(Formata(filial, QStringLiteral("000")));
        // A failing look-up ends the check quietly.
        bool autorizado = false;
        if (!PassaPorCima([&] {
                LBL_FILIAL->setText(CabecalhoFilial(1, qint32(filial)));
                autorizado = UsuarioAutorizadoFilial(EstadoDoCore().UsuarioAtual, qint32(filial));
            })
            || autorizado)
            return;
        if (volta == 1) {
            TXT_FILIAL->clear();
            LBL_FILIAL->clear();
            return;
        }
        // Second round with the user's current branch. For example, a refused 012 with current
        // branch 3 ends as 003 when the user may use branch 3.
        TXT_FILIAL->setText(QString::number(EstadoDoCore().FilialAtual));
    }
}

void CTB_CONF::BuscaContaCaixa()
{
    // Text that is not a number becomes 0. That value, like an empty box, ends the look-up at the
    // next check.
    if (!TXT_CD_CNT->text().trimmed().isEmpty() && !EhNumerico(TXT_CD_CNT->text()))
        TXT_CD_CNT->setText(QStringLiteral("0"));
    if (ValorNumerico(TXT_CD_CNT->text()) == 0)
        return;
    // The description is the account number and the name joined with " - " in the connected
    // database's dialect, read back as DS_CNT.
    const QString descricao = dialeto::Concatena(EstadoDoCore().TipoBanco,
                                                 {QStringLiteral("NR_CNT"), QStringLiteral("' - '"), QStringLiteral("DS_DESP_REC")});
    if (!SelecionaRegistros(RegistrosTela, QStringLiteral("GLB_DESP_REC"),
                            QStringLiteral("CD_DESP_REC, ") + descricao + QStringLiteral(" DS_CNT"),
                            CondicaoEmpresa() + QStringLiteral(" AND CD_DESP_REC = ") + numero(TXT_CD_CNT))) {
        // No such expense for the company: the user is told, and the focus goes back to the box
        // with its text left as typed.
        MsgRegistroNaoLocalizado();
        PoeFoco(TXT_CD_CNT);
        return;
    }
    // A found code is shown with six digits, so 45 becomes 000045.
    TXT_CD_CNT->setText(Formata(RegistrosTela.Fields(QStringLiteral("CD_DESP_REC")).Value(), QStringLiteral("000000")));
    LBL_CNT_HIST->setText(TextoCampo(RegistrosTela, QStringLiteral("DS_CNT")));
}

void CTB_CONF::MostraContasCaixa()
{
    // Rows are added after the two that the clearing leaves, and row 1 is removed once they are
    // in. A failed select returns before that, so the grid then keeps both rows.
    int linhas = 2;
    LimpaGrid(*MSHCNTPARAM, linhas);
    const QString descricao = dialeto::Concatena(EstadoDoCore().TipoBanco,
                                                 {QStringLiteral("GLB_DESP_REC.NR_CNT"), QStringLiteral("' - '"),
                                                  QStringLiteral("GLB_DESP_REC.DS_DESP_REC")});
    ado::Recordset rs;
    if (!SelecionaRegistros(rs,
                            QStringLiteral("PRC_FILIAL_GLB_DESP_REC_PARAM INNER JOIN PRC_FILIAL ON PRC_FILIAL.CD_EMP ="
                                           " PRC_FILIAL_GLB_DESP_REC_PARAM.CD_EMP AND PRC_FILIAL.CD_FILIAL ="
                                           " PRC_FILIAL_GLB_DESP_REC_PARAM.CD_FILIAL INNER JOIN GLB_DESP_REC ON"
                                           " GLB_DESP_REC.CD_EMP = PRC_FILIAL_GLB_DESP_REC_PARAM.CD_EMP AND"
                                           " GLB_DESP_REC.CD_DESP_REC = PRC_FILIAL_GLB_DESP_REC_PARAM.CD_DESP_REC"),
                            QStringLiteral("PRC_FILIAL_GLB_DESP_REC_PARAM.CD_FILIAL, PRC_FILIAL.NM_FANT, ") + descricao
                                + QStringLiteral(" DS_CNT, GLB_DESP_REC.CD_DESP_REC"),
                            CondicaoEmpresa(u"PRC_FILIAL_GLB_DESP_REC_PARAM"_s)))
        return;
    // Each row becomes four tab-separated columns: branch with three digits, trade name, account
    // description and expense code. The double-click handler reads the branch from the first
    // column and the code from the fourth.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        MSHCNTPARAM->AddItem(Formata(rs.Fields(QStringLiteral("CD_FILIAL")).Value(), QStringLiteral("000"))
                             + QLatin1Char('\t') + TextoCampo(rs, QStringLiteral("NM_FANT")) + QLatin1Char('\t')
                             + TextoCampo(rs, QStringLiteral("DS_CNT")) + QLatin1Char('\t')
                             + TextoCampo(rs, QStringLiteral("CD_DESP_REC")));
    MSHCNTPARAM->RemoveItem(1);
    ajustaColunas(*MSHCNTPARAM);
}

// Selects the single stored pair of the boxes' branch and account with TP_LANC 0. The save deletes
// by it before inserting, and the delete button removes by it.
QString CTB_CONF::condicaoContaCaixa() const
{
    return CondicaoEmpresa() + QStringLiteral(" AND CD_FILIAL = ") + numero(TXT_FILIAL)
        + QStringLiteral(" AND CD_DESP_REC = ") + numero(TXT_CD_CNT) + QStringLiteral(" AND TP_LANC = 0");
}

// Returns the first box, branch before account, whose numeric value is 0, together with its
// message. Returns nullopt when both boxes hold a code.
std::optional<CTB_CONF::Falta> CTB_CONF::faltaContaCaixa() const
{
    // An empty or zero box (as after a save, which empties both) would store
    // branch or account 0, a row the grid's joins never show.
    const std::pair<QLineEdit*, QString> caixas[] = {{TXT_FILIAL, u"Informe a filial."_s},
                                                     {TXT_CD_CNT, u"Informe a conta contábil."_s}};
    for (const auto& [caixa, mensagem] : caixas)
        if (qint64(ValorNumerico(caixa->text())) == 0)
            return Falta{caixa, mensagem};
    return std::nullopt;
}

bool CTB_CONF::GravaContaCaixaFilial()
{
    // A missing box is raised as a database error carrying the box's message, before any statement
    // runs.
    if (const auto falta = faltaContaCaixa())
        throw Erro(erros::BancoDados, FonteErro, falta->mensagem);
    // Deleting the pair first makes saving an existing pair replace it instead of adding a second
    // row. A failed delete ends the save with false before the insert.
    if (!ExcluiRegistro(QStringLiteral("PRC_FILIAL_GLB_DESP_REC_PARAM"), condicaoContaCaixa()))
        return false;
    EstadoCore& e = EstadoDoCore();
    e.CamposGravacao = {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("CD_DESP_REC"), QStringLiteral("TP_LANC")};
    e.ValoresGravacao = {EmpresaSql(), numero(TXT_FILIAL), numero(TXT_CD_CNT), QStringLiteral("0")};
    return InsereRegistro(QStringLiteral("PRC_FILIAL_GLB_DESP_REC_PARAM"), e.CamposGravacao, e.ValoresGravacao);
}

void CTB_CONF::ExcluiContaCaixaFilial()
{
    const TrabalhoDoForm trabalho(this);
    // Errors inside are caught here with desfazTransacao set, because an exception can leave the
    // transaction begun below still open.
    LimiteDeErro(
        [&] {
            if (MsgPergunta(QStringLiteral("Deseja excluir o registro Atual?")) != respostas::Sim)
                return;
            // A server that does not answer has been told of: nothing to save on.
            if (!ReabreConexaoSeCaiu())
                return;
            // Another program's lock is waited for at most the minute a run waits.
            const ado::EsperaUnicaBloqueio espera;
            EstadoDoCore().ConexaoBanco->BeginTrans();
            // Reset before the delete, so only a successful delete commits. Otherwise the
            // transaction is rolled back and the user is told.
            GravacaoEfetuada = false;
            if (ExcluiRegistro(QStringLiteral("PRC_FILIAL_GLB_DESP_REC_PARAM"), condicaoContaCaixa()))
                GravacaoEfetuada = true;
            if (GravacaoEfetuada) {
                EstadoDoCore().ConexaoBanco->CommitTrans();
                // After the commit, both boxes and labels are emptied, which faltaContaCaixa
                // reports as missing on the next save, and the grid is reloaded.
                for (QLineEdit* t : {TXT_FILIAL, TXT_CD_CNT})
                    t->clear();
                LBL_FILIAL->clear();
                LBL_CNT_HIST->clear();
                MostraContasCaixa();
                MsgInformacao(QStringLiteral("Informações atualizadas com sucesso."));
            } else {
                EstadoDoCore().ConexaoBanco->RollbackTrans();
                MsgTransacaoNaoEfetuada();
            }
        },
        {.desfazTransacao = true});
}

void CTB_CONF::CarregaCentroCustoCaixa()
{
    // Fills the values of the grid's column 4 from the company's cost centres with CNT_LANCTO = 1,
    // keyed by CD_CENTRO_CTB and shown by DS_CENTRO_CTB.
    CarregaValoresColunaGrid(*TdbgCntCx, 4, QStringLiteral("CTB_CENTRO_CUSTO"),
                             CondicaoEmpresa() + QStringLiteral(" AND CNT_LANCTO = 1"), QStringLiteral("CD_CENTRO_CTB"),
                             QStringLiteral("DS_CENTRO_CTB"), 1, QString(), QString(), nullptr, 0, 0);
}

void CTB_CONF::ListaCentroCustoCaixa()
{
    // Runs as one repeatable step: the cost-centre values first, then every company expense with a
    // PDV_VD_GLB_DESP_REC row sorted by description, then the selected branch's stored centres.
    PassoComRepetir(
        [&] {
            // Discards the other tabs' unsaved edits; the branch just chosen stays.
            limpaGrades(LST_FILIAIS_FECH_CAIXA);
            CarregaCentroCustoCaixa();
            ado::Recordset rs;
            if (SelecionaRegistros(
                    rs,
                    QStringLiteral(
                        "GLB_DESP_REC INNER JOIN PDV_VD_GLB_DESP_REC ON PDV_VD_GLB_DESP_REC.CD_EMP ="
                        " GLB_DESP_REC.CD_EMP AND PDV_VD_GLB_DESP_REC.CD_DESP_REC = GLB_DESP_REC.CD_DESP_REC"),
                    QStringLiteral("GLB_DESP_REC.CD_DESP_REC, GLB_DESP_REC.DS_DESP_REC, GLB_DESP_REC.NR_CNT,"
                                   " GLB_DESP_REC.CD_CNT_CTB_RED"),
                    CondicaoEmpresa(u"GLB_DESP_REC"_s), QStringLiteral("GLB_DESP_REC.DS_DESP_REC"))) {
                int colunas = 0;
                // The array is sized to the expense count. Its columns are code, description,
                // reduced account, account number, centre (empty until the stored centres are
                // placed) and 0.
                AssociaVetorGrid(*TdbgCntCx, VetorCentroCustoCaixa, qint32(rs.RecordCount()), colunas, 0);
                int i = 0;
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    ++i;
                    VetorCentroCustoCaixa.SetValue(i, 1, TextoCampo(rs, QStringLiteral("CD_DESP_REC")));
                    VetorCentroCustoCaixa.SetValue(i, 2, TextoCampo(rs, QStringLiteral("DS_DESP_REC")));
                    VetorCentroCustoCaixa.SetValue(i, 3, TextoCampo(rs, QStringLiteral("CD_CNT_CTB_RED")));
                    VetorCentroCustoCaixa.SetValue(i, 4, TextoCampo(rs, QStringLiteral("NR_CNT")));
                    VetorCentroCustoCaixa.SetValue(i, 5, QString());
                    VetorCentroCustoCaixa.SetValue(i, 6, 0);
                }
                TdbgCntCx->Refresh();
            }
            const int sel = LST_FILIAIS_FECH_CAIXA->ListIndex();
            // With no branch selected, the query reads CD_FILIAL = 0.
            const QString filial = sel >= 0 ? QString::number(LST_FILIAIS_FECH_CAIXA->ItemData(sel))
                                            : QStringLiteral("0");
            if (SelecionaRegistros(rs, QStringLiteral("PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO"),
                                   QStringLiteral("CD_DESP_REC, CD_CENTRO_CTB, CD_FILIAL"),
                                   CondicaoEmpresa() + QStringLiteral(" AND CD_FILIAL = ") + filial))
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    // Each stored centre goes to the row holding its expense code. A code not in
                    // the list, where Find gives less than 1, is skipped.
                    const int r =
                        VetorCentroCustoCaixa.Find(1, 1, ParaLong(rs.Fields(QStringLiteral("CD_DESP_REC")).Value()));
                    if (r >= 1)
                        VetorCentroCustoCaixa.SetValue(r, 5, TextoCampo(rs, QStringLiteral("CD_CENTRO_CTB")));
                }
            TdbgCntCx->Refresh();
        });
}

// Returns true only when at least one row has a code and every such row has a reduced account
// other than 0. The first row with 0 sets the save's notice and returns false. An empty array also
// returns false, but with no notice.
bool CTB_CONF::ValidaContasReduzidas()
{
    bool algum = false;
    for (int r = 1; r <= VetorCentroCustoCaixa.UpperBound(1); ++r) {
        if (Celula(VetorCentroCustoCaixa, r, 1).trimmed().isEmpty())
            continue;
        if (ValorNumerico(Celula(VetorCentroCustoCaixa, r, 3)) == 0) {
            avisoDaGravacao_ = QStringLiteral("Existem contas sem conta reduzida, ou reduzida = 0.");
            return false;
        }
        algum = true;
    }
    return algum;
}

// Saves tab 10 for one branch. It deletes all of that branch's stored centres, then inserts one
// row per expense that has a positive code and a centre, so a centre cleared in the grid is no
// longer stored. Codes, centres and the current user go in as whole numbers.
bool CTB_CONF::GravaCentroCustoCaixa()
{
    AtualizaCelulaGrid(*TdbgCntCx);
    if (!ValidaContasReduzidas())
        return false;
    // The selected branch item is reduced to its digits, which serve as the branch code in both
    // statements.
    QString filial = ItensSelecionados(*LST_FILIAIS_FECH_CAIXA, 1);
    filial = SomenteNumeros(filial);
    // No branch chosen: nothing to save for (an empty code would break the statement).
    if (filial.isEmpty())
        return false;
    if (!ExcluiRegistro(QStringLiteral("PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO"),
                        CondicaoEmpresa() + QStringLiteral(" AND CD_FILIAL = ") + filial))
        return false;
    EstadoCore& e = EstadoDoCore();
    for (int r = 1; r <= VetorCentroCustoCaixa.UpperBound(1); ++r) {
        const QString codigo = Celula(VetorCentroCustoCaixa, r, 1).trimmed();
        const QString centro = Celula(VetorCentroCustoCaixa, r, 5).trimmed();
        if (codigo.isEmpty() || ValorNumerico(codigo) <= 0 || centro.isEmpty())
            continue;
        e.CamposGravacao = {QStringLiteral("CD_EMP"), QStringLiteral("CD_DESP_REC"), QStringLiteral("CD_CENTRO_CTB"),
                            QStringLiteral("CD_FILIAL"), QStringLiteral("CD_USU")};
        e.ValoresGravacao = {EmpresaSql(), QString::number(qint64(ValorNumerico(codigo))),
                             QString::number(qint64(ValorNumerico(centro))), filial, QString::number(e.UsuarioAtual)};
        if (!InsereRegistro(QStringLiteral("PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO"), e.CamposGravacao, e.ValoresGravacao))
            return false;
    }
    return true;
}

} // namespace kadrel
