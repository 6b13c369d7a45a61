// The movement search of the accounting-movement form: the review grid with
// its day subtotals and totals, the filter boxes, the copy, the linked kinds
// and the cost-centre view of an apportioned line.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/textos_movimento.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/leituras_antecipadas.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/menu_contexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHash>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

constexpr qint32 CorCredito = 0xC0FFFF;

QString TipoBanco() { return EstadoDoCore().TipoBanco; }

QString Nulo(const QString& expressao, const QString& valor)
{
    return dialeto::SubstituiNulo(TipoBanco(), expressao, valor);
}

// A value box's text as a number for the statement (point as separator);
// nothing when it does not read as a number.
std::optional<QString> NumeroSql(const QString& texto)
{
    if (!EhNumerico(texto))
        return std::nullopt;
    return QString::number(ParaDouble(texto), 'f', 10).remove(QRegularExpression(u"\\.?0+$"_s));
}

QString TextoCelula(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v);
}

QString DataCelula(const QVariant& v)
{
    return EhNulo(v) || EhVazio(v) ? QString() : ParaData(v).toString(u"dd/MM/yyyy"_s);
}

} // namespace

QString CTB_EXP_LANCTO_CONT::RetiraCaracteresEspeciaisContabil(const QString& Texto)
{
    // No replacement gives a character that another one replaces, so one
    // pass over the text does what the replacements in turn would do.
    static const QHash<QChar, QChar> mapa = [] {
        QHash<QChar, QChar> m;
        const auto poe = [&m](const QString& de, QChar para) {
            for (const QChar c : de)
                m.insert(c, para);
        };
        poe(u"ªº°§*?'"_s, u' ');
        poe(u"áãà"_s, u'a');
        poe(u"ÁÃâÂÀ"_s, u'A');
        poe(u"éê"_s, u'e');
        poe(u"ÉÊ"_s, u'E');
        poe(u"í"_s, u'i');
        poe(u"Í"_s, u'I');
        poe(u"õôó"_s, u'o');
        poe(u"ÕÔÓ"_s, u'O');
        poe(u"ú"_s, u'u');
        poe(u"Ú"_s, u'U');
        poe(u"ç"_s, u'c');
        poe(u"Ç¿"_s, u'C');
        poe(u","_s, QChar());   // removed
        return m;
    }();
    const auto fica = [](QChar c) { return c.unicode() < 0x80 && c != u'*' && c != u'?' && c != u'\'' && c != u','; };
    // A text with nothing to replace (nearly every history) is handed back as it is.
    if (std::all_of(Texto.cbegin(), Texto.cend(), fica))
        return Texto;
    // A letter stored with its accent apart ("e" and U+0301) is the letter with it.
    const QString composto = Composto(Texto);
    QString r;
    r.reserve(composto.size());
    for (const QChar c : composto) {
        if (fica(c)) {
            r.append(c);
            continue;
        }
        const auto it = mapa.constFind(c);
        if (it == mapa.constEnd())
            r.append(c);
        else if (!it->isNull())
            r.append(*it);
    }
    return r;
}

int32_t CTB_EXP_LANCTO_CONT::InteiroCelula(const QString& Texto, int32_t Maximo)
{
    bool ok = false;
    const qlonglong n = Texto.trimmed().toLongLong(&ok);
    return ok && n >= -qlonglong(Maximo) - 1 && n <= Maximo ? int32_t(n) : 0;
}

void CTB_EXP_LANCTO_CONT::MarcarMovimentosVinculados()
{
    if (ChkTodosMovimentos->isChecked() || LstMovimento->ListCount() == 0)
        return;
    int quatro = -1;
    for (int i = 0; i < LstMovimento->ListCount() && quatro < 0; ++i)
        if (LstMovimento->ItemData(i) == 4)
            quatro = i;
    if (quatro < 0)
        return;
    for (int i = 0; i < LstMovimento->ListCount(); ++i)
        if (LstMovimento->Selected(i) && LstMovimento->ItemData(i) == 2)
            LstMovimento->SetSelected(quatro, true);
}

