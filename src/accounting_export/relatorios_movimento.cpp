// The check reports of the accounting-movement form: the print panel, the
// balance and returns queries and the three layouts.
#include "accounting_export/relatorios_movimento.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/memoria.h"
#include "platform/relatorios/relatorio.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/glb_relaprev.h"

#include <QCoreApplication>
#include <QFrame>
#include <QRadioButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace kadrel {

using relatorios::Item;
using relatorios::Relatorio;
using relatorios::Secao;

namespace {

const QColor Cinza(224, 224, 224);
constexpr double Linha = 250;

// The server's date as "dd/mm/yyyy".
QString DataServidor()
{
    const auto data = LeData(FormataDataBanco(std::nullopt, 1));
    return (data ? data->date() : QDate::currentDate()).toString(u"dd/MM/yyyy"_s);
}

// Creates a layout owned by the application object, so it stays alive for the rest of the process.
// It sets the printable width and switches the page to landscape only when asked.
Relatorio* Novo(const QString& nome, const QString& controle, double largura, bool deitado)
{
    auto* r = new Relatorio(nome, controle, QCoreApplication::instance());
    r->larguraImpressao = largura;
    if (deitado)
        r->pagina.setOrientation(QPageLayout::Landscape);
    return r;
}

// Each layout is made once per process, at its first print.
Relatorio& Unico(Relatorio*& r, const QString& nome, const QString& controle, double largura, bool deitado,
                 void (*monta)(Relatorio*))
{
    // Only the first call builds the layout. Later calls return the same object with whatever
    // texts and rows the last print left in it, so every caller sets the per-print items (period,
    // date, recordset) each time.
    if (!r) {
        r = Novo(nome, controle, largura, deitado);
        monta(r);
    }
    return *r;
}

// Returns the same item so the helpers chain, as in Negrito(Direita(s.Soma(...))).
Item& Direita(Item& i)
{
    i.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    return i;
}

Item& Negrito(Item& i)
{
    i.negrito = true;
    return i;
}

// Page footer shared by the three layouts: a rule, a page label centred on the width and, with
// comTotal, "de" followed by the page total. For a width of 8895 the page label starts at 8895/2 -
// 1200 = 3247.5 and is 1500 wide.
void RodapePaginas(Relatorio& r, bool comTotal, double largura)
{
    Secao& s = r.RodapePagina();
    s.altura = 2 * Linha;
    s.Linha(u"Line2"_s, {0, 50, largura, 0}, true);
    s.Rotulo(u"LBL_PAG"_s, {largura / 2 - 1200, 150, 1500, Linha}, QString());
    if (comTotal) {
        s.Rotulo(u"Label20"_s, {largura / 2 + 350, 150, 300, Linha}, u"de"_s);
        s.TotalPaginas(u"Field10"_s, {largura / 2 + 700, 150, 600, Linha});
    }
    // Captures the layout by reference. Unico keeps the layouts for the whole process, so the
    // reference stays valid across prints. The text is rebuilt from the current page number each
    // time the footer is laid out.
    s.aoFormatar = [&r] { r.item(u"LBL_PAG"_s).texto = u"Página "_s + QString::number(r.NumeroPagina()); };
}

// Null or empty values never match. Otherwise the text form is searched without regard to case, so
// "sem centro" and "SEM" both contain "Sem".
bool Contem(const QVariant& v, const QString& texto)
{
    return !EhNulo(v) && !EhVazio(v) && v.toString().contains(texto, Qt::CaseInsensitive);
}

// Null, empty and non-numeric values all count as 0. This lets the callers compare with > 0 or ==
// 1 without handling failed conversions.
double NumeroOuZero(const QVariant& v)
{
    return EhNulo(v) || EhVazio(v) || !EhNumerico(v) ? 0 : ParaDouble(v);
}

} // namespace

