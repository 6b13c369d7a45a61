#pragma once
#include "platform/relatorios/relatorio.h"

namespace kadrel {

// "PEDIDO DE VENDA PARA CONFERENCIA DE MERCADORIA": one block per order and
// branch (PEDIOFILIAL), one line per product (CD_PROD) and under it the lots
// whose quantity is above zero. The caller binds it to RecordsetGlobal, whose
// rows come sorted by PEDIOFILIAL and CD_PROD.
class EST107 : public relatorios::Relatorio {
    Q_OBJECT
public:
    explicit EST107(QObject* parent = nullptr);

    // The section handlers.
    void Detail_Format();
    void GroupHeader2_Format();
};

} // namespace kadrel