void CTB_EXP_LANCTO_CONT::DestacarCreditos()
{
    GradeFlex& g = *Flex_Mov_Morvane;
    g.SetRedraw(false);
    EventosDeTempoEmTempo eventos(this);
    for (int l = 0; l < g.Rows(); ++l) {
        if (g.TextMatrix(l, 1) != u"C"_s)
            continue;
        eventos.Passo();
        // Every cell of the row in the credit colour, the row's texts as they are.
        g.PreencheLinha(l, nullptr, 0, CorCredito);
    }
    g.SetRedraw(true);
}

void CTB_EXP_LANCTO_CONT::ClicaTipoPesquisa()
{
    for (QLineEdit* t : {TxtVlrIni, TxtCtrDupl, TxtDocto})
        t->setEnabled(true);
    const int indice = CboTipoPesq->currentIndex();
    if (indice == 5) {
        for (QLineEdit* t : {TxtVlrIni, TxtVlrFim, TxtCtrDupl, TxtDocto})
            t->setEnabled(false);
    } else if (indice == 4) {
        TxtVlrFim->setEnabled(true);
        TxtCtrDupl->setEnabled(false);
        TxtDocto->setEnabled(false);
    } else {
        TxtVlrFim->setEnabled(false);
    }
}

QString CTB_EXP_LANCTO_CONT::GrupoDasFiliais(const QString& Apelido) const
{
    return u"(SELECT CD_EMP, CD_FILIAL, MIN(CD_GRP_ECON) AS CD_GRP_ECON FROM PRC_GRP_ECON_PRC_FILIAL"_s
        + (LST_GRP_ECO->SelCount() > 0 ? u" WHERE CD_GRP_ECON IN "_s + ItensSelecionados(*LST_GRP_ECO, 0) : QString())
        + u" GROUP BY CD_EMP, CD_FILIAL) "_s + Apelido;
}