// Builds the landscape check layout, 14100 wide, with this nesting: page header, then groups for
// branch, movement form, operation and entry, then a detail line for the cost-centre share, then
// totals per operation.
static void MontaEST100(Relatorio* r)
{
    // Must match the width EST100 passes to Unico, because the rules and rectangles span L.
    const double L = 14100;

    Secao& cab = r->CabecalhoPagina();
    cab.altura = 1250;
    Negrito(cab.Rotulo(u"Label1"_s, {0, 0, 10000, 300},
                       u"R E L A T Ó R I O    D E    C O N F E R Ê N C I A   C O N T Á B I L"_s))
        .tamanhoFonte = 10;
    cab.Rotulo(u"Label2"_s, {11900, 0, 700, Linha}, u"DATA:"_s);
    cab.Rotulo(u"LBL_DATA"_s, {12600, 0, 1500, Linha}, QString());
    // The period searched: a print says which month it checks.
    Negrito(cab.Rotulo(u"LBL_PERIODO"_s, {7100, 450, 4700, Linha}, QString()));
    cab.Linha(u"Line1"_s, {0, 350, L, 0}, true);
    cab.Rotulo(u"Label3"_s, {1600, 450, 2700, Linha}, u"Crédito"_s).alinhamento = Qt::AlignCenter;
    cab.Rotulo(u"Label4"_s, {4350, 450, 2700, Linha}, u"Débito"_s).alinhamento = Qt::AlignCenter;
    // Each tuple is item name, x, width and heading text for the heading row at y 750. The names
    // are plain ASCII, so fromLatin1 reads them as written.
    const QList<std::tuple<const char*, double, double, QString>> titulos = {
        {"Label5", 0, 550, u"Filial"_s},          {"Label6", 560, 1150, u"Data Lancto"_s},
        {"Label7", 1780, 570, u"Red."_s},          {"Label8", 2350, 1950, u"Conta Contábil"_s},
        {"Label9", 4350, 700, u"Red."_s},          {"Label10", 5100, 1950, u"Conta Contábil"_s},
        {"Label11", 7100, 3300, u"Histórico"_s},   {"Label12", 10450, 1200, u"Valor"_s},
        {"Label13", 11900, 1300, u"Origem conta"_s}, {"Label14", 13300, 800, u"Tipo"_s},
    };
    for (const auto& [nome, x, w, texto] : titulos)
        Negrito(cab.Rotulo(QString::fromLatin1(nome), {x, 750, w, Linha}, texto));
    // The Valor heading is right-aligned to sit over the right-aligned values in Field11 and
    // Field19.
    Direita(r->item(u"Label12"_s));
    cab.Linha(u"Line3"_s, {0, 1100, L, 0}, true);
    // The callback reaches the layout through EST100() rather than through r. The date is
    // refreshed from the server each time the page header is laid out.
    cab.aoFormatar = [] { EST100().item(u"LBL_DATA"_s).texto = DataServidor(); };

    Secao& filial = r->AdicionaGrupo(u"GRP_FILIAL"_s, u"CD_FILIAL_EXPORT"_s, u"F_FILIAL"_s);
    filial.altura = Linha + 50;
    Negrito(filial.Rotulo(u"Label15"_s, {0, 0, 900, Linha}, u"FILIAL.:"_s));
    Negrito(filial.Campo(u"Field1"_s, {950, 0, 600, Linha}, u"CD_FILIAL_EXPORT"_s, u"00"_s));

    Secao& movimento = r->AdicionaGrupo(u"GRP_MOVIMENTO"_s, u"MOVIMENTO"_s);
    movimento.altura = Linha + 50;
    movimento.Retangulo(u"Shape1"_s, {0, 0, L, Linha + 20}, Cinza);
    Negrito(movimento.Rotulo(u"Label16"_s, {100, 0, 2600, Linha}, u"FORMA DE MOVIMENTAÇÃO:"_s));
    Negrito(movimento.Campo(u"Field2"_s, {2750, 0, 6000, Linha}, u"MOVIMENTO"_s));

    Secao& operacao = r->AdicionaGrupo(u"GRP_OPERACAO"_s, u"OPERACAO"_s);
    operacao.altura = Linha;
    Negrito(operacao.Campo(u"Field3"_s, {300, 0, 6000, Linha}, u"OPERACAO"_s));

    // The entry group is keyed on CD_LANC. Its header holds the entry's whole line, and two
    // highlight rectangles start hidden beneath the fields.
    Secao& entrada = r->AdicionaGrupo(u"GroupHeader1"_s, u"CD_LANC"_s);
    entrada.altura = Linha;
    entrada.Retangulo(u"shpAlerta2"_s, {0, 0, L, Linha}, QColor(192, 255, 255)).visivel = false;
    entrada.Retangulo(u"shpAlerta"_s, {0, 0, L, Linha}, QColor(255, 255, 192)).visivel = false;
    entrada.Campo(u"Field4"_s, {0, 0, 550, Linha}, u"CD_FILIAL"_s);
    entrada.Campo(u"Field5"_s, {560, 0, 1080, Linha}, u"DT_MOV"_s, u"dd/mm/yy"_s);
    entrada.Campo(u"Field6"_s, {1780, 0, 570, Linha}, u"CD_CNT_RED"_s);
    entrada.Campo(u"Field7"_s, {2350, 0, 1950, Linha}, u"CD_CNT"_s);
    entrada.Campo(u"Field8"_s, {4350, 0, 700, Linha}, u"CD_CNT_RED_DEBITO"_s);
    entrada.Campo(u"Field9"_s, {5100, 0, 1950, Linha}, u"CD_CNT_DEBITO"_s);
    entrada.Campo(u"Field10"_s, {7100, 0, 3300, Linha}, u"HIST"_s);
    Direita(entrada.Campo(u"Field11"_s, {10450, 0, 1200, Linha}, u"VLR_LANC"_s, u"standard"_s));
    // A narrow column for the transaction type, between the value and the account origin.
    entrada.Campo(u"Field12"_s, {11700, 0, 200, Linha}, u"TP_TRANSA"_s);
    entrada.Campo(u"Field13"_s, {11900, 0, 1300, Linha}, u"ORIG_CONTA"_s);
    entrada.Campo(u"Field14"_s, {13300, 0, 800, Linha}, u"COD_CONTA"_s);
    // The marks belong on the entry's own line, so the rule is read from the
    // entry's row when its header is laid out (the report gets one row per entry).
    entrada.aoFormatar = [] {
        Relatorio& e = EST100();
        // Hides the detail at every entry header. The detail's own callback then sets its
        // visibility again from the share value.
        e.Detalhe().visivel = false;
        Item& alerta = e.item(u"shpAlerta"_s);
        Item& alerta2 = e.item(u"shpAlerta2"_s);
        // The yellow mark shows when either the credit or the debit account text contains "Sem" in
        // any case.
        alerta.visivel = Contem(e.Valor(u"CD_CNT"_s), u"Sem"_s) || Contem(e.Valor(u"CD_CNT_DEBITO"_s), u"Sem"_s);
        // The cyan mark shows when the share value is zero or missing while CNT_CENTRO_CUSTO is
        // exactly 1. For example, VLR 0 with CNT 1 shows it, and VLR 5 with CNT 1 hides it.
        alerta2.visivel = NumeroOuZero(e.Valor(u"VLR_CENTRO_CUSTO"_s)) == 0
            && NumeroOuZero(e.Valor(u"CNT_CENTRO_CUSTO"_s)) == 1;
    };

    Secao& det = r->Detalhe();
    det.altura = Linha;
    det.Rotulo(u"Label17"_s, {2350, 0, 1400, Linha}, u"Centro custo..:"_s);
    det.Campo(u"Field15"_s, {3800, 0, 1500, Linha}, u"CNT_CENTRO_CUSTO"_s);
    det.Campo(u"Field16"_s, {5350, 0, 4000, Linha}, u"DS_CENTRO_CUSTO"_s);
    Direita(det.Campo(u"Field17"_s, {10450, 0, 1200, Linha}, u"VLR_CENTRO_CUSTO"_s, u"standard"_s));
    det.aoFormatar = [] {
        Relatorio& e = EST100();
        // The share line is printed only for a positive value. Null, empty, zero or negative
        // values hide it.
        e.Detalhe().visivel = NumeroOuZero(e.Valor(u"VLR_CENTRO_CUSTO"_s)) > 0;
    };

    Secao& fimOperacao = r->RodapeGrupo(u"GRP_OPERACAO"_s);
    fimOperacao.altura = Linha + 100;
    fimOperacao.Linha(u"Line4"_s, {0, 20, L, 0});
    Negrito(fimOperacao.Rotulo(u"Label18"_s, {300, 80, 600, Linha}, u"Total"_s));
    Negrito(fimOperacao.Campo(u"Field18"_s, {950, 80, 6000, Linha}, u"OPERACAO"_s));
    Negrito(fimOperacao.Rotulo(u"Label19"_s, {9500, 80, 700, Linha}, u"===>"_s));
    // Sums VLR_LANC over the operation group. Since LancamentosDoRelatorio leaves one row per
    // entry, each entry's value is counted once, not once per debit and credit row.
    Negrito(Direita(fimOperacao.Soma(u"Field19"_s, {10250, 80, 1400, Linha}, u"VLR_LANC"_s, u"#,##0.00"_s)));

    Secao& fimFilial = r->RodapeGrupo(u"GRP_FILIAL"_s);
    fimFilial.altura = 100;
    fimFilial.Linha(u"Line5"_s, {0, 50, L, 0}, true);

    // This footer has no page total. The layout's name is added at the right edge, 1000 wide,
    // ending at L.
    RodapePaginas(*r, false, L);
    r->RodapePagina().Rotulo(u"Label21"_s, {L - 1000, 150, 1000, Linha}, u"EST100"_s).alinhamento =
        Qt::AlignRight | Qt::AlignVCenter;
}

