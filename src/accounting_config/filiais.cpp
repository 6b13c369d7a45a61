// Tab 1: the ledger accounts of each branch by account type, and the panel
// that replicates one branch's accounts to others.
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
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/estado.h"
#include "shell/filiais.h"
#include "shell/pesquisa.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <functional>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting_config/disposicao.h"

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace disposicao;

namespace {

// Holds the 65 account-type captions for codes 00 to 64, where each entry's position equals its
// code. CarregaTiposContaFilial reads indexes 0 through MaiorTipoContaFilial from a copy of this
// list, so the list must keep at least that many entries, in code order.
const QStringList Tipos = {
    QStringLiteral("00 - CONTA CAIXA"), QStringLiteral("01 - CONTA TRANSITORIA DE NUMERARIOS"),
    QStringLiteral("02 - CHEQUES A PRAZO"), QStringLiteral("03 - CHEQUES A VISTA"),
    QStringLiteral("04 - DUPLICATAS A RECEBER"), QStringLiteral("05 - DIF.MOV.SISTEMA A MENOR"),
    QStringLiteral("06 - ENVIO DE NUMER. A MENOR"), QStringLiteral("07 - ENVIO DE NUMER. A MAIOR"),
    QStringLiteral("08 - FUNDO FIXO DE CAIXA"), QStringLiteral("09 - COMISSÃO DE OPERADORA DE CARTÃO"),
    QStringLiteral("10 - DIF.MOV.SISTEMA A MAIOR"), QStringLiteral("11 - DEVOLUÇÃO DE VENDAS"),
    QStringLiteral("12 - VALORES DE CONVÊNIO SEM CADASTRO"), QStringLiteral("13 - MOVIMENTO DE VENDAS"),
    QStringLiteral("14 - TRANSF. DINH.P/MATRIZ"), QStringLiteral("15 - TRANSF. CHEQUES A VISTA.P/MATRIZ"),
    QStringLiteral("16 - JUROS DUPLICATA PAGA EM ATRASO"), QStringLiteral("17 - DESCONTOS OBTIDOS PAG.DUPLICATA"),
    QStringLiteral("18 - CHEQUES DEVOLVIDOS"), QStringLiteral("19 - CHEQUES DEVOLVIDOS - EMPRESA COBRANÇA"),
    QStringLiteral("20 - CHEQUES DEVOLVIDOS - TESOURARIA"), QStringLiteral("21 - DESCONTOS CONCEDIDOS"),
    QStringLiteral("22 - GLOSAS"), QStringLiteral("23 - GLOSA DE CONVÊNIOS A TRATAR"),
    QStringLiteral("24 - JUROS DUPLICATA RECEBIDA EM ATRASO"), QStringLiteral("25 - AJUSTE DE CAIXA"),
    QStringLiteral("26 - AJUSTE DE CHEQUE EFETUADO TESOURARIA"),
    QStringLiteral("27 - TAXAS BANCARIAS DE PAGAMENTO DUPLICATA"),
    QStringLiteral("28 - DEVOLUÇÃO DE COMPRAS DE MERCADORIAS"), QStringLiteral("29 - CHEQUES DEVOLVIDOS - JUROS"),
    QStringLiteral("30 - CHEQUES RECEBIDOS TESOURARIA"), QStringLiteral("31 - MOVIMENTO DE ESTOQUE PARA REVENDA CUSTO"),
    QStringLiteral("32 - MOVIMENTO DE ESTOQUE PARA REVENDA"), QStringLiteral("33 - ICMS S/COMPRAS (RECUPERAR)"),
    QStringLiteral("34 - ICMS SUBST. TRIBUTARIA A RECOLHER"), QStringLiteral("35 - COFINS S/COMPRAS (RECUPERAR)"),
    QStringLiteral("36 - PIS S/COMPRAS (RECUPERAR)"), QStringLiteral("37 - ICMS S/FRETES DE COMPRAS"),
    QStringLiteral("38 - DEVOLUÇÃO DE COMPRAS"), QStringLiteral("39 - ICMS A RECOLHER"),
    QStringLiteral("40 - COFINS A RECOLHER"), QStringLiteral("41 - PIS A RECOLHER"),
    QStringLiteral("42 - TRANSFERENCIA ENTRE FILIAIS"), QStringLiteral("43 - BONIFICAÇÕES RECEBIDAS"),
    QStringLiteral("44 - RECBTO CREDIARIO CHEQUE A VISTA"), QStringLiteral("45 - RECBTO CREDIARIO CHEQUE A PRAZO"),
    QStringLiteral("46 - MOVIMENTO ESTOQUE CONSUMO"), QStringLiteral("47 - PIS S/VENDAS"),
    QStringLiteral("48 - COFINS S/VENDAS"), QStringLiteral("49 - ICMS S/VENDAS"),
    QStringLiteral("50 - MATERIAL PARA USO E CONSUMO"), QStringLiteral("51 - VALE COMPRA"),
    QStringLiteral("52 - RECARGA N FISCAL"), QStringLiteral("53 - MOVIMENTO DE VENDAS - SERVIÇO"),
    QStringLiteral("54 - TROCO FACIL"), QStringLiteral("55 - RECBTO CREDIARIO CARTAO"),
    QStringLiteral("56 - ADIANTAMENTOS"), QStringLiteral("57 - DEPÓSITO BANCÁRIO"), QStringLiteral("58 - PIX"),
    QStringLiteral("59 - TRANSF. BANCÁRIA/CARTEIRA DIGITAL"), QStringLiteral("60 - CASHBACK, CRED. VIRTUAL"),
    QStringLiteral("61 - RECEBIMENTOS DE TERCEIROS"), QStringLiteral("62 - SERVIÇO - FRETE"),
    QStringLiteral("63 - SUPER TROCO"), QStringLiteral("64 - GIFT CARD")};

// A positive whole number typed in a box; 0 for anything else.
qint64 codigoDigitado(const QString& t)
{
    // Returns the positive whole number typed in a box, or 0 for anything else. Examples: " 12 "
    // gives 12; "-3", "abc", "" and "1.5" all give 0, because toLongLong rejects a decimal point.
    // Callers therefore test the result against zero.
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// Creates this tab's own controls and the replication panel's lists and buttons, then connects
// their signals. poe and lista append each widget to its parent's vertical layout in creation
// order. That order does not matter, because dispoeAbaFiliais later deletes those layouts and
// places the same widgets again.
void CTB_CONF::montaAbaFiliais()
{
    QWidget* p = SSTab1->Pagina(AbaFiliais);
    CHK_FiliaisSemConta = poe<QCheckBox>(p, "CHK_FiliaisSemConta", QStringLiteral("Somente filiais sem conta contábil"));
    TXT_CdCentroCusto = poe<QLineEdit>(p, "TXT_CdCentroCusto");
    TXT_CdCentroCusto->setMaxLength(6);
    TXT_DsCentroCusto = poe<QLineEdit>(p, "TXT_DsCentroCusto");
    // The description box is read-only. Only ValidaCentroCusto fills it, from the database.
    TXT_DsCentroCusto->setEnabled(false);
    CmdPesqCentroCusto1 = poe<QPushButton>(p, "CmdPesqCentroCusto1", QStringLiteral("..."));
    CMD_AplicaCentroCusto = poe<QPushButton>(p, "CMD_AplicaCentroCusto", QString());
    CMD_LIMPAR_FILIAIS = poe<QPushButton>(p, "CMD_LIMPAR_FILIAIS", QStringLiteral("&Limpar"));
    CMD_Replica = poe<QPushButton>(p, "CMD_Replica", QStringLiteral("Replicar contas"));
    // The origin list is built with multiSelect 0 and the destination list with 2. GravaReplicacao
    // copies to every destination whose Selected() is true.
    LST_FILIAIS_ORIGEM = lista(pformReplica, "LST_FILIAIS_ORIGEM", 0);
    LST_FILIAIS_DESTINO = lista(pformReplica, "LST_FILIAIS_DESTINO", 2);
    CmdPesqCentroCusto = poe<QPushButton>(pformReplica, "CmdPesqCentroCusto", QStringLiteral("..."));
    CMD_GravaReplicacao = poe<QPushButton>(pformReplica, "CMD_GravaReplicacao", QStringLiteral("Gravar"));
    CMD_Fecha = poe<QPushButton>(pformReplica, "CMD_Fecha", QStringLiteral("X"));

    // Reloads the branch list with the branches of the economic groups selected in LST_GRP_ECON,
    // after DesmarcaOutros is given the clicked index.
    Conecta(LST_GRP_ECON, &ListaItens::Click, this, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] {
            DesmarcaOutros(*LST_GRP_ECON, LST_GRP_ECON->ListIndex());
            CarregaFiliais(*LST_FILIAIS, 0, 0, QString(), 0, 0, 0, ItensSelecionados(*LST_GRP_ECON, 1));
        });
    });
    // Only edits to grid column 3 are checked. Any other column returns true and keeps the typed
    // value. For column 3, EntraCentroCustoGrade may rewrite valor, and it returns false to refuse
    // the edit.
    TDBGCnt->AntesDeAtualizar = [this](int linha, int coluna, const QVariant&, QVariant& valor) {
        return coluna != 3 || EntraCentroCustoGrade(linha, valor);
    };
    // Selecting a branch empties the vector and refreshes the grid, so the grid shows no rows
    // while the query runs. Then, when a row is selected, the grid is refilled from that branch's
    // stored accounts, using the branch code held in the item data.
    Conecta(LST_FILIAIS, &ListaItens::Click, this, [this] {
        const TrabalhoDoForm trabalho(this);
        PassoComRepetir([&] {
            CursorAmpulheta();
            VetorContasFiliais.Clear();
            TDBGCnt->Refresh();
            if (LST_FILIAIS->ListIndex() >= 0)
                MostraContasFilial(int16_t(LST_FILIAIS->ItemData(LST_FILIAIS->ListIndex())));
            TDBGCnt->Refresh();
            CursorNormal();
        });
    });
    // Digits only in the cost-centre boxes, checked on exit.
    new CaixaNumerica(TXT_CdCentroCusto, 1,
                      [this] { ValidaCentroCusto(*TXT_CdCentroCusto, *TXT_DsCentroCusto, CentroCustoSelecionado); });
    // Both cost-centre boxes write the same CentroCustoSelecionado field. AbreReplicacao disables
    // the tab's box while the panel is open, so during a replication only the panel's box can
    // change that field.
    new CaixaNumerica(TXT_CdCentroCustoFiliais, 1, [this] {
        ValidaCentroCusto(*TXT_CdCentroCustoFiliais, *TXT_DsCentroCustoFiliais, CentroCustoSelecionado);
    });
    // Each search button fills its own code and description pair. ValidaCentroCusto, called from
    // the search, then sets CentroCustoSelecionado.
    Conecta(CmdPesqCentroCusto1, &QPushButton::clicked, this,
            [this] { PesquisaCentroCustoFilial(*TXT_CdCentroCusto, *TXT_DsCentroCusto); });
    Conecta(CmdPesqCentroCusto, &QPushButton::clicked, this,
            [this] { PesquisaCentroCustoFilial(*TXT_CdCentroCustoFiliais, *TXT_DsCentroCustoFiliais); });
    Conecta(CMD_AplicaCentroCusto, &QPushButton::clicked, this, [this] { AplicaCentroCustoFiliais(); });
    Conecta(CMD_LIMPAR_FILIAIS, &QPushButton::clicked, this, [this] { LimparGrids(); });
    Conecta(CMD_Replica, &QPushButton::clicked, this, [this] { AbreReplicacao(); });
    // A click with no selected row is ignored. Otherwise the destination list is reloaded with the
    // same group filter, plus an extra SQL condition that leaves out the origin branch, so a
    // branch cannot be both source and target.
    Conecta(LST_FILIAIS_ORIGEM, &ListaItens::Click, this, [this] {
        const int i = LST_FILIAIS_ORIGEM->ListIndex();
        if (i < 0)
            return;
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] {
            CarregaFiliais(*LST_FILIAIS_DESTINO, 0, 0,
                           QStringLiteral(" AND PRC_FILIAL.CD_FILIAL <> ") + QString::number(LST_FILIAIS_ORIGEM->ItemData(i)),
                           0, 0, 0, ItensSelecionados(*LST_GRP_ECON, 1));
        });
    });
    Conecta(CMD_GravaReplicacao, &QPushButton::clicked, this, [this] { GravaReplicacao(); });
    Conecta(CMD_Fecha, &QPushButton::clicked, this, [this] { FechaReplicacao(); });
}