namespace {

// The search's select list; the two per-line look-ups give their columns.
QStringList camposPesquisa(const QString& tipo, bool somenteV, const dialeto::AplicacaoExterna& rateio,
                           const dialeto::AplicacaoExterna& parcelas)
{
    const auto credito = [](const QString& c, const QString& d) {
        return u"CASE WHEN TP_TRANSA = 'C' THEN "_s + c + u" ELSE "_s + d + u" END"_s;
    };
    const QString historico = u"REPLACE(REPLACE(REPLACE(HIST, "_s + dialeto::Caractere(tipo, 9) + u", ' '), "_s
        + dialeto::Caractere(tipo, 10) + u", ' '), "_s + dialeto::Caractere(tipo, 13) + u", ' ')"_s;

    return {
        u"CTB_EXP_MOV.CD_EMP"_s,
        u"CTB_EXP_MOV.CD_FILIAL"_s,
        u"MOVIMENTO"_s,
        credito(u"OPERACAO"_s, u"OPERACAO_DEBITO"_s) + u" AS OPERACAO"_s,
        u"CTB_EXP_MOV.DT_MOV"_s,
        credito(Nulo(u"CD_CNT"_s, u"''"_s), Nulo(u"CD_CNT_DEBITO"_s, u"''"_s)) + u" AS CNT_CONTABIL"_s,
        u"CD_LANC"_s,
        credito(Nulo(u"CD_CNT_RED"_s, u"0"_s), Nulo(u"CD_CNT_RED_DEBITO"_s, u"0"_s)) + u" AS CNT_REDUZIDA"_s,
        Nulo(u"CD_CNT_RED"_s, u"0"_s) + u" AS CD_CNT_RED"_s,
        Nulo(u"CD_CNT"_s, u"''"_s) + u" AS CD_CNT"_s,
        Nulo(u"CD_CNT_RED_DEBITO"_s, u"0"_s) + u" AS CD_CNT_RED_DEBITO"_s,
        Nulo(u"CD_CNT_DEBITO"_s, u"''"_s) + u" AS CD_CNT_DEBITO"_s,
        u"CTB_EXP_MOV.DT_MOV"_s,
        Nulo(historico, u"''"_s) + u" AS HIST"_s,
        Nulo(u"VLR_LANC"_s, u"0"_s) + u" AS VLR_LANC"_s,
        u"TP_TRANSA"_s,
        u"DS_CENTRO_CUSTO"_s,
        u"CNT_CENTRO_CUSTO"_s,
        u"VLR_CENTRO_CUSTO"_s,
        u"RATEIO_CENTRO_CUSTO"_s,
        u"ORIG_CONTA"_s,
        u"COD_CONTA"_s,
        u"NM_PROCEDURE"_s,
        u"CD_FILIAL_EXPORT"_s,
        Nulo(u"CTB_EXP_MOV.CD_FILIAL_CONTAB"_s, u"0"_s) + u" AS CD_FILIAL_CONTAB"_s,
        u"CD_MOVIMENTO"_s,
        u"GRP.CD_GRP_ECON"_s,
        u"PRC_FILIAL.FILIAL_MTZ_GRP_ECON"_s,
        u"CASE WHEN "_s + Nulo(u"NR_DOC"_s, u"''"_s) + u" = '' THEN "_s
            + Nulo(u"CAST(CD_BC_LANC AS VARCHAR(50))"_s, u"''"_s) + u" ELSE NR_DOC END AS NR_DOC"_s,
        u"RATEIO_CENTRO_CUSTO"_s,
        u"CTB_EXP_MOV.NR_DP"_s,
        u"CTB_EXP_MOV.ANO"_s,
        u"CD_BC_LANC"_s,
        u"DT_GERACAO"_s,
        Nulo(u"CD_CENTRO_CTB_REDU"_s, u"0"_s) + u" AS CD_CENTRO_CTB_REDU"_s,
        Nulo(u"COD_INTERNO"_s, u"0"_s) + u" AS COD_INTERNO"_s,
        Nulo(u"LOTE"_s, u"0"_s) + u" AS LOTE"_s,
        Nulo(u"CTB_EXP_MOV.CD_BC"_s, u"0"_s) + u" AS CD_BC"_s,
        Nulo(u"BANCO.DS_BC"_s, u"''"_s) + u" AS DS_BC"_s,
        u"CASE WHEN "_s + rateio.coluna + u" > 1 AND "_s + parcelas.coluna
            + u" > 1 THEN 1 ELSE 0 END AS TIT_PARCELADO"_s,
        somenteV ? u"'V' AS TIPO_LANCTO"_s : Nulo(u"TIPO_LANCTO"_s, u"''"_s) + u" AS TIPO_LANCTO"_s,
        u"0 AS CD_EVENTO"_s,
    };
}

} // namespace

