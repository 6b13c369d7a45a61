// Tab 1 of the fiscal export form: the accumulators by CFOP, their links to
// natures of operation.
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/menu_contexto.h"
#include "shell/usuario.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

namespace kadrel {

namespace {

// Table of the accumulators themselves, read by CarregaAcumuladores and SaiCodigoAcumulador, and
// written by GravaAcumulador and ExcluiAcumulador.
const QString TabelaAcumulador = QStringLiteral("CTB_MORVANE_ACUMULADOR");
// Link table: each row pairs one CD_ACUMULADOR with one CD_NT_OP. GravaVinculos replaces an
// accumulator's rows here, and ExcluiAcumulador deletes them.
const QString TabelaVinculo = QStringLiteral("CTB_MORVANE_ACUMULADOR_GLB_NT_OP");
// The mark CarregaAcumuladores writes into a flag column of the accumulators grid, and the text
// ClicaAcumulador compares those cells against. Both sides must use this one value, or every flag
// reads as off.
const QString Sim = QStringLiteral("sim");

// The tab's controls, found by name on the form.
struct Aba1 {
    // Each control is looked up by object name whenever an Aba1 is built, so it holds no state of
    // its own. findChild yields null for a name it does not find, and every caller dereferences
    // these pointers unchecked. The names here must stay equal to those given in montaAba1.
    explicit Aba1(GLB_GERA_ARQ& f)
        : OPT_SAI(f.findChild<QRadioButton*>(QStringLiteral("OPT_SAI"))),
          OPT_ENT(f.findChild<QRadioButton*>(QStringLiteral("OPT_ENT"))),
          MSK_ACUM_CFOP(f.findChild<QLineEdit*>(QStringLiteral("MSK_ACUM_CFOP"))),
          TXT_DS_ACUM_CFOP(f.findChild<QLineEdit*>(QStringLiteral("TXT_DS_ACUM_CFOP"))),
          Option1(f.findChild<QRadioButton*>(QStringLiteral("Option1"))),
          OPT_CANC(f.findChild<QRadioButton*>(QStringLiteral("OPT_CANC"))),
          OPT_DESC(f.findChild<QRadioButton*>(QStringLiteral("OPT_DESC"))),
          OPT_ACUM_RED_SEM_MOV(f.findChild<QRadioButton*>(QStringLiteral("OPT_ACUM_RED_SEM_MOV"))),
          CMD_GRAVA_VINC(f.findChild<QPushButton*>(QStringLiteral("CMD_GRAVA_VINC"))),
          FlexAcumuladoresCfop(f.findChild<GradeFlex*>(QStringLiteral("FlexAcumuladoresCfop"))),
          CHK_NATU_OPERA(f.findChild<QCheckBox*>(QStringLiteral("CHK_NATU_OPERA"))),
          LST_NT_OP(f.findChild<ListaItens*>(QStringLiteral("LST_NT_OP"))),
          LBL_NATUREZAS(f.findChild<QLabel*>(QStringLiteral("LBL_NATUREZAS"))),
          FlexNaturezas(f.findChild<GradeFlex*>(QStringLiteral("FlexNaturezas")))
    {
    }
    QRadioButton* OPT_SAI;
    QRadioButton* OPT_ENT;
    QLineEdit* MSK_ACUM_CFOP;
    QLineEdit* TXT_DS_ACUM_CFOP;
    QRadioButton* Option1;
    QRadioButton* OPT_CANC;
    QRadioButton* OPT_DESC;
    QRadioButton* OPT_ACUM_RED_SEM_MOV;
    QPushButton* CMD_GRAVA_VINC;
    GradeFlex* FlexAcumuladoresCfop;
    QCheckBox* CHK_NATU_OPERA;
    ListaItens* LST_NT_OP;
    QLabel* LBL_NATUREZAS;
    GradeFlex* FlexNaturezas;
};

// Gives the widget the object name Aba1 searches for, and returns the same pointer so the call can
// wrap a new widget inline.
template <typename T>
T* controle(const char* nome, T* w)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Empties a grid through LimpaGrid; the local count handed to it is not read afterward.
void limpa(GradeFlex& grade)
{
    int linhas = 0;
    LimpaGrid(grade, linhas);
}

// The empty first data row goes once the grid holds rows of its own.
void tiraLinhaVazia(GradeFlex& grade)
{
    // Worked case: a heading row plus the blank row makes 2 rows, and nothing is removed. One
    // added item makes 3, and row 1 goes, leaving the heading and that item.
    if (grade.Rows() >= 3)
        grade.RemoveItem(1);
}

// The numeric value of the text, truncated to an integer; "00012" gives 12. Callers treat a result
// of 0 or less as no valid code.
qint64 codigoDe(const QString& texto) { return qint64(ValorNumerico(texto)); }

// A dialect-specific SQL expression joining the nature's code, a literal " - " and its
// description. The callers use it both as the shown column and as the sort order.
QString textoNatureza()
{
    return dialeto::Concatena(EstadoDoCore().TipoBanco,
                              {QStringLiteral("CD_NT_OP_FC"), QStringLiteral("' - '"), QStringLiteral("DS_NT_OP")});
}

// Filters natures by the CFOP type: Entrada selects TP_TRANSA = 0 and anything else selects 1.
// Saída is checked at start, so the first load asks for 1.
QString tipoTransacao(Aba1& a)
{
    return a.OPT_ENT->isChecked() ? QStringLiteral("TP_TRANSA = 0") : QStringLiteral("TP_TRANSA = 1");
}

// Replaces a null with 0 and aliases the result back to the column's own name. Fields can then
// still be read by name, and ParaDouble sees 0 rather than null.
QString semNulo(const QString& coluna)
{
    return dialeto::SubstituiNulo(EstadoDoCore().TipoBanco, coluna, QStringLiteral("0")) + QStringLiteral(" AS ")
        + coluna;
}

// Fills the natures grid from a result set of code and description.
void preencheNaturezas(GradeFlex& grade, ado::Recordset& rs)
{
    // Fields are read by position: 0 is the code and 1 the description, one tab-separated grid row
    // for each record.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        grade.AddItem(TextoPadrao(rs.Fields(0).Value()) + QLatin1Char('\t') + TextoPadrao(rs.Fields(1).Value()));
}

// The Click of LST_NT_OP: the ticked natures, in list order.
void clicaNatureza(GLB_GERA_ARQ& f)
{
    // While every nature is chosen, the grid holds the full set from CarregaTodasNaturezas, so a
    // list click must not rebuild it from the ticks.
    if (f.TodasNaturezas)
        return;
    Aba1 a(f);
    // The grid is rebuilt from nothing on each click, so unticking an item removes its row.
    // ItemData carries the code into column 0, which montaAba1 hides.
    limpa(*a.FlexNaturezas);
    for (int i = 0; i < a.LST_NT_OP->ListCount(); ++i)
        if (a.LST_NT_OP->Selected(i))
            a.FlexNaturezas->AddItem(QString::number(a.LST_NT_OP->ItemData(i)) + QLatin1Char('\t')
                                     + a.LST_NT_OP->List(i));
    tiraLinhaVazia(*a.FlexNaturezas);
}

// The Click of CHK_NATU_OPERA.
void clicaTodasNaturezas(GLB_GERA_ARQ& f)
{
    Aba1 a(f);
    // The flag is set before MarcaTodos, so a list click handler reached while every item is
    // ticked returns at once instead of rebuilding the grid.
    if (a.CHK_NATU_OPERA->isChecked()) {
        f.TodasNaturezas = true;
        MarcaTodos(*a.LST_NT_OP, -1);
        CarregaTodasNaturezas(f);
    } else {
        // Unchecked: the grid is emptied and the list is reloaded. CarregaTodasNaturezas then
        // clears the grid once more and returns, because the box is off.
        f.TodasNaturezas = false;
        limpa(*a.FlexNaturezas);
        CarregaNaturezas(f);
        CarregaTodasNaturezas(f);
    }
}

void clicaGravaVinculo(GLB_GERA_ARQ& f)
{
    // Short-circuit: nothing is stored unless validation passes. On success the code and
    // description are cleared and the list is reloaded.
    if (ValidaVinculo(f) && GravaVinculos(f)) {
        MsgInformacao(QStringLiteral("Vínculo gravado com sucesso."));
        LimpaVinculo(f);
        CarregaNaturezas(f);
    }
}

// The four kinds of accumulator: at most one chosen, possibly none (a look-up
// may set "Redução sem movimentação" off and leave the others as they are).
void tornaExclusivas(const QList<QRadioButton*>& opcoes)
{
    // Auto-exclusivity is turned off so that all four buttons can be off at once; turning one on
    // turns the other three off by hand. The lambda holds its own copy of the list.
    for (QRadioButton* o : opcoes) {
        o->setAutoExclusive(false);
        Conecta(o, &QRadioButton::toggled, o, [o, opcoes](bool ligada) {
            if (ligada)
                for (QRadioButton* outra : opcoes)
                    if (outra != o)
                        outra->setChecked(false);
        });
    }
}

// GotFocus and LostFocus of the accumulator code.
class FocoCodigo : public QObject {
public:
    // Parented to the field, so it is destroyed along with it.
    FocoCodigo(GLB_GERA_ARQ& f, QLineEdit* campo) : QObject(campo), f_(f)
    {
        SelecionaAoEntrar(campo);
        campo->installEventFilter(this);
    }

protected:
    // Always returns false, so focus events still reach the field. If LimiteDeErro catches a
    // failure, resultado keeps its false value.
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // No exception of ours leaves an event handler (core/trata_erro.h).
        bool resultado = false;
        LimiteDeErro([&] {
            resultado = [&]() -> bool {
                if (evento->type() == QEvent::FocusOut) {
                    // Leaving the code field looks up the accumulator typed there.
                    const TrabalhoDoForm trabalho(&f_);
                    SaiCodigoAcumulador(f_);
                }
                return false;
            }();
        });
        return resultado;
    }

private:
    GLB_GERA_ARQ& f_;
};

} // namespace

