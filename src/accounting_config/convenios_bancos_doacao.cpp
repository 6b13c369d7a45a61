// Tabs 4, 5, 2 and 0: the ledger account kept in the row of each agreement,
// PBM agreement, bank account and donation entity. The saves only update the
// two account columns of rows that exist.
#include "accounting_config/ctb_conf.h"
#include "accounting_config/valores_config.h"
#include "accounting_config/disposicao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "shell/execucao_form.h"
#include "shell/controles.h"
#include "core/trata_erro.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The bank accounts and donation entities read into their grid: code with
// leading zeros, the description, reduced account (empty when 0), account.
void preencheContas(GradeVetor& grade, VetorGrade& vetor, ado::Recordset& rs, const QString& campoCodigo,
                    const std::function<QString()>& descricao)
{
    int colunas = 0;
    // The array gets ten rows beyond the record count, so a result of 12 records binds 22 rows, of
    // which only rows 1 to 12 are filled.
    AssociaVetorGrid(grade, vetor, qint32(rs.RecordCount()) + 10, colunas, 1);
    int linha = 0;
    // Rows are filled from 1 in the order the query returned them: bank accounts by CD_CTB_CNT,
    // donation entities by NM_ENTID.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ++linha;
        const QString reduzida = TextoCampo(rs, u"CD_CTB_CNT_RED"_s).trimmed();
        // The saves read this code back through its leading number, so the padding does not change
        // the key.
        vetor.SetValue(linha, 1, Formata(rs.Fields(campoCodigo).Value(), u"000"_s));
        vetor.SetValue(linha, 2, descricao());
        // A reduced account whose leading number is 0 shows as an empty cell: a stored 0, which
        // the donation query also puts in for NULL, appears blank, while 125 stays 125.
        vetor.SetValue(linha, 3, ValorNumerico(reduzida) == 0 ? QString() : reduzida);
        // The account is only trimmed, so the donation query's '0' for a NULL account stays
        // visible as 0. The agreements' listing blanks it instead.
        vetor.SetValue(linha, 4, TextoCampo(rs, u"CD_CTB_CNT"_s).trimmed());
    }
}

} // namespace

// A cell read as its leading number; the reduced account must then be a whole
// number in full (digits followed by letters are refused, not cut).
qint64 CTB_CONF::ReduzidaDaCelula(const QString& texto)
{
    // A cell whose leading number is 0, such as an empty cell, 0 or 000, returns 0 before any
    // parsing.
    if (ValorNumerico(texto) == 0)
        return 0;
    bool ok = false;
    // The whole trimmed text must parse: ' 125 ' gives 125, while 125A passes the first test with
    // leading number 125 and fails here.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        // Refused like on the other tabs: the dispatcher rolls the save back.
        throw Erro(erros::BancoDados, FonteErro, QStringLiteral("Conta reduzida inválida: ") + texto.trimmed());
    return n;
}

