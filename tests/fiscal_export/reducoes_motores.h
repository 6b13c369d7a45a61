#pragma once
// The Z-reduction and coupon writers on each engine: the fiscal form over a
// fresh database holding one branch's March 2025 (branch 7, till 1), its run
// state loaded as the generation run leaves it, and the file open.
#include "fiscal_export/glb_gera_arq.h"
#include "support/sessao_teste.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace kadrel::teste {

class ReducoesMotores : public SessaoTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh database, form and file, for the next case of a table.
    void recomeca();
    // Closes the file and gives its bytes.
    QByteArray conteudo();
    // The fields of every line of one record type, in order (without the type).
    QList<QStringList> registros(const QString& tipo);
    // Compares the file with tests/fiscal_export/golden/<nome>; with
    // KADREL_GRAVA_GOLDEN set the file is written there instead.
    void comparaGolden(const QString& nome);

    std::unique_ptr<GLB_GERA_ARQ> form;
    int16_t filial = 7;
    int16_t caixa = 1;
    QString dia = QStringLiteral("10/03/2025");

private:
    QByteArray bytes_;
    bool concluido_ = false;
};

} // namespace kadrel::teste