// The handlers of the tab pass over their failures: a view that could not be
// filled stays as it is.
void GLB_GERA_ARQ::montaAba1(QWidget* pagina)
{
    // Columns 0 and 1 hold the accumulator's fields and grid; column 2 holds the nature list and
    // the grid of natures to link.
    auto* g = new QGridLayout(pagina);

    auto* tipoCfop = new QGroupBox(QStringLiteral("Tipo de CFOP"), pagina);
    auto* lt = new QHBoxLayout(tipoCfop);
    auto* sai = controle("OPT_SAI", new QRadioButton(QStringLiteral("Saída"), tipoCfop));
    auto* ent = controle("OPT_ENT", new QRadioButton(QStringLiteral("Entrada"), tipoCfop));
    // Checked before the toggled handlers are connected further down, so building the tab starts
    // no database load.
    sai->setChecked(true);
    lt->addWidget(sai);
    lt->addWidget(ent);
    g->addWidget(tipoCfop, 0, 0, 1, 2);

    g->addWidget(new QLabel(QStringLiteral("Código"), pagina), 1, 0);
    auto* codigo = controle("MSK_ACUM_CFOP", new QLineEdit(pagina));
    // Five characters, the width of the "00000" format the code is padded to.
    codigo->setMaxLength(5);
    g->addWidget(codigo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrição do acumulador"), pagina), 2, 0);
    auto* descricao = controle("TXT_DS_ACUM_CFOP", new QLineEdit(pagina));
    // No more than CTB_MORVANE_ACUMULADOR.DS_ACUMULADOR holds.
    descricao->setMaxLength(100);
    g->addWidget(descricao, 2, 1);

    auto* tipoAcum = new QGroupBox(QStringLiteral("Tipo de acumulador"), pagina);
    auto* la = new QHBoxLayout(tipoAcum);
    QList<QRadioButton*> tipos = {
        controle("Option1", new QRadioButton(QStringLiteral("Normal"), tipoAcum)),
        controle("OPT_CANC", new QRadioButton(QStringLiteral("Cancelamento"), tipoAcum)),
        controle("OPT_DESC", new QRadioButton(QStringLiteral("Desconto"), tipoAcum)),
        controle("OPT_ACUM_RED_SEM_MOV", new QRadioButton(QStringLiteral("Redução sem movimentação"), tipoAcum)),
    };
    for (QRadioButton* o : tipos)
        la->addWidget(o);
    tornaExclusivas(tipos);
    // Normal is the starting kind. Because this comes after tornaExclusivas, its handler would
    // clear any other button that was on.
    tipos.first()->setChecked(true);
    g->addWidget(tipoAcum, 3, 0, 1, 2);

    auto* gravaAcum = controle("CMD_GRAVA_ACUM", new QPushButton(QStringLiteral("Gravar acumulador"), pagina));
    auto* gravaVinc = controle("CMD_GRAVA_VINC", new QPushButton(QStringLiteral("Gravar vínculo"), pagina));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(gravaAcum);
    botoes->addWidget(gravaVinc);
    g->addLayout(botoes, 4, 0, 1, 2);

    g->addWidget(new QLabel(QStringLiteral("Relação de acumuladores"), pagina), 5, 0, 1, 2);
    auto* acumuladores = new GradeFlex(QStringLiteral("FlexAcumuladoresCfop"), pagina);
    // The column order must match the tab-separated fields of CarregaAcumuladores and the indices
    // 0 to 4 that ClicaAcumulador reads.
    acumuladores->SetFormatString(
        QStringLiteral("<Código    |<Descrição                         |^Red. Sem Mov.|^Cancelamento|^Desconto"));
    acumuladores->SetRows(2);
    // Needed for Qt to emit customContextMenuRequested, which opens MenuAcumulador.
    acumuladores->setContextMenuPolicy(Qt::CustomContextMenu);
    g->addWidget(acumuladores, 6, 0, 1, 2);

    auto* todas = controle("CHK_NATU_OPERA", new QCheckBox(QStringLiteral("Todas as naturezas de operação"), pagina));
    g->addWidget(todas, 0, 2);
    auto* naturezas = new ListaItens(QStringLiteral("LST_NT_OP"), pagina, 0, true);
    g->addWidget(naturezas, 1, 2, 3, 1);
    auto* rotulo = controle("LBL_NATUREZAS", new QLabel(QStringLiteral("Naturezas para vincular"), pagina));
    g->addWidget(rotulo, 4, 2);
    auto* vinculadas = new GradeFlex(QStringLiteral("FlexNaturezas"), pagina);
    vinculadas->SetFormatString(QStringLiteral("<Código|<Descrição                                        "));
    vinculadas->SetRows(2);
    // Width 0 hides the nature code, which ValidaVinculo and GravaVinculos still read from column
    // 0.
    vinculadas->SetColWidth(0, 0);
    g->addWidget(vinculadas, 5, 2, 2, 1);

    Conecta(SSTab2, &Abas::Click, this, [this](int) {
        // The tab's data loads only when the page with index 1 is selected.
        if (SSTab2->Tab() != 1)
            return;
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] {
            CarregaAcumuladores(*this);
            CarregaNaturezas(*this);
        });
    });
    for (QRadioButton* o : {sai, ent})
        Conecta(o, &QRadioButton::toggled, this, [this](bool ligada) {
            // Switching the CFOP type toggles both buttons; acting only on the one turning on
            // keeps the reload to one per switch.
            if (!ligada)
                return;
            const TrabalhoDoForm trabalho(this);
            PassaPorCima([&] {
                CarregaNaturezas(*this);
                LimpaVinculo(*this);
            });
        });
    Conecta(gravaAcum, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        GravaAcumulador(*this);
    });
    Conecta(gravaVinc, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        clicaGravaVinculo(*this);
    });
    Conecta(todas, &QCheckBox::toggled, this, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { clicaTodasNaturezas(*this); });
    });
    // A click and a change of tick both rebuild the grid of chosen natures.
    Conecta(naturezas, &ListaItens::Click, this, [this] { PassaPorCima([&] { clicaNatureza(*this); }); });
    Conecta(naturezas, &QListWidget::itemChanged, this, [this] { PassaPorCima([&] { clicaNatureza(*this); }); });
    Conecta(acumuladores, &GradeFlex::cellClicked, this, [this, acumuladores](int linha, int coluna) {
        // Clicks on the heading rows are ignored. The row and column are set because
        // ClicaAcumulador reads g.Row().
        if (linha < acumuladores->FixedRows())
            return;
        acumuladores->SetRow(linha);
        acumuladores->SetCol(coluna);
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { ClicaAcumulador(*this); });
    });
    Conecta(acumuladores, &QWidget::customContextMenuRequested, this, [this, acumuladores](const QPoint& p) {
        const TrabalhoDoForm trabalho(this);
        // The click point is in viewport coordinates and is mapped to screen coordinates for the
        // menu.
        MenuAcumulador(*this, acumuladores->viewport()->mapToGlobal(p));
    });
    new FocoCodigo(*this, codigo);
}