Relatorio& EST100()
{
    // The layout lives behind this function-local pointer. The section callbacks call EST100() to
    // reach it, because they capture nothing.
    static Relatorio* r = nullptr;
    return Unico(r, u"EST100"_s, u"CN"_s, 14100, true, MontaEST100);
}

namespace {

// The page header of the two query reports: the date at the top right, the
// title, the headings and a dashed line.
void CabecalhoConsulta(Relatorio& r, const QString& titulo, double tamanhoTitulo,
                       const QList<std::tuple<double, double, QString, bool>>& titulos)
{
    // Reads the width already set on r, so it works only after Novo has filled larguraImpressao.
    // Unico guarantees this by building before calling monta.
    const double L = r.larguraImpressao;
    Secao& cab = r.CabecalhoPagina();
    cab.altura = 1000;
    Direita(cab.Rotulo(u"LBL_DATA"_s, {L - 3000, 0, 3000, Linha}, QString()));
    Negrito(cab.Rotulo(u"Label1"_s, {0, 300, L, 300}, titulo)).tamanhoFonte = tamanhoTitulo;
    // Headings are named Label2, Label3 and so on, in order, so callers must keep those names
    // free. EST114 passes five headings (Label2 to Label6) and then uses Label7. EST_114_01 passes
    // six (Label2 to Label7) and then uses Label10 and Label11.
    int n = 2;
    for (const auto& [x, w, texto, direita] : titulos) {
        Item& i = Negrito(cab.Rotulo(u"Label"_s + QString::number(n++), {x, 650, w, Linha}, texto));
        if (direita)
            Direita(i);
    }
    cab.Linha(u"Line1"_s, {0, 950, L, 0}, true);
}

} // namespace

