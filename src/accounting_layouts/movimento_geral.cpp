// The general-movement search: CTB_EXP_MOV copied into the connection's
// temporary table #MOV, read back into the form's recordset and shown in the
// general grid with day totals.
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/layouts_grade.h"
#include "accounting_layouts/valores_layout.h"

#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/menu_contexto.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString& tipo() { return EstadoDoCore().TipoBanco; }

struct ColunaMov {
    const char* nome;
    const char* tipo;
};

// Each at least as wide as the CTB_EXP_MOV column it copies.
const ColunaMov ColunasMov[] = {
    {"CD_EMP", "INT"},           {"CD_FILIAL", "INT"},           {"MOVIMENTO", "VARCHAR(200)"},
    {"OPERACAO", "VARCHAR(200)"}, {"CNT_CONTABIL", "VARCHAR(200)"}, {"CD_LANC", "INT"},
    {"CNT_REDUZIDA", "VARCHAR(200)"}, {"CD_CNT_RED", "VARCHAR(200)"}, {"CD_CNT", "VARCHAR(200)"},
    {"CD_CNT_RED_DEBITO", "VARCHAR(200)"}, {"CD_CNT_DEBITO", "VARCHAR(100)"}, {"DT_MOV", "DATETIME"},
    {"HIST", "VARCHAR(300)"},    {"VLR_LANC", "MONEY"},          {"TP_TRANSA", "VARCHAR(1)"},
    {"DS_CENTRO_CUSTO", "VARCHAR(200)"}, {"CNT_CENTRO_CUSTO", "VARCHAR(50)"}, {"VLR_CENTRO_CUSTO", "MONEY"},
    {"RATEIO_CENTRO_CUSTO", "INT"}, {"ORIG_CONTA", "VARCHAR(100)"}, {"COD_CONTA", "INT"},
    {"NM_PROCEDURE", "VARCHAR(100)"}, {"CD_FILIAL_EXPORT", "INT"}, {"CD_FILIAL_CONTAB", "INT"},
    {"CD_MOVIMENTO", "INT"},     {"CD_GRP_ECON", "INT"},         {"FILIAL_MTZ_GRP_ECON", "INT"},
    {"NR_DOC", "VARCHAR(50)"},   {"NR_DP", "VARCHAR(30)"},       {"ANO", "INT"},
    {"CD_BC_LANC", "INT"},       {"DT_GERACAO", "VARCHAR(13)"},  {"CD_CENTRO_CTB_REDU", "INT"},
    {"TIPO_LANCTO", "VARCHAR(1)"}, {"CD_EVENTO", "INT"},
};

// Elsewhere than on SQL Server the movement's lines have a row key of their
// own (an entry's lines share its code): #MOV keeps it after its columns, so
// that every read of #MOV ends its order with a key and ties never decide.
bool comChave()
{
    return !dialeto::TextoOriginal(tipo());
}

QString colunasMov()
{
    QStringList c;
    for (const ColunaMov& col : ColunasMov)
        c << QString::fromLatin1(col.nome) + u' ' + dialeto::TipoColuna(tipo(), QString::fromLatin1(col.tipo));
    if (comChave())
        c << u"ID_MOV "_s + dialeto::TipoColuna(tipo(), u"INT"_s);
    return c.join(u", "_s);
}

QString nulo(const QString& expressao, const QString& valor) { return dialeto::SubstituiNulo(tipo(), expressao, valor); }

QString porLado(const QString& credito, const QString& debito, const QString& nome)
{
    return u" CASE WHEN TP_TRANSA='C' THEN"_s + u"     "_s + credito + u" ELSE"_s + u"     "_s + debito + u" END AS "_s
        + nome + u","_s;
}