void LimpaAcumuladores(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    // "00000" reads as code 0, so both validations reject it until a real code is typed. The link
    // button stays off until a lookup finds an accumulator.
    a.MSK_ACUM_CFOP->setText(QStringLiteral("00000"));
    a.TXT_DS_ACUM_CFOP->clear();
    a.CMD_GRAVA_VINC->setEnabled(false);
    limpa(*a.FlexNaturezas);
    limpa(*a.FlexAcumuladoresCfop);
    form.TodasNaturezas = false;
    // Keeps the code column of the natures grid hidden.
    a.FlexNaturezas->SetColWidth(0, 0);
}

void CarregaAcumuladores(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    limpa(*a.FlexAcumuladoresCfop);
    auto& e = EstadoDoCore();
    // The lookup goes through the shared search fields of EstadoDoCore, so all four are set before
    // SelecionaRegistros reads them.
    e.CamposPesquisa = QStringLiteral("CD_ACUMULADOR, DS_ACUMULADOR, ") + semNulo(QStringLiteral("REDUCAO_SEM_MOV"))
        + QStringLiteral(", ") + semNulo(QStringLiteral("FLAG_CANC")) + QStringLiteral(", ")
        + semNulo(QStringLiteral("FLAG_DESC"));
    e.TabelaPesquisa = TabelaAcumulador;
    e.CondicaoPesquisa.clear();
    e.OrdemPesquisa = QStringLiteral("CD_ACUMULADOR");
    // When no records are selected, the grid stays as limpa left it.
    if (!SelecionaRegistros(e.RecordsetGlobal, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa,
                            e.OrdemPesquisa))
        return;
    ado::Recordset& rs = e.RecordsetGlobal;
    auto marca = [&](const char* coluna) {
        // A nonzero flag is shown as the mark and zero as an empty cell; FLAG_CANC = 1 gives
        // "sim".
        return ParaDouble(rs.Fields(QString::fromLatin1(coluna)).Value()) != 0 ? Sim : QString();
    };
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        a.FlexAcumuladoresCfop->AddItem(Formata(rs.Fields(QStringLiteral("CD_ACUMULADOR")).Value(), QStringLiteral("00000"))
                                        + QLatin1Char('\t') + TextoPadrao(rs.Fields(QStringLiteral("DS_ACUMULADOR")).Value())
                                        + QLatin1Char('\t') + marca("REDUCAO_SEM_MOV") + QLatin1Char('\t')
                                        + marca("FLAG_CANC") + QLatin1Char('\t') + marca("FLAG_DESC"));
    tiraLinhaVazia(*a.FlexAcumuladoresCfop);
    // The description column as wide as its longest description.
    a.FlexAcumuladoresCfop->resizeColumnToContents(1);
}