// Fills the value list of grid column 0 with pairs of type code and caption, so the grid can show
// the caption for a stored code. MaiorTipoContaFilial is the highest code. Codes 0 through 64
// inclusive give 65 candidates, and blank captions are skipped.
void CTB_CONF::CarregaTiposContaFilial()
{
    TiposContaFilial = Tipos;
    MaiorTipoContaFilial = 64;
    ListaValores& valores = TDBGCnt->Columns(0).ValueItems;
    valores.Clear();
    valores.MaxComboItems = 64;
    for (int i = 0; i <= MaiorTipoContaFilial; ++i)
        if (!TiposContaFilial[i].trimmed().isEmpty())
            valores.Add(i, TiposContaFilial[i]);
    valores.Translate = true;
    valores.Validate = true;
    TDBGCnt->Refresh();
}

// Fills VetorContasFiliais from one branch's rows, ordered by type. The loop walks the types 0
// through MaiorTipoContaFilial and the recordset in step. A type matches when the current row's
// TP_CNT_CTB equals the loop index, and only a match moves the recordset forward. This works only
// because the query sorts by TP_CNT_CTB in ascending order. Vector columns: 1 type, 2 reduced
// account, 3 account, 4 six-digit cost-centre reduced code, 5 centre description, 6 branch, 7 full
// centre code.
void CTB_CONF::MostraContasFilial(int16_t CodFilial)
{
    SelecionaRegistros(
        RegistrosTela,
        QStringLiteral(
            "PRC_FILIAL_CNT_CTB LEFT OUTER JOIN CTB_CENTRO_CUSTO ON PRC_FILIAL_CNT_CTB.CD_EMP = CTB_CENTRO_CUSTO.CD_EMP"
            " AND PRC_FILIAL_CNT_CTB.CD_CENTRO_CTB = CTB_CENTRO_CUSTO.CD_CENTRO_CTB"),
        QStringLiteral("PRC_FILIAL_CNT_CTB.CD_FILIAL, PRC_FILIAL_CNT_CTB.CD_CTB_CNT, PRC_FILIAL_CNT_CTB.CD_CTB_CNT_RED,"
                       " PRC_FILIAL_CNT_CTB.TP_CNT_CTB, PRC_FILIAL_CNT_CTB.CD_CENTRO_CTB,"
                       " CTB_CENTRO_CUSTO.CD_CENTRO_CTB_REDU, CTB_CENTRO_CUSTO.DS_CENTRO_CTB"),
        CondicaoEmpresa(u"PRC_FILIAL_CNT_CTB"_s) + QStringLiteral(" AND PRC_FILIAL_CNT_CTB.CD_FILIAL = ")
            + QString::number(CodFilial),
        QStringLiteral("PRC_FILIAL_CNT_CTB.TP_CNT_CTB, PRC_FILIAL_CNT_CTB.CD_CTB_CNT"));
    ado::Recordset& rs = RegistrosTela;
    // A State() of 0 means the recordset is closed. In that case every type is treated as having
    // no row.
    const bool aberto = rs.State() != 0;
    // BOF and EOF are both true only for an empty result. MoveFirst is called only when at least
    // one row exists.
    if (aberto && !(rs.Bof() && rs.Eof()))
        rs.MoveFirst();
    // Returns -1 when the recordset is closed, exhausted, or the type is null. -1 never equals a
    // loop index, which starts at 0.
    auto tipoAtual = [&]() -> qint64 {
        if (!aberto || rs.Eof())
            return -1;
        const QVariant v = rs.Fields(QStringLiteral("TP_CNT_CTB")).Value();
        return EhVazioOuNulo(v) ? -1 : qint64(ParaDouble(v));
    };
    const bool semConta = CHK_FiliaisSemConta->isChecked();
    // Records which view the grid holds. ExcluiContasFiliais relies on this later, even if the
    // check box has been toggled since.
    GradeFiliaisSemConta = semConta;
    int linha = 0;
    for (int i = 0; i <= MaiorTipoContaFilial; ++i) {
        const bool temLinha = tipoAtual() == i;
        // In the "without account" view, rows are packed. Each type that has no stored row gets
        // the next grid row, starting at 1, and types that have a row are consumed and skipped.
        // Example: with rows stored for types 0 and 2, vector row 1 holds "1", row 2 holds "3",
        // row 3 holds "4", and so on.
        if (semConta) {
            if (temLinha) {
                rs.MoveNext();
                continue;
            }
            VetorContasFiliais.SetValue(++linha, 1, QString::number(i));
            continue;
        }
        // In the full view, row i+1 always holds type i, so type 0 sits on row 1 and all 65 types
        // appear. Types without a stored row show only their code.
        VetorContasFiliais.SetValue(i + 1, 1, QString::number(i));
        if (!temLinha)
            continue;
        const QVariant reduzida = rs.Fields(QStringLiteral("CD_CTB_CNT_RED")).Value();
        // A reduced account that is null or 0 is shown blank. GravaContasFiliais skips blank
        // reduced accounts, so such a type is not saved again.
        VetorContasFiliais.SetValue(i + 1, 2,
                                    EhVazioOuNulo(reduzida) || ParaDouble(reduzida) == 0 ? QString()
                                                                                         : TextoAparado(reduzida));
        const QVariant conta = rs.Fields(QStringLiteral("CD_CTB_CNT")).Value();
        // A null account number is shown as "0".
        VetorContasFiliais.SetValue(i + 1, 3, EhVazioOuNulo(conta) ? QStringLiteral("0") : TextoAparado(conta));
        const QString centro = TextoAparado(rs.Fields(QStringLiteral("CD_CENTRO_CTB")).Value());
        // A centre code that is blank or numerically zero counts as no centre. Columns 4, 5 and 7
        // are then left blank.
        const bool semCentro = centro.isEmpty() || ValorNumerico(centro) == 0;
        const QVariant redu = rs.Fields(QStringLiteral("CD_CENTRO_CTB_REDU")).Value();
        // The reduced centre code is formatted with the mask "000000", as in the other centre
        // boxes. For example, 42 gives "000042".
        VetorContasFiliais.SetValue(i + 1, 4,
                                    semCentro || EhVazioOuNulo(redu) ? QString()
                                                                     : Formata(redu, QStringLiteral("000000")));
        VetorContasFiliais.SetValue(i + 1, 5,
                                    semCentro ? QString()
                                              : TextoAparado(rs.Fields(QStringLiteral("DS_CENTRO_CTB")).Value()));
        VetorContasFiliais.SetValue(i + 1, 6, TextoAparado(rs.Fields(QStringLiteral("CD_FILIAL")).Value()));
        VetorContasFiliais.SetValue(i + 1, 7, semCentro ? QString() : centro);
        rs.MoveNext();
    }
    TDBGCnt->Refresh();
}