void CTB_CONF::montaAbasConveniosCaixa()
{
    // Each control gets its object name and is appended to the page's layout, so the page must
    // already have a layout.
    auto poe = [](QWidget* pai, QWidget* c, const char* nome) {
        c->setObjectName(QString::fromLatin1(nome));
        pai->layout()->addWidget(c);
    };
    // The agreements' and the PBM agreements' tabs are alike.
    auto abaConvenios = [&](Aba aba, QPushButton*& listar, const char* nomeListar, QCheckBox*& semConta,
                            const QString& legenda, const char* nomeSemConta, QPushButton*& replica,
                            const char* nomeReplica, QLineEdit* reduzida, QLineEdit* conta) {
        // The tab's page receives a list button, a filter check box and a replicate button, stored
        // through the reference parameters. The two entry boxes already exist and only get length
        // limits: 6 characters for the reduced account and 50 for the account.
        QWidget* p = SSTab1->Pagina(aba);
        listar = new QPushButton(QStringLiteral("&Listar convênios"), p);
        poe(p, listar, nomeListar);
        semConta = new QCheckBox(legenda, p);
        poe(p, semConta, nomeSemConta);
        replica = new QPushButton(p);
        poe(p, replica, nomeReplica);
        reduzida->setMaxLength(6);
        conta->setMaxLength(50);
    };
    abaConvenios(AbaConvenios, CMD_LISTAR_CONV, "CMD_LISTAR_CONV", CHK_ConvSemConta,
                 QStringLiteral("Somente convênios sem conta contábil"), "CHK_ConvSemConta", CmdReplicaConta,
                 "CmdReplicaConta", TxtNrCntRedConv, TxtNrCntConv);
    abaConvenios(AbaPbm, CMD_LISTA_CONV_PBM, "CMD_LISTA_CONV_PBM", CHK_PBMSemConta,
                 QStringLiteral("Somente PBMs sem conta contábil"), "CHK_PBMSemConta", CmdReplicPbm, "CmdReplicPbm",
                 TxtNrCntRedPbm, TxtNrCntPbm);
    // These rows need the replicate buttons, which the two calls above have just created.
    disposicao::linhaAplicaTodos(TxtNrCntRedConv, TxtNrCntConv, CmdReplicaConta, TDBGConvenio);
    disposicao::linhaAplicaTodos(TxtNrCntRedPbm, TxtNrCntPbm, CmdReplicPbm, TDBGConvenioPBM);

    QWidget* p = SSTab1->Pagina(AbaBancos);
    CMD_LISTAR_BANCOS = new QPushButton(QStringLiteral("&Listar contas"), p);
    poe(p, CMD_LISTAR_BANCOS, "CMD_LISTAR_BANCOS");
    CHK_ContaSemConta = new QCheckBox(QStringLiteral("Somente contas sem conta contábil"), p);
    poe(p, CHK_ContaSemConta, "CHK_ContaSemConta");
    CHK_CONTAS_INATIVAS = new QCheckBox(QStringLiteral("Mostrar contas inativas"), p);
    poe(p, CHK_CONTAS_INATIVAS, "CHK_CONTAS_INATIVAS");

    p = SSTab1->Pagina(AbaDoacao);
    CmdListarDoacao = new QPushButton(QStringLiteral("&Listar"), p);
    poe(p, CmdListarDoacao, "CmdListarDoacao");

    Conecta(CMD_LISTAR_CONV, &QPushButton::clicked, this, [this] { ListaConvenios(); });
    Conecta(CMD_LISTA_CONV_PBM, &QPushButton::clicked, this, [this] { ListaConveniosPbm(); });
    // The box texts are read when the button is clicked and passed on unchecked; a bad reduced
    // account is refused only when the tab is saved.
    Conecta(CmdReplicaConta, &QPushButton::clicked, this,
            [this] { AplicaContaTodos(*TDBGConvenio, VetorConvenios, TxtNrCntRedConv->text(), TxtNrCntConv->text()); });
    Conecta(CmdReplicPbm, &QPushButton::clicked, this, [this] {
        AplicaContaTodos(*TDBGConvenioPBM, VetorConveniosPbm, TxtNrCntRedPbm->text(), TxtNrCntPbm->text());
    });
    Conecta(CMD_LISTAR_BANCOS, &QPushButton::clicked, this, [this] { ClicaListarBancos(); });
    Conecta(LST_GRP_ECON_CNTS_BANC, &ListaItens::Click, this, [this] {
        // A ListIndex below 0 means no current item: the other items are then left as they are,
        // but the listing still runs.
        const int i = LST_GRP_ECON_CNTS_BANC->ListIndex();
        if (i >= 0)
            DesmarcaOutros(*LST_GRP_ECON_CNTS_BANC, i);
        const TrabalhoDoForm trabalho(this);
        CursorAmpulheta();
        DeixaEventosRodarem(this);
        ListaContasBancarias();
        CursorNormal();
    });
    Conecta(CmdListarDoacao, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        // LimparGrids empties every grid of the form, not only this one, and unselects the
        // branches of tabs 1 and 10 before the entities are listed.
        LimparGrids();
        ListaEntidadesDoacao();
        TDBGDoacao->Refresh();
    });

    montaAbasCaixa();
}