// The select list from CTB_EXP_MOV.CD_FILIAL on; `documento` is the 28th item.
QString listaSelecao(const QString& documento)
{
    const QString t = tipo();
    const QString hist = u"REPLACE(REPLACE(REPLACE(HIST,"_s + dialeto::Caractere(t, 9) + u",' '),"_s
        + dialeto::Caractere(t, 10) + u",' '),"_s + dialeto::Caractere(t, 13) + u",' ')"_s;
    // A date and time does not fit the column's 13 characters elsewhere than on SQL Server.
    const QString dataGeracao = dialeto::DataDaDataHora(t, u"DT_GERACAO"_s);
    const QString geracao = dataGeracao == u"DT_GERACAO" ? u" DT_GERACAO,"_s
                                                         : u" "_s + dataGeracao + u" AS DT_GERACAO,"_s;
    return u" CTB_EXP_MOV.CD_FILIAL,"_s + u" MOVIMENTO,"_s
        + porLado(u"OPERACAO"_s, u"OPERACAO_DEBITO"_s, u"OPERACAO"_s)
        + porLado(nulo(u"CD_CNT"_s, u"''"_s), nulo(u"CD_CNT_DEBITO"_s, u"''"_s), u"CNT_CONTABIL"_s) + u" CD_LANC,"_s
        + porLado(nulo(u"CD_CNT_RED"_s, u"0"_s), nulo(u"CD_CNT_RED_DEBITO"_s, u"0"_s), u"CNT_REDUZIDA"_s)
        + u" "_s + nulo(u"CD_CNT_RED"_s, u"0"_s) + u" AS CD_CNT_RED,"_s + u" "_s + nulo(u"CD_CNT"_s, u"''"_s)
        + u" AS CD_CNT,"_s + u" "_s + nulo(u"CD_CNT_RED_DEBITO"_s, u"0"_s) + u" AS CD_CNT_RED_DEBITO,"_s + u" "_s
        + nulo(u"CD_CNT_DEBITO"_s, u"''"_s) + u" AS CD_CNT_DEBITO,"_s + u" DT_MOV,"_s + u" "_s
        + nulo(hist, u"''"_s) + u"HIST,"_s + u" "_s + nulo(u"VLR_LANC"_s, u"0"_s) + u" AS VLR_LANC,"_s
        + u" TP_TRANSA,"_s + u" DS_CENTRO_CUSTO,"_s + u" CNT_CENTRO_CUSTO,"_s + u" VLR_CENTRO_CUSTO,"_s
        + u" RATEIO_CENTRO_CUSTO,"_s + u" ORIG_CONTA,"_s + u" COD_CONTA,"_s + u" NM_PROCEDURE,"_s
        + u" CD_FILIAL_EXPORT,"_s + u" "_s + nulo(u"CTB_EXP_MOV.CD_FILIAL_CONTAB"_s, u"0"_s) + u"CD_FILIAL_CONTAB,"_s
        + u" CD_MOVIMENTO,"_s + u" CD_GRP_ECON,"_s + u" FILIAL_MTZ_GRP_ECON,"_s + documento + u" NR_DP,"_s
        + u" ANO,"_s + u" CD_BC_LANC ,"_s + geracao + u" "_s + nulo(u"CD_CENTRO_CTB_REDU"_s, u"0"_s)
        + u"AS CD_CENTRO_CTB_REDU ,"_s + u" "_s + nulo(u"TIPO_LANCTO"_s, u"''"_s) + u"TIPO_LANCTO, "_s
        + u" 0 AS CD_EVENTO"_s;
}

// A branch of two economic groups joins once, as in the form's own search.
QString juncoes(const CTB_EXP_LANCTO_CONT& form)
{
    return u" FROM CTB_EXP_MOV INNER JOIN PRC_FILIAL ON "_s + u" CTB_EXP_MOV.CD_EMP = PRC_FILIAL.CD_EMP "_s
        + u" AND CTB_EXP_MOV.CD_FILIAL = PRC_FILIAL.CD_FILIAL"_s + u" INNER JOIN "_s
        + form.GrupoDasFiliais(u"PRC_GRP_ECON_PRC_FILIAL"_s) + u" ON"_s
        + u" PRC_FILIAL.CD_EMP = PRC_GRP_ECON_PRC_FILIAL.CD_EMP AND"_s
        + u" PRC_FILIAL.CD_FILIAL = PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL"_s;
}

