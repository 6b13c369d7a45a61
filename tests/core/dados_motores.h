#pragma once
// The data layer on each engine: the shared connection opened on a fresh
// test database, the kind set, the trace log switched on in a temporary INI.
#include "support/banco_teste.h"
#include "support/pastas_temporarias.h"
#include "platform/dialogos.h"

#include <memory>

namespace kadrel::teste {

class DadosMotores : public TesteMotores {
protected:
    void SetUp() override;
    void TearDown() override;
    // The statements of the trace log, in order.
    QStringList comandosRegistrados() const;

    std::unique_ptr<PastasTemporarias> pastas;
    std::unique_ptr<DialogosRoteirizados> roteiro;
};

} // namespace kadrel::teste