void CarregaNaturezas(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    // If the box was checked, unchecking it here fires its toggled handler. That handler calls
    // this function again, and the second call finds the box already clear.
    a.CHK_NATU_OPERA->setChecked(false);
    const QString texto = textoNatureza();
    // Filling the list makes its first item current, which refreshes the grid of ticked natures.
    CarregaLista(*a.LST_NT_OP, QStringLiteral("GLB_NT_OP"), texto, QStringLiteral("CD_NT_OP"), tipoTransacao(a), texto);
    // An empty list makes no item current, so clicaNatureza is called directly to empty the grid.
    if (a.LST_NT_OP->ListCount() == 0)
        clicaNatureza(form);
}

void CarregaTodasNaturezas(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    limpa(*a.FlexNaturezas);
    // The grid is cleared first, so with the box off it stays empty.
    if (!a.CHK_NATU_OPERA->isChecked())
        return;
    auto& e = EstadoDoCore();
    const QString texto = textoNatureza();
    // Every nature of the current CFOP type, sorted like the list.
    if (SelecionaRegistros(e.RecordsetAuxiliar, QStringLiteral("GLB_NT_OP"),
                           QStringLiteral("CD_NT_OP, ") + texto + QStringLiteral(" AS DS_NT_OP"), tipoTransacao(a), texto))
        preencheNaturezas(*a.FlexNaturezas, e.RecordsetAuxiliar);
    tiraLinhaVazia(*a.FlexNaturezas);
}