QString CTB_EXP_LANCTO_CONT::SqlPesquisa() const
{
    const QString tipo = TipoBanco();
    const bool somenteV = CHK_FECH_CX->isChecked() || CHK_MOV_FINAN->isChecked();
    // The title's number without its two year digits.
    const QString titulo = u"CAST(NULLIF(SUBSTRING(CAST(CTB_EXP_MOV.NR_DP AS VARCHAR(20)), 3, 20), '') AS BIGINT)"_s;
    // Our schema keeps the titles' numbers as BIGINT and the instalment count
    // is a count of PG_CRED rows: compared bare and counted from the table,
    // each line is one look-up by the tables' keys. SQLite cannot push the
    // line's columns into the grouped view and would group every title per line.
    const bool servidorDaSuite = dialeto::TextoOriginal(tipo);
    const auto rateio = dialeto::AplicaExterna(
        tipo,
        u"SELECT COUNT(*) AS QTRATEIO FROM PG_DESP_RAT_PG_CRED R WHERE R.CD_EMP = CTB_EXP_MOV.CD_EMP"
        " AND R.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL AND "_s
            + (servidorDaSuite ? u"CAST(R.NR_DP AS BIGINT)"_s : u"R.NR_DP"_s) + u" = "_s + titulo,
        u"RAT"_s, u"QTRATEIO"_s);
    const auto parcelas = dialeto::AplicaExterna(
        tipo,
        servidorDaSuite
            ? u"SELECT MAX(P.QT_PARC) AS QT_PARC FROM V_PG_CRED_NR_PARC P WHERE P.CD_EMP = CTB_EXP_MOV.CD_EMP"
              " AND P.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL AND P.ANO = CTB_EXP_MOV.ANO AND CAST(P.NR_DP AS BIGINT) = "_s
                + titulo
            : u"SELECT COUNT(*) AS QT_PARC FROM PG_CRED P WHERE P.CD_EMP = CTB_EXP_MOV.CD_EMP"
              " AND P.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL AND P.NR_DP = "_s
                + titulo + u" AND P.ANO = CTB_EXP_MOV.ANO"_s,
        u"PARC"_s, u"QT_PARC"_s);
    const QStringList campos = camposPesquisa(tipo, somenteV, rateio, parcelas);

    // One economic group per branch: a branch linked to two groups gives its
    // lines once, under the lowest of the chosen groups it belongs to.
    const QString grupo = GrupoDasFiliais(u"GRP"_s);

    QString sql = u"SELECT "_s + campos.join(u", "_s)
        + u" FROM CTB_EXP_MOV INNER JOIN PRC_FILIAL ON PRC_FILIAL.CD_EMP = CTB_EXP_MOV.CD_EMP"
          " AND PRC_FILIAL.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL INNER JOIN "_s
        + grupo + u" ON GRP.CD_EMP = PRC_FILIAL.CD_EMP AND GRP.CD_FILIAL = PRC_FILIAL.CD_FILIAL"_s
        + rateio.juncao + parcelas.juncao
        + u" LEFT JOIN BC_BANCO BANCO ON BANCO.CD_EMP = CTB_EXP_MOV.CD_EMP AND BANCO.CD_BC = CTB_EXP_MOV.CD_BC"_s;

    sql += u" WHERE "_s + condicoesPesquisa().join(u" AND "_s);

    // The kind as the select gives it (PostgreSQL sorts the text folded once per row).
    const QString tipoLancto = somenteV
        ? u"TIPO_LANCTO"_s
        : dialeto::OrdemSemCaixaDoApelido(tipo, u"TIPO_LANCTO"_s, Nulo(u"TIPO_LANCTO"_s, u"''"_s));
    if (CHK_MOV_FINAN->isChecked())
        sql += u" ORDER BY GRP.CD_GRP_ECON, PRC_FILIAL.FILIAL_MTZ_GRP_ECON DESC, CTB_EXP_MOV.CD_FILIAL,"
               " CTB_EXP_MOV.DT_MOV, CD_MOVIMENTO, "_s;
    else if (CHK_FECH_CX->isChecked())
        sql += u" ORDER BY CTB_EXP_MOV.CD_FILIAL, CD_MOVIMENTO, CTB_EXP_MOV.DT_MOV, "_s;
    else
        sql += u" ORDER BY CD_MOVIMENTO, CTB_EXP_MOV.CD_FILIAL, CTB_EXP_MOV.DT_MOV, "_s;
    // The lines of one entry share its code: they come in the order they were
    // written (the SQL Server kind keeps the suite's text).
    return sql + tipoLancto + u" DESC, CD_LANC"_s
        + (dialeto::TextoOriginal(tipo) ? QString() : u", CTB_EXP_MOV.ID_MOV"_s);
}