// Builds the portrait balance layout, 8895 wide, with a branch group, one detail line per grouped
// row, branch totals and a report total.
static void MontaEST114(Relatorio* r)
{
    const double L = 8895;
    CabecalhoConsulta(*r,
                      u"C O N F E R Ê N C I A   C O N T Á B I L  -  M O V I M E N T O S  C O M  S A L D O"_s, 9,
                      {{0, 900, u"Dt. Mov."_s, false},
                       {950, 3400, u"Movimento"_s, false},
                       {4400, 1450, u"Débito"_s, true},
                       {5900, 1450, u"Crédito"_s, true},
                       {7400, 1450, u"Saldo"_s, true}});

    Secao& filial = r->AdicionaGrupo(u"GroupHeader1"_s, u"CD_FILIAL"_s);
    filial.altura = Linha + 50;
    filial.Rotulo(u"Label7"_s, {0, 0, 1000, Linha}, u"Filial....:"_s);
    filial.Campo(u"Field4"_s, {1050, 0, 600, Linha}, u"CD_FILIAL"_s, u"00"_s);

    Secao& det = r->Detalhe();
    det.altura = Linha + 30;
    det.Retangulo(u"Shape1"_s, {0, 0, L, Linha + 20}, Cinza);
    det.Campo(u"Field5"_s, {0, 0, 900, Linha}, u"DT_MOV"_s, u"dd/mm/yy"_s);
    det.Campo(u"Field6"_s, {950, 0, 3400, Linha}, u"DS_MOV"_s);
    Direita(det.Campo(u"Field7"_s, {4400, 0, 1450, Linha}, u"DEBITO"_s, u"standard"_s));
    Direita(det.Campo(u"Field8"_s, {5900, 0, 1450, Linha}, u"CREDITO"_s, u"standard"_s));
    Direita(det.Campo(u"Field9"_s, {7400, 0, 1450, Linha}, u"SALDO"_s, u"standard"_s));
    det.aoFormatar = [] {
        Relatorio& e = EST114();
        // A row with any nonzero balance, positive or negative, is printed bold over the grey
        // band. The loop also sets Field4, the branch field of the group header.
        const bool comSaldo = ParaDouble(e.Valor(u"SALDO"_s)) != 0;
        for (const char* nome : {"Field5", "Field6", "Field7", "Field8", "Field9", "Field4"})
            e.item(QString::fromLatin1(nome)).negrito = comSaldo;
        e.item(u"Shape1"_s).visivel = comSaldo;
    };

    // Lays out a totals band: a rule from x 4400 to the right edge, a label, and sums of DEBITO,
    // CREDITO and SALDO at x 4400, 5900 and 7400. With primeiro 40 the items are Line40, Label40
    // and Field41 to Field43. With 50 they are Line50, Label50 and Field51 to Field53, so the two
    // bands never share names.
    const auto totais = [L](Secao& s, const QString& rotulo, int primeiro) {
        s.altura = Linha + 100;
        s.Linha(u"Line"_s + QString::number(primeiro), {4400, 20, L - 4400, 0});
        Negrito(s.Rotulo(u"Label"_s + QString::number(primeiro), {950, 80, 2000, Linha}, rotulo));
        int n = primeiro + 1;
        double x = 4400;
        for (const char* coluna : {"DEBITO", "CREDITO", "SALDO"}) {
            Negrito(Direita(s.Soma(u"Field"_s + QString::number(n++), {x, 80, 1450, Linha}, QString::fromLatin1(coluna),
                                   u"standard"_s)));
            x += 1500;
        }
    };
    totais(r->RodapeGrupo(u"GroupHeader1"_s), u"TOTAL FILIAL:"_s, 40);
    // This footer carries the "de" page total.
    RodapePaginas(*r, true, L);
    // The report footer totals every row of the print, across all branches.
    totais(r->RodapeRelatorio(), u"TOTAL......:"_s, 50);
}