// SQLite does not take an unqualified column of the select list in the order
// when a joined table has a column of that name.
QString ordemCopia()
{
    if (dialeto::TextoOriginal(tipo()))
        return u"  ORDER BY CD_FILIAL,CTB_EXP_MOV.DT_MOV, CD_MOVIMENTO ,NR_DOC, TP_TRANSA"_s;
    return u"  ORDER BY CTB_EXP_MOV.CD_FILIAL,CTB_EXP_MOV.DT_MOV, CD_MOVIMENTO ,NR_DOC, TP_TRANSA"_s;
}

// #MOV read back in the search's order. Elsewhere than on SQL Server lines
// alike in every key come in the order of their codes, so the order in which
// the copy wrote them does not matter and the copy is not sorted (on a month
// of lines most of its time).
bool copiaOrdenada() { return dialeto::TextoOriginal(tipo()); }

// Within a document and side, the entries by code and an entry's lines as
// the generation wrote them (a payment's credit before its discount).
QString ordemLeitura()
{
    return u" ORDER BY CD_FILIAL, DT_MOV, CD_MOVIMENTO ,NR_DOC, TP_TRANSA"_s
        + (copiaOrdenada() ? QString() : u", CD_LANC"_s) + (comChave() ? u", ID_MOV"_s : QString());
}

// A typed value as an SQL number (point as decimal separator); empty when it
// does not read as one, so the condition is left out.
QString numeroSql(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || !EhNumerico(t))
        return {};
    const double v = ParaDouble(t);
    QString s = QString::number(v, 'f', 4);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

const char* const Operadores[] = {" = ", " <> ", " > ", " < "};

// Grid titles, alignments and widths.
struct ColunaGeral {
    const char* titulo;
    char alinhamento;
    int largura;
};
const ColunaGeral ColunasGeral[] = {
    {" Filial", '<', 9}, {"Transa", '>', 6}, {"Operacao", '<', 48}, {"Data  Mov.", '^', 13},
    {"Conta Contabil", '<', 21}, {"Cnt Reduzida", '<', 12}, {"Historico", '<', 130}, {"Valor", '>', 32},
    {"CdLanc", '>', 6}, {" Movimento", 0, 21}, {"Procedure", '<', 65}, {"Cod Conta", 0, 9},
    {"Conta Centro custo", 0, 18}, {"Descrição Centro Custo", 0, 22}, {"Vlr Centro custo", 0, 16},
    {"Cod Filial Contabilidade", 0, 24}, {"Cod Evento", 0, 10}, {"CodGrupoEcon", 0, 12},
    {"FilialMatrizGRP", 0, 15}, {"Nr.Documento", 0, 12}, {"RateioCentroCusto", 0, 17},
    {"Num.Controle Duplicatas", 0, 23}, {"ANO_DP", 0, 6}, {"CD_BC_LANC", 0, 10}, {"Centro Custo", 0, 12},
    {"Data Geração", 0, 15}, {"Conta Centro Custo Reduzida", 0, 27}, {"cd_movimento", 0, 12},
    {"cod interno", 0, 11}, {"Lote", 0, 4}, {"Tit Parcelado", 0, 13}, {"Cód. Banco", '^', 10},
    {"Desc. Banco", '^', 25},
};

// After the titled columns, one without title or width: the row's ORIG_CONTA,
// which tells the FORTES writer the bank-account rows.
constexpr int ColunasGrade = int(std::size(ColunasGeral)) + 1;

QString texto(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // The common kinds without the general conversion (same text).
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    default: return TextoPadrao(v);
    }
}

QString data(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(u"dd/MM/yyyy"_s);
    return Formata(v, u"DD/MM/YYYY"_s);
}

QString padrao(layouts::Milionesimos v) { return layouts::ValorPadrao(v); }