QStringList CTB_EXP_LANCTO_CONT::condicoesPesquisa() const
{
    QStringList condicoes = {
        u"CD_FILIAL_EXPORT IN "_s + ItensSelecionados(*LST_FILIAL, 0),
        u"CD_MOVIMENTO IN "_s + ItensSelecionados(*LstMovimento, 0),
        u"CTB_EXP_MOV.DT_MOV BETWEEN "_s + FormataDataBanco(QVariant(MskDtInicial->Text())) + u" AND "_s
            + FormataDataBanco(QVariant(MskFim->Text())),
        u"VLR_LANC <> 0"_s,
        u"TIPO_LANCTO <> 'N'"_s,
    };
    const int indice = CboTipoPesq->currentIndex();
    static const QStringList operadores = {u"="_s, u"<>"_s, u">"_s, u"<"_s};
    const auto caixa = [](const QLineEdit* t) { return t->isEnabled() && !t->text().trimmed().isEmpty(); };
    if (indice >= 0 && indice <= 3) {
        const QString op = operadores[indice];
        if (caixa(TxtVlrIni))
            condicoes << u"VLR_LANC "_s + op + u' ' + *NumeroSql(TxtVlrIni->text());
        if (caixa(TxtCtrDupl))
            condicoes << u"CTB_EXP_MOV.NR_DP "_s + op + u' ' + QString::number(TxtCtrDupl->text().trimmed().toLongLong());
        if (caixa(TxtDocto))
            condicoes << u"NR_DOC = "_s + dialeto::TextoSql(TxtDocto->text());
    } else if (indice == 4 && caixa(TxtVlrIni) && caixa(TxtVlrFim)) {
        condicoes << u"VLR_LANC BETWEEN "_s + *NumeroSql(TxtVlrIni->text()) + u" AND "_s
                + *NumeroSql(TxtVlrFim->text());
    }
    return condicoes;
}

void CTB_EXP_LANCTO_CONT::PesquisarMovimentos()
{
    // Any search drops the rows of the one before, the other grid's too.
    DescartaPesquisa();
    int linhas = 2;
    LimpaGrid(*Flex_Mov_Morvane, linhas);
    for (QLabel* l : {LBL_TOTAL_CRED, LBL_TOTAL_DEB, LBL_DIF})
        l->clear();
    QApplication::processEvents();

    if (LST_FILIAL->SelCount() == 0 || LstMovimento->SelCount() == 0) {
        MsgAdvertencia(LST_FILIAL->SelCount() == 0 ? u"Informe no minimo uma filial."_s
                                                   : u"Escolha uma movimentacao para iniciar a pesquisa"_s);
        PoeFoco(LstMovimento);
        return;
    }
    // A value or control number that is not a number would make the statement fail.
    const int indice = CboTipoPesq->currentIndex();
    for (QLineEdit* t : {TxtVlrIni, TxtVlrFim})
        if (t->isEnabled() && !t->text().trimmed().isEmpty() && !NumeroSql(t->text())) {
            MsgAdvertencia(u"Informe um valor válido."_s);
            PoeFoco(t);
            return;
        }
    if (indice <= 3 && TxtCtrDupl->isEnabled() && !TxtCtrDupl->text().trimmed().isEmpty()) {
        bool inteiro = false;
        TxtCtrDupl->text().trimmed().toLongLong(&inteiro);
        if (!inteiro) {
            MsgAdvertencia(u"Informe um número de controle válido."_s);
            PoeFoco(TxtCtrDupl);
            return;
        }
    }

    // A connection the server dropped since the last command is opened again first.
    ReabreConexaoSeCaiu();
    MarcarMovimentosVinculados();
    // A month of lines takes seconds: the form's bar says so, under the busy
    // pointer, and the form repaints while the rows are read apart (no input
    // taken meanwhile). The bar is given back as the search found it.
    std::optional<FormTrabalhando> aguarde(std::in_place, *this, u"Pesquisando..."_s);
    const QString sql = SqlPesquisa();
    bool achou = false;
    {
        LeiturasAntecipadas apartada(*EstadoDoCore().ConexaoBanco, 1);
        AntecipaSelecao(sql, -1);
        achou = SelecionaRegistros(RsMovimentos, QString(), QString(), QString(), QString(), 0, -1, sql);
    }
    if (!achou) {
        aguarde.reset();
        // A failed search has shown its error: no second message.
        if (!SelecaoFalhou()) {
            RegistraPesquisa(false);
            MsgRegistroNaoLocalizado();
        }
        return;
    }
    PeriodoMovimentos = MskDtInicial->Text() + u" a "_s + MskFim->Text();
    PreencheGrade();
    RegistraPesquisa(false);
    // Every column as wide as its texts (a long list measured on a sample, and every text longer than those).
    Flex_Mov_Morvane->AlargaColunasAoTexto();
    for (QPushButton* b : {CMD_IMPRIMIR, CMDEXPORTAR, CmdCopiar})
        b->setEnabled(true);
}