Relatorio& EST114()
{
    static Relatorio* r = nullptr;
    return Unico(r, u"EST114"_s, u"DataControl1"_s, 8895, false, MontaEST114);
}

// Builds the portrait returns layout, 8910 wide, grouped by branch and then by operation, with one
// invoice per detail line and a total per operation.
static void MontaEST_114_01(Relatorio* r)
{
    const double L = 8910;
    CabecalhoConsulta(
        *r,
        u"C O N F E R Ê N C I A   C O N T Á B I L  -  M O V I M E N T O   D E   D E V O L U Ç Ã O    D E   V E N D A S"_s, 6.5,
        {{0, 1100, u"Nota fiscal"_s, false},
         {1150, 1100, u"Data Nota"_s, false},
         {2300, 1100, u"Data devo"_s, false},
         {3450, 1300, u"Data contabil"_s, false},
         {4850, 1900, u"Valor"_s, true},
         {6800, 2000, u"Valor venda"_s, true}});
    // Writes the server date into LBL_DATA each time the page header is laid out.
    r->CabecalhoPagina().aoFormatar = [] { EST_114_01().item(u"LBL_DATA"_s).texto = DataServidor(); };

    Secao& filial = r->AdicionaGrupo(u"GroupHeader1"_s, u"CD_FILIAL"_s);
    filial.altura = Linha + 50;
    filial.Rotulo(u"Label10"_s, {0, 0, 1000, Linha}, u"Filial....:"_s);
    filial.Campo(u"Field1"_s, {1050, 0, 600, Linha}, u"CD_FILIAL"_s, u"00"_s);

    Secao& operacao = r->AdicionaGrupo(u"GroupHeader2"_s, u"OPERACAO"_s);
    operacao.altura = Linha;
    Negrito(operacao.Campo(u"Field2"_s, {300, 0, 3000, Linha}, u"OPERACAO"_s));

    Secao& det = r->Detalhe();
    det.altura = Linha;
    det.Campo(u"Field3"_s, {0, 0, 1100, Linha}, u"NR_NF"_s, u"000000"_s);
    det.Campo(u"Field4"_s, {1150, 0, 1100, Linha}, u"DT_ENT"_s, u"dd/mm/yy"_s);
    det.Campo(u"Field5"_s, {2300, 0, 1100, Linha}, u"DT_DEVO"_s, u"dd/mm/yy"_s);
    det.Campo(u"Field6"_s, {3450, 0, 1300, Linha}, u"DT_CONTABILIZAR"_s, u"dd/mm/yy"_s);
    Direita(det.Campo(u"Field7"_s, {4850, 0, 1900, Linha}, u"VLR_NF"_s, u"standard"_s));
    Direita(det.Campo(u"Field8"_s, {6800, 0, 2000, Linha}, u"VLR_LIQ_VD"_s, u"standard"_s));

    // Only the operation group gets a total. The branch group and the report have no footer totals
    // here.
    Secao& fim = r->RodapeGrupo(u"GroupHeader2"_s);
    fim.altura = Linha + 100;
    // The rule spans only the Valor column, over its sum.
    fim.Linha(u"Line2"_s, {4850, 20, 1900, 0});
    Negrito(fim.Rotulo(u"Label11"_s, {300, 80, 2000, Linha}, u"Total operação"_s));
    Negrito(Direita(fim.Soma(u"Field9"_s, {4850, 80, 1900, Linha}, u"VLR_NF"_s, u"standard"_s)));
    RodapePaginas(*r, true, L);
}