void CTB_CONF::ClicaListarBancos()
{
    // Carrega also calls this at load; like the donation listing, it empties every grid and branch
    // selection first.
    const TrabalhoDoForm trabalho(this);
    LimparGrids();
    ListaContasBancarias();
    TDBGBancos->Refresh();
}

void CTB_CONF::listaConvenios(bool pbm)
{
    const TrabalhoDoForm trabalho(this);
    // Ordinary agreements' apply-to-all boxes are emptied before the query and PBM ones after the
    // grid is filled; either way, a listing leaves them blank.
    if (!pbm) {
        TxtNrCntRedConv->clear();
        TxtNrCntConv->clear();
    }
    // TP_CONV = 2 marks a PBM agreement; the agreements tab takes the other types.
    QString condicao = CondicaoEmpresa(u"RC_CLI_CONV"_s)
        + (pbm ? QStringLiteral(" AND RC_CLI_CONV.TP_CONV = 2") : QStringLiteral(" AND RC_CLI_CONV.TP_CONV <> 2"));
    // The filter tests only for NULL or an empty text, so a row stored with the account '0' is
    // left out by it, although it shows with an empty account cell when listed unfiltered.
    if ((pbm ? CHK_PBMSemConta : CHK_ConvSemConta)->isChecked())
        condicao += QStringLiteral(" AND (CD_CTB_CNT IS NULL OR CD_CTB_CNT = '')");
    SelecionaRegistros(RegistrosTela, QStringLiteral("RC_CLI_CONV"),
                       QStringLiteral("CD_CONV, DS_CONV, CD_CTB_CNT_RED, CD_CTB_CNT"), condicao, QStringLiteral("DS_CONV"));
    VetorGrade& v = pbm ? VetorConveniosPbm : VetorConvenios;
    GradeVetor* g = pbm ? TDBGConvenioPBM : TDBGConvenio;
    v.Clear();
    // More rows than at the form's clearing: the array grows to the result.
    if (RegistrosTela.State() != 0 && RegistrosTela.RecordCount() > v.UpperBound(1))
        v.ReDim(1, int(RegistrosTela.RecordCount()), 1, std::max(v.UpperBound(2), 4));
    int linha = 0;
    if (RegistrosTela.State() != 0)
        for (RegistrosTela.MoveFirst(); !RegistrosTela.Eof(); RegistrosTela.MoveNext()) {
            ++linha;
            const QString reduzida = TextoCampo(RegistrosTela, QStringLiteral("CD_CTB_CNT_RED")).trimmed();
            const QString conta = TextoCampo(RegistrosTela, QStringLiteral("CD_CTB_CNT")).trimmed();
            // The agreement code is padded to eight digits, so 15 becomes 00000015; the save reads
            // it back as 15 for its key.
            v.SetValue(linha, 1, Formata(RegistrosTela.Fields(QStringLiteral("CD_CONV")).Value(), QStringLiteral("00000000")));
            v.SetValue(linha, 2, TextoCampo(RegistrosTela, QStringLiteral("DS_CONV")).toUpper());
            // The reduced account is blanked when empty or when its leading number is 0. The
            // account is blanked only when it is exactly the text 0; any other value is kept,
            // trimmed.
            v.SetValue(linha, 3, (reduzida.isEmpty() || ValorNumerico(reduzida) == 0) ? QString() : reduzida);
            v.SetValue(linha, 4, conta == QLatin1String("0") ? QString() : conta);
        }
    if (pbm) {
        TxtNrCntRedPbm->clear();
        TxtNrCntPbm->clear();
    }
    g->Refresh();
}

void CTB_CONF::ListaConvenios() { listaConvenios(false); }
void CTB_CONF::ListaConveniosPbm() { listaConvenios(true); }

