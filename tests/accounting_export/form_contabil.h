/*
 * Declares TesteContabil, the fixture over TesteSessao that the accounting-export tests share.
 * SetUp runs the base setup, calls RegistraMovimentoContabil and seeds every table in one executa
 * batch. abre creates a new CTB_EXP_LANCTO_CONT, destroying any earlier one, and runs Carrega on
 * it. TearDown destroys the form before the base teardown. The remaining helpers drive the group
 * list and the date boxes, and read lists back.
 */
#pragma once
// The accounting-movement form on a fresh test database of each engine: two
// economic groups (branches 1 and 2, branch 3), coupons of June 2024 and the
// sales accounts of nature 1.
#include "../shell/sessao_fixture.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/movimento_contabil.h"

#include <QStringList>
#include <memory>

namespace kadrel::teste {

class TesteContabil : public TesteSessao {
protected:
    void SetUp() override
    {
        TesteSessao::SetUp();
        // When the base SetUp has skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        RegistraMovimentoContabil();
        // Group 3 has STS_GRP_ECON 1; group 1 owns branches 1 and 2, and group 2 owns branch 3.
        // Coupon 3 has ST_VD 1 and coupon 6 falls in the next month, and the generation tests
        // expect both to be left out.
        executa({
            QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'EMPRESA', 0)"),
            QStringLiteral("INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'ALFA', 0),"
                           " (2, 'BETA', 0), (3, 'INATIVO', 1)"),
            QStringLiteral("INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, ORDEM_LST_FILIAL, STS_FILIAL)"
                           " VALUES (1, 1, 'LOJA UM', 'UM', 1, 0), (1, 2, 'LOJA DOIS', 'DOIS', 2, 0),"
                           " (1, 3, 'LOJA TRES', 'TRES', 3, 0)"),
            QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2),"
                           " (2, 1, 3)"),
            QStringLiteral("INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES"
                           " (1, 1, 'MASTER', 1, 0, 0, 1)"),
            QStringLiteral("INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"),
            QStringLiteral("INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1), (1, 2), (1, 3)"),
            QStringLiteral("INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB,"
                           " CD_CTB_CNT_CRED, CD_CTB_CNT_RED_CRED) VALUES (1, 0, '1.1.01', 1101, '4.1.01', 4101)"),
            QStringLiteral("INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, DT_VD, VLR_VD, ST_VD) VALUES"
                           " (1, 1, 1, '2024-06-03 09:10:00', 10.10, 0), (1, 1, 2, '2024-06-03 23:59:00', 5.25, 0),"
                           " (1, 1, 3, '2024-06-03 12:00:00', 99.00, 1), (1, 2, 4, '2024-06-04 08:00:00', 7.00, 0),"
                           " (1, 3, 5, '2024-06-05 08:00:00', 3.00, 0), (1, 1, 6, '2024-07-01 08:00:00', 1.00, 0)"),
        });
    }
    void TearDown() override
    {
        // The form is destroyed while the session held by the base fixture still exists.
        form.reset();
        TesteSessao::TearDown();
    }

    // Each call replaces form and destroys the previous one, so tests that loop over cases get a
    // new form for each case.
    CTB_EXP_LANCTO_CONT& abre()
    {
        form = std::make_unique<CTB_EXP_LANCTO_CONT>();
        form->Carrega();
        return *form;
    }
    // Clicks the group with that code (ticking or clearing it).
    void clicaGrupo(int codigo, bool marca = true);
    // The period typed into both boxes.
    void periodo(const QString& inicio, const QString& fim);
    QStringList textos(const class ListaItens& lista) const;
    QList<int> codigos(const class ListaItens& lista) const;

    std::unique_ptr<CTB_EXP_LANCTO_CONT> form;
};

} // namespace kadrel::teste