// Checks a reduced cost-centre code typed into the grid, for the row Linha of the vector. A blank
// or non-positive entry becomes "000000" and clears the description; it leaves column 7 as it was.
// GravaContasFiliais writes NULL whenever column 4 is zero, so that stale column-7 value is not
// saved.
bool CTB_CONF::EntraCentroCustoGrade(int Linha, QVariant& Valor)
{
    // Errors are passed over: the edit stands.
    bool aceita = true;
    PassaPorCima([&] {
        const qint64 reduzido = codigoDigitado(TextoAparado(Valor));
        if (reduzido <= 0) {
            Valor = QStringLiteral("000000");
            VetorContasFiliais.SetValue(Linha, 5, QString());
            return;
        }
        ado::Recordset rs;
        // Only centres of the current company with CNT_LANCTO = 1 are found.
        if (!SelecionaRegistros(rs, QStringLiteral("CTB_CENTRO_CUSTO"), QStringLiteral("CD_CENTRO_CTB, DS_CENTRO_CTB"),
                                CondicaoEmpresa() + QStringLiteral(" AND CNT_LANCTO = 1 AND CD_CENTRO_CTB_REDU = ")
                                    + QString::number(reduzido))) {
            MsgRegistroNaoLocalizado();
            // This is the only path that refuses the edit. The caller returns false to the grid.
            aceita = false;
            return;
        }
        VetorContasFiliais.SetValue(Linha, 5, TextoAparado(rs.Fields(QStringLiteral("DS_CENTRO_CTB")).Value()));
        VetorContasFiliais.SetValue(Linha, 7, TextoAparado(rs.Fields(QStringLiteral("CD_CENTRO_CTB")).Value()));
        // The cell gets the six-digit form of the code. For example, typing "42" stores "000042".
        Valor = Formata(reduzido, QStringLiteral("000000"));
    });
    return aceita;
}