constexpr qint32 CorCredito = 0xC0FFFF;

} // namespace

QString LayoutsContabeis::TabelaMov()
{
    return dialeto::NomeTabelaTemporaria(tipo(), u"#MOV"_s);
}

QString FormatoGradeGeral()
{
    QStringList partes;
    for (const ColunaGeral& c : ColunasGeral) {
        QString t = QString::fromUtf8(c.titulo);
        t = t.leftJustified(c.largura, u' ');
        partes << (c.alinhamento ? QString(QChar(c.alinhamento)) + t : t);
    }
    return partes.join(u'|');
}

void LayoutsContabeis::MontarFiltroValores(int16_t& TipoFiltro)
{
    FiltroValores.clear();
    const int indice = Form.CboTipoPesq->currentIndex();
    const QString ini = Form.TxtVlrIni->text();
    const QString fim = Form.TxtVlrFim->text();
    const QString controle = Form.TxtCtrDupl->text();
    const QString documento = Form.TxtDocto->text();
    if (indice < 0 || indice >= 5) {
        return;
    }
    if (indice == 4) {
        const QString a = numeroSql(ini);
        const QString b = numeroSql(fim);
        if (!a.isEmpty() && !b.isEmpty())
            FiltroValores = u" AND VLR_LANC BETWEEN "_s + a + u" AND "_s + b;
        return;
    }
    const QString operador = QString::fromLatin1(Operadores[indice]);
    if (!ini.trimmed().isEmpty()) {
        const QString v = numeroSql(ini);
        if (!v.isEmpty())
            FiltroValores += u" AND VLR_LANC"_s + operador + v;
    }
    if (!controle.isEmpty()) {
        if (TipoFiltro == 1)
            FiltroValores += u" AND NR_DP = "_s + dialeto::TextoSql(controle);
        else if (const QString v = numeroSql(controle); !v.isEmpty())
            FiltroValores += u" AND NR_DP = "_s + v;
    }
    if (!documento.isEmpty()) {
        if (indice == 1) {
            if (const QString v = numeroSql(documento); !v.isEmpty())
                FiltroValores += u" AND "_s + dialeto::TextoComoNumero(tipo(), u"NR_DOC"_s) + u" = "_s + v;
        } else {
            FiltroValores += u" AND NR_DOC = "_s + dialeto::TextoSql(documento);
        }
    }
}

void LayoutsContabeis::PesquisaMovimento()
{
    QString filtro;
    const int indice = Form.CboTipoPesq->currentIndex();
    const QString ini = numeroSql(Form.TxtVlrIni->text());
    if (indice >= 0 && indice <= 3) {
        const QString operador = QString::fromLatin1(Operadores[indice]);
        if (!ini.isEmpty())
            filtro += u" AND CTB_EXP_MOV.VLR_LANC"_s + operador + ini;
        if (const QString c = numeroSql(Form.TxtCtrDupl->text()); !c.isEmpty())
            filtro += u" AND NR_DP"_s + operador + c;
        if (!Form.TxtDocto->text().isEmpty())
            filtro += u" AND NR_DOC = "_s + dialeto::TextoSql(Form.TxtDocto->text());
    } else if (indice == 4) {
        const QString fim = numeroSql(Form.TxtVlrFim->text());
        if (!ini.isEmpty() && !fim.isEmpty())
            filtro += u" AND CTB_EXP_MOV.VLR_LANC BETWEEN "_s + ini + u" AND "_s + fim;
    }
    SqlMovimento = u" INSERT INTO "_s + dialeto::NomeTabelaTemporaria(tipo(), u"#CFOP"_s)
        + u" SELECT CTB_EXP_MOV.CD_EMP,"_s + listaSelecao(u" NR_DP AS NR_DOC, "_s)
        + (comChave() ? u", CTB_EXP_MOV.ID_MOV"_s : QString()) + juncoes(Form) + u"  WHERE CD_FILIAL_EXPORT IN "_s
        + ItensSelecionados(*Form.LST_FILIAL, 0) + u"  AND CD_MOVIMENTO IN "_s
        + ItensSelecionados(*Form.LstMovimento, 0) + u"  AND DT_MOV BETWEEN "_s
        + FormataDataBanco(QVariant(Form.MskDtInicial->Text())) + u" AND "_s
        + FormataDataBanco(QVariant(Form.MskFim->Text())) + u"  AND VLR_LANC > 0"_s + filtro + ordemCopia();
}