namespace {

// The search's columns each grid column shows, in the grid's order.
constexpr const char* ColunasDaGrade[] = {"CD_FILIAL",
                                          "TP_TRANSA",
                                          "TIPO_LANCTO",
                                          "OPERACAO",
                                          "DT_MOV",
                                          "CNT_CONTABIL",
                                          "CNT_REDUZIDA",
                                          "HIST",
                                          "VLR_LANC",
                                          "CD_LANC",
                                          "MOVIMENTO",
                                          "NM_PROCEDURE",
                                          "COD_CONTA",
                                          "CNT_CENTRO_CUSTO",
                                          "DS_CENTRO_CUSTO",
                                          "VLR_CENTRO_CUSTO",
                                          "CD_FILIAL_CONTAB",
                                          "CD_EVENTO",
                                          "CD_GRP_ECON",
                                          "FILIAL_MTZ_GRP_ECON",
                                          "NR_DOC",
                                          "RATEIO_CENTRO_CUSTO",
                                          "NR_DP",
                                          "ANO",
                                          "CD_BC_LANC",
                                          "RATEIO_CENTRO_CUSTO",
                                          "DT_GERACAO",
                                          "CD_CENTRO_CTB_REDU"};
constexpr int ColunasMovimento = int(std::size(ColunasDaGrade));
using PosicoesDaGrade = std::array<int, ColunasMovimento>;

// A line's cell as the grid shows it, read from the current row of the search.
QString CelulaMovimento(const ado::Recordset& rs, const PosicoesDaGrade& posicoes, int coluna)
{
    if (coluna >= ColunasMovimento)
        return {};
    const QVariant v = rs.Fields(posicoes[size_t(coluna)]).Value();
    switch (coluna) {
    case 0: return EhNulo(v) ? QString() : QString::number(v.toLongLong()).rightJustified(3, u'0');
    case 4:
    case 26: return DataCelula(v);
    case 8: return EhNulo(v) ? QString() : TextoPadraoValor(ParaDouble(v));
    case 25: return !EhNulo(v) && !EhVazio(v) && ParaDouble(v) == 1 ? u"Sim"_s : u"Não"_s;
    default: return TextoCelula(v);
    }
}

} // namespace