// Looks up a reduced code for a pair of code and description boxes. On success it puts the stored
// reduced code back in the box, fills the description, and sets CodigoCompleto to the centre's
// full code. For a blank or zero code, and for a code that is not found, CodigoCompleto keeps its
// previous value.
void CTB_CONF::ValidaCentroCusto(QLineEdit& Codigo, QLineEdit& Descricao, qint32& CodigoCompleto)
{
    LimiteDeErro([&] {
        const qint64 reduzido = codigoDigitado(Codigo.text());
        if (reduzido <= 0) {
            // A blank or invalid entry is normalised to "000000" with no description.
            // AplicaCentroCustoFiliais and GravaReplicacao later treat that value as missing.
            Codigo.setText(QStringLiteral("000000"));
            Descricao.clear();
            return;
        }
        ado::Recordset rs;
        if (SelecionaRegistros(rs, QStringLiteral("CTB_CENTRO_CUSTO"),
                               QStringLiteral("CD_CENTRO_CTB, DS_CENTRO_CTB, CD_CENTRO_CTB_REDU"),
                               CondicaoEmpresa() + QStringLiteral(" AND CNT_LANCTO = 1 AND CD_CENTRO_CTB_REDU = ")
                                   + QString::number(reduzido))) {
            Descricao.setText(TextoAparado(rs.Fields(QStringLiteral("DS_CENTRO_CTB")).Value()));
            Codigo.setText(TextoAparado(rs.Fields(QStringLiteral("CD_CENTRO_CTB_REDU")).Value()));
            CodigoCompleto = ParaLong(rs.Fields(QStringLiteral("CD_CENTRO_CTB")).Value());
        } else {
            MsgInformacao(QStringLiteral("Centro de custo não encontrado ou não recebe lançamentos."));
            // Focus goes back to the code box so the user can correct it.
            PoeFoco(&Codigo);
        }
    });
}

