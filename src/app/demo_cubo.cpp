/*
 * Builds a dynamic-report cube window over the demo company's coupon sales. It reads the sale
 * items of company 1 joined to product names. It writes the cube's field list into the shared
 * dynamic state, creates the viewer, and loads the presentation from that recordset. Finally it
 * opens the row axis to its deepest level.
 */
#include "app/demo_cubo.h"

#include "core/dados.h"
#include "dynamic_reports/cuboapresentacao.h"

using namespace Qt::StringLiterals;

namespace kadrel::demo {

CUBOAPRESENTACAO* AbreCubo()
{
    // The coupon sales of the demo company, as a sales screen of the suite would hand them over.
    ado::Recordset rs;
    // A failed query returns nullptr before any window or field list is touched.
    if (!SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, 0,
                            u"SELECT IT.CD_FILIAL, IT.DT_VD, IT.CD_PROD, P.DS_PROD, IT.QT_IT, IT.TOT_IT"
                            u" FROM V_PDV_VD_IT IT LEFT JOIN EST_PROD P ON P.CD_EMP = IT.CD_EMP AND P.CD_PROD = IT.CD_PROD"
                            u" WHERE IT.CD_EMP = 1"_s))
        return nullptr;
    // Every field starts visible (-1) with two decimals; quantity then drops to 0 decimals.
    const auto campo = [](int tipo, const QString& nm, const QString& ds, int opcao = 0) {
        CampoCubo c;
        c.TpCampo = tipo;
        c.NmCampo = nm;
        c.DsCampo = ds;
        c.Visivel = -1;
        c.OpcaoDimensao = opcao;
        c.QtdeCasasDecimais = 2;
        return c;
    };
    ListaCampos& campos = estadoDinamico().CamposCubo;
    CampoCubo quantidade = campo(3, u"QT_IT"_s, u"Quantidade"_s);
    quantidade.QtdeCasasDecimais = 0;
    // Three type-1 fields and two type-3 fields. Product is the one built with option 1, and the
    // list ends with a default CampoCubo.
    campos = {campo(1, u"CD_FILIAL"_s, u"Filial"_s), campo(1, u"DT_VD"_s, u"Dia"_s), campo(1, u"DS_PROD"_s, u"Produto"_s, 1),
              campo(3, u"TOT_IT"_s, u"Valor"_s), quantidade, CampoCubo{}};
    auto* janela = new CUBOAPRESENTACAO;
    // The window deletes itself when closed, so the caller does not own it after showing it.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->CarregaApresentacao(u"DEMO_VENDAS_CUPOM"_s, &rs, u"Vendas em cupom por filial, dia e produto"_s,
                                u"Empresa de demonstração"_s, QString(), QString());
    // Branches with their days open.
    cubo::Eixo& linhas = janela->ContourCubeX1->cubo().Linhas();
    // Depth is the last level's index: with branch and day on the rows, each branch opens to its
    // days.
    linhas.DefineProfundidadeExpandida(linhas.QtdeNiveis() - 1);
    return janela;
}

} // namespace kadrel::demo