void CTB_CONF::AplicaContaTodos(GradeVetor& Grade, VetorGrade& Vetor, const QString& Reduzida, const QString& Conta)
{
    const TrabalhoDoForm trabalho(this);
    CursorAmpulheta();
    FormDesabilitado desabilitado(this);
    AtualizaCelulaGrid(Grade);
    for (int r = 1; r <= Vetor.UpperBound(1); ++r) {
        // Rows whose code has leading number 0, the unfilled rows past the listing, are skipped,
        // so only listed rows take the two values.
        if (ValorNumerico(Celula(Vetor, r, 1)) == 0)
            continue;
        // Both values are written even when empty, so an empty box clears that column on every
        // listed row.
        Vetor.SetValue(r, 3, Reduzida);
        Vetor.SetValue(r, 4, Conta);
        // Events are let through on each row while FormDesabilitado is held.
        DeixaEventosRodaremNaVez(this);
    }
    Grade.Refresh();
    desabilitado.Reabilita();
    CursorNormal();
}

// One update of the account columns; `apagaBrancos` trims the code, else it
// goes with one blank after it.
bool CTB_CONF::gravaContasLinhas(GradeVetor& Grade, VetorGrade& Vetor, const QString& Tabela, const QString& Chave,
                                 bool apagaBrancos)
{
    AtualizaCelulaGrid(Grade);
    for (int r = 1; r <= Vetor.UpperBound(1); ++r) {
        const QString codigo = Celula(Vetor, r, 1);
        // Empty code cells are skipped, not taken as the end, so gaps in the array are crossed;
        // the donation save stops at its first empty code instead.
        if (codigo.isEmpty())
            continue;
        // A reduced account that is not a whole number throws here. That ends the loop and the
        // whole save, and GravaAbaAtual's error handling rolls the transaction back.
        const qint64 reduzida = ReduzidaDaCelula(Celula(Vetor, r, 3));
        // Only the agreements' save trims the account. PBM agreements and bank accounts send it
        // with a blank appended, so ABC goes as 'ABC ' and an empty cell as a single blank.
        const QString conta = apagaBrancos ? Celula(Vetor, r, 4).trimmed() : Celula(Vetor, r, 4) + QLatin1Char(' ');
        EstadoCore& e = EstadoDoCore();
        // The field and value lists are kept in the core state as well as passed to
        // AlteraRegistro, and each row overwrites them.
        e.CamposGravacao = {QStringLiteral("CD_CTB_CNT_RED"), QStringLiteral("CD_CTB_CNT")};
        e.ValoresGravacao = {QString::number(reduzida), dialeto::TextoSql(conta)};
        // The key is the code's leading number, so 00000015 updates the row with key 15 in the
        // current company. The first update that fails returns false; the later rows are not
        // tried, and the caller rolls back.
        if (!AlteraRegistro(Tabela, e.CamposGravacao, e.ValoresGravacao,
                            CondicaoEmpresa() + QStringLiteral(" AND ") + Chave + QStringLiteral(" = ")
                                + QString::number(qint64(ValorNumerico(codigo)))))
            return false;
    }
    return true;
}

bool CTB_CONF::GravaContasConvenios()
{
    // Agreements and PBM agreements share RC_CLI_CONV and its key; they differ only in the grid
    // read and in whether the account is trimmed.
    return gravaContasLinhas(*TDBGConvenio, VetorConvenios, QStringLiteral("RC_CLI_CONV"), QStringLiteral("CD_CONV"), true);
}

bool CTB_CONF::GravaContasConveniosPbm()
{
    return gravaContasLinhas(*TDBGConvenioPBM, VetorConveniosPbm, QStringLiteral("RC_CLI_CONV"), QStringLiteral("CD_CONV"),
                             false);
}

bool CTB_CONF::GravaContasBancarias()
{
    return gravaContasLinhas(*TDBGBancos, VetorContasBancarias, QStringLiteral("BC_CONTAS"), QStringLiteral("CD_CNT"), false);
}