void LayoutsContabeis::PesquisarMovimentosTemporaria()
{
    GradeFlex& grade = *Form.Flex_Mov_Geral;
    // Any search drops the rows of the one before, the other grid's too.
    Form.DescartaPesquisa();
    if (grade.Cols() != ColunasGrade) {
        // The titles give every column its width: those the reset hid stay hidden.
        QList<int> ocultas;
        for (int c = 0; c < grade.Cols(); ++c)
            if (grade.ColWidth(c) < 1)
                ocultas << c;
        grade.SetFormatString(FormatoGradeGeral());
        grade.SetCols(ColunasGrade);
        grade.SetColWidth(layout::coluna::OrigemConta, 0);
        for (int c : ocultas)
            if (c < grade.Cols())
                grade.SetColWidth(c, 0);
    }
    int linhas = 0;
    LimpaGrid(grade, linhas);
    for (QLabel* l : {Form.LBL_TOTAL_CRED, Form.LBL_TOTAL_DEB, Form.LBL_DIF})
        l->clear();
    QApplication::processEvents();

    if (Form.LST_FILIAL->SelCount() == 0 || Form.LstMovimento->SelCount() == 0) {
        MsgAdvertencia(Form.LST_FILIAL->SelCount() == 0 ? u"Informe no minimo uma filial."_s
                                                        : u"Escolha uma movimentação para iniciar a pesquisa"_s);
        PoeFoco(Form.LstMovimento);
        return;
    }
    // A connection the server dropped since the last command is opened again first.
    ReabreConexaoSeCaiu();
    Form.MarcarMovimentosVinculados();
    // The copy and the read take seconds on a server: the form says it
    // searches, as the review search does, and gives the bar back at the end.
    std::optional<FormTrabalhando> aguarde(std::in_place, Form, u"Pesquisando..."_s);
    copiaMovimentos();
    FormTrabalhando::Repinta(Form);
    if (!SelecionaRegistros(Form.RsMovimentos, QString(), QString(), QString(), QString(), 0, -1,
                            u"SELECT  * FROM "_s + TabelaMov() + ordemLeitura())) {
        aguarde.reset();
        // A failed search has shown its error: no second message.
        if (!SelecaoFalhou()) {
            Form.RegistraPesquisa(true);
            MsgRegistroNaoLocalizado();
        }
        return;
    }
    FormTrabalhando::Repinta(Form);
    Form.PeriodoMovimentos = Form.MskDtInicial->Text() + u" a "_s + Form.MskFim->Text();
    preencheGradeGeral();
    Form.RegistraPesquisa(true);
}

