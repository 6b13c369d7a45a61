/*
 * Lays out the EST107 report from its data columns. Orders are grouped by PEDIOFILIAL, and each
 * order gets a heading block with the title, print date, page, order number, client and column
 * captions. Products are grouped by CD_PROD with one line each, and each detail row shows a lot. A
 * page footer carries rules and notices. Positions and widths are in twips. Two format callbacks
 * run as sections are laid out: one fills the page and order labels, the other hides detail rows
 * without a positive quantity.
 */
#include "suite_components/est107.h"

#include "platform/texto.h"
#include "platform/valor.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using relatorios::Item;
using relatorios::Secao;

// The printer's draft device fonts become a fixed-pitch face.
const QString Monoespacada = u"DejaVu Sans Mono"_s;

Item& Mono(Item& i, double pontos = 8)
{
    i.fonte = Monoespacada;
    i.tamanhoFonte = pontos;
    return i;
}

// A caption in the fixed-pitch face, smaller where its width asks for it.
Item& Rotulo(Secao& s, const char* nome, double x, double y, double l, double a, const QString& texto)
{
    // Twips per character, divided by 20, gives points, and dividing by the 0.6-em advance gives
    // the largest size that fits, capped at 8. For example, "Cliente:........" is 16 characters in
    // 1131 twips: 1131/16/20/0.6 ≈ 5.9 pt.
    const double cabe = texto.isEmpty() ? 8 : l / texto.size() / 20.0 / 0.6;
    return Mono(s.Rotulo(QLatin1String(nome), QRectF(x, y, l, a), texto), std::min(8.0, cabe));
}

Item& Campo(Secao& s, const char* nome, double x, double y, double l, double a, const char* coluna,
            const QString& formato = {})
{
    return Mono(s.Campo(QLatin1String(nome), QRectF(x, y, l, a), QLatin1String(coluna), formato));
}

// A rule of dashes, small enough to stay inside its width.
Item& Regua(Secao& s, const char* nome, double x, double y, double l, double a, int tracos)
{
    Item& i = Rotulo(s, nome, x, y, l, a, QString(tracos, u'-'));
    // This replaces the size Rotulo chose, so the cap of 8 no longer applies. For 186 dashes in
    // 11106 twips the size is about 5.0 pt, and for 73 dashes in 11160 twips it is about 12.7 pt.
    i.tamanhoFonte = l / tracos / 20.0 / 0.6;   // twips per dash to points of a 0.6-em face
    return i;
}

} // namespace