void CTB_CONF::ListaContasBancarias()
{
    const QString tipo = EstadoDoCore().TipoBanco;
    QString condicao = CondicaoEmpresa(u"B"_s);
    // The selected groups' text goes after IN as it is, so it must carry its own parentheses. With
    // no group selected, the accounts of every group are listed.
    const QString grupos = ItensSelecionados(*LST_GRP_ECON_CNTS_BANC, 0);
    if (!grupos.isEmpty())
        condicao += QStringLiteral(" AND G.CD_GRP_ECON IN ") + grupos;
    if (CHK_ContaSemConta->isChecked())
        condicao += QStringLiteral(" AND COALESCE(B.CD_CTB_CNT, '') = ''");
    if (!CHK_CONTAS_INATIVAS->isChecked())
        condicao += QStringLiteral(" AND B.STS_CNT = 0");
    Q_UNUSED(tipo);
    // The inner join keeps only accounts linked to an economic group through
    // BC_CONTAS_PRC_GRP_ECON.
    if (SelecionaRegistros(RegistrosTela,
                           QStringLiteral("BC_CONTAS B INNER JOIN BC_CONTAS_PRC_GRP_ECON G ON B.CD_EMP = G.CD_EMP"
                                          " AND B.CD_CNT = G.CD_CNT"),
                           QStringLiteral("B.CD_CNT, B.DS_CNT, B.NR_CNT, B.CD_CTB_CNT, B.CD_CTB_CNT_RED"), condicao,
                           QStringLiteral("B.CD_CTB_CNT")))
        preencheContas(*TDBGBancos, VetorContasBancarias, RegistrosTela, u"CD_CNT"_s, [this] {
            return TextoCampo(RegistrosTela, u"DS_CNT"_s) + u" - "_s + TextoCampo(RegistrosTela, u"NR_CNT"_s);
        });
    // This runs whether or not the selection succeeded, so the grid is refreshed with whatever the
    // array holds.
    AtualizaCelulaGrid(*TDBGBancos);
    TDBGBancos->Refresh();
}

void CTB_CONF::ListaEntidadesDoacao()
{
    // The query replaces NULLs itself: the account becomes '0' and the reduced account 0, which
    // the grid shows as 0 and as an empty cell.
    if (SelecionaRegistros(RegistrosTela, QStringLiteral("EST_ENTID_DOACAO"),
                           QStringLiteral("CD_ENTID, NM_ENTID, COALESCE(CD_CTB_CNT, '0') CD_CTB_CNT,"
                                          " COALESCE(CD_CTB_CNT_RED, 0) CD_CTB_CNT_RED"),
                           CondicaoEmpresa(), QStringLiteral("NM_ENTID")))
        preencheContas(*TDBGDoacao, VetorEntidadesDoacao, RegistrosTela, u"CD_ENTID"_s,
                       [this] { return TextoCampo(RegistrosTela, u"NM_ENTID"_s); });
    AtualizaCelulaGrid(*TDBGDoacao);
    TDBGDoacao->Refresh();
}

bool CTB_CONF::GravaEntidadesDoacao()
{
    AtualizaCelulaGrid(*TDBGDoacao);
    bool resultado = true;
    for (int r = 1; r <= VetorEntidadesDoacao.UpperBound(1); ++r) {
        const QString codigo = Celula(VetorEntidadesDoacao, r, 1);
        // The first empty code ends the save, so rows must be filled from row 1 without gaps, as
        // the listing leaves them.
        if (codigo.isEmpty())
            break;
        const qint64 reduzida = ReduzidaDaCelula(Celula(VetorEntidadesDoacao, r, 3));
        EstadoCore& e = EstadoDoCore();
        // The fields are listed in the opposite order to the other saves, and the values follow
        // the same order, so each value still goes to its own field.
        e.CamposGravacao = {QStringLiteral("CD_CTB_CNT"), QStringLiteral("CD_CTB_CNT_RED")};
        e.ValoresGravacao = {dialeto::TextoSql(Celula(VetorEntidadesDoacao, r, 4).trimmed()),
                             QString::number(reduzida)};
        // A failed update marks the result false, but the loop goes on with the remaining
        // entities; the caller then rolls the whole transaction back.
        if (!AlteraRegistro(QStringLiteral("EST_ENTID_DOACAO"), e.CamposGravacao, e.ValoresGravacao,
                            CondicaoEmpresa() + QStringLiteral(" AND CD_ENTID = ")
                                + QString::number(qint64(ValorNumerico(codigo)))))
            resultado = false;
    }
    return resultado;
}

} // namespace kadrel