// Opens the cost-centre search. The chosen value, read from estadoShell().RetornoPesquisa, is a
// full centre code. It is turned into its reduced code, placed in the box, and then run through
// ValidaCentroCusto, which fills the description and CentroCustoSelecionado.
void CTB_CONF::PesquisaCentroCustoFilial(QLineEdit& Codigo, QLineEdit& Descricao)
{
    const TrabalhoDoForm trabalho(this);
    PassaPorCima([&] {
        PesquisaCentroCusto(0);
        const QVariant escolhido = estadoShell().RetornoPesquisa;
        // An empty return means nothing was chosen, and the boxes stay as they were.
        if (EhVazioOuNulo(escolhido) || TextoAparado(escolhido).isEmpty())
            return;
        const qint64 codigo = qint64(ParaDouble(escolhido));
        Codigo.setText(TextoAparado(
            BuscaValorCampo(QStringLiteral("CTB_CENTRO_CUSTO"), QStringLiteral("CD_CENTRO_CTB_REDU"),
                            CondicaoEmpresa() + QStringLiteral(" AND CD_CENTRO_CTB = ") + QString::number(codigo))));
        ValidaCentroCusto(Codigo, Descricao, CentroCustoSelecionado);
    });
}

// Writes the centre in the tab's box into every grid row that has a type. It does not look the
// code up again. It uses the description box and CentroCustoSelecionado as the last
// ValidaCentroCusto call left them.
void CTB_CONF::AplicaCentroCustoFiliais()
{
    if (codigoDigitado(TXT_CdCentroCusto->text()) == 0) {
        MsgInformacao(QStringLiteral("Informe o centro de custo corretamente."));
        PoeFoco(TXT_CdCentroCusto);
        return;
    }
    CursorAmpulheta();
    const FormDesabilitado desabilitado(this);
    AtualizaCelulaGrid(*TDBGCnt);
    // The code is padded as in the grid. For example, "42" becomes "000042".
    const QString codigo = Formata(codigoDigitado(TXT_CdCentroCusto->text()), QStringLiteral("000000"));
    for (int i = 1; i <= VetorContasFiliais.UpperBound(1); ++i) {
        // Rows without a type are left alone. In the packed "without account" view, the rows past
        // the listed types are empty.
        if (TextoAparado(VetorContasFiliais.Value(i, 1)).isEmpty())
            continue;
        VetorContasFiliais.SetValue(i, 4, codigo);
        VetorContasFiliais.SetValue(i, 5, TXT_DsCentroCusto->text());
        VetorContasFiliais.SetValue(i, 7, CentroCustoSelecionado);
    }
    TDBGCnt->Refresh();
    CursorNormal();
}