Relatorio& EST_114_01()
{
    static Relatorio* r = nullptr;
    return Unico(r, u"EST_114_01"_s, u"DataControl1"_s, 8910, false, MontaEST_114_01);
}

// Turns a movement recordset into one row per accounting entry, with the same columns. Consecutive
// rows are folded together while their CD_LANC values are numerically equal, so codes 7, 7, 8 give
// two rows. The result is filled through DeLinhas, whose callback puts one row in saida and
// returns true, or returns false when nothing is left.
ado::Recordset LancamentosDoRelatorio(ado::Recordset rs)
{
    std::vector<ado::Coluna> colunas;
    for (int c = 0; c < rs.FieldCount(); ++c)
        colunas.push_back({rs.Fields(c).Name(), rs.Fields(c).Type()});
    // A column the recordset lacks gives a negative index. Each use below checks for that before
    // reading.
    const auto indice = [&rs](const QString& nome) { return rs.IndiceCampo(nome); };
    const int lanc = indice(u"CD_LANC"_s), transa = indice(u"TP_TRANSA"_s), valorCentro = indice(u"VLR_CENTRO_CUSTO"_s);
    QList<int> centro;
    // Lists only the share columns that exist. These are the columns copied between rows of one
    // entry.
    for (const QString& nome : {u"VLR_CENTRO_CUSTO"_s, u"CNT_CENTRO_CUSTO"_s, u"DS_CENTRO_CUSTO"_s})
        if (indice(nome) >= 0)
            centro << indice(nome);
    // Copies the current row's values in column order.
    const auto linha = [&rs] {
        QVariantList l;
        for (int c = 0; c < rs.FieldCount(); ++c)
            l << rs.Fields(c).Value();
        return l;
    };
    QVariantList entrada; // the entry being gathered
    bool temEntrada = false;
    QVariant anterior;
    bool comCentro = false; // the entry's line already names a share
    // Rewinds the source before the first read.
    rs.MoveFirst();
    // Each entry is handed on when the next one starts: the report's rows are
    // never held twice (a list of them beside their table).
    return ado::Recordset::DeLinhas(std::move(colunas), [&](QVariantList& saida) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant codigo = lanc >= 0 ? rs.Fields(lanc).Value() : QVariant();
            // A row continues the entry only when an entry is being gathered and its code is
            // non-empty and numerically equal to the previous row's code. A null or empty code
            // always starts a new entry.
            const bool mesmo = temEntrada && !EhNulo(codigo) && !EhVazio(codigo) && anterior.isValid()
                && ParaDouble(anterior) == ParaDouble(codigo);
            anterior = codigo;
            // Marks a row that carries a positive cost-centre share.
            const bool partilha = valorCentro >= 0 && NumeroOuZero(rs.Fields(valorCentro).Value()) > 0;
            // At a new entry, the gathered one is handed out and the current row starts the next
            // one. For the very first row nothing is handed out and the loop simply moves on.
            if (!mesmo) {
                const bool pronta = temEntrada;
                if (pronta)
                    saida = std::move(entrada);
                entrada = linha();
                temEntrada = true;
                comCentro = partilha;
                if (pronta) {
                    // Returning skips the loop's increment, so the cursor is moved past the row
                    // already taken. The next call then resumes at the following row.
                    rs.MoveNext();
                    return true;
                }
                continue;
            }
            // A further row of the same entry: its debit row stands for the entry,
            // and a share of any of its rows goes on the entry's line.
            if (transa >= 0 && rs.Fields(transa).Value().toString() == u"D"_s
                && entrada.value(transa).toString() != u"D"_s) {
                QVariantList debito = linha();
                if (comCentro && !partilha)
                    for (int c : centro)
                        debito[c] = entrada[c];
                entrada = debito;
                comCentro = comCentro || partilha;
            } else if (!comCentro && partilha) {
                const QVariantList l = linha();
                for (int c : centro)
                    entrada[c] = l[c];
                comCentro = true;
            }
        }
        // At the end of the source, the last gathered entry is handed out once, and the next call
        // returns false.
        if (!temEntrada)
            return false;
        saida = std::move(entrada);
        entrada = {};
        temEntrada = false;
        return true;
    });
}