void CTB_EXP_LANCTO_CONT::PreencheGrade()
{
    GradeFlex& g = *Flex_Mov_Morvane;
    ado::Recordset& rs = RsMovimentos;
    g.SetRedraw(false);

    // Column positions of the result, looked up once.
    const auto coluna = [&rs](const char* nome) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.Fields(i).Name().compare(QLatin1StringView(nome), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    PosicoesDaGrade posicoes;
    for (int c = 0; c < ColunasMovimento; ++c)
        posicoes[size_t(c)] = coluna(ColunasDaGrade[c]);
    const int cTransa = posicoes[1], cData = posicoes[4], cValor = posicoes[8];
    const auto v = [&rs](int c) -> QVariant { return rs.Fields(c).Value(); };
    // Dates repeat from row to row: each text is read once.
    TextosRepetidos datas;
    const auto data = [&datas](const QVariant& valor) { return datas(valor, DataCelula); };

    // The grid keeps no texts of the lines: it reads the cells it draws or is
    // asked for from the search's rows, which the form keeps anyway.
    g.SetFonte([linhas = rs.Clone(), posicoes](qint32 origem, int c) mutable {
        linhas.setAbsolutePosition(origem);
        return CelulaMovimento(linhas, posicoes, c);
    });

    // The titles and the empty row of the clearing stay; the lines and the
    // day totals follow them, the view told of them once, when redrawing is back on.
    g.SetRows(2);
    double creditos = 0, debitos = 0, dia = 0;
    QString dataAnterior;
    const auto subtotal = [&](const QString& data, double valor) {
        QString textos[8];
        textos[6] = u" Valor total do dia: "_s + data;
        textos[7] = TextoPadraoValor(valor);
        g.AdicionaLinha(textos, 8);
    };
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString dataMov = data(v(cData));
        if (dataMov != dataAnterior && !dataAnterior.isEmpty()) {
            subtotal(dataAnterior, dia);
            dia = 0;
        }
        g.AdicionaLinhaDaFonte(qint32(rs.AbsolutePosition()));
        const double valor = EhNulo(v(cValor)) ? 0 : ParaDouble(v(cValor));
        if (TextoCelula(v(cTransa)) == u"C"_s) {
            creditos += valor;
            dia += valor;
        } else {
            debitos += valor;
        }
        dataAnterior = dataMov;
    }
    if (dia > 0)
        subtotal(dataAnterior, dia);
    g.RemoveItem(1);
    DestacarCreditos();
    g.SetRedraw(true);

    LBL_TOTAL_CRED->setText(TextoPadraoValor(creditos));
    LBL_TOTAL_DEB->setText(TextoPadraoValor(debitos));
    const double diferenca = std::abs(creditos - debitos);
    LBL_DIF->clear();
    // Sums of cents kept in doubles: a difference below half a cent is none.
    if (std::round(diferenca * 100) > 0)
        LBL_DIF->setText(u"Diferença: "_s + TextoPadraoValor(diferenca));
}

void CTB_EXP_LANCTO_CONT::MenuGrade(const QPoint& posicaoTela)
{
    GradeFlex& g = *Flex_Mov_Morvane;
    const int linha = g.Row();
    if (linha < 1 || linha >= g.Rows() || g.TextMatrix(linha, 25) != u"Sim"_s)
        return;
    const int comando = MostraMenuContexto(this, {{1, u"Visualisar centro de custo"_s}}, posicaoTela);
    TratarMenuCentroCusto(int16_t(comando), InteiroCelula(g.TextMatrix(linha, 9)),
                          InteiroCelula(g.TextMatrix(linha, 22)), int16_t(InteiroCelula(g.TextMatrix(linha, 23), 32767)),
                          InteiroCelula(g.TextMatrix(linha, 24)), int16_t(InteiroCelula(g.TextMatrix(linha, 12), 32767)));
}

void CTB_EXP_LANCTO_CONT::TratarMenuCentroCusto(int16_t Opcao, int32_t CodLancamento, int32_t NumeroControle,
                                                int16_t Ano, int32_t CodLancamentoBanco, int16_t CodDespesaReceita)
{
    if (Opcao != 1)
        return;
    // The row's menu reads the server: a command, the connection tried first.
    const TrabalhoDoForm trabalho(this);
    MostrarRateioCentroCusto(CodLancamento, NumeroControle, Ano, CodLancamentoBanco, CodDespesaReceita);
}