EST107::EST107(QObject* parent)
    : Relatorio(u"EST107"_s, u"CN"_s, parent)
{
    larguraImpressao = 11160;
    // Quarter-inch margins: the layout is 7.75 inches wide.
    pagina.setMargins(QMarginsF(18, 18, 18, 18));

    // With no report header or page header, the order group's header carries the title and the
    // page number.
    CabecalhoRelatorio().altura = 0;
    CabecalhoPagina().altura = 0;

    // Each new PEDIOFILIAL value starts a new heading block.
    Secao& g2 = AdicionaGrupo(u"GroupHeader2"_s, u"PEDIOFILIAL"_s, u"GroupFooter2"_s);
    g2.altura = 2670;
    Item& titulo = g2.Rotulo(u"LBL_TITULO"_s, QRectF(60, 60, 11070, 330), u" PEDIDO DE VENDA PARA CONFERENCIA DE MERCADORIA"_s);
    titulo.negrito = true;
    titulo.tamanhoFonte = 12;
    // The real print date, not the design's.
    Rotulo(g2, "LBL_DATA_IMP", 7470, 420, 3660, 285,
           u"Data Impressão: "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    Rotulo(g2, "Label109", 9165, 780, 1095, 240, u"Pagina..:"_s);
    // This label and txt_Cd_Ped start empty, and GroupHeader2_Format fills them.
    Rotulo(g2, "LBL_PAGINA", 10305, 765, 820, 240, QString());
    Rotulo(g2, "LBL_NR_PED", 0, 1215, 1260, 285, u"Solicitação:"_s);
    Rotulo(g2, "txt_Cd_Ped", 1350, 1230, 1095, 270, QString());
    Rotulo(g2, "LBL_DATA_EMIS", 8070, 1110, 1575, 285, u"Data Emissão:"_s);
    Campo(g2, "txtDT_EMI_PED", 9690, 1125, 1440, 270, "DT_EMI_PED", u"dd/mm/yyyy"_s);
    Rotulo(g2, "Label63", 0, 1620, 1131, 285, u"Cliente:........"_s);
    Campo(g2, "txtCD_CLI", 1230, 1635, 735, 285, "CD_CLI", u"0000"_s);
    Campo(g2, "txtNM_FANT", 2040, 1650, 6315, 270, "NM_FANT");
    Rotulo(g2, "Label76", 0, 2025, 714, 285, u"Código"_s);
    Rotulo(g2, "Label77", 810, 2025, 2880, 285, u"Descrição"_s);
    Rotulo(g2, "Label110", 6900, 2025, 3475, 285, u"Marca"_s);
    Rotulo(g2, "Label81", 10440, 2010, 690, 285, u"Quant."_s);
    Rotulo(g2, "Label111", 30, 2415, 2115, 285, u"Número lote"_s);
    Rotulo(g2, "Label112", 2280, 2385, 1410, 285, u"Validade"_s);
    Rotulo(g2, "Label113", 3945, 2400, 1410, 285, u"Fabricação"_s);
    Rotulo(g2, "Label114", 5445, 2370, 1410, 285, u"Qtde produto"_s);
    Regua(g2, "Label59", 30, 2535, 11106, 135, 186);
    // The callback captures this, so it runs against this report whenever the order header is
    // formatted.
    g2.aoFormatar = [this] { GroupHeader2_Format(); };

    Secao& g1 = AdicionaGrupo(u"GroupHeader1"_s, u"CD_PROD"_s, u"GroupFooter1"_s);
    g1.altura = 300;
    Campo(g1, "txtCD_PROD", 30, 15, 735, 270, "CD_PROD", u"000000"_s);
    Campo(g1, "txtDS_PROD", 810, 15, 5970, 270, "DS_PROD");
    Campo(g1, "txtDS_MC", 6885, 15, 3405, 270, "DS_MC");
    Campo(g1, "txtQT_IT", 10350, 15, 780, 270, "QT_IT", u"#,##0.00"_s).alinhamento = Qt::AlignRight | Qt::AlignVCenter;

    Secao& d = Detalhe();
    d.altura = 300;
    Campo(d, "txtNR_LOTE", 15, 30, 2280, 270, "NR_LOTE");
    Campo(d, "txtDT_VALID", 2355, 15, 1440, 270, "DT_VALID", u"dd/mm/yyyy"_s);
    Campo(d, "txtDT_FABR", 3900, 15, 1440, 270, "DT_FABR", u"dd/mm/yyyy"_s);
    Campo(d, "txtQTDE_PROD", 5415, 0, 1440, 270, "QTDE_PROD");
    d.aoFormatar = [this] { Detail_Format(); };

    // Group footers are looked up by the name of their group's header.
    RodapeGrupo(u"GroupHeader1"_s).altura = 15;
    RodapeGrupo(u"GroupHeader2"_s).altura = 0;

    Secao& rp = RodapePagina();
    rp.altura = 2265;
    Regua(rp, "Label107", 75, 0, 11175, 135, 186);
    Regua(rp, "Label105", 0, 645, 11160, 135, 73);
    Rotulo(rp, "Label93", 4860, 960, 1137, 285, u"Conferente:"_s);
    Rotulo(rp, "Label94", 30, 1320, 10095, 255, u"Sem efeito fiscal, impressão meramente controle de estoque."_s);
    Rotulo(rp, "Label98", 0, 1620, 8520, 315, u"Não poderá ser entregue ao cliente, como comprovante de entrega de mercadoria."_s);
    Rotulo(rp, "Label97", 0, 1950, 5025, 315, u"Solicite seu documento fiscal."_s);
    RodapeRelatorio().altura = 0;
}

void EST107::Detail_Format()
{
    Secao& d = Detalhe();
    // The row is hidden unless its quantity passes every test. A null, empty, non-numeric, zero or
    // negative QTDE_PROD leaves it hidden.
    d.visivel = false;
    const QVariant q = Valor(u"QTDE_PROD"_s);
    if (!EhNulo(q) && !EhVazio(q) && EhNumerico(q) && ParaDouble(q) > 0)
        d.visivel = true;
}

void EST107::GroupHeader2_Format()
{
    // Three digits. For example, page 2 shows as 002.
    item(u"LBL_PAGINA"_s).texto = Formata(PaginaDaSecao(secao(u"GroupHeader2"_s)), u"000"_s);
    const QVariant pedido = Valor(u"Cd_Ped"_s);
    // An empty order value leaves the label as it was. Otherwise the value is shown with six
    // digits, so 1234 shows as 001234.
    if (!EhVazio(pedido))
        item(u"txt_Cd_Ped"_s).texto = Formata(pedido, u"000000"_s);
}

} // namespace kadrel