namespace {

// A layout is made once per process: the rows a print bound to it go with its
// preview, and their memory back to the system.
void SoltaLinhas(Relatorio& r)
{
    // Replacing the layout's recordset with an empty one drops the rows the print bound to it.
    r.dados().Recordset = ado::Recordset();
    DevolveMemoriaLivre();
}

} // namespace

void CTB_EXP_LANCTO_CONT::Imprimir()
{
    // Places the print panel 300 right and 20 down from the grid's top-left corner and shows it on
    // top. The chosen report is printed by ImprimirEscolhido.
    PFormImprimir->move(Flex_Mov_Morvane->geometry().topLeft() + QPoint(300, 20));
    PFormImprimir->setVisible(true);
    PFormImprimir->raise();
}

void CTB_EXP_LANCTO_CONT::ImprimirEscolhido()
{
    // The return inside the lambda leaves only the lambda, so the panel below is hidden whichever
    // option ran, even when there was nothing to print.
    PassaPorCima([&] {
        if (optImprimir[0]->isChecked()) {
            // State 0 is treated as a closed recordset, the same as one with no rows.
            if (RsMovimentos.State() == 0 || RsMovimentos.RecordCount() <= 0) {
                MsgInformacao(u"Não existe informação para imprimir !"_s);
                return;
            }
            // Rewinds before cloning and again after, so the form's own recordset is left on its
            // first row.
            RsMovimentos.MoveFirst();
            Relatorio& r = EST100();
            // Set on every print because the layout is reused. An empty period leaves the label
            // blank instead of showing the previous period.
            r.item(u"LBL_PERIODO"_s).texto = PeriodoMovimentos.isEmpty() ? QString() : u"PERÍODO: "_s + PeriodoMovimentos;
            r.dados().ConnectionString = EstadoDoCore().StringConexao;
            // One line per entry, whatever number of rows (debit, credit) it has.
            r.dados().Recordset = LancamentosDoRelatorio(RsMovimentos.Clone());
            RsMovimentos.MoveFirst();
            // The layout outlives the print: its rows go when the preview closes, failed or not.
            const auto solta = qScopeGuard([&r] { SoltaLinhas(r); });
            VisualizaRelatorio(r, windowTitle(), 1);
        } else if (optImprimir[1]->isChecked()) {
            ImprimirSaldo();
        } else if (optImprimir[2]->isChecked()) {
            ImprimirDevolucao();
        }
    });
    PFormImprimir->setVisible(false);
}

void CTB_EXP_LANCTO_CONT::ImprimirSaldo()
{
    CursorAmpulheta();
    // Each movement's value is split by TP_TRANSA. 'C' counts only as credit, 'D' only as debit,
    // and any other value counts on both sides. For example, 100 with 'D' gives debit 100 and
    // credit 0. The selected branches and movements go into IN clauses, and the dates bound DT_MOV
    // inclusively.
    const QString tabela =
        u"(SELECT CD_FILIAL_EXPORT AS CD_FILIAL, DT_MOV, MOVIMENTO AS DS_MOV,"
        " CASE WHEN TP_TRANSA = 'C' THEN 0 ELSE VLR_LANC END  AS VLR_LANC_DEBITO,"
        " CASE WHEN TP_TRANSA = 'D' THEN 0 ELSE VLR_LANC END  AS VLR_LANC_CREDITO FROM CTB_EXP_MOV"
        " WHERE CD_FILIAL_EXPORT IN "_s
        + ItensSelecionados(*LST_FILIAL, 0) + u" AND CD_MOVIMENTO IN "_s + ItensSelecionados(*LstMovimento, 0)
        + u" AND DT_MOV BETWEEN "_s + FormataDataBanco(QVariant(MskDtInicial->Text())) + u" AND "_s
        + FormataDataBanco(QVariant(MskFim->Text())) + u") RS GROUP BY CD_FILIAL, DT_MOV, DS_MOV"_s;
    ado::Recordset rs;
    // SALDO is credit minus debit, so credits of 300 against debits of 100 give 200. Rows are
    // grouped and ordered by branch, date and description, and the branch comes first to match the
    // layout's branch group.
    if (SelecionaRegistros(
            rs, tabela,
            u"CD_FILIAL, DT_MOV, DS_MOV, SUM(VLR_LANC_DEBITO) AS DEBITO, SUM(VLR_LANC_CREDITO) AS CREDITO,"
            " (SUM(VLR_LANC_CREDITO) - SUM(VLR_LANC_DEBITO)) AS SALDO"_s,
            QString(), u"CD_FILIAL,DT_MOV,DS_MOV"_s)) {
        Relatorio& r = EST114();
        r.item(u"LBL_DATA"_s).texto = u"Data de Emissão: "_s + DataServidor();
        r.dados().ConnectionString = EstadoDoCore().StringConexao;
        r.dados().Recordset = rs;
        // The busy cursor is cleared before the preview opens.
        CursorNormal();
        const auto solta = qScopeGuard([&r] { SoltaLinhas(r); });
        VisualizaRelatorio(r, u"Movimentos com saldo"_s, 1);
    } else {
        // Shown whenever SelecionaRegistros returns false.
        MsgRegistroNaoLocalizado();
    }
    CursorNormal();
}