void CarregaNaturezasVinculadas(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    // The label reads "Naturezas vinculadas" only when links are found; otherwise it keeps this
    // text.
    a.LBL_NATUREZAS->setText(QStringLiteral("Naturezas para vincular"));
    limpa(*a.FlexNaturezas);
    const QString texto = textoNatureza();
    ado::Recordset rs;
    // Natures linked to the code in the field, joined to GLB_NT_OP for their descriptions.
    const bool achou = SelecionaRegistros(
        rs,
        TabelaVinculo + QStringLiteral(" INNER JOIN GLB_NT_OP ON GLB_NT_OP.CD_NT_OP = ") + TabelaVinculo
            + QStringLiteral(".CD_NT_OP"),
        QStringLiteral("GLB_NT_OP.CD_NT_OP, ") + texto + QStringLiteral(" AS DS_NT_OP"),
        TabelaVinculo + QStringLiteral(".CD_ACUMULADOR = ") + QString::number(codigoDe(a.MSK_ACUM_CFOP->text())),
        texto);
    if (achou) {
        preencheNaturezas(*a.FlexNaturezas, rs);
        a.LBL_NATUREZAS->setText(QStringLiteral("Naturezas vinculadas"));
    } else {
        limpa(*a.FlexNaturezas);
    }
    tiraLinhaVazia(*a.FlexNaturezas);
}