void LayoutsContabeis::copiaMovimentos()
{
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    const QString mov = TabelaMov();
    int16_t tipoFiltro = 0;
    MontarFiltroValores(tipoFiltro);
    const QString copia = u" INSERT INTO "_s + mov + u" SELECT CTB_EXP_MOV.CD_EMP,"_s
        + listaSelecao(u" NR_DOC AS NUM_DOC, "_s) + (comChave() ? u", CTB_EXP_MOV.ID_MOV"_s : QString()) + juncoes(Form)
        + u"  WHERE CD_FILIAL_EXPORT IN "_s + ItensSelecionados(*Form.LST_FILIAL, 0) + u"  AND CD_MOVIMENTO IN "_s
        + ItensSelecionados(*Form.LstMovimento, 0) + u"  AND DT_MOV BETWEEN "_s
        + FormataDataBanco(QVariant(Form.MskDtInicial->Text())) + u" AND "_s
        + FormataDataBanco(QVariant(Form.MskFim->Text())) + u"  AND VLR_LANC > 0"_s + FiltroValores
        + (copiaOrdenada() ? ordemCopia() : QString());
    try {
        if (ExisteTabela(dialeto::TabelaTemporariaDaConexao(tipo(), u"#MOV"_s)))
            conexao.Execute(dialeto::EsvaziaTabelaTemporaria(tipo(), u"#MOV"_s), nullptr, ado::adExecuteNoRecords);
        else
            conexao.Execute(u" "_s + dialeto::CriaTabelaTemporaria(tipo(), u"#MOV"_s, colunasMov()), nullptr,
                            ado::adExecuteNoRecords);
        conexao.CommandTimeout = 0;
        conexao.Execute(copia, nullptr, ado::adExecuteNoRecords);
    } catch (const Erro& e) {
        // The search ends with the empty grid; the error goes to the caller's dialog.
        throw Erro(e.numero(), e.origem(), u"Erro ao pesquisar os movimentos.\r\n"_s + e.descricao(), e.causa(),
                   e.nomes());
    }
}

void LayoutsContabeis::preencheGradeGeral()
{
    GradeFlex& grade = *Form.Flex_Mov_Geral;
    ado::Recordset& rs = Form.RsMovimentos;
    enum { cFilial, cTransa, cOperacao, cData, cConta, cReduzida, cHist, cValor, cLanc, cMovimento, cProcedure,
           cCodConta, cCentro, cDsCentro, cVlrCentro, cFilialContab, cEvento, cGrupo, cMatriz, cDoc, cRateio, cDp,
           cAno, cBanco, cGeracao, cCentroRedu, cCdMovimento, cOrigem, nCampos };
    static const char* const nomes[nCampos] = {
        "CD_FILIAL", "TP_TRANSA", "OPERACAO", "DT_MOV", "CNT_CONTABIL", "CNT_REDUZIDA", "HIST", "VLR_LANC",
        "CD_LANC", "MOVIMENTO", "NM_PROCEDURE", "COD_CONTA", "CNT_CENTRO_CUSTO", "DS_CENTRO_CUSTO",
        "VLR_CENTRO_CUSTO", "CD_FILIAL_CONTAB", "CD_EVENTO", "CD_GRP_ECON", "FILIAL_MTZ_GRP_ECON", "NR_DOC",
        "RATEIO_CENTRO_CUSTO", "NR_DP", "ANO", "CD_BC_LANC", "DT_GERACAO", "CD_CENTRO_CTB_REDU", "CD_MOVIMENTO",
        "ORIG_CONTA"};
    int idx[nCampos];
    for (int i = 0; i < nCampos; ++i)
        idx[i] = rs.IndiceCampo(QString::fromLatin1(nomes[i]));

    grade.SetRedraw(false);
    // The empty row of the clearing gives way to the data; the rows go in at the end, the view
    // told of them once, when redrawing is back on, and credit rows painted as they go in.
    grade.SetRows(1);
    constexpr int nColunas = ColunasGrade;
    layouts::Milionesimos credito = 0, debito = 0, dia = 0;
    QString anterior;
    auto linhaDia = [&](const QString& d, layouts::Milionesimos total) {
        QString l[nColunas];
        l[6] = u" Valor total do dia: "_s + d;
        l[7] = padrao(total);
        grade.AdicionaLinha(l, nColunas);
    };
    // Dates repeat from row to row: each text read as a date once.
    TextosRepetidos datas, geracoes;
    const auto geracao = [](const QVariant& g) { return EhData(g) ? data(ParaData(g)) : texto(g); };
    QString l[nColunas];
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto v = [&](int c) -> QVariant { return rs.Fields(idx[c]).Value(); };
        const QString hoje = datas(v(cData), data);
        if (!anterior.isEmpty() && anterior != hoje) {
            linhaDia(anterior, dia);
            dia = 0;
        }
        const QVariant& filial = v(cFilial);
        l[0] = filial.isNull() ? QString() : layouts::Zeros(filial.toLongLong(), 3);
        l[1] = texto(v(cTransa));
        l[2] = texto(v(cOperacao));
        l[3] = hoje;
        l[4] = texto(v(cConta));
        l[5] = texto(v(cReduzida));
        l[6] = texto(v(cHist));
        const layouts::Milionesimos valor = layouts::LeValor(v(cValor));
        l[7] = padrao(valor);
        l[8] = texto(v(cLanc));
        l[9] = texto(v(cMovimento));
        l[10] = texto(v(cProcedure));
        l[11] = texto(v(cCodConta));
        l[12] = texto(v(cCentro));
        l[13] = texto(v(cDsCentro));
        l[14] = texto(v(cVlrCentro));
        l[15] = texto(v(cFilialContab));
        l[16] = texto(v(cEvento));
        l[17] = texto(v(cGrupo));
        l[18] = texto(v(cMatriz));
        l[19] = texto(v(cDoc));
        l[20] = texto(v(cRateio));
        l[21] = texto(v(cDp));
        l[22] = texto(v(cAno));
        l[23] = texto(v(cBanco));
        const QVariant& rateio = v(cRateio);
        l[24] = !rateio.isNull() && rateio.isValid() && rateio.toInt() == 1 ? u"Sim"_s : u"Não"_s;
        l[25] = geracoes(v(cGeracao), geracao);
        l[26] = texto(v(cCentroRedu));
        l[27] = texto(v(cCdMovimento));
        l[layout::coluna::OrigemConta] = texto(v(cOrigem));
        const bool credita = l[1] == u"C";
        if (credita) {
            credito += valor;
            dia += valor;
        } else {
            debito += valor;
        }
        grade.AdicionaLinha(l, nColunas, credita ? CorCredito : 0);
        anterior = hoje;
    }
    if (dia > 0)
        linhaDia(anterior, dia);
    grade.AlargaColunasAoTexto();
    grade.SetRedraw(true);
    for (QPushButton* b : {Form.CMD_IMPRIMIR, Form.CMDEXPORTAR, Form.CmdCopiar})
        b->setEnabled(true);
    Form.LBL_TOTAL_CRED->setText(padrao(credito));
    Form.LBL_TOTAL_DEB->setText(padrao(debito));
    Form.LBL_DIF->clear();
    const layouts::Milionesimos diferenca = credito > debito ? credito - debito : debito - credito;
    if (diferenca > 0)
        Form.LBL_DIF->setText(u"Diferença: "_s + padrao(diferenca));
}