// Lays out the replication panel and the tab page again with widgets that already exist, so it
// must run after montaAbaFiliais has created them. Deleting a layout leaves its widgets alive as
// children of the page, so they can be placed in the new layouts.
void CTB_CONF::dispoeAbaFiliais()
{
    QWidget* p = SSTab1->Pagina(AbaFiliais);
    // Returns a column with a caption above the control.
    const auto titulado = [](const QString& titulo, QWidget* c) {
        auto* coluna = new QVBoxLayout;
        coluna->addWidget(new QLabel(titulo, c->parentWidget()));
        coluna->addWidget(c);
        return coluna;
    };
    // One text line's height is the unit used for list heights and spacing.
    const int linha = fontMetrics().height();
    // Fixes a box's width to the width of the sample text plus 16 pixels, which leaves room for
    // the frame.
    const auto estreito = [](QWidget* c, const QString& modelo) {
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(modelo) + 16);
    };

    // The replication panel: origin, destinations and cost centre side by side.
    delete pformReplica->layout();
    // A widget takes only one layout at a time. That is why the old one is deleted first;
    // otherwise this grid would not be installed.
    auto* replica = new QGridLayout(pformReplica);
    const auto legenda = [this](const QString& texto) { return new QLabel(texto, pformReplica); };
    replica->addWidget(legenda(QStringLiteral("Filial de origem")), 0, 0);
    replica->addWidget(legenda(QStringLiteral("Filial de destino")), 0, 1);
    replica->addWidget(legenda(QStringLiteral("Código reduzido")), 0, 2);
    // Each list spans rows 1 to 4 of its column, beside the code, the description, the search
    // button and the command buttons.
    replica->addWidget(LST_FILIAIS_ORIGEM, 1, 0, 4, 1);
    replica->addWidget(LST_FILIAIS_DESTINO, 1, 1, 4, 1);
    replica->addWidget(TXT_CdCentroCustoFiliais, 1, 2, Qt::AlignLeft);
    replica->addWidget(legenda(QStringLiteral("Descrição do centro de custo")), 2, 2);
    auto* descricao = new QHBoxLayout;
    descricao->addWidget(TXT_DsCentroCustoFiliais, 1);
    descricao->addWidget(CmdPesqCentroCusto);
    replica->addLayout(descricao, 3, 2);
    auto* botoesReplica = new QHBoxLayout;
    botoesReplica->addStretch();
    botoesReplica->addWidget(CMD_GravaReplicacao);
    botoesReplica->addWidget(CMD_Fecha);
    replica->addLayout(botoesReplica, 4, 2);
    replica->setColumnStretch(0, 1);
    replica->setColumnStretch(1, 1);
    replica->setColumnStretch(2, 1);
    for (ListaItens* l : {LST_FILIAIS_ORIGEM, LST_FILIAIS_DESTINO})
        l->setFixedHeight(linha * 5 + 8);
    estreito(TXT_CdCentroCustoFiliais, QStringLiteral("0000000000"));

    // The page: the two lists in one row, the cost centre in one row, the
    // grid, the commands in one row.
    delete p->layout();
    // As with the panel, the page's previous layout is deleted so that this one can take its
    // place.
    auto* pagina = new QVBoxLayout(p);
    auto* listas = new QHBoxLayout;
    listas->addLayout(titulado(QStringLiteral("Grupo econômico"), LST_GRP_ECON), 1);
    listas->addLayout(titulado(QStringLiteral("Filiais"), LST_FILIAIS), 1);
    for (ListaItens* l : {LST_GRP_ECON, LST_FILIAIS})
        l->setFixedHeight(linha * 5 + 8);
    pagina->addLayout(listas);
    auto* centro = new QHBoxLayout;
    centro->addWidget(CHK_FiliaisSemConta);
    centro->addSpacing(linha * 2);
    centro->addWidget(new QLabel(QStringLiteral("Centro de custo:"), p));
    centro->addWidget(TXT_CdCentroCusto);
    centro->addWidget(TXT_DsCentroCusto, 1);
    centro->addWidget(CmdPesqCentroCusto1);
    centro->addWidget(CMD_AplicaCentroCusto);
    estreito(TXT_CdCentroCusto, QStringLiteral("0000000"));
    pagina->addLayout(centro);
    pagina->addWidget(TDBGCnt, 1);
    auto* comandos = new QHBoxLayout;
    for (QPushButton* b : {CMD_GRAVAR_FILIAIS, CmdCopiarFiliais, CMD_LIMPAR_FILIAIS, CMD_Replica})
        comandos->addWidget(b);
    comandos->addStretch();
    pagina->addLayout(comandos);
    // The replication panel sits at the bottom of the page. AbreReplicacao and FechaReplicacao
    // show and hide it.
    pagina->addWidget(pformReplica);
}