void LimpaVinculo(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    // Any all-zero text reads as code 0, so ValidaVinculo refuses to save until another code is
    // entered.
    a.MSK_ACUM_CFOP->setText(QStringLiteral("0000"));
    a.TXT_DS_ACUM_CFOP->clear();
    limpa(*a.FlexNaturezas);
}

void SaiCodigoAcumulador(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    // An empty field triggers no lookup; the description and the link button stay as they were.
    if (a.MSK_ACUM_CFOP->text().isEmpty())
        return;
    PassaPorCima([&] {
        // The typed code is padded before the query; "12" becomes "00012".
        a.MSK_ACUM_CFOP->setText(Formata(QVariant(a.MSK_ACUM_CFOP->text()), QStringLiteral("00000")));
        ado::Recordset rs;
        const bool achou = SelecionaRegistros(
            rs, TabelaAcumulador, QStringLiteral("CD_ACUMULADOR, DS_ACUMULADOR, ") + semNulo(QStringLiteral("REDUCAO_SEM_MOV")),
            QStringLiteral("CD_ACUMULADOR = ") + QString::number(codigoDe(a.MSK_ACUM_CFOP->text())));
        if (achou) {
            rs.MoveFirst();
            a.TXT_DS_ACUM_CFOP->setText(TextoPadrao(rs.Fields(QStringLiteral("DS_ACUMULADOR")).Value()));
            a.CMD_GRAVA_VINC->setEnabled(true);
            // Only REDUCAO_SEM_MOV is read here. Turning it off leaves the other three buttons as
            // they are.
            a.OPT_ACUM_RED_SEM_MOV->setChecked(ParaDouble(rs.Fields(QStringLiteral("REDUCAO_SEM_MOV")).Value()) != 0);
            CarregaNaturezasVinculadas(form);
        } else {
            // Unknown code: no description and no natures are shown, and linking is disabled.
            a.TXT_DS_ACUM_CFOP->clear();
            limpa(*a.FlexNaturezas);
            a.CMD_GRAVA_VINC->setEnabled(false);
        }
    });
}