void LayoutsContabeis::clicaGrade()
{
    GradeFlex& grade = *Form.Flex_Mov_Geral;
    const int r = grade.currentRow();
    if (r >= 1 && r < grade.Rows())
        Form.LBL_STATUS->setText(grade.TextMatrix(r, 6));
}

void LayoutsContabeis::menuGrade(const QPoint& posicao)
{
    GradeFlex& grade = *Form.Flex_Mov_Geral;
    const int r = grade.rowAt(posicao.y());
    if (r < 1 || r >= grade.Rows())
        return;
    grade.SetRow(r);
    if (grade.TextMatrix(r, 24) != u"Sim")
        return;
    const int escolha = MostraMenuContexto(&Form, {{1, u"Visualisar centro de custo"_s}},
                                           grade.viewport()->mapToGlobal(posicao));
    // Empty cells read as 0 instead of failing.
    auto inteiro = [&](int c, int32_t maximo = 2147483647) {
        return CTB_EXP_LANCTO_CONT::InteiroCelula(grade.TextMatrix(r, c), maximo);
    };
    Form.TratarMenuCentroCusto(int16_t(escolha), inteiro(8), inteiro(21), int16_t(inteiro(22, 32767)), inteiro(23),
                               int16_t(inteiro(11, 32767)));
}

} // namespace kadrel
