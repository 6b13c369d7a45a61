#pragma once
// The accounting-movement form with its other layouts on a fresh test database
// of each engine: group 1 with branches 1 and 2, a month of general movement of
// March 2024 that holds the examples of the grid-fed and Prosoft layouts, and
// what their look-ups read (invoices, payable titles, apportionments).
#include "../shell/sessao_fixture.h"

#include "accounting_layouts/layouts_contabeis.h"

#include <QMap>
#include <memory>

namespace kadrel::teste {

class TesteLayoutsMotores : public TesteSessao {
protected:
    void SetUp() override;
    void TearDown() override;

    // One CTB_EXP_MOV row: the columns given over the defaults (company 1, branch 1).
    void lancamento(const QMap<QString, QString>& colunas);
    void dadosBase();
    void movimentoProsoft();
    void movimentoAlterdata();

    // The form loaded, group 1 with every branch and kind chosen, the period of March 2024.
    LayoutsContabeis& abre();
    // The general-movement search, then the export of `layout` (no confirmation asked).
    QByteArray exporta(const QString& layout);

    std::unique_ptr<CTB_EXP_LANCTO_CONT> form;
    LayoutsContabeis* layouts = nullptr;
    int proximoLancamento = 1;
};

} // namespace kadrel::teste