void ClicaAcumulador(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    GradeFlex& g = *a.FlexAcumuladoresCfop;
    const int linha = g.Row();
    a.MSK_ACUM_CFOP->setText(g.TextMatrix(linha, 0));
    a.TXT_DS_ACUM_CFOP->setText(g.TextMatrix(linha, 1));
    // Each flag is on only when its cell holds exactly the mark.
    const bool semMov = g.TextMatrix(linha, 2) == Sim;
    const bool canc = g.TextMatrix(linha, 3) == Sim;
    const bool desc = g.TextMatrix(linha, 4) == Sim;
    a.OPT_ACUM_RED_SEM_MOV->setChecked(semMov);
    a.OPT_CANC->setChecked(canc);
    a.OPT_DESC->setChecked(desc);
    // No flag set means a normal accumulator.
    if (!semMov && !canc && !desc)
        a.Option1->setChecked(true);
    // The lookup fills the description and the linked natures; the nature list is then reloaded
    // for the current CFOP type.
    SaiCodigoAcumulador(form);
    CarregaNaturezas(form);
}

bool GravaAcumulador(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    const qint64 codigo = codigoDe(a.MSK_ACUM_CFOP->text());
    // The code is checked before the description, so a bad code is reported first.
    if (codigo <= 0) {
        MsgInformacao(QStringLiteral("Código de acumulador inválido."));
        PoeFoco(a.MSK_ACUM_CFOP);
        return false;
    }
    // Each kind is stored as "1" or "0".
    const QString semMov = a.OPT_ACUM_RED_SEM_MOV->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString desc = a.OPT_DESC->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString canc = a.OPT_CANC->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (a.TXT_DS_ACUM_CFOP->text().trimmed().isEmpty()) {
        MsgInformacao(QStringLiteral("Descrição do acumulador inválido."));
        PoeFoco(a.TXT_DS_ACUM_CFOP);
        return false;
    }
    const QString condicao = QStringLiteral("CD_ACUMULADOR = ") + QString::number(codigo);
    const QString descricao = dialeto::TextoSql(SemBrancos(a.TXT_DS_ACUM_CFOP->text()));
    // The save stops at a failure; the user learns why.
    if (!LimiteDeErro(
            [&] {
                // The data columns and their values are paired by position: description,
                // REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC. Both lists must keep the same order.
                GravaRegistro(TabelaAcumulador, condicao, {QStringLiteral("CD_ACUMULADOR")}, {QString::number(codigo)},
                              {QStringLiteral("DS_ACUMULADOR"), QStringLiteral("REDUCAO_SEM_MOV"),
                               QStringLiteral("FLAG_DESC"), QStringLiteral("FLAG_CANC")},
                              {descricao, semMov, desc, canc});
            },
            {.tela = form.objectName()}))
        return false;
    // After a save the fields are cleared and the grid is reloaded from the table.
    a.MSK_ACUM_CFOP->clear();
    a.TXT_DS_ACUM_CFOP->clear();
    PassaPorCima([&] { CarregaAcumuladores(form); });
    return true;
}

bool ValidaVinculo(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    if (codigoDe(a.MSK_ACUM_CFOP->text()) <= 0) {
        MsgInformacao(QStringLiteral("Código do acumulador inválido."));
        PoeFoco(a.MSK_ACUM_CFOP);
        return false;
    }
    // Row 0 is skipped; the blank row reads as code 0, so at least one real nature must be
    // present.
    for (int l = 1; l < a.FlexNaturezas->Rows(); ++l)
        if (codigoDe(a.FlexNaturezas->TextMatrix(l, 0)) > 0)
            return true;
    MsgInformacao(QStringLiteral("Escolha pelo menos uma naturezade operação."));
    return false;
}

namespace {

// Runs the steps of one change of the accumulator tables in one transaction:
// a step that fails (false or an error) rolls every step back. The data layer
// has shown the failure of its own statements; other errors go to TrataErro.
bool EmTransacao(GLB_GERA_ARQ& form, const std::function<bool()>& passos)
{
    auto& conexao = *EstadoDoCore().ConexaoBanco;
    // Rolls back only when a transaction is open, so it is harmless when the failure came before
    // BeginTrans.
    const auto desfaz = [&conexao] {
        if (conexao.NivelTransacao() > 0)
            conexao.RollbackTrans();
    };
    bool feito = false;
    PassaPorCima(
        [&] {
            // A server that does not answer has been told of once: nothing to change on.
            if (!ReabreConexaoSeCaiu() || (conexao.State() != ado::adStateOpen && !ConectaBanco(conexao)))
                return;
            conexao.BeginTrans();
            // A step returning false rolls back without a report, because the data layer has
            // already shown that failure.
            if (!passos()) {
                desfaz();
                return;
            }
            conexao.CommitTrans();
            feito = true;
        },
        [&] {
            // The error is read first. The rollback then runs under its own PassaPorCima, so a
            // rollback failure does not prevent the report.
            const Erro erro = ErroAtual();
            PassaPorCima(desfaz);
            TrataErro(erro, {.tela = form.objectName()});
        });
    return feito;
}

} // namespace