void CTB_EXP_LANCTO_CONT::MostrarRateioCentroCusto(int32_t CodLancamento, int32_t NumeroControle, int16_t Ano,
                                                   int32_t CodLancamentoBanco, int16_t CodDespesaReceita)
{
    GradeFlex& g = *MSHFlexGridCentroCusto;
    int linhas = 2;
    LimpaGrid(g, linhas);
    const QString sql =
        u"SELECT V.CD_DESP_REC, V.CD_CENTRO_CTB, V.DS_CENTRO_CTB, V.CNT_CENTRO_CTB, VLR_RAT_CENTRO_CUSTO AS VLR_RAT"
        " FROM CTB_EXP_MOV INNER JOIN CTB_EXP_MOV_CENTRO_CUSTO ON CTB_EXP_MOV_CENTRO_CUSTO.CD_LANC = CTB_EXP_MOV.CD_LANC"
        " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V"
        " ON V.CD_CENTRO_CTB = CTB_EXP_MOV_CENTRO_CUSTO.CD_CENTRO_CTB"
        " AND CAST(V.NR_DP AS BIGINT) = CAST(CTB_EXP_MOV.NR_DP AS BIGINT)"
        " AND V.ANO = CTB_EXP_MOV.ANO AND V.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL"
        " WHERE CTB_EXP_MOV.NR_DP = "_s
        + QString::number(NumeroControle) + u" AND CTB_EXP_MOV.ANO = "_s + QString::number(Ano)
        + u" AND CTB_EXP_MOV.CD_LANC = "_s + QString::number(CodLancamento) + RateadaMovimento
        + u" AND V.CD_DESP_REC = "_s + QString::number(CodDespesaReceita)
        + u" UNION ALL SELECT V.CD_DESP_REC, CTB_EXP_MOV_CENTRO_CUSTO.CD_CENTRO_CTB, V.DS_CENTRO_CTB, V.CNT_CENTRO_CTB,"
          " VLR_DESP AS VLR_RAT FROM CTB_EXP_MOV INNER JOIN CTB_EXP_MOV_CENTRO_CUSTO"
          " ON CTB_EXP_MOV_CENTRO_CUSTO.CD_LANC = CTB_EXP_MOV.CD_LANC"
          " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_BANCARIO_CONTABIL V"
          " ON V.CD_CENTRO_CTB = CTB_EXP_MOV_CENTRO_CUSTO.CD_CENTRO_CTB AND V.CD_BC_LANC = CTB_EXP_MOV.CD_BC_LANC"
          " WHERE CTB_EXP_MOV.CD_LANC = "_s
        + QString::number(CodLancamento) + RateadaMovimento + u" AND CTB_EXP_MOV.CD_BC_LANC = "_s
        + QString::number(CodLancamentoBanco);
    ado::Recordset rs;
    if (!SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, sql))
        return;
    if (!PF_RateioCentroCusto->isVisible())
        PF_RateioCentroCusto->move(Flex_Mov_Morvane->geometry().topLeft() + QPoint(20, 20));
    PF_RateioCentroCusto->setVisible(true);
    PF_RateioCentroCusto->raise();
    int linha = g.Rows();
    g.SetRows(linha + int(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++linha) {
        g.SetTextMatrix(linha, 0, Formata(rs.Fields(0).Value(), u"000000"_s));
        g.SetTextMatrix(linha, 1, Formata(rs.Fields(1).Value(), u"000000"_s));
        g.SetTextMatrix(linha, 2, TextoCelula(rs.Fields(2).Value()));
        g.SetTextMatrix(linha, 3, TextoCelula(rs.Fields(3).Value()));
        g.SetTextMatrix(linha, 4, Formata(rs.Fields(4).Value(), u"Standard"_s));
    }
    g.RemoveItem(1);
    LBL_TOT_C_CUSTO->setText(Formata(SomaColunaGrid(g, 4, 0, QString(), 0), u"Standard"_s));
}

} // namespace kadrel