void CTB_EXP_LANCTO_CONT::ImprimirDevolucao()
{
    // Only the start date is read. Both halves of the query match one day.
    const QString filiais = ItensSelecionados(*LST_FILIAL, 0);
    const QString inicio = FormataDataBanco(QVariant(MskDtInicial->Text()));
    // Every column ends the order: invoices of one number never swap places.
    const QString sql =
        u"SELECT EST_NF_ENT.CD_EMP, EST_NF_ENT.CD_FILIAL, EST_NF_ENT.NR_NF, EST_NF_ENT.DT_ENT,"
        " EST_NF_ENT.DT_CONTABILIZAR, NULL AS DT_DEVO, EST_NF_ENT.VLR_NF, 0 AS VLR_LIQ_VD, 'DÉBITO' AS OPERACAO"
        " FROM EST_NF_ENT INNER JOIN GLB_MOV_OP ON EST_NF_ENT.CD_NT_MOV = GLB_MOV_OP.CD_MOV_OP"
        " WHERE "_s
        + CondicaoEmpresa(u"EST_NF_ENT"_s) + u" AND EST_NF_ENT.CD_FILIAL IN "_s + filiais
        + u" AND EST_NF_ENT.DT_ENT = "_s + inicio
        + u" AND EST_NF_ENT.STS_NF = 0 AND GLB_MOV_OP.TP_MOV_OP_TRANSA = 0 AND GLB_MOV_OP.TP_MOV = 11"
          " AND NOT EXISTS (SELECT 1 FROM EST_NF_SAI_NF_ENT L WHERE L.CD_EMP = EST_NF_ENT.CD_EMP"
          " AND L.CD_FILIAL = EST_NF_ENT.CD_FILIAL AND L.CD_NF_ENT = EST_NF_ENT.CD_NF)"
          " UNION ALL SELECT CD_EMP, CD_FILIAL, NR_NF, DT_ENT, DT_CONTABILIZAR, DT_DEVO, VLR_NF, VLR_LIQ_VD,"
          " 'CRÉDITO' AS OPERACAO FROM V_EST_NF_ENT_EXPORT_CONTABIL WHERE "_s
        + CondicaoEmpresa() + u" AND CD_FILIAL IN "_s + filiais + u" AND DT_DEVO = "_s + inicio
        + u" ORDER BY CD_FILIAL, OPERACAO, NR_NF, DT_ENT, DT_DEVO, DT_CONTABILIZAR, VLR_NF, VLR_LIQ_VD, CD_EMP"_s;
    ado::Recordset rs;
    // The whole statement goes in the last argument, with the table, field, filter and order parts
    // left empty.
    if (SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, sql)) {
        Relatorio& r = EST_114_01();
        r.item(u"LBL_DATA"_s).texto = u"Data de Emissão: "_s + DataServidor();
        r.dados().ConnectionString = EstadoDoCore().StringConexao;
        r.dados().Recordset = rs;
        // Frees the bound rows when the preview returns, as in the other two prints.
        const auto solta = qScopeGuard([&r] { SoltaLinhas(r); });
        VisualizaRelatorio(r, u"Movimentos de devolução de vendas"_s, 1);
    } else {
        MsgRegistroNaoLocalizado();
    }
    CursorNormal();
}

} // namespace kadrel
