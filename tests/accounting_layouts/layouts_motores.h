#pragma once
// The other layouts' fixture with a group of its own, 8 "REDE DO NORTE"
// (branches 21 and 22), whose March 2024 holds the examples of the Prosoft and
// ALTERDATA layouts, and what their look-ups read (invoices, payable titles,
// apportionments, branch account links).
#include "layouts.h"

#include <QMap>

#include <functional>

namespace kadrel::teste {

class TesteLayoutsMotores : public TesteLayouts {
protected:
    void SetUp() override;

    // One CTB_EXP_MOV row of branch 21: the columns given over the defaults.
    void lancamento(const QMap<QString, QString>& colunas);
    void movimentoProsoft();
    void movimentoAlterdata();

    // Group 8 with every kind of movement, the general search and the export of
    // `layout`; the bytes of the file named in LBL_CAMINHO, which is then removed.
    QByteArray gera(const QString& layout);
    // The file of each target in turn, company "12", its lock rows removed after it; an empty file fails.
    QList<QByteArray> geraCada(const QStringList& layouts);
    // An entry of branch 21 on 04/03/2024, its credit and debit rows, 138.429,00 with a cost centre.
    void lancamentoComCentro();
    // The same for Prosoft, its search made directly and every statement of
    // its export (not the search's) shown to `ve`.
    QByteArray geraProsoft(bool reduzida, const std::function<void(const QString&)>& ve);

    int proximoLancamento = 1001;
};

} // namespace kadrel::teste