bool GravaVinculos(GLB_GERA_ARQ& form)
{
    Aba1 a(form);
    const QString codigo = QString::number(codigoDe(a.MSK_ACUM_CFOP->text()));
    const QString condicao = QStringLiteral("CD_ACUMULADOR = ") + codigo;
    // The old links go only when every new one is stored.
    return EmTransacao(form, [&] {
        if (!EhVazio(BuscaValorCampo(TabelaVinculo, QStringLiteral("CD_ACUMULADOR"), condicao))
            && !ExcluiRegistro(TabelaVinculo, condicao))
            return false;
        for (int l = 1; l < a.FlexNaturezas->Rows(); ++l) {
            const QString natureza = a.FlexNaturezas->TextMatrix(l, 0);
            // Empty code cells, such as the blank row, are skipped; every other row is inserted
            // with its code.
            if (natureza.isEmpty())
                continue;
            if (!InsereRegistro(TabelaVinculo, {QStringLiteral("CD_ACUMULADOR"), QStringLiteral("CD_NT_OP")},
                                {codigo, QString::number(codigoDe(natureza))}))
                return false;
        }
        return true;
    });
}

void MenuAcumulador(GLB_GERA_ARQ& form, const QPoint& posicaoTela)
{
    Aba1 a(form);
    const QString codigo = a.FlexAcumuladoresCfop->TextMatrix(a.FlexAcumuladoresCfop->Row(), 0);
    // A heading or blank current row has no numeric code, so no menu appears.
    if (!EhNumerico(codigo))
        return;
    // The menu is shown only when VerificaPermissao allows the current user on this form.
    if (!VerificaPermissao(EstadoDoCore().UsuarioAtual, acoes::OutroProcedimento, form.objectName(), 49,
                           QStringLiteral("ATALHOS NA CONSULTA DE CHEQUE POR EMINTE"), 0, 0, 0, 0, 1))
        return;
    const int comando = MostraMenuContexto(
        &form, {{1, QStringLiteral("Excluir acumulador")}, {2, QStringLiteral("Excluir todos os acumuladores")}},
        posicaoTela);
    // The grid text is converted to a number, so "00012" passes 12.
    TrataMenuAcumulador(form, comando, ParaInteiro(codigo));
}

void TrataMenuAcumulador(GLB_GERA_ARQ& form, int Comando, int16_t CodAcumulador)
{
    // Any command other than 1 or 2 does nothing.
    if (Comando == 1) {
        if (MsgPergunta(QStringLiteral("Deseja excluir este acumulador ?"), 1) == respostas::Sim)
            ExcluiAcumulador(form, CodAcumulador);
    } else if (Comando == 2) {
        if (MsgPergunta(QStringLiteral("Deseja excluir todos os acumuladores ?"), 1) == respostas::Sim)
            ExcluiAcumulador(form, 0);
    }
}

void ExcluiAcumulador(GLB_GERA_ARQ& form, int16_t CodAcumulador)
{
    const QString condicao =
        CodAcumulador != 0 ? QStringLiteral("CD_ACUMULADOR = ") + QString::number(CodAcumulador) : QString();
    // Links and accumulators go together or not at all; on a failure the lists are not reloaded.
    if (!EmTransacao(form, [&] {
            // Links are removed before accumulators; && stops at the first failure, which rolls
            // both back.
            return ExcluiRegistro(TabelaVinculo, condicao) && ExcluiRegistro(TabelaAcumulador, condicao);
        }))
        return;
    // The lists are reloaded only after a committed delete.
    PassaPorCima([&] {
        CarregaAcumuladores(form);
        LimpaVinculo(form);
        CarregaNaturezas(form);
    });
}

} // namespace kadrel