// Deletes the stored accounts of the branches selected in Lista, before a save writes them again.
// It returns false only when no branch is selected. The grid's branch list in the packed view
// limits the delete to the types that view lists, so types that already had accounts survive. If
// that view lists no type, nothing is deleted and the method returns true.
bool CTB_CONF::ExcluiContasFiliais(ListaItens& Lista)
{
    // No branch selected: nothing to replace, and "IN ()" is not valid SQL
    // on every engine; the save is rolled back.
    if (Lista.SelCount() == 0)
        return false;
    QString condicao = CondicaoEmpresa() + QStringLiteral(" AND CD_FILIAL IN ") + ItensSelecionados(Lista, 0);
    // The view of the types without an account replaces only the types it
    // lists, whatever the check box shows now.
    if (&Lista == LST_FILIAIS && GradeFiliaisSemConta) {
        QStringList tipos;
        for (int i = 1; i <= VetorContasFiliais.UpperBound(1); ++i) {
            const QString t = TextoAparado(VetorContasFiliais.Value(i, 1));
            if (!t.isEmpty())
                tipos << QString::number(qint64(ValorNumerico(t)));
        }
        if (tipos.isEmpty())
            return true;
        condicao += QStringLiteral(" AND TP_CNT_CTB IN (") + tipos.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    ExcluiRegistro(QStringLiteral("PRC_FILIAL_CNT_CTB"), condicao);
    return true;
}

// Inserts, for each branch in FiliaisSelecionadas, one row per grid line whose reduced account is
// a positive number. Blank or non-positive accounts are skipped. A non-numeric reduced account
// throws, and the rows not yet inserted are not written. The reduced account is truncated to a
// whole number: "12.7" is stored as 12.
bool CTB_CONF::GravaContasFiliais()
{
    AtualizaCelulaGrid(*TDBGCnt);
    for (const QString& filial : FiliaisSelecionadas) {
        for (int i = 1; i <= VetorContasFiliais.UpperBound(1); ++i) {
            const QString reduzida = TextoAparado(VetorContasFiliais.Value(i, 2));
            if (reduzida.isEmpty())
                continue;
            bool ok = false;
            const double valor = reduzida.toDouble(&ok);
            if (!ok)
                throw Erro(erros::BancoDados, FonteErro, QStringLiteral("Conta reduzida inválida: ") + reduzida);
            if (valor <= 0)
                continue;
            const QString tipo = TextoAparado(VetorContasFiliais.Value(i, 1));
            const QString centro = TextoAparado(VetorContasFiliais.Value(i, 7));
            // The centre is written only when the six-digit code in column 4 is non-zero and
            // column 7 holds a full code. Otherwise the column gets SQL NULL.
            const bool comCentro = ValorNumerico(TextoAparado(VetorContasFiliais.Value(i, 4))) != 0
                && !centro.isEmpty();
            InsereRegistro(QStringLiteral("PRC_FILIAL_CNT_CTB"),
                           {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("TP_CNT_CTB"),
                            QStringLiteral("CD_CTB_CNT_RED"), QStringLiteral("CD_CTB_CNT"),
                            QStringLiteral("CD_CENTRO_CTB")},
                           {EmpresaSql(), QString::number(qint64(ValorNumerico(filial))),
                            QString::number(qint64(ValorNumerico(tipo))), QString::number(qint64(valor)),
                            dialeto::TextoSql(TextoAparado(VetorContasFiliais.Value(i, 3))),
                            comCentro ? QString::number(qint64(ValorNumerico(centro))) : QStringLiteral("NULL")});
        }
    }
    return true;
}

// Disables the tab's controls so that the grid and branch list cannot change while replicating. It
// then loads the origin list with the same group filter and selects in it the branch that is
// selected in LST_FILIAIS.
void CTB_CONF::AbreReplicacao()
{
    const TrabalhoDoForm trabalho(this);
    for (QWidget* w : QList<QWidget*>{LST_GRP_ECON, LST_FILIAIS, TDBGCnt, CMD_GRAVAR_FILIAIS, CMD_LIMPAR_FILIAIS,
                                      CMD_Replica, TXT_CdCentroCusto, TXT_DsCentroCusto})
        w->setEnabled(false);
    PassaPorCima([&] {
        CarregaFiliais(*LST_FILIAIS_ORIGEM, 0, 0, QString(), 0, 0, 0, ItensSelecionados(*LST_GRP_ECON, 1));
        LST_FILIAIS_ORIGEM->SetListIndex(LST_FILIAIS->ListIndex());
    });
    // Brings the panel above its sibling widgets before showing it.
    pformReplica->raise();
    pformReplica->show();
}

// Re-enables the same controls as AbreReplicacao except TXT_DsCentroCusto. That box stays
// disabled, as montaAbaFiliais left it.
void CTB_CONF::FechaReplicacao()
{
    for (QWidget* w : QList<QWidget*>{LST_GRP_ECON, LST_FILIAIS, TDBGCnt, CMD_GRAVAR_FILIAIS, CMD_LIMPAR_FILIAIS,
                                      CMD_Replica, TXT_CdCentroCusto})
        w->setEnabled(true);
    pformReplica->hide();
}

// Replaces every selected destination branch's accounts with a copy of the origin branch's
// accounts, all in one transaction. Each copied row takes the destination branch code and
// CentroCustoSelecionado as its cost centre.
void CTB_CONF::GravaReplicacao()
{
    const TrabalhoDoForm trabalho(this);
    if (codigoDigitado(TXT_CdCentroCustoFiliais->text()) == 0) {
        MsgInformacao(QStringLiteral("Informe o centro de custo corretamente."));
        PoeFoco(TXT_CdCentroCustoFiliais);
        return;
    }
    if (!confirmaFiliais(*LST_FILIAIS_DESTINO, QStringLiteral("Os dados das filiais "),
                         QStringLiteral(" serão substituídos pelas novas informações.\r\nDeseja prosseguir?")))
        return;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    // Becomes true right after BeginTrans and false right after CommitTrans. The error handler
    // uses it to know whether a transaction is open and needs rolling back.
    bool aberta = false;
    PassaPorCima(
        [&] {
            CursorAmpulheta();
            FormDesabilitado desabilitado(this);
            // A server that does not answer has been told of: nothing to save on.
            if (!ReabreConexaoSeCaiu()) {
                CursorNormal();
                return;
            }
            // Another program's lock is waited for at most the minute a run waits.
            const ado::EsperaUnicaBloqueio espera;
            conexao.BeginTrans();
            aberta = true;
            // The check on the origin comes first. Because of short-circuit evaluation, no delete
            // is attempted when no origin is selected.
            const int origem = LST_FILIAIS_ORIGEM->ListIndex();
            // Without an origin or a destination nothing is replaced.
            if (origem < 0 || !ExcluiContasFiliais(*LST_FILIAIS_DESTINO)) {
                conexao.RollbackTrans();
                desabilitado.Reabilita();
                CursorNormal();
                MsgTransacaoNaoEfetuada();
                return;
            }
            const QString codOrigem = QString::number(LST_FILIAIS_ORIGEM->ItemData(origem));
            // The INSERT has no column list, so the selected values must follow the table's column
            // order. That order is company, branch, type, account, reduced account, centre.
            for (int i = 0; i < LST_FILIAIS_DESTINO->ListCount(); ++i) {
                if (!LST_FILIAIS_DESTINO->Selected(i))
                    continue;
                // Only the current company's rows of the origin are copied.
                conexao.Execute(QStringLiteral("INSERT INTO PRC_FILIAL_CNT_CTB SELECT CD_EMP, ")
                                + QString::number(LST_FILIAIS_DESTINO->ItemData(i))
                                + QStringLiteral(", TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED, ")
                                + QString::number(CentroCustoSelecionado)
                                + QStringLiteral(" FROM PRC_FILIAL_CNT_CTB WHERE ") + CondicaoEmpresa()
                                + QStringLiteral(" AND CD_FILIAL = ") + codOrigem);
            }
            // The transaction is committed only after every destination has been copied.
            conexao.CommitTrans();
            aberta = false;
            desabilitado.Reabilita();
            CursorNormal();
            MsgTransacaoEfetuada();
        },
        [&] {
            // Rolled back only when the failure came with the transaction open.
            TrataErro(ErroAtual(), {.desfazTransacao = aberta});
            setEnabled(true);
        });
}

} // namespace kadrel
